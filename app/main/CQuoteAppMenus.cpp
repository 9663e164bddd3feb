// The menus that list the office's files: the merge and reply-with menus,
// the reports and layouts menus, the open-group submenu and the
// catalogues-and-price-lists submenu. The registries' change notices mark
// them stale; the next menu update rebuilds them (the merge menu is rebuilt
// by the listings of the merge files themselves).

#include "app/main/CQuoteApp.h"

#include <string>

#include "app/office/OfficeFileMenus.h"
#include "app/office/OfficeRegistries.h"
#include "framework/core/CArray.h"
#include "framework/core/CException.h"
#include "framework/menus/CBartender.h"
#include "framework/menus/CBartenderQ.h"
#include "mail/ReplyTemplates.h"
#include "platform/files/Aliases.h"
#include "platform/menus/Menus.h"
#include "platform/resources/Resources.h"
#include "platform/text/Utf8.h"
#include "prefs/CUserPrefs.h"
#include "ui/menus/CWindowMenu.h"
#include "util/dates/DateTime.h"
#include "util/files/FileRefs.h"
#include "util/files/FileRegistries.h"
#include "util/files/FileTypes.h"
#include "util/find/Sorting.h"

namespace officemenus {

using namespace office;

// The kinds' names the items append (string list of the window kinds).
constexpr short kKindNames = 2011;
constexpr short kCatalogueKind = 1;
constexpr short kPriceListKind = 3;
constexpr short kLabelTemplateKind = 13;
constexpr short kTextKind = 16;
// The Window menu's items that the submenus take the place of.
constexpr short kMenuTexts = 2030;
constexpr short kOpenGroupText = 40;
constexpr short kCatPriceText = 51;
constexpr long kCmdContactList = 2035;
constexpr long kCmdDefaultCatalogue = 2036;
constexpr short kOpenGroupAfter = 0;
constexpr short kCatPriceAfter = 2;
// The reply-with menus' own items.
constexpr short kReplyWithKept = 2;

constexpr OSType kCatalogueType = FourCC("CtLg");
constexpr OSType kPriceListType = FourCC("PLst");
constexpr OSType kReportType = FourCC("RBld");
constexpr OSType kLayoutType = FourCC("QtLt");

CBartenderQ* MenuBar() { return dynamic_cast<CBartenderQ*>(gBartender); }

std::string WithKindName(std::string text, short kind) {
  text += ' ';
  text += plat::IndString(kKindNames, kind);
  return text;
}

std::string MergeItemText(const MergeFileEntry& entry) {
  std::string text(plat::PStringView(entry.spec.name));
  if (entry.kind == kMergeLabelTemplate) return WithKindName(text, kLabelTemplateKind);
  const OSType extension = FName2FileType(entry.spec.name);
  if (extension == FourCC(".txt") || extension == FourCC(".vqe")) return WithKindName(text, kTextKind);
  return text;
}

// The reply templates after a menu's own items, where the menu is known.
void RebuildReplyWithMenu(CBartenderQ* bar, short menuID) {
  if (!bar->FindMacMenu(menuID)) return;
  bar->EmptyMenuItems(menuID, kReplyWithKept, -1);
  BuildReplyWithMenu(menuID, short(kReplyWithKept + 1));
}

bool InBar(CBartender* bar, short menuID) {
  const MenuEntry* entry = bar->Entry(bar->FindMenuIndex(menuID));
  return entry && entry->inBar;
}

// The Window menu's item that opens `submenu`, in place of the item of
// `command`, titled by entry `text` of the menu texts.
void InstallSubmenu(CBartenderQ* bar, short submenu, long command, short afterItem, short text) {
  bar->RemoveMenuCmd(command);
  bar->InsertHierMenu(submenu, -1, kWindowMenuID, afterItem);
  std::string title;
  if (plat::GetIndString(title, kMenuTexts, text))
    plat::SetMenuItemText(bar->FindMacMenu(kWindowMenuID), short(afterItem + 1), title);
  bar->SetDimOption(submenu, kDimNone);
}

void AppendItem(CBartenderQ* bar, short menuID, const std::string& text) {
  plat::MenuRef menu = bar->FindMacMenu(menuID);
  if (!menu) return;
  bar->InsertMenuCmd(-1, text, menuID, plat::CountMenuItems(menu));
}

}  // namespace officemenus

void CQuoteApp::ProviderChanged(CCollaborator* provider, long reason, void* info) {
  // Sorting a registry for its menu moves entries without changing any.
  if (!sortingForMenu) {
    switch (RegistryChangeOf(provider, reason)) {
      case RegistryChange::kCustomerFiles:
        custFilesChanged = (unsigned long)GetLongDateTime();
        break;
      case RegistryChange::kGroupFiles:
        custFilesChanged = (unsigned long)GetLongDateTime();
        groupMenuStale = true;
        break;
      case RegistryChange::kUsefulFiles:
        reportMenuStale = true;
        catPriceMenuStale = true;
        break;
      case RegistryChange::kNone:
        break;
    }
  }
  CKeelixApp::ProviderChanged(provider, reason, info);
}

unsigned long CQuoteApp::GetLastCustFileArrayMod() const { return office::GetLastCustFileArrayMod(); }

void CQuoteApp::SetUpOfficeFileMenus() {
  if (!gBartender) return;
  // Kept out of sight until a window's menu opens them, each where the
  // program has its resource; the merge items are enabled one by one by
  // the windows that merge (CanMergeFiles).
  for (short id : {office::kMergeMenu, office::kReportsMenu}) {
    if (gBartender->FindMenuIndex(id) < 0 && !plat::GetMenu(id)) continue;
    gBartender->AddMenu(id, false, CBartender::kHierMenu);
  }
  gBartender->SetDimOption(office::kReportsMenu, kDimNone);
}

