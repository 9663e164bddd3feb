/*
 * Turns a binder into printed pages in two steps: its contents are first copied into a plain
 * PrintContent, then laid out as rows on pages, with the totals last. The rows hold copies of
 * texts and amounts, so drawing needs neither the binder nor the quote. The preview and the
 * printer both draw through DrawPage, which keeps them alike. Layout has to come before either,
 * because the preview measures the finished pages when it is built and pagination counts them.
 * During printing the printer's callbacks record pages and errors, and PerformPrint reads these
 * afterwards to decide whether anything was printed.
 */
#include "layout/print/CQuotePrintPaper.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "contacts/window/CCustQuoteInvBase.h"
#include "framework/documents/CPrinter.h"
#include "framework/views/CPanorama.h"
#include "framework/views/CScrollPane.h"
#include "framework/windows/CDesktop.h"
#include "framework/windows/WindowGlobals.h"
#include "framework/windows/CWindow.h"
#include "layout/print/CTemplateManager.h"
#include "platform/draw/DrawTypes.h"
#include "platform/draw/Fonts.h"
#include "platform/draw/GrafPort.h"
#include "platform/draw/Shapes.h"
#include "platform/resources/Resources.h"
#include "platform/text/Utf8.h"
#include "prefs/CLocale.h"
#include "quotes/records/CBinderEdit.h"
#include "quotes/records/CQuoteEntry.h"
#include "quotes/records/CQuoteObject.h"
#include "ui/dialogs/CDLOGExtraDir.h"
#include "ui/dialogs/CDialog.h"
#include "util/text/NumberText.h"

