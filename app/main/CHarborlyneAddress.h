#pragma once
// The maker's address: a small boxed pane that dialogs place through an
// item whose text is "@Harborlyne". Its lines come from its own item list;
// in a modal window it takes the dialog's light grey.

#include "ui/controls/CTEMPLFarm.h"

class CHarborlyneAddress : public CTEMPLFarm {
 public:
  static constexpr short kTemplateID = 1500;
  static constexpr long kWidth = 155;
  static constexpr long kHeight = 102;
  // The company's name and street lines are in this font.
  static constexpr short kAddressFont = 20;
  static constexpr short kAddressLines = 3;

  // At (h, v) in the enclosure, unscaled; a missing item list raises the
  // resource failure.
  CHarborlyneAddress(CView* enclosure, CBureaucrat* supervisor, long h, long v);
  ~CHarborlyneAddress() override = default;

  void Draw(Rect* area) override;
};
