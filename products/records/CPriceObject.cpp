/*
 * Stores, loads and edits one product record and tells its dependents about changes. StoreDB
 * writes a single layout in a fixed order; LoadDB walks the same order, branches on the stream's
 * version and gathers the fields of older layouts into a type setting. A list stays null until its
 * getter or LoadDB needs it, and null and empty lists are stored alike. AddStockAdjustment and
 * UserRemoveStockEvent mark the product changed and repeat the movement on the working copy of an
 * open info window, so that both lists stay in step.
 */
#include "products/records/CPriceObject.h"

#include <cmath>
#include <string>
#include <vector>

#include "catalogue/records/CCatObject.h"
#include "documents/base/CBaseDoc.h"
#include "documents/links/CFileHotLink.h"
#include "documents/links/CFileLink.h"
#include "documents/links/LinkIds.h"
#include "framework/core/CCollaboratorList.h"
#include "framework/core/Failures.h"
#include "prefs/CLocale.h"
#include "products/records/CPriceBreaks.h"
#include "products/records/CPriceTypeSettings.h"
#include "products/records/CProdProp.h"
#include "products/records/CProdVariation.h"
#include "products/records/CSalesTaxGroupPtrs.h"
#include "products/records/CStockEvent.h"
#include "products/records/ProductInfoWindow.h"
#include "store/objects/StoreIds.h"
#include "store/stream/CDBStream.h"
#include "ui/dialogs/StandardDialogs.h"
#include "util/dates/DateTime.h"

namespace {

// Stream versions at which the product's layout changed.
constexpr long kProdOldTaxesFrom = 41;    // 41-47: a tax reference group of the old fields
constexpr long kProdStockFrom = 44;
constexpr long kProdVariationsFrom = 45;
constexpr long kProdSettingsFrom = 48;    // type settings and contact properties; no old fields
constexpr long kProdBreaksFrom = 71;
constexpr long kProdLongTimeFrom = 74;
constexpr long kProdSupplierDataFrom = 77;

// A date of 1 asks for an event whatever its date.
constexpr long long kAnyStockDate = 1;

// Separates the names in GetSupplierDrawString.
constexpr char kReturn = 13;

// The factory turns a stored tag into an empty object while the list is loaded. The caller takes
// ownership of the new list. The dependsOnObjects flag must be the same here for the getter and
// for LoadDB, whichever of them makes the list first; only the supplier list sets it.
CObjectList* NewList(CObjectList::MasterProc factory, bool dependsOnObjects) {
  auto* list = new CObjectList(true, dependsOnObjects, false, false);
  list->SetMasterProc(factory);
  return list;
}

// A null list copies to null, so copying a product makes no lists that its source did not have.
CObjectList* CopyOf(const std::unique_ptr<CObjectList>& list) { return list ? list->Copy() : nullptr; }

// The flag, and the list when it holds anything.
void StoreList(CDBStream* stream, CObjectList* list) {
  // An empty list is written as a bare 0, just like a missing one. A getter that made a list
  // merely by being called therefore does not alter the record, and the list is null again after
  // loading into a fresh object.
  const bool has = list && list->GetNumItems() > 0;
  stream->StoreBoolean(has);
  if (has) list->StoreDB(stream);
}

// Reads the flag and, when set, the list into `list` (made first when
// absent); an unset flag leaves the list as it is.
void LoadList(CDBStream* stream, std::unique_ptr<CObjectList>& list, CObjectList::MasterProc factory,
              bool dependsOnObjects) {
  if (!stream->LoadBoolean()) return;
  if (!list) list.reset(NewList(factory, dependsOnObjects));
  list->LoadDB(stream);
}

}  // namespace

// A tag other than the list's own gives null, so the factory creates no object of a foreign class.
// The four factories below work the same way.
CDBObject* CPriceObject_itsDocLinkList(unsigned short tag, long) {
  return tag == kTagCFileLink ? new CFileLink : nullptr;
}

CDBObject* CPriceObject_suppliers(unsigned short tag, long) {
  return tag == kTagCFileHotLink ? new CFileHotLink : nullptr;
}

