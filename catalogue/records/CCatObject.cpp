/*
 * Ties an item on a page to a product in a price list: the item stores a product code and a file
 * reference, and finds the live document and product from them on demand. GetObject asks
 * GetListObject, which asks GetDocument, which asks GetListDocument; GetObject and GetDocument
 * keep what they find, depend on it and broadcast the new link. Reading a price, tax or status can
 * therefore create links and notify dependents. RemoveProvider and ProviderChanged clear or move
 * those links when a provider goes or changes, while drawing uses just the links already made.
 */
#include "catalogue/records/CCatObject.h"

#include "app/office/OfficeFileChoosing.h"
#include "app/office/OfficeRegistries.h"
#include "catalogue/records/CCatObjPane.h"
#include "catalogue/records/CProductIcon.h"
#include "documents/links/LinkServices.h"
#include "documents/shared/CMultiUserDoc.h"
#include "framework/core/PStrings.h"
#include "platform/draw/Icons.h"
#include "platform/draw/Region.h"
#include "platform/files/Files.h"
#include "platform/resources/Resources.h"
#include "prefs/CLocale.h"
#include "prefs/CNumberFormat.h"
#include "prefs/CUserPrefs.h"
#include "products/records/CPriceList.h"
#include "products/records/CPriceObject.h"
#include "products/records/CSalesTaxGroup.h"
#include "products/records/ProductInfoWindow.h"
#include "store/objects/StoreIds.h"
#include "store/stream/CDBStream.h"
#include "ui/dialogs/StandardDialogs.h"
#include "util/files/FileRefs.h"
#include "util/files/FileTypes.h"
#include "util/text/NumberText.h"

// GetDocument tests this after its linked document, so an item that is already linked still
// answers while the flag is set.
bool gCatObjectPause = false;

namespace {
// The stream versions that added the item's later fields.
constexpr long kVersionPriceType = 48;
constexpr long kVersionUnit = 77;

// The user preference that shows items small (attribute word 1, mask 2).
constexpr unsigned char kItemsSmallWord = 1;
constexpr unsigned long kItemsSmallMask = 0x2;

// Without loaded preferences the answer is false, so items then show large and keep their display
// info.
bool ItemsShowSmall() { return gUserPrefs && gUserPrefs->GetPrefAttr(kItemsSmallWord, kItemsSmallMask); }

// A file of `type`: by its stored type, or by its name's extension.
bool FileIsOfType(const plat::FSSpec& spec, OSType type) {
  plat::FInfo info{};
  if (plat::FSpGetFInfo(spec, &info) != plat::noErr) return false;
  // The extension is the fallback for a file whose stored type does not match, such as one that
  // carries no Mac type.
  return info.fdType == type || PCFileType2Mac(FName2FileType(spec.name)) == type;
}

// The open document of the file: a price list by its file, any other kind
// through the application's services.
CDocument* OpenDocOf(const FileRef& ref, const plat::FSSpec& spec, OSType type) {
  // Price lists are matched by file reference and need no document services; for other types,
  // missing services read the same as a document that is not open.
  if (type == kPriceListFileType) return OpenPriceListOf(ref);
  CDocumentServices* services = DocumentServices();
  return services ? services->MatchDirectorDoc(spec, type) : nullptr;
}

// The first byte is the length and the characters follow it: the bytes 3, 'a', 'b', 'c' give
// "abc".
std::string PString(ConstStringPtr text) { return std::string(reinterpret_cast<const char*>(text + 1), text[0]); }
}  // namespace

CCatObject::CCatObject() : CCatObject(kTagCatObject, kAEClassCatObject) {}

CCatObject::CCatObject(unsigned short tag, OSType aeClass) : CDBEventObj(tag, aeClass, true, true) {}

// The list is written by hand, so a new stored field must be added here or copies lose it. The
// pane, both links, the resolving flag and the price text keep their initial values. fileExists
// does come along, so the copy's first lookup broadcasts a file change just when the state differs
// from the original's.
CCatObject::CCatObject(const CCatObject& other)
    : CDBEventObj(other),
      sourceFileType(other.sourceFileType),
      fileMissingIcon(other.fileMissingIcon),
      productMissingIcon(other.productMissingIcon),
      productMissingText(other.productMissingText),
      fixedName(other.fixedName),
      defaultIcon(other.defaultIcon),
      displayInfo(other.displayInfo),
      supplierProdCode(other.supplierProdCode),
      unit(other.unit),
      priceTypeID(other.priceTypeID),
      location(other.location),
      fileExists(other.fileExists),
      sourceFile(other.sourceFile) {}

