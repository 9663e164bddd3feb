/*
 * Keeps the Window menu in step with a list of windows it does not own. Adding, removing or
 * destroying a listed window leads to RebuildMenu, which sorts the list by title and writes one
 * item for each window; UpdateMenus then only sets enabling, marks and the hide command's text.
 * The link between the two is position: windows[i] is menu item firstWindowItem + i. RebuildMenu,
 * UpdateMenus and ShowWindowByCmd all rely on this, so the list must not be reordered without
 * rebuilding the items.
 */
#include "ui/menus/CWindowMenu.h"

#include <algorithm>

#include "framework/app/CApplication.h"
#include "framework/app/CDirector.h"
#include "framework/core/Failures.h"
#include "framework/core/PStrings.h"
#include "framework/menus/CBartenderQ.h"
#include "framework/windows/CDesktop.h"
#include "framework/windows/CWindow.h"
#include "framework/windows/WindowGlobals.h"
#include "framework/windows/WindowClassIds.h"
#include "platform/menus/Menus.h"
#include "platform/resources/Resources.h"
#include "ui/menus/AppDocServices.h"
#include "util/find/MatchTests.h"

CWindowMenu* gWindowMenu = nullptr;

namespace {

constexpr short kWindowMenuMissing = -108;

std::string TitleOf(CWindow* window) {
  Str255 title{};
  window->GetTitle(title);
  return std::string(reinterpret_cast<const char*>(title + 1), title[0]);
}

// The command that stands for a menu position, negative with the menu id in the upper part: item 8
// of menu 4 gives -(4 * 65536 + 8) = -262152.
constexpr long WindowItemCommand(short item) { return -(long(kWindowMenuID) * 65536 + item); }

CBartenderQ* Bar() { return dynamic_cast<CBartenderQ*>(gBartender); }

}  // namespace

// The icon ids have gaps, so each range has its own offset: kind 3 gives 259, kind 4 gives 262,
// kind 14 gives 272 and kind 16 gives 273. Kind 15 has no icon.
short WindType2IconID(long kind) {
  if (kind >= 1 && kind <= 3) return short(256 + kind);
  if (kind >= 4 && kind <= 14) return short(258 + kind);
  if (kind >= 16 && kind <= 18) return short(257 + kind);
  return 0;
}

long WindowKindOf(CWindow* window) { return -window->GetID(); }

CWindowMenu::CWindowMenu() {
  plat::MenuRef menu = gBartender ? gBartender->FindMacMenu(kWindowMenuID) : nullptr;
  if (!menu) Failure(kWindowMenuMissing, 0);
  // Skips the fixed items and the divider: with 6 fixed items the divider is item 7 and the first
  // window is item 8. The count is taken before any window is listed, so it covers fixed items
  // only.
  firstWindowItem = short(plat::CountMenuItems(menu) + 2);
  gBartender->SetUnchecking(kWindowMenuID, true);
}

void CWindowMenu::InsertFixedItem(long command, std::string_view text, short afterItem) {
  if (!gBartender) return;
  gBartender->InsertMenuCmd(command, text, kWindowMenuID, afterItem);
  ++firstWindowItem;
}

CWindowMenu::~CWindowMenu() {
  if (gWindowMenu == this) gWindowMenu = nullptr;
}

bool CWindowMenu::Listed(CWindow* window) const {
  return std::find(windows.begin(), windows.end(), window) != windows.end();
}

void CWindowMenu::AddWindow(CWindow* window) {
  if (!window || Listed(window)) return;
  window->SetActClick(true);
  windows.push_back(window);
  // The dependency is what brings a later destruction of the window to RemoveProvider, so the list
  // does not keep a dead pointer.
  DependUpon(window);
  RebuildMenu();
}

void CWindowMenu::RemoveWindow(CWindow* window) {
  if (!Listed(window)) return;
  std::erase(windows, window);
  CancelDependency(window);
  RebuildMenu();
}

void CWindowMenu::RemoveProvider(CCollaborator* provider) {
  CCollaborator::RemoveProvider(provider);
  // Told from the provider's destructor, when it is no longer a window to
  // ask: found by address among the listed ones.
  const auto listed = std::find_if(windows.begin(), windows.end(),
                                   [provider](CWindow* w) { return static_cast<CCollaborator*>(w) == provider; });
  if (listed == windows.end()) return;
  windows.erase(listed);
  RebuildMenu();
}

void CWindowMenu::RebuildMenu() {
  CBartenderQ* bar = Bar();
  plat::MenuRef menu = bar ? bar->FindMacMenu(kWindowMenuID) : nullptr;
  if (!menu) return;
  std::vector<std::pair<std::string, CWindow*>> titled;
  titled.reserve(windows.size());
  for (CWindow* w : windows) titled.emplace_back(TitleOf(w), w);
  // Windows with equal titles keep their earlier order, so they do not change places from one
  // rebuild to the next.
  std::stable_sort(titled.begin(), titled.end(), [](const auto& a, const auto& b) {
    return CompareCStrings(a.first.c_str(), b.first.c_str(), true) < 0;
  });
  // The sorted order is written back so that positions in the list match the items made below.
  for (std::size_t i = 0; i < titled.size(); ++i) windows[i] = titled[i].second;

  // Everything after the last fixed item goes, the divider included; with firstWindowItem 8 that
  // is all after item 6. The divider returns only when there are windows to list.
  bar->EmptyMenuItems(kWindowMenuID, short(firstWindowItem - 2), -1);
  if (windows.empty()) return;
  bar->InsertMenuCmd(-1, "-", kWindowMenuID, short(firstWindowItem - 2));
  for (std::size_t i = 0; i < titled.size(); ++i) {
    std::string text = titled[i].first;
    const long kind = WindowKindOf(titled[i].second);
    // A kind whose windows' titles already say what they are (the contact
    // list, a customer's "Contact: …") has an empty name and adds nothing,
    // not even the space.
    std::string kindName;
    if (kind > 0 && plat::GetIndString(kindName, kWindowKindNames, short(kind)) && !kindName.empty()) {
      text += ' ';
      text += kindName;
    }
    const short item = short(firstWindowItem + short(i));
    bar->InsertMenuCmd(-1, text, kWindowMenuID, short(item - 1));
    plat::SetItemIcon(menu, item, WindType2IconID(kind));
  }
}

