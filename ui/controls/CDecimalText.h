#pragma once
// The number field: a dialog field that converts its text to and from a
// double through one of the locale's number formats, with fixed or
// automatic decimals (−1) and a range. It is required unless its owner
// says otherwise, right-aligned, and shows its value again in the new form
// when the locale's number formats change (notice 2005).
//
// Automatic decimals accept magnitudes below 10^16 only: the nominal bound
// 10^16 − 1 is not a double and would let 10^16 itself through.

#include <memory>

#include "ui/dialogs/CDialogTextFix.h"

class NumberPattern;

// The locale's number formats changed; the user's preferences changed; other preference notices.
constexpr long kNumberFormatsChanged = 2005;
constexpr long kUserPrefsChanged = 2008;
constexpr long kUserPrefsOtherChange = 2009;

class CDecimalText : public CDialogTextFix {
 public:
  static constexpr short kAutomaticDecimals = -1;

  CDecimalText(CView* enclosure, CBureaucrat* supervisor, long width, long height, long h, long v,
               SizingOption hSizing, SizingOption vSizing, short decimals);
  ~CDecimalText() override;

  void* GetBasedOn(short classId) override;
  void ProviderChanged(CCollaborator* provider, long reason, void* info) override;
  bool Validate() override;

  virtual void DefineNumberFormat();
  // Keeps a copy.
  virtual void SetNumberFormat(const NumberPattern& format);
  virtual void SetDecValue(double value);
  // Meaningful for valid text only.
  virtual double GetDecValue();
  virtual void SpecifyRange(double minimum, double maximum);
  virtual void ConvertToDecimal(double* value, bool* ok);

  void SetDefaultValue(double value) { defaultValue = value; }
  short GetDecimals() const { return decimals; }
  bool IsRangeSpecified() const { return rangeSpecified; }
  double GetMinimum() const { return minimum; }
  double GetMaximum() const { return maximum; }
  NumberPattern* GetNumberFormat() const { return numberFormat.get(); }

  // String lists of the messages.
  static constexpr short kGeneralAlertsList = 2002;
  static constexpr short kGeneralAlertTooLarge = 4;
  static constexpr short kFieldTextsList = 2040;
  static constexpr short kFieldTextError = 3;
  static constexpr short kFormatFailureMessage = 5;

 protected:
  // The bound of the default range: 10^(15 − decimals) − 1, or 10^16 − 1 for automatic decimals.
  double DefaultLimit() const;
  // Within the default range; automatic decimals strictly below 10^16.
  bool WithinDefaultRange(double value) const;
  void SetText(const std::string& text);
  // The message (of the field messages) for text that is no value the field
  // takes: for a whole number, a number with decimals, or money.
  virtual short InvalidMessage(bool inRange) const;

  std::unique_ptr<NumberPattern> numberFormat;
  short decimals = 0;
  bool rangeSpecified = false;
  double minimum = 0;
  double maximum = 0;
  double defaultValue = 0.0;
  CCollaborator* prefsProvider = nullptr;  // depended upon
};