namespace quote_print_paper {

// Without a page format the pages are US Letter less half-inch margins.
constexpr short kDefaultPageWidth = 540;
// At 72 units to the inch, 11 inches are 792, and two half-inch margins leave 720.
constexpr short kDefaultPageHeight = 720;

// Row heights and the text size of the printed pages.
constexpr short kNameRowHeight = 24;
constexpr short kRowHeight = 15;
constexpr short kTextSize = 10;
constexpr short kNameTextSize = 13;
constexpr short kBaselineOffset = 11;
// Columns: code, name, then quantity, unit price and total right-aligned
// at their right edges, measured from the page's right edge.
constexpr short kCodeColumnWidth = 90;
constexpr short kNameLeft = 96;
// On a page 540 wide, quantity ends at 340, unit price at 440 and the total at 540. Each number
// may take 90 of those 100 units, which leaves at least 10 between neighbouring number columns.
constexpr short kQtyRightFromEnd = 200;
constexpr short kPriceRightFromEnd = 100;
constexpr short kNumberWidth = 90;
constexpr short kTotalsLabelFromEnd = 260;

// Entries of the printed pages' texts.
enum PaperText : short {
  // The values are positions in the string list, counted from 1, so a new entry in the middle
  // shifts those after it and the list has to follow the same order.
  kCodeHead = 1,
  kNameHead,
  kQuantityHead,
  kUnitPriceHead,
  kLineTotalHead,
  kGoodsTotalText,
  kDiscountText,
  kSubTotalText,
  kTaxText,
  kFullTotalText,
};

// The preview: the pages one below the other, this far apart.
constexpr short kPageGap = 40;
constexpr short kPreviewMargin = 24;
// White border drawn around the printed area. Two neighbouring sheets use 28 of the page gap of
// 40, so 12 units of desk show between them.
constexpr short kSheetMargin = 14;
constexpr plat::UInt32 kDeskColour = 0xA0A0A0;
// Where the preview's scroll pane stands in its dialog (the resource leaves
// its item empty).
constexpr long kPreviewH = 10, kPreviewV = 10, kPreviewWidth = 600, kPreviewHeight = 470;

std::string PaperString(short index) { return plat::IndString(kPrintPaperTexts, index); }

// The locale's form is used only when there is a locale and it answers 0. Otherwise the amount is
// written with two decimals, so 12.5 becomes 12.50.
std::string MoneyText(double amount) {
  std::string text;
  // An amount that is not available prints as nothing rather than a number.
  if (IsMoneyNA(amount)) return text;
  if (CLocale* locale = CLocale::Current(); locale && locale->Money2String(amount, &text, false) == 0) return text;
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.2f", amount);
  return buffer;
}

std::string QuantityText(double quantity) {
  char buffer[64];
  // A whole quantity prints without a decimal point, 3 rather than 3.00.
  if (std::nearbyint(quantity) == quantity) std::snprintf(buffer, sizeof buffer, "%.0f", quantity);
  else std::snprintf(buffer, sizeof buffer, "%.3g", quantity);
  return buffer;
}

short TextFamily() {
  // Starts at 0 so that the result is defined even if the lookup writes nothing.
  short family = 0;
  plat::FindFontFamily("Helvetica", &family);
  return family;
}

// Cut to `width`, on a character boundary.
std::string Fitted(std::string text, short width) {
  // Drops one character per pass until the rest fits, down to an empty text if not even the first
  // character does. The width is measured without naming a font, so the font, size and face must
  // be set before this is called.
  while (!text.empty() && plat::TextWidth(text) > width) {
    // Bytes of the form 10xxxxxx continue a UTF-8 character, so the cut moves back to its first
    // byte. A text ending in C3 A9 loses both bytes, not only A9.
    std::size_t cut = text.size() - 1;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    text.resize(cut);
  }
  return text;
}

void DrawLeft(const std::string& text, short h, short baseline, short width) {
  plat::MoveTo(h, baseline);
  plat::DrawText(Fitted(text, width));
}

void DrawRight(const std::string& text, short right, short baseline, short width) {
  // The start is worked out from the shortened text, so a text that was cut still ends exactly at
  // the right edge.
  const std::string fitted = Fitted(text, width);
  plat::MoveTo(short(right - plat::TextWidth(fitted)), baseline);
  plat::DrawText(fitted);
}

// LayOut fills pages with these heights and DrawPage steps down by them. Both must use the same
// values, or rows would run past the page they were laid out for.
short RowHeight(const PrintRow& row) { return row.kind == PrintRow::kPageName ? kNameRowHeight : kRowHeight; }

// The pages, drawn one below the other on white sheets.
class PaperView : public CPanorama {
 public:
  PaperView(CView* enclosure, CBureaucrat* supervisor, CQuotePrintPaper* paper)
      : CPanorama(enclosure, supervisor, kPreviewWidth, kPreviewHeight, 0, 0, sizELASTIC, sizELASTIC),
        paper(paper) {
    // Counted once, here, so the pages must be laid out before the view is made. At least one
    // page's room is kept even when there are none.
    const long pageCount = std::max<long>(1, long(paper->GetPages().size()));
    // With a page of 540 by 720, two pages give bounds 588 wide and 2 * 760 + 24 = 1544 high.
    LongRect bounds{0, 0, std::int32_t(pageCount * (paper->GetPageHeight() + kPageGap) + kPreviewMargin),
                    std::int32_t(paper->GetPageWidth() + 2 * kPreviewMargin)};
    SetBounds(&bounds);
  }
  void Draw(Rect* area) override {
    const RGBColor desk = plat::RGBColorOf(kDeskColour), black = plat::RGBColorOf(0);
    plat::RGBForeColor(&desk);
    // The desk colour goes down first over the area being redrawn, and the sheets are then erased
    // to white on top of it.
    plat::PaintRect(area);
    plat::RGBForeColor(&black);
    for (short page = 1; page <= short(paper->GetPages().size()); ++page) {
      // With pages 720 high the printed areas start at 24, 784, 1544 and so on.
      const short top = short(kPreviewMargin + (page - 1) * (paper->GetPageHeight() + kPageGap));
      // The sheet shows the paper's margin around the printed area.
      Rect sheet{short(top - kSheetMargin), short(kPreviewMargin - kSheetMargin),
                 short(top + paper->GetPageHeight() + kSheetMargin),
                 short(kPreviewMargin + paper->GetPageWidth() + kSheetMargin)};
      plat::EraseRect(&sheet);
      plat::FrameRect(&sheet);
      paper->DrawPage(page, kPreviewMargin, top);
    }
  }

