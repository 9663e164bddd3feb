#include "app/PrintPlugins.h"

#include <cstring>

#include "framework/menus/CBartender.h"
#include "framework/menus/CBartenderQ.h"
#include "platform/menus/Menus.h"
#include "platform/resources/Resources.h"
#include "platform/text/Utf8.h"

namespace print_plugins {

PrintPluginSource* gPrintPluginSource = nullptr;

// Print types whose printout can go to a plug-in as text.
constexpr long kTextOutputs = 2 | 8;
constexpr long kFileOutputs = 1;

// The labels of the button that carries out an output command.
constexpr short kButtonTitles = 2003;
constexpr short kSendTextPrint = 13;
constexpr short kSendTextSave = 43;
constexpr short kSendTextSend = 89;
constexpr short kSendTextFax = 90;

}  // namespace print_plugins

using namespace print_plugins;

void SetPrintPluginSource(PrintPluginSource* source) { gPrintPluginSource = source; }

PrintPluginSource* GetPrintPluginSource() { return gPrintPluginSource; }

bool FindPrintPluginByCmd(long command, PrinterPlugBlock* block, bool mayAsk) {
  if (!block) return false;
  block->ClearName();
  if (command != kPlugCmdEMail && command != kPlugCmdFax) return false;
  if (!gPrintPluginSource) return false;
  // Only a block that names a plug-in counts, whatever the source answered.
  return gPrintPluginSource->FindPlugin(command, block, mayAsk) && block->NamesPlugin();
}

void AttachPrintPlugMenu(long /*printType*/) {
  auto* bar = dynamic_cast<CBartenderQ*>(gBartender);
  if (!bar) return;
  if (bar->FindMenuIndex(kPrintPlugMenu) < 0) {
    if (!plat::GetMenu(kPrintPlugMenu)) return;
    bar->AddMenu(kPrintPlugMenu, true, CBartender::kHierMenu);
  }
  bar->AttachHierMenu(kPrintCommand, kPrintPlugMenu);
}

void DetachPrintPlugMenu() {
  auto* bar = dynamic_cast<CBartenderQ*>(gBartender);
  if (!bar || bar->FindMenuIndex(kPrintPlugMenu) < 0) return;
  bar->DetachHierMenu(kPrintCommand, kPrintKey);
}

void UpdatePrintPlugMenu(long /*menu*/, long printType) {
  if (!gBartender) return;
  gBartender->EnableCmd(kPlugCmdPrinter);
  // Whether a plug-in serves e-mail or fax is asked when the command is
  // chosen, where the user can be told or asked.
  const bool asText = (printType & kTextOutputs) != 0;
  const bool toFile = asText || (printType & kFileOutputs) != 0;
  for (long command : {kPlugCmdFile, kPlugCmdEMailAttached}) {
    if (toFile) gBartender->EnableCmd(command);
    else gBartender->DisableCmd(command);
  }
  for (long command : {kPlugCmdEMail, kPlugCmdFax}) {
    if (asText) gBartender->EnableCmd(command);
    else gBartender->DisableCmd(command);
  }
}

std::string GetPrintPluginSendText(long command) {
  short index = kSendTextPrint;
  if (command == kPlugCmdFile) index = kSendTextSave;
  else if (command == kPlugCmdEMail || command == kPlugCmdEMailAttached) index = kSendTextSend;
  else if (command == kPlugCmdFax) index = kSendTextFax;
  return plat::IndString(kButtonTitles, index);
}