CCatObject::~CCatObject() {
  // The links go first, so no notice reaches a half-destroyed object.
  if (sourceProduct) CDBEventObj::CancelDependency(sourceProduct);
  sourceProduct = nullptr;
  if (sourceDocument) CDBEventObj::CancelDependency(sourceDocument);
  sourceDocument = nullptr;
  // The item owns its pane. A virtual call made here runs this class's version, whatever a derived
  // class overrides.
  RemovePane();
}

// The result is an untyped pointer to the class asked for, so a caller must cast it to exactly
// that class, as GetListObject does with CPriceList.
void* CCatObject::GetBasedOn(short classId) {
  if (classId == kClassCCatObject) return this;
  return CDBEventObj::GetBasedOn(classId);
}

CCatObject* CCatObject::Copy() { return new CCatObject(*this); }

// The order is the stored format: LoadDB must read the fields in this same sequence.
void CCatObject::StoreDB(CDBStream* stream) {
  CDBEventObj::StoreDB(stream);
  stream->StorePoint(location);
  stream->StoreFileRef(&sourceFile);
  stream->StoreCString(displayInfo);
  stream->StoreCString(unit);
  stream->StoreCString(supplierProdCode);
  stream->StoreLong(priceTypeID);
}

void CCatObject::LoadDB(CDBStream* stream) {
  CDBEventObj::LoadDB(stream);
  stream->LoadPoint(&location);
  stream->LoadFileRef(&sourceFile);
  stream->LoadCString(displayInfo);
  // Fields that an older stream lacks keep the value they have. A version 60 stream skips these
  // two texts but still gives a price type; a version 47 stream gives neither, and a new item
  // stays at price type 1.
  if (stream->GetVersionNum() >= kVersionUnit) {
    stream->LoadCString(unit);
    stream->LoadCString(supplierProdCode);
  }
  if (stream->GetVersionNum() >= kVersionPriceType) stream->LoadLong(&priceTypeID);
  // This has to follow the file reference, which decides whether there is a source at all.
  if (!HasASourceDocument()) defaultIcon = kNoSourceIconFamily;
}

// The name is a Pascal string, so a zero first byte means an empty name.
bool CCatObject::HasASourceDocument() { return sourceFile.name[0] != 0; }

void CCatObject::SetDef(const CString& code) {
  // The code goes in first, because the lookup that follows searches the price list by it.
  SetProdCode(code);
  (void)GetObject();
}

void CCatObject::SetFileSpec(const FileRef* ref) {
  // The new reference is in place before the links drop, so a dependent that looks the source up
  // again on hearing of the loss gets the new file.
  sourceFile = *ref;
  DropSourceLink();
  // Cleared last, since RemoveProvider sets the flag when it handles the loss of the document.
  fileExists = false;
}

void CCatObject::SetPriceTypeID(long id) {
  if (id == priceTypeID) return;
  priceTypeID = id;
  // An unlinked item has nothing to refresh from and keeps its stored texts; the change is
  // broadcast either way.
  if (sourceProduct) UpdateStoredListInfo();
  BroadcastChange(kReasonPriceTypeChanged, nullptr);
}

void CCatObject::SetSourceProduct(CDBEventObj* product) {
  if (product == sourceProduct) return;
  if (sourceProduct) CancelDependency(sourceProduct);
  if (!product) return;
  sourceProduct = product;
  DependUpon(product);
  BroadcastChange(kReasonProductLinked, nullptr);
}

void CCatObject::DropSourceLink() {
  if (sourceDocument) CancelDependency(sourceDocument);
  // The field is read afresh here, because losing the document can already have dropped the
  // product through RemoveProvider.
  if (sourceProduct) CancelDependency(sourceProduct);
}

