/*
 * Replaces the format chosen by CCurrencyText with a definition of its own, after the base step
 * has placed the symbol pane.
 */
#include "ui/controls/CCurrencyFlext.h"

#include "util/text/NumberFormatting.h"
#include "util/text/NumberText.h"

CCurrencyFlext::CCurrencyFlext(CView* enclosure, CBureaucrat* supervisor, long width, long height, long h, long v,
                               SizingOption hSizing, SizingOption vSizing, bool showsCurrency, bool displayOnly)
    : CCurrencyText(enclosure, supervisor, width, height, h, v, hSizing, vSizing, showsCurrency, displayOnly) {
  // The base constructor's virtual call reaches only the base version, so the format is defined
  // again here.
  DefineNumberFormat();
}

void CCurrencyFlext::DefineNumberFormat() {
  CCurrencyText::DefineNumberFormat();
  numberFormat->Define(11, TheNumberFormatting().GetMoneyDecimals(), 2, false, true);
  // While the field is editable the pane beside it shows the symbol, so the text leaves it out.
  numberFormat->SetHasCurrency(showsCurrency && displayOnly);
}
