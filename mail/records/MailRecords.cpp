#include "mail/records/MailRecords.h"

#include "mail/records/CEMail.h"
#include "mail/records/CEMailExternalIDList.h"
#include "mail/records/CMailCentre.h"
#include "store/objects/ListFactories.h"

void RegisterMailRecords() {
  RegisterListFactory("CMailCentre_folderList", CMailCentre_folderList);
  RegisterListFactory("CMailCentre_emailList", CMailCentre_emailList);
  RegisterListFactory("CMailCentre_externalIDList", CMailCentre_externalIDList);
  RegisterListFactory("CCustomer_itsEMailList", CCustomer_itsEMailList);
  RegisterListFactory("CEMail_emailAddresses", CEMail_emailAddresses);
  RegisterListFactory("CEMail_attachments", CEMail_attachments);
}
