#include "products/window/CEditSalesTaxGroup.h"

#include "framework/views/CScrollPane.h"
#include "products/records/CSalesTaxGroupEnsam.h"
#include "products/records/CSalesTaxGroupPtrs.h"
#include "ui/controls/CPopupMenu.h"

CEditSalesTaxGroup::CEditSalesTaxGroup(CScrollPane* pane, CSalesTaxGroupPtrs* group)
    : CDragTable(pane, pane, 10, 10, 0, 0, sizELASTIC, sizELASTIC) {
  pane->InstallPanorama(this);
  SetGroup(group);
}

CEditSalesTaxGroup::~CEditSalesTaxGroup() {
  SetObjectList(nullptr);
  delete menu;
}

void CEditSalesTaxGroup::DoClick(EventRef event, Point where, short modifiers, long when) {
  CDragTable::DoClick(event, where, modifiers, when);
}
void CEditSalesTaxGroup::DoCommand(long command) { CDragTable::DoCommand(command); }
void CEditSalesTaxGroup::UpdateMenus() { CDragTable::UpdateMenus(); }
bool CEditSalesTaxGroup::BecomeGopher(bool become) { return CDragTable::BecomeGopher(become); }
void CEditSalesTaxGroup::DrawCell(Point /*cell*/, Rect* /*r*/) {}
void CEditSalesTaxGroup::SetChanged(bool changed) { CDragTable::SetChanged(changed); }
void CEditSalesTaxGroup::SetGroup(CSalesTaxGroupPtrs* g) {
  group = g;
  SetObjectList(g);
}
void CEditSalesTaxGroup::CollectData(CSalesTaxGroupPtrs* /*target*/) {}
void CEditSalesTaxGroup::BuildMenu(short /*row*/) {}
CPopupMenu* CEditSalesTaxGroup::GetMenu() { return menu; }
bool CEditSalesTaxGroup::ChooseTax(short /*row*/, short /*item*/) { return false; }
void CEditSalesTaxGroup::AddTax() {}

CEditEnsamDlog::CEditEnsamDlog(CSalesTaxGroupPtrs* /*group*/, short title) : CDLOGExtraDir(kEditEnsamDialog, title) {}

bool UserEditSalesTaxEnsam(CSalesTaxGroupEnsam* /*group*/, short /*title*/) { return false; }
