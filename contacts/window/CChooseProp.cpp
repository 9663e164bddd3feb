/*
 * Works out which custom properties can still be added and offers them in a modal list or in a
 * popup menu. Both walk the office's properties and pass each one to ChoosePropOffered, which
 * checks it against the existing entries through CChooseProp_DontInclude and then looks for a free
 * address. Rows and menu items are matched to properties purely by position in an object list, so
 * that list and what is displayed must be rebuilt together. AddNewProp returns the chosen
 * definition to its caller, while CNewPropPop hands it to the profile.
 */
#include "contacts/window/CChooseProp.h"

#include <cstring>
#include <memory>
#include <vector>

#include "app/CKeelixApp.h"
#include "contacts/records/CCustProp.h"
#include "contacts/records/CCustomer.h"
#include "contacts/window/CCustProfile.h"
#include "documents/office/CPropTable.h"
#include "documents/office/CPropsDoc.h"
#include "framework/core/CArray.h"
#include "framework/core/GUIScale.h"
#include "framework/menus/CBartender.h"
#include "framework/views/CScrollPane.h"
#include "platform/cursors/Cursors.h"
#include "platform/draw/GrafPort.h"
#include "platform/menus/Menus.h"
#include "platform/resources/Resources.h"
#include "platform/text/Utf8.h"
#include "store/objects/CDBResObject.h"
#include "store/objects/CObjectList.h"
#include "ui/controls/CPopupMenu.h"
#include "ui/controls/DrawUtils.h"
#include "ui/dialogs/CDialog.h"

namespace choose_prop {

// The dialog's title (2006) and the add line's title (2073).
constexpr short kTitleList = 2006;
constexpr short kDialogTitle = 35;
constexpr short kPromptList = 2073;
constexpr short kPopupTitle = 78;
constexpr short kListFont = 3;
constexpr short kListTextSize = 12;
constexpr short kPopupFont = 3;
constexpr short kPopupTextSize = 10;
constexpr short kPopupHeight = 16;
constexpr short kNameColumn = 120;

CPropsDoc* OfficeProps() { return gKeelixApp ? gKeelixApp->GetPropsDoc() : nullptr; }

// Null, or an object that is not a CDBResObject, counts as not deleted.
bool IsDeleted(CDBObject* object) {
  auto* record = dynamic_cast<CDBResObject*>(object);
  return record && record->GetResState(kResStateDeleted);
}

}  // namespace choose_prop

namespace cp = choose_prop;

bool CChooseProp_DontInclude(void* entry, long information) {
  auto* object = static_cast<CDBObject*>(entry);
  auto* info = reinterpret_cast<ChoosePropExclusion*>(information);
  // A deleted entry rules nothing out, so its property can be offered again.
  if (!object || !info || cp::IsDeleted(object)) return false;
  CString code;
  long address = 0;
  if (auto* value = dynamic_cast<CCustPropValueBase*>(object)) {
    code = value->GetPropCode();
    address = value->GetAddressID();
  } else if (auto* definition = dynamic_cast<CCustPropBase*>(object)) {
    // A definition has no address: it counts as company level.
    code = definition->GetStringID();
  } else {
    return false;
  }
  const bool same = std::strcmp(code, info->candidateCode ? info->candidateCode : "") == 0;
  if (same) {
    // For a company-level chooser only an entry without an address blocks the same code; a value
    // held at address 5 does not.
    if (!info->personLevel) return address == 0;
    // A person-level candidate is blocked only by a value at the chooser's own address: for
    // address 5, an entry at 5 blocks it and one at 7 does not. A company-level candidate is
    // blocked by any entry of its code.
    return !info->candidatePerson || address == info->addressID;
  }
  if (!info->personLevel) return false;
  // An entry of another code still settles the level: with address 0 it rules out person-level
  // candidates, with a real address the company-level ones.
  return (info->candidatePerson != 0) == (info->addressID == 0);
}

bool ChoosePropOffered(CCustPropBase* property, CObjectList* existing, unsigned char personLevel, long addressID,
                       CCustomer* customer) {
  if (!property || cp::IsDeleted(property)) return false;
  // Kept in a local because candidateCode only points into it, and the search below reads it
  // through that pointer.
  const CString code = property->GetStringID();
  ChoosePropExclusion info;
  info.personLevel = personLevel;
  info.addressID = addressID;
  info.candidatePerson = property->IsPersonLevel() ? 1 : 0;
  info.candidateCode = code;
  if (existing && existing->FirstSuccess1([](CDBObject* entry, long data) { return CChooseProp_DontInclude(entry, data); },
                                          reinterpret_cast<long>(&info)))
    return false;
  // The free address may be any of the customer's, not just addressID.
  if (property->IsPersonLevel() && customer) return FindUnusedAddrID(customer, code) != 0;
  return true;
}

