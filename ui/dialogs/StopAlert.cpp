// The stop alert draws itself in a window of the platform layer and runs its
// own small loop, so it still works when the framework cannot: before the
// application object exists, or while it is failing.

#include <string>
#include <vector>

#include "framework/core/CString.h"
#include "framework/core/DialogPosition.h"
#include "framework/core/Failures.h"
#include "platform/controls/Controls.h"
#include "platform/cursors/Cursors.h"
#include "platform/dialogs/ModalDialog.h"
#include "platform/draw/Draw.h"
#include "platform/events/Events.h"
#include "platform/resources/DialogResources.h"
#include "platform/resources/Resources.h"
#include "platform/sound/Beep.h"
#include "platform/text/Utf8.h"
#include "platform/windows/Windows.h"
#include "ui/KeyChars.h"
#include "ui/controls/DrawUtils.h"
#include "ui/dialogs/StandardDialogs.h"

namespace {

// Items count from 1, so item n lies at items[n - 1]. The two button numbers also serve as the
// controls' reference values, which a click reads back as the answer.
constexpr short kButton1 = 1;
constexpr short kButton2 = 2;
constexpr short kMessageItem = 3;
constexpr short kDefaultTitle = 1;
constexpr short kSecondTitle = 2;
constexpr short kFrameOutset = 4;
constexpr short kFramePen = 3;
constexpr short kFrameCorner = 16;
constexpr short kBeepTicks = 20;
constexpr plat::UInt32 kWaitTicks = 30;

// Only these kinds are asked for, so an event in the loop below that is neither a window nor a
// keyboard event is a mouse press.
const std::vector<std::pair<OSType, plat::UInt32>> kInput = {
    {plat::kEventClassMouse, plat::kEventMouseDown},
    {plat::kEventClassKeyboard, plat::kEventRawKeyDown},
    {plat::kEventClassWindow, plat::kEventWindowUpdate},
};

// What the user item draws; the window's reference value points at it.
struct StopMessage {
  CString lines;  // already broken to the item's width
  Rect box;
  short lineHeight = 0;
};

std::string ButtonTitle(short index) {
  std::string title;
  plat::GetIndString(title, kButtonTitlesList, index);
  return title;
}

// Disposes of the window and gives the caller's port back on every road out.
class StopWindow {
 public:
  StopWindow(plat::WindowRef w, plat::GrafPtr caller) : window(w), caller(caller) {}
  // The controls go before the window that holds them. The port is set last, because the current
  // one may be the window's own, which is gone by then.
  ~StopWindow() {
    if (window) {
      plat::KillControls(plat::GetWindowPort(window));
      plat::DisposeWindow(window);
    }
    plat::SetPort(caller);
  }
  StopWindow(const StopWindow&) = delete;
  StopWindow& operator=(const StopWindow&) = delete;
  plat::WindowRef window;
  plat::GrafPtr caller;
};

}  // namespace

// Draws in the current port, so the caller must set the window's port first. The text comes
// through the window's reference value; while that is 0 nothing is drawn.
void MyStopItemProc(plat::WindowRef dialog, short item) {
  if (item != kMessageItem) return;
  const auto* message = reinterpret_cast<const StopMessage*>(plat::GetWRefCon(dialog));
  if (!message) return;
  plat::MoveTo(message->box.left, message->box.top);
  DrawLines(message->lines, message->lineHeight, short(message->box.right - message->box.left), 0, 0);
}

