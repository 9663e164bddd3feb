#include "contacts/window/CAddressCard.h"

#include "contacts/window/CCustAddress.h"
#include "framework/core/GUIScale.h"
#include "framework/views/ViewClassIds.h"
#include "ui/controls/ControlClassIds.h"

CAddressCard::CAddressCard(CCustAddress* page, long width, long height, long h, long v)
    : CTEMPLFarm(kAddressCardItems, page, page, width, height, h, v, sizELASTIC, sizELASTIC), page(page) {}

void* CAddressCard::GetBasedOn(short classId) {
  return classId == kClassCAddressCard ? this : CTEMPLFarm::GetBasedOn(classId);
}

namespace {

CPane* ItemPane(CPane* pane, short id) {
  if (id == 0) return pane;
  auto* farm = static_cast<CTEMPLFarm*>(pane ? pane->GetBasedOn(kClassCTEMPLFarm) : nullptr);
  CView* view = farm ? farm->FindMyViewByID(id) : nullptr;
  return view ? static_cast<CPane*>(view->GetBasedOn(kClassCPane)) : nullptr;
}

// The frame in the enclosure's terms, where siblings compare.
LongRect PlaceOf(CPane* item) {
  LongRect frame;
  item->GetFrame(&frame);
  item->FrameToEnclR(&frame);
  return frame;
}

}  // namespace

bool ShiftPanes(CPane* pane, short itemA, short itemB) {
  CPane* a = ItemPane(pane, itemA);
  CPane* b = ItemPane(pane, itemB);
  if (!a || !b) return false;
  const LongRect ra = PlaceOf(a), rb = PlaceOf(b);
  if (ra.left > rb.right) return false;
  b->Offset(ra.left - rb.left, ra.top - rb.top, true);
  a->Offset(rb.right - ra.right, 0, true);
  return true;
}

void ResizePane(CPane* pane, short itemID, short move, short widen, unsigned char useEnclosure) {
  CPane* item = ItemPane(pane, itemID);
  if (item && useEnclosure) {
    CView* enclosure = item->GetEnclosure();
    item = enclosure ? static_cast<CPane*>(enclosure->GetBasedOn(kClassCPane)) : nullptr;
  }
  if (!item) return;
  if (move != 0) item->Offset(GUIScaleSize(move), 0, true);
  if (widen != 0) {
    Rect delta{0, 0, 0, short(GUIScaleSize(widen))};
    item->ChangeSize(&delta, true);
  }
}
