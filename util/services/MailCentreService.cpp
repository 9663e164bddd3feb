/*
 * Keeps the one mail centre pointer; setting it neither copies nor deletes.
 */
#include "util/services/MailCentreService.h"

namespace {
CMailCentreService* gMailCentreService = nullptr;
}

CMailCentreService* MailCentreService() { return gMailCentreService; }
void SetMailCentreService(CMailCentreService* service) { gMailCentreService = service; }
