// What a price list does when its records come, change or go (its own
// saves and other users' changes), with its products and orphans, and the
// parts of its commands, menus, drops and scripting that need no window.

#include "catalogue/records/CProductIcon.h"
#include "documents/base/CBaseDoc.h"
#include "documents/shared/MultiUserDocFile.h"
#include "framework/core/CException.h"
#include "framework/app/CApplication.h"
#include "framework/core/Failures.h"
#include "framework/menus/CBartender.h"
#include "products/records/CPriceList.h"
#include "products/records/CPriceListTransfer.h"
#include "products/records/PriceList_p.h"
#include "products/records/CPriceObject.h"
#include "products/records/CProdGroup.h"
#include "ui/dialogs/StandardDialogs.h"

namespace price_list_hooks {

constexpr short kSaveDeletedProductItem = 3;

// Goes by the block tag alone. A null result covers both a null object and a record of another
// kind, so callers need only one test.
CPriceObject* AsPriceProduct(CDBObject* object) {
  return object && object->GetBlockStart() == kTagPriceObject ? static_cast<CPriceObject*>(object) : nullptr;
}

}  // namespace price_list_hooks

using namespace price_list_hooks;
using namespace price_list;
using multidoc::ListMessage;

// ---- Products and orphans.

void CPriceList::DeleteProduct(CPriceObject* product) {
  if (!product) return;
  // Asked before anything is touched, so a refusal leaves the display, the list and the product as
  // they were.
  if (!CanDeleteFile(kPriceListFunction, true)) Failure(kFailCancelled, 0);
  if (listWindow) listWindow->RemoveProductFromDisplay(product);
  // A product with a record id stays in the list, only flagged as deleted, so code that walks
  // products has to skip kResStateDeleted. One with id 0 has no record to remove and is taken out
  // and deleted at once below.
  if (product->GetResID() != 0) {
    if (CBaseDoc* info = product->GetInfoDoc()) {
      // Unlinked first, so that the product never points to a deleted document.
      product->SetInfoDoc(nullptr);
      delete info;
    }
    // The record goes at the next save.
    product->SetResState(kResStateDeleted, true);
    return;
  }
  if (listWindow) listWindow->SetTableIgnoresListChanges(true);
  products->Remove(product);
  if (listWindow) listWindow->SetTableIgnoresListChanges(false);
  delete product;
}

// Moves a product out of the list but keeps the object alive. The Contains tests make a second
// call for the same product harmless.
void CPriceList::AddOrphan(CPriceObject* product) {
  // Catalogue items that showed the product keep their own copy of it.
  product->SetAsOrphan();
  if (products->Contains(product)) {
    if (listWindow) listWindow->RemoveProductFromDisplay(product);
    products->Remove(product);
  }
  // Id 1 marks an orphan: DoSaveObjDeleted tests for it to see whether the move has already been
  // made.
  product->SetResID(1);
  if (!orphans) orphans = std::make_unique<CObjectList>(true, true, true, true);
  if (!orphans->Contains(product)) orphans->Append(product);
}

// Called for every product appended to the list; one that is not an orphan passes through
// unchanged.
void CPriceList::RemoveFromOrphans(CPriceObject* product) {
  if (!orphans || !orphans->Contains(product)) return;
  orphans->Remove(product);
  // The orphan list exists only while it has entries, so a null pointer means none. The product is
  // already out of it when it goes.
  if (orphans->IsEmpty()) orphans.reset();
  // A script being recorded gets the product's making again.
  if (gApplication && gApplication->Factoring()) SendMakeEventAfterMake(product);
}

// Drops the product from the orphans without the scripting event and without deleting it; the
// result tells whether it was there.
bool CPriceList::RemoveOrphan(CPriceObject* product) {
  if (!product || !orphans || !orphans->Contains(product)) return false;
  orphans->Remove(product);
  if (orphans->IsEmpty()) orphans.reset();
  return true;
}

