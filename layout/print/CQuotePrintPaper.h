#pragma once
// The print document of a quote's or an invoice's binder. Until documents
// print through page layouts, every page of the binder prints as its name
// over its lines (code, name, quantity, unit price and line total), a page
// with more lines than fit running on over as many printed pages as it
// needs, and the body's totals follow the last line on the last page.
//
// The same pages are shown in a modal preview, titled with the document's
// name, from which the user prints them or cancels (101). Printing goes
// through the document's printer: the print dialog, then the printer or a
// PDF file.

#include <string>
#include <string_view>
#include <vector>

#include "documents/base/CBaseDoc.h"

class CBinder;
class CCustQuoteInvBase;
class CCustomer;
class CQuoteObject;
class CTemplateManager;

// The preview window's dialog and its items.
constexpr short kPrintPreviewDialog = 1040;
constexpr short kPreviewPrintItem = 1;
constexpr short kPreviewCancelItem = 2;
constexpr short kPreviewPagesItem = 3;
// Texts of the printed pages (string list).
constexpr short kPrintPaperTexts = 2036;

// What the printed pages show, read from the binder and the body.
struct PrintLine {
  std::string code;
  std::string name;
  double quantity = 0;
  double unitPrice = 0;
  double total = 0;
};
struct PrintPageContent {
  std::string name;
  std::vector<PrintLine> lines;
};
struct PrintTotals {
  bool shown = false;  // a binder printed without a body has none
  double goods = 0;
  double discount = 0;  // its row only when not 0
  double subTotal = 0;
  double tax = 0;
  double full = 0;
};
struct PrintContent {
  std::vector<PrintPageContent> pages;
  PrintTotals totals;
};

// One row of a printed page.
struct PrintRow {
  enum Kind { kPageName, kColumnHeads, kLine, kTotal };
  Kind kind = kLine;
  std::string text;  // page name, or a total's label
  PrintLine line;    // kLine
  double amount = 0;  // kTotal
};
struct PrintedPage {
  std::vector<PrintRow> rows;
};

class CQuotePrintPaper : public CBaseDoc {
 public:
  // `pane` gives the customer and the body (none for a binder without a
  // pane); `supplierOrders` prints the supplier orders of an invoice;
  // `plugInCommand` is the output (0: the printer).
  CQuotePrintPaper(CTemplateManager* manager, CBinder* binder, CCustQuoteInvBase* pane, unsigned char supplierOrders,
                   long plugInCommand);
  ~CQuotePrintPaper() override;

  // Reads the content afresh and lays the pages out for the printer's page.
  virtual void RebuildAll();
  // The content of the binder and the body.
  virtual PrintContent CollectContent();
  // Lays out given content (what RebuildAll does with what it collected).
  void LayOut(const PrintContent& content);

  // The modal preview titled `name`: the command that ended it, 101 when
  // cancelled; printing from it prints before it answers.
  virtual long ShowWindow(std::string_view name);
  // 9 and 2510 print; the other outputs need an output plug-in and do
  // nothing while none serves them. Answers whether anything was printed.
  virtual bool PerformPrintCommand(long command);
  virtual bool PerformPrint();
  // Whether the pages reached the printer.
  bool DidPrint() const { return didPrint; }

  long GetOutputCommand() const { return outputCommand; }
  bool PrintsSupplierOrders() const { return supplierOrders; }
  CBinder* GetBinder() const { return binder; }
  CCustomer* GetCustomer() const { return customer; }
  CQuoteObject* GetQuoteObject() const { return quote; }
  CTemplateManager* GetManager() const { return manager; }
  const std::vector<PrintedPage>& GetPages() const { return pages; }
  short GetPageWidth() const { return paperWidth; }
  short GetPageHeight() const { return paperHeight; }
  // Draws page `page` (from 1) with its top-left at (h, v) of the current
  // port.
  void DrawPage(short page, short h, short v);

  // Printing, page by page, without a pane.
  void Paginate() override;
  void AboutToPrint(short* first, short* last) override;
  void PrintPageOfDoc(short page) override;
  void DonePrinting() override;

 protected:
  CTemplateManager* manager = nullptr;  // not owned
  CBinder* binder = nullptr;            // not owned
  CCustQuoteInvBase* pane = nullptr;    // not owned
  CCustomer* customer = nullptr;        // not owned
  CQuoteObject* quote = nullptr;        // not owned
  bool supplierOrders = false;
  long outputCommand = 0;
  bool didPrint = false;
  short paperWidth = 0;
  short paperHeight = 0;
  std::vector<PrintedPage> pages;
};
