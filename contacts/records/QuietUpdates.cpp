// The least of a quiet addition: the record added to the customer's file
// through a document without a window. The summary, the registry and the
// open windows of the file are kept in step by the full quiet update.

#include "contacts/records/QuietUpdates.h"

#include <memory>

#include "contacts/records/CCustInfo.h"
#include "contacts/records/CCustomer.h"
#include "framework/core/CException.h"
#include "util/files/FileRefs.h"

bool QuietObjectAdd(CCustomer* customer, CDBResObject* object) {
  if (!customer->HasFileName()) return false;
  FileRef file{};
  long subFileID = 0;
  customer->GetFileSpec(&file, &subFileID);
  return QuietObjectAdd(&file, subFileID, object);
}

bool QuietObjectAdd(const FileRef* file, long subFileID, CDBResObject* object) {
  auto* customer = new CCustomer(file, subFileID, false);
  std::unique_ptr<CCustInfo> doc;
  try {
    doc = std::make_unique<CCustInfo>(customer, kLoadDocLinks | kLoadMemos, false, false, true);
  } catch (const CException&) {
    delete customer;
    delete object;
    throw;
  }
  doc->SetAlerts(false);
  plat::FSSpec spec{};
  FileRef2FSSpec(*file, &spec);
  short result = -1;
  try {
    doc->OpenFSFile(&spec);
    result = doc->AddSaveObject(object);
  } catch (const CException&) {
    CObjectList* list = doc->GetObjsList(object->GetBlockStart());
    if (!list || !list->Contains(object)) delete object;
    throw;
  }
  if (result == 0) return true;
  CObjectList* list = doc->GetObjsList(object->GetBlockStart());
  if (!list || !list->Contains(object)) delete object;
  return false;
}
