#pragma once
// The money field: a number field in the locale's money formats or a
// custom currency, with the currency symbol in a small pane beside it while
// editable, and a display-only mode that shows the amount with its symbol,
// or the not-available text for MONEY_VALUE_NA. A custom currency other
// than the locale's shows the amount in italics.

#include "ui/controls/CDecimalText.h"

class CTextPane;

class CCurrencyText : public CDecimalText {
 public:
  CCurrencyText(CView* enclosure, CBureaucrat* supervisor, long width, long height, long h, long v,
                SizingOption hSizing, SizingOption vSizing, bool showsCurrency, bool displayOnly);
  ~CCurrencyText() override;

  void* GetBasedOn(short classId) override;
  // Always valid while display only.
  bool Validate() override;
  void DefineNumberFormat() override;
  void SetDecValue(double value) override;
  // Switching to display only needs valid text; otherwise nothing changes.
  void SetAsTitle(bool displayOnly) override;

  virtual void SetHasNoCustomCurrency();
  virtual void SetCustomCurrency(const NumberPattern& format);

  bool IsDisplayOnly() const { return displayOnly; }
  bool HasCustomCurrency() const { return hasCustomCurrency; }
  CTextPane* GetSymbolPane() const { return symbolPane; }

  static constexpr short kMoneyTextsList = 2007;
  static constexpr short kNotAvailableText = 13;
  static constexpr long kSymbolWidth = 25;
  static constexpr long kSymbolGapBefore = 28;
  static constexpr long kSymbolGapAfter = 3;

 protected:
  short InvalidMessage(bool inRange) const override { return inRange ? kMsgAmountNotInRange : kMsgNotAnAmount; }

  bool displayOnly = false;
  bool showsCurrency = false;
  bool hasCustomCurrency = false;
  CTextPane* symbolPane = nullptr;  // a sibling in the enclosure
};
