// The price list's groups and icons: the group order (the unnamed group
// first, then by name ignoring case), the look-ups between group ids, names
// and positions, and adding groups and icons.

#include <algorithm>
#include <cstring>
#include <vector>

#include "catalogue/records/CProductIcon.h"
#include "framework/core/CException.h"
#include "framework/core/Failures.h"
#include "framework/menus/CBartenderQ.h"
#include "catalogue/records/CatalogueIds.h"
#include "platform/draw/Icons.h"
#include "products/records/CPriceList.h"
#include "products/records/PriceList_p.h"
#include "products/records/CPriceObject.h"
#include "products/records/CPricePrefs.h"
#include "products/records/CPriceType.h"
#include "products/records/CPriceTypeSettings.h"
#include "products/records/CProdGroup.h"
#include "util/find/MatchTests.h"
#include "util/text/NumberText.h"
#include "ui/dialogs/CWaitStatus.h"

namespace price_list_groups {

// A new group's name before the editor: list 128, item 5.
constexpr short kNewGroupNameList = 128;
constexpr short kNewGroupNameItem = 5;

CDBEventObj* PriceEv(CDBObject* o) { return static_cast<CDBEventObj*>(o); }

CProdGroup* PriceGroupAt(CObjectList* groups, long i) { return static_cast<CProdGroup*>(groups->NthItem(i)); }

bool IsUnnamedGroup(CProdGroup* group) { return group->GetName().IsEmpty(); }

}  // namespace price_list_groups

using namespace price_list_groups;
using namespace price_list;

bool CMultiUserDoc_FindNoneGroup(CDBObject* group) { return static_cast<CProdGroup*>(group)->GetName().IsEmpty(); }

// ---- Groups.

CProdGroup* CPriceList::GetProdGroup(long id) {
  for (long i = 1; i <= groups->GetNumItems(); ++i)
    if (PriceGroupAt(groups.get(), i)->GetDBElementID() == id) return PriceGroupAt(groups.get(), i);
  return nullptr;
}

CString CPriceList::GetProdGroupName(long id) {
  CProdGroup* group = id ? GetProdGroup(id) : nullptr;
  if (!group && groups->GetNumItems() > 0) group = PriceGroupAt(groups.get(), 1);
  return group ? CString(group->GetGroupName()) : CString();
}

long CPriceList::GetProdGroupPos(long id) {
  if (id == 0) return 1;
  CProdGroup* group = GetProdGroup(id);
  return group ? groups->Offset(group) + 1 : 1;
}

long CPriceList::GetProdGroupPosID(long position) {
  if (position <= 1 || position > groups->GetNumItems()) return 0;
  return PriceGroupAt(groups.get(), position)->GetDBElementID();
}

bool CPriceList_MatchPGroupName(CDBObject* group, const char* name) {
  return std::strcmp(static_cast<CProdGroup*>(group)->GetGroupName(), name) == 0;
}

long CPriceList::GetProdGroupID(const CString& name, unsigned char create) {
  if (name.IsEmpty()) return 0;
  for (long i = 1; i <= groups->GetNumItems(); ++i)
    if (CPriceList_MatchPGroupName(groups->NthItem(i), name)) return PriceGroupAt(groups.get(), i)->GetDBElementID();
  if (!create) return 0;
  auto* group = new CProdGroup(name);
  short result = kSaveOK;
  try {
    result = AddSaveObject(group);
  } catch (const CException&) {
    if (!groups->Contains(group)) delete group;
    throw;
  }
  // Appended, the group re-sorted the list and rebuilt the group menu.
  if (result == kSaveOK && groups->Contains(group)) return group->GetDBElementID();
  if (groups->Contains(group)) groups->Remove(group);
  delete group;
  return 0;
}

