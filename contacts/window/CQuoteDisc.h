#pragma once
// The quote-discount dialog: the discount of the whole quote, typed either
// as a percentage or as the total after the discount, each kept in step
// with the other as the user types. The base the discount works on is the
// goods total, with the tax added when the user's preferences say that
// discounts include tax. The dialog only computes the rate; the caller
// gives it to the body after OK.

#include "ui/dialogs/CDLOGExtraDir.h"

class CDecimalText;
class CQuoteObject;
class CView;

class CQuoteDisc : public CDLOGExtraDir {
 public:
  static constexpr short kDialogID = 2003;
  static constexpr short kTitleIndex = 73;  // of the dialog titles' list
  enum : long {
    kRateItem = 3,        // the rate in percent
    kTotalItem = 4,       // the total after the discount
    kTotalLabelItem = 5,  // the total's label, which names the tax when it is included
  };
  // The label of the total when the base includes tax (list, item).
  static constexpr short kTaxLabelList = 2004;
  static constexpr short kTaxLabelIndex = 99;
  // The user's switch "discounts include tax" (word, mask).
  static constexpr unsigned char kDiscountSwitchWord = 2;
  static constexpr unsigned long kDiscountWithTaxMask = 0x4000000;

  // Shows the body's discount (the body is not owned and must outlive the
  // dialog).
  explicit CQuoteDisc(CQuoteObject* body);
  ~CQuoteDisc() override = default;

  // The rate field's and the total field's typing keep the other in step.
  void ProviderChanged(CCollaborator* provider, long reason, void* info) override;

  // A fraction: 0.1 for ten percent; negative when the total typed is above
  // the base.
  double GetRate() const { return rate; }
  double GetBase() const { return base; }
  CQuoteObject* GetBody() const { return body; }
  CView* Item(long id);

 private:
  CDecimalText* Field(long id);
  // The fields show the rate (the total from it, or only the rate when the
  // user typed the total).
  void ShowRate();
  void ShowTotal();
  void RateTyped();
  void TotalTyped();

  CQuoteObject* body;  // not owned
  double rate = 0.0;
  double base = 0.0;
  // Setting a field's text is no typing of the user's.
  bool updating = false;
};