void CCatObject::CheckSourceLink() {
  // Called for its side effect: GetObject links the product if the source document is open.
  if (!sourceProduct) (void)GetObject();
}

// ---- Identity and texts

CPriceObject* CCatObject::GetPriceProduct() { return dynamic_cast<CPriceObject*>(GetObject()); }

void CCatObject::MakeDisplayInfo() {
  if (ItemsShowSmall()) {
    displayInfo = CString();
    return;
  }
  // Works from the existing link and starts no lookup. Without a linked CPriceObject the stored
  // text stays, so an item whose price list is closed still shows its last known specification.
  if (auto* product = dynamic_cast<CPriceObject*>(sourceProduct)) displayInfo = product->GetSpec();
}

CString CCatObject::CreateDefaultInfo() {
  // Unlike MakeDisplayInfo, this looks the product up, ignores the size preference and leaves the
  // stored text alone.
  if (!HasASourceDocument()) return CString();
  CPriceObject* product = GetPriceProduct();
  return product ? product->GetSpec() : CString();
}

CString CCatObject::GetListName() {
  CDBEventObj* product = GetObject();
  return product && product->HasSTDName() ? product->GetName() : CString();
}

CString CCatObject::GetListSuggestions() {
  CPriceObject* product = GetPriceProduct();
  return product ? product->GetSuggestions() : CString();
}

void CCatObject::UpdateStoredListInfo() {
  // A fixed name is kept unless it is empty, in which case the list's name fills it. A product
  // without a standard name yields an empty text, which then becomes the item's name.
  if (sourceProduct && !(fixedName && !GetName().IsEmpty())) SetName(GetListName());
  MakeDisplayInfo();
}

// ---- Location and pane

void CCatObject::SetLocation(Point where) {
  // An unchanged point returns early, so the pane is not moved for nothing.
  if (where.h == location.h && where.v == location.v) return;
  location = where;
  MovePane();
}

// ---- The source document and the product

CDocument* CCatObject::GetListDocument(bool open, bool* exists) {
  // Set at once, so that the early returns below report a missing file.
  if (exists) *exists = false;
  if (!HasASourceDocument()) return nullptr;
  plat::FSSpec spec{};
  if (!FileRef2FSSpec(sourceFile, &spec)) return nullptr;
  CDocument* doc = OpenDocOf(sourceFile, spec, sourceFileType);
  // An open document counts as present without a look at the disk; otherwise the file must be
  // there and of the expected type.
  const bool there = doc || FileIsOfType(spec, sourceFileType);
  // A file is opened just when the caller asked for it and one of the right type is there. The
  // document is then looked up again, so a failed opening leaves it null while the file still
  // counts as present.
  if (!doc && open && there)
    if (CLinkApplication* app = LinkApplication()) {
      (void)app->OpenFSDocument(spec, sourceFileType, false);
      doc = OpenDocOf(sourceFile, spec, sourceFileType);
    }
  if (exists) *exists = there;
  // A shared record file counts only once its file is open.
  if (auto* shared = dynamic_cast<CMultiUserDoc*>(doc); shared && !shared->GetFile()) return nullptr;
  return doc;
}

CDocument* CCatObject::GetDocument(bool open) {
  // An existing link wins, whatever `open` says. The resolving flag stops a nested call, made
  // while a document is being opened, from starting a second lookup; such a call gets null.
  if (sourceDocument || resolving || gCatObjectPause) return sourceDocument;
  bool exists = false;
  CDocument* doc = nullptr;
  resolving = true;
  try {
    doc = GetListDocument(open, &exists);
  } catch (...) {
    // Left set, the flag would block each later lookup by this item.
    resolving = false;
    throw;
  }
  resolving = false;
  if (doc && !sourceDocument) {
    // The field is set before the broadcast, so dependents that ask for the document get the
    // linked one.
    sourceDocument = doc;
    DependUpon(doc);
    BroadcastChange(kReasonDocumentLinked, nullptr);
  }
  // Only a change of state is broadcast. A new item starts at false: finding a closed file sends
  // the appeared reason once, repeated lookups send nothing, and a file missing from the start is
  // never announced as vanished.
  if (bool(fileExists) != exists) {
    fileExists = exists;
    BroadcastChange(exists ? kReasonFileAppeared : kReasonFileVanished, nullptr);
  }
  return sourceDocument;
}

