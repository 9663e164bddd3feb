/*
 * Puts a product's quantity discounts on one page of the product window and lets the user edit
 * them in a table. The table works on its own copy of the breaks: DisplayData loads that copy from
 * the product, and CollectData gives a new copy back, so edits reach the product only when the
 * page is collected. Commands to add or delete a break go to the table, and those the page doesn't
 * know go to the base page.
 */
#include "products/window/CPriceBreaksPane.h"

#include "framework/app/CApplication.h"
#include "framework/core/Failures.h"
#include "framework/views/CScrollPane.h"
#include "products/records/CPriceBreaks.h"
#include "products/records/CPriceObject.h"
#include "products/window/CPriceBreaksTable.h"
#include "products/window/CPriceInfoDoc.h"
#include "ui/tables/CSelectTable.h"
#include "ui/text/CToggleWind.h"
#include "util/help/HelpLauncher.h"

namespace breaks_page {

constexpr long kCmdHelp = 1998;
constexpr short kHelpChapter = 112;
constexpr short kHelpSection = 115;
// The page's size before scaling, as every page of the product window.
constexpr long kPageWidth = 212;
constexpr long kPageHeight = 240;

}  // namespace breaks_page

CPriceBreaksPane::CPriceBreaksPane(CPriceInfoDoc* doc, CPriceList* list, CToggleWind* window, CPriceObject* copy)
    : CTogglePane(kBreaksPageTemplate, window->GetViewPane(), window, breaks_page::kPageWidth,
                  breaks_page::kPageHeight),
      doc(doc),
      list(list),
      copy(copy) {
  // The cast gives null both when the template lacks the item and when the item is of another
  // class.
  auto* scroll = dynamic_cast<CScrollPane*>(FindMyViewByID(kBreaksTableItem));
  if (!scroll) Failure(plat::resNotFound, 0);
  scroll->SetSizing(sizELASTIC, sizELASTIC);
  // The 1 asks for edit buttons, which the table places on this page, not inside the scroll pane.
  table = new CPriceBreaksTable(scroll, this, copy, 1);
  FitToEnclosure(true, true);
}

CPriceBreaksPane::~CPriceBreaksPane() = default;

void* CPriceBreaksPane::GetBasedOn(short classId) {
  return classId == kClassCPriceBreaksPane ? this : CTogglePane::GetBasedOn(classId);
}

void CPriceBreaksPane::DisplayData() {
  if (table) table->SetPriceBreaksCopy(copy->GetPriceBreaks());
}

void CPriceBreaksPane::CollectData() {
  // None when the table is empty: the product then follows its group or list.
  if (table) copy->SetPriceBreaks(table->GetPriceBreaksCopy());
}

void CPriceBreaksPane::DoCommand(long command) {
  using namespace breaks_page;
  switch (command) {
    case kCmdHelp:
      GoToHelp(kHelpChapter, kHelpSection, 0);
      return;
    case kCmdNewObject:
      if (table) table->AddNewBreak();
      return;
    case cmdClear:
      if (table) table->DeleteBreak();
      return;
    default:
      CTogglePane::DoCommand(command);
  }
}
