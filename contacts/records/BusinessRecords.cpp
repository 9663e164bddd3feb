/*
 * Calls the registration function of each of six record groups, one after the other; a further
 * group joins by adding its call here.
 */
#include "contacts/records/BusinessRecords.h"

#include "contacts/records/ContactRecords.h"
#include "layout/records/CLayoutDoc.h"
#include "mail/records/MailRecords.h"
#include "products/records/ProductRecords.h"
#include "quotes/records/QuoteRecords.h"
#include "todo/records/TodoRecords.h"

void RegisterBusinessRecords() {
  RegisterContactRecords();
  RegisterTodoRecords();
  RegisterProductRecords();
  RegisterMailRecords();
  RegisterQuoteRecords();
  RegisterLayoutRecords();
}
