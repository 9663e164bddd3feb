#include "catalogue/records/CCatObject.h"

#include "store/objects/StoreIds.h"
#include "store/stream/CDBStream.h"
#include "util/text/NumberText.h"

namespace {
// The stream versions that added the item's later fields.
constexpr long kVersionPriceType = 48;
constexpr long kVersionUnit = 77;
}  // namespace

CCatObject::CCatObject() : CCatObject(kTagCatObject, kAEClassCatObject) {}

CCatObject::CCatObject(unsigned short tag, OSType aeClass) : CDBEventObj(tag, aeClass, true, true) {}

CCatObject::CCatObject(const CCatObject& other)
    : CDBEventObj(other),
      fixedName(other.fixedName),
      defaultIcon(other.defaultIcon),
      displayInfo(other.displayInfo),
      supplierProdCode(other.supplierProdCode),
      unit(other.unit),
      priceTypeID(other.priceTypeID),
      location(other.location),
      fileExists(other.fileExists),
      sourceFile(other.sourceFile) {}

CCatObject::~CCatObject() = default;

void* CCatObject::GetBasedOn(short classId) {
  if (classId == kClassCCatObject) return this;
  return CDBEventObj::GetBasedOn(classId);
}

CCatObject* CCatObject::Copy() { return new CCatObject(*this); }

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
  if (stream->GetVersionNum() >= kVersionUnit) {
    stream->LoadCString(unit);
    stream->LoadCString(supplierProdCode);
  }
  if (stream->GetVersionNum() >= kVersionPriceType) stream->LoadLong(&priceTypeID);
  if (!HasASourceDocument()) defaultIcon = kNoSourceIconFamily;
}

bool CCatObject::HasASourceDocument() { return sourceFile.name[0] != 0; }

void CCatObject::SetFileSpec(const FileRef* ref) {
  sourceFile = *ref;
  DropSourceLink();
  fileExists = false;
}

void CCatObject::SetPriceTypeID(long id) {
  if (id == priceTypeID) return;
  priceTypeID = id;
  BroadcastChange(kReasonPriceTypeChanged, nullptr);
}

void CCatObject::SetSourceProduct(CDBEventObj* product) {
  if (product == sourceProduct) return;
  DropSourceLink();
  if (!product) return;
  sourceProduct = product;
  DependUpon(product);
  BroadcastChange(kReasonProductLinked, nullptr);
}

void CCatObject::DropSourceLink() {
  if (sourceProduct) CancelDependency(sourceProduct);
}

double CCatObject::GetListValue(long /*priceType*/) {
  // The price list that would answer for the product is not linked here
  // yet: without a source there is no price to miss.
  return HasASourceDocument() ? MONEY_VALUE_NA : 0.0;
}

void CCatObject::RemoveProvider(CCollaborator* provider) {
  CDBEventObj::RemoveProvider(provider);
  if (sourceProduct && provider == sourceProduct) {
    sourceProduct = nullptr;
    BroadcastChange(kReasonProductLinkLost, nullptr);
  }
}

void CCatObject::ProviderChanged(CCollaborator* provider, long reason, void* info) {
  if (reason == kReasonResStateChanged && sourceProduct && provider == sourceProduct) {
    DropSourceLink();
    return;
  }
  CDBEventObj::ProviderChanged(provider, reason, info);
}
