#include "platform/dialogs/RunAnswers.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <sstream>

#include "platform/controls/Controls.h"
#include "platform/dialogs/Alerts.h"
#include "platform/dialogs/ModalDialog.h"
#include "platform/events/Events.h"
#include "platform/host/Host.h"
#include "platform/menus/Menus.h"
#include "platform/resources/DialogResources.h"
#include "platform/windows/Windows.h"

namespace plat {
namespace {

// The dialog answers not used yet, in order.
std::deque<RunAnswer> gRunDialogAnswers;

constexpr UInt32 kTabKeyCode = 0x30;
constexpr UInt32 kReturnKeyCode = 0x24;
constexpr UInt32 kEscapeCharacter = 0x1B;
// The longest answers file read: a list of answers is a few lines.
constexpr std::uintmax_t kMostAnswersBytes = 1 << 20;

// ---- Reading

// Splits a line into words; a word in double quotes may hold spaces, \" and
// \\. A '#' outside quotes starts a comment.
bool SplitWords(std::string_view line, std::vector<std::string>* words, std::string* error) {
  std::size_t i = 0;
  while (i < line.size()) {
    const char c = line[i];
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
      continue;
    }
    if (c == '#') break;
    std::string word;
    if (c == '"') {
      ++i;
      bool closed = false;
      while (i < line.size()) {
        char d = line[i++];
        if (d == '"') {
          closed = true;
          break;
        }
        if (d == '\\' && i < line.size() && (line[i] == '"' || line[i] == '\\')) d = line[i++];
        word += d;
      }
      if (!closed) {
        *error = "a quoted text is not closed";
        return false;
      }
    } else {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') word += line[i++];
    }
    words->push_back(std::move(word));
  }
  return true;
}

// A whole number from 1 to 32767.
bool ReadAnswerNumber(const std::string& word, SInt16* out) {
  if (word.empty() || word.size() > 5 ||
      !std::all_of(word.begin(), word.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return false;
  const long n = std::strtol(word.c_str(), nullptr, 10);
  if (n < 1 || n > 32767) return false;
  *out = SInt16(n);
  return true;
}

bool ReadModifier(const std::string& word, UInt32* bits) {
  struct Name {
    const char* name;
    UInt32 bit;
  };
  static const Name kNames[] = {{"shift", shiftKey},
                                {"option", optionKey},
                                {"command", cmdKey},
                                {"control", controlKey},
                                {"capslock", alphaLock}};
  for (const Name& n : kNames)
    if (word == n.name) {
      *bits |= n.bit;
      return true;
    }
  return false;
}

// ---- Answering

void AnswersNote(const std::string& text) {
  std::fprintf(stderr, "vendiquill: answers: %s\n", text.c_str());
  std::fflush(stderr);
}

void PostKeyDown(UInt32 character, UInt32 keyCode) {
  PostEvent({.eventClass = kEventClassKeyboard, .kind = kEventRawKeyDown, .character = character, .keyCode = keyCode});
}

// The popup entries still to choose, in order: the popup that opens next
// takes the first.
std::deque<SInt16> gRunPopupChoices;

struct AnswerClick {
  Point where;
  bool opensPopup = false;  // the release comes in the popup, on the entry chosen
};

// Presses and releases, each at its place. The live mouse is given as a
// timeline too, so that the tracking loop of each press sees the button go
// up where it went down, not where the last posted release was.
void PostClicks(const std::vector<AnswerClick>& clicks) {
  if (clicks.empty()) return;
  std::vector<MouseSample> samples;
  for (const AnswerClick& c : clicks) {
    samples.push_back({c.where, true});
    if (!c.opensPopup) samples.push_back({c.where, false});
  }
  ScriptMouse(std::move(samples));
  for (const AnswerClick& c : clicks) {
    PostEvent({.eventClass = kEventClassMouse, .kind = kEventMouseDown, .where = c.where, .clickCount = 1});
    PostEvent({.eventClass = kEventClassMouse, .kind = kEventMouseUp, .where = c.where, .clickCount = 1});
  }
}

// The mouse goes down the popup to the entry and is let go there.
void PopupOpens(MenuRef menu, const Rect& frame) {
  if (gRunPopupChoices.empty()) return;
  const SInt16 entry = gRunPopupChoices.front();
  gRunPopupChoices.pop_front();
  const Rect r = MenuItemRect(menu, entry, frame);
  if (r.Empty()) {
    AnswersNote("a popup has no entry " + std::to_string(entry) + "; it is left as it was");
    InsertMouseSamples({{Point{SInt16(frame.top - 1), SInt16(frame.left - 1)}, false}});
    return;
  }
  const Point c{SInt16((r.top + r.bottom) / 2), SInt16((r.left + r.right) / 2)};
  InsertMouseSamples({{c, true}, {c, false}});
}

bool AnswerSaysOn(const std::string& value) { return value == "on" || value == "1" || value == "yes"; }

// Sets the values and ends the dialog as a user would: Tab from field to
// field (the first field starts out as the target with its text selected,
// and Tab selects the whole text of the next) typing each text over the
// old; a click on each check box or radio button that is not yet as asked;
// then a click on the ending button, or Return.
void AnswerDialog(WindowRef dialog, SInt16 resourceID, const RunAnswer& answer) {
  DialogTemplate t;
  std::vector<DialogItem> items;
  if (GetDialogTemplate(resourceID, &t) != noErr || GetDialogItems(t.itemsID, &items) != noErr) {
    AnswersNote("the items of dialog " + std::to_string(resourceID) + " are not known; it takes its default button");
    PostKeyDown('\r', kReturnKeyCode);
    return;
  }
  Rect content;
  GetWindowBounds(dialog, kWindowContentRgn, &content);
  auto local = [&](SInt16 item) {
    const Rect& r = items[std::size_t(item - 1)].rect;
    return Point{SInt16((r.top + r.bottom) / 2), SInt16((r.left + r.right) / 2)};
  };
  auto global = [&](SInt16 item) {
    const Point p = local(item);
    return Point{SInt16(p.v + content.top), SInt16(p.h + content.left)};
  };
  auto known = [&](SInt16 item) { return item >= 1 && std::size_t(item) <= items.size(); };
  // A window that lays itself out again (a paged window grows by its
  // switcher) moves its buttons from where the list put them: the button
  // the window shows with the item's title is the one clicked.
  auto shownButton = [&](SInt16 item) {
    const std::string& text = items[std::size_t(item - 1)].text;
    const std::string title = text.substr(0, text.find_first_of("#$"));
    for (ControlRef control : GetPortControls(GetWindowPort(dialog))) {
      Str255 shown;
      GetControlTitle(control, shown);
      if (!IsControlVisible(control) || std::string(reinterpret_cast<const char*>(shown + 1), shown[0]) != title)
        continue;
      const Rect r = GetControlBounds(control);
      return Point{SInt16((r.top + r.bottom) / 2 + content.top), SInt16((r.left + r.right) / 2 + content.left)};
    }
    return global(item);
  };

  std::vector<SInt16> fields;  // the text fields in Tab order
  for (std::size_t i = 0; i < items.size(); ++i)
    if (items[i].type == kEditTextItem && !items[i].disabled) fields.push_back(SInt16(i + 1));

  std::vector<std::pair<std::size_t, const std::string*>> texts;
  std::vector<std::pair<SInt16, bool>> switches;
  std::vector<std::pair<SInt16, SInt16>> popups;
  for (const RunAnswer::Value& v : answer.values) {
    const std::string where = "item " + std::to_string(v.item) + " of dialog " + std::to_string(resourceID);
    if (!known(v.item)) {
      AnswersNote(where + " does not exist; its value is not set");
      continue;
    }
    const UInt8 type = items[std::size_t(v.item - 1)].type;
    if (type == kEditTextItem) {
      const auto at = std::find(fields.begin(), fields.end(), v.item);
      if (at == fields.end()) {
        AnswersNote(where + " cannot be typed into; its value is not set");
        continue;
      }
      texts.emplace_back(std::size_t(at - fields.begin()), &v.text);
    } else if (type == kCheckBoxItem || type == kRadioButtonItem) {
      switches.emplace_back(v.item, AnswerSaysOn(v.text));
    } else if (SInt16 entry = 0; ReadAnswerNumber(v.text, &entry)) {
      // Anything else that is given a number is taken for a popup.
      popups.emplace_back(v.item, entry);
    } else {
      AnswersNote(where +
                  " is not a text field, a check box or a radio button, and its value is not a popup's entry "
                  "number; its value is not set");
    }
  }
  std::stable_sort(texts.begin(), texts.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::size_t target = 0;
  for (const auto& [field, text] : texts) {
    for (; target < field; ++target) PostKeyDown('\t', kTabKeyCode);
    PostTextAsKeys(*text, 0, 0);
  }
  std::vector<AnswerClick> clicks;
  for (const auto& [item, on] : switches) {
    ControlRef control = nullptr;
    FindControl(local(item), GetWindowPort(dialog), &control);
    const bool isOn = control && GetControlValue(control) != 0;
    if (on != isOn) clicks.push_back({global(item)});
  }
  gRunPopupChoices.clear();
  for (const auto& [item, entry] : popups) {
    clicks.push_back({global(item), true});
    gRunPopupChoices.push_back(entry);
  }
  const bool buttonKnown = answer.button != 0 && known(answer.button);
  if (answer.button != 0 && !buttonKnown)
    AnswersNote("button " + std::to_string(answer.button) + " of dialog " + std::to_string(resourceID) +
                " does not exist; the dialog takes its default button");
  if (buttonKnown)
    clicks.push_back({items[std::size_t(answer.button - 1)].type == kPushButtonItem ? shownButton(answer.button)
                                                                                 : global(answer.button)});
  PostClicks(clicks);
  if (!buttonKnown) PostKeyDown('\r', kReturnKeyCode);
}

// How often the dialog answered last has refused to end since.
int gRefusals = 0;

// The dialog's checks refused its answer (a value it cannot take). A user
// would mend it or cancel; no one here can mend it, so the dialog is
// cancelled, and one that will not even cancel stops the run rather than
// leave it waiting for input that cannot come.
void DialogRefusedEnd(WindowRef) {
  const SInt16 id = ShownDialogResourceID();
  if (++gRefusals == 1) {
    AnswersNote("dialog " + std::to_string(id) + " did not take its answer; it is cancelled");
    PostKeyDown(kEscapeCharacter, kEscapeKeyCode);
    return;
  }
  AnswersNote("dialog " + std::to_string(id) + " can be neither answered nor cancelled; the run stops");
  ExitToShell(1);
}

void DialogWaits(WindowRef dialog) {
  const SInt16 id = ShownDialogResourceID();
  gRefusals = 0;
  if (gRunDialogAnswers.empty()) {
    PostKeyDown('\r', kReturnKeyCode);
    return;
  }
  if (id == 0 || gRunDialogAnswers.front().id != id) {
    // The run went another way than the list foresaw: this dialog is not
    // the one answered next, so it takes its default and the answer waits.
    AnswersNote("dialog " + std::to_string(id) + " came while the next answer is for dialog " +
                std::to_string(gRunDialogAnswers.front().id) + "; it takes its default button");
    PostKeyDown('\r', kReturnKeyCode);
    return;
  }
  const RunAnswer answer = std::move(gRunDialogAnswers.front());
  gRunDialogAnswers.pop_front();
  AnswerDialog(dialog, id, answer);
}

}  // namespace

bool ParseRunAnswers(std::string_view text, RunAnswers* out, std::string* error) {
  RunAnswers read;
  RunAnswer* open = nullptr;  // the dialog the item and button lines belong to
  std::size_t lineNumber = 0;
  std::size_t start = 0;
  auto fail = [&](const std::string& what) {
    *error = "line " + std::to_string(lineNumber) + ": " + what;
    return false;
  };
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(start, end - start);
    start = end + 1;
    ++lineNumber;
    std::vector<std::string> words;
    std::string why;
    if (!SplitWords(line, &words, &why)) return fail(why);
    if (words.empty()) continue;
    const std::string& keyword = words[0];
    if (keyword == "alert") {
      RunAnswer a;
      if (words.size() != 2 || !ReadAnswerNumber(words[1], &a.id)) return fail("\"alert\" takes one button number");
      read.answers.push_back(std::move(a));
      open = nullptr;
    } else if (keyword == "dialog") {
      RunAnswer a;
      a.kind = RunAnswer::Kind::dialog;
      if (words.size() != 2 || !ReadAnswerNumber(words[1], &a.id)) return fail("\"dialog\" takes one resource id");
      read.answers.push_back(std::move(a));
      open = &read.answers.back();
    } else if (keyword == "item") {
      if (!open) return fail("\"item\" belongs to a \"dialog\" line above it");
      RunAnswer::Value v;
      if (words.size() != 3 || !ReadAnswerNumber(words[1], &v.item))
        return fail("\"item\" takes an item number and a value");
      v.text = words[2];
      open->values.push_back(std::move(v));
    } else if (keyword == "button") {
      if (!open) return fail("\"button\" belongs to a \"dialog\" line above it");
      if (open->button != 0) return fail("a dialog ends with one button");
      if (words.size() != 2 || !ReadAnswerNumber(words[1], &open->button))
        return fail("\"button\" takes one item number");
    } else if (keyword == "hold") {
      if (words.size() < 2) return fail("\"hold\" names the keys held: shift, option, command, control, capslock");
      for (std::size_t i = 1; i < words.size(); ++i)
        if (!ReadModifier(words[i], &read.heldModifiers))
          return fail("\"" + words[i] + "\" is not a key that can be held (shift, option, command, control, capslock)");
    } else {
      return fail("\"" + keyword + "\" is not an answer (alert, dialog, item, button, hold)");
    }
  }
  *out = std::move(read);
  return true;
}

bool ReadRunAnswers(const std::filesystem::path& file, RunAnswers* out, std::string* error) {
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(file, ec);
  if (ec) {
    *error = file.string() + ": " + ec.message();
    return false;
  }
  if (size > kMostAnswersBytes) {
    *error = file.string() + ": too long for a list of answers";
    return false;
  }
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  if (!in && !in.eof()) {
    *error = file.string() + ": could not be read";
    return false;
  }
  std::string why;
  if (!ParseRunAnswers(text.str(), out, &why)) {
    *error = file.string() + ", " + why;
    return false;
  }
  return true;
}

void InstallRunAnswers(RunAnswers answers) {
  gRunDialogAnswers.clear();
  gRefusals = 0;
  for (RunAnswer& a : answers.answers) {
    if (a.kind == RunAnswer::Kind::alert)
      PushAlertAnswer(a.id);
    else
      gRunDialogAnswers.push_back(std::move(a));
  }
  gRunPopupChoices.clear();
  SetHeldModifiers(answers.heldModifiers);
  SetModalDialogHook(DialogWaits);
  SetModalDialogRefusedHook(DialogRefusedEnd);
  SetPopUpMenuHook(PopupOpens);
}

void RemoveRunAnswers() {
  gRunDialogAnswers.clear();
  gRefusals = 0;
  gRunPopupChoices.clear();
  SetModalDialogHook(nullptr);
  SetModalDialogRefusedHook(nullptr);
  SetPopUpMenuHook(nullptr);
}

std::size_t RunDialogAnswersLeft() { return gRunDialogAnswers.size(); }

bool InstallRunAnswersFromEnvironment(std::string* error) {
  RunAnswers answers;
  const char* named = std::getenv("VENDIQUILL_ANSWERS");
  if (named && *named && !ReadRunAnswers(named, &answers, error)) return false;
  InstallRunAnswers(std::move(answers));
  return true;
}

}  // namespace plat