CDBEventObj* CCatObject::GetListObject() {
  if (sourceProduct) return sourceProduct;
  // Passing false keeps a lookup by code from opening a closed file; the product is then simply
  // not found.
  CDocument* doc = GetDocument(false);
  // A source document that is no price list gives null here, and so no product.
  auto* list = doc ? static_cast<CPriceList*>(doc->GetBasedOn(kClassCPriceList)) : nullptr;
  CPriceObject* product = list ? list->FindByCode(GetProdCode()) : nullptr;
  // A product another user deleted is gone for the item too.
  return product && !product->GetResState(kResStateDeleted) ? product : nullptr;
}

CDBEventObj* CCatObject::GetObject() {
  if (sourceProduct) return sourceProduct;
  CDBEventObj* product = GetListObject();
  // Tested again because GetListObject can broadcast a document link, and a dependent may call
  // back and link the product in the meantime.
  if (product && !sourceProduct) {
    // The field must be set before UpdateStoredListInfo, which takes the name just when linked and
    // whose GetListName calls GetObject again; that inner call then returns at once.
    sourceProduct = product;
    DependUpon(product);
    UpdateStoredListInfo();
    BroadcastChange(kReasonProductLinked, nullptr);
  }
  return sourceProduct;
}

// Works through the cases in turn: no source, already open, closed but present, findable
// elsewhere, and last a choice by the user. False does not mean failure, since a file that was
// merely closed is opened and linked and still gives false.
bool CCatObject::ResolveSourceDoc() {
  if (!HasASourceDocument()) {
    AlertDialogString(kSourceTextsList, kNoSourceText);
    return false;
  }
  bool exists = false;
  if (GetListDocument(false, &exists)) return false;
  if (exists) {
    (void)GetDocument(true);
    return false;
  }
  // The search starts from a copy, so the item's reference stays unchanged when nothing is found.
  FileRef found = sourceFile;
  Str255 prompt;
  TCLctopstrcpy(prompt, GetName());
  if (FindLostFile(sourceFile.name, &found, sourceFileType, prompt, 3, nullptr)) {
    SetFileSpec(&found);
    (void)GetDocument(true);
    return true;
  }
  return ChooseNewSource(true);
}

bool CCatObject::ChooseNewSource(bool lost) {
  std::string text = plat::IndString(kSourceTextsList, lost ? kChooseLostSourceText : kChooseOtherSourceText);
  // Parameter 0 is the file name and parameter 1 the item's name.
  text = ReplaceParam(text, PString(sourceFile.name), 0);
  text = ReplaceParam(text, static_cast<const char*>(GetName()), 1);
  Str255 message;
  TCLctopstrcpy(message, text.c_str());
  // Declining here or cancelling the file choice leaves the source and its links untouched.
  if (!ConfirmDialog(message, 0, 0, 0)) return false;
  plat::FSSpec spec{};
  OSType chosenType = 0;
  if (!ChooseTypeFile(&spec, &chosenType, &sourceFileType, 1)) return false;
  FileRef ref{};
  FSSpec2FileRef(spec, &ref);
  SetFileSpec(&ref);
  (void)GetDocument(true);
  // True says that a new source was set, not that its document opened.
  return true;
}

bool CCatObject::OpenInfoDoc(CBaseDoc* /*doc*/, bool /*show*/) {
  CDBEventObj* product = nullptr;
  bool resolved = false;
  if (GetDocument(false)) {
    product = GetObject();
  } else {
    resolved = ResolveSourceDoc();
    // The document is asked for again instead of trusting the result, because ResolveSourceDoc
    // also returns false after opening a closed file.
    if (!GetDocument(false)) {
      // The new source is announced even though its document did not open; on the other path the
      // notice waits until the window or message is done.
      if (resolved) BroadcastChange(kReasonSourceResolved, nullptr);
      return false;
    }
    product = GetObject();
  }
  bool opened = false;
  if (product) {
    opened = OpenListInfoDoc();
  } else {
    // The list is open but holds no product under this code, so the user is told which code and
    // which file.
    std::string text = plat::IndString(kSourceTextsList, kNoProductInListText);
    text = ReplaceParam(text, static_cast<const char*>(GetProdCode()), 0);
    text = ReplaceParam(text, PString(sourceFile.name), 1);
    Str255 message;
    TCLctopstrcpy(message, text.c_str());
    AnswerDialog(message, 0);
  }
  if (resolved) BroadcastChange(kReasonSourceResolved, nullptr);
  return opened;
}

