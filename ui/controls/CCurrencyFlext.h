#pragma once
// A money field with its own format: 11 integer digits, the money decimals
// and up to 2 more, thousands separators.

#include "ui/controls/CCurrencyText.h"

class CCurrencyFlext : public CCurrencyText {
 public:
  CCurrencyFlext(CView* enclosure, CBureaucrat* supervisor, long width, long height, long h, long v,
                 SizingOption hSizing, SizingOption vSizing, bool showsCurrency, bool displayOnly);
  ~CCurrencyFlext() override = default;
  void DefineNumberFormat() override;
};
