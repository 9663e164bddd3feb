#include "mail/records/MailRecords.h"

#include "mail/records/CEMail.h"
#include "mail/records/CMailCentre.h"
#include "store/objects/ListFactories.h"

// The fetched identities' list registers its factory once its records
// exist; until then they stay in the store's file as they are.
void RegisterMailRecords() {
  RegisterListFactory("CMailCentre_folderList", CMailCentre_folderList);
  RegisterListFactory("CMailCentre_emailList", CMailCentre_emailList);
  RegisterListFactory("CCustomer_itsEMailList", CCustomer_itsEMailList);
  RegisterListFactory("CEMail_emailAddresses", CEMail_emailAddresses);
  RegisterListFactory("CEMail_attachments", CEMail_attachments);
}
