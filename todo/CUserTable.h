#pragma once
// The office's users to choose from: one row a real user of the properties
// file (names-only users and deleted users are no one to send to or give
// rights to), in the file's user order, by name.

#include <memory>
#include <string>

#include "ui/dialogs/CChooseDir.h"

class CObjectList;
class CPropsUserList;
class CScrollPane;
class CUser;

class CUserTable : public CChoosePane {
 public:
  static constexpr short kTextFont = 3;
  static constexpr short kTextSize = 12;
  static constexpr short kTextInset = 2;
  static constexpr short kBaseLineAboveBottom = 4;

  // Lists the users of `from` (not owned; none when null). With
  // `ownsUsers` the table holds copies of them, which stay valid whatever
  // the properties file takes in from other programs meanwhile; without,
  // the file's own user objects.
  CUserTable(CScrollPane* scrollPane, CBureaucrat* supervisor, bool ownsUsers, CPropsUserList* from);
  ~CUserTable() override;

  // Lists the users again, with nothing selected.
  virtual void BuildList();
  void DrawCell(TableCell cell, Rect* r) override;
  std::string GetCellText(TableCell cell, short width) override;

  // Draws `name` as a row of the office's lists of users and files: font 3
  // at size 12 scaled, cut with an ellipsis to the cell.
  static void DrawRowName(const std::string& name, Rect* r);

  // The user of the selected row, or null.
  CUser* GetSelectedUser();
  CObjectList* GetUsers() const { return users.get(); }

 private:
  void EmptyList();

  CPropsUserList* from;  // not owned
  bool ownsUsers;
  std::unique_ptr<CObjectList> users;
};
