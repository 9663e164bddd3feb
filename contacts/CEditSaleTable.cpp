#include "contacts/CEditSaleTable.h"

#include "documents/office/CPropsUserList.h"
#include "documents/office/CUser.h"
#include "documents/office/PropsIds.h"
#include "framework/core/CVoidPtrArray.h"
#include "framework/core/GUIScale.h"
#include "framework/views/CScrollPane.h"
#include "platform/draw/Fonts.h"
#include "platform/draw/GrafPort.h"
#include "platform/resources/Resources.h"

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
  const long count = users ? users->GetNumUsers() : 0;
  for (long i = 1; i <= count; ++i) rows->Add(users->GetUserByIndex(i));
  SetArray(rows.get(), false);
}

CEditSaleTable::~CEditSaleTable() { SetArray(nullptr, false); }

std::string CEditSaleTable::GetCellText(Point cell, short) {
  if (!users || cell.h != 0 || cell.v < 0 || cell.v >= users->GetNumUsers()) return {};
  CUser* user = users->GetUserByIndex(cell.v + 1);
  if (!user) return {};
  std::string text = static_cast<const char*>(user->GetName());
  if (user->GetUserNum() < kFirstNamesOnlyUser)
    text += plat::IndString(kSalespersonPrompts, kLoginUserMark) + " " + std::to_string(user->GetUserNum());
  return text;
}

void CEditSaleTable::DrawCell(Point cell, Rect* r) {
  plat::TextFont(kTextFont);
  GUITextSize(kTextSize);
  plat::MoveTo(short(r->left + kTextInset), short(r->bottom - kBaseLineAboveBottom));
  plat::DrawText(GetCellText(cell, short(r->right - r->left)));
}
