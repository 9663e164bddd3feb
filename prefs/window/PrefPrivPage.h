#pragma once
// The administration page of the preferences window, the office
// administrator's alone: the users, the contact-group files and the price
// lists, each in a table of its own, whose privileges the administrator
// edits in the privilege dialogs (stored at once, whatever becomes of the
// window), and the office's change-log switch (stored on OK) with its
// archived logs.

#include "todo/CUserTable.h"
#include "ui/tables/CSelectTable.h"
#include "ui/text/CTogglePane.h"

class CNeedScroll;
class CPrefWindow;
class CPropsDoc;
class CScrollPane;

constexpr short kPrefPrivPaneItems = 1208;

// The page's items.
enum : short {
  kPrivPageTableItem = 1,
  kPrivPageLogItem = 2,
  kPrivPageUsersRadio = 5,
  kPrivPageGroupsRadio = 6,
  kPrivPagePriceListsRadio = 7,
  kPrivPageEditItem = 8,
  kPrivPageAdministratorItem = 10,
};

// The page's texts (STR# 1208): "^0" the one administrator left.
constexpr short kPrivPageTexts = 1208;
constexpr short kLastAdministratorIndex = 3;

// The commands of the page: the privileges of the selected row, the
// archived change logs.
constexpr long kCmdEditPrivileges = 2002;
constexpr long kCmdShowLogArchives = 2340;
// The office attribute that switches the change log on.
constexpr unsigned long kPrivPageLogAttr = 1;
// The edit commands' object kind (string list 2015) while a table is the target.
constexpr short kKindPrivileges = 40;

// The users, by name; their own privileges are edited for the selected one.
class CPrivUserTable : public CUserTable {
 public:
  // `editButton` (item 8) follows the selection; not owned.
  CPrivUserTable(CScrollPane* scrollPane, CBureaucrat* supervisor, CPropsDoc* doc, CView* editButton);
  ~CPrivUserTable() override = default;

  void UpdateMenus() override;
  void DoCommand(long command) override;
  bool BecomeGopher(bool become) override;
  void SelectRect(TableRange* cells, bool extend, bool redraw) override;
  void DeselectRect(TableRange* cells, bool redraw) override;

 private:
  CPropsDoc* doc;     // not owned
  CView* editButton;  // not owned
};

// The registered files of one type, by name; the users' rights on the
// selected one are edited.
class CPrivFileTable : public CSelectTable {
 public:
  static constexpr short kRowHeight = 17;

  // Takes `files` (FileRef entries).
  CPrivFileTable(CScrollPane* scrollPane, CBureaucrat* supervisor, CPropsDoc* doc, OSType fileType, CArray* files,
                 CView* editButton);
  ~CPrivFileTable() override = default;

  void UpdateMenus() override;
  void DoCommand(long command) override;
  bool BecomeGopher(bool become) override;
  void SelectRect(TableRange* cells, bool extend, bool redraw) override;
  void DeselectRect(TableRange* cells, bool redraw) override;
  void DrawCell(TableCell cell, Rect* r) override;
  std::string GetCellText(TableCell cell, short width) override;

  OSType GetFileType() const { return fileType; }

 private:
  CPropsDoc* doc;  // not owned
  OSType fileType;
  CView* editButton;  // not owned
};

class CPrefPrivPane : public CTogglePane {
 public:
  explicit CPrefPrivPane(CPrefWindow* window);
  ~CPrefPrivPane() override;

  void DisplayData() override;
  void CollectData() override;
  void ProviderChanged(CCollaborator* provider, long reason, void* info) override;
  void DoCommand(long command) override;
  // The administrator box follows the user selected in the user table.
  void FollowUser();

  CPrivUserTable* GetUserTable() const { return userTable; }
  CPrivFileTable* GetGroupFileTable() const { return groupFileTable; }
  CPrivFileTable* GetPriceListTable() const { return priceListTable; }
  // The table shown: the user table, or one of the two file tables.
  CSelectTable* GetCurrentTable() const { return currentTable; }

 private:
  CPrivFileTable* MakeFileTable(OSType fileType, CArray* files);
  void ShowTable(CSelectTable* table);
  // The box's change, stored at once; refused, the box shows the file's state.
  void AdministratorChanged(bool on);

  CPropsDoc* doc = nullptr;  // not owned
  CView* editButton = nullptr;
  CPrivUserTable* userTable = nullptr;
  CPrivFileTable* groupFileTable = nullptr;
  CPrivFileTable* priceListTable = nullptr;
  CSelectTable* currentTable = nullptr;
  // The log switch as the page showed it: OK stores only a change.
  bool logShown = false;
  // Set while the box is set to the selected user's state, not by a click.
  bool followingUser = false;
};