bool CCatObject::OpenListInfoDoc() {
  if (!HasASourceDocument()) {
    AlertDialogString(kSourceTextsList, kNoSourceText);
    return false;
  }
  if (!GetDocument(false)) return false;
  // The list may answer an object that is no CPriceObject; the cast then gives null and no window
  // opens.
  auto* product = dynamic_cast<CPriceObject*>(GetObject());
  ProductInfoWindows* windows = GetProductInfoWindows();
  return product && windows && windows->Open(product);
}

bool CCatObject::CheckSourceStatus(std::string* text, short* icon) {
  text->clear();
  *icon = 0;
  // An item without a source has nothing to report, and neither has one whose product is found.
  if (!HasASourceDocument() || GetObject()) return true;
  // The list is open, so the fault lies with the product code; further down the file itself is
  // closed or missing.
  if (GetDocument(false)) {
    *icon = productMissingIcon;
    *text = plat::IndString(kCatTextsList, productMissingText);
    return false;
  }
  bool exists = false;
  (void)GetListDocument(false, &exists);
  *icon = exists ? kFileClosedIconFamily : fileMissingIcon;
  *text = plat::IndString(kCatTextsList, exists ? kFileClosedText : kFileMissingText);
  return false;
}

// ---- Prices

double CCatObject::GetListCost() {
  // Zero and not available differ: an item tied to no list costs 0, while one whose product cannot
  // be reached has no known cost.
  if (!HasASourceDocument()) return 0.0;
  CPriceObject* product = GetPriceProduct();
  if (!product) return MONEY_VALUE_NA;
  const double cost = product->GetCost();
  CExchangeRate* currency = product->GetCurrency(priceTypeID);
  // The cost is converted with the currency of the item's own price type; without a currency it
  // passes through unchanged, as does the not available marker.
  return currency && !IsMoneyNA(cost) ? currency->ConvertToForeign(cost) : cost;
}

double CCatObject::GetListValueRaw(long priceType) {
  if (!HasASourceDocument()) return 0.0;
  CPriceObject* product = GetPriceProduct();
  return product ? product->GetRetail(priceType) : MONEY_VALUE_NA;
}

double CCatObject::GetListValueQtyDiscount() {
  if (!HasASourceDocument()) return 0.0;
  CPriceObject* product = GetPriceProduct();
  return product ? product->GetQtyDiscount(GetQty()) : 0.0;
}

double CCatObject::GetListValue(long priceType) {
  if (!HasASourceDocument()) return 0.0;
  if (!GetPriceProduct()) return MONEY_VALUE_NA;
  // The marker is a subnormal: it is tested before any arithmetic.
  const double raw = GetListValueRaw(priceType);
  if (IsMoneyNA(raw)) return MONEY_VALUE_NA;
  // The discount is a fraction that depends on GetQty: a raw price of 200 with a discount of 0.1
  // gives 0.9 * 200 = 180.
  return (1.0 - GetListValueQtyDiscount()) * raw;
}

CExchangeRate* CCatObject::GetListCurrency(long priceType) {
  if (!HasASourceDocument()) return nullptr;
  CPriceObject* product = GetPriceProduct();
  return product ? product->GetCurrency(priceType) : nullptr;
}

CSalesTaxGroup* CCatObject::GetSalesTaxGroup() {
  // GetPriceProduct is skipped when there is no source, so no lookup starts.
  CPriceObject* product = HasASourceDocument() ? GetPriceProduct() : nullptr;
  return product ? product->GetSalesTaxGroup(priceTypeID) : nullptr;
}

CString CCatObject::GetTaxCodes() {
  if (CSalesTaxGroup* group = GetSalesTaxGroup()) return group->GetTaxCodes();
  CLocale* locale = CLocale::Current();
  // Without a tax group the locale's first code stands in, or an empty text when there is no
  // locale.
  return locale ? locale->GetTaxCode(1) : CString();
}

