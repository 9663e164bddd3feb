#include "contacts/records/BusinessRecords.h"

#include "contacts/records/ContactRecords.h"
#include "todo/records/TodoRecords.h"

void RegisterBusinessRecords() {
  RegisterContactRecords();
  RegisterTodoRecords();
}
