#include "prefs/PrintPlugins.h"


#include "framework/app/CIdleAlert.h"
#include "framework/core/PStrings.h"
#include "platform/resources/Resources.h"
#include "ui/dialogs/StandardDialogs.h"

namespace {

constexpr short kPlugInMessages = 2310;
constexpr short kNoPlugIn = 5;
constexpr short kMailPlugInKind = 15;
constexpr short kOutputPlugInKind = 16;

std::vector<PrinterPlugBlock>& Registry() {
  static std::vector<PrinterPlugBlock> plugins;
  return plugins;
}

}  // namespace

void RegisterPrintPlugin(const char* name, PrintPlugEntry entry, unsigned short kindMask, unsigned short commandMask,
                         unsigned short optionBits) {
  PrinterPlugBlock block;
  block.SetName(name ? name : "");
  block.capabilities[1] = commandMask;
  block.capabilities[2] = kindMask;
  block.capabilities[3] = optionBits;
  block.entry = entry;
  Registry().push_back(std::move(block));
}

void ClearPrintPlugIns() { Registry().clear(); }

const std::vector<PrinterPlugBlock>& PrintPlugins() { return Registry(); }

void AlertNoPluginFound(unsigned short kind, bool atIdle) {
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
