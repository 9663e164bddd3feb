#pragma once
// The office's users as a table to choose one from.

#include <memory>
#include <string>

#include "ui/dialogs/CChooseDir.h"

class CPropsUserList;
class CVoidPtrArray;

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