CDBObject* CPriceObject_stockEvents(unsigned short tag, long) {
  return tag == kTagStockEvent ? new CStockEvent : nullptr;
}

CDBObject* CPriceObject_variations(unsigned short tag, long) {
  return tag == kTagProdVariation ? new CProdVariation : nullptr;
}

CDBObject* CPriceObject_contactProps(unsigned short tag, long) {
  return tag == kTagProdProp ? new CProdProp : nullptr;
}

CPriceObject::CPriceObject() : CResMatchDocObj(kTagPriceObject, kClassPriceObject, kRecPriceObject, true, true) {}

// fileSaveDoc is left out of the initialisers and so starts null: the copy is not tied to the
// window that edits its source.
CPriceObject::CPriceObject(const CPriceObject& other)
    : CResMatchDocObj(other),
      updated(other.updated),
      docLinks(CopyOf(other.docLinks)),
      suppliers(CopyOf(other.suppliers)),
      supplier(other.supplier),
      spec(other.spec),
      suggestions(other.suggestions),
      cost(other.cost),
      iconID(other.iconID),
      groupID(other.groupID),
      impSeq(other.impSeq),
      reorderLevel(other.reorderLevel),
      purchaseDescription(other.purchaseDescription),
      supplierProdCode(other.supplierProdCode),
      unit(other.unit),
      priceBreaks(other.priceBreaks ? other.priceBreaks->Copy() : nullptr),
      stockEvents(CopyOf(other.stockEvents)),
      variations(CopyOf(other.variations)),
      prodTypeSettings(CopyOf(other.prodTypeSettings)),
      contactProps(CopyOf(other.contactProps)) {}

// Defined here because the header only declares CPriceBreaks, and unique_ptr needs the complete
// class to delete it.
CPriceObject::~CPriceObject() = default;

// ---- Stored form

void CPriceObject::StoreDB(CDBStream* stream) {
  // The order of these calls is the file layout. A field added, dropped or moved here needs the
  // matching step in LoadDB, under a new version threshold, or everything after it is read from
  // the wrong place.
  CResMatchDocObj::StoreDB(stream);
  stream->StoreLong(iconID);
  stream->StoreLong(groupID);
  stream->StoreCString(supplier);
  stream->StoreCString(spec);
  stream->StoreCString(suggestions);
  stream->StoreLong(impSeq);
  stream->StoreDouble(cost);
  stream->StoreTime(updated);
  stream->StoreDouble(reorderLevel);
  stream->StoreCString(purchaseDescription);
  stream->StoreCString(supplierProdCode);
  stream->StoreCString(unit);
  StoreList(stream, docLinks.get());
  StoreList(stream, suppliers.get());
  StoreList(stream, stockEvents.get());
  StoreList(stream, variations.get());
  StoreList(stream, prodTypeSettings.get());
  StoreList(stream, contactProps.get());
  stream->StoreBoolean(priceBreaks != nullptr);
  if (priceBreaks) priceBreaks->StoreDB(stream);
}