 private:
  // Not owned. ShowWindow destroys the dialog before it returns, so the paper outlives this view.
  CQuotePrintPaper* paper;
};

class PreviewDialog : public CDLOGExtraDir {
 public:
  explicit PreviewDialog(CQuotePrintPaper* paper) : CDLOGExtraDir(kPrintPreviewDialog, short(0)) {
    CWindow* window = GetWindow();
    if (!window) return;
    auto* scroll = new CScrollPane(window, this, kPreviewWidth, kPreviewHeight, kPreviewH, kPreviewV, sizELASTIC,
                                   sizELASTIC, true, true, false);
    auto* view = new PaperView(scroll, this, paper);
    scroll->InstallPanorama(view);
    view->FitToEnclFrame(true, true);
    scroll->Show();
    view->Show();
  }
};

}  // namespace quote_print_paper

using namespace quote_print_paper;

// A plug-in command of 0 selects the printer. Without a pane, customer and quote stay null, and
// CollectContent then leaves the totals out.
CQuotePrintPaper::CQuotePrintPaper(CTemplateManager* aManager, CBinder* aBinder, CCustQuoteInvBase* aPane,
                                   unsigned char orders, long plugInCommand)
    : CBaseDoc(true, 0, 0),
      manager(aManager),
      binder(aBinder),
      pane(aPane),
      supplierOrders(orders != 0),
      outputCommand(plugInCommand != 0 ? plugInCommand : kCmdPrintToPrinter) {
  if (!printer) MakePrinter();
  if (pane) {
    customer = pane->GetCustObject();
    quote = pane->GetQuoteObjFail();
  }
}

CQuotePrintPaper::~CQuotePrintPaper() = default;

// The pages are copies, so a change to the binder or the quote shows only after this has run
// again.
void CQuotePrintPaper::RebuildAll() { LayOut(CollectContent()); }

PrintContent CQuotePrintPaper::CollectContent() {
  PrintContent content;
  if (binder) {
    // Binder and page items are numbered from 1 to the count inclusive.
    for (long p = 1; p <= binder->GetNumItems(); ++p) {
      auto* page = dynamic_cast<CObjectList*>(binder->NthItem(p));
      // Binder items that are not object lists are passed over and get no printed page.
      if (!page) continue;
      PrintPageContent printed;
      printed.name = std::string(static_cast<const char*>(page->GetName()));
      for (long i = 1; i <= page->GetNumItems(); ++i) {
        // Objects these pages keep only as their stored bytes print nothing.
        auto* line = dynamic_cast<CQuoteEntry*>(page->NthItem(i));
        if (!line) continue;
        // The unit price is the one for the line's own price type. The total is asked of the line,
        // not multiplied out here.
        printed.lines.push_back({.code = std::string(static_cast<const char*>(line->GetDrawProdCode())),
                                 .name = std::string(static_cast<const char*>(line->GetName())),
                                 .quantity = line->GetQty(),
                                 .unitPrice = line->GetRetail(line->GetPriceTypeID()),
                                 .total = line->GetLineTotal()});
      }
      content.pages.push_back(std::move(printed));
    }
  }
  // Orders to suppliers carry no customer totals.
  if (quote && !supplierOrders) {
    PrintTotals& totals = content.totals;
    totals.shown = true;
    totals.goods = quote->GetGoodsTotal();
    totals.discount = quote->GetQuoteDiscountTTL();
    totals.subTotal = quote->GetSubTotal();
    totals.tax = quote->GetGSTTotal();
    totals.full = quote->GetFullTotal();
  }
  return content;
}