void CWindowMenu::UpdateMenus() {
  CBartender* bar = gBartender;
  plat::MenuRef menu = bar ? bar->FindMacMenu(kWindowMenuID) : nullptr;
  if (!menu) return;
  // Whatever menu holds them and however it is reset, the arrangement
  // commands start off here and are enabled only when they would do
  // something.
  for (long command : {cmdCloseAllWindows, cmdHideWindow, cmdShowAllWindows, cmdHideOtherWindows})
    bar->DisableCmd(command);
  CWindow* front = gDesktop ? gDesktop->GetTopWindow() : nullptr;
  long visibleCount = 0;
  bool frontListed = false;
  for (std::size_t i = 0; i < windows.size(); ++i) {
    CWindow* w = windows[i];
    // Enabled by position, so this needs the order the last RebuildMenu left.
    const long command = WindowItemCommand(short(firstWindowItem + short(i)));
    bar->EnableCmd(command);
    if (w->IsVisible()) {
      ++visibleCount;
    } else {
      bar->CheckMarkCmd(command, true);
      // Set after the check mark, so that the diamond takes its place on a hidden window's item.
      plat::SetItemMark(menu, short(firstWindowItem + short(i)), kDiamondMark);
      bar->EnableCmd(cmdShowAllWindows);
    }
    if (w == front) {
      frontListed = true;
      bar->CheckMarkCmd(command, true);
    }
  }
  std::string text;
  if (frontListed) {
    bar->EnableCmd(cmdHideWindow);
    // More than one visible window means there is another besides the front one to hide.
    if (visibleCount > 1) bar->EnableCmd(cmdHideOtherWindows);
    plat::GetIndString(text, CBartenderQ::kMenuTexts, kTextHideNamedWindow);
    text = ReplaceParam(text, TitleOf(front), 0);
  } else {
    plat::GetIndString(text, CBartenderQ::kMenuTexts, kTextHideWindow);
  }
  // When the text resource is not found, the item keeps the wording it has.
  if (!text.empty()) bar->SetCmdText(cmdHideWindow, text);
  if (windows.empty()) return;
  bar->EnableCmd(cmdCloseAllWindows);
}

void CWindowMenu::ShowWindowByCmd(long command) {
  if (!gBartender) return;
  short menuID = 0, item = 0;
  plat::MenuRef menu = nullptr;
  gBartender->FindMenuItem(command, &menuID, &menu, &item);
  // Fixed items and the divider give a negative index and are turned away below: with
  // firstWindowItem 8, item 7 gives -1 and item 9 gives 1.
  const long index = long(item) - firstWindowItem;
  if (menuID != kWindowMenuID || index < 0 || index >= long(windows.size())) return;
  windows[std::size_t(index)]->Select();
}

void CWindowMenu::HideWindow() {
  CWindow* front = gDesktop ? gDesktop->GetTopWindow() : nullptr;
  if (front) front->Hide();
  // With no window left on top, the application itself becomes the gopher, so that commands still
  // have a receiver.
  if (gDesktop && !gDesktop->GetTopWindow() && gApplication) gApplication->BecomeGopher(true);
}

void CWindowMenu::HideOthers() {
  CWindow* front = gDesktop ? gDesktop->GetTopWindow() : nullptr;
  // Goes over a copy, so the loop stays valid if hiding a window changes the list.
  for (CWindow* w : std::vector<CWindow*>(windows))
    if (w != front && w->IsVisible()) w->Hide();
}

void CWindowMenu::ShowAll() {
  for (CWindow* w : std::vector<CWindow*>(windows))
    if (!w->IsVisible()) w->Show();
}

bool CWindowMenu::CloseAll() {
  CWindow* toolBar = gAppDocServices ? gAppDocServices->GetToolBarWindow() : nullptr;
  // Windows no menu lists (the clipboard, tool windows) close as their
  // close box would close them.
  if (gDesktop && gDesktop->GetWindows()) {
    std::vector<CWindow*> desk;
    for (long n = 1; n <= gDesktop->GetNumWindows(); ++n) desk.push_back(gDesktop->NthWindow(n));
    for (CWindow* w : desk) {
      if (w == toolBar || Listed(w)) continue;
      // An earlier close may have taken this window along. Its place on the desktop is looked up
      // by pointer before the window itself is used.
      if (gDesktop->GetWindowIndex(w) <= 0) continue;
      w->Close();
      if (gDesktop->GetWindowIndex(w) > 0) break;
    }
  }
  bool result = true;
  for (CWindow* w : std::vector<CWindow*>(windows)) {
    // Closing one document can remove several windows from the list, so each window in the copy is
    // checked again before it is touched.
    if (w == toolBar || !Listed(w)) continue;
    CDirector* director = w->GetDirector();
    if (!director) break;
    w->Select();
    bool closed = false;
    // The to-do document is offered to the application object first; any other director, or any at
    // all when there are no services, is closed directly.
    if (!(gAppDocServices && gAppDocServices->CloseToDoDocument(director, &closed))) closed = director->Close(false);
    if (!closed) return false;
    result = closed;
  }
  return result;
}
