/*
 * Keeps the one application pointer; whoever sets it still owns the object.
 */
#include "util/services/OfficeApplication.h"

namespace {
COfficeApplication* gOfficeApplication = nullptr;
}

COfficeApplication* OfficeApplication() { return gOfficeApplication; }

void SetOfficeApplication(COfficeApplication* app) { gOfficeApplication = app; }
