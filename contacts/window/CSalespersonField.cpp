/*
 * Keeps one salesperson's user number and shows it as a choice in a popup. The menu builder and
 * the listed-user functions skip the same deleted users and run in the same order, so a user's
 * menu item is the listed position plus one, the first item being "none"; a change to one side
 * needs the same change in the other. A choice in the popup or the me command ends in a broadcast
 * of kSalespersonChanged, while a plain DisplayData sends none. The number stays in `chosen`,
 * apart from the menu, so it survives a rebuild of the items.
 */
#include "contacts/window/CSalespersonField.h"

#include <memory>
#include <string>

#include "contacts/records/CCustInfo.h"
#include "contacts/window/CEditSalesPeople.h"
#include "documents/office/CPropsDoc.h"
#include "documents/office/CPropsUserList.h"
#include "documents/office/CUser.h"
#include "documents/office/PropsIds.h"
#include "documents/shared/CMultiUserDoc.h"
#include "framework/menus/CBartender.h"
#include "framework/views/CView.h"
#include "platform/menus/Menus.h"
#include "platform/resources/Resources.h"
#include "prefs/CUserPrefs.h"
#include "store/objects/CDBResObject.h"
#include "ui/controls/C7IconButton.h"
#include "ui/controls/CBroadcastPop.h"
#include "ui/controls/CPopupMenu.h"
#include "ui/dialogs/CDLOGExtra.h"
#include "ui/dialogs/CTitlePane.h"

namespace salesperson_field {

constexpr short kSalesTexts = 2073;
constexpr short kNoSalespersonIndex = 40;
constexpr short kLoginSuffixIndex = 82;
constexpr short kFieldNames = 2008;
constexpr short kSalespersonTitleIndex = 11;
constexpr long kFieldHeight = 33;
constexpr long kMeButtonSize = 21;
constexpr long kMeButtonTop = 9;
constexpr long kMeIcon = 1040;
constexpr long kPopupGap = 2;
constexpr long kPopupTop = 13;
constexpr long kPopupHeight = 16;
constexpr long kTitleWidth = 123;
constexpr long kTitleHeight = 13;
constexpr long kTitleLeft = 22;
constexpr short kPopupFont = 3;
constexpr short kPopupSize = 10;
// The editor's items at the end of menu 2043.
constexpr short kOwnItems = 2;

// Null while there are no preferences; the functions below take that as an office without users.
CPropsDoc* SalesOfficeProps() { return gUserPrefs ? gUserPrefs->GetPropsDoc() : nullptr; }

// The one test of who is listed. The menu and the position functions must share it, or a chosen
// item would answer with another user's number.
bool IsListed(CUser* user) { return user && !user->GetResState(kResStateDeleted); }

}  // namespace salesperson_field

using namespace salesperson_field;

// Deleted users take no position: with users 5, 7 (deleted) and 9, user 9 is at position 2 though
// its index is 3. Number 0 stands for nobody and is not searched for.
long ListedUserPosition(CPropsDoc* props, unsigned long userNumber) {
  CPropsUserList* users = props ? props->Users() : nullptr;
  if (!users || userNumber == 0) return 0;
  long position = 0;
  for (long i = 1; i <= users->GetNumUsers(); ++i) {
    CUser* user = users->GetUserByIndex(i);
    if (!IsListed(user)) continue;
    ++position;
    if (user->GetUserNum() == userNumber) return position;
  }
  return 0;
}

long ListedUserCount(CPropsDoc* props) {
  CPropsUserList* users = props ? props->Users() : nullptr;
  long count = 0;
  for (long i = 1; users && i <= users->GetNumUsers(); ++i)
    if (IsListed(users->GetUserByIndex(i))) ++count;
  return count;
}

// The inverse of ListedUserPosition: with the same three users position 2 gives 9, and position 3
// gives 0, as nobody is there.
unsigned long ListedUserNumber(CPropsDoc* props, long position) {
  CPropsUserList* users = props ? props->Users() : nullptr;
  if (!users || position < 1) return 0;
  long seen = 0;
  for (long i = 1; i <= users->GetNumUsers(); ++i) {
    CUser* user = users->GetUserByIndex(i);
    // The && counts a user in `seen` only after the listed test, so deleted users do not use up a
    // position.
    if (IsListed(user) && ++seen == position) return user->GetUserNum();
  }
  return 0;
}

CSalespersonField::CSalespersonField(CView* enclosure, long width, long left, long top)
    : CPane(enclosure, enclosure, width, kFieldHeight, left, top, sizFIXEDLEFT, sizFIXEDTOP) {
  SetWantsClicks(true);
  meButton = new C7IconButton(this, this, kMeButtonSize, kMeButtonSize, 0, kMeButtonTop, kMeIcon, C7IconButton::kPush,
                              0, sizFIXEDLEFT, sizFIXEDTOP);
  meButton->SetClickCmd(kCmdSalespersonMe);
  // The button's 21 and the gap of 2 put the popup at 23; a field 200 wide leaves it 177.
  const long popupLeft = kMeButtonSize + kPopupGap;
  popup = new CBroadcastPop(kSalespeopleMenu, this, this, width - popupLeft, kPopupHeight, popupLeft, kPopupTop, false,
                            false, true);
  popup->SetSizing(sizELASTIC, sizFIXEDTOP);
  popup->SetTextFont(kPopupFont, kPopupSize);
  title = new CTitlePane(this, this, kTitleWidth, kTitleHeight, kTitleLeft, 0, sizELASTIC, sizFIXEDTOP, kFieldNames,
                         kSalespersonTitleIndex);
  // The items must be there before DisplayData checks one of them.
  BuildSalesPersonPop();
  DisplayData(0);
}

