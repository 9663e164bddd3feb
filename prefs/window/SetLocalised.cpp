#include "prefs/window/SetLocalised.h"

#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/core/Failures.h"
#include "framework/core/GUIScale.h"
#include "framework/views/CControl.h"
#include "framework/windows/CWindow.h"
#include "platform/menus/Menus.h"
#include "platform/resources/Resources.h"
#include "prefs/CApplPrefs.h"
#include "prefs/PrefsIds.h"
#include "ui/controls/CBroadcastPop.h"
#include "ui/controls/CPopupMenu.h"
#include "ui/dialogs/CDLOGExtraDir.h"
#include "ui/dialogs/CDialog.h"
#include "ui/dialogs/CIntegerText.h"
#include "ui/dialogs/StandardDialogs.h"

namespace {

constexpr short kTaxesFollowQuestion = 87;
constexpr short kNotAskedAgain = 79;
constexpr short kUnchosenRegion = 2;  // what a cancelled first start takes

CBroadcastPop* PopupOf(CView* window, short item) {
  auto* popup = dynamic_cast<CBroadcastPop*>(window->FindViewByID(item));
  if (!popup || !popup->GetMenu()) Failure(plat::resNotFound, 0);
  return popup;
}

// The desktop's locale as the first of the variables the C library reads
// that is set names it ("de_DE.UTF-8"); empty when none is.
std::string DesktopLocale(std::initializer_list<const char*> variables) {
  for (const char* name : variables)
    if (const char* value = std::getenv(name); value && *value) return value;
  return {};
}

// The region whose formats the desktop's locale uses for money and dates:
// its territory's, else International; none for a locale without a
// territory ("C", "POSIX").
short DesktopRegion() {
  return CLocale::RegionOfLocale(DesktopLocale({"LC_ALL", "LC_MONETARY", "LC_NUMERIC", "LC_TIME", "LANG"}));
}

// The name a language file of the desktop's language has: the language's
// own name for it. English is the built-in texts; empty for those and for
// languages without a known name.
std::string DesktopLanguageName() {
  const std::string locale = DesktopLocale({"LC_ALL", "LC_MESSAGES", "LANG"});
  const std::string code = locale.substr(0, locale.find_first_of("_.@"));
  static const std::pair<const char*, const char*> kNames[] = {
      {"de", "Deutsch"}, {"sv", "Svenska"}, {"fr", "Français"}, {"es", "Español"}, {"it", "Italiano"},
      {"nl", "Nederlands"}, {"da", "Dansk"}, {"nb", "Norsk"}, {"fi", "Suomi"}, {"pt", "Português"}};
  for (const auto& [language, name] : kNames)
    if (code == language) return name;
  return {};
}

// The menu's items, replacing any an earlier dialog left in it.
void FillMenu(CBroadcastPop* popup, const std::vector<std::string>& items, short current) {
  CPopupMenu* menu = popup->GetMenu();
  plat::MenuRef mac = menu->GetMacMenu();
  while (plat::CountMenuItems(mac) > 0) plat::DeleteMenuItem(mac, 1);
  short after = 0;
  for (const std::string& item : items) plat::InsertMenuItemText(mac, item, after++);
  menu->MenuItemsChanged();
  menu->SelectItem(current, kPMCheck);
}

}  // namespace

void SetLocalised(CApplPrefs* prefs, short* region, CString* language, const std::filesystem::path& langFolder) {
  std::vector<std::string> regions;
  for (short r = 1; r <= kRegionCount; ++r) regions.push_back(CLocale::GetLocaleName(r));
  std::vector<std::string> languages{kBuiltInLanguage};
  std::error_code ec;
  if (!langFolder.empty() && std::filesystem::is_directory(langFolder, ec))
    for (const std::filesystem::path& file : plat::LanguageFiles(langFolder)) languages.push_back(file.stem().string());
  // The first choice proposes the desktop's own region and language; later
  // ones what was chosen.
  const bool firstChoice = *region < 1 || *region > kRegionCount;
  const std::string desktopLanguage = firstChoice ? DesktopLanguageName() : std::string();
  short currentLanguage = 1;
  for (std::size_t i = 1; i < languages.size(); ++i)
    if (languages[i] == static_cast<const char*>(*language) || languages[i] == desktopLanguage)
      currentLanguage = short(i + 1);
  short proposedRegion = firstChoice ? DesktopRegion() : *region;
  if (proposedRegion == 0) proposedRegion = kUnchosenRegion;

  auto dir = std::make_unique<CDLOGExtraDir>(kRegionDialog, kRegionDialogTitle);
  CView* w = dir->GetWindow();
  CBroadcastPop* regionPop = PopupOf(w, kRegionPopupItem);
  CBroadcastPop* languagePop = PopupOf(w, kLanguagePopupItem);
  FillMenu(regionPop, regions, proposedRegion);
  FillMenu(languagePop, languages, currentLanguage);
  auto* scale = dynamic_cast<CIntegerText*>(w->FindViewByID(kScaleItem));
  if (scale) scale->SetIntValue(GetGUIScalePercent());
  auto* askAgain = dynamic_cast<CControl*>(w->FindViewByID(kAskAgainItem));
  if (askAgain) askAgain->SetValue(1);

  dir->BeginModalDialog();
  const bool accepted = dir->DoModalDialog(cmdOK) == cmdOK;
  const short chosenRegion = regionPop->GetMenu()->GetHighlightSelection();
  const short chosenLanguage = languagePop->GetMenu()->GetHighlightSelection();
  const long chosenScale = scale ? scale->GetIntValue() : GetGUIScalePercent();
  const bool ask = askAgain ? askAgain->GetValue() != 0 : true;
  dir.reset();

  if (!accepted) {
    if (*region == 0) *region = kUnchosenRegion;
    Failure(kFailCancelled, 0);
  }
  if (*region != 0 && chosenRegion != *region &&
      ConfirmDialogString(prefs::kAlertList, kTaxesFollowQuestion, 0, 0, 0))
    gChangeGST = true;
  if (chosenRegion >= 1 && chosenRegion <= kRegionCount) *region = chosenRegion;
  *language = chosenLanguage >= 2 && std::size_t(chosenLanguage) <= languages.size()
                  ? languages[std::size_t(chosenLanguage - 1)].c_str()
                  : "";
  SetGUIScalePercent(short(chosenScale));
  if (prefs) prefs->SetAppPrefAttr(kAskRegionAtStart, ask);
  if (!ask) AnswerDialogString(prefs::kAlertList, kNotAskedAgain, 0);
}
