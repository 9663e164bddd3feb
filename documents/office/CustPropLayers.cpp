/*
 * Holds one pointer for each of the three higher layers, null until that layer sets it; the
 * pointers own nothing, and setting one again simply replaces the earlier instance.
 */
#include "documents/office/CustPropLayers.h"

namespace {
CustPropContacts* gContacts = nullptr;
CustPropWindows* gWindows = nullptr;
AutoPropSources* gSources = nullptr;
}  // namespace

void SetCustPropContacts(CustPropContacts* contacts) { gContacts = contacts; }
CustPropContacts* GetCustPropContacts() { return gContacts; }
void SetCustPropWindows(CustPropWindows* windows) { gWindows = windows; }
CustPropWindows* GetCustPropWindows() { return gWindows; }
void SetAutoPropSources(AutoPropSources* sources) { gSources = sources; }
AutoPropSources* GetAutoPropSources() { return gSources; }