void CPriceObject::LoadDB(CDBStream* stream) {
  CResMatchDocObj::LoadDB(stream);
  const long version = stream->GetVersionNum();
  // True up to version 47. Version 46, for instance, reads the account code, sell price, mode,
  // margin, tax flag, stock events and variations, skips the settings, contact properties and
  // breaks, and ends with one appended setting.
  const bool oldFields = version < kProdSettingsFrom;
  // The per-price-type fields of the old layout, made into a setting.
  std::unique_ptr<CProdTypeSetting> oldSetting;
  if (oldFields) {
    // Held by a unique_ptr until the end, so leaving early by an exception while reading frees it.
    oldSetting = std::make_unique<CProdTypeSetting>();
    oldSetting->SetElementID(0);
  }

  stream->LoadLong(&iconID);
  stream->LoadLong(&groupID);
  stream->LoadCString(supplier);
  stream->LoadCString(spec);
  stream->LoadCString(suggestions);
  if (oldFields) {
    // The old fields sit between the current ones, so they must be read at exactly this point even
    // though their values go elsewhere.
    CString accountCode;
    stream->LoadCString(accountCode);
    oldSetting->SetAccountCode(accountCode);
  }
  stream->LoadLong(&impSeq);
  stream->LoadDouble(&cost);
  if (oldFields) {
    double fixedSell = 0, margin = 0;
    short mode = 0;
    stream->LoadDouble(&fixedSell);
    stream->LoadShort(&mode);
    stream->LoadDouble(&margin);
    oldSetting->SetFixedSell(fixedSell);
    oldSetting->SetRetailMode(mode);
    oldSetting->SetMargin(margin);
  }
  if (version >= kProdLongTimeFrom) stream->LoadTime(&updated);
  else stream->LoadOldTime(&updated);
  // Older records leave these four at what the object already had: 0 and empty strings in a fresh
  // one.
  if (version >= kProdSupplierDataFrom) {
    stream->LoadDouble(&reorderLevel);
    stream->LoadCString(purchaseDescription);
    stream->LoadCString(supplierProdCode);
    stream->LoadCString(unit);
  }
  LoadList(stream, docLinks, CPriceObject_itsDocLinkList, false);
  LoadList(stream, suppliers, CPriceObject_suppliers, true);
  // The order of the tests matters: LoadBoolean consumes a byte, so it may run only for versions
  // 41 to 47, which hold this flag. Version 40 or 48 stops before it and the stream stays in step.
  if (oldFields && version >= kProdOldTaxesFrom && stream->LoadBoolean()) {
    auto taxes = std::make_unique<CSalesTaxGroupPtrs>();
    taxes->LoadDB(stream);
    oldSetting->SetTaxes(taxes.release());
  }
  if (version >= kProdStockFrom) LoadList(stream, stockEvents, CPriceObject_stockEvents, false);
  if (version >= kProdVariationsFrom) LoadList(stream, variations, CPriceObject_variations, false);
  if (!oldFields) {
    LoadList(stream, prodTypeSettings, CPriceObject_prodTypeSettings, false);
    LoadList(stream, contactProps, CPriceObject_contactProps, false);
  }
  if (version >= kProdBreaksFrom && stream->LoadBoolean()) {
    if (!priceBreaks) priceBreaks = std::make_unique<CPriceBreaks>();
    priceBreaks->LoadDB(stream);
  }
  // No settings list was read for an old layout, so in a fresh object the getter makes it here and
  // this becomes its first entry. The list takes over the setting.
  if (oldSetting) GetProdTypeSettings()->Append(oldSetting.release());
}

// ---- Record state and documents

void CPriceObject::SetResState(unsigned char mask, unsigned char on) {
  CResMatchDocObj::SetResState(mask, on);
  // Clearing the bit sends nothing. Setting it again on a product already deleted broadcasts
  // again, as the earlier state is not compared.
  if ((mask & kResStateDeleted) && on) BroadcastChange(kChangeProductDeleted, nullptr);
}

void CPriceObject::RemoveProvider(CCollaborator* provider) {
  // Worked out before the base call, which may clear the very pointers compared here. The null
  // test keeps a null provider from matching an absent document.
  const bool wasDocument = provider && (provider == infoDoc || provider == matchDoc);
  CResMatchDocObj::RemoveProvider(provider);
  // Only an empty list is dropped; one with links stays. A pointer got from GetDocLinkList must
  // therefore not be kept across this call.
  if (wasDocument && !infoDoc && !matchDoc && docLinks && docLinks->GetNumItems() == 0) docLinks.reset();
}

CPriceInfoDoc* CPriceObject::GetFileSaveDoc() {
  if (!fileSaveDoc) Failure(kErrNoProductInfoDoc, SpecifyMsg(kScriptingErrorsList, kErrNoProductInfoDoc));
  return fileSaveDoc;
}

// ---- Plain fields

