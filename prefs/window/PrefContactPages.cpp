#include "prefs/window/PrefContactPages.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "app/CKeelixApp.h"
#include "app/PluginLists.h"
#include "catalogue/records/CatalogueDocs.h"
#include "documents/office/CPropsDoc.h"
#include "documents/office/CPropsDocDefs.h"
#include "framework/core/CArray.h"
#include "platform/menus/Menus.h"
#include "platform/text/Utf8.h"
#include "prefs/CUserPrefs.h"
#include "prefs/window/CPrefsDoc.h"
#include "prefs/window/PrefPageOps.h"
#include "products/records/PriceDocs.h"
#include "ui/PaneServices.h"
#include "ui/controls/CBroadcastPop.h"
#include "ui/controls/CCheckBox.h"
#include "ui/controls/CPopupMenu.h"
#include "ui/controls/ControlClassIds.h"
#include "ui/dialogs/CIntegerText.h"
#include "ui/dialogs/DialogFields.h"

namespace pref_contact_pages {

// A check box over a user switch; an inverted one is checked while the
// switch is off.
struct PageSwitch {
  short item;
  unsigned char word;
  unsigned long mask;
  bool inverted;
};

constexpr PageSwitch kContactSwitches[] = {
    {1, 3, 0x80000, false},    {2, 2, 0x20, false},       {3, 2, 0x40, false},      {4, 1, 0x4, false},
    {5, 1, 0x400000, true},    {6, 1, 0x8000, false},     {7, 2, 0x200, false},     {8, 2, 0x20000, false},
    {9, 2, 0x80000, true},     {14, 2, 0x100000, false},  {15, 2, 0x200000, false}, {16, 2, 0x2000000, false},
    {17, 2, 0x400000, false},  {18, 2, 0x800000, false},  {19, 3, 0x100, false},    {20, 3, 0x80, true},
};

constexpr PageSwitch kCatalogueSwitches[] = {
    {1, 1, 0x1, false},
    {2, 1, 0x4000, false},
    {CPrefCatPane::kSizeCheck, 1, 0x2, true},
    {6, 1, 0x10000, false},
};

template <std::size_t N>
void ShowSwitches(CPane* page, const PageSwitch (&switches)[N]) {
  for (const PageSwitch& s : switches) SetCheckBoxFromPref(page, s.item, s.word, s.mask, !s.inverted);
}

template <std::size_t N>
void StoreSwitches(CPane* page, const PageSwitch (&switches)[N]) {
  for (const PageSwitch& s : switches) SetPrefFromCheckBox(page, s.item, s.word, s.mask, !s.inverted);
}

template <class T>
T* ItemAs(CTEMPLFarm* page, short item, short classId) {
  CView* view = page->FindMyViewByID(item);
  return view ? static_cast<T*>(view->GetBasedOn(classId)) : nullptr;
}

std::string PluginName(CArray* plugins, long index) {
  WordPluginEntry entry;
  plugins->GetArrayItem(&entry, index);
  return std::string(plat::PStringView(entry.spec.name));
}

CArray* PostcodePlugins() {
  CArray* plugins = gKeelixApp ? gKeelixApp->GetPostPlugins() : nullptr;
  return plugins && plugins->GetNumItems() > 0 ? plugins : nullptr;
}

// The list's "none" text, for a default file not chosen yet.
constexpr short kFileTexts = 2007;
constexpr short kNoFileText = 14;

}  // namespace pref_contact_pages

// ---- The contact page

