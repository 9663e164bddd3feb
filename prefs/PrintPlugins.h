#pragma once
// The registered output and mail plug-ins, as far as the preferences need
// them: each one's name and its four capability words. The plug-in
// manager of the mail layer fills the list at start-up and clears it at
// exit; the user's preferences choose among the plug-ins of a kind.

#include <string>
#include <vector>

#include "app/PrintPlugins.h"
#include "platform/types.h"

// Kinds of plug-in (capability word 2).
enum : unsigned short {
  kPlugInOutput = 1,   // print or fax output
  kPlugInReceive = 2,  // receives mail
  kPlugInSend = 4,     // sends mail
};

constexpr std::size_t kMaxPlugInName = PrinterPlugBlock::kNameBytes;

// Appends a plug-in; a longer name is cut on a character boundary.
void RegisterPrintPlugin(const char* name, PrintPlugEntry entry, unsigned short kindMask, unsigned short commandMask,
                         unsigned short optionBits);
void ClearPrintPlugIns();
// In registration order; empty when none is registered.
const std::vector<PrinterPlugBlock>& PrintPlugins();

// Tells the user that no plug-in of the kind is installed: at once, or at
// the next idle turn when `atIdle` (from a worker thread).
void AlertNoPluginFound(unsigned short kind, bool atIdle);
