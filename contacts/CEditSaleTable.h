#pragma once
// The office's users as a table to choose one from.

#include <memory>
#include <string>

#include "ui/dialogs/CChooseDir.h"

class CPropsUserList;
class CUser;
class CVoidPtrArray;

// The live users of the properties file, one row each in their order;
// users marked deleted are left out, so that none can be chosen.
class CEditSaleTable : public CChoosePane {
 public:
  static constexpr short kTextFont = 3;
  static constexpr short kTextSize = 12;

  CEditSaleTable(CScrollPane* area, CBureaucrat* director, CPropsUserList* users);
  ~CEditSaleTable() override;

  // The user's name; a login user's gets the login mark and the number;
  // cut to the width.
  std::string GetCellText(TableCell cell, short width) override;
  void DrawCell(TableCell cell, Rect* r) override;

  // The rows again from the users as they are now, nothing selected.
  void ShowUsers();
  // The user of a 1-based line, or null.
  CUser* GetUserAtLine(long line);
  CUser* GetSelectedUser();

 private:
  CPropsUserList* users;  // not owned
  std::unique_ptr<CVoidPtrArray> rows;
};