CSalespersonField::~CSalespersonField() = default;

void* CSalespersonField::GetBasedOn(short classId) {
  return classId == kClassCSalespersonField ? this : CPane::GetBasedOn(classId);
}

void CSalespersonField::HideTitleAndButton() {
  if (!title || !meButton) return;
  long h = 0, v = 0;
  // The popup's own position in the field is taken back from it, which brings it to (0, 0). Its
  // width stays as it was.
  popup->GetEnclPosition(&h, &v);
  popup->Offset(-h, -v, true);
  delete title;
  delete meButton;
  // Both pointers go to null with their views, so a second call stops at the test above and does
  // not move the popup again.
  title = nullptr;
  meButton = nullptr;
}

void CSalespersonField::BuildSalesPersonPop() { BuildThisSalesPersonPop(popup, SalesOfficeProps(), true); }

void CSalespersonField::DisplayData(unsigned long userNumber) {
  const long position = ListedUserPosition(SalesOfficeProps(), userNumber);
  // A salesperson who is no longer listed shows as none but stays the
  // record's until the user chooses another.
  chosen = userNumber;
  // While the flag is set, a change reported by the popup is ignored; otherwise showing an
  // unlisted user as "none" would set `chosen` to 0.
  displaying = true;
  // Position 0, for nobody or an unlisted user, checks item 1, "none"; position 3 checks item 4.
  popup->GetMenu()->SelectItem(short(position + 1), kPMCheck);
  popup->Refresh();
  displaying = false;
}

void CSalespersonField::ProviderChanged(CCollaborator* provider, long reason, void* info) {
  if (provider == popup && reason == kPopupChanged) {
    if (displaying) return;
    const short item = info ? *static_cast<short*>(info) : 0;
    CPropsDoc* props = SalesOfficeProps();
    // Items 1 to count + 1 are "none" and the users; what lies beyond opens the editor. With 4
    // listed users, items 1 to 5 are choices and 6 is the first of the editor's.
    if (item > ListedUserCount(props) + 1) {
      // The check goes back to the current salesperson before the editor runs. Afterwards the menu
      // is filled again, as the users may have changed, and the same number is shown; nothing is
      // broadcast.
      DisplayData(chosen);
      RunEditor();
      BuildSalesPersonPop();
      DisplayData(chosen);
      return;
    }
    // Item 3 is position 2 among the listed users; item 1, or no item at all, means nobody.
    chosen = item >= 2 ? ListedUserNumber(props, item - 1) : 0;
    BroadcastChange(kSalespersonChanged, this);
    SetChanged(true);
    return;
  }
  CPane::ProviderChanged(provider, reason, info);
}

void CSalespersonField::DoCommand(long command) {
  if (command != kCmdSalespersonMe) {
    CPane::DoCommand(command);
    return;
  }
  // The number is stored before the broadcast, so a dependent that collects it in reply gets the
  // new one.
  DisplayData(CMultiUserDoc::LocalUserNumber());
  BroadcastChange(kSalespersonChanged, this);
  SetChanged(true);
}

void CSalespersonField::RunEditor() {
  // Stays null when the window is no CDLOGExtra or its supervisor no CCustInfo; the editor is then
  // run without a document.
  CCustInfo* doc = nullptr;
  if (auto* window = dynamic_cast<CDLOGExtra*>(GetWindow())) doc = dynamic_cast<CCustInfo*>(window->GetSupervisor());
  auto editor = std::make_unique<CEditSalesPeople>(doc);
  editor->Run();
}

void BuildThisSalesPersonPop(CBroadcastPop* popup, unsigned char keepOwn) {
  BuildThisSalesPersonPop(popup, SalesOfficeProps(), keepOwn);
}

void BuildThisSalesPersonPop(CBroadcastPop* popup, CPropsDoc* props, unsigned char keepOwn) {
  if (!popup) return;
  CPopupMenu* menu = popup->GetMenu();
  plat::MenuRef macMenu = menu->GetMacMenu();
  // Items are deleted from the top until only this many are left, which spares the last ones of
  // the menu.
  const short keep = keepOwn ? kOwnItems : 0;
  while (plat::CountMenuItems(macMenu) > keep) plat::DeleteMenuItem(macMenu, 1);
  // The item to insert behind: 0 puts "none" at the top, and each insertion moves it on by one, so
  // users keep their order and kept items stay last.
  short after = 0;
  plat::InsertMenuItemText(macMenu, plat::IndString(kSalesTexts, kNoSalespersonIndex), after++);
  CPropsUserList* users = props ? props->Users() : nullptr;
  const long count = users ? users->GetNumUsers() : 0;
  for (long i = 1; i <= count; ++i) {
    CUser* user = users->GetUserByIndex(i);
    if (!IsListed(user)) continue;
    // A user with an empty name still gets an item, a single space; leaving it out would shift the
    // users after it off their positions.
    std::string name = static_cast<const char*>(user->GetName());
    if (user->GetUserNum() < kFirstNamesOnlyUser) name += plat::IndString(kSalesTexts, kLoginSuffixIndex);
    // Names are taken as they stand: a user may be called anything.
    plat::InsertMenuItemText(macMenu, name.empty() ? std::string(" ") : name, after++);
  }
  // The items were changed directly in the platform menu, so the menu object is told once they are
  // all in.
  menu->MenuItemsChanged();
}
