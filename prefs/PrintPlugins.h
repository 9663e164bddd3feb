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

// Appends a plug-in (volume 0, folder 0, the name cut to 63 bytes on a
// character boundary) with capability words {2, commandMask, kindMask,
// optionBits} of its own; raises the memory error when they cannot be had.
void RegisterPrintPlugin(const char* name, PrintPlugEntry entry, unsigned short kindMask, unsigned short commandMask,
                         unsigned short optionBits);
// At exit: every block goes, and its capability words with it.
void ClearPrintPlugIns();
// In registration order; empty when none is registered. Copies of a block
// point at the registry's capability words, which only the registry frees.
const std::vector<PrinterPlugBlock>& PrintPlugins();
// True with the entry when the block has one.
bool GetInternalPrintPlugin(const PrinterPlugBlock* block, PrintPlugEntry* entry);
// Whether the block's command mask shares a bit with `mask` (0 counts as
// 1); whether any registered block passes that test.
bool CanUsePlug(const PrinterPlugBlock* block, unsigned short mask);
bool HasCompatiblePlugins(unsigned short mask);

// Which registered plug-in serves e-mail and fax, for the output commands:
// the send plug-in of the user's default e-mail account, and the user's
// default fax plug-in (which may ask the user to choose one).
class CRegistryPluginSource : public PrintPluginSource {
 public:
  bool FindPlugin(long command, PrinterPlugBlock* block, bool mayAsk) override;
};

// Tells the user that no plug-in of the kind is installed: at once, or at
// the next idle turn when `atIdle` (from a worker thread).
void AlertNoPluginFound(unsigned short kind, bool atIdle);
