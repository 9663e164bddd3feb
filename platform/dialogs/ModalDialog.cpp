/*
 * Decides whether dialogs are drawn, tells the registered hooks about them, and gives drawn
 * dialogs their window, their input and their text layout. A dialog opens its window with
 * NewDialogWindow, paints it through RedrawDialog, calls DialogShown, takes input from
 * NextDialogEvent until it is answered, and ends with CloseDialogWindow. The presentation, the
 * hooks and the shown resource id are globals shared by the dialogs. The text helpers measure in
 * the current port's font, so the dialog's port must be current when they run.
 */
#include "platform/dialogs/ModalDialog.h"

#include <algorithm>
#include <vector>

#include "platform/dialogs/ModalDialog_p.h"
#include "platform/draw/Draw.h"
#include "platform/host/Host.h"
#include "platform/sound/Beep.h"

namespace plat {
namespace {

DialogPresentation gPresentation = DialogPresentation::automatic;
ModalDialogHook gHook;
ModalDialogHook gRefusedHook;
SInt16 gShownResourceID = 0;

// Long enough to keep an idle dialog from spinning, short enough for the
// host to keep drawing.
constexpr UInt32 kDialogWaitTicks = 30;

// Releases, moves and key-ups are listed although NextDialogEvent never returns them: it fetches
// and drops them, so they do not pile up in the queue behind the dialog.
const std::vector<std::pair<OSType, UInt32>> kDialogInput = {
    {kEventClassMouse, kEventMouseDown},      {kEventClassMouse, kEventMouseUp},
    {kEventClassMouse, kEventMouseMoved},     {kEventClassMouse, kEventMouseDragged},
    {kEventClassMouse, kEventMouseWheelMoved}, {kEventClassKeyboard, kEventRawKeyDown},
    {kEventClassKeyboard, kEventRawKeyRepeat}, {kEventClassKeyboard, kEventRawKeyUp},
};

constexpr std::string_view kEllipsis = "\xE2\x80\xA6";

// The byte length of the first character of `text`.
std::size_t FirstCharLength(std::string_view text) {
  // Starts at 1 and then takes in UTF-8 continuation bytes (10xxxxxx), so a two-byte "é" gives 2.
  // Empty text also gives 1, so callers pass text that has at least one byte.
  std::size_t n = 1;
  while (n < text.size() && (UInt8(text[n]) & 0xC0) == 0x80) ++n;
  return n;
}

// The longest prefix of `text` that fits `width`, at least one character.
std::size_t FittingPrefix(std::string_view text, int width) {
  std::size_t fit = FirstCharLength(text);
  for (std::size_t n = fit; n < text.size();) {
    std::size_t next = n + FirstCharLength(text.substr(n));
    if (TextWidth(text.substr(0, next)) > width) break;
    fit = n = next;
  }
  return fit;
}

// Fills lines greedily, word by word: if "ab cd" fits the width and "ab cd ef" does not, the
// result is "ab cd" and "ef". The result has at least one line, since empty text gives one empty
// line, and a break at the very end adds an empty line after it.
std::vector<std::string> WrapLines(std::string_view text, int width) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view paragraph = text.substr(start, end - start);
    std::string line;
    std::size_t pos = 0;
    while (pos <= paragraph.size()) {
      std::size_t space = paragraph.find(' ', pos);
      if (space == std::string_view::npos) space = paragraph.size();
      std::string_view word = paragraph.substr(pos, space - pos);
      std::string candidate = line.empty() ? std::string(word) : line + " " + std::string(word);
      // An empty line takes the word whatever its width; the loop below then cuts it to size.
      if (TextWidth(candidate) <= width || line.empty()) {
        line = std::move(candidate);
      } else {
        lines.push_back(std::move(line));
        line = std::string(word);
      }
      // A word wider than the whole box is broken where it must be.
      while (line.size() > 1 && TextWidth(line) > width) {
        std::size_t cut = FittingPrefix(line, width);
        // A single multi-byte character wider than the box cannot be cut further. Without this
        // stop the loop would push it and leave an empty line behind.
        if (cut >= line.size()) break;
        lines.push_back(line.substr(0, cut));
        line.erase(0, cut);
      }
      pos = space + 1;
    }
    lines.push_back(std::move(line));
    start = end + 1;
  }
  return lines;
}

}  // namespace

