/*
 * Shows an amount either as editable digits with the currency symbol in a pane beside them, or as
 * display-only text. SetAsTitle moves between the two: it reads the value, rebuilds the symbol
 * pane, lets DefineNumberFormat pick the format and place the pane, and writes the value again.
 * SetCustomCurrency follows the same order of read, redefine and write, because the present text
 * has to be parsed with the format it was written in.
 */
#include "ui/controls/CCurrencyText.h"

#include <string>

#include "framework/core/GUIScale.h"
#include "platform/resources/Resources.h"
#include "ui/controls/ControlClassIds.h"
#include "ui/dialogs/CTextPane.h"
#include "util/text/NumberFormatting.h"
#include "util/text/NumberText.h"

namespace {
constexpr short kPlain = 0;
constexpr short kItalic = 2;
constexpr short kLeftAligned = 1;
constexpr short kRightAligned = -1;
}  // namespace

CCurrencyText::CCurrencyText(CView* enclosure, CBureaucrat* supervisor, long width, long height, long h, long v,
                             SizingOption hSizing, SizingOption vSizing, bool showsCurrency, bool displayOnly)
    : CDecimalText(enclosure, supervisor, width, height, h, v, hSizing, vSizing, 0),
      displayOnly(displayOnly),
      showsCurrency(showsCurrency) {
  if (displayOnly) {
    Specify(false, false, false);
    SetConstraints(false, kNoLimit);
    SetBorder(nullptr);
  }
  // The field already holds the mode passed here, so SetAsTitle skips its validity check and goes
  // on to build the symbol pane, format and text.
  SetAsTitle(displayOnly);
}

CCurrencyText::~CCurrencyText() = default;

void* CCurrencyText::GetBasedOn(short classId) {
  return classId == kClassCCurrencyText ? this : CDecimalText::GetBasedOn(classId);
}

// SetDecValue in the base class puts the old text back when this fails, so a display-only amount
// is kept even when it is out of range.
bool CCurrencyText::Validate() { return displayOnly || CDecimalText::Validate(); }

void CCurrencyText::DefineNumberFormat() {
  NumberFormatting& formats = TheNumberFormatting();
  if (!showsCurrency) {
    numberFormat = formats.PlainMoneyFormat();
    return;
  }
  // A custom format stays in place and only its symbol is switched: on in display-only text, off
  // while the symbol pane shows it.
  if (hasCustomCurrency)
    numberFormat->SetHasCurrency(displayOnly);
  else if (displayOnly)
    numberFormat = formats.CurrencyFormat();
  else
    numberFormat = formats.PlainMoneyFormat();
  if (displayOnly || !symbolPane) return;
  LongRect frame;
  GetFrame(&frame);
  // The symbol pane is a sibling, so it has to be placed in the enclosure's coordinates.
  FrameToEnclR(&frame);
  // The symbol's own format says where it goes; the plain format has none.
  const std::unique_ptr<NumberPattern> symbolFormat = hasCustomCurrency ? numberFormat->Copy() : formats.CurrencyFormat();
  if (symbolFormat->GetCurrencyBefore()) {
    // The gap of 28 takes in the pane's width of 25 and leaves 3, the same distance as on the
    // right. Each side aligns the symbol towards the amount.
    symbolPane->Place(frame.left - GUIScaleSize(kSymbolGapBefore), frame.top, true);
    symbolPane->SetAlignment(kRightAligned);
  } else {
    symbolPane->Place(frame.right + GUIScaleSize(kSymbolGapAfter), frame.top, true);
    symbolPane->SetAlignment(kLeftAligned);
  }
  symbolPane->SetString(symbolFormat->GetCurrencySymbol().c_str());
}

void CCurrencyText::SetDecValue(double value) {
  // The not-available text goes straight to SetText, past number formatting and the range check.
  if (displayOnly && IsMoneyNA(value)) {
    std::string text;
    plat::GetIndString(text, kMoneyTextsList, kNotAvailableText);
    SetText(text);
    return;
  }
  CDecimalText::SetDecValue(value);
}

void CCurrencyText::SetAsTitle(bool newDisplayOnly) {
  if (newDisplayOnly && !displayOnly && !Validate()) return;
  const double value = GetDecValue();
  displayOnly = newDisplayOnly;
  if (symbolPane) {
    symbolPane->Refresh();
    delete symbolPane;
    symbolPane = nullptr;
  }
  if (showsCurrency && !displayOnly) {
    LongRect frame;
    GetFrame(&frame);
    // The position 1, 1 is provisional; DefineNumberFormat below moves the pane beside the field.
    // The sizing options tie it to the right or bottom edge when the field is fixed there.
    symbolPane = new CTextPane(GetEnclosure(), this, kSymbolWidth, GUIScaleDownSize(frame.bottom - frame.top), 1, 1,
                               hSizing == sizFIXEDRIGHT ? sizFIXEDRIGHT : sizFIXEDLEFT,
                               vSizing == sizFIXEDBOTTOM ? sizFIXEDBOTTOM : sizFIXEDTOP);
    symbolPane->SetFontNumber(GetFontNumber());
    symbolPane->SetFontSize(GetFontSize());
    symbolPane->Show();
  }
  DefineNumberFormat();
  SetDecValue(value);
}

void CCurrencyText::SetCustomCurrency(const NumberPattern& format) {
  const double value = GetDecValue();
  hasCustomCurrency = true;
  SetNumberFormat(format);
  const std::unique_ptr<NumberPattern> local = TheNumberFormatting().CurrencyFormat();
  // The face toggles, so plain comes first whatever was shown before.
  SetFontStyle(kPlain);
  if (TheNumberFormatting().DifferentCurrencies(*numberFormat, *local)) SetFontStyle(kItalic);
  DefineNumberFormat();
  SetDecValue(value);
}

void CCurrencyText::SetHasNoCustomCurrency() {
  if (!hasCustomCurrency) return;
  hasCustomCurrency = false;
  SetFontStyle(kPlain);
  DefineNumberFormat();
}
