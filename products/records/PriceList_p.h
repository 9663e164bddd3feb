#pragma once
// What the price list's source files share and nothing outside them uses.

#include "app/CKeelixApp.h"
#include "documents/office/CPropsDoc.h"

namespace price_list {

// Messages of the price list (list 2060).
constexpr short kPriceListMessages = 2060;

inline CPropsDoc* PriceListOfficeProps() { return gKeelixApp ? gKeelixApp->GetPropsDoc() : nullptr; }

}  // namespace price_list
