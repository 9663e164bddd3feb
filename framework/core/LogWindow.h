#pragma once
// The error log: what background work (worker threads, deferred alerts that
// could not be shown) has to tell the user. Entries are appended in the
// order written, each followed by a trailer: a line of 39 underscores and
// the time of day.
//
// The window that shows the log is built from a dialog resource by the
// resource-built dialogs, which put it in place through LogWindowSink; the
// application makes it (CApplication::MakeLogWindow). Where no window can
// be had every entry goes to the console log and to the file
// ErrorLogFile(), so nothing the user should know is lost.

#include <filesystem>
#include <string>
#include <string_view>

#include "framework/app/CChore.h"
#include "framework/core/Toolbox.h"

class LogWindowSink {
 public:
  virtual ~LogWindowSink() = default;
  // Makes the log window when there is none, places it and brings it to
  // the front.
  virtual void Open() = 0;
  // Inserts the entry, then its trailer, at the end of the log's text.
  virtual void Append(std::string_view entry, std::string_view trailer) = 0;
};

// Not owned; null puts back the console and the file.
void SetLogWindowSink(LogWindowSink* sink);

// Makes the log window when there is none (through the application, which
// knows the window's class), or brings it to the front. Without an
// application, or while the window cannot be made, entries go to the
// console and the file.
void LogWindow_Init();
// Callable from any thread: off the main thread the entry waits for the
// next idle turn (CLogWindowChore), so entries keep their order. Cut to 255
// bytes on a character boundary.
void LogWindowError(ConstStringPtr text);
void LogWindowError(std::string_view text);
// String `index` of list `listId`.
void LogWindowErrorString(short listId, short index);

// "errors.log" in $XDG_STATE_HOME/vendiquill, else ~/.local/state/vendiquill.
std::filesystem::path ErrorLogFile();
// The trailer that follows each entry, with `newline` between its parts:
// newline, 39 underscores, newline, the time of day with seconds, newline.
std::string LogTrailer(char newline);

// One entry from another thread, appended at the next idle turn.
class CLogWindowChore : public CChore {
 public:
  explicit CLogWindowChore(std::string_view text);
  // Cancels itself, appends the entry and deletes itself.
  void Perform(long* sleep) override;

 private:
  Str255 text = {};
};
