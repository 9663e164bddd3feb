/*
 * Fills a choosing pane with the live, real users of a properties file and draws their names.
 * BuildList refills the list that the pane reads its rows from, either with copies or with the
 * file's own objects, and EmptyList must release them to match.
 */
#include "todo/CUserTable.h"

#include "documents/office/CPropsUserList.h"
#include "documents/office/CUser.h"
#include "framework/core/CString.h"
#include "framework/core/GUIScale.h"
#include "platform/draw/Fonts.h"
#include "platform/draw/GrafPort.h"
#include "platform/text/Utf8.h"
#include "store/objects/CObjectList.h"
#include "ui/controls/DrawUtils.h"

CUserTable::CUserTable(CScrollPane* scrollPane, CBureaucrat* supervisor, bool owns, CPropsUserList* list)
    : CChoosePane(scrollPane, supervisor),
      from(list),
      ownsUsers(owns),
      users(std::make_unique<CObjectList>(false, false, false, false)) {
  // Sorted only here; a later BuildList takes the file's order as it then is.
  if (from) from->SortUsers();
  BuildList();
  SetArray(users->GetList(), false);
}

CUserTable::~CUserTable() {
  // The pane lets go of the list before its items and the list itself go.
  SetArray(nullptr, false);
  EmptyList();
}

void CUserTable::EmptyList() {
  if (ownsUsers)
    users->DisposeItems();
  else
    users->DeleteItems();
}

void CUserTable::BuildList() {
  // The selection is dropped first, while the rows it refers to still exist.
  DeselectAll(true);
  EmptyList();
  if (!from) return;
  for (long i = 1; i <= from->GetNumUsers(); ++i) {
    CUser* user = from->GetUserByIndex(i);
    if (!CPropsUserList::IsLiveRealUser(user)) continue;
    users->Append(ownsUsers ? user->Copy() : user);
  }
}

CUser* CUserTable::GetSelectedUser() { return static_cast<CUser*>(GetSelectedObject()); }

std::string CUserTable::GetCellText(TableCell cell, short) {
  if (cell.v < 0 || cell.v >= users->GetNumItems() || cell.h != 0) return {};
  // Rows count from 0 and the list from 1, so row 0 shows item 1.
  return StdString(static_cast<CUser*>(users->NthItem(cell.v + 1))->GetName());
}

void CUserTable::DrawRowName(const std::string& text, Rect* r) {
  plat::TextFont(kTextFont);
  GUITextSize(kTextSize);
  Str255 name;
  plat::SetPString(name, text);
  TruncStringWidth(name, short(r->right - r->left - kTextInset));
  plat::MoveTo(short(r->left + kTextInset), short(r->bottom - GUIScaleSize(kBaseLineAboveBottom)));
  plat::DrawString(name);
}

void CUserTable::DrawCell(TableCell cell, Rect* r) { DrawRowName(GetCellText(cell, 0), r); }