void CPriceList::UpdateDeleteAction(CDBResObject* object, CObjectList* list) {
  CPriceObject* product = list == products.get() ? AsPriceProduct(object) : nullptr;
  if (product && product->GetInfoDoc()) {
    // Another user deleted a product whose window is open here: the window
    // keeps it, as an orphan that its next save stores again.
    product->GetInfoDoc()->SetChanged(true);
    // The base class's delete handling is skipped, because the open window still uses this object.
    AddOrphan(product);
    return;
  }
  CMultiUserDoc::UpdateDeleteAction(object, list);
}

short CPriceList::DoSaveObjDeleted(CDBResObject* master, CDBResObject* object, const CString& message) {
  CPriceObject* product = AsPriceProduct(master);
  if (!product) return CMultiUserDoc::DoSaveObjDeleted(master, object, message);
  // UpdateDeleteAction may have orphaned the product earlier, which left its id at 1.
  if (product->GetResID() != 1) AddOrphan(product);
  // For products the caller's message is replaced by one that names the file and the product code.
  const CString question = ListMessage(kPriceListMessages, kSaveDeletedProductItem,
                                       static_cast<const char*>(GetFileName()),
                                       static_cast<const char*>(product->GetProdCode()));
  return CMultiUserDoc::DoSaveObjDeleted(master, object, question);
}

// ---- The record file's hooks.

void CPriceList::AppendObject(CDBResObject* object, CObjectList* list) {
  CPriceObject* product = AsPriceProduct(object);
  if (product) product->SetContainerDocument(this);
  CMultiUserDoc::AppendObject(object, list);
  switch (object->GetBlockStart()) {
    case kTagProductIcon:
      BroadcastChange(kChangePriceIcons, nullptr);
      break;
    case kTagProdGroup:
      // Needs the group in the list already, hence after the base call. Adding "Cables" to the
      // unnamed group, "Adapters" and "Monitors" puts it at position 3 with menu number 2, and
      // "Monitors" moves to position 4. Products refer to groups by id, so they are unaffected.
      SortGroups();
      break;
    case kTagPriceObject:
      RemoveFromOrphans(product);
      break;
    default:
      break;
  }
}

void CPriceList::ChangedObject(CDBResObject* object) {
  CMultiUserDoc::ChangedObject(object);
  switch (object->GetBlockStart()) {
    case kTagProductIcon:
      if (listWindow) listWindow->RedrawProductTable();
      BroadcastChange(kChangePriceIcons, nullptr);
      break;
    case kTagProdGroup:
      if (listWindow) {
        if (listWindow->IsGroupsTableVisible()) listWindow->RedrawGroupsTable();
        else listWindow->RedrawProductTable();
      }
      // A changed name can move the group. SortGroups also rebuilds the menu and broadcasts
      // kChangeProdGroups, so neither is done here.
      SortGroups();
      break;
    default:
      break;
  }
}

void CPriceList::RemoveObject(CDBResObject* object, CObjectList* list) {
  // The tag, the icon id and the group's name are all read before the base call, after which the
  // object may be gone.
  const unsigned short tag = object->GetBlockStart();
  if (tag == kTagProductIcon) {
    // The id products and groups refer to (the record id), not the
    // scripting element id.
    const long id = static_cast<CDBEventObj*>(object)->GetDBElementID();
    // Worked out before the removal: once the icon cannot be found, GetObjIcon sets the product's
    // icon id to 0, and a later search would miss that product.
    bool groupUses = false, productUses = false;
    groups->DoForEach([&](CDBObject* o) { groupUses = groupUses || static_cast<CProdGroup*>(o)->GetIconID() == id; });
    products->DoForEach([&](CDBObject* o) {
      auto* p = static_cast<CPriceObject*>(o);
      productUses = productUses || (!p->GetResState(kResStateDeleted) && p->GetIconID() == id);
    });
    CMultiUserDoc::RemoveObject(object, list);
    if (listWindow) {
      if (groupUses && listWindow->IsGroupsTableVisible()) listWindow->RedrawGroupsTable();
      if (productUses) listWindow->RedrawProductTable();
    }
    BroadcastChange(kChangePriceIcons, nullptr);
    return;
  }
  if (tag == kTagProdGroup) {
    const bool named = !static_cast<CProdGroup*>(object)->GetName().IsEmpty();
    CMultiUserDoc::RemoveObject(object, list);
    if (named && products->GetNumItems() > 0) {
      // Removing one group leaves the others in order, so no sort is needed, but later ones move
      // up: with the third of four gone, the fourth takes position 3 and menu number 2.
      MakeGroupMenu();
      // Products that still hold the removed id now show the first group's name, as
      // GetProdGroupName falls back to it.
      if (listWindow) listWindow->RedrawProductTable();
      BroadcastChange(kChangeProdGroups, nullptr);
    }
    return;
  }
  if (CPriceObject* product = AsPriceProduct(object)) {
    if (listWindow) {
      listWindow->RemoveProductFromDisplay(product);
      listWindow->SetTableIgnoresListChanges(true);
    }
    try {
      CMultiUserDoc::RemoveObject(object, list);
    } catch (const CException&) {
      // The flag has to come off on failure too, or the table would go on ignoring later list
      // changes.
      if (listWindow) listWindow->SetTableIgnoresListChanges(false);
      throw;
    }
    if (listWindow) listWindow->SetTableIgnoresListChanges(false);
    return;
  }
  CMultiUserDoc::RemoveObject(object, list);
}

