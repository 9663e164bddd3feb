#include "contacts/records/ContactIndexForm.h"

#include "contacts/records/CCustomer.h"
#include "contacts/records/CLimboCustomer.h"
#include "framework/core/CException.h"
#include "framework/core/Failures.h"
#include "platform/resources/Resources.h"
#include "platform/text/Utf8.h"
#include "store/objects/StoreIds.h"
#include "util/files/FileTypes.h"

namespace contactindex {

namespace {

void StoreGroups(CDBStream* stream, const std::vector<GroupEntry>& groups) {
  stream->StoreLong(long(groups.size()));
  for (const GroupEntry& g : groups) {
    stream->StoreFileRef(&g.file);
    stream->StoreUnsignedLong(g.stamp);
  }
}

// Reads entries while the data holds them; the answer tells whether the
// count could be trusted to the end.
bool LoadGroups(CDBStream* stream, std::vector<GroupEntry>* groups) {
  long count = 0;
  if (!stream->CanReadMore(4)) return false;
  stream->LoadLong(&count);
  if (count < 0) return false;
  // A count past what the data can hold is not believed, and no room is
  // made for it.
  if (!stream->CanReadMore(count * kLeastGroupEntryBytes)) return false;
  for (long i = 0; i < count; ++i) {
    GroupEntry entry;
    try {
      stream->LoadFileRef(&entry.file);
      stream->LoadUnsignedLong(&entry.stamp);
    } catch (const CException& e) {
      if (e.Code() != kFailEndOfData) throw;
      return false;
    }
    groups->push_back(entry);
  }
  return true;
}

// The limbo list and the registry stamp; a damaged limbo list is dropped
// (its customers are read from their files again when they return).
void LoadTail(CDBStream* stream, CObjectList* limbos, Content* content) {
  try {
    limbos->LoadDB(stream);
    stream->LoadUnsignedLong(&content->registryStamp);
  } catch (const CException& e) {
    if (e.Code() == kFailMemFull) throw;
    limbos->DisposeItems();
    content->registryStamp = 0;
  }
}

}  // namespace

void StoreContent(CDBStream* stream, CCustomerList* customers, const std::vector<GroupEntry>& groups,
                  CObjectList* limbos, unsigned long registryStamp) {
  stream->SetDataDepth(kCustDepthListEntry);
  customers->StoreDB(stream);
  StoreGroups(stream, groups);
  limbos->StoreDB(stream);
  stream->StoreUnsignedLong(registryStamp);
}

Content LoadContent(CDBStream* stream, CCustomerList* customers, CObjectList* limbos) {
  const long version = stream->GetVersionNum();
  Content content;
  limbos->DisposeItems();
  customers->DisposeCustomers();
  if (version < kOldestIndexVersion || version > kIndexVersion) FailStore(kFailEndOfData);
  stream->SetDataDepth(kCustDepthListEntry);
  // The list holds its customers without owning them: what a failed read
  // made is deleted here rather than only taken out.
  customers->SetUndoFailedLoad(false);
  try {
    customers->LoadDB(stream);
  } catch (...) {
    customers->SetUndoFailedLoad(true);
    customers->DisposeCustomers();
    throw;
  }
  customers->SetUndoFailedLoad(true);
  if (version >= kGroupsFirstVersion) {
    if (!LoadGroups(stream, &content.groups)) {
      // Where the limbo list begins is not known.
      content.groupsDamaged = true;
      return content;
    }
    LoadTail(stream, limbos, &content);
    return content;
  }
  LoadTail(stream, limbos, &content);
  if (version >= kFirstGroupsVersion) content.groupsDamaged = !LoadGroups(stream, &content.groups);
  return content;
}

bool MustReadAgain(const ReadAgainFacts& facts, long indexVersion, bool loadAllFromDisk) {
  if (facts.depth == kCustDepthReference || loadAllFromDisk) return facts.fileExists;
  if (facts.modDate == 0 && facts.fileExists) return true;
  if (indexVersion >= kIndexVersion) return false;
  if (facts.subFileID != 0) return false;
  return facts.fileVersion < kIndexVersion;
}

long FileFormatVersion(const plat::FSSpec& spec) {
  plat::SInt16 refNum = 0;
  if (plat::FSpOpenDF(spec, plat::fsRdPerm, &refNum) != plat::noErr) return -1;
  unsigned char bytes[4] = {};
  plat::Size count = sizeof bytes;
  const plat::OSErr err = plat::FSRead(refNum, &count, bytes);
  plat::FSClose(refNum);
  if (err != plat::noErr || count != long(sizeof bytes)) return -1;
  return long(plat::SInt32((plat::UInt32(bytes[0]) << 24) | (plat::UInt32(bytes[1]) << 16) |
                           (plat::UInt32(bytes[2]) << 8) | plat::UInt32(bytes[3])));
}

std::string IndexFileName() {
  std::string name;
  plat::GetIndString(name, 2025, 2);
  plat::Str255 pname;
  plat::SetPString(pname, name, 255);
  AppendFileTypeToName(pname, FourCC("CNdx"));
  return std::string(plat::PStringView(pname));
}

bool RenameOlderIndex(plat::SInt16 vRefNum, plat::SInt32 dirID) {
  plat::FSSpec spec;
  if (plat::FSMakeFSSpec(vRefNum, dirID, IndexFileName(), &spec) != plat::fnfErr) return false;
  for (const char* older : {"Contact List", "Kontaktlista", "Contact summary"}) {
    if (plat::FSMakeFSSpec(vRefNum, dirID, older, &spec) != plat::noErr) continue;
    return plat::FSpRename(spec, IndexFileName()) == plat::noErr;
  }
  return false;
}

}  // namespace contactindex
