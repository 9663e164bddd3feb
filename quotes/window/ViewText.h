#pragma once
// Small text helpers the quote views draw their cells with.

#include <string>

// Item `index` of string list `list`; empty when there is none.
std::string ViewListText(short list, short index);
// The amount as the locale's money, without the symbol; the
// not-available label (2007/13) for a value that is not available.
std::string ViewMoneyText(double amount);
// The fraction as the locale's percentage.
std::string ViewPercentText(double fraction);
// The number as the locale writes it, without thousands.
std::string ViewNumberText(double number);
// The text cut to the width with an ellipsis; a return shows as "¬".
std::string ViewCutToWidth(std::string text, short width);
short ViewTextWidth(const std::string& text);
// Draws the text with its left end at h, or its right end at h.
void ViewDrawLeft(const std::string& text, short h, short v);
void ViewDrawRight(const std::string& text, short right, short v);

class CInvoice;
class CQuoteObject;

// An invoice's totals and profit are those of the whole order (stage 0);
// the stage the user looks at is put back afterwards, also when reading a
// total fails.
class ViewWholeOrder {
 public:
  explicit ViewWholeOrder(CQuoteObject* quote);
  ~ViewWholeOrder();
  ViewWholeOrder(const ViewWholeOrder&) = delete;
  ViewWholeOrder& operator=(const ViewWholeOrder&) = delete;

 private:
  CInvoice* invoice;
  short stage = 0;
};