void SetDialogPresentation(DialogPresentation presentation) { gPresentation = presentation; }

bool DialogsAreDrawn() {
  if (gPresentation == DialogPresentation::automatic) return !HostIsHeadless();
  return gPresentation == DialogPresentation::drawn;
}

void SetModalDialogHook(ModalDialogHook hook) { gHook = std::move(hook); }

void ModalDialogShown(WindowRef dialog) { ModalDialogShown(dialog, 0); }

void ModalDialogShown(WindowRef dialog, SInt16 resourceID) {
  if (!gHook) return;
  // The hook may itself bring up another dialog and so get here again. Putting the outer id back
  // keeps it right for the rest of the outer hook.
  const SInt16 outer = gShownResourceID;
  gShownResourceID = resourceID;
  // A copy: the hook may put another in its place.
  const ModalDialogHook hook = gHook;
  hook(dialog);
  gShownResourceID = outer;
}

void SetModalDialogRefusedHook(ModalDialogHook hook) { gRefusedHook = std::move(hook); }

void ModalDialogRefusedEnd(WindowRef dialog, SInt16 resourceID) {
  if (!gRefusedHook) return;
  const SInt16 outer = gShownResourceID;
  gShownResourceID = resourceID;
  const ModalDialogHook hook = gRefusedHook;
  hook(dialog);
  gShownResourceID = outer;
}

SInt16 ShownDialogResourceID() { return gShownResourceID; }

Rect ModalWindowBounds(SInt16 width, SInt16 height) {
  const Rect screen = ScreenBounds();
  // With a screen 600 high, a menu bar of 20 and a height of 280, the top is 20 + (600 - 20 - 280)
  // / 3 = 120. A window taller than the space starts right below the menu bar instead of above it.
  const int top = GetMBarHeight() + std::max(0, (screen.Height() - GetMBarHeight() - height) / 3);
  const int left = std::max(0, (screen.Width() - width) / 2);
  return {SInt16(top), SInt16(left), SInt16(top + height), SInt16(left + width)};
}

