#pragma once
// The Window menu (menu 4): below its fixed items, the application's
// document and tool windows sorted by title, each with its kind's name and
// icon. Choosing one brings it forward; the arrangement commands hide the
// front window or the others, show all and close all. One exists,
// gWindowMenu, made when the application sets up its menus.

#include <string>
#include <string_view>
#include <vector>

#include "framework/core/CCollaborator.h"

class CWindow;

// Commands of the arrangement items.
constexpr long cmdCloseAllWindows = 2030;
constexpr long cmdHideWindow = 2032;
constexpr long cmdShowAllWindows = 2033;
constexpr long cmdHideOtherWindows = 2034;

constexpr short kWindowMenuID = 4;
constexpr short kWindowKindNames = 2011;  // entry k: the name of window kind k
constexpr short kTextHideWindow = 17;     // of the menu texts 2030
constexpr short kTextHideNamedWindow = 18;
// The mark of a hidden window's item.
constexpr unsigned short kDiamondMark = 0x25CA;

// The icon of window kind k, or 0 for a kind without one.
short WindType2IconID(long kind);
// A window's kind: its negated view id.
long WindowKindOf(CWindow* window);

class CWindowMenu : public CCollaborator {
 public:
  // Fails with -108 when the menu bar has no menu 4.
  CWindowMenu();
  ~CWindowMenu() override;

  void AddWindow(CWindow* window);
  void RemoveWindow(CWindow* window);
  // A listed window that is destroyed leaves the menu this way.
  void RemoveProvider(CCollaborator* provider) override;
  void RebuildMenu();
  long GetWindowCount() const { return long(windows.size()); }
  short GetFirstWindowItem() const { return firstWindowItem; }
  // Inserts a fixed item with `command` after fixed item `afterItem`; the
  // windows' items move down by one.
  void InsertFixedItem(long command, std::string_view text, short afterItem);
  // The listed windows in the menu's order.
  const std::vector<CWindow*>& GetWindows() const { return windows; }

  void UpdateMenus();
  void ShowWindowByCmd(long command);
  void HideWindow();
  void HideOthers();
  void ShowAll();
  // False at the first close that is refused; the rest stay open.
  bool CloseAll();

 private:
  bool Listed(CWindow* window) const;
  short firstWindowItem = 0;
  std::vector<CWindow*> windows;  // not owned
};

extern CWindowMenu* gWindowMenu;
