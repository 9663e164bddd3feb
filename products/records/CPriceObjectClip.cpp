#include "products/records/CPriceObjectClip.h"

#include "catalogue/records/CProductIcon.h"
#include "store/stream/CDBStream.h"
#include "util/files/FileRefs.h"

CPriceObjectClip::CPriceObjectClip() : icon(std::make_unique<CProductIcon>()) {}

CPriceObjectClip::CPriceObjectClip(CPriceObject& product, const FileRef* file, CProductIcon* productIcon,
                                   Point where)
    : CPriceObject(product),
      icon(productIcon ? productIcon->Copy() : new CProductIcon()),
      location(where) {
  if (file) listFile = *file;
}

CPriceObjectClip::CPriceObjectClip(const CPriceObjectClip& other)
    : CPriceObject(other),
      listFile(other.listFile),
      icon(other.icon->Copy()),
      location(other.location),
      groupName(other.groupName) {}

CPriceObjectClip::~CPriceObjectClip() = default;

bool CPriceObjectClip::GetFileSpec(plat::FSSpec* spec) const {
  // A clip made outside a price list names no file.
  if (listFile.name[0] == 0) return false;
  return FileRef2FSSpec(listFile, spec);
}

void CPriceObjectClip::GetClipData(CDBStream* stream) {
  CPriceObject::StoreDB(stream);
  stream->StoreFileRef(&listFile);
  icon->StoreDB(stream);
  stream->StoreCString(groupName);
}

void CPriceObjectClip::SetClipData(CDBStream* stream) {
  // Everything is read into scratch objects first: a clip cut short or
  // damaged anywhere fails without taking half of it.
  CPriceObject product;
  product.LoadDB(stream);
  FileRef file;
  stream->LoadFileRef(&file);
  auto readIcon = std::make_unique<CProductIcon>();
  readIcon->LoadDB(stream);
  CString group;
  stream->LoadCString(group);

  // The product passes through its current stored form, which holds all
  // that any older form held.
  CDBStream current(kStreamVersion);
  product.StoreDB(&current);
  CPriceObject::LoadDB(&current);
  listFile = file;
  icon = std::move(readIcon);
  groupName = group;
}
