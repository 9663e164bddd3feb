/*
 * Keeps a discount rate and the total it leaves in step in a dialog for one quote. The constructor
 * takes the rate and the undiscounted base from the quote and fills both fields. After that,
 * ProviderChanged hears each text change, and typing in one field recomputes the other from the
 * stored rate and base. The updating flag, set while the code itself fills a field, keeps such a
 * change from being taken for typing.
 */
#include "contacts/window/CQuoteDisc.h"

#include "framework/core/Failures.h"
#include "prefs/CUserPrefs.h"
#include "quotes/records/CQuoteObject.h"
#include "quotes/records/QuoteRecords.h"
#include "ui/controls/CDecimalText.h"
#include "ui/controls/CTEMPLFarm.h"
#include "ui/controls/ControlClassIds.h"
#include "ui/dialogs/CDLOGExtra.h"
#include "ui/dialogs/CTitlePane.h"
#include "ui/text/CAbstractText.h"

namespace {

constexpr double kQuoteDiscPercent = 100.0;

// Holds the flag for the length of a change, failures included.
class QuoteDiscUpdating {
 public:
  explicit QuoteDiscUpdating(bool* flag) : flag(flag), was(*flag) { *flag = true; }
  // Puts back the earlier value rather than false, so an inner scope cannot end an outer one
  // early.
  ~QuoteDiscUpdating() { *flag = was; }
  QuoteDiscUpdating(const QuoteDiscUpdating&) = delete;
  QuoteDiscUpdating& operator=(const QuoteDiscUpdating&) = delete;

 private:
  bool* flag;
  bool was;
};

}  // namespace

CQuoteDisc::CQuoteDisc(CQuoteObject* quote) : CDLOGExtraDir(kDialogID, kTitleIndex), body(quote) {
  FailNIL(body);
  rate = body->GetDiscount();
  base = body->GetGoodsTotal();
  const bool withTax = gUserPrefs && gUserPrefs->GetPrefAttr(kDiscountSwitchWord, kDiscountWithTaxMask);
  if (withTax) {
    // The tax before the discount: the discount is then taken off the
    // amount the customer pays.
    base += body->GetGSTTotal(nullptr, false, false);
    CView* label = Item(kTotalLabelItem);
    if (auto* title = label ? static_cast<CTitlePane*>(label->GetBasedOn(kClassCTitlePane)) : nullptr)
      title->SetStrIndex(kTaxLabelList, kTaxLabelIndex);
  }
  QuoteDiscUpdating scope(&updating);
  ShowRate();
  ShowTotal();
}

CView* CQuoteDisc::Item(long id) {
  CDLOGExtra* window = GetDLOGWindow();
  CTEMPLFarm* farm = window ? window->GetTemplPanorama() : nullptr;
  return farm ? farm->FindMyViewByID(id) : nullptr;
}

CDecimalText* CQuoteDisc::Field(long id) {
  CView* view = Item(id);
  return view ? static_cast<CDecimalText*>(view->GetBasedOn(kClassCDecimalText)) : nullptr;
}

// The rate is held as a fraction and shown as a percentage: 0.125 appears as 12.5.
void CQuoteDisc::ShowRate() {
  if (CDecimalText* field = Field(kRateItem)) field->SetDecValue(rate * kQuoteDiscPercent);
}

void CQuoteDisc::ShowTotal() {
  if (CDecimalText* field = Field(kTotalItem)) field->SetDecValue(base - GetDiscountTTL(rate, base));
}

// The lookup is not checked for null here, as ProviderChanged calls this only after finding the
// field.
void CQuoteDisc::RateTyped() {
  double value = 0;
  bool ok = false;
  Field(kRateItem)->ConvertToDecimal(&value, &ok);
  // Text that is no number yet (a lone minus sign) changes nothing.
  if (!ok) return;
  rate = value / kQuoteDiscPercent;
  // Only the other field is rewritten, so the text being typed is left alone.
  QuoteDiscUpdating scope(&updating);
  ShowTotal();
}

// Works back from the total: with a base of 200, typing 150 gives (200 - 150) / 200 = 0.25, shown
// as 25. A total above the base gives a negative rate.
void CQuoteDisc::TotalTyped() {
  double value = 0;
  bool ok = false;
  Field(kTotalItem)->ConvertToDecimal(&value, &ok);
  if (!ok) return;
  // Nothing can be taken off a base of 0: any total typed means no discount.
  rate = base == 0 ? 0.0 : (base - value) / base;
  QuoteDiscUpdating scope(&updating);
  ShowRate();
}

void CQuoteDisc::ProviderChanged(CCollaborator* provider, long reason, void* info) {
  if (reason == kTextChanged && !updating) {
    CDecimalText* rateField = Field(kRateItem);
    CDecimalText* totalField = Field(kTotalItem);
    if (rateField && provider == static_cast<CCollaborator*>(rateField))
      RateTyped();
    else if (totalField && provider == static_cast<CCollaborator*>(totalField))
      TotalTyped();
  }
  // The base class gets every report, including those handled or ignored above.
  CDLOGExtraDir::ProviderChanged(provider, reason, info);
}