long FindUnusedAddrID(CCustomer* customer, const char* code) {
  if (!customer) return 0;
  // Addresses count from 1, and an id of 0 is passed over. With addresses 4 and 9 and a value at
  // 4, the result is 9.
  for (long i = 1; i <= customer->GetNumAddresses(); ++i) {
    const long id = customer->GetAddrIDByIndex(i);
    if (id != 0 && !customer->FindPropValueByCode(code, id)) return id;
  }
  return 0;
}

CCustProp* AddNewProp(CObjectList* existing, unsigned char personLevel, long addressID, CCustomer* customer) {
  plat::SetCursorID(plat::kWatchCursor);
  auto dialog = std::make_unique<CChooseDir>(cp::kDialogTitle, 0, false, nullptr);
  auto* scroll = dynamic_cast<CScrollPane*>(dialog->GetScrollingField());
  CChooseProp* list = scroll ? new CChooseProp(scroll, dialog.get(), existing, personLevel, addressID, customer) : nullptr;
  const bool chosen = dialog->DoModalDialog(cmdOK) == cmdOK;
  if (!chosen || !list) return nullptr;
  // The selection has to be read while the dialog still exists, which ends with this function. A
  // selected object that is not a CCustProp gives null, as cancelling does.
  return dynamic_cast<CCustProp*>(static_cast<CDBObject*>(list->GetSelectedObject()));
}

// ---- CChooseProp

CChooseProp::CChooseProp(CScrollPane* pane, CBureaucrat* supervisor, CObjectList* existing,
                         unsigned char personLevel, long addressID, CCustomer* customer)
    : CChoosePane(pane, supervisor), existing(existing), personLevel(personLevel), addressID(addressID),
      customer(customer) {
  shown = new CObjectList(0, 1, 0, 0);
  // The pane displays this array but does not own it; the destructor deletes it.
  SetArray(shown->GetList(), false);
  // Depending on the office's list is what brings its insertions and deletions to ProviderChanged.
  if (CPropsDoc* props = cp::OfficeProps())
    if (props->GetPropList()) DependUpon(props->GetPropList());
  MakeDisplayList();
  // Sorted once as the properties window sorts; later changes follow the
  // office's own order.
  std::vector<CDBObject*> sorted;
  for (long i = 1; i <= shown->GetNumItems(); ++i) sorted.push_back(shown->NthItem(i));
  SortProps(&sorted);
  // Filling from index 1 upwards leaves the places already settled alone: sorted[0] goes to 1,
  // then sorted[1] to 2.
  for (std::size_t i = 0; i < sorted.size(); ++i) shown->MoveToIndex(sorted[i], long(i + 1));
  if (GetColCount() < 2) AddCol(short(2 - GetColCount()), short(GetColCount() - 1));
  SetColWidthScale(0, cp::kNameColumn);
  // The first column's width is read back because it was set scaled. A width of 300 with 120 taken
  // leaves 180; a pane narrower than the first column gives 0, not a negative width.
  const short rest = short(width - GetColWidth(0));
  SetColWidth(1, rest > 0 ? rest : 0);
}

CChooseProp::~CChooseProp() {
  // Detached first, so that the base class's destructor does not meet a deleted array.
  SetArray(nullptr, false);
  delete shown;
}

void* CChooseProp::GetBasedOn(short classId) {
  return classId == kClassCChooseProp ? this : CChoosePane::GetBasedOn(classId);
}

void CChooseProp::Prepare() {
  CChoosePane::Prepare();
  plat::TextFont(cp::kListFont);
  GUITextSize(cp::kListTextSize);
}

void CChooseProp::ProviderChanged(CCollaborator* provider, long reason, void* info) {
  CPropsDoc* props = cp::OfficeProps();
  // Only a changed set of properties needs a new list; other notices go to the base class.
  if (props && provider == props->GetPropList() && (reason == kArrInserted || reason == kArrDeleted)) {
    MakeDisplayList();
    Refresh();
    return;
  }
  CChoosePane::ProviderChanged(provider, reason, info);
}

std::string CChooseProp::GetCellText(TableCell cell, short width) {
  // Rows count from 0 and list items from 1, so row 0 shows item 1; a row outside the list gives
  // empty text.
  auto* property = cell.v >= 0 && cell.v < shown->GetNumItems()
                       ? dynamic_cast<CCustPropBase*>(shown->NthItem(cell.v + 1))
                       : nullptr;
  if (!property) return {};
  const CString text = cell.h == 0 ? property->GetName() : property->GetTypeName();
  Str255 p = {};
  plat::SetPString(p, StdString(text), 255);
  TruncStringWidth(p, width);
  return std::string(plat::PStringView(p));
}