void CPriceList::SortGroups() {
  // The waiter's stage display would show the sort as a step of its own.
  CWaitStatus* waiter = gWaiter;
  const bool suspended = waiter ? waiter->GetSuspendStage() : false;
  if (waiter) waiter->SetSuspendStage(true);
  try {
    std::vector<CProdGroup*> order;
    for (long i = 1; i <= groups->GetNumItems(); ++i) order.push_back(PriceGroupAt(groups.get(), i));
    // Stable, so that groups whose names differ only in case keep the
    // order the file gives them in every program.
    std::stable_sort(order.begin(), order.end(), [](CProdGroup* a, CProdGroup* b) {
      if (IsUnnamedGroup(a) != IsUnnamedGroup(b)) return IsUnnamedGroup(a);
      return CompareCStrings(a->GetName(), b->GetName(), true) < 0;
    });
    for (std::size_t i = 0; i < order.size(); ++i) groups->GetList()->SetArrayItem(order[i], long(i) + 1);
    if (order.empty() || !IsUnnamedGroup(order.front())) {
      // Every list has a group standing for no group; a file without one
      // (a program stopped while making the list) gets it back here.
      groups->InsertAt(new CProdGroup(), 1);
      SetChanged(true);
    }
  } catch (const CException&) {
    if (waiter) waiter->SetSuspendStage(suspended);
    throw;
  }
  if (waiter) waiter->SetSuspendStage(suspended);
  MakeGroupMenu();
  BroadcastChange(kChangeProdGroups, nullptr);
}

void CPriceList::MakeGroupMenu() {
  auto* bar = dynamic_cast<CBartenderQ*>(gBartender);
  if (!bar || bar->FindMenuIndex(kGroupMenuID) < 0) return;
  bar->EmptyMenuItems(kGroupMenuID, -2, 0);
  for (long i = 1; i <= groups->GetNumItems(); ++i)
    bar->InsertMenuCmd(-1, static_cast<const char*>(PriceGroupAt(groups.get(), i)->GetGroupName()), kGroupMenuID,
                       short(i - 1));
  BroadcastChange(kChangeGroupMenu, nullptr);
}

long CPriceList::UserAddGroup() {
  if (!CanChangeFile(kPriceListFunction, true)) Failure(kFailCancelled, 0);
  if (!listWindow) return 0;
  auto group = std::make_unique<CProdGroup>(GetIndCString(kNewGroupNameList, kNewGroupNameItem));
  group->SetElementID(-1);
  CProdGroup* made = group.get();
  // The editor saves the group into the list, which then owns it.
  bool saved = false;
  try {
    saved = listWindow->RunGroupEditor(made);
  } catch (const CException&) {
    if (groups->Contains(made)) group.release();
    throw;
  }
  if (groups->Contains(made)) {
    group.release();
    return saved ? made->GetDBElementID() : 0;
  }
  return 0;
}

bool CPriceList::DeleteGroup(CProdGroup* group) {
  if (!group || !groups->Contains(group) || IsUnnamedGroup(group)) return false;
  if (!CanDeleteFile(kPriceListFunction, true)) return false;
  return DeleteObject(group, false);
}

// ---- Icons.

long CPriceList::AddNewIconCopy(CProductIcon* icon) {
  if (!icon) return 0;
  if (CProductIcon* same = icons->FindObjByIcon(icon)) return same->GetDBElementID();
  auto* copy = icon->Copy();
  copy->SetResID(0);
  copy->SetElementID(0);
  short result = kSaveOK;
  try {
    result = AddSaveObject(copy);
  } catch (const CException&) {
    if (!icons->Contains(copy)) delete copy;
    throw;
  }
  if (result == kSaveOK && icons->Contains(copy)) return copy->GetDBElementID();
  if (icons->Contains(copy)) icons->Remove(copy);
  delete copy;
  // Another user added the same icon meanwhile: it is in the list now.
  if (result == kSaveDuplicate)
    if (CProductIcon* same = icons->FindObjByIcon(icon)) return same->GetDBElementID();
  return 0;
}

long CPriceList::GetObjIconID(CPriceObject* product) {
  if (!product) return 0;
  if (product->GetIconID() != 0) return product->GetIconID();
  CProdGroup* group = product->GetGroupID() ? GetProdGroup(product->GetGroupID()) : nullptr;
  if (!group && groups->GetNumItems() > 0) group = PriceGroupAt(groups.get(), 1);
  return group ? group->GetIconID() : 0;
}

CProductIcon* CPriceList::GetObjIcon(CPriceObject* product) {
  const long id = GetObjIconID(product);
  if (id == 0) return nullptr;
  CProductIcon* icon = icons->FindObjByID(id);
  // An icon another user removed: the product forgets it.
  if (!icon && product->GetIconID() == id) product->SetIconID(0);
  return icon;
}

void CPriceList::PlotObjIcon(CPriceObject* product, const Rect* r, short mode) {
  if (CProductIcon* icon = GetObjIcon(product)) {
    icon->PlotIconObj(r, mode != 0);
    return;
  }
  plat::PlotIconID(r, 0, mode, kDefaultProductIconFamily);
}