// Lays the alert out from the dialog's resources, grows it to fit the wrapped message, then loops
// until a button number lands in `hit`. A layout, position or window that cannot be had raises a
// failure instead of giving an answer.
bool DoStopAlert(ConstStringPtr text, short buttonIndex) {
  plat::DialogTemplate layout;
  std::vector<plat::DialogItem> items;
  FailOSErr(plat::GetDialogTemplate(kStopAlertDLOG, &layout));
  FailOSErr(plat::GetDialogItems(layout.itemsID, &items));
  // Items 1 to 3 are read by index below, and a shorter list would be read beyond its end.
  if (items.size() < std::size_t(kMessageItem)) FailOSErr(plat::paramErr);
  Rect button1 = items[kButton1 - 1].rect, button2 = items[kButton2 - 1].rect;
  StopMessage message;
  message.box = items[kMessageItem - 1].rect;

  Point topLeft{0, 0};
  FailOSErr(FindDlogPosition(FourCC("DLOG"), kStopAlertDLOG, &topLeft));
  const short width = short(layout.bounds.right - layout.bounds.left);
  short height = short(layout.bounds.bottom - layout.bounds.top);
  Rect bounds{topLeft.v, topLeft.h, short(topLeft.v + height), short(topLeft.h + width)};
  plat::WindowRef w = nullptr;
  if (plat::CreateNewWindow(plat::kModalWindowClass, plat::kWindowNoAttributes, &bounds, &w) != plat::noErr || !w)
    FailOSErr(plat::memFullErr);
  // The guard must take the caller's port before the next line changes it. From here on a raised
  // failure also disposes of the window.
  StopWindow guard(w, plat::GetPort());
  plat::SetPortWindowPort(w);
  // GetFontInfo below measures the current port's font, so the port, font and size have to be set
  // before it.
  plat::TextFont(0);
  plat::TextSize(0);

  // The message decides the height: the window and its buttons move down
  // by whatever the wrapped lines need beyond the item.
  plat::FontInfo info;
  plat::GetFontInfo(&info);
  message.lineHeight = short(info.ascent + info.descent + info.leading);
  // A null text gives an empty message. Passing through c_str ends the text at its first zero
  // byte.
  const CString whole(text ? std::string(plat::PStringView(text)).c_str() : "");
  message.lines = BuildDrawLines(whole, short(message.box.right - message.box.left), 0, 0);
  long lines = 1;
  for (const char* p = message.lines; *p; ++p)
    if (*p == '\r') ++lines;
  // Five lines of 16 in an item 48 high need 80 - 48 = 32 more; two lines give -16, which becomes
  // 0, so a short message never shrinks the layout.
  const long extra = std::max(0L, lines * message.lineHeight - (message.box.bottom - message.box.top));
  message.box.bottom = short(message.box.bottom + extra);
  for (Rect* r : {&button1, &button2}) {
    r->top = short(r->top + extra);
    r->bottom = short(r->bottom + extra);
  }
  height = short(height + extra);
  plat::SizeWindow(w, width, height, false);
  // `message` is declared before the guard and so is destroyed after it: the pointer stays good
  // for as long as the window exists.
  plat::SetWRefCon(w, reinterpret_cast<plat::SRefCon>(&message));

  plat::GrafPtr port = plat::GetWindowPort(w);
  Str255 title;
  plat::SetPString(title, plat::Utf8Cut(ButtonTitle(buttonIndex != 0 ? buttonIndex : kDefaultTitle), 255));
  plat::ControlRef first = plat::NewControl(port, &button1, title, true, 0, 0, 1, plat::pushButProc, kButton1);
  plat::SetPString(title, plat::Utf8Cut(ButtonTitle(kSecondTitle), 255));
  // Without a button index `second` stays null, which also tells the loop that there is nothing to
  // cancel.
  plat::ControlRef second =
      buttonIndex != 0 ? plat::NewControl(port, &button2, title, true, 0, 0, 1, plat::pushButProc, kButton2) : nullptr;
  plat::SetWindowDefaultButton(port, first);

  auto draw = [&] {
    plat::SetPortWindowPort(w);
    Rect all;
    plat::GetWindowPortBounds(w, &all);
    plat::EraseRect(&all);
    MyStopItemProc(w, kMessageItem);
    plat::DrawControls(port);
    // The frame is drawn inward from its rectangle, so 4 out with a pen of 3 leaves 1 pixel clear
    // between ring and button.
    Rect ring{short(button1.top - kFrameOutset), short(button1.left - kFrameOutset),
              short(button1.bottom + kFrameOutset), short(button1.right + kFrameOutset)};
    plat::PenSize(kFramePen, kFramePen);
    plat::FrameRoundRect(&ring, kFrameCorner, kFrameCorner);
    plat::PenNormal();
  };
  plat::ShowWindow(w);
  plat::SelectWindow(w);
  draw();
  plat::ValidWindowRect(w, &bounds);
  plat::SysBeep(kBeepTicks);
  plat::SetCursorID(plat::kArrowCursor);
  plat::ModalDialogShown(w);

  short hit = 0;
  while (hit == 0) {
    plat::Event e;
    if (!plat::ReceiveNextEventOf(e, kInput, kWaitTicks)) continue;
    if (e.eventClass == plat::kEventClassWindow) {
      // BeginUpdate clears the window's update region; without it the same update would be
      // reported again and again.
      plat::BeginUpdate(w);
      draw();
      plat::EndUpdate(w);
      continue;
    }
    if (e.eventClass == plat::kEventClassKeyboard) {
      if (e.character == kReturnChar || e.character == kEnterChar) hit = kButton1;
      const bool cancelKey = e.character == kEscapeChar || ((e.modifiers & plat::cmdKey) && e.character == '.');
      // With one button the cancel keys do nothing, and the user must answer with button 1.
      if (cancelKey && second) hit = kButton2;
      continue;
    }
    plat::WindowRef in = nullptr;
    // A press outside the alert's content only beeps, which keeps the alert modal.
    if (plat::FindWindow(e.where, &in) != plat::inContent || in != w) {
      plat::SysBeep(1);
      continue;
    }
    Point local = e.where;
    plat::SetPortWindowPort(w);
    plat::GlobalToLocal(&local);
    plat::ControlRef control = nullptr;
    // TrackControl follows the mouse until the release. Letting go outside the button gives
    // another part code, so `hit` stays 0 and the loop goes on.
    if (plat::FindControl(local, port, &control) == plat::inButton && control &&
        plat::TrackControl(control, local) == plat::inButton)
      hit = short(plat::GetControlReference(control));
  }
  return hit == kButton1;
}

bool DoStopAlertString(short listId, short index, short buttonIndex) {
  std::string text;
  plat::GetIndString(text, listId, index);
  Str255 p;
  plat::SetPString(p, plat::Utf8Cut(text, 255));
  return DoStopAlert(p, buttonIndex);
}
