#pragma once
// The dialog that gives selected customers another salesperson: a table
// of the office's users, OK only while one is chosen, and a check box to
// change the history (quotes, invoices and memos) too.

#include <memory>
#include <string>

#include "ui/dialogs/CChooseDir.h"
#include "ui/dialogs/CDLOGExtraDir.h"

class CPropsUserList;

constexpr short kChangeSalespersonDialog = 2077;
constexpr short kChangeSalespersonTitle = 69;

// The users of the properties file, one row each in their order (deleted
// users too, so that row r is user r + 1).
class CEditSaleTable : public CChoosePane {
 public:
  static constexpr short kTextFont = 3;
  static constexpr short kTextSize = 12;

  CEditSaleTable(CScrollPane* area, CBureaucrat* director, CPropsUserList* users);
  ~CEditSaleTable() override;

  // The user's name; a login user's gets the login mark and the number.
  std::string GetCellText(Point cell, short width) override;
  void DrawCell(Point cell, Rect* r) override;

 private:
  CPropsUserList* users;  // not owned
  std::unique_ptr<CVoidPtrArray> rows;
};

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
