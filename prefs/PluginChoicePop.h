#pragma once
// The preferences' popups of registered plug-ins of a kind (print or fax
// output, receiving mail, sending mail), listed by name in registration
// order, and what the plug-in chosen in one can do.

#include "prefs/PrintPlugins.h"

class CBroadcastPop;

// Option bits (capability word 3).
enum : unsigned short {
  kPlugInDefaultPrintSettings = 1,  // prints without the print dialog
  kPlugInNeedsServer = 2,           // asks for a server, a user name and a password
};

// Appends the names of the plug-ins whose kind shares a bit with
// `kindMask` to the popup's menu, as they stand (a name is never read as
// item marks), then selects `currentName` (byte for byte), else item 1.
// Answers the number of items added.
short BuildPluginChoicePop(CBroadcastPop* popup, unsigned short kindMask, const char* currentName);
// Selects the plug-in named `name` among those of the kind (item 1 when
// none is); answers its item, 0 when it is not registered.
short SetPluginChoicePop(CBroadcastPop* popup, unsigned short kindMask, const char* name);
// A copy of the registration of the plug-in the popup shows: the first of
// the kind with that name; false when there is none.
bool GetPluginChoicePop(CBroadcastPop* popup, unsigned short kindMask, PrinterPlugBlock* block);

// The first registered plug-in of the kind with that name, else null.
const PrinterPlugBlock* FindPluginOfKind(unsigned short kindMask, const char* name);
inline bool PluginNeedsServer(const PrinterPlugBlock& block) {
  return (block.OptionBits() & kPlugInNeedsServer) != 0;
}
