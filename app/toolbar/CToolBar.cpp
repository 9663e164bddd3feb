/*
 * Builds the tool bar window, fills it with text or icon buttons according to the preferred mode,
 * and keeps the buttons enabled in step with the menus. ShowToolBar makes the bar, has MakeButtons
 * lay out, size and place it, and only then publishes it in gToolBar. Commands reaching the bar go
 * on to the current target unless that target belongs to the bar itself. Positions and sizes are
 * reckoned unscaled and scaled when applied to the window. The destructor stores the window's
 * place in the user preferences and clears gToolBar.
 */
#include "app/toolbar/CToolBar.h"

#include "app/CKeelixApp.h"
#include "app/toolbar/CQuoteDecorator.h"
#include "app/toolbar/ToolBar.h"
#include "documents/office/CPropsDoc.h"
#include "framework/app/CApplication.h"
#include "framework/app/CSwitchboard.h"
#include "framework/app/WindowLayer.h"
#include "framework/core/CBureaucrat.h"
#include "framework/core/Failures.h"
#include "framework/core/GUIScale.h"
#include "framework/menus/CBartender.h"
#include "framework/windows/CWindow.h"
#include "framework/windows/WindowGlobals.h"
#include "platform/draw/Fonts.h"
#include "platform/draw/GrafPort.h"
#include "platform/draw/Region.h"
#include "platform/clock/Ticks.h"
#include "platform/draw/Screen.h"
#include "platform/resources/Resources.h"
#include "platform/text/Utf8.h"
#include "platform/windows/Screens.h"
#include "prefs/CUserPrefs.h"
#include "ui/controls/C7IconButton.h"
#include "ui/controls/CButton.h"

CToolBar* gToolBar = nullptr;
// Unscaled, and set by the constructor from the mode, so it must be right before any button is
// made: the button methods and MakeButtons all reckon with it.
long TOOL_BUTTON_SIZE = 24;

namespace tool_bar {

// The button size of each mode, unscaled; mode 0 keeps the last one.
constexpr long kTextButtonSize = 24;
constexpr long kLargeIconSize = 40;
constexpr long kSmallIconSize = 22;
// Text buttons are this much lower than the button size.
constexpr long kTextButtonInset = 4;

// The title is string `index` of string list `list`; the first row shows string 1 of list 2035 and
// sends command 2.
struct TextButton {
  short list;
  short index;
  long command;
};
constexpr TextButton kTextButtons[] = {
    {2035, 1, 2},     {4030, 12, 2003}, {2039, 9, 2035},  {2039, 20, 2039}, {2039, 12, 2025},
    {2039, 11, 2036}, {4030, 18, 9},    {4030, 20, 2055}, {4030, 24, 3073}, {4030, 19, 1998},
};

// An icon of 0 puts the gap between two groups.
struct IconButton {
  short icon;
  long command;
  short help;
  bool overlay;
};
// The order here is the order on the bar. Icon 131 stands in two rows with different commands, so
// a button is told apart by its command and not by its icon.
constexpr IconButton kIconButtons[] = {
    {141, 2810, 1, true},   {154, 3077, 35, true},  {2191, 3, 10, false},   {2192, 5, 11, false},
    {2200, 9, 18, false},   {2199, 2055, 20, false}, {2197, 1998, 19, false}, {0, 0, 0, false},
    {2198, 2003, 12, false}, {2160, 3073, 7, false}, {134, 2035, 8, false},  {131, 2036, 9, false},
    {152, 2039, 45, false}, {0, 0, 0, false},       {1038, 2242, 44, true}, {1150, 2020, 13, true},
    {2193, 2025, 14, false}, {2194, 2022, 15, false}, {2195, 2024, 16, false}, {2196, 2023, 17, false},
    {0, 0, 0, false},       {138, 2812, 3, true},   {140, 2811, 2, true},   {130, 2813, 4, true},
    {131, 2814, 5, true},   {133, 2815, 6, true},
};

long ButtonSizeOf(short mode) {
  switch (mode) {
    case kToolModeText:
      return kTextButtonSize;
    case kToolModeLargeIcons:
      return kLargeIconSize;
    case kToolModeSmallIcons:
      return kSmallIconSize;
    default:
      return TOOL_BUTTON_SIZE;
  }
}

// The properties document places the window as it places its own; the
// same rules serve without one.
CPropsDoc* PlacingDoc() { return gKeelixApp ? gKeelixApp->GetPropsDoc() : nullptr; }

}  // namespace tool_bar

using namespace tool_bar;

// Without user preferences the answer is kToolModeNone, and setting a mode then has no effect.
short GetPrefToolMode() { return gUserPrefs ? gUserPrefs->GetPrefToolMode() : kToolModeNone; }

void SetPrefToolMode(short mode) {
  if (gUserPrefs) gUserPrefs->SetPrefToolMode(mode);
}

