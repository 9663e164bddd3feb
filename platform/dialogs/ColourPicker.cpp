/*
 * Lets the user pick a colour from a grid of swatches, or takes the pick from a queue of scripted
 * answers. PickColor records the request first, whichever route follows, then either runs the
 * modal window or pops one answer. In the window, a click on a swatch changes the current colour
 * and the preview; OK or Return hands that colour out, and a cancel leaves the caller's colour
 * untouched.
 */
#include "platform/dialogs/ColourPicker.h"

#include <deque>

#include "platform/controls/Controls.h"
#include "platform/dialogs/ModalDialog_p.h"
#include "platform/draw/ColourTables.h"
#include "platform/draw/Draw.h"
#include "platform/text/Utf8.h"

namespace plat {
namespace {

std::deque<std::optional<RGBColor>> gPickerAnswers;
std::vector<ColourPickerShown> gPickersShown;

constexpr SInt16 kWidth = 300;
constexpr SInt16 kHeight = 190;
constexpr SInt16 kMargin = 12;
constexpr SInt16 kSwatch = 24;
constexpr SInt16 kColumns = 8;
constexpr SInt16 kGridTop = 40;

// Fills rows of eight from the left. Index 10 is column 2 of row 1, so its left is 12 + 2 * 24 =
// 60 and its top 40 + 24 = 64.
Rect SwatchRect(int index) {
  const SInt16 left = SInt16(kMargin + (index % kColumns) * kSwatch);
  const SInt16 top = SInt16(kGridTop + (index / kColumns) * kSwatch);
  return {top, left, SInt16(top + kSwatch), SInt16(left + kSwatch)};
}

bool RunDrawn(const RGBColor& start, std::string_view prompt, RGBColor* chosen) {
  const std::vector<RGBColor>& table = SystemColourTable(4);
  GrafPtr caller = GetPort();
  WindowRef window = dialogs_p::NewDialogWindow(kMovableModalWindowClass, kWidth, kHeight, "");
  if (!window) return false;
  GrafPtr port = GetWindowPort(window);
  const SInt16 buttonTop = SInt16(kHeight - kMargin - dialogs_p::kButtonHeight);
  const Rect okRect{buttonTop, SInt16(kWidth - kMargin - dialogs_p::kButtonWidth), SInt16(buttonTop + dialogs_p::kButtonHeight),
                    SInt16(kWidth - kMargin)};
  const Rect cancelRect{buttonTop, SInt16(okRect.left - 12 - dialogs_p::kButtonWidth), okRect.bottom, SInt16(okRect.left - 12)};
  Str255 title;
  SetPString(title, "OK");
  // The references 1 and 2 are the values the loop below takes as its answer: 1 for OK, 2 for
  // Cancel.
  ControlRef ok = NewControl(port, &okRect, title, true, 0, 0, 1, pushButProc, 1);
  SetPString(title, "Cancel");
  NewControl(port, &cancelRect, title, true, 0, 0, 1, pushButProc, 2);
  SetWindowDefaultButton(port, ok);
  const Rect preview{kGridTop, SInt16(kMargin + kColumns * kSwatch + 16), SInt16(kGridTop + 2 * kSwatch),
                     SInt16(kWidth - kMargin)};
  // Starts as the caller's colour, which need not be in the table, so OK without a click on a
  // swatch answers it unchanged. The drawing code holds it by reference and shows each new pick.
  RGBColor current = start;
  auto draw = [&] {
    dialogs_p::DrawTextBox(prompt, Rect{8, kMargin, SInt16(kGridTop - 6), SInt16(kWidth - kMargin)});
    const RGBColor black{0, 0, 0};
    for (std::size_t i = 0; i < table.size(); ++i) {
      const Rect r = SwatchRect(int(i));
      RGBForeColor(&table[i]);
      PaintRect(&r);
      RGBForeColor(&black);
      FrameRect(&r);
    }
    RGBForeColor(&current);
    PaintRect(&preview);
    RGBForeColor(&black);
    FrameRect(&preview);
    DrawControls(port);
  };
  dialogs_p::RedrawDialog(window, draw);
  dialogs_p::DialogShown(window);
  int answer = 0;
  while (answer == 0) {
    const Event e = dialogs_p::NextDialogEvent(window, draw);
    if (e.eventClass == kEventClassKeyboard) {
      if (e.character == dialogs_p::kReturnChar || e.character == dialogs_p::kEnterChar) answer = 1;
      if (e.character == dialogs_p::kEscapeChar || ((e.modifiers & cmdKey) && e.character == '.')) answer = 2;
      continue;
    }
    if (e.kind != kEventMouseDown) continue;
    const Point local = dialogs_p::ToLocal(window, e.where);
    ControlRef hit = nullptr;
    if (FindControl(local, port, &hit) == inButton && hit && TrackControl(hit, local) == inButton) {
      answer = int(GetControlReference(hit));
      continue;
    }
    for (std::size_t i = 0; i < table.size(); ++i) {
      const Rect r = SwatchRect(int(i));
      // Right and bottom edges are left out, so a point on the border between two swatches belongs
      // to one of them.
      if (local.v >= r.top && local.v < r.bottom && local.h >= r.left && local.h < r.right) {
        current = table[i];
        dialogs_p::RedrawDialog(window, draw);
      }
    }
  }
  KillControls(port);
  dialogs_p::CloseDialogWindow(window, caller);
  if (answer != 1) return false;
  *chosen = current;
  return true;
}

}  // namespace

bool PickColor(const RGBColor& start, std::string_view prompt, RGBColor* chosen) {
  gPickersShown.push_back({start, std::string(prompt)});
  if (DialogsAreDrawn()) return RunDrawn(start, prompt, chosen);
  if (gPickerAnswers.empty()) return false;
  // Copied before the pop, which destroys the queued element. An empty optional uses up its turn
  // and counts as a cancel.
  const std::optional<RGBColor> a = gPickerAnswers.front();
  gPickerAnswers.pop_front();
  if (!a) return false;
  *chosen = *a;
  return true;
}

void PushColourPickerAnswer(std::optional<RGBColor> answer) { gPickerAnswers.push_back(answer); }

const std::vector<ColourPickerShown>& ColourPickersShown() { return gPickersShown; }

// The same function places the swatches for drawing and clicking, so a test that clicks inside
// this rectangle hits what is drawn.
Rect ColourPickerSwatchRect(int index) { return SwatchRect(index); }

void ClearColourPickerScript() {
  gPickerAnswers.clear();
  gPickersShown.clear();
}

}  // namespace plat
