#pragma once
// The base of the detail panes the history page shows under its list (the
// quote, invoice, memo and e-mail panes). The base places the pane on the
// page, lets the page drive it (show a record, collect edits, build once
// the window is active, put its own menu into the bar and take it out) and
// leads back to the page, the customer document and the customer.

#include "ui/controls/CMenuButton.h"
#include "ui/controls/CTEMPLFarm.h"

class CCustHistory;
class CCustInfo;
class CCustomer;
class CDBResObject;
class CPageSwitcher;
class CPane;

constexpr short kClassCCustInfoPane = 9131;
constexpr short kClassCHistoryMenuButton = 9132;

class CCustInfoPane : public CTEMPLFarm {
 public:
  // Built from `itemsID` inside `page`: the page's width + 1 by its height
  // − 78 (unscaled) at (0, 79), following the page both ways, hidden.
  CCustInfoPane(CPane* page, CCustHistory* history, short itemsID);
  // An installed menu never outlives the pane.
  ~CCustInfoPane() override;

  void* GetBasedOn(short classId) override;

  virtual void DisplayData() {}
  // A pane stores its edits into its record here.
  virtual void CollectData() {}
  // What needs an active window is built here.
  virtual void BuildAfterActivate() {}
  virtual void RemoveMenus();
  virtual void AddMenus();
  // The menu id while installed, else 0.
  virtual short GetDisplayedMenuID();
  virtual void DoPageSwitchCommand(long /*command*/) {}
  // Shows the record, or nothing for null.
  virtual void DisplayInfo(CDBResObject* object) = 0;
  virtual CCustInfo* GetDocument();
  virtual CCustomer* GetCustObject();
  virtual CCustHistory* GetHistPane();
  virtual CPageSwitcher* GetPageSwitcher();
  virtual void SortObjects(unsigned char scroll);
  virtual void RefreshObjectCell(CDBResObject* object, short column);

  short GetMenuID() const { return menuID; }
  bool IsMenuInstalled() const { return menuInstalled != 0; }

 protected:
  // 0: the pane has no menu of its own.
  short menuID = 0;
  unsigned char menuInstalled = 0;
  CCustHistory* history;  // the supervisor; not owned
};

// The popup button a detail pane puts on the history page to offer its
// menu; the menu's commands go to the pane.
class CHistoryMenuButton : public CMenuButton {
 public:
  // The panes place it at h 197, v 1, 79 by 18.
  CHistoryMenuButton(short menuID, CCustHistory* history, CBureaucrat* pane, short iconID, long h, long v,
                     long width, long height);

  void* GetBasedOn(short classId) override;
  // With the focus outside the history the table takes it first, so the
  // menu's commands and the object menu apply to the history.
  void DoClick(EventRef event, Point where, short modifiers, long when) override;

 private:
  CCustHistory* history;  // the enclosure; not owned
};
