/*
 * Carries a dropped file's reference, kind and drop point through a stream. StoreDB and LoadDB
 * must keep the same order, creator before type, or the two values would change places.
 */
#include "ui/drag/CExternalDragFile.h"

#include "store/stream/CDBStream.h"
#include "util/files/FileRefs.h"

CExternalDragFile::CExternalDragFile() : CDBObject(kTagExternalDragFile) {}

CExternalDragFile* CExternalDragFile::Copy() { return new CExternalDragFile(*this); }

void CExternalDragFile::StoreDB(CDBStream* stream) {
  CDBObject::StoreDB(stream);
  stream->StoreFileRef(&fileRef);
  stream->StorePoint(location);
  stream->StoreUnsignedLong(fileCreator);
  stream->StoreUnsignedLong(fileType);
}

void CExternalDragFile::LoadDB(CDBStream* stream) {
  CDBObject::LoadDB(stream);
  // Read into locals first, so a read that raises leaves these four fields as they were.
  FileRef ref{};
  Point where{};
  unsigned long creator = 0, type = 0;
  stream->LoadFileRef(&ref);
  stream->LoadPoint(&where);
  stream->LoadUnsignedLong(&creator);
  stream->LoadUnsignedLong(&type);
  fileRef = ref;
  location = where;
  fileCreator = OSType(creator);
  fileType = OSType(type);
}

void CExternalDragFile::SetFileSpec(const plat::FSSpec& spec, OSType type, OSType creator) {
  FSSpec2FileRef(spec, &fileRef);
  fileType = type;
  fileCreator = creator;
}

bool CExternalDragFile::GetFileSpec(plat::FSSpec* spec) const { return FileRef2FSSpec(fileRef, spec); }
