/*
 * Lays out an alert and runs it as a modal window until an item answers it. A layout comes either
 * from the ALRT and DITL resources, with the parameters already put into the texts, or from a
 * plain message and a list of button titles. RunAlertWindow creates the window first, because
 * FitAlertToText measures in that window's font, then makes the push buttons, draws, and loops
 * over events until the answer is non-zero. Item numbers count from 1, so an item's place in the
 * vector is its number less one, and 0 stands for no item.
 */
#include "platform/dialogs/AlertWindow_p.h"

#include <algorithm>

#include "platform/controls/Controls.h"
#include "platform/dialogs/ModalDialog_p.h"
#include "platform/draw/Draw.h"
#include "platform/draw/Screen.h"
#include "platform/resources/DialogResources.h"
#include "platform/resources/Resource.h"
#include "platform/resources/Resources.h"
#include "platform/text/Utf8.h"

namespace plat::dialogs_p {
namespace {

// Top, left, bottom, right: a square of 32 by 32 pixels that ends 18 pixels left of kTextLeft.
constexpr Rect kIconRect{10, 20, 42, 52};
constexpr SInt16 kIconMarkSize = 20;
constexpr std::string_view kCancelTitle = "Cancel";
constexpr SInt16 kButtonGap = 12;
constexpr SInt16 kMargin = 14;
constexpr SInt16 kTextLeft = 70;

// The tallest alert content the screen shows whole, below the menu bar and
// inside the alert's frame.
int MaxAlertHeight() {
  constexpr int kFrameAndGap = 2 * 3 + 4;
  return ScreenBounds().Height() - GetMBarHeight() - kFrameAndGap;
}

Rect MovedDown(Rect r, int dv) { return {SInt16(r.top + dv), r.left, SInt16(r.bottom + dv), r.right}; }

// Reads an optional item number. A missing key succeeds and leaves *out as it was, so the caller's
// preset value stands; a value that is not an integer from 0 to 32767 fails, and the layout with
// it.
bool ReadItemNumber(const nlohmann::json& data, const char* key, SInt16* out) {
  if (!data.contains(key)) return true;
  const auto& j = data[key];
  if (!j.is_number_integer() || j.get<long long>() < 0 || j.get<long long>() > 32767) return false;
  *out = SInt16(j.get<long long>());
  return true;
}

// The title must match exactly, and the first such button wins. For a text, "OK" and "Cancel" in
// that order the answer is 3.
SInt16 FindCancel(const AlertLayout& layout) {
  for (std::size_t i = 0; i < layout.items.size(); ++i)
    if (layout.items[i].kind == AlertItem::Kind::button && layout.items[i].text == kCancelTitle) return SInt16(i + 1);
  return 0;
}

void DrawIcon(AlertKind kind) {
  if (kind == AlertKind::plain) return;
  static const RGBColor kStop{0xC000, 0x2000, 0x2000}, kNote{0x2000, 0x5000, 0xC000}, kCaution{0xE000, 0xB000, 0x0000};
  const RGBColor white{0xFFFF, 0xFFFF, 0xFFFF}, black{0, 0, 0};
  if (kind == AlertKind::caution) {
    RGBForeColor(&kCaution);
    // Points are vertical first: (42, 20), (10, 36) and (42, 52), so the tip stands centred over
    // the base.
    PolyHandle triangle = NewPoly({{kIconRect.bottom, kIconRect.left},
                                   {kIconRect.top, SInt16((kIconRect.left + kIconRect.right) / 2)},
                                   {kIconRect.bottom, kIconRect.right}});
    PaintPoly(triangle);
    KillPoly(triangle);
  } else {
    RGBForeColor(kind == AlertKind::stop ? &kStop : &kNote);
    PaintOval(&kIconRect);
  }
  RGBForeColor(kind == AlertKind::caution ? &black : &white);
  TextFace(bold);
  TextSize(kIconMarkSize);
  const std::string_view mark = kind == AlertKind::note ? "i" : "!";
  MoveTo(SInt16((kIconRect.left + kIconRect.right - TextWidth(mark)) / 2), kIconRect.bottom - 7);
  DrawText(mark);
  // Size, face and colour are put back because the alert's texts are drawn next in the same port.
  TextSize(0);
  TextFace(normal);
  RGBForeColor(&black);
}

}  // namespace

// Works in one pass and does not look again at what it put in: "Save ^0?" with "a^1" as the first
// parameter gives "Save a^1?".
std::string ReplaceParams(std::string_view text, const std::array<std::string, 4>& params) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '^' && i + 1 < text.size() && text[i + 1] >= '0' && text[i + 1] <= '3') {
      out += params[std::size_t(text[i + 1] - '0')];
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

// Builds a local layout and hands it over at the end, so *layout is untouched when a check fails.
bool AlertLayoutFromResources(SInt16 alertId, const std::array<std::string, 4>& params, AlertLayout* layout) {
  const Resource* alrt = GetResource(FourCC("ALRT"), alertId);
  if (!alrt || !alrt->data.is_object()) return false;
  Rect bounds;
  if (!alrt->data.contains("bounds") || !ReadResourceRect(alrt->data["bounds"], &bounds) || bounds.Empty())
    return false;
  if (!alrt->data.contains("items") || !alrt->data["items"].is_number_integer()) return false;
  const auto ditlId = alrt->data["items"].get<long long>();
  if (ditlId < -32768 || ditlId > 32767) return false;
  // An alert reads the same item lists as the program's dialogs.
  std::vector<DialogItem> items;
  if (GetDialogItems(SInt16(ditlId), &items) != noErr) return false;
  AlertLayout out;
  out.width = SInt16(bounds.Width());
  out.height = SInt16(bounds.Height());
  for (const DialogItem& d : items) {
    if (d.rect.Empty()) return false;
    AlertItem item;
    item.rect = d.rect;
    item.kind = d.type == kPushButtonItem   ? AlertItem::Kind::button
                : d.type == kStaticTextItem ? AlertItem::Kind::text
                                            : AlertItem::Kind::other;
    item.text = ReplaceParams(d.text, params);
    out.items.push_back(std::move(item));
  }
  // The button titled "Cancel" is looked up first, so that a "cancel" entry in the resource
  // overrides it and a missing entry leaves it standing.
  out.cancelItem = FindCancel(out);
  if (!ReadItemNumber(alrt->data, "default", &out.defaultItem) || !ReadItemNumber(alrt->data, "cancel", &out.cancelItem))
    return false;
  *layout = std::move(out);
  return true;
}

// Places the buttons from the right edge leftwards. With the default width of 360 the first button
// ends at 346 and the next one kButtonWidth + 12 further left. The text takes the space above,
// down to 8 pixels over the buttons.
AlertLayout MessageAlertLayout(std::string_view message, const std::vector<std::string>& buttons) {
  AlertLayout layout;
  const SInt16 buttonTop = layout.height - kMargin - dialogs_p::kButtonHeight;
  layout.items.push_back({AlertItem::Kind::text, {kMargin, kTextLeft, SInt16(buttonTop - 8), SInt16(layout.width - kMargin)},
                          std::string(message)});
  SInt16 right = layout.width - kMargin;
  for (const std::string& title : buttons) {
    layout.items.push_back({AlertItem::Kind::button, {buttonTop, SInt16(right - dialogs_p::kButtonWidth), SInt16(buttonTop + dialogs_p::kButtonHeight), right}, title});
    right = SInt16(right - dialogs_p::kButtonWidth - kButtonGap);
  }
  // The text is item 1, so the first button is item 2. Without buttons there is no default, and
  // RunAlertWindow then lets the keyboard answer 1.
  layout.defaultItem = buttons.empty() ? 0 : 2;
  layout.cancelItem = FindCancel(layout);
  return layout;
}

// The limit is the larger of maxHeight and the height given, so a layout that began taller than
// the screen keeps its own size. A text 40 high that needs 70 grows by 30 and takes an alert from
// 130 to 160; with a limit of 150 it gives 10 back and ends 60 high.
AlertLayout FitAlertToText(AlertLayout layout, int maxHeight) {
  const int startHeight = layout.height;
  std::vector<int> grown(layout.items.size(), 0);
  for (std::size_t i = 0; i < layout.items.size(); ++i) {
    AlertItem& item = layout.items[i];
    if (item.kind != AlertItem::Kind::text) continue;
    const int extra = TextBoxHeight(item.text, item.rect.Width()) - item.rect.Height();
    if (extra <= 0) continue;
    // What lies below the text moves down with the alert's bottom.
    for (AlertItem& other : layout.items)
      if (&other != &item && other.rect.top >= item.rect.bottom) other.rect = MovedDown(other.rect, extra);
    // The item's bottom changes after the others have moved, since the test above compares them
    // with the old bottom.
    item.rect.bottom = SInt16(item.rect.bottom + extra);
    layout.height = SInt16(layout.height + extra);
    grown[i] = extra;
  }
  // Too tall for the screen: the texts that grew give back, last first; the
  // longest then ends in "…" where it is cut.
  for (std::size_t i = layout.items.size(); i-- > 0 && layout.height > std::max(maxHeight, startHeight);) {
    // grown[i] caps what a text gives back, so none ends smaller than it was in the layout given.
    const int back = std::min(grown[i], layout.height - std::max(maxHeight, startHeight));
    if (back <= 0) continue;
    AlertItem& item = layout.items[i];
    for (AlertItem& other : layout.items)
      if (&other != &item && other.rect.top >= item.rect.bottom) other.rect = MovedDown(other.rect, -back);
    item.rect.bottom = SInt16(item.rect.bottom - back);
    layout.height = SInt16(layout.height - back);
  }
  return layout;
}

SInt16 RunAlertWindow(const AlertLayout& given, AlertKind kind) {
  GrafPtr caller = GetPort();
  WindowRef window = NewDialogWindow(kAlertWindowClass, given.width, given.height, "");
  if (!window) return given.defaultItem;
  // The message is measured in the alert's own font, so the window exists
  // before it takes its final height and place.
  const AlertLayout layout = FitAlertToText(given, MaxAlertHeight());
  // The window was made at the given height, so it is resized and placed anew once the texts have
  // made the alert taller.
  if (layout.height != given.height) {
    SizeWindow(window, layout.width, layout.height, true);
    const Rect place = ModalWindowBounds(layout.width, layout.height);
    MoveWindow(window, place.left, place.top, false);
  }
  GrafPtr port = GetWindowPort(window);
  std::vector<ControlRef> buttons;  // by item, null for items that are not buttons
  int buttonCount = 0;
  SInt16 onlyButton = 0;
  for (std::size_t i = 0; i < layout.items.size(); ++i) {
    const AlertItem& item = layout.items[i];
    ControlRef button = nullptr;
    if (item.kind == AlertItem::Kind::button) {
      Str255 title;
      SetPString(title, item.text);
      // The item number goes into the control's reference, from which a click later reads its
      // answer.
      button = NewControl(port, &item.rect, title, true, 0, 0, 1, pushButProc, SRefCon(i + 1));
      ++buttonCount;
      onlyButton = SInt16(i + 1);
    }
    buttons.push_back(button);
  }
  // Null for 0, for a number past the end and for an item that is not a button, so a layout naming
  // such an item as its default gives Return nothing to press.
  auto buttonOf = [&](SInt16 item) -> ControlRef {
    return item >= 1 && std::size_t(item) <= buttons.size() ? buttons[std::size_t(item - 1)] : nullptr;
  };
  SetWindowDefaultButton(port, buttonOf(layout.defaultItem));
  // Falls back to the sole button when the layout names no usable cancel item, so Escape closes a
  // message that has just "OK". With two or more buttons it stays 0 and Escape is ignored.
  const SInt16 cancelItem = buttonOf(layout.cancelItem) ? layout.cancelItem : buttonCount == 1 ? onlyButton : 0;

  auto draw = [&] {
    DrawIcon(kind);
    for (const AlertItem& item : layout.items)
      if (item.kind == AlertItem::Kind::text) DrawTextBox(item.text, item.rect);
    DrawControls(port);
  };
  RedrawDialog(window, draw);
  DialogShown(window);

  SInt16 answer = 0;
  while (answer == 0) {
    const Event e = NextDialogEvent(window, draw);
    if (e.eventClass == kEventClassKeyboard) {
      const bool cancelKey = e.character == kEscapeChar || ((e.modifiers & cmdKey) && e.character == '.');
      const bool returnKey = e.character == kReturnChar || e.character == kEnterChar;
      if (buttonCount == 0 && (returnKey || cancelKey))
        answer = layout.defaultItem > 0 ? layout.defaultItem : 1;  // nothing else could close it
      else if (returnKey && buttonOf(layout.defaultItem))
        answer = layout.defaultItem;
      else if (cancelKey && cancelItem)
        answer = cancelItem;
      continue;
    }
    if (e.kind != kEventMouseDown) continue;
    const Point local = ToLocal(window, e.where);
    ControlRef hit = nullptr;
    // The press has to end in the button as well: TrackControl follows the mouse until its
    // release, and letting go outside leaves the alert open.
    if (FindControl(local, port, &hit) == inButton && hit && TrackControl(hit, local) == inButton)
      answer = SInt16(GetControlReference(hit));
  }
  KillControls(port);
  CloseDialogWindow(window, caller);
  return answer;
}

}  // namespace plat::dialogs_p
