#pragma once
// The dialog that gives selected customers another salesperson: a table
// of the office's users, OK only while one is chosen, and a check box to
// change the history (quotes, invoices and memos) too.

#include "contacts/CEditSaleTable.h"
#include "ui/dialogs/CDLOGExtraDir.h"

class CPropsUserList;

constexpr short kChangeSalespersonDialog = 2077;
constexpr short kChangeSalespersonTitle = 69;

class CChangeSalesperson : public CDLOGExtraDir {
 public:
  static constexpr short kTableItem = 3;
  static constexpr short kHistoryItem = 4;

  explicit CChangeSalesperson(CPropsUserList* users);

  // A change of the table's selection makes OK active exactly while a
  // user is chosen.
  void ProviderChanged(CCollaborator* provider, long reason, void* info) override;

  CEditSaleTable* GetTable() const { return table; }
  bool GetWithHistory();

 private:
  CEditSaleTable* table = nullptr;  // a pane of the window
};

// Runs the dialog over the users: true when accepted with a user chosen,
// whose 1-based index goes to `userIndex`.
bool RunChangeSalesperson(CPropsUserList* users, long* userIndex, bool* withHistory);