CPrefContactPane::CPrefContactPane(CPrefWindow* owner) : CTogglePane(owner, kPrefContactPaneItems), window(owner) {
  postcodeCheck = pref_contact_pages::ItemAs<CCheckBox>(this, kPostcodeCheck, kClassCCheckBox);
  postcodePopup = pref_contact_pages::ItemAs<CBroadcastPop>(this, kPostcodePopup, kClassCBroadcastPop);
  numberingCheck = pref_contact_pages::ItemAs<CCheckBox>(this, kNumberingCheck, kClassCCheckBox);
  lastNumberField = pref_contact_pages::ItemAs<CIntegerText>(this, kLastNumberField, kClassCIntegerText);

  SetPaneReachable(postcodePopup, false);
  CArray* plugins = pref_contact_pages::PostcodePlugins();
  hasPlugins = plugins && postcodePopup && postcodeCheck;
  if (!hasPlugins) {
    SetPaneReachable(postcodeCheck, false);
    return;
  }
  const CString& chosen = gUserPrefs->Fields().contactText;
  const std::string_view chosenName(static_cast<const char*>(chosen), std::size_t(chosen.length()));
  plat::MenuRef menu = postcodePopup->GetMenu()->GetMacMenu();
  short selected = 1;
  for (long i = 1; i <= plugins->GetNumItems(); ++i) {
    const std::string name = pref_contact_pages::PluginName(plugins, i);
    // Taken as it stands: a plug-in's file name may hold characters that
    // menu texts would read as marks or styles.
    plat::AppendMenuItemText(menu, name);
    if (name == chosenName) selected = short(i);
  }
  postcodePopup->GetMenu()->MenuItemsChanged();
  postcodePopup->GetMenu()->SelectItem(selected, kPMCheck);
  postcodeCheck->SetValue(chosen.IsEmpty() ? 0 : 1);
  ShowPopupState();
}

CPrefContactPane::~CPrefContactPane() = default;

void CPrefContactPane::ShowPopupState() {
  SetPaneReachable(postcodePopup, hasPlugins && postcodeCheck->IsChecked());
}

void CPrefContactPane::DisplayData() {
  pref_contact_pages::ShowSwitches(this, pref_contact_pages::kContactSwitches);
  const long last = gUserPrefs->Fields().lastCustNum;
  shownNumber = last;
  if (numberingCheck) numberingCheck->SetValue(last == -1 ? 0 : 1);
  if (lastNumberField) {
    // A damaged record's number shows as 0 rather than as an alert while the page is made.
    lastNumberField->SetIntValue(std::max(last, 0L));
    LockFieldText(lastNumberField, last == -1);
  }
}

void CPrefContactPane::ProviderChanged(CCollaborator* provider, long reason, void* info) {
  // What the page sets while it is made and filled is no change of the
  // user's: it must neither mark the page nor make OK active.
  if (!ReallyVisible()) return;
  if (reason == kControlValueChanged) {
    if (provider == numberingCheck && lastNumberField) {
      const bool on = numberingCheck->IsChecked();
      LockFieldText(lastNumberField, !on);
      if (on) window->SetFirstPaneGopher(true);
    } else if (provider == postcodeCheck) {
      ShowPopupState();
    }
  }
  CTogglePane::ProviderChanged(provider, reason, info);
}

long CPrefContactPane::NumberOnPage() {
  if (!numberingCheck || !numberingCheck->IsChecked()) return -1;
  return lastNumberField ? lastNumberField->GetIntValue() : -1;
}

void CPrefContactPane::CollectData() {
  pref_contact_pages::StoreSwitches(this, pref_contact_pages::kContactSwitches);
  UserPrefsData& fields = gUserPrefs->Fields();

  const long number = NumberOnPage();
  if (number != shownNumber) {
    // Read afresh and written under the file's lock, into a record of its
    // own, so that this user's unsaved changes of the defaults (labels,
    // switches) are neither lost nor written early.
    if (CPropsDoc* props = gUserPrefs->GetPropsDoc()) {
      CPropsDocDefs onFile(props);
      props->UpdateRecord(&onFile, [&] {
        onFile.word = number;
        return true;
      });
      props->GetDefaults()->word = number;
    }
    fields.lastCustNum = number;
    shownNumber = number;
  }

  CString plugin;
  if (hasPlugins && postcodeCheck->IsChecked()) {
    const short item = postcodePopup->GetMenu()->GetHighlightSelection();
    CArray* plugins = pref_contact_pages::PostcodePlugins();
    if (plugins && item >= 1 && item <= plugins->GetNumItems())
      plugin = pref_contact_pages::PluginName(plugins, item).c_str();
  }
  fields.contactText = plugin;
}

