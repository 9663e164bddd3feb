#pragma once
// Answers for a headless run by hand. Without a window nobody can answer
// the program's questions, so the person who starts it lists the answers
// beforehand in a small text file (VENDIQUILL_ANSWERS names it; its form
// is in README.md): the alerts' buttons, and for modal dialogs the values
// to set by item number and the button that ends each one. Alert answers
// go to the alert recorder; a dialog's answer becomes the keys and clicks
// a user would make, posted once the dialog waits for input. A dialog with
// no answer left takes its default button, as Return would: the run never
// waits for input that cannot come.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/types.h"

namespace plat {

struct RunAnswer {
  enum class Kind { alert, dialog };
  Kind kind = Kind::alert;
  SInt16 id = 0;  // an alert's button, or a dialog's resource id
  struct Value {
    SInt16 item = 0;
    std::string text;  // a text field's text, or on/off for a check box or radio button
  };
  std::vector<Value> values;  // in the file's order
  SInt16 button = 0;          // 0: the default button
};

struct RunAnswers {
  UInt32 heldModifiers = 0;  // the modifier keys held as the run starts
  std::vector<RunAnswer> answers;
};

// Reads the answers' text; false with `error` naming the line and what is
// wrong with it (nothing is answered from a file that is not understood).
bool ParseRunAnswers(std::string_view text, RunAnswers* out, std::string* error);
// The same from a file; a file that cannot be read is an error too.
bool ReadRunAnswers(const std::filesystem::path& file, RunAnswers* out, std::string* error);

// Answers the run's alerts and modal dialogs from the list (replacing an
// earlier one), and sets the modifier keys held at start. Takes over the
// modal dialog hook.
void InstallRunAnswers(RunAnswers answers);
// Gives the hook back; the alert answers not used yet stay with the recorder.
void RemoveRunAnswers();
// The dialog answers not used yet.
std::size_t RunDialogAnswersLeft();

// For a headless run by hand: the answers of the file VENDIQUILL_ANSWERS
// names, or none (every dialog then takes its default button). False with
// `error` when the file is named but cannot be read or understood.
bool InstallRunAnswersFromEnvironment(std::string* error);

}  // namespace plat
