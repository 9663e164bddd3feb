// A catalogue item as scripts see it: its product code, source file,
// source document and product as properties, its fields in the records of
// new-element events, and the page it is on.

#include "catalogue/records/CCatObjPane.h"
#include "catalogue/records/CCatObject.h"
#include "framework/core/Failures.h"
#include "framework/documents/CDocument.h"
#include "framework/scripting/CAppleEvent.h"
#include "framework/scripting/CAppleEventObject.h"
#include "platform/resources/Resources.h"
#include "products/records/CPriceObject.h"
#include "products/records/CPriceObjectClip.h"
#include "products/records/ProductInfoWindow.h"
#include "quotes/records/CBinderView.h"
#include "quotes/records/CPageQuote.h"
#include "store/objects/StoreIds.h"
#include "store/objects/StoredAE.h"
#include "ui/dialogs/StandardDialogs.h"
#include "util/files/FileRefs.h"

namespace {
constexpr DescType kPropProdCode = FourCC("pCde");
constexpr DescType kPropSourceFile = FourCC("fSpc");
constexpr DescType kPropSourceDoc = FourCC("sDoc");
constexpr DescType kPropProduct = FourCC("sObj");
constexpr AEKeyword kKeyLocation = FourCC("kpos");
constexpr AEKeyword kKeySourceFile = FourCC("kfil");
// Not the name's keyword: the name is written just before it.
constexpr AEKeyword kKeyDisplayInfo = FourCC("speC");

// The application's texts: an item's name when a script gives none.
constexpr short kAppTextsList = 128;
constexpr short kUntitledItemText = 5;

constexpr short kErrNotOnPage = 6;
}  // namespace

bool CCatObject::GetFileSpec(plat::FSSpec* spec) { return FileRef2FSSpec(sourceFile, spec); }

void CCatObject::SetFileSpec(const plat::FSSpec* spec) {
  FileRef ref;
  FSSpec2FileRef(*spec, &ref);
  SetFileSpec(&ref);
}

void CCatObject::BorrowData(CCatObject* other) {
  if (!other || other == this) return;
  SetProdCode(other->GetProdCode());
  SetName(other->GetName());
  SetFileSpec(&other->sourceFile);
  SetLocation(other->GetLocation());
}

void CCatObject::BorrowPriceClipData(CPriceObjectClip* clip) {
  if (!clip) return;
  FileRef ref{};
  clip->GetFileSpec(&ref);
  SetFileSpec(&ref);
  SetName(clip->GetName());
  SetProdCode(clip->GetProdCode());
  SetUnit(clip->GetUnit());
  SetSupplierProdCode(clip->GetSupplierProdCode());
}

CObjectList* CCatObject::GetPage() {
  auto* page = dynamic_cast<CObjectList*>(containerObject);
  if (!page || page->GetClassID() != kAEClassPage)
    Failure(kErrNotOnPage, SpecifyMsg(kScriptingErrorsList, kNotOnPageText));
  return page;
}

void CCatObject::DoPropertyGetDataEvent(DescType property, const AEDesc* requestedType, AEDesc* result) {
  switch (property) {
    case kPropProdCode:
      return CreateDesc(plat::typeChar, static_cast<const char*>(GetProdCode()), GetProdCode().length(), result);
    case kPropSourceFile: {
      plat::FSSpec spec{};
      if (!GetFileSpec(&spec)) FailOSErr(plat::fnfErr);
      return CreateDesc(plat::typeFSS, &spec, sizeof spec, result);
    }
    case kPropSourceDoc:
      if (CDocument* doc = GetDocument(true)) doc->MakeSelfSpecifier(result);
      return;
    case kPropProduct: {
      if (!GetDocument(true)) return;
      CDBEventObj* product = GetObject();
      // An open info window edits a copy: a script reads and sets that.
      if (auto* priced = dynamic_cast<CPriceObject*>(product)) {
        ProductInfoWindows* windows = GetProductInfoWindows();
        ProductInfoWindow* window = windows ? windows->Find(priced) : nullptr;
        if (CPriceObject* copy = window ? window->GetWorkingProduct() : nullptr) product = copy;
      }
      if (product) product->MakeSelfSpecifier(result);
      return;
    }
    default:
      return CDBEventObj::DoPropertyGetDataEvent(property, requestedType, result);
  }
}

void CCatObject::DoPropertySetDataEvent(DescType property, const AEDesc* data) {
  switch (property) {
    case kPropSourceFile: {
      plat::FSSpec spec{};
      GetDescData(data, &spec, sizeof spec);
      return SetFileSpec(&spec);
    }
    case kPropProdCode: {
      Str255 code = {};
      GetDescString(data, code, 255);
      SetProdCode(CString(code));
      DropSourceLink();
      return;
    }
    default:
      return CDBEventObj::DoPropertySetDataEvent(property, data);
  }
}

void CCatObject::StoreAE(AEDesc* record) {
  CDBEventObj::StoreAE(record);
  StoreAEPoint(location, kKeyLocation, record);
  plat::FSSpec spec{};
  if (HasASourceDocument() && GetFileSpec(&spec)) StoreAEFSSpec(&spec, kKeySourceFile, record);
  if (!displayInfo.IsEmpty()) StoreAECString(displayInfo, kKeyDisplayInfo, record);
}

void CCatObject::LoadAE(CAppleEvent* event) {
  CDBEventObj::LoadAE(event);
  // The item is not on a page yet: its pane, if any, stays where it is.
  (void)LoadAEPoint(&location, kKeyLocation, event, false);
  plat::FSSpec spec{};
  if (LoadAEFSSpec(&spec, kKeySourceFile, event, false)) SetFileSpec(&spec);
  (void)LoadAECString(displayInfo, kKeyDisplayInfo, event, false, this);
  if (!HasASourceDocument()) defaultIcon = kNoSourceIconFamily;
  if (GetName().IsEmpty()) SetName(plat::IndString(kAppTextsList, kUntitledItemText).c_str());
}

CAppleEventObject* CCatObject::DoQEventGetInfo() {
  CObjectList* page = GetPage();
  auto* quotePage = dynamic_cast<CPageQuote*>(page);
  CBinderView* view = quotePage ? quotePage->GetDisplayMode() : nullptr;
  OpenInfoDoc(view ? view->GetViewDocument() : nullptr, true);
  return nullptr;
}

void CCatObject::DoQEventDelete(CAppleEvent* /*event*/, AEDesc* /*reply*/) {
  // Every page the item can be on here is a quote page; the catalogue's
  // own pages bring their own deletion.
  CObjectList* page = GetPage();
  auto* quotePage = dynamic_cast<CPageQuote*>(page);
  if (!quotePage) Failure(kErrNotOnPage, SpecifyMsg(kScriptingErrorsList, kNotOnPageText));
  quotePage->DeleteObject(this);
}

void CCatObject::HandInResignation(CDBObject* successor) {
  auto* next = successor ? static_cast<CCatObject*>(successor->GetBasedOn(kClassCCatObject)) : nullptr;
  if (next && next != this && pane) {
    next->RemovePane();
    CCollaborator* held = pane;
    pane = nullptr;
    next->pane = static_cast<CCatObjPane*>(HandOverObject(&held, next));
  }
  // The pane hears of the successor here and follows it.
  CDBEventObj::HandInResignation(successor);
}
