#include "store/objects/CRecentFile.h"

#include "store/objects/CObjectList.h"
#include "store/stream/CDBStream.h"
#include "util/files/FileRefs.h"
#include "util/files/FileTypes.h"

namespace {

// The portable code of a type; a type the table does not know is its own
// code, so nothing is lost on the way back.
unsigned long PortableType(OSType type) {
  const OSType code = MacFileType2PC(type);
  return code ? code : type;
}

OSType TypeOfPortable(unsigned long code) {
  const OSType type = PCFileType2Mac(OSType(code));
  return type ? type : OSType(code);
}

}  // namespace

CDBObject* CUserPrefs_recentFiles(unsigned short tag, long) {
  return tag == kTagRecentFile ? new CRecentFile : nullptr;
}

CRecentFile::CRecentFile() : CDBObject(kTagRecentFile) {}

CRecentFile* CRecentFile::Copy() { return new CRecentFile(*this); }

void CRecentFile::StoreDB(CDBStream* stream) {
  CDBObject::StoreDB(stream);
  stream->StoreFileRef(&fileRef);
  stream->StoreUnsignedLong(PortableType(fileType));
  stream->StoreLong(subContactID);
  stream->StoreLong(windowKind);
  stream->StoreCString(name);
}

void CRecentFile::LoadDB(CDBStream* stream) {
  // Read into locals first: a damaged entry leaves this one as it was.
  CDBObject::LoadDB(stream);
  FileRef ref{};
  unsigned long code = 0;
  long sub = 0, kind = 0;
  CString text;
  stream->LoadFileRef(&ref);
  stream->LoadUnsignedLong(&code);
  stream->LoadLong(&sub);
  stream->LoadLong(&kind);
  stream->LoadCString(text);
  fileRef = ref;
  fileType = TypeOfPortable(code);
  subContactID = sub;
  windowKind = kind;
  name = text;
}

bool CRecentMenu_FindDoc(const CRecentFile& entry, const CRecentFile& other) {
  return EqualFileRef(entry.fileRef, other.fileRef) && entry.subContactID == other.subContactID;
}

CObjectList* NewRecentList() {
  auto* list = new CObjectList(true, false, false, false);
  list->SetMasterProc(CUserPrefs_recentFiles);
  // Entries read before a damaged one are kept: the rest of the list is
  // worth more than the one entry lost.
  list->SetUndoFailedLoad(false);
  return list;
}
