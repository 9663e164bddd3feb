#include "contacts/window/CAddProdPop.h"

CAddProdPop::CAddProdPop(CPane* panel, CCustQuoteDisplay* pane)
    : CPane(panel, nullptr, kWidth, kHeight, 1, 2, sizFIXEDLEFT, sizFIXEDTOP), pane(pane) {}

CAddProdPop::~CAddProdPop() = default;

void CAddProdPop::Draw(Rect* area) { CPane::Draw(area); }

void CAddProdPop::DoClick(EventRef event, Point where, short modifiers, long when) {
  CPane::DoClick(event, where, modifiers, when);
}