double CCatObject::GetGSTValue(const char* taxCode) {
  CSalesTaxGroup* group = GetSalesTaxGroup();
  if (!group) return MONEY_VALUE_NA;
  // The tax is worked out on the price type the group is based on, which need not be the item's
  // own.
  const double amount = GetQtyPrice(group->GetBasedPriceType(priceTypeID));
  if (IsMoneyNA(amount)) return MONEY_VALUE_NA;
  return group->GetTaxValue(amount, taxCode);
}

double CCatObject::GetAfterGSTValue() {
  const double tax = GetGSTValue(nullptr);
  const double price = GetQtyPrice(priceTypeID);
  // Either part missing makes the sum unavailable, so an item without a tax group has no price
  // after tax. A tax of 25 on a price of 100 gives 125.
  if (IsMoneyNA(tax) || IsMoneyNA(price)) return MONEY_VALUE_NA;
  return tax + price;
}

const NumberPattern* CCatObject::GetNumberFormat(bool withCurrency, long priceType) {
  CLocale* locale = CLocale::Current();
  if (withCurrency) {
    // A currency is itself a number pattern, so it serves directly as the format.
    if (CExchangeRate* currency = GetListCurrency(priceType)) return currency;
    return locale->GetCurrencyFormat();
  }
  return locale->GetMoneyFormat();
}

CString& CCatObject::GetPriceText(bool withCurrency, long priceType, bool afterTax) {
  // After tax the amount comes at the item's own price type; `priceType` then just picks the
  // format.
  const double value = afterTax ? GetAfterGSTValue() : GetQtyPrice(priceType);
  if (IsMoneyNA(value)) {
    priceText = plat::IndString(kCatTextsList, kPriceNAText).c_str();
    return priceText;
  }
  std::string text;
  // A nonzero result means the formatting failed, and the text is left empty.
  if (CLocale::Current()->Double2StringFmt(value, &text, *GetNumberFormat(withCurrency, priceType)) != 0) text.clear();
  priceText = text.c_str();
  return priceText;
}

// ---- Icons

CProductIcon* CCatObject::GetListIcon() {
  // Uses the links as they are, so drawing an item never looks up a source or opens a file.
  auto* product = dynamic_cast<CPriceObject*>(sourceProduct);
  if (!product || !sourceDocument) return nullptr;
  auto* list = static_cast<CPriceList*>(sourceDocument->GetBasedOn(kClassCPriceList));
  return list ? list->GetObjIcon(product) : nullptr;
}

void CCatObject::DrawIcon(const Rect* frame, bool selected) {
  const short transform = selected ? plat::kTransformSelected : plat::kTransformNone;
  CProductIcon* icon = GetIcon();
  // An icon without data counts as none, and a default icon of 0 then draws nothing.
  if (icon && !icon->GetSuite().Empty()) {
    icon->PlotIconObj(frame, selected);
  } else if (defaultIcon != 0) {
    (void)plat::PlotIconID(frame, plat::kAlignNone, transform, defaultIcon);
  }
}

void CCatObject::GetIconRgn(plat::RgnHandle rgn, const Rect* frame) {
  plat::RgnHandle outline = plat::NewRgn();
  CProductIcon* icon = GetIcon();
  try {
    // The same choice as in DrawIcon, so that the region matches what is drawn.
    if (icon && !icon->GetSuite().Empty()) {
      icon->IconObjToRgn(outline, frame);
    } else if (defaultIcon != 0) {
      (void)plat::IconIDToRgn(outline, frame, plat::kAlignNone, defaultIcon);
    }
  } catch (...) {
    // The scratch region belongs to this method alone and must be freed before the exception goes
    // on.
    plat::DisposeRgn(outline);
    throw;
  }
  // The outline is added to what `rgn` already holds, which lets a caller gather several items in
  // one region.
  plat::UnionRgn(rgn, outline, rgn);
  plat::DisposeRgn(outline);
}

// ---- Scripting

