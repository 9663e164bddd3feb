/*
 * Keeps the one dialog service pointer; callers must check it for null.
 */
#include "util/services/StandardDialogService.h"

namespace {
CStandardDialogService* gService = nullptr;
}

CStandardDialogService* StandardDialogService() { return gService; }

void SetStandardDialogService(CStandardDialogService* service) { gService = service; }
