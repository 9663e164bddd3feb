#pragma once
// Not built yet: the page shows its items and edits nothing.

#include "ui/text/CTogglePane.h"

class CPrefWindow;

constexpr short kPrefQuotePaneItems = 1212;

class CPrefQuotePane : public CTogglePane {
 public:
  explicit CPrefQuotePane(CPrefWindow* window);
};

constexpr short kPrefInvoicePaneItems = 1210;

class CPrefInvoicePane : public CTogglePane {
 public:
  explicit CPrefInvoicePane(CPrefWindow* window);
};
