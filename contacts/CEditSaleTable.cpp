/*
 * Lists the office users that are not marked deleted and turns a chosen line back into its user.
 * ShowUsers copies borrowed user pointers into an array that the base table also holds, and both
 * drawing and choosing look users up there through GetUserAtLine. ShowUsers has to run again
 * whenever the user list changes, since the array does not follow it.
 */
#include "contacts/CEditSaleTable.h"

#include <cstring>

#include "documents/office/CPropsUserList.h"
#include "documents/office/CUser.h"
#include "documents/office/PropsIds.h"
#include "framework/core/CVoidPtrArray.h"
#include "framework/core/GUIScale.h"
#include "framework/views/CScrollPane.h"
#include "platform/draw/Fonts.h"
#include "platform/draw/GrafPort.h"
#include "platform/resources/Resources.h"
#include "store/objects/CDBResObject.h"
#include "ui/controls/DrawUtils.h"

namespace edit_sale_table {

constexpr short kRowHeight = 17;
constexpr short kTextInset = 4;
constexpr short kBaseLineAboveBottom = 4;
constexpr short kSalespersonPrompts = 2073;
constexpr short kLoginUserMark = 82;

}  // namespace edit_sale_table

using namespace edit_sale_table;

CEditSaleTable::CEditSaleTable(CScrollPane* area, CBureaucrat* director, CPropsUserList* userList)
    : CChoosePane(area, director), users(userList) {
  LongRect frame;
  area->GetFrame(&frame);
  SetDefaultsScale(short(frame.right - frame.left), kRowHeight);
  rows = std::make_unique<CVoidPtrArray>(short(8));
  SetArray(rows.get(), false);
  ShowUsers();
}

// Members go before the base class does, so the table must let go of the array here or it would
// keep a dangling pointer.
CEditSaleTable::~CEditSaleTable() { SetArray(nullptr, false); }

void CEditSaleTable::ShowUsers() {
  DeselectAll(true);
  rows->DeleteItems();
  const long count = users ? users->GetNumUsers() : 0;
  for (long i = 1; i <= count; ++i) {
    CUser* user = users->GetUserByIndex(i);
    if (user && !user->GetResState(kResStateDeleted)) rows->Add(user);
  }
  Refresh();
}

CUser* CEditSaleTable::GetUserAtLine(long line) {
  if (line < 1 || line > rows->GetNumItems()) return nullptr;
  return static_cast<CUser*>(rows->NthItem(line));
}

CUser* CEditSaleTable::GetSelectedUser() { return GetUserAtLine(GetSelectedLine()); }

std::string CEditSaleTable::GetCellText(TableCell cell, short width) {
  CUser* user = cell.h == 0 ? GetUserAtLine(cell.v + 1) : nullptr;
  if (!user) return {};
  std::string text = static_cast<const char*>(user->GetName());
  if (user->GetUserNum() < kFirstNamesOnlyUser)
    text += plat::IndString(kSalespersonPrompts, kLoginUserMark) + " " + std::to_string(user->GetUserNum());
  // The length has to fit the single byte at the front of `cut`: 255 bytes of text plus that byte
  // fill its 256.
  if (text.size() > 255) text.resize(255);
  unsigned char cut[256];
  cut[0] = static_cast<unsigned char>(text.size());
  std::memcpy(cut + 1, text.data(), text.size());
  plat::TextFont(kTextFont);
  GUITextSize(kTextSize);
  // The inset is kept free on both sides, so a width of 100 leaves 92 for the text.
  TruncStringWidth(cut, short(width - 2 * kTextInset));
  return std::string(reinterpret_cast<const char*>(cut + 1), cut[0]);
}

void CEditSaleTable::DrawCell(TableCell cell, Rect* r) {
  plat::TextFont(kTextFont);
  GUITextSize(kTextSize);
  plat::MoveTo(short(r->left + kTextInset), short(r->bottom - kBaseLineAboveBottom));
  plat::DrawText(GetCellText(cell, short(r->right - r->left)));
}
