#include "quotes/window/CInvoiceFirstPage.h"

#include "framework/views/CPane.h"
#include "quotes/window/QuoteViews.h"

CSwitchDocTable::CSwitchDocTable(CView* /*enclosure*/, CInvoiceFirstPage* page) : page(page) {}
CSwitchDocTable::~CSwitchDocTable() = default;

void* CSwitchDocTable::GetBasedOn(short classId) {
  return classId == kClassCSwitchDocTable ? this : CTable::GetBasedOn(classId);
}

void CSwitchDocTable::DoClick(EventRef event, Point where, short modifiers, long when) {
  CTable::DoClick(event, where, modifiers, when);
}

void CSwitchDocTable::DrawCell(Point cell, Rect* r) { CTable::DrawCell(cell, r); }

short CSwitchDocTable::RowTemplateMode(short row) {
  static constexpr short modes[kRows] = {2, 3, 4, 0};
  return row >= 0 && row < kRows ? modes[row] : 0;
}

short CSwitchDocTable::InvPartToIndex(short part) {
  static constexpr short indexes[kRows] = {kInvTextPartConfirm, kInvTextPartPicking, kInvTextPartPacking,
                                           kInvTextPartInvoice};
  return part >= 0 && part < kRows ? indexes[part] : 0;
}

std::string CSwitchDocTable::GetRowLabel(short /*row*/) const { return {}; }
void CSwitchDocTable::DisplayData(CInvoiceHeader* /*header*/, short /*stage*/) {}
void CSwitchDocTable::CollectData(CInvoiceHeader* /*header*/, short /*stage*/) {}
void CSwitchDocTable::SetPtrPos(short row) { pointerRow = row; }
long long CSwitchDocTable::GetPartDate(short row) const { return row >= 0 && row < kRows ? partDates[row] : 1; }
void CSwitchDocTable::SetPartDone(short /*row*/, bool /*done*/, long long /*date*/) {}

CInvoiceFirstPage::CInvoiceFirstPage(CCustInvoiceDisplay* display)
    : CQteInvFirstPage(nullptr, kItemList), display(display) {}

CInvoiceFirstPage::~CInvoiceFirstPage() = default;

void* CInvoiceFirstPage::GetBasedOn(short classId) {
  return classId == kClassCInvoiceFirstPage ? this : CQteInvFirstPage::GetBasedOn(classId);
}

void CInvoiceFirstPage::ProviderChanged(CCollaborator* provider, long reason, void* info) {
  CQteInvFirstPage::ProviderChanged(provider, reason, info);
}

void CInvoiceFirstPage::DisplayInfo() {}
void CInvoiceFirstPage::CollectData() {}
void CInvoiceFirstPage::ShowStage(short stage) { shownStage = stage; }
void CInvoiceFirstPage::BuildStagePop() {}
void CInvoiceFirstPage::ShowStagePop(bool /*show*/) {}
void CInvoiceFirstPage::PrintedHappily() {}
CInvoiceHeader* CInvoiceFirstPage::GetInvoiceHeader() { return nullptr; }
