#include "app/PrintPlugins.h"

std::string PrinterPlugBlock::Name() const { return {}; }

void PrinterPlugBlock::SetName(const std::string& /*name*/) {}

namespace {
PrintPluginSource* gPrintPluginSource = nullptr;
}

void SetPrintPluginSource(PrintPluginSource* source) { gPrintPluginSource = source; }

PrintPluginSource* GetPrintPluginSource() { return gPrintPluginSource; }

bool FindPrintPluginByCmd(long /*command*/, PrinterPlugBlock* block, bool /*mayAsk*/) {
  if (block) block->ClearName();
  return false;
}

void AttachPrintPlugMenu(long /*printType*/) {}

void DetachPrintPlugMenu() {}

void UpdatePrintPlugMenu(long /*menu*/, long /*printType*/) {}
