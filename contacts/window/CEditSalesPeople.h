#pragma once
// The salespeople editor: the office's users in a table, with buttons to
// add a names-only salesperson, rename one and delete one. Each change goes
// to the properties file at once; the customer file it was opened from
// guards the changes with its rights.

#include "ui/dialogs/CDLOGExtraDir.h"

class CCustInfo;
class CEditSaleTable;
class CUser;

constexpr short kEditSalesPeopleDialog = 2078;
constexpr short kEditSalesPeopleTitle = 65;  // STR# 2006

class CEditSalesPeople : public CDLOGExtraDir {
 public:
  static constexpr short kRenameItem = 2;
  static constexpr short kDeleteItem = 4;
  static constexpr short kTableItem = 5;
  static constexpr long kCmdAdd = 2000;
  static constexpr long kCmdRename = 3015;
  static constexpr long kCmdDelete = 21;

  // `doc` (not owned) may be null: the office's privileges alone decide.
  explicit CEditSalesPeople(CCustInfo* doc);
  ~CEditSalesPeople() override;

  // Modal until OK or Cancel; answers that command.
  long Run();
  void ProviderChanged(CCollaborator* provider, long reason, void* info) override;
  void DoCommand(long command) override;

  CEditSaleTable* GetTable() const { return table; }

 private:
  void UpdateButtons();
  bool MayChange();
  bool MayDelete();

  CEditSaleTable* table = nullptr;  // a pane of the window
  CCustInfo* doc;                   // not owned
};

// Whether the editor may delete the user: a names-only user, or a login
// user who was never named (string list 128 item 5).
bool SalespersonMayBeDeleted(CUser* user);
