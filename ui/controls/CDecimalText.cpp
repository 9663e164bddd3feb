/*
 * Turns the field's text into a double and back through a number format, and keeps the value
 * within a range. ConvertToDecimal does the parsing for both GetDecValue and Validate, while
 * SetDecValue formats a number, writes it and then validates the result. With automatic decimals
 * the format is rebuilt from the text or number at hand before it is used. When the locale's
 * formats change, ProviderChanged reads the value in the old format before defining the new one.
 */
#include "ui/controls/CDecimalText.h"

#include <cmath>
#include <string>

#include "framework/core/CCollaborator.h"
#include "framework/views/CPaneBorder.h"
#include "platform/resources/Resources.h"
#include "ui/controls/ControlClassIds.h"
#include "ui/controls/UserPreferences.h"
#include "ui/dialogs/StandardDialogs.h"
#include "util/text/NumberFormatting.h"

namespace {

constexpr short kRightAligned = -1;
constexpr short kAutomaticExponent = 16;
constexpr short kSignificantDigits = 15;

// Automatic decimals are -1 and count as 0 where digits are shared out.
short PositiveDecimals(short decimals) { return decimals > 0 ? decimals : 0; }

}  // namespace

CDecimalText::CDecimalText(CView* enclosure, CBureaucrat* supervisor, long width, long height, long h, long v,
                           SizingOption hSizing, SizingOption vSizing, short decimals)
    : CDialogTextFix(enclosure, supervisor, width, height, h, v, hSizing, vSizing, false, false, true),
      decimals(decimals) {
  const short d = PositiveDecimals(decimals);
  // The 15 digits are shared between both sides of the point: 2 decimals leave 13 integer digits.
  // The format must exist before DefineNumberFormat runs, which redefines it in place.
  numberFormat = TheNumberFormatting().NewFormat(short(kSignificantDigits - d), d, 0, false, true);
  maximum = DefaultLimit();
  minimum = -maximum;
  if (CPaneBorder* border = GetBorder()) {
    Rect margin{-1, -1, 1, 1};
    border->SetMargin(&margin);
  }
  SetAlignment(kRightAligned);
  SetConstraints(true, maxLength);
  DefineNumberFormat();
  if (gUserPreferences && (prefsProvider = gUserPreferences->GetPrefsProvider())) DependUpon(prefsProvider);
}

CDecimalText::~CDecimalText() = default;

void* CDecimalText::GetBasedOn(short classId) {
  return classId == kClassCDecimalText ? this : CDialogTextFix::GetBasedOn(classId);
}

// With 2 decimals the limit is 10^13 - 1, or 9,999,999,999,999.
double CDecimalText::DefaultLimit() const {
  const int exponent = decimals == kAutomaticDecimals ? kAutomaticExponent : kSignificantDigits - PositiveDecimals(decimals);
  return std::pow(10.0, exponent) - 1;
}

bool CDecimalText::WithinDefaultRange(double value) const {
  // 10^16 − 1 rounds to 10^16 as a double; below 10^16 is the exact test.
  if (decimals == kAutomaticDecimals) return std::fabs(value) < std::pow(10.0, kAutomaticExponent);
  return std::fabs(value) <= DefaultLimit();
}

void CDecimalText::DefineNumberFormat() {
  const short d = PositiveDecimals(decimals);
  numberFormat->Define(short(kSignificantDigits - d), d, 0, decimals == kAutomaticDecimals, true);
}

void CDecimalText::SetNumberFormat(const NumberPattern& format) { numberFormat = format.Copy(); }

void CDecimalText::SpecifyRange(double min, double max) {
  minimum = min;
  maximum = max;
  const double limit = DefaultLimit();
  // Bounds equal to the default ones count as no range, so Validate then gives the general message
  // instead of naming limits.
  rangeSpecified = !(min == -limit && max == limit);
}

void CDecimalText::ConvertToDecimal(double* value, bool* ok) {
  *ok = true;
  Str255 p;
  GetTextString(p);
  // The first byte of the Pascal string is its length, so the characters start at p + 1.
  const std::string text(reinterpret_cast<const char*>(p + 1), p[0]);
  // Empty text yields the default value either way, but it is an error in a required field.
  if (text.empty()) {
    *ok = !(fieldFlags & kRequired);
    *value = defaultValue;
    return;
  }
  NumberFormatting& formats = TheNumberFormatting();
  if (decimals == kAutomaticDecimals) formats.BuildDefFmtStr(text.c_str(), numberFormat.get());
  double number = 0;
  // On this failure and the range failure below, *value is not written. GetDecValue relies on
  // that: it starts from the default value and returns it for text that does not parse.
  if (formats.String2DoubleFmt(text.c_str(), &number, *numberFormat, true) > kFormatGuess) {
    *ok = false;
    return;
  }
  if (!WithinDefaultRange(number)) {
    *ok = false;
    return;
  }
  *value = number;
}

double CDecimalText::GetDecValue() {
  double value = defaultValue;
  bool ok = false;
  ConvertToDecimal(&value, &ok);
  return value;
}

bool CDecimalText::Validate() {
  if (!CDialogText::Validate()) return false;
  double value = 0;
  bool ok = false;
  ConvertToDecimal(&value, &ok);
  // Both bounds belong to the range.
  if (ok && minimum <= value && value <= maximum) return true;
  // Once a range is set, text that is no number at all also gets the message that names the
  // limits.
  if (!rangeSpecified) {
    ReportInvalidText(InvalidMessage(false));
    return false;
  }
  NumberFormatting& formats = TheNumberFormatting();
  SetDialogParam(1, formats.Double2String(minimum, true));
  SetDialogParam(2, formats.Double2String(maximum, true));
  ReportInvalidText(InvalidMessage(true));
  return false;
}

short CDecimalText::InvalidMessage(bool inRange) const {
  if (decimals == 0) return inRange ? kMsgNotInRange : kMsgNotANumber;
  return inRange ? kMsgDecimalNotInRange : kMsgNotADecimal;
}

void CDecimalText::SetText(const std::string& text) { SetTextCString(text.c_str()); }

void CDecimalText::SetDecValue(double value) {
  // Copied now, because SetText below replaces the text that may have to come back.
  const std::string before = static_cast<const char*>(GetTextCString());
  NumberFormatting& formats = TheNumberFormatting();
  if (decimals == kAutomaticDecimals) formats.BuildDefFmtNum(value, numberFormat.get(), true);
  std::string text;
  const short code = formats.Double2StringFmt(value, &text, *numberFormat);
  // An overflow leaves an error text in the field and returns before Validate, so the earlier text
  // is not restored.
  if (code == kFormatOverflow) {
    AlertDialogString(kGeneralAlertsList, kGeneralAlertTooLarge);
    std::string error;
    plat::GetIndString(error, kFieldTextsList, kFieldTextError);
    SetText(error + "8");
    return;
  }
  CheckFormatStatus(code, kFormatFailureMessage);
  SetText(text);
  // A number the field does not accept is not kept: the earlier text returns, or "0" if the field
  // was empty.
  if (!Validate()) SetText(before.empty() ? "0" : before);
}

void CDecimalText::ProviderChanged(CCollaborator* provider, long reason, void* info) {
  switch (reason) {
    case kNumberFormatsChanged: {
      const double value = GetDecValue();
      DefineNumberFormat();
      SetDecValue(value);
      return;
    }
    // These two notices do not affect number formats and are not passed on to the base class.
    case kUserPrefsChanged:
    case kUserPrefsOtherChange:
      return;
    default:
      CDialogTextFix::ProviderChanged(provider, reason, info);
  }
}
