// The deleted-records list and the synchronisation lists of a shared
// record file. Placeholder bodies until they are built; everything links
// meanwhile.

#include "store/documents/CMultiUserDoc.h"
#include "store/objects/CObjectList.h"

CObjectList* CMultiUserDoc::BuildSynchList() { return nullptr; }

CSynchRecordSummaryList* CMultiUserDoc::GetSyncRecordSummary() { return nullptr; }

void CMultiUserDoc::BuildRecordList(CObjectList* /*list*/, bool /*withNames*/) {}

void CMultiUserDoc::AppendDeletedRecord(unsigned long /*type*/, long /*id*/) {}

void CMultiUserDoc::AppendDeletedRecord(ObjRecord* /*record*/) {}

void CMultiUserDoc::LoadDeletedRecords() {}

void CMultiUserDoc::AddNewDeletedRecs() {}

void CMultiUserDoc::CheckToSaveDeletedRecs() {}

void CMultiUserDoc::DisposeDeletedRecords() { deletedRecords = nullptr; }
