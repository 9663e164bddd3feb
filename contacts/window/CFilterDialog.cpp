/*
 * Carries the history page's filter settings into a dialog's controls and back. The constructor
 * loads kinds, address, salesperson and dates from the page; ProviderChanged keeps the dependent
 * controls in step while the dialog runs; StoreChoices reads the controls and ends by rebuilding
 * the page's list. The page must outlive the dialog, which keeps a plain pointer to it. In the
 * page's settings a zero stands for no restriction: address 0 is every address, and an end date of
 * 0 is no date range.
 */
#include "contacts/window/CFilterDialog.h"

#include <utility>

#include "app/CKeelixApp.h"
#include "contacts/window/AddressPopups.h"
#include "contacts/window/CCustHistory.h"
#include "contacts/window/CSalespersonField.h"
#include "documents/office/CPropsDoc.h"
#include "documents/privileges/CPropsPrivileges.h"
#include "framework/views/CControl.h"
#include "prefs/CUserPrefs.h"
#include "ui/controls/CBroadcastPop.h"
#include "ui/controls/CCheckBox.h"
#include "ui/controls/CDateMgr.h"
#include "ui/controls/CTEMPLFarm.h"
#include "ui/dialogs/CDLOGExtra.h"
#include "ui/dialogs/CDialog.h"
#include "util/dates/DateTime.h"

namespace filter_dialog {

// Where the salesperson field goes when the program has no maker for it
// (unscaled, in the dialog).
constexpr long kFilterSalesLeft = 20;
constexpr long kFilterSalesTop = 138;
constexpr long kFilterSalesWidth = 220;

// The user level at which memos and e-mails may be listed.
constexpr short kFilterFullLevel = 2;

// Ties a check box to the record kind it switches and the privilege needed to see that kind. The
// constructor and StoreChoices both walk this table, so a row added here is loaded as well as
// stored.
struct FilterKindBox {
  short item;
  unsigned short kind;
  long privilege;
};
constexpr FilterKindBox kFilterKindBoxes[] = {
    {CFilterDialog::kMemosBox, kHistKindMemo, 2002},     {CFilterDialog::kEMailsBox, kHistKindEMail, 2006},
    {CFilterDialog::kLinksBox, kHistKindLink, 2005},     {CFilterDialog::kQuotesBox, kHistKindQuote, 2003},
    {CFilterDialog::kInvoicesBox, kHistKindInvoice, 2004},
};

// Without an application object or a properties file there are no privileges to ask, and every
// kind may be seen.
bool FilterMaySee(long id) {
  CPropsDoc* props = gKeelixApp ? gKeelixApp->GetPropsDoc() : nullptr;
  return !props || props->Privileges()->CanSee(id, false);
}

LongDateTime FilterDayStart(LongDateTime when) {
  const LongDateRec day = MyLongSecondsToDate(when);
  return LongDateToSeconds(day.year, day.month, day.day);
}

}  // namespace filter_dialog

using namespace filter_dialog;

CFilterDialog::CFilterDialog(CCustHistory* page) : CDLOGExtraDir(kFilterDialog, kFilterDialogTitle), page(page) {
  CView* w = GetWindow();
  for (const FilterKindBox& k : kFilterKindBoxes) {
    CCheckBox* box = Box(k.item);
    if (!box) continue;
    // A kind the user may not see has its box hidden instead of set. On() reads a hidden box as
    // off, so StoreChoices switches that kind off in the page.
    if (FilterMaySee(k.privilege)) box->SetValue(page->GetKindShown(k.kind) ? 1 : 0);
    else box->Hide();
  }

  CCustomer* customer = page->GetCustObject();
  addressPopup = dynamic_cast<CBroadcastPop*>(w->FindViewByID(kAddressPopup));
  BuildPopupAfterActivate(addressPopup, page->GetAddressFilter(), customer);
  salesperson = dynamic_cast<CSalespersonField*>(w->FindViewByID(kSalespersonItem));
  if (!salesperson) {
    auto* dialog = dynamic_cast<CDLOGExtra*>(w);
    CView* farm = dialog ? static_cast<CView*>(dialog->GetTemplPanorama()) : nullptr;
    salesperson = new CSalespersonField(farm ? farm : w, kFilterSalesWidth, kFilterSalesLeft, kFilterSalesTop);
    // The field made here takes the item's ID, so that a lookup by ID finds it just as it would
    // one from the template.
    salesperson->SetID(kSalespersonItem);
  }
  salesperson->DisplayData(page->GetSalespersonFilter());
  // The box and the popup are opposites: address 0 ticks the box and turns the popup off, any
  // other address does the reverse.
  if (CCheckBox* all = Box(kAllAddressesBox)) all->SetValue(page->GetAddressFilter() == 0 ? 1 : 0);
  if (addressPopup) addressPopup->SetActive(page->GetAddressFilter() != 0);

  CDateMgr* from = DateField(kFromDateField);
  CDateMgr* to = DateField(kToDateField);
  for (CDateMgr* field : {from, to})
    if (field) field->SetWantsClicks(true);
  const bool ranged = page->GetDateTo() != 0;
  if (ranged) {
    if (from) from->SetValue(page->GetDateFrom());
    if (to) to->SetValue(page->GetDateTo());
  } else {
    // The fields are filled even though they stay hidden, so ticking the date box brings up usable
    // dates. The span is in seconds: 365 days of 86,400 make 31,536,000.
    const LongDateTime now = GetLongDateTime();
    if (from) from->SetValue(now - kDefaultSpan);
    if (to) to->SetValue(now);
  }
  if (CCheckBox* box = Box(kDateBox)) box->SetValue(ranged ? 1 : 0);
  ShowDates(ranged);
}

