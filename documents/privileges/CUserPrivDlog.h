#pragma once
// The user-privileges dialog: one user's function privileges in a table,
// written and saved when the dialog ends with OK. Only the office's
// administrator opens it.

#include <string>

#include "ui/dialogs/CDLOGExtraDir.h"

class CPropsPrivileges;
class CUserPrivTable;

constexpr short kPrivilegesDialog = 2110;
constexpr short kPrivilegesTitle = 67;  // STR# 2006: "^0" the user's or file's name
constexpr short kPrivilegesTableItem = 3;
constexpr long cmdAllowAll = 2343;

class CUserPrivDlog : public CDLOGExtraDir {
 public:
  // Neither pointer is owned.
  CUserPrivDlog(CPropsPrivileges* privs, unsigned long user, const char* userName);
  ~CUserPrivDlog() override;

  // Runs the dialog. On OK every row is written for the user and the
  // privileges saved; answers the command that ended it (100 OK, 101 Cancel),
  // or 101 at once when the local user may not edit rights.
  long Go();
  void DoCommand(long command) override;
  CUserPrivTable* GetTable() const { return table; }

 private:
  CPropsPrivileges* privs;  // not owned
  unsigned long user;
  CUserPrivTable* table = nullptr;  // a pane of the window
};

// Titles a privileges dialog with STR# 2006/67, "^0" replaced by `name`.
void SetPrivilegesTitle(CDLOGExtraDir* dialog, const std::string& name);
// Where item 3 of the dialog's item list puts its table, unscaled.
Rect PrivilegesTableRect();