// The mode is read once, here; a later change of the preference does not alter a bar already made.
// The window's size is provisional, since MakeButtons fits it to the buttons when `noButtons` is
// 0.
CToolBar::CToolBar(short noButtons) : CDirector(gApplication), noButtons(noButtons), mode(GetPrefToolMode()) {
  // Must come before the rectangle below, whose height is taken from this size.
  TOOL_BUTTON_SIZE = ButtonSizeOf(mode);
  Rect desk{};
  if (plat::RgnHandle gray = plat::GetGrayRgn()) plat::GetRegionBounds(gray, &desk);
  Rect r{desk.top, short(desk.left + kInsetLeft), short(desk.top + TOOL_BUTTON_SIZE + 2),
         short(GUIScaleDownSize(desk.right))};
  GUIScaleRect(&r, false);
  auto* w = new CWindow(kWindowID, true, this);
  SetWindow(w);
  // A bar is far lower than any document window may be.
  const Rect limits{1, 1, short(desk.bottom - desk.top), short(desk.right - desk.left)};
  w->SetSizeRect(&limits);
  w->ChangeSize(short(r.right - r.left), short(r.bottom - r.top));
  w->Move(r.left, r.top);
  w->SetActClick(true);
}

// The place is stored first, while the window still exists. The global is cleared only if it names
// this bar, so deleting a half-made one leaves it alone.
CToolBar::~CToolBar() {
  StorePlace();
  if (gToolBar == this) gToolBar = nullptr;
}

void CToolBar::StorePlace() {
  // A bar that never got its place (it failed half made, or was made
  // without buttons) has none worth keeping.
  if (!placed || !window || !gUserPrefs) return;
  // Either way the rectangle is kept unscaled, so it still fits when the scale differs at the next
  // start.
  Rect place{};
  if (CPropsDoc* doc = PlacingDoc()) {
    doc->GetWindSize(window, &place);
  } else {
    window->GetBounds(&place);
    GUIScaleDownRect(&place, false);
  }
  gUserPrefs->Fields().toolBarRect = place;
}

void CToolBar::MakeButtons() {
  // x is the unscaled left edge of the next button; each button method moves it on. Small icons,
  // for example, end at 23 times 22, or 506, plus three group gaps.
  long x = 0;
  if (mode == kToolModeText) {
    x = 1;
    for (const TextButton& b : kTextButtons) MakeToolButton(b.command, b.list, b.index, &x);
  } else {
    for (const IconButton& b : kIconButtons) {
      if (b.icon == 0) x += kGroupGap;
      else MakeToolIconButton(b.icon, b.command, b.help, &x, b.overlay);
    }
  }
  // A bar made with a nonzero `noButtons` still gets its buttons but ends here, unsized and
  // unplaced, so StorePlace keeps nothing of it.
  if (noButtons != 0 || !window) return;
  const short width = Scaled(x), height = Scaled(TOOL_BUTTON_SIZE - 1);
  window->ChangeSize(width, height);
  Rect unstored{};
  // A reference, so the default corner set below goes into the preferences themselves, or into the
  // local rectangle without them.
  Rect& stored = gUserPrefs ? gUserPrefs->Fields().toolBarRect : unstored;
  // An empty rectangle means no place is known yet. From a filled one only the corner is used,
  // because the size depends on the mode: a bar stored 21 high with small icons becomes 39 high
  // with large ones.
  if (stored.right <= stored.left || stored.bottom <= stored.top)
    stored = Rect{short(plat::GetMBarHeight() + 1), kFirstLeft, kFirstBottom, kFirstRight};
  // The stored corner with the window's own size, both unscaled.
  Rect place{stored.top, stored.left, short(stored.top + GUIScaleDownSize(height)),
             short(stored.left + GUIScaleDownSize(width))};
  if (CPropsDoc* doc = PlacingDoc()) {
    doc->SetWindSize(window, &place);
  } else {
    GUIScaleRect(&place, false);
    window->Move(place.left, place.top);
  }
  placed = true;
}

void CToolBar::MakeToolButton(long command, short stringListID, short index, long* x) {
  MakeToolButton(command, plat::IndString(stringListID, index), x);
}

void CToolBar::MakeToolButton(long command, const std::string& text, long* x) {
  // The window must be prepared and the font and size set before the text is measured, or the
  // width would belong to another font.
  window->Prepare();
  plat::TextFont(kTextFont);
  GUITextSize(kTextSize);
  // The text was measured at its scaled size, so the width is brought back to unscaled units like
  // x.
  const long width = GUIScaleDownSize(plat::TextWidth(text) + kTextMargin);
  Str255 title;
  plat::SetPString(title, text);
  const long height = TOOL_BUTTON_SIZE - kTextButtonInset;
  // Centres the button in the bar: with a size of 24 the height is 20 and the top is (23 - 20) /
  // 2, which gives 1.
  const long top = (TOOL_BUTTON_SIZE - 1 - height) / 2;
  auto* button = new CButton(width, height, *x, top, title, true, kPushButtonKind, window, this);
  button->SetClickCmd(command);
  buttons.emplace_back(button, command);
  *x += width + kTextSpacing;
}