void CPriceObject::SetName(const char* text) {
  // The name is set before the broadcast, so a dependent that reads it in response gets the new
  // one.
  CResMatchDocObj::SetName(text);
  BroadcastChange(kChangeProductData, nullptr);
}

void CPriceObject::SetSpec(const CString& text) {
  spec = text;
  BroadcastChange(kChangeProductData, nullptr);
}

void CPriceObject::SetIconID(long id) {
  if (id == iconID) return;
  iconID = id;
  BroadcastChange(kChangeProductData, nullptr);
}

void CPriceObject::SetGroupID(long id) {
  if (id == groupID) return;
  groupID = id;
  BroadcastChange(kChangeProductData, nullptr);
}

CString CPriceObject::GetSupplierDrawString() {
  // Only the absence of links brings the typed text back. When links exist but none has a name,
  // the result is empty.
  if (!suppliers || suppliers->GetNumItems() == 0) return supplier;
  CString text;
  const char separator[] = {kReturn, 0};
  for (long i = 1, n = suppliers->GetNumItems(); i <= n; ++i) {
    auto* link = dynamic_cast<CDBEventObj*>(suppliers->NthItem(i));
    if (!link || !link->HasSTDName()) continue;
    const CString& name = link->GetName();
    if (name.IsEmpty()) continue;
    // The separator goes in front of a name and only after earlier text, so the names "A", "" and
    // "B" give A, one return, B, with none at either end.
    if (!text.IsEmpty()) text += separator;
    text += name;
  }
  return text;
}

// ---- Lists

CObjectList* CPriceObject::GetDocLinkList() {
  if (!docLinks) docLinks.reset(NewList(CPriceObject_itsDocLinkList, false));
  return docLinks.get();
}

CObjectList* CPriceObject::GetSupplierList() {
  if (!suppliers) suppliers.reset(NewList(CPriceObject_suppliers, true));
  return suppliers.get();
}

CObjectList* CPriceObject::GetStockEvents() {
  if (!stockEvents) stockEvents.reset(NewList(CPriceObject_stockEvents, false));
  return stockEvents.get();
}

CObjectList* CPriceObject::GetVariations() {
  if (!variations) variations.reset(NewList(CPriceObject_variations, false));
  return variations.get();
}

CObjectList* CPriceObject::GetProdTypeSettings() {
  if (!prodTypeSettings) prodTypeSettings.reset(NewList(CPriceObject_prodTypeSettings, false));
  return prodTypeSettings.get();
}

CObjectList* CPriceObject::GetContactProps() {
  if (!contactProps) contactProps.reset(NewList(CPriceObject_contactProps, false));
  return contactProps.get();
}

void CPriceObject::SetPriceBreaks(CPriceBreaks* breaks) {
  // Without this test, passing the current table back would make reset delete it and keep a
  // dangling pointer. Passing null removes the table.
  if (breaks == priceBreaks.get()) return;
  priceBreaks.reset(breaks);
}

// ---- Stock

CStockEvent* CPriceObject::AddStockEvent() {
  // The list owns the event; the returned pointer is for filling it in. Unlike AddStockAdjustment,
  // this neither marks the product changed nor updates an open window.
  auto* event = new CStockEvent;
  GetStockEvents()->Append(event);
  return event;
}

CStockEvent* CPriceObject::AddStockAdjustment(short kind, const CString& reference, double quantity, long long date,
                                              unsigned char counted) {
  CStockEvent* event = AddStockEvent();
  event->SetKind(kind);
  event->SetReference(reference);
  event->SetQuantity(quantity);
  event->SetCounted(counted);
  event->SetDate(date == 0 ? StartOfToday() : date);
  SetResState(kResStateChanged, true);
  // An open window works on a copy: it gets the movement too.
  if (ProductInfoWindow* window = FindProductInfoWindow(this)) {
    CPriceObject* working = window->GetWorkingProduct();
    // When the window edits this very object, the event is already in its list and a second one
    // would count the quantity twice.
    if (working && working != this) {
      // Each list needs an event of its own, since UserRemoveStockEvent deletes the two
      // separately.
      CStockEvent* copied = event->Copy();
      working->GetStockEvents()->Append(copied);
      window->StockEventAdded(copied);
    }
  }
  return event;
}