void CQuotePrintPaper::LayOut(const PrintContent& content) {
  paperWidth = kDefaultPageWidth;
  paperHeight = kDefaultPageHeight;
  if (printer) {
    Rect paper{}, page{};
    short hRes = 0, vRes = 0;
    printer->GetPageInfo(&paper, &page, &hRes, &vRes);
    // An empty or reversed page rectangle is ignored and the default size stays, so the layout has
    // a positive width and height.
    if (page.right - page.left > 0 && page.bottom - page.top > 0) {
      paperWidth = short(page.right - page.left);
      paperHeight = short(page.bottom - page.top);
    }
    // Strips set for an earlier layout no longer match. AboutToPrint calls Paginate again once the
    // printer reports no pagination.
    printer->ResetPagination();
  }
  pages.clear();
  // Height already filled on the last page; startPage sets it back to 0 for each new one.
  short used = 0;
  auto startPage = [&]() {
    pages.emplace_back();
    used = 0;
  };
  // A row that ends exactly at the page's bottom still fits. One taller than the whole page is
  // placed on a fresh page all the same.
  auto add = [&](PrintRow row) {
    if (pages.empty() || used + RowHeight(row) > paperHeight) startPage();
    used = short(used + RowHeight(row));
    pages.back().rows.push_back(std::move(row));
  };
  // Always begins a new sheet, so binder pages never share one, and a binder page without lines
  // still prints its name and heads.
  auto startBinderPage = [&](const std::string& name) {
    startPage();
    add({.kind = PrintRow::kPageName, .text = name});
    add({.kind = PrintRow::kColumnHeads});
  };
  for (const PrintPageContent& page : content.pages) {
    startBinderPage(page.name);
    // The room is tested before add, which would break the page without repeating name and heads.
    // On a height of 720 these take 39, so 45 lines reach 714 and the 46th, needing 729, starts
    // the next sheet.
    for (const PrintLine& line : page.lines) {
      // A page's lines run on over further sheets under the same name.
      if (used + kRowHeight > paperHeight) startBinderPage(page.name);
      add({.kind = PrintRow::kLine, .line = line});
    }
  }
  if (content.totals.shown) {
    // Gathered first so that their number is known before any is placed. Without a discount there
    // are 4 rows, 60 high: after 45 lines, 714 + 60 exceeds 720 and all four move to a new page,
    // which carries no name or heads.
    std::vector<PrintRow> totals;
    totals.push_back({.kind = PrintRow::kTotal, .text = PaperString(kGoodsTotalText), .amount = content.totals.goods});
    if (content.totals.discount != 0)
      totals.push_back(
          {.kind = PrintRow::kTotal, .text = PaperString(kDiscountText), .amount = content.totals.discount});
    totals.push_back(
        {.kind = PrintRow::kTotal, .text = PaperString(kSubTotalText), .amount = content.totals.subTotal});
    totals.push_back({.kind = PrintRow::kTotal, .text = PaperString(kTaxText), .amount = content.totals.tax});
    totals.push_back({.kind = PrintRow::kTotal, .text = PaperString(kFullTotalText), .amount = content.totals.full});
    // The totals stay together on the last page.
    if (pages.empty() || used + short(totals.size()) * kRowHeight > paperHeight) startPage();
    for (PrintRow& row : totals) add(std::move(row));
  }
  // Empty content still gives one blank page.
  if (pages.empty()) startPage();
}

void CQuotePrintPaper::DrawPage(short page, short h, short v) {
  // Pages count from 1; a number outside the laid out pages draws nothing.
  if (page < 1 || page > short(pages.size())) return;
  const short family = TextFamily();
  // Font, size and face are set before any text of a row, because Fitted and DrawRight measure
  // with them.
  plat::TextFont(family);
  const short right = short(h + paperWidth);
  short top = v;
  for (const PrintRow& row : pages[std::size_t(page - 1)].rows) {
    const short baseline = short(top + (row.kind == PrintRow::kPageName ? kNameRowHeight - 8 : kBaselineOffset));
    plat::TextSize(row.kind == PrintRow::kPageName ? kNameTextSize : kTextSize);
    plat::TextFace(row.kind == PrintRow::kLine ? plat::normal : plat::bold);
    switch (row.kind) {
      case PrintRow::kPageName:
        DrawLeft(row.text, h, baseline, paperWidth);
        break;
      case PrintRow::kColumnHeads:
        DrawLeft(PaperString(kCodeHead), h, baseline, kCodeColumnWidth);
        DrawLeft(PaperString(kNameHead), short(h + kNameLeft), baseline,
                 short(paperWidth - kNameLeft - kQtyRightFromEnd - 4));
        DrawRight(PaperString(kQuantityHead), short(right - kQtyRightFromEnd), baseline, kNumberWidth);
        DrawRight(PaperString(kUnitPriceHead), short(right - kPriceRightFromEnd), baseline, kNumberWidth);
        DrawRight(PaperString(kLineTotalHead), right, baseline, kNumberWidth);
        // The rule under the heads lies on the last unit of their row, 14 below its top, so the
        // first line's row starts just beneath it.
        plat::MoveTo(h, short(top + kRowHeight - 1));
        plat::LineTo(short(right - 1), short(top + kRowHeight - 1));
        break;
      case PrintRow::kLine: {
        // On a page 540 wide this gives 199, so names end at 295 at the latest, 45 before the
        // right edge of the quantity.
        const short nameWidth = short(paperWidth - kNameLeft - kQtyRightFromEnd - kNumberWidth / 2);
        DrawLeft(row.line.code, h, baseline, kCodeColumnWidth);
        DrawLeft(row.line.name, short(h + kNameLeft), baseline, nameWidth);
        DrawRight(QuantityText(row.line.quantity), short(right - kQtyRightFromEnd), baseline, kNumberWidth);
        DrawRight(MoneyText(row.line.unitPrice), short(right - kPriceRightFromEnd), baseline, kNumberWidth);
        DrawRight(MoneyText(row.line.total), right, baseline, kNumberWidth);
        break;
      }
      case PrintRow::kTotal:
        // The label has 170 units and stops where the amount's 90 begin: from 280 to 450 on a page
        // 540 wide.
        DrawLeft(row.text, short(right - kTotalsLabelFromEnd), baseline, short(kTotalsLabelFromEnd - kNumberWidth));
        DrawRight(MoneyText(row.amount), right, baseline, kNumberWidth);
        break;
    }
    top = short(top + RowHeight(row));
  }
  // Leaves the port in plain face, since the last row drawn may have been bold. Font and size stay
  // as set here.
  plat::TextFace(plat::normal);
}