void CQuoteApp::BuildMergeMenu() {
  using namespace officemenus;
  CBartenderQ* bar = MenuBar();
  CArray* merges = GetMergeFiles();
  if (!bar || !merges) return;
  // Sorted before anything is listed: the reply templates are numbered in
  // the registry's order, which a later choice looks them up by.
  SortMergeFiles(merges);
  RebuildReplyWithMenu(bar, kReplyWithMenu);
  if (InBar(bar, kReplyWithMenuToo)) RebuildReplyWithMenu(bar, kReplyWithMenuToo);

  mergeMenuFiles.clear();
  if (!bar->FindMacMenu(kMergeMenu)) return;
  bar->EmptyMenuItems(kMergeMenu, 1, 0);
  const long count = merges->GetNumItems();
  for (long i = 1; i <= count; ++i) {
    MergeFileEntry entry;
    merges->GetArrayItem(&entry, i);
    if (i == 1) bar->InsertMenuCmd(-1, "-", kMergeMenu, 0);
    bar->InsertMenuCmd(-1, MergeItemText(entry), kMergeMenu, short(i - 1));
    mergeMenuFiles.push_back(entry.spec);
  }
}

bool CQuoteApp::GetMergeTemplate(long command, plat::FSSpec* file) const {
  if (command >= 0) return false;
  const unsigned long position = 0UL - static_cast<unsigned long>(command);
  if (long(position / office::kMenuShift) != office::kMergeMenu) return false;
  const std::size_t item = position % office::kMenuShift;
  if (item < 1 || item > mergeMenuFiles.size()) return false;
  *file = mergeMenuFiles[item - 1];
  return true;
}

void CQuoteApp::CanMergeFiles() { office::CanMergeFiles(); }

void CQuoteApp::BuildReportAndTemplateMenu() {
  using namespace officemenus;
  reportMenuStale = false;
  CBartenderQ* bar = MenuBar();
  if (!bar) return;
  try {
    bar->EmptyMenuItems(kReportsMenu, 1, -1);
    bar->EmptyMenuItems(kLayoutsMenu, 1, -1);
    for (short menuID : {kReportsMenu, kLayoutsMenu}) {
      const OSType type = menuID == kReportsMenu ? kReportType : kLayoutType;
      const std::vector<UsefulFileEntry> files = ListedUsefulFiles(GetUsefulFiles(), {type}, nullptr);
      if (!files.empty()) bar->InsertMenuCmd(-1, "-", menuID, 1);
      for (const UsefulFileEntry& file : files) AppendItem(bar, menuID, OfficeFileItemText(file.ref.name));
    }
  } catch (const CException&) {
    // The menus keep what was built.
  }
}

void CQuoteApp::BuildOpenGroupMenu() {
  using namespace officemenus;
  groupMenuStale = false;
  CBartenderQ* bar = MenuBar();
  CArray* groups = GetGroupFiles();
  if (!bar || !groups) return;
  try {
    if (!groupMenuHasItems && groups->GetNumItems() > 0) {
      InstallSubmenu(bar, kOpenGroupMenu, kCmdContactList, kOpenGroupAfter, kOpenGroupText);
      groupMenuHasItems = true;
    }
    if (!groupMenuHasItems) return;
    sortingForMenu = true;
    try {
      SortFileRefs(groups);
    } catch (...) {
      sortingForMenu = false;
      throw;
    }
    sortingForMenu = false;
    bar->EmptyMenuItems(kOpenGroupMenu, 1, -1);
    for (long i = 1; i <= groups->GetNumItems(); ++i) {
      FileRef group;
      groups->GetArrayItem(&group, i);
      AppendItem(bar, kOpenGroupMenu, OfficeFileItemText(group.name));
    }
  } catch (const CException&) {
    // The submenu keeps what was built.
  }
}

std::string CQuoteApp::DefaultCataloguePath() {
  const plat::AliasRecord* alias = userPrefs ? userPrefs->GetDefCatFile() : nullptr;
  return alias ? alias->path : std::string();
}

bool CQuoteApp::ResolveDefaultCatalogue(FileRef* ref) {
  plat::AliasRecord* alias = userPrefs ? userPrefs->GetDefCatFile() : nullptr;
  if (!alias) return false;
  plat::FSSpec spec{};
  bool changed = false;
  if (plat::ResolveAlias(alias, &spec, &changed) != plat::noErr) return false;
  FSSpec2FileRef(spec, ref);
  return true;
}

void CQuoteApp::BuildCatPriceMenu() {
  using namespace officemenus;
  catPriceMenuStale = false;
  catPriceMenuDefault = DefaultCataloguePath();
  CBartenderQ* bar = MenuBar();
  if (!bar) return;
  try {
    FileRef defaultCatalogue{};
    const bool haveDefault = ResolveDefaultCatalogue(&defaultCatalogue);
    const std::vector<UsefulFileEntry> files = ListedUsefulFiles(
        GetUsefulFiles(), {kCatalogueType, kPriceListType}, haveDefault ? &defaultCatalogue : nullptr);
    // Without such a file the submenu keeps its items.
    if (files.empty()) return;
    if (!catPriceMenuHasItems) {
      InstallSubmenu(bar, kCatPriceMenu, kCmdDefaultCatalogue, kCatPriceAfter, kCatPriceText);
      catPriceMenuHasItems = true;
    }
    bar->EmptyMenuItems(kCatPriceMenu, 1, -1);
    for (const UsefulFileEntry& file : files)
      AppendItem(bar, kCatPriceMenu,
                 WithKindName(OfficeFileItemText(file.ref.name),
                              file.type == kCatalogueType ? kCatalogueKind : kPriceListKind));
  } catch (const CException&) {
    // The submenu keeps what was built.
  }
}