CCheckBox* CFilterDialog::Box(short item) const {
  CView* w = const_cast<CFilterDialog*>(this)->GetWindow();
  return w ? dynamic_cast<CCheckBox*>(w->FindViewByID(item)) : nullptr;
}

CDateMgr* CFilterDialog::DateField(short item) const {
  CView* w = const_cast<CFilterDialog*>(this)->GetWindow();
  return w ? dynamic_cast<CDateMgr*>(w->FindViewByID(item)) : nullptr;
}

// A box that is missing, hidden or unticked counts as off.
bool CFilterDialog::On(short item) const {
  CCheckBox* box = Box(item);
  return box && box->IsVisible() && box->GetValue() != 0;
}

void CFilterDialog::ShowDates(bool show) {
  for (short item : {kFromDateField, kToDateField})
    if (CDateMgr* field = DateField(item)) field->SetShowValues(show);
}

void CFilterDialog::ProviderChanged(CCollaborator* provider, long reason, void* info) {
  if (reason == kControlValueChanged) {
    if (provider == Box(kDateBox)) ShowDates(On(kDateBox));
    else if (provider == Box(kAllAddressesBox) && addressPopup) addressPopup->SetActive(!On(kAllAddressesBox));
  }
  CDLOGExtraDir::ProviderChanged(provider, reason, info);
}

void CFilterDialog::Go() {
  BeginModalDialog();
  if (DoModalDialog(cmdOK) == cmdOK) StoreChoices();
}

void CFilterDialog::StoreChoices() {
  LongDateTime from = 0, to = 0;
  if (On(kDateBox)) {
    CDateMgr* fromField = DateField(kFromDateField);
    CDateMgr* toField = DateField(kToDateField);
    from = fromField ? fromField->GetLongValue() : 0;
    to = toField ? toField->GetLongValue() : 0;
    // Dates entered the wrong way round are put in order: 10 June to 3 June becomes 3 June to 10
    // June.
    if (from > to) std::swap(from, to);
    // Both are the starts of their days: the list counts the whole last
    // day, so a range of one day lists that day alone.
    from = FilterDayStart(from);
    to = FilterDayStart(to);
  }
  page->SetDateRange(from, to);

  // At a user level other than kFilterFullLevel, memos and e-mails are stored as not shown even
  // when their boxes are ticked. Missing preferences count as the full level.
  const bool fullLevel = !gUserPrefs || gUserPrefs->GetUserLevel() == kFilterFullLevel;
  for (const FilterKindBox& k : kFilterKindBoxes) {
    bool shown = FilterMaySee(k.privilege) && On(k.item);
    if (k.kind == kHistKindMemo || k.kind == kHistKindEMail) shown = shown && fullLevel;
    page->SetKindShown(k.kind, shown);
  }
  page->SetSalespersonFilter(salesperson ? salesperson->CollectDataNum() : 0);
  page->SetAddressFilter(On(kAllAddressesBox) ? 0 : GetPopsAddressID(addressPopup, page->GetCustObject()));
  // The rebuild comes last so that the list is made once, from the complete set of choices.
  page->BuildDisplayList();
}
