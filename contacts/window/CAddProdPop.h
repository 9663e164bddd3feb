#pragma once
// The add-product button of the quote tool panel: a small rounded button
// with the icon of the user's default quick-add file, a title and a popup
// strip at its right. A click pops up the quick-add menu of that file's
// products by group, which adds the chosen product to the pane's quote.

#include "framework/views/CPane.h"

class CCustQuoteDisplay;

class CAddProdPop : public CPane {
 public:
  static constexpr short kWidth = 66;
  static constexpr short kHeight = 18;
  static constexpr short kStripWidth = 15;
  // Icons: the popup arrow, a price list, a catalogue.
  static constexpr short kPopupIcon = 3025;
  static constexpr short kPriceListIcon = 130;
  static constexpr short kCatalogueIcon = 131;
  // The title: string list 2073, item 63.
  static constexpr short kTitleList = 2073;
  static constexpr short kTitleItem = 63;

  // Hidden until the pane shows a quote.
  CAddProdPop(CPane* panel, CCustQuoteDisplay* pane);
  ~CAddProdPop() override;

  void Draw(Rect* area) override;
  void DoClick(EventRef event, Point where, short modifiers, long when) override;

 private:
  CCustQuoteDisplay* pane;  // not owned
};
