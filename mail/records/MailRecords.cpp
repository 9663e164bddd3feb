#include "mail/records/MailRecords.h"

#include "mail/records/CMailCentre.h"
#include "store/objects/ListFactories.h"

// The messages' and fetched identities' lists register theirs once their
// records exist; until then their records stay in the store's file as they
// are.
void RegisterMailRecords() { RegisterListFactory("CMailCentre_folderList", CMailCentre_folderList); }
