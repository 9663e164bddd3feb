#include "contacts/records/CCustGroupDoc.h"

#include "contacts/records/CCustInfo.h"
#include "contacts/records/CCustomer.h"
#include "contacts/records/CCustomerSummary.h"
#include "framework/core/Failures.h"

namespace cust_group_doc {

unsigned long BigU32(const unsigned char* p) {
  return (static_cast<unsigned long>(p[0]) << 24) | (static_cast<unsigned long>(p[1]) << 16) |
         (static_cast<unsigned long>(p[2]) << 8) | static_cast<unsigned long>(p[3]);
}

}  // namespace cust_group_doc

using namespace cust_group_doc;

short ParseSubFileHead(const unsigned char* data, long available, long recordLength, SubFileHead* head) {
  if (recordLength < long(kIndexHeaderSize)) return kErrGroupSubFileHead;
  if (available > recordLength) available = recordLength;
  if (available < long(kIndexHeaderSize)) return -1;
  const unsigned long version = BigU32(data);
  const unsigned long indexSize = BigU32(data + 4);
  const unsigned long count = BigU32(data + 8);
  if (version < kOldestRecordFileVersion || version > kRecordFileVersion) return kErrGroupSubFileHead;
  // Sizes are compared wide so that a huge count cannot wrap round.
  const unsigned long long needed = kIndexHeaderSize + static_cast<unsigned long long>(count) * kIndexEntrySize;
  if (indexSize < needed) return kErrGroupSubFileHead;
  if (indexSize > static_cast<unsigned long>(recordLength)) return kErrGroupSubFileHead;
  if (indexSize > static_cast<unsigned long>(available)) return -1;
  head->version = version;
  head->indexSize = indexSize;
  head->entries.clear();
  head->entries.reserve(count);
  for (unsigned long i = 0; i < count; ++i) {
    const RecordIndex entry = LoadIndexEntry(data + kIndexHeaderSize + i * kIndexEntrySize);
    if (entry.offset < 0 || entry.length < 0 || entry.End() > recordLength) {
      head->entries.clear();
      return kErrGroupSubFileHead;
    }
    head->entries.push_back(entry);
  }
  return 0;
}

unsigned long CheckSummaryVersion(const unsigned char* data, long length) {
  if (!data || length < 4) Failure(kErrGroupSubFileHead, SpecifyMsg(kDataErrorList, kErrGroupSubFileHead));
  const unsigned long version = BigU32(data);
  if (version < kRecordFileVersion) Failure(kErrGroupOldSummary, SpecifyMsg(kDataErrorList, kErrGroupOldSummary));
  return version;
}

CCustGroupDoc::CCustGroupDoc() : CCustomerDoc(0, 58, kFileTypeContactGroup) {}

CCustGroupDoc::~CCustGroupDoc() = default;

void* CCustGroupDoc::GetBasedOn(short classId) {
  return classId == kClassCCustGroupDoc ? this : CCustomerDoc::GetBasedOn(classId);
}

void CCustGroupDoc::OpenFSFile(plat::FSSpec* spec) { CCustomerDoc::OpenFSFile(spec); }
void CCustGroupDoc::OpenNoLoad(plat::FSSpec* spec) { CCustomerDoc::OpenFSFile(spec); }
void CCustGroupDoc::NewFile() { CCustomerDoc::NewFile(); }
void CCustGroupDoc::LoadCusts() {}
void CCustGroupDoc::Load1Cust(CCustomer*, CDBStream*, long, unsigned long) {}
CCustomer* CCustGroupDoc::FindCustomerBySubID(long) { return nullptr; }
void CCustGroupDoc::AddOpenCustFiles() {}
void CCustGroupDoc::CheckToReplaceCust(CCustomer* customer) { CCustomerDoc::CheckToReplaceCust(customer); }
bool CCustGroupDoc::Close(bool quitting) { return CCustomerDoc::Close(quitting); }
void CCustGroupDoc::DoCommand(long command) { CCustomerDoc::DoCommand(command); }
bool CCustGroupDoc::SaveResPrefs() { return CCustomerDoc::SaveResPrefs(); }
bool CCustGroupDoc::LoadResPrefs() { return CCustomerDoc::LoadResPrefs(); }
void CCustGroupDoc::LoadChangedObjects() { CCustomerDoc::LoadChangedObjects(); }
short CCustGroupDoc::UpdateObject(CDBResObject** object, CObjectList* list, bool removeIfDeleted) {
  return CCustomerDoc::UpdateObject(object, list, removeIfDeleted);
}
CDBResObject* CCustGroupDoc::HistAddObject(CObjectList* list, unsigned short classTag, bool hasStringID,
                                           const char* stringID, long id, long recordID) {
  return CCustomerDoc::HistAddObject(list, classTag, hasStringID, stringID, id, recordID);
}
CDBResObject* CCustGroupDoc::FindSingleObject(unsigned short classTag, long id) {
  return CCustomerDoc::FindSingleObject(classTag, id);
}
void CCustGroupDoc::RepairFile() {}
void CCustGroupDoc::MakePlaceholder(CCustomer*) {}
void CCustGroupDoc::CheckOpenPrivileges(bool) {}

CCustInfo* FindSubContactDoc(const plat::FSSpec&, long) { return nullptr; }
CCustInfo* OpenSubContactDoc(const plat::FSSpec&, long) { return nullptr; }
CCustInfo* FindOrOpenSubContactDoc(const plat::FSSpec&, long) { return nullptr; }
bool CCustGroupDoc_FindCustsGroupFile(CCollaborator*, const plat::FSSpec&) { return false; }
bool CCustGroupDoc_FindCustsSingleFile(CCollaborator*, const plat::FSSpec&) { return false; }
