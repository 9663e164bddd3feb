#include "mail/records/MailRecordsServices.h"

namespace {
CMailRecordsServices gDefaultServices;
CMailRecordsServices* gServices = nullptr;
}  // namespace

CMailRecordsServices& CMailRecordsServices::Get() { return gServices ? *gServices : gDefaultServices; }

void CMailRecordsServices::Install(CMailRecordsServices* services) { gServices = services; }
