/*
 * Keeps one process-wide list of plug-in blocks and answers questions about it. Registering
 * appends a block with its own heap memory for the capability words; the queries walk the list or,
 * for e-mail and fax, go through the user's preferences. Copies of a block share that memory, so
 * their capabilities must not be read after ClearPrintPlugIns.
 */
#include "prefs/PrintPlugins.h"


#include <cstdint>
#include <new>

#include "framework/app/CIdleAlert.h"
#include "framework/core/Failures.h"
#include "framework/core/PStrings.h"
#include "prefs/CEMailAccount.h"
#include "prefs/CUserPrefs.h"
#include "platform/resources/Resources.h"
#include "ui/dialogs/StandardDialogs.h"
#include "util/text/TextBlocks.h"

namespace {

constexpr short kPlugInMessages = 2310;
constexpr short kNoPlugIn = 5;
constexpr short kMailPlugInKind = 15;
constexpr short kOutputPlugInKind = 16;
constexpr long kCapabilityWords = 4;
constexpr std::uint16_t kCapabilityLayout = 2;

// The list is made on the first call, so registering works even during static initialisation.
std::vector<PrinterPlugBlock>& Registry() {
  static std::vector<PrinterPlugBlock> plugins;
  return plugins;
}

}  // namespace

void RegisterPrintPlugin(const char* name, PrintPlugEntry entry, unsigned short kindMask, unsigned short commandMask,
                         unsigned short optionBits) {
  // The words are the block's own, so that every copy handed out shows
  // what plug-in code reads through the record.
  auto* words = static_cast<std::uint16_t*>(Pmalloc(long(sizeof(std::uint16_t)) * kCapabilityWords));
  FailNIL(words);
  words[0] = kCapabilityLayout;
  words[1] = commandMask;
  words[2] = kindMask;
  words[3] = optionBits;
  PrinterPlugBlock block;
  block.SetName(name ? name : "");
  block.capabilities = words;
  block.entry = entry;
  try {
    // The list's copy takes over the pointer. If the list cannot grow, nothing else would free the
    // words, so they go before the memory error is raised.
    Registry().push_back(block);
  } catch (const std::bad_alloc&) {
    Pfree(words);
    FailOSErr(plat::memFullErr);
  }
}

void ClearPrintPlugIns() {
  auto& plugins = Registry();
  // The words go first, since clearing the list drops the pointers needed to free them.
  for (PrinterPlugBlock& block : plugins) Pfree(block.capabilities);
  plugins.clear();
}

bool GetInternalPrintPlugin(const PrinterPlugBlock* block, PrintPlugEntry* entry) {
  if (!block || !block->entry) return false;
  if (entry) *entry = block->entry;
  return true;
}

bool CanUsePlug(const PrinterPlugBlock* block, unsigned short mask) {
  if (!block) return false;
  // With a command mask of 6, a mask of 2 gives 2 and passes, while a mask of 0 tests bit 1 and
  // fails.
  return (block->CommandMask() & (mask ? mask : 1)) != 0;
}

bool HasCompatiblePlugins(unsigned short mask) {
  for (const PrinterPlugBlock& block : Registry())
    if (CanUsePlug(&block, mask)) return true;
  return false;
}

const std::vector<PrinterPlugBlock>& PrintPlugins() { return Registry(); }

bool CRegistryPluginSource::FindPlugin(long command, PrinterPlugBlock* block, bool mayAsk) {
  if (!gUserPrefs) return false;
  // The caller's mayAsk reaches only the fax lookup; the e-mail one gets false whatever was
  // passed. Without a default account there is no plug-in.
  if (command == kPlugCmdEMail) {
    CEMailAccount* account = gUserPrefs->GetDefaultEMailAccount();
    return account && account->GetEmailPlugin(block, false);
  }
  if (command == kPlugCmdFax) return gUserPrefs->GetDefaultFaxPlugin(block, mayAsk);
  return false;
}

void AlertNoPluginFound(unsigned short kind, bool atIdle) {
  // One mail bit is enough: kind 5, output and send together, gets the mail wording, and kind 1
  // the output wording.
  const short what = (kind & (kPlugInReceive | kPlugInSend)) ? kMailPlugInKind : kOutputPlugInKind;
  const std::string message =
      ReplaceParam(plat::IndString(kPlugInMessages, kNoPlugIn), plat::IndString(kPlugInMessages, what), 0);
  if (atIdle) {
    new CIdleAlert(message.c_str());  // assigns itself and goes once shown
    return;
  }
  Str255 text;
  plat::SetPString(text, message);
  AlertDialog(text);
}
