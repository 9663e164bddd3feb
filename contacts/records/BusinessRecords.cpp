#include "contacts/records/BusinessRecords.h"

#include "contacts/records/ContactRecords.h"
#include "mail/records/MailRecords.h"
#include "todo/records/TodoRecords.h"

void RegisterBusinessRecords() {
  RegisterContactRecords();
  RegisterTodoRecords();
  RegisterMailRecords();
}