long CQuotePrintPaper::ShowWindow(std::string_view name) {
  auto dialog = std::make_unique<PreviewDialog>(this);
  if (CWindow* window = dialog->GetWindow()) {
    Str255 title;
    plat::SetPString(title, name);
    window->SetTitle(title);
  }
  dialog->BeginModalDialog();
  const long result = dialog->DoModalDialog(cmdOK);
  // The dialog has to be gone before the windows beneath it are updated and before printing
  // starts.
  dialog.reset();
  // What the preview covered is drawn again now, before the print dialog
  // or anything else the output brings up keeps the loop from doing it.
  if (gDesktop) gDesktop->UpdateWindows();
  if (result == cmdCancel) return kPreviewCancelled;
  // Any ending other than cancel prints. The answer is the command, not its success, which
  // DidPrint tells.
  PerformPrintCommand(outputCommand);
  return outputCommand;
}

bool CQuotePrintPaper::PerformPrintCommand(long command) {
  switch (command) {
    case cmdPrint:
    case kCmdPrintToPrinter:
      // Both commands mean the printer, so ShowWindow answers with the same command for either.
      outputCommand = kCmdPrintToPrinter;
      return PerformPrint();
    default:
      // Files, e-mail and fax go out through output plug-ins, which no
      // printout reaches yet.
      return false;
  }
}

bool CQuotePrintPaper::PerformPrint() {
  if (!printer) return false;
  // Cleared before DoPrint, because PrintPageOfDoc counts pages and DonePrinting stores the error
  // while it runs. Left-over values would be taken for this print's result.
  pagesPrinted = 0;
  pageLoopError = 0;
  printer->DoPrint();
  // A cancel, in the dialog or between pages, prints nothing.
  didPrint = printer->GetPrintAccepted() && pagesPrinted > 0 && pageLoopError == 0;
  return didPrint;
}

void CQuotePrintPaper::Paginate() {
  if (!printer) return;
  // One strip per laid out page down and one across, each the size LayOut used, so a strip matches
  // one call of DrawPage.
  printer->SetStrips(short(pages.size()), 1);
  printer->SetAllStripWidths(paperWidth);
  printer->SetAllStripHeights(paperHeight);
}

void CQuotePrintPaper::AboutToPrint(short* first, short* last) {
  // A reversed range is put in order before its end is limited: 5 to 2 becomes 2 to 5, and with
  // three pages 2 to 3.
  if (*first > *last) std::swap(*first, *last);
  if (printer && !printer->HavePagination()) Paginate();
  *last = std::min<short>(*last, short(pages.size()));
}

void CQuotePrintPaper::PrintPageOfDoc(short page) {
  DrawPage(page, 0, 0);
  // PerformPrint takes a count of 0 as nothing printed.
  ++pagesPrinted;
}

void CQuotePrintPaper::DonePrinting() {
  // Read while the print's session is still open.
  if (printer) pageLoopError = printer->GetPrintError();
}
