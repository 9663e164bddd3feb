/*
 * Gives a catalogue item an optional tax group of its own, which it owns, stores after the item's
 * part and deep-copies with the item. The GetSalesTaxGroup override puts that group ahead of the
 * product's, and the inherited tax methods pick it up through that call.
 */
#include "catalogue/records/CCatTaxObject.h"

#include "products/records/CSalesTaxGroupEnsam.h"
#include "products/records/CSalesTaxGroupPtrs.h"
#include "store/stream/CDBStream.h"

namespace {
constexpr long kVersionOwnTaxes = 64;
}  // namespace

CCatTaxObject::CCatTaxObject() = default;

CCatTaxObject::CCatTaxObject(unsigned short tag, OSType aeClass) : CCatObject(tag, aeClass) {}

CCatTaxObject::CCatTaxObject(const CCatTaxObject& other)
    : CCatObject(other), ownTaxes(other.ownTaxes ? other.ownTaxes->Copy() : nullptr) {}

// Defined here because deleting the held group needs its full type, which the header just
// declares.
CCatTaxObject::~CCatTaxObject() = default;

void* CCatTaxObject::GetBasedOn(short classId) {
  if (classId == kClassCCatTaxObject) return this;
  return CCatObject::GetBasedOn(classId);
}

CCatTaxObject* CCatTaxObject::Copy() { return new CCatTaxObject(*this); }

void CCatTaxObject::StoreDB(CDBStream* stream) {
  CCatObject::StoreDB(stream);
  // The flag is written even without a group, since the loader reads it first.
  stream->StoreBoolean(ownTaxes != nullptr);
  if (ownTaxes) ownTaxes->StoreDB(stream);
}

void CCatTaxObject::LoadDB(CDBStream* stream) {
  CCatObject::LoadDB(stream);
  // Older streams hold no flag, so reading one would consume bytes that belong to something else.
  if (stream->GetVersionNum() >= kVersionOwnTaxes) LoadOwnTaxGroup(stream);
}

void CCatTaxObject::LoadOwnTaxGroup(CDBStream* stream) {
  if (!stream->LoadBoolean()) {
    ownTaxes.reset();
    return;
  }
  // Read into a group of its own first, so a damaged group leaves the
  // item's as it was.
  auto group = std::make_unique<CSalesTaxGroupEnsam>(!IsInvoiceLine());
  group->LoadDB(stream);
  ownTaxes = std::move(group);
}

CSalesTaxGroup* CCatTaxObject::GetSalesTaxGroup() {
  if (ownTaxes) return ownTaxes.get();
  return CCatObject::GetSalesTaxGroup();
}

// Deletes the former group, so the group already held must not be passed in.
void CCatTaxObject::SetSalesTaxGroup(CSalesTaxGroupEnsam* group) { ownTaxes.reset(group); }

// The copy is made before the old group is deleted, so the item's own group is a valid argument.
void CCatTaxObject::CopySalesTaxGroup(CSalesTaxGroupEnsam* group) { SetSalesTaxGroup(group ? group->Copy() : nullptr); }

void CCatTaxObject::CopySalesTaxGroup(CSalesTaxGroupPtrs* refs) {
  // With no usable references the own group is removed, and the item falls back on its product's
  // taxes.
  if (!refs || !refs->HasValidPtrs()) return SetSalesTaxGroup(nullptr);
  SetSalesTaxGroup(new CSalesTaxGroupEnsam(*refs, true));
}