// ---- The catalogue page

CPrefCatPane::CPrefCatPane(CPrefWindow* owner) : CTogglePane(owner, kPrefCatPaneItems), window(owner) {
  sizeCheck = pref_contact_pages::ItemAs<CCheckBox>(this, kSizeCheck, kClassCCheckBox);
}

CPrefCatPane::~CPrefCatPane() = default;

void CPrefCatPane::LockSizes(bool lock) {
  LockFieldText(this, kWidthField, lock);
  LockFieldText(this, kHeightField, lock);
}

void CPrefCatPane::DisplayData() {
  pref_contact_pages::ShowSwitches(this, pref_contact_pages::kCatalogueSwitches);
  const Point size = gUserPrefs->Fields().catItemSize;
  // Sizes the fields would refuse show at their bounds rather than as an alert while the page is made.
  auto show = [this](short item, long value) {
    if (auto* field = pref_contact_pages::ItemAs<CIntegerText>(this, item, kClassCIntegerText))
      field->SetIntValue(std::clamp(value, field->GetMinimum(), field->GetMaximum()));
  };
  show(kWidthField, size.h);
  show(kHeightField, size.v);
  LockSizes(!sizeCheck || !sizeCheck->IsChecked());
  const CString& name = gUserPrefs->GetDefCatFileName();
  if (name.IsEmpty())
    SetFieldStrindx(this, kDefCatName, pref_contact_pages::kFileTexts, pref_contact_pages::kNoFileText);
  else
    SetFieldContent(this, kDefCatName, name);
}

void CPrefCatPane::ProviderChanged(CCollaborator* provider, long reason, void* info) {
  if (!ReallyVisible()) return;  // filling the page, as above
  if (reason == kControlValueChanged && provider == sizeCheck && sizeCheck) {
    const bool on = sizeCheck->IsChecked();
    LockSizes(!on);
    if (on) window->SetFirstPaneGopher(true);
  }
  CTogglePane::ProviderChanged(provider, reason, info);
}

void CPrefCatPane::DoCommand(long command) {
  if (command != kCmdChooseDefCatalogue) {
    CTogglePane::DoCommand(command);
    return;
  }
  OSType type = 0;
  const CString name = ChooseAliasFile(FourCC("CtLg"), FourCC("PLst"), &newCatalogueAlias, &type);
  if (name.IsEmpty()) return;
  // A catalogue written on a computer that knows files by their names
  // arrives as ".cat".
  isCatalogue = type == FourCC("CtLg") || type == FourCC(".cat");
  SetFieldContent(this, kDefCatName, name);
  window->SetChanged(true);
}

void CPrefCatPane::CollectData() {
  pref_contact_pages::StoreSwitches(this, pref_contact_pages::kCatalogueSwitches);
  UserPrefsData& fields = gUserPrefs->Fields();
  if (auto* width = pref_contact_pages::ItemAs<CIntegerText>(this, kWidthField, kClassCIntegerText))
    fields.catItemSize.h = plat::SInt16(width->GetIntValue());
  if (auto* height = pref_contact_pages::ItemAs<CIntegerText>(this, kHeightField, kClassCIntegerText))
    fields.catItemSize.v = plat::SInt16(height->GetIntValue());
  if (newCatalogueAlias) {
    gUserPrefs->SetDefCatFile(newCatalogueAlias.get(), isCatalogue);
    newCatalogueAlias.reset();
    // Looked up again from the new default on next use.
    gPriceList = nullptr;
    gCatalogue = nullptr;
  }
}
