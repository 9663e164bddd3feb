#include "todo/records/TodoRecords.h"

#include "store/objects/ListFactories.h"
#include "todo/records/CTodoDocHeader.h"

CDBObject* CTodoDoc_header(unsigned short tag, long /*masterData*/) {
  return tag == kTagTodoDocHeader ? new CTodoDocHeader(nullptr) : nullptr;
}

void RegisterTodoRecords() { RegisterListFactory("CTodoDoc_header", CTodoDoc_header); }