CStockEvent* CPriceObject::FindStockByRef(short kind, const CString& reference, long long date) {
  if (!stockEvents) return nullptr;
  const std::string wanted = StdString(reference);
  for (long i = 1, n = stockEvents->GetNumItems(); i <= n; ++i) {
    // The cast is unchecked and relies on the list holding nothing but CStockEvent, which is what
    // its factory and AddStockEvent put there.
    auto* event = static_cast<CStockEvent*>(stockEvents->NthItem(i));
    if (event->GetKind() == kind && StdString(event->GetReference()) == wanted &&
        (date == kAnyStockDate || event->GetDate() == date))
      return event;
  }
  return nullptr;
}

void CPriceObject::UserRemoveStockEvent(short kind, const CString& reference, long long date) {
  // With a date of 1 only the first match in list order goes, not every event with that reference.
  // No match leaves the product untouched and unmarked.
  if (CStockEvent* event = FindStockByRef(kind, reference, date)) UserRemoveStockEvent(event);
}

void CPriceObject::UserRemoveStockEvent(CStockEvent* event) {
  // Only an event of this product's own list is deleted here.
  if (!event || !stockEvents || !stockEvents->Contains(event)) return;
  // The same event of an open window's copy goes with it.
  if (ProductInfoWindow* window = FindProductInfoWindow(this)) {
    CPriceObject* working = window->GetWorkingProduct();
    if (working && working != this)
      if (CStockEvent* match = working->FindStockByRef(event->GetKind(), event->GetReference(), event->GetDate())) {
        // The window is told while the event is still alive and in the list, so it can let go of
        // it first.
        window->StockEventRemoving(match);
        working->GetStockEvents()->Remove(match);
        delete match;
      }
  }
  SetResState(kResStateChanged, true);
  // Done last, because the lookup in the working copy reads the kind, reference and date from this
  // event. Remove only detaches it, hence the separate delete.
  stockEvents->Remove(event);
  delete event;
}

double CPriceObject::GetStockLevel() {
  double level = 0;
  if (stockEvents)
    for (long i = 1, n = stockEvents->GetNumItems(); i <= n; ++i) {
      auto* event = static_cast<CStockEvent*>(stockEvents->NthItem(i));
      // Counted events of +10 and -3 with an uncounted one of +5 give 7. Without events the level
      // is 0.
      if (event->IsCounted()) level += event->GetQuantity();
    }
  return level;
}

CString CPriceObject::GetStockLevelDrawText() {
  const double level = GetStockLevel();
  CLocale* locale = CLocale::Current();
  // A NaN level also fails the "greater than 0" test, so it is excluded explicitly and goes on to
  // be formatted as a number.
  if (!(level > 0) && !std::isnan(level) && stockEvents) {
    for (long i = 1, n = stockEvents->GetNumItems(); i <= n; ++i) {
      auto* event = static_cast<CStockEvent*>(stockEvents->NthItem(i));
      // The first uncounted event in list order decides, which need not be the earliest date. If
      // all are counted, the loop ends and the level of 0 or below is shown.
      if (event->IsCounted()) continue;
      return locale ? CString(locale->Date2CString(event->GetDate(), kShortDate)) : CString();
    }
  }
  return locale ? CString(locale->Double2CString(level, true)) : CString();
}

// ---- Catalogue items

void CPriceObject::SetAsOrphan() {
  // Collected first: each item that lets go leaves the dependents' list.
  std::vector<CCatObject*> items;
  if (dependents)
    for (long i = dependents->GetNumItems(); i >= 1; --i)
      if (auto* item = static_cast<CCatObject*>(dependents->NthItem(i)->GetBasedOn(kClassCCatObject)))
        items.push_back(item);
  // Walking the dependents while items remove themselves would shift the positions, so the calls
  // run over the collected pointers. The vector does not own the items.
  for (CCatObject* item : items) item->DropSourceLink();
}
