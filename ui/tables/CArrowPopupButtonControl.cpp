/*
 * Passes a press on to the enclosing pane after calling its Prepare; without such a pane, nothing
 * happens.
 */
#include "ui/tables/CArrowPopupButtonControl.h"

#include "framework/views/CPane.h"

void CArrowPopupButtonControl::DoClick(EventRef event, Point where, short modifiers, long when) {
  auto* pop = dynamic_cast<CPane*>(enclosure);
  if (!pop) return;
  pop->Prepare();
  pop->DoClick(event, where, modifiers, when);
}
