/*
 * Builds the address pane from its template, sets the font of its first items and adds a border;
 * each draw then lays a grey ground beneath the items when the window is modal.
 */
#include "app/main/CHarborlyneAddress.h"

#include "framework/views/CPaneBorder.h"
#include "framework/windows/CWindow.h"
#include "platform/draw/GrafPort.h"
#include "platform/draw/Shapes.h"
#include "ui/dialogs/CTitlePane.h"

namespace harborlyne_address {
constexpr RGBColor kModalGrey{60948, 60948, 60948};
constexpr RGBColor kWhite{65535, 65535, 65535};
}  // namespace harborlyne_address

CHarborlyneAddress::CHarborlyneAddress(CView* enclosure, CBureaucrat* supervisor, long h, long v)
    : CTEMPLFarm(kTemplateID, enclosure, supervisor, kWidth, kHeight, h, v, sizFIXEDSTICKY, sizFIXEDSTICKY) {
  // An item that is no CTitlePane fails the cast and keeps its own font.
  for (short item = 1; item <= kAddressLines; ++item)
    if (auto* line = dynamic_cast<CTitlePane*>(FindMyViewByID(item))) line->SetFontNumber(kAddressFont);
  SetBorder(new CPaneBorder(kBorderBox));
}

void CHarborlyneAddress::Draw(Rect* area) {
  auto* window = dynamic_cast<CWindow*>(GetWindow());
  if (window && window->IsModal()) {
    plat::RGBBackColor(&harborlyne_address::kModalGrey);
    plat::EraseRect(area);
    // The back colour is port state that outlasts this call, so white returns before the items
    // draw.
    plat::RGBBackColor(&harborlyne_address::kWhite);
  }
  CTEMPLFarm::Draw(area);
}
