// The menus made from the plug-ins found: the export submenu with the
// translators, the handheld plug-ins' items, and the enabling of the
// translators' export commands.

#include "app/main/CQuoteApp.h"

#include <string>
#include <vector>

#include "app/PluginLists.h"
#include "comms/CallerIdDevices.h"
#include "framework/core/Failures.h"
#include "framework/menus/CBartenderQ.h"
#include "platform/menus/Menus.h"
#include "platform/resources/Resources.h"
#include "platform/text/Utf8.h"

// Named for this file: the program's files are compiled together.
namespace quote_plugins {

// The texts of the export submenu's first two items.
constexpr short kMenuTexts = 2030;
constexpr short kExportTextItem = 46;
constexpr short kICalTexts = 2350;
constexpr short kExportICalItem = 4;
// Handheld plug-in i (from 1) is command kCmdHandheldBase + i.
constexpr long kCmdHandheldBase = 2899;

// Appends an item showing `text` as it stands (a file name may hold the
// item syntax's metacharacters) that carries `command`.
void AppendLiteralItem(CBartender* bar, short menuID, long command, const std::string& text) {
  plat::MenuRef menu = bar->FindMacMenu(menuID);
  if (!menu) return;
  const short count = plat::CountMenuItems(menu);
  bar->InsertMenuCmd(command, "x", menuID, count);
  if (plat::CountMenuItems(menu) > count) plat::SetMenuItemText(menu, short(count + 1), text);
}

// The menu in the bartender's table as a submenu; false when the program
// has no such menu.
bool HaveSubmenu(CBartender* bar, short menuID) {
  if (bar->FindMenuIndex(menuID) >= 0) return true;
  if (!plat::GetMenu(menuID)) return false;
  bar->AddMenu(menuID, true, CBartender::kHierMenu);
  return bar->FindMenuIndex(menuID) >= 0;
}

std::string SpecName(const plat::FSSpec& spec) { return std::string(plat::PStringView(spec.name)); }

}  // namespace quote_plugins

using namespace quote_plugins;

void CQuoteApp::LookTranslateFiles() {
  auto* bar = dynamic_cast<CBartenderQ*>(gBartender);
  if (!bar) {
    // No menus to show the plug-ins in (a program without a bar).
    CKeelixApp::LookTranslateFiles();
    return;
  }
  if (!HaveSubmenu(bar, kExportMenu)) FailNILRes(nullptr);
  bar->EmptyMenuItems(kExportMenu, 0, 0);

  CKeelixApp::LookTranslateFiles();

  if (!HaveSubmenu(bar, kHandheldMenu)) FailNILRes(nullptr);
  plat::MenuRef handheldMenu = bar->FindMacMenu(kHandheldMenu);
  // A rebuild takes away what the last one appended.
  if (handheldMenuBase < 0) handheldMenuBase = plat::CountMenuItems(handheldMenu);
  bar->EmptyMenuItems(kHandheldMenu, handheldMenuBase, -1);
  const std::vector<std::string> handhelds = HandheldPlugInNames();
  if (!handhelds.empty()) {
    bar->InsertMenuCmd(0, "-", kHandheldMenu, plat::CountMenuItems(handheldMenu));
    long command = kCmdHandheldBase;
    for (const std::string& name : handhelds) AppendLiteralItem(bar, kHandheldMenu, ++command, name);
  }

  AppendLiteralItem(bar, kExportMenu, kCmdExportText, plat::IndString(kMenuTexts, kExportTextItem));
  AppendLiteralItem(bar, kExportMenu, kCmdExportICal, plat::IndString(kICalTexts, kExportICalItem));
  if (CArray* translators = GetExportTranslators()) {
    for (long i = 1; i <= translators->GetNumItems(); ++i) {
      ExportTranslatorEntry entry;
      translators->GetArrayItem(&entry, i);
      AppendLiteralItem(bar, kExportMenu, kCmdExportText + i, SpecName(entry.spec));
    }
  }
  bar->AttachHierMenu(kCmdExport, kExportMenu);
}

void CQuoteApp::CanExport(short kind) {
  CArray* translators = GetExportTranslators();
  if (!translators || !gBartender) return;
  gBartender->EnableCmd(kCmdExport);
  const bool list = (kind & kExportListFlag) != 0;
  for (long i = 1; i <= translators->GetNumItems(); ++i) {
    ExportTranslatorEntry entry;
    translators->GetArrayItem(&entry, i);
    ModuleIndex module;
    if (GetTranslatorModule(kind, &entry.description, &module) == 0) continue;
    if (list ? module.ExportsLists() : module.ExportsSingle()) gBartender->EnableCmd(kCmdExportText + i);
  }
}

void CQuoteApp::RegisterBuiltInPlugins() { RegisterCallerIDPlugin(); }

short CQuoteApp::CountHandheldPlugins() const {
  CArray* handhelds = GetHandheldPlugins();
  return handhelds ? short(handhelds->GetNumItems()) : short(0);
}

std::vector<std::string> CQuoteApp::HandheldPlugInNames() const {
  std::vector<std::string> names;
  CArray* handhelds = GetHandheldPlugins();
  if (!handhelds) return names;
  for (long i = 1; i <= handhelds->GetNumItems(); ++i) {
    WordPluginEntry entry;
    handhelds->GetArrayItem(&entry, i);
    names.push_back(SpecName(entry.spec));
  }
  return names;
}
