#pragma once
// One row per user of a shared data file's rights: the user's name, then
// check boxes for see, change and delete. Rows are selected whole; command
// 21 removes the selected user's entry.

#include "framework/app/CApplication.h"  // cmdClear
#include "ui/tables/CArrayPane.h"

class CFilePrivUsers;
class CPropsUserList;


class CFilePrivTable : public CArrayPane {
 public:
  // Neither is owned. The table shows and changes the entries of `privs`.
  CFilePrivTable(CView* enclosure, CBureaucrat* supervisor, long width, long height, long h, long v,
                 CFilePrivUsers* privs, CPropsUserList* users);
  ~CFilePrivTable() override;

  void DoClick(EventRef event, Point where, short modifiers, long when) override;
  void DrawCell(TableCell cell, Rect* r) override;
  void SelectRect(TableRange* cells, bool extend, bool redraw) override;
  void UpdateMenus() override;
  void DoCommand(long command) override;
  void ProviderChanged(CCollaborator* provider, long reason, void* info) override;

  // Every entry gets every right.
  void AllowAll();
  // Shows the entries again after they changed outside the table.
  void Reload();

 private:
  // The rows mirror the entries: the array holds each entry's index.
  CFilePrivUsers* privs;   // not owned
  CPropsUserList* users;   // not owned
};
