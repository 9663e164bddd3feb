#pragma once
// The small calendar button of a date field: a push-kind icon button that
// sends 3067 to the field, with the open-link cursor while the field takes
// clicks.

#include "ui/controls/C7IconButton.h"

// The open-link cursor's id, loaded by the application (0 until then).
extern short gOpenLink;
constexpr short kOpenLinkCursor = 2024;

constexpr short kDateLookIcon = 2165;
constexpr long cmdDateLookUp = 3067;

class CDateLookBtn : public C7IconButton {
 public:
  CDateLookBtn(CView* dateField, long width, long height, long h, long v);
  ~CDateLookBtn() override = default;

  void AdjustCursor(Point where, plat::RgnHandle mouseRgn) override;
};