void CChooseProp::MakeDisplayList() {
  // Emptied before the document is looked up, so without one the list ends empty rather than
  // stale.
  shown->DeleteItems();
  CPropsDoc* props = cp::OfficeProps();
  if (!props) return;
  for (long n = 1; n <= props->GetNumProperties(); ++n) {
    CCustPropBase* property = props->NthProperty(n);
    if (ChoosePropOffered(property, existing, personLevel, addressID, customer)) shown->Append(property);
  }
}

// ---- CNewPropPop

CNewPropPop::CNewPropPop(CView* table, long h, long v, long width, CCustProfile* profile)
    : CBroadcastPop(kNewPropMenu, table, profile, width, Scaled(cp::kPopupHeight), h, v, false, false),
      profile(profile) {
  SetTextFont(cp::kPopupFont, cp::kPopupTextSize);
  offered = new CObjectList(0, 0, 0, 0);
}

CNewPropPop::~CNewPropPop() { delete offered; }

void* CNewPropPop::GetBasedOn(short classId) {
  return classId == kClassCNewPropPop ? this : CBroadcastPop::GetBasedOn(classId);
}

std::string CNewPropPop::GetDrawString() {
  std::string title;
  plat::GetIndString(title, cp::kPromptList, cp::kPopupTitle);
  return title;
}

void CNewPropPop::CheckProps() {
  CPopupMenu* menu = GetMenu();
  // The native menu and the offered list are emptied and refilled in step, since NewMenuSelection
  // takes item n of the menu as item n of the list.
  plat::MenuRef mac = menu ? menu->GetMacMenu() : nullptr;
  while (mac && plat::CountMenuItems(mac) > 0) plat::DeleteMenuItem(mac, plat::CountMenuItems(mac));
  offered->DeleteItems();
  CPropsDoc* props = cp::OfficeProps();
  CCustomer* customer = profile ? profile->GetShownCustomer() : nullptr;
  if (props && customer) {
    for (long n = 1; n <= props->GetNumProperties(); ++n) {
      CCustPropBase* property = props->NthProperty(n);
      if (!ChoosePropOffered(property, customer->GetPropValueList(), profile->IsEmbedded() ? 1 : 0,
                             profile->GetAddressID(), customer))
        continue;
      offered->Append(property);
      // A property without a name still gets an item, a single space, so the numbers after it stay
      // matched to the offered list.
      if (mac) plat::AppendMenuItemText(mac, StdString(property->GetName()).empty()
                                                 ? std::string(" ")
                                                 : StdString(property->GetName()));
    }
  }
  if (menu) menu->MenuItemsChanged();
  const bool active = !offered->IsEmpty();
  // Redrawn only when the state really changes.
  if (active != IsActive()) {
    if (active)
      Activate();
    else
      Deactivate();
    Refresh();
  }
}

void CNewPropPop::DoClick(EventRef event, Point where, short modifiers, long when) {
  // Rebuilt at each click, because the customer's values or the office's properties may have
  // changed since the last one.
  CheckProps();
  if (offered->IsEmpty()) return;
  if (CPopupMenu* menu = GetMenu()) {
    menu->SetMultiSelect(true);
    menu->SetAutoSelect(true);
  }
  if (gBartender) gBartender->SetUnchecking(kNewPropMenu, true);
  CBroadcastPop::DoClick(event, where, modifiers, when);
}

void CNewPropPop::NewMenuSelection(short item) {
  // Drops a selection that arrives while one is being handled, as the calls below could cause. The
  // flag is cleared on the exception path too, or every later choice would be ignored.
  if (selecting) return;
  selecting = true;
  try {
    // The menu keeps no marks: every choice adds, none is a state.
    if (CPopupMenu* menu = GetMenu()) menu->CheckAMenuItem(item, false);
    // An item outside the offered list gives null, and nothing is added.
    auto* property = item >= 1 && item <= offered->GetNumItems()
                         ? dynamic_cast<CCustProp*>(offered->NthItem(item))
                         : nullptr;
    if (profile) {
      // Ends any edit in a value field before the value is added.
      profile->BecomeGopher(true);
      if (property) profile->AppendNewProp(property);
    }
  } catch (...) {
    selecting = false;
    throw;
  }
  selecting = false;
  Refresh();
}