namespace dialogs_p {

WindowRef NewDialogWindow(WindowClass windowClass, SInt16 width, SInt16 height, std::string_view title) {
  Rect bounds = ModalWindowBounds(width, height);
  if (windowClass == kMovableModalWindowClass) {
    // Room for the title bar above the content.
    bounds.top += 20;
    bounds.bottom += 20;
  }
  WindowRef window = nullptr;
  if (CreateNewWindow(windowClass, kWindowNoAttributes, &bounds, &window) != noErr) return nullptr;
  SetWTitle(window, title);
  ShowWindow(window);
  SetPortWindowPort(window);
  return window;
}

void CloseDialogWindow(WindowRef dialog, GrafPtr port) {
  DisposeWindow(dialog);
  SetPort(port);
}

void DialogShown(WindowRef dialog) {
  if (gHook) gHook(dialog);
}

// Marks the whole content as needing an update first, because BeginUpdate limits drawing to the
// update region. `draw` finds the dialog's port current and its content erased.
void RedrawDialog(WindowRef dialog, const std::function<void()>& draw) {
  SetPortWindowPort(dialog);
  Rect r;
  GetWindowPortBounds(dialog, &r);
  InvalWindowRect(dialog, &r);
  BeginUpdate(dialog);
  EraseRect(&r);
  draw();
  EndUpdate(dialog);
}

Event NextDialogEvent(WindowRef dialog, const std::function<void()>& redraw) {
  for (;;) {
    Event e;
    if (!ReceiveNextEventOf(e, kDialogInput, kDialogWaitTicks)) continue;
    if (e.eventClass == kEventClassKeyboard) {
      if (e.kind != kEventRawKeyUp) return e;
      continue;
    }
    if (e.kind == kEventMouseWheelMoved) return e;
    if (e.kind != kEventMouseDown) continue;
    WindowRef hit = nullptr;
    const SInt16 part = FindWindow(e.where, &hit);
    // Presses that hit no window land here too, as `hit` then stays null.
    if (hit != dialog) {
      SysBeep(1);
      continue;
    }
    if (part == inDrag) {
      Rect before;
      GetWindowBounds(dialog, kWindowContentRgn, &before);
      DragWindow(dialog, e.where, nullptr);
      Rect after;
      GetWindowBounds(dialog, kWindowContentRgn, &after);
      // A press on the title bar that moves nothing needs no drawing.
      if (!(before == after)) RedrawDialog(dialog, redraw);
      continue;
    }
    if (part == inContent) return e;
  }
}

Point ToLocal(WindowRef dialog, Point global) {
  // GlobalToLocal converts for the current port, so the dialog's port has to be set first; it
  // stays current afterwards.
  SetPortWindowPort(dialog);
  GlobalToLocal(&global);
  return global;
}

int TextBoxHeight(std::string_view text, int width) {
  FontInfo info;
  GetFontInfo(&info);
  const int lines = int(WrapLines(text, width).size());
  return info.ascent + info.descent + (lines - 1) * (info.ascent + info.descent + info.leading);
}

std::vector<std::string> BoxLines(std::string_view text, const Rect& box) {
  FontInfo info;
  GetFontInfo(&info);
  const int lineHeight = info.ascent + info.descent + info.leading;
  std::vector<std::string> lines = WrapLines(text, box.Width());
  // The inverse of TextBoxHeight: the first line needs ascent + descent, each further one a full
  // line height. With ascent 9, descent 3 and leading 2, a box 40 high has room for (40 - 12) / 14
  // + 1 = 3 lines.
  const int room = box.Height() < info.ascent + info.descent || lineHeight <= 0
                       ? 0
                       : (box.Height() - info.ascent - info.descent) / lineHeight + 1;
  if (int(lines.size()) <= room) return lines;
  lines.resize(std::size_t(room));
  if (room == 0) return lines;
  // The last line that shows says that more was cut.
  std::string& last = lines.back();
  // Drops whole characters from the end until the ellipsis fits, and trailing spaces as well, so
  // that the ellipsis follows a word directly.
  while (!last.empty() && (last.back() == ' ' || TextWidth(last + std::string(kEllipsis)) > box.Width())) {
    std::size_t cut = last.size() - 1;
    while (cut > 0 && (UInt8(last[cut]) & 0xC0) == 0x80) --cut;
    last.erase(cut);
  }
  last += kEllipsis;
  return lines;
}

void DrawTextBox(std::string_view text, const Rect& box) {
  FontInfo info;
  GetFontInfo(&info);
  const int lineHeight = info.ascent + info.descent + info.leading;
  int baseline = box.top + info.ascent;
  for (const std::string& line : BoxLines(text, box)) {
    MoveTo(box.left, SInt16(baseline));
    DrawText(line);
    baseline += lineHeight;
  }
}

std::string FitFromStart(std::string_view text, int width) {
  if (TextWidth(text) <= width) return std::string(text);
  // Removes one whole character at a time from the front, so the end of the text survives. When
  // not even one character fits beside the ellipsis, the ellipsis alone is returned, whatever its
  // width.
  while (!text.empty()) {
    text.remove_prefix(FirstCharLength(text));
    std::string shown = std::string(kEllipsis) + std::string(text);
    if (TextWidth(shown) <= width) return shown;
  }
  return std::string(kEllipsis);
}

}  // namespace dialogs_p
}  // namespace plat
