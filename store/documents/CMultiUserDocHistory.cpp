// The change history and the taking in of other users' changes, and the
// document's side of the check chore. Placeholder bodies until they are
// built; everything links meanwhile.

#include "framework/core/Failures.h"
#include "platform/memory/Memory.h"
#include "store/documents/CMultiUserDoc.h"
#include "store/objects/CDBResObject.h"
#include "store/objects/CObjectList.h"

CDBResObject* CMultiUserDoc::FindSingleObject(unsigned short /*classTag*/, long /*id*/) { return nullptr; }

bool CMultiUserDoc::ObjectCurrentlyShown(CDBResObject* /*object*/) { return false; }

void CMultiUserDoc::ChangedTempItemsID(CDBResObject* object, long newID) { object->SetElementID(newID); }

void CMultiUserDoc::CheckAfterMultiUpdate() { SetContainers(); }

void CMultiUserDoc::CheckChangedList(CObjectList* /*newList*/, CObjectList* /*list*/) {}

void CMultiUserDoc::MakeMonitorChore() {}

void CMultiUserDoc::DropExcessHistory(Handle /*data*/) {}

void CMultiUserDoc::UpdateFromHistory(Handle /*data*/, long /*position*/, long /*size*/) {}

CDBResObject* CMultiUserDoc::HistAddObject(CObjectList* /*list*/, unsigned short /*classTag*/, bool /*hasStringID*/,
                                           const char* /*stringID*/, long /*id*/, long /*recordID*/) {
  return nullptr;
}

void CMultiUserDoc::CheckSharedObjects() {}

void CMultiUserDoc::AddHappening(unsigned short /*classTag*/, long /*id*/, bool /*hasStringID*/,
                                 const char* /*stringID*/, short /*action*/) {}

void CMultiUserDoc::AddObjHappening(CDBResObject* /*object*/, short /*action*/) {}

void CMultiUserDoc::AddRecHappening(ObjRecord* /*record*/, short /*action*/) {}

long CMultiUserDoc::GetNewHistoryLen() { return 22; }

void CMultiUserDoc::AddNewHistory(ObjRecord* record) {
  // Counter 1, size 22, no string id, tag 0, action 0, id 0, size 22.
  static const unsigned char kNew[22] = {0, 0, 0, 1, 0, 0, 0, 22, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 22};
  Handle data = plat::NewHandle(sizeof kNew);
  FailNIL(data);
  std::copy(kNew, kNew + sizeof kNew, reinterpret_cast<unsigned char*>(*data));
  MakeRecord(record, kHistoryType, kHistoryID, data);
  AddRecord(record);
}

long CMultiUserDoc::GetHappenSize(Handle /*data*/, long /*position*/, long /*size*/, bool /*forward*/) { return 0; }

long CMultiUserDoc::GetHappening(Handle /*data*/, long position, long /*size*/, unsigned long* /*counter*/,
                                 unsigned short* /*classTag*/, bool* /*hasStringID*/, short* /*action*/,
                                 CString* /*stringID*/, long* /*id*/, bool /*forward*/) {
  return position;
}

void CMultiUserDoc::LoadChangedObjects() {}

void CMultiUserDoc::UpdateDeleteAction(CDBResObject* /*object*/, CObjectList* /*list*/) {}

void CMultiUserDoc::ChangedObject(CDBResObject* /*object*/) {}

void CMultiUserDoc::AppendObject(CDBResObject* object, CObjectList* list) { list->Append(object); }

void CMultiUserDoc::RemoveObject(CDBResObject* object, CObjectList* list) {
  list->Remove(object);
  delete object;
}
