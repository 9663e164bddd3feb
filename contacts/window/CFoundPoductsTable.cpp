#include "contacts/window/CFoundPoductsTable.h"

#include "framework/views/CScrollPane.h"

CFoundPoductsTable::CFoundPoductsTable(CScrollPane* scroll, CCustQuoteDisplay* pane)
    : CDragTable(scroll, nullptr, 10, 10, 0, 0, sizELASTIC, sizELASTIC), pane(pane) {}

CFoundPoductsTable::~CFoundPoductsTable() { SetObjectList(nullptr); }

void CFoundPoductsTable::ProviderChanged(CCollaborator* provider, long reason, void* info) {
  CDragTable::ProviderChanged(provider, reason, info);
}

void CFoundPoductsTable::Draw(Rect* area) { CDragTable::Draw(area); }

void CFoundPoductsTable::DrawCell(Point cell, Rect* r) { CDragTable::DrawCell(cell, r); }

void CFoundPoductsTable::SetTaskClipTypes(CDragCats* /*task*/) {}

std::string CFoundPoductsTable::GetCellText(Point /*cell*/, short /*width*/) { return {}; }

CFoundItem* CFoundPoductsTable::GetFoundItem(short /*row*/) { return nullptr; }

void CFoundPoductsTable::Get1Clone(long /*index*/, Point /*where*/, CDBStream* /*stream*/) {}

void CFoundPoductsTable::ResizeFrame(Rect* delta) { CDragTable::ResizeFrame(delta); }
