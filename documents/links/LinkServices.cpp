/*
 * Holds the one application pointer, null until set and never deleted here.
 */
#include "documents/links/LinkServices.h"

namespace {
CLinkApplication* gLinkApplication = nullptr;
}

CLinkApplication* LinkApplication() { return gLinkApplication; }
void SetLinkApplication(CLinkApplication* app) { gLinkApplication = app; }
