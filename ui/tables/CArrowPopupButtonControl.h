#pragma once
// The platform popup button that fills a header's popup (CHeaderPop): a
// press opens the popup's menu.

#include "ui/controls/CPopupButtonControl.h"

class CArrowPopupButtonControl : public CPopupButtonControl {
 public:
  using CPopupButtonControl::CPopupButtonControl;
  void DoClick(EventRef event, Point where, short modifiers, long when) override;
};
