#include "quotes/window/CPagePane.h"

#include "contacts/records/CCustInfo.h"
#include "contacts/window/CCustQuoteInvBase.h"
#include "framework/core/LongGeometry.h"
#include "framework/views/CScrollPane.h"
#include "quotes/window/QuoteViews.h"

CPagePane::CPagePane(CScrollPane* scroll, CCustQuoteInvBase* pane, CCustInfo* document)
    : CPanorama(scroll, pane, 10, 10, 0, 0, sizELASTIC, sizELASTIC), pane(pane), document(document) {}

CPagePane::~CPagePane() = default;

void* CPagePane::GetBasedOn(short classId) {
  return classId == kClassCPagePane ? this : CPanorama::GetBasedOn(classId);
}

void CPagePane::ProviderChanged(CCollaborator* provider, long reason, void* info) {
  CPanorama::ProviderChanged(provider, reason, info);
}

void CPagePane::RemoveProvider(CCollaborator* provider) { CPanorama::RemoveProvider(provider); }

void CPagePane::Draw(Rect* area) { CPanorama::Draw(area); }

void CPagePane::DoClick(EventRef event, Point where, short modifiers, long when) {
  CPanorama::DoClick(event, where, modifiers, when);
}

void CPagePane::ScrollToSelection() {}

void CPagePane::ShowPage(CObjectList* newPage) { page = newPage; }

void CPagePane::AdjustBounds() {}

void CPagePane::GetLineRect(CCatObject* /*line*/, LongRect* r) { *r = LongRect{0, 0, 0, 0}; }

CCatObject* CPagePane::FindLineAt(LongPt* /*pt*/) { return nullptr; }

void CPagePane::SelectLine(CCatObject* line) { selected = line; }

CBaseDoc* CPagePane::GetMyDoc() const { return document; }
