#include "app/PrintPlugins.h"

#include <cstring>

#include "framework/menus/CBartender.h"
#include "framework/menus/CBartenderQ.h"
#include "platform/menus/Menus.h"
#include "platform/text/Utf8.h"

void PrinterPlugBlock::SetName(const std::string& text) { name = std::string(plat::Utf8Cut(text, kNameBytes)); }

namespace print_plugins {

PrintPluginSource* gPrintPluginSource = nullptr;

// Print types whose printout can go to a plug-in as text.
constexpr long kTextOutputs = 2 | 8;
constexpr long kFileOutputs = 1;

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
  const bool asText = (printType & kTextOutputs) != 0;
  if (asText || (printType & kFileOutputs) != 0) {
    gBartender->EnableCmd(kPlugCmdFile);
    gBartender->EnableCmd(kPlugCmdEMailAttached);
  }
  // E-mail and fax go through a plug-in: offered only when one serves them.
  for (long command : {kPlugCmdEMail, kPlugCmdFax}) {
    PrinterPlugBlock block;
    if (asText && FindPrintPluginByCmd(command, &block, false)) gBartender->EnableCmd(command);
    else gBartender->DisableCmd(command);
  }
}
