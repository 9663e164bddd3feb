#include "catalogue/records/CPriceIconPane.h"

CPriceIconPane::CPriceIconPane(CPriceList* list, CView* enclosure, CBureaucrat* supervisor, long h, long v,
                               long iconID)
    : CDragIcon(enclosure, supervisor, h, v, iconID, kPriceIconPaneSize, kPriceIconPaneSize), priceList(list) {}

CPriceIconPane::~CPriceIconPane() = default;

void CPriceIconPane::DrawIcon(bool hilite) { CDragIcon::DrawIcon(hilite); }
bool CPriceIconPane::BecomeGopher(bool become) {
  if (become && !enabled) return false;
  return CDragIcon::BecomeGopher(become);
}
PlottableIcon* CPriceIconPane::GetIconObject() { return CDragIcon::GetIconObject(); }
void CPriceIconPane::Enable(bool enable) { enabled = enable; }