void CCatObject::AESelectObject(unsigned char select) {
  // No selection state is kept here; dependents act on the notice.
  BroadcastChange(select ? kReasonScriptSelected : kReasonScriptDeselected, nullptr);
}

// ---- Providers

void CCatObject::RemoveProvider(CCollaborator* provider) {
  CDBEventObj::RemoveProvider(provider);
  if (!provider) return;
  // The pointer is cleared before the broadcast, so a dependent that asks for the product starts a
  // new lookup instead of getting the departing one.
  if (provider == sourceProduct) {
    sourceProduct = nullptr;
    BroadcastChange(kReasonProductLinkLost, nullptr);
  } else if (pane && provider == static_cast<CCollaborator*>(pane)) {
    pane = nullptr;
  } else if (sourceDocument && provider == static_cast<CCollaborator*>(sourceDocument)) {
    sourceDocument = nullptr;
    // A document that closes is taken to leave its file behind. If the file turns out to be gone,
    // the next lookup sees the difference and broadcasts that it vanished.
    fileExists = true;
    // The product belongs to the list that is going, so its link cannot outlive the document's.
    if (sourceProduct) CancelDependency(sourceProduct);
    BroadcastChange(kReasonDocumentLost, nullptr);
  }
}

void CCatObject::ProviderChanged(CCollaborator* provider, long reason, void* info) {
  switch (reason) {
    case kReasonResStateChanged:
      // Whatever the new state is, the link goes. A later GetObject links the product again unless
      // the list now marks it as deleted.
      if (sourceProduct && provider == sourceProduct) CancelDependency(sourceProduct);
      return;
    case kChangeResigned: {
      if (!sourceProduct || provider != sourceProduct) return;
      // A fresh copy of the product takes its place: the item follows it.
      auto* successor = static_cast<CDBObject*>(info);
      // A successor that gives no CDBEventObj is treated as no successor.
      auto* next = successor ? static_cast<CDBEventObj*>(successor->GetBasedOn(kClassCDBEventObj)) : nullptr;
      CDBEventObj* old = sourceProduct;
      if (next) DependUpon(next);
      // Replaced before the old dependency is cancelled, so RemoveProvider finds no match for the
      // old product and neither clears the new link nor reports a loss. With no successor, the
      // broadcast below is thus the one notice of it.
      sourceProduct = next;
      CDBEventObj::CancelDependency(old);
      if (!next) {
        BroadcastChange(kReasonProductLinkLost, nullptr);
        return;
      }
      UpdateStoredListInfo();
      BroadcastChange(kReasonPriceTypeChanged, nullptr);
      return;
    }
    case kReasonSourceResolved:
    case kReasonPriceTypeChanged:
    case kChangePriceIcons:
    case kChangePriceSettings:
    case kChangeProdGroups:
      // These reasons count from any provider and go out again as a single reason, so dependents
      // have one case to handle.
      if (sourceProduct) UpdateStoredListInfo();
      BroadcastChange(kReasonPriceTypeChanged, nullptr);
      return;
    default:
      CDBEventObj::ProviderChanged(provider, reason, info);
  }
}

// ---- Pane

void CCatObject::ShowPane(CBinderView* view, CBureaucrat* supervisor) {
  // Read now, because RemovePane deletes the old pane.
  const bool wasHighlighted = pane && pane->GetHilite();
  RemovePane();
  if (ItemsShowSmall()) {
    pane = new CCatObjPane(this, view, supervisor);
  } else {
    pane = new CCatBigPane(this, view, supervisor);
  }
  // Through this dependency RemoveProvider clears the field if the pane goes away by itself.
  DependUpon(pane);
  if (wasHighlighted) pane->SetHilite(true);
}

void CCatObject::RemovePane() {
  CCatObjPane* old = pane;
  if (!old) return;
  // Cleared first, so the cancelled dependency finds no pane to match and nothing called from here
  // reaches one about to be deleted.
  pane = nullptr;
  CancelDependency(old);
  // Prepare sets up the drawing environment that Refresh relies on to mark the pane's area for
  // redrawing, so both must come before the deletion.
  old->Prepare();
  old->Refresh();
  delete old;
}

void CCatObject::MovePane() {
  if (pane) pane->SetObjLoc(location);
}