void CPriceList::LoadChangedObjects() {
  // Sorting is held off for the whole batch of changes and resumed on both ways out.
  if (listWindow) listWindow->SuspendTableSort(true);
  try {
    CMultiUserDoc::LoadChangedObjects();
  } catch (const CException&) {
    if (listWindow) listWindow->SuspendTableSort(false);
    throw;
  }
  if (listWindow) listWindow->SuspendTableSort(false);
}

// ---- Commands, menus, drops and scripting: the window's part first.

void CPriceList::DoCommand(long command) {
  if (listWindow && listWindow->DoCommand(command)) return;
  if (command == kCmdPriceSettings) {
    DoPriceSettings();
    return;
  }
  // Answers false for commands outside the import, export and translator numbers, which then reach
  // the base class.
  if (DoPriceListTransferCommand(this, command)) return;
  CMultiUserDoc::DoCommand(command);
}

void CPriceList::DoPriceSettings() {
  if (!listWindow || !listWindow->RunPriceSettings()) return;
  // Every price of the list may follow other settings now.
  BroadcastChange(kChangePriceSettings, nullptr);
  SetChanged(true);
  if (listWindow) listWindow->RedrawProductTable();
}

void CPriceList::UpdateMenus() {
  CMultiUserDoc::UpdateMenus();
  UpdatePriceListTransferMenus(this);
  // The dialog belongs to the window layer: a list without a window has
  // nothing to run it.
  if (listWindow && gBartender) gBartender->EnableCmd(kCmdPriceSettings);
  if (listWindow) listWindow->UpdateMenus();
}

bool CPriceList::DragIsValid(Point where, CDragCats* task) {
  return listWindow ? listWindow->DragIsValid(where, task) : false;
}

CDBObject* CPriceList::Install1Clone(unsigned short /*tag*/, Point* where, long* context, CDBStream* stream) {
  // The result is null whether or not the window took the clone. A missing point counts as 0,0 and
  // a missing context as false.
  if (listWindow) (void)listWindow->Install1Clone(stream, where ? *where : Point{}, context && *context != 0);
  return nullptr;
}

long CPriceList::CountObjects(DescType desiredClass) {
  // Products flagged by DeleteProduct remain in the list until the save, so the plain item count
  // would include them.
  if (desiredClass == kClassPriceObject) return products->NumLiveObjects();
  return CMultiUserDoc::CountObjects(desiredClass);
}

void CPriceList::GetElementByIndex(DescType desiredClass, long index, AEDesc* token) {
  if (desiredClass != kClassPriceObject) return CMultiUserDoc::GetElementByIndex(desiredClass, index, token);
  // Checked against the same live count that scripts are given, so NthLiveObject gets an index
  // from 1 to that count; with no live products no index passes.
  AERangeFail(index, 1, CountObjects(desiredClass));
  products->NthLiveObject(index)->MakeToken(token);
}
