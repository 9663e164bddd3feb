#include "contacts/window/CSalespersonField.h"

#include <string>

#include "documents/office/CPropsDoc.h"
#include "documents/office/CUser.h"
#include "framework/menus/CBartender.h"
#include "platform/menus/Menus.h"
#include "platform/resources/Resources.h"
#include "prefs/CUserPrefs.h"
#include "ui/controls/CBroadcastPop.h"
#include "ui/controls/CPopupMenu.h"

namespace salesperson_field {

constexpr short kSalesTexts = 2073;
constexpr short kNoSalespersonIndex = 40;
constexpr short kLoginSuffixIndex = 82;
// Names-only salespeople have numbers from here on; below are login users.
constexpr unsigned long kFirstCustomUser = 4000000000ul;
constexpr long kPopupHeight = 16;
constexpr long kFieldHeight = 20;
constexpr short kPopupFont = 3;
constexpr short kPopupSize = 10;

CPropsDoc* SalesOfficeProps() { return gUserPrefs ? gUserPrefs->GetPropsDoc() : nullptr; }

}  // namespace salesperson_field

using namespace salesperson_field;

CSalespersonField::CSalespersonField(CView* enclosure, long width, long left, long top)
    : CPane(enclosure, enclosure, width, kFieldHeight, left, top, sizFIXEDLEFT, sizFIXEDTOP) {
  SetWantsClicks(true);
  popup = new CBroadcastPop(kSalespeopleMenu, this, this, width, kPopupHeight, 0, 0, false, false, true);
  popup->SetSizing(sizELASTIC, sizFIXEDTOP);
  popup->SetTextFont(kPopupFont, kPopupSize);
  DependUpon(popup);
  BuildSalesPersonPop();
  DisplayData(0);
}

CSalespersonField::~CSalespersonField() = default;

void* CSalespersonField::GetBasedOn(short classId) {
  return classId == kClassCSalespersonField ? this : CPane::GetBasedOn(classId);
}

void CSalespersonField::BuildSalesPersonPop() { BuildThisSalesPersonPop(popup, SalesOfficeProps()); }

void CSalespersonField::DisplayData(unsigned long userNumber) {
  short item = 1;
  chosen = 0;
  if (CPropsDoc* props = SalesOfficeProps(); props && userNumber != 0) {
    CPropsUserList* users = props->Users();
    if (CUser* user = users ? users->GetUserBySN(userNumber) : nullptr) {
      chosen = user->GetUserNum();
      item = short(users->GetUserIndex(user) + 1);
    }
  }
  displaying = true;
  popup->GetMenu()->SelectItem(item, kPMCheck);
  popup->Refresh();
  displaying = false;
}

void CSalespersonField::ProviderChanged(CCollaborator* provider, long reason, void* info) {
  if (provider == popup && reason == kPopupChanged) {
    if (displaying) return;
    const short item = *static_cast<short*>(info);
    unsigned long number = 0;
    CPropsDoc* props = SalesOfficeProps();
    CPropsUserList* users = props ? props->Users() : nullptr;
    if (item >= 2 && users && item - 1 <= users->GetNumUsers()) {
      if (CUser* user = users->GetUserByIndex(item - 1)) number = user->GetUserNum();
    }
    chosen = number;
    BroadcastChange(kSalespersonChanged, this);
    SetChanged(true);
    return;
  }
  CPane::ProviderChanged(provider, reason, info);
}

void BuildThisSalesPersonPop(CBroadcastPop* popup, CPropsDoc* props) {
  if (!popup) return;
  CPopupMenu* menu = popup->GetMenu();
  plat::MenuRef macMenu = menu->GetMacMenu();
  while (plat::CountMenuItems(macMenu) > 0) plat::DeleteMenuItem(macMenu, 1);
  plat::AppendMenuItemText(macMenu, plat::IndString(kSalesTexts, kNoSalespersonIndex));
  CPropsUserList* users = props ? props->Users() : nullptr;
  const long count = users ? users->GetNumUsers() : 0;
  for (long i = 1; i <= count; ++i) {
    CUser* user = users->GetUserByIndex(i);
    std::string name = user ? static_cast<const char*>(user->GetName()) : "";
    if (user && user->GetUserNum() < kFirstCustomUser) name += plat::IndString(kSalesTexts, kLoginSuffixIndex);
    // Names are taken as they stand: a user may be called anything.
    plat::AppendMenuItemText(macMenu, name.empty() ? std::string(" ") : name);
  }
  menu->MenuItemsChanged();
}
