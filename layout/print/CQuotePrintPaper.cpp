#include "layout/print/CQuotePrintPaper.h"

CQuotePrintPaper::CQuotePrintPaper(CTemplateManager* aManager, CBinder* aBinder, CCustQuoteInvBase* aPane,
                                   unsigned char orders, long plugInCommand)
    : CBaseDoc(true, 0, 0),
      manager(aManager),
      binder(aBinder),
      pane(aPane),
      supplierOrders(orders != 0),
      outputCommand(plugInCommand) {}

CQuotePrintPaper::~CQuotePrintPaper() = default;

void CQuotePrintPaper::RebuildAll() { LayOut(CollectContent()); }

PrintContent CQuotePrintPaper::CollectContent() { return {}; }

void CQuotePrintPaper::LayOut(const PrintContent& /*content*/) { pages.clear(); }

long CQuotePrintPaper::ShowWindow(std::string_view /*name*/) { return 101; }

bool CQuotePrintPaper::PerformPrintCommand(long /*command*/) { return false; }

bool CQuotePrintPaper::PerformPrint() { return false; }

void CQuotePrintPaper::DrawPage(short /*page*/, short /*h*/, short /*v*/) {}

void CQuotePrintPaper::Paginate() {}

void CQuotePrintPaper::AboutToPrint(short* /*first*/, short* /*last*/) {}

void CQuotePrintPaper::PrintPageOfDoc(short /*page*/) {}

void CQuotePrintPaper::DonePrinting() {}
