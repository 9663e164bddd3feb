#include "quotes/window/CHierContsQte.h"

#include "contacts/records/CCustInfo.h"
#include "contacts/window/CCustQuoteInvBase.h"
#include "framework/views/CScrollPane.h"
#include "quotes/records/CBinderEdit.h"
#include "quotes/window/QuoteViews.h"

CHierEditConts::CHierEditConts(CView* enclosure, CBureaucrat* supervisor, CBaseDoc* document,
                               long chooseSourceCommand)
    : CTable(enclosure, supervisor, 10, 10, 0, 0, sizELASTIC, sizELASTIC),
      document(document),
      chooseSourceCommand(chooseSourceCommand) {}

CHierEditConts::~CHierEditConts() = default;

void* CHierEditConts::GetBasedOn(short classId) {
  return classId == kClassCHierEditConts ? this : CTable::GetBasedOn(classId);
}

void CHierEditConts::ProviderChanged(CCollaborator* provider, long reason, void* info) {
  CTable::ProviderChanged(provider, reason, info);
}

void CHierEditConts::RemoveProvider(CCollaborator* provider) { CTable::RemoveProvider(provider); }

void CHierEditConts::DrawCell(Point /*cell*/, Rect* /*r*/) {}

std::string CHierEditConts::GetCellText(Point /*cell*/, short /*width*/) { return {}; }

void CHierEditConts::ScrollToSelection() { CTable::ScrollToSelection(); }

void CHierEditConts::SetBinder(CBinderEdit* newBinder) { binder = newBinder; }

long CHierEditConts::Install1Clone(unsigned short /*classTag*/, Point* /*where*/, long* /*count*/,
                                   CDBStream* /*stream*/) {
  return 0;
}

void CHierEditConts::DeselectAll() { CTable::DeselectAll(true); }

void CHierEditConts::SetInsertionRow(short row) { insertionRow = row; }

CObjectList* CHierEditConts::GetTargetPage() { return nullptr; }

short CHierEditConts::FindRowOf(CDBObject* /*object*/) const { return kNoRow; }

void CHierEditConts::SelectObject(CDBObject* /*object*/) {}

void CHierEditConts::RebuildRows() {}

void CHierEditConts::DependOnPages(bool /*depend*/) {}

CHierContsQte::CHierContsQte(CScrollPane* scroll, CCustQuoteInvBase* pane, CCustInfo* document)
    : CHierEditConts(scroll, pane, document, kChooseSourceCommand), pane(pane) {}

CHierContsQte::~CHierContsQte() = default;

void* CHierContsQte::GetBasedOn(short classId) {
  return classId == kClassCHierContsQte ? this : CHierEditConts::GetBasedOn(classId);
}
