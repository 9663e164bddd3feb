/*
 * Gives the shared first page its item list 1016 and its own class id, and passes display,
 * collection and activation straight on to CQteInvFirstPage.
 */
#include "quotes/window/CQuoteFirstPage.h"

#include "quotes/window/QuoteViews.h"

CQuoteFirstPage::CQuoteFirstPage(CCustQuoteInvBase* pane) : CQteInvFirstPage(pane, kItemList) {}

CQuoteFirstPage::~CQuoteFirstPage() = default;

void* CQuoteFirstPage::GetBasedOn(short classId) {
  return classId == kClassCQuoteFirstPage ? this : CQteInvFirstPage::GetBasedOn(classId);
}

void CQuoteFirstPage::DisplayInfo() { CQteInvFirstPage::DisplayInfo(); }

void CQuoteFirstPage::CollectData() { CQteInvFirstPage::CollectData(); }

void CQuoteFirstPage::BuildAfterActivate() { CQteInvFirstPage::BuildAfterActivate(); }