// Icon buttons fill the bar's height and stand edge to edge, so x moves on by exactly one button
// width.
void CToolBar::MakeToolIconButton(short iconID, long command, short helpIndex, long* x, bool overlay) {
  auto* button = new C7IconButton(window, this, TOOL_BUTTON_SIZE, TOOL_BUTTON_SIZE - 1, *x, 0, iconID,
                                  C7IconButton::kPush, 0, sizFIXEDLEFT, sizFIXEDTOP);
  button->SetRounded(0);
  button->SetClickCmd(command);
  button->SetPopupText(helpIndex);
  button->SetDrawOverlay(overlay ? 1 : 0);
  buttons.emplace_back(button, command);
  *x += TOOL_BUTTON_SIZE;
}

// Whether the button takes clicks serves as the memory of its last state; an unchanged one returns
// at once and is not redrawn.
void CToolBar::Offer(CPane* button, bool offered) {
  if (button->GetWantsClicks() == offered) return;
  button->SetWantsClicks(offered);
  button->SetEnabled(offered);
  if (auto* push = dynamic_cast<CButton*>(button)) {
    CView* w = push->GetWindow();
    if (w && w->IsActive()) {
      if (offered)
        push->Activate();
      else
        push->Deactivate();
    } else {
      // In a window that is not active the state is only noted, without the activation the other
      // branch performs.
      push->SetActiveQuietly(offered);
    }
  }
  button->Refresh();
}

void CToolBar::UpdateButtons() {
  if (!gBartender || !window || buttons.empty()) return;
  // While the bar itself is the target the chain of command holds no
  // document: the buttons keep what the window behind it offered.
  CWindow* targetWindow = nullptr;
  if (!gGopher || gGopher == this ||
      (TheWindowLayer().PaneWindow(gGopher, &targetWindow) && targetWindow == window))
    return;
  CWindow* front = TheWindowLayer().TopWindow();
  constexpr unsigned long kAskAgainTicks = 60;
  const unsigned long now = plat::TickCount();
  // The menus are asked again only when the target, the front window or the last user action
  // differs, or after 60 ticks, about a second. If asked at tick 1000, an unchanged state is
  // skipped at 1059 and asked at 1060.
  if (asked && askedTarget == gGopher && askedFront == front && askedAction == gLastUserActionTicks &&
      now - askedAt < kAskAgainTicks)
    return;
  asked = true;
  askedTarget = gGopher;
  askedFront = front;
  askedAction = gLastUserActionTicks;
  askedAt = now;
  // Must come before the loop, which reads each command's state from the menus just updated.
  gBartender->UpdateAllMenus();
  for (const auto& [button, command] : buttons) Offer(button, gBartender->IsCmdEnabled(command));
}

// Answers the first button with the command, or null when the bar has none.
CPane* CToolBar::FindButton(long command) const {
  for (const auto& [button, buttonCommand] : buttons)
    if (buttonCommand == command) return button;
  return nullptr;
}

std::vector<long> CToolBar::Commands() const {
  std::vector<long> commands;
  for (const auto& [button, command] : buttons) commands.push_back(command);
  return commands;
}

// A target that is the bar or lies in its window is not sent the command, since passing it to the
// bar itself would call this method again without end. The director's own handling takes it
// instead, as it does when there is no target.
void CToolBar::DoCommand(long command) {
  CBureaucrat* target = gGopher;
  CWindow* targetWindow = nullptr;
  const bool ours = target == this || (target && TheWindowLayer().PaneWindow(target, &targetWindow) &&
                                       targetWindow == window);
  if (target && !ours) {
    target->DoCommand(command);
    return;
  }
  CDirector::DoCommand(command);
}

bool CToolBar::Close(bool quitting) {
  // Closing the bar by itself records that none is wanted; quitting leaves the mode alone, so the
  // preference still holds it at the next start.
  if (!quitting) SetPrefToolMode(kToolModeNone);
  return CDirector::Close(quitting);
}

// Does nothing when a bar is already there. The constructor reads the mode from the preferences,
// so a caller wanting a certain mode sets it first.
void ShowToolBar() {
  if (gToolBar) return;
  auto* bar = new CToolBar(0);
  try {
    bar->MakeButtons();
  } catch (...) {
    // The global is not set yet, so after a failure no one holds the deleted bar, and the caller
    // gets the exception.
    delete bar;
    throw;
  }
  // Must be set before TopOfDesktop is called below, which finds the bar through this global.
  gToolBar = bar;
  CWindow* window = bar->GetWindow();
  window->Select();
  bar->UpdateButtons();
  // The next window goes below a bar across the top.
  if (auto* decorator = dynamic_cast<CQuoteDecorator*>(gDecorator)) decorator->SetNextTop(TopOfDesktop());
}

// Closes as a user's close does and not as a quit, so the preferred mode becomes kToolModeNone.
void HideToolBar() {
  // Destroying it clears gToolBar.
  if (gToolBar) gToolBar->Close(false);
}
