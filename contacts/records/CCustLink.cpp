/*
 * Keeps a link's target as a file reference plus sub-file id, with a display text beside them, and
 * carries all three through copies and the stream. Pointers given to GetFileSpec and SetFileSpec
 * may be null, which skips that part. StoreDB and LoadDB must keep the same field order, base
 * record first, as no version is checked here.
 */
#include "contacts/records/CCustLink.h"

#include "store/stream/CDBStream.h"
#include "util/files/FileRefs.h"

CCustLink::CCustLink() : CDBResObject(kTagCustLink, kClassCustLink, kRecCustLink, false, true) {}

CCustLink::CCustLink(const CCustLink& other)
    : CDBResObject(other), itsFileRef(other.itsFileRef), itsSubFileID(other.itsSubFileID), itsDisplay(other.itsDisplay) {}

CCustLink::~CCustLink() = default;

CCustLink* CCustLink::Copy() { return new CCustLink(*this); }

bool CCustLink::MatchesRef(const FileRef* file, long subFileID) const {
  return file && subFileID == itsSubFileID && EqualFileRef(*file, itsFileRef);
}

void CCustLink::GetFileSpec(FileRef* file, long* subFileID) const {
  if (file) *file = itsFileRef;
  if (subFileID) *subFileID = itsSubFileID;
}

bool CCustLink::GetFileSpec(plat::FSSpec* spec, long* subFileID) const {
  // The id is handed out even when the result is false, as with a null `spec`.
  if (subFileID) *subFileID = itsSubFileID;
  return spec && FileRef2FSSpec(itsFileRef, spec);
}

void CCustLink::SetFileSpec(const FileRef* file, const long* subFileID) {
  if (file) itsFileRef = *file;
  if (subFileID) itsSubFileID = *subFileID;
}

void CCustLink::StoreDB(CDBStream* stream) {
  CDBResObject::StoreDB(stream);
  stream->StoreFileRef(&itsFileRef);
  stream->StoreLong(itsSubFileID);
  stream->StoreCString(itsDisplay);
}

void CCustLink::LoadDB(CDBStream* stream) {
  CDBResObject::LoadDB(stream);
  stream->LoadFileRef(&itsFileRef);
  stream->LoadLong(&itsSubFileID);
  stream->LoadCString(itsDisplay);
}
