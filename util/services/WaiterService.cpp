/*
 * Keeps the current waiter's pointer; setting null stops further progress reports.
 */
#include "util/services/WaiterService.h"

namespace {
CWaiterService* gWaiterService = nullptr;
}

CWaiterService* WaiterService() { return gWaiterService; }
void SetWaiterService(CWaiterService* waiter) { gWaiterService = waiter; }
