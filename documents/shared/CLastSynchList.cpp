/*
 * Stores and reloads the record of a file's last synchronisation, and finds the partner file
 * again. The partner is held twice, as a plain reference and as an optional alias; SetFileRefAlias
 * replaces both, and GetFileRef tries the alias first. The alias belongs to this object and is
 * released with it.
 */
#include "documents/shared/CLastSynchList.h"

#include "framework/core/CException.h"
#include "framework/core/Failures.h"
#include "store/stream/CDBStream.h"
#include "util/files/FileCopy.h"
#include "util/files/FileRefs.h"
#include "util/files/Folders.h"

namespace {
constexpr short kClassCLastSynchList = 5284;
constexpr short kCancelled = 1;
}  // namespace

CLastSynchList::CLastSynchList() : CDBResObject(kTagLastSynchList, FourCC("nada"), kLastSynchType, false, false) {
  SetResID(kLastSynchID);
}

CLastSynchList::~CLastSynchList() { ForgetAlias(&peerAlias); }

void* CLastSynchList::GetBasedOn(short classId) {
  return classId == kClassCLastSynchList ? this : CDBResObject::GetBasedOn(classId);
}

// The fields carry no names here, so LoadDB must read them in exactly this order. A new field can
// only go at the end, where older records simply stop.
void CLastSynchList::StoreDB(CDBStream* stream) {
  CDBResObject::StoreDB(stream);
  stream->StoreUnsignedLong(ownStamp);
  stream->StoreUnsignedLong(peerStamp);
  stream->StoreFileRef(&peerFile);
  stream->StoreAlias(peerAlias);
  stream->StoreChar(connectionKind);
  stream->StoreUnsignedLong(ipAddress);
  stream->StoreCString(host);
  stream->StoreCString(phoneNumber);
  stream->StoreCString(serialPort);
  stream->StoreCString(modemInit);
  stream->StoreShort(modemSpeed);
  stream->StoreCString(peerFolderName);
}

void CLastSynchList::LoadDB(CDBStream* stream) {
  CDBResObject::LoadDB(stream);
  unsigned long own = 0, peer = 0;
  stream->LoadUnsignedLong(&own);
  stream->LoadUnsignedLong(&peer);
  stream->LoadFileRef(&peerFile);
  // The stamps and the reference are required: they are read outside the try block, so a record
  // too short for them fails to load.
  ownStamp = plat::UInt32(own);
  peerStamp = plat::UInt32(peer);
  // Records written by older programs end anywhere from here on.
  try {
    stream->LoadAlias(&peerAlias);
    stream->LoadChar(&connectionKind);
    unsigned long address = 0;
    stream->LoadUnsignedLong(&address);
    ipAddress = plat::UInt32(address);
    stream->LoadCString(host);
    stream->LoadCString(phoneNumber);
    stream->LoadCString(serialPort);
    stream->LoadCString(modemInit);
    stream->LoadShort(&modemSpeed);
    stream->LoadCString(peerFolderName);
  } catch (const CException&) {
    // The alias goes even if it was read whole and the cut came later. A record ending after the
    // address keeps its connection kind and address, and GetFileRef then falls back on the stored
    // reference.
    ForgetAlias(&peerAlias);
  }
}

void CLastSynchList::SetFileRefAlias(const FileRef* ref, const plat::AliasRecord* alias) {
  ForgetAlias(&peerAlias);
  SetFileRef(&peerFile, *ref);
  if (alias) peerAlias = new plat::AliasRecord(*alias);
  plat::SInt16 volume = 0;
  plat::Str255 folder = {};
  // Works from the reference just stored, and the volume must be found first because the folder id
  // is looked up on it.
  if (VolName2VRef(peerFile.vName, &volume) && GetFolderName(volume, peerFile.parID, folder))
    peerFolderName = CString(folder);
  else
    peerFolderName = CString("");
}

void CLastSynchList::GetFileRef(FileRef* ref) {
  if (peerAlias) {
    plat::FSSpec found{};
    bool changed = false;
    const plat::OSErr err = plat::ResolveAlias(peerAlias, &found, &changed);
    // A cancel leaves before `ref` is written. Any other error falls through to the stored
    // reference.
    if (err == plat::userCanceledErr) Failure(kCancelled, 0);
    if (err == plat::noErr) FSSpec2FileRef(found, &peerFile);
  }
  SetFileRef(ref, peerFile);
}
