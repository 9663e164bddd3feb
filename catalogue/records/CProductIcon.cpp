#include "catalogue/records/CProductIcon.h"

#include <array>
#include <vector>

#include "store/objects/StoreIds.h"
#include "store/stream/CDBStream.h"

namespace {

// The parts in stored order: "ICN#", "icl4", "icl8", "ics#", "ics4", "ics8".
std::array<std::vector<plat::UInt8>*, 6> Parts(plat::IconFamily& f) {
  return {&f.large1, &f.large4, &f.large8, &f.small1, &f.small4, &f.small8};
}

void StorePart(CDBStream* stream, const std::vector<plat::UInt8>& part) {
  stream->StoreLong(static_cast<long>(part.size()));
  if (!part.empty()) stream->StorePart(part.data(), static_cast<long>(part.size()));
}

std::vector<plat::UInt8> LoadPart(CDBStream* stream) {
  long count = 0;
  stream->LoadLong(&count);
  // The count comes from a file: check the bytes are there before
  // making room for them.
  if (count < 0 || !stream->CanReadMore(count)) FailStore(kFailEndOfData);
  std::vector<plat::UInt8> part(static_cast<std::size_t>(count));
  if (count > 0) stream->LoadPart(part.data(), count);
  return part;
}

}  // namespace

CProductIcon::CProductIcon() : CDBResObject(kTagProductIcon, kAEClassProductIcon, kResTypeProductIcon, false, false) {}

void* CProductIcon::GetBasedOn(short classId) {
  if (classId == kClassCProductIcon) return this;
  return CDBResObject::GetBasedOn(classId);
}

void CProductIcon::StoreDB(CDBStream* stream) {
  CDBResObject::StoreDB(stream);
  for (std::vector<plat::UInt8>* part : Parts(suite)) StorePart(stream, *part);
}

void CProductIcon::LoadDB(CDBStream* stream) {
  CDBResObject::LoadDB(stream);
  // Read every part before taking any, so that damaged data leave the
  // icon as it was.
  plat::IconFamily read;
  for (std::vector<plat::UInt8>* part : Parts(read)) *part = LoadPart(stream);
  suite = std::move(read);
  if (stream->GetVersionNum() < kObjectFormVersion) SetElementID(CDBEventObjConvertElementID);
}

void CProductIcon::PlotIconObj(const Rect* r, bool hilite) {
  plat::PlotIconFamily(r, plat::kAlignNone, hilite ? plat::kTransformSelected : plat::kTransformNone, suite);
}

bool CProductIcon::GetSmallIcons(plat::IconFamily* family) {
  if (suite.small1.empty() && suite.small4.empty() && suite.small8.empty()) return false;
  *family = plat::IconFamily{};
  family->small1 = suite.small1;
  family->small4 = suite.small4;
  family->small8 = suite.small8;
  return true;
}

bool EqualProductIcon(const CProductIcon& a, const CProductIcon& b) {
  if (a.GetDBElementID() == 0 && b.GetDBElementID() == 0) return true;
  const plat::IconFamily& x = a.GetSuite();
  const plat::IconFamily& y = b.GetSuite();
  return x.large1 == y.large1 && x.large8 == y.large8 && x.small8 == y.small8;
}
