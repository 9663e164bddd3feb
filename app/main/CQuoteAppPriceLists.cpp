// The user's default catalogue or price list, opened from the Window menu
// (command 2036) and by the parts that price from it.

#include "app/main/CQuoteApp.h"

#include <memory>

#include "catalogue/records/CatalogueDocs.h"
#include "framework/core/CException.h"
#include "framework/core/Failures.h"
#include "framework/windows/CWindow.h"
#include "platform/files/Aliases.h"
#include "platform/files/Files.h"
#include "prefs/CUserPrefs.h"
#include "prefs/window/PrefPageOps.h"
#include "products/records/CPriceList.h"
#include "products/records/PriceDocs.h"
#include "store/objects/CDBEventObj.h"
#include "ui/dialogs/StandardDialogs.h"

namespace quote_app_pricelists {

// Opens the user's default price list as a document, or brings forward the one already open.
// OpenCatalogue turns the alias kept in userPrefs into a file spec, asks the user for a file when
// that fails, adopts a document already open on that file, and otherwise makes a new CPriceList.
// gPriceList is set only once a document is open, and later calls stop at it before looking at the
// preferences.
constexpr short kGeneralAlerts = 2002;
constexpr short kNoDefaultCatalogue = 65;
constexpr short kNotOpenedThisWay = 8;
constexpr short kChooseFileButton = 38;
// How OpenDefaultFileAlias names the file it asks the user to find.
constexpr short kDefaultFileNames = 2090;
constexpr short kDefaultPriceListName = 17;
constexpr OSType kCatalogueType = FourCC("CtLg");
constexpr OSType kCatalogueByName = FourCC(".cat");

// Resolving works on a copy because ResolveAlias may alter the record it is given, and the
// caller's is const. Reading the file's info then proves that the resolved spec names a file that
// is there. After false, the content of spec must not be relied on.
bool ResolvesToFile(const plat::AliasRecord* alias, plat::FSSpec* spec) {
  if (!alias) return false;
  plat::AliasRecord copy = *alias;
  bool changed = false;
  if (plat::ResolveAlias(&copy, spec, &changed) != plat::noErr) return false;
  plat::FInfo info{};
  return plat::FSpGetFInfo(*spec, &info) == plat::noErr;
}

}  // namespace quote_app_pricelists

void CQuoteApp::MarkCatPriceMenuStale() {
  if (gApp) gApp->catPriceMenuStale = true;
}

void CQuoteApp::OpenCatalogue(bool show, bool quiet) {
  using namespace quote_app_pricelists;
  if (gPriceList) {
    if (show && gPriceList->GetWindow()) gPriceList->GetWindow()->Select();
    return;
  }
  // Catalogue documents come with the catalogue windows; an open default
  // catalogue is theirs to show.
  if (gCatalogue || !userPrefs) return;

  plat::FSSpec spec{};
  bool found = ResolvesToFile(userPrefs->GetDefCatFile(), &spec);
  if (!found) {
    if (quiet) return;
    if (!ConfirmDialogString(kGeneralAlerts, kNoDefaultCatalogue, kChooseFileButton, 0, 0)) return;
    std::unique_ptr<plat::AliasRecord> chosen;
    OSType type = 0;
    (void)ChooseAliasFile(kCatalogueType, kPriceListFileType, &chosen, &type);
    if (!chosen) Failure(kFailCancelled, 0);
    // The flag is true for either catalogue type and false for a price list, matching the false
    // passed further down.
    userPrefs->SetDefCatFile(chosen.get(), type == kCatalogueType || type == kCatalogueByName);
    found = ResolvesToFile(userPrefs->GetDefCatFile(), &spec);
  }
  if (found) {
    // Adopting the open document keeps one file from getting two CPriceList objects.
    if (auto* open = dynamic_cast<CPriceList*>(MatchDirectorDoc(spec, kPriceListFileType))) {
      gPriceList = open;
      if (show && open->GetWindow()) open->GetWindow()->Select();
      return;
    }
  }
  if (userPrefs->Fields().defCatFlag != 0) {
    // A default catalogue opens with the catalogue windows.
    AlertDialogString(kGeneralAlerts, kNotOpenedThisWay);
    return;
  }
  auto* list = new CPriceList;
  try {
    list->SetOpenBehind(!show);
    std::unique_ptr<plat::AliasRecord> kept(
        list->OpenDefaultFileAlias(userPrefs->GetDefCatFile(), kDefaultFileNames, kDefaultPriceListName));
    if (kept) userPrefs->SetDefCatFile(kept.get(), false);
  } catch (...) {
    // Until gPriceList takes it, the new list belongs to this method, so a failed open must free
    // it before passing the exception on.
    delete list;
    throw;
  }
  gPriceList = list;
  if (gDocWatcher) gDocWatcher->BroadcastChange(kChangePriceListOpened, list);
  if (Factoring()) list->SendEventToThis(kAECustomSuite, kAEGetInfo, true, 0x2010);
}
