// The quote's outline and page view over the quote of the quote-body
// fixture, and the quote's first page: the rows the binder's pages and
// lines give, where an installation goes, the binder switching between the
// two views, the page view's bounds and selection, and what happens when
// the binder or a page goes away.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/records/CCatObjPane.h"
#include "contacts/window/CCustInvoiceDisplay.h"
#include "framework/core/GUIScale.h"
#include "framework/core/LongGeometry.h"
#include "framework/views/CScrollPane.h"
#include "platform/draw/Screen.h"
#include "products/records/CSalesTaxGroupEnsam.h"
#include "quotes/records/CBinderQuote.h"
#include "quotes/records/CPageQuote.h"
#include "quotes/records/CQuoteEntry.h"
#include "quotes/records/QuoteRecords.h"
#include "quotes/window/CHierContsQte.h"
#include "quotes/window/CPagePane.h"
#include "quotes/window/CQuoteFirstPage.h"
#include "store/stream/CDBStream.h"
#include "tests/quotes/window/QuoteViewsFixture.h"
#include "ui/dialogs/DialogFields.h"

namespace quoteviewstest {
namespace {

using quotebody::MakeLine;

// A pane for the views to belong to, told which header it shows.
class OutlineHostPane : public CCustInvoiceDisplay {
 public:
  using CCustInvoiceDisplay::CCustInvoiceDisplay;
  void Shows(CQuoteHeader* shown) { header = shown; }
};

class QuoteOutlineTest : public QuoteViewsTest {
 protected:
  void SetUp() override {
    QuoteViewsTest::SetUp();
    host = new OutlineHostPane(page, page);
    scroll = new CScrollPane(area, host, 10, 10, 0, 0, sizELASTIC, sizELASTIC, true, true, true);
    scroll->FitToEnclFrame(true, true);
    outline = new CHierContsQte(scroll, host, host->GetDocument());
    binder = body.quote->GetBinder();
    cabinets = binder->GetQuotePage(1);
  }

  // The rows' texts: code (or page name), name, quantity, price.
  std::vector<std::vector<std::string>> RowTexts() {
    std::vector<std::vector<std::string>> texts;
    for (short r = 0; r < outline->CountRows(); ++r) {
      std::vector<std::string> row;
      for (short c = 0; c < CHierEditConts::kColumns; ++c) row.push_back(outline->GetCellText(Point{r, c}, 100));
      texts.push_back(row);
    }
    return texts;
  }
  std::vector<short> SelectedRows() {
    std::vector<short> selected;
    for (short r = 0; r < outline->CountRows(); ++r)
      if (outline->IsSelected(Point{r, 0})) selected.push_back(r);
    return selected;
  }
  void SelectRow(short row) {
    outline->DeselectAll();
    if (row < 0) return;
    TableRange whole{row, 0, row + 1, CHierEditConts::kColumns};
    outline->SelectRect(&whole, false, false);
  }
  // A second page "Drawers" holding one line.
  CPageQuote* AddDrawers() {
    auto* drawers = static_cast<CPageQuote*>(binder->NewPage());
    drawers->SetName("Drawers");
    drawers->AddObject(MakeLine("D-1", "Drawer", 3, 20.00), 0);
    return drawers;
  }

  OutlineHostPane* host = nullptr;  // the page's
  CScrollPane* scroll = nullptr;
  CHierContsQte* outline = nullptr;  // the scroll pane's
  CBinderQuote* binder = nullptr;
  CPageQuote* cabinets = nullptr;
};

TEST_F(QuoteOutlineTest, ARowForEachPageAndLineFollowingTheBinder) {
  outline->SetBinder(binder);
  using Rows = std::vector<std::vector<std::string>>;
  EXPECT_EQ(RowTexts(), (Rows{{"Cabinets", "", "", ""},
                              {"K-1", "Oak cabinet", Number(2), Money(150.00)},
                              {"K-2", "Brass handle", Number(8), Money(4.99)}}));
  EXPECT_EQ(outline->GetRowAt(0).kind, CHierEditConts::kRowPage);
  EXPECT_EQ(outline->GetRowAt(2).page, cabinets);

  // A line installed on a new page shows, selected alone.
  SelectRow(1);
  CPageQuote* drawers = AddDrawers();
  EXPECT_EQ(RowTexts(), (Rows{{"Cabinets", "", "", ""},
                              {"K-1", "Oak cabinet", Number(2), Money(150.00)},
                              {"K-2", "Brass handle", Number(8), Money(4.99)},
                              {"Drawers", "", "", ""},
                              {"D-1", "Drawer", Number(3), Money(20.00)}}));
  EXPECT_EQ(SelectedRows(), (std::vector<short>{4}));

  // A deleted page's rows go; the selection stays with its line.
  SelectRow(2);
  ASSERT_TRUE(binder->DeletePage(drawers));
  EXPECT_EQ(outline->CountRows(), 3);
  EXPECT_EQ(SelectedRows(), (std::vector<short>{2}));

  // A line announced that never reaches a page leaves the selection.
  std::unique_ptr<CQuoteEntry> stray(MakeLine("Z-1", "Stray", 1, 1.00));
  binder->BroadcastChange(kChangeLineInstalled, stray.get());
  cabinets->BroadcastChange(kChangePageContents, nullptr);
  EXPECT_EQ(outline->CountRows(), 3);
  EXPECT_EQ(SelectedRows(), (std::vector<short>{2}));

  // Let go of, the binder no longer reaches the outline.
  outline->SetBinder(nullptr);
  EXPECT_EQ(outline->CountRows(), 0);
  cabinets->AddObject(MakeLine("K-3", "Hinge", 4, 2.50), 0);
  EXPECT_EQ(outline->CountRows(), 0);
  EXPECT_EQ(outline->GetTargetPage(), nullptr);
}

TEST_F(QuoteOutlineTest, InstallationsGoToTheInsertionPageElseTheSelectedElseTheLast) {
  outline->SetBinder(binder);
  CPageQuote* drawers = AddDrawers();
  ASSERT_EQ(outline->CountRows(), 5);
  struct Case {
    short insertion;  // row, -1 none
    short selected;   // row, -1 none
    int page;         // 1 cabinets, 2 drawers
    short insertionRow;
  };
  const Case cases[] = {
      {-1, -1, 2, CHierEditConts::kNoRow},
      {-1, 1, 1, CHierEditConts::kNoRow},  // a line's row: its page
      {-1, 3, 2, CHierEditConts::kNoRow},
      {0, -1, 1, 0},
      {4, 1, 2, 3},  // the insertion row wins; a line stands for its page
  };
  for (const Case& c : cases) {
    SelectRow(c.selected);
    if (c.insertion < 0)
      outline->ClearInsertionRow();
    else
      outline->SetInsertionRow(c.insertion);
    EXPECT_EQ(outline->GetTargetPage(), c.page == 1 ? static_cast<CObjectList*>(cabinets) : drawers)
        << c.insertion << "/" << c.selected;
    EXPECT_EQ(outline->GetInsertionRow(), c.insertionRow) << c.insertion << "/" << c.selected;
  }

  // A command-click points the insertion row at the row's page and
  // leaves the selection; a plain click chooses the row.
  SelectRow(1);
  outline->ClearInsertionRow();
  auto click = [&](short row, short modifiers) {
    LongRect frame;
    outline->GetCellRect(Point{row, CHierEditConts::kNameColumn}, &frame);
    Rect qd;
    outline->FrameToQDR(&frame, &qd);
    outline->DoClick(nullptr, Point{short((qd.top + qd.bottom) / 2), short((qd.left + qd.right) / 2)}, modifiers, 0);
  };
  click(4, plat::cmdKey);
  EXPECT_EQ(outline->GetInsertionRow(), 3);
  EXPECT_EQ(SelectedRows(), (std::vector<short>{1}));
  click(2, 0);
  EXPECT_EQ(SelectedRows(), (std::vector<short>{2}));
  EXPECT_EQ(outline->GetTargetPage(), drawers);

  // The insertion page deleted: installations go to the last page again.
  SelectRow(-1);
  outline->SetInsertionRow(3);
  ASSERT_TRUE(binder->DeletePage(drawers));
  EXPECT_EQ(outline->GetInsertionRow(), CHierEditConts::kNoRow);
  EXPECT_EQ(outline->GetTargetPage(), cabinets);
}

TEST_F(QuoteOutlineTest, DrawingCatchesUpWithLinesAppendedWithoutNotice) {
  outline->SetBinder(binder);
  // Appending, as a page being read does, tells nobody.
  cabinets->Append(MakeLine("K-3", "Hinge", 4, 2.50));
  EXPECT_EQ(outline->CountRows(), 3);
  window->Update();
  ASSERT_EQ(outline->CountRows(), 4);
  EXPECT_EQ(outline->GetCellText(Point{3, CHierEditConts::kNameColumn}, 100), "Hinge");
  Rect bounds;
  window->GetBounds(&bounds);
  EXPECT_EQ(plat::SaveScreenPNG(std::filesystem::path(::testing::TempDir()) / "quote-outline.png", bounds),
            plat::noErr);
}

TEST_F(QuoteOutlineTest, ABinderDestroyedWhileShownEmptiesTheOutline) {
  auto* own = new CBinderQuote;
  own->GetQuotePage(1)->AddObject(MakeLine("X-1", "Spare", 1, 1.00), 0);
  outline->SetBinder(own);
  ASSERT_EQ(outline->CountRows(), 2);
  outline->SetInsertionRow(1);
  delete own;
  EXPECT_EQ(outline->GetBinder(), nullptr);
  EXPECT_EQ(outline->CountRows(), 0);
  EXPECT_EQ(outline->GetTargetPage(), nullptr);
  window->Update();
}

class PageViewTest : public QuoteOutlineTest {
 protected:
  void SetUp() override {
    QuoteOutlineTest::SetUp();
    pageView = new CPagePane(scroll, host, host->GetDocument());
    scroll->InstallPanorama(pageView);
    outline->Hide();
    cabinets->GetLine(1)->SetLocation(Point{20, 20});
    cabinets->GetLine(2)->SetLocation(Point{500, 700});
  }
  LongRect Bounds() {
    LongRect r;
    pageView->GetBounds(&r);
    return r;
  }
  LongRect LineBox(CCatObject* line) {
    LongRect r;
    pageView->GetLineRect(line, &r);
    return r;
  }
  static std::int32_t S(long n) { return std::int32_t(GUIScaleSize(n)); }

  CPagePane* pageView = nullptr;  // the scroll pane's
};

TEST_F(PageViewTest, BoundsCoverTheLinesAndFollowThePage) {
  pageView->ShowPage(cabinets);
  long spanH = 0, spanV = 0;
  pageView->GetFrameSpan(&spanH, &spanV);
  ASSERT_LT(spanV, S(500));
  // The furthest line's pane and the margin beyond it.
  const LongRect furthest = LineBox(cabinets->GetLine(2));
  ASSERT_GT(furthest.right, S(700));
  ASSERT_GT(furthest.bottom, S(500));
  EXPECT_EQ(Bounds().right, furthest.right + S(CPagePane::kMargin));
  EXPECT_EQ(Bounds().bottom, furthest.bottom + S(CPagePane::kMargin));

  // An installed line widens the bounds and becomes the selected line,
  // which scrolling brings into the frame.
  CQuoteEntry* far = MakeLine("K-9", "Plinth", 1, 30.00);
  far->SetLocation(Point{900, 40});
  cabinets->AddObject(far, 0);
  ASSERT_GT(LineBox(far).bottom, S(900));
  EXPECT_EQ(Bounds().bottom, LineBox(far).bottom + S(CPagePane::kMargin));
  EXPECT_EQ(pageView->GetSelectedLine(), far);
  pageView->ScrollToSelection();
  LongPt pos;
  pageView->GetPosition(&pos);
  LongRect box;
  pageView->GetLineRect(far, &box);
  EXPECT_GE(box.top, pos.v);
  EXPECT_LE(box.bottom, pos.v + spanV);

  // A line that leaves the page is no longer selected, and the smaller
  // page brings the position back inside its bounds.
  cabinets->Remove(far);
  delete far;
  cabinets->BroadcastChange(kChangePageContents, nullptr);
  EXPECT_EQ(pageView->GetSelectedLine(), nullptr);
  EXPECT_EQ(Bounds().bottom, furthest.bottom + S(CPagePane::kMargin));
  pageView->GetPosition(&pos);
  EXPECT_LE(pos.v + spanV, Bounds().bottom);
}

TEST_F(PageViewTest, ALineAppendedAndShownWidensTheBoundsAndIsSelected) {
  binder->SetEditDisplayMode(scroll, nullptr, pageView, outline);
  binder->GoPage(1);
  // As a sticky quote's lines arrive: appended without notice, then shown.
  CQuoteEntry* appended = MakeLine("S-1", "Sticky", 1, 1.00);
  appended->SetLocation(Point{1200, 30});
  cabinets->Append(appended);
  cabinets->ShowObject(appended);
  ASSERT_GT(LineBox(appended).bottom, S(1200));
  EXPECT_EQ(Bounds().bottom, LineBox(appended).bottom + S(CPagePane::kMargin));
  EXPECT_EQ(pageView->GetSelectedLine(), appended);
  LongPt pos;
  pageView->GetPosition(&pos);
  long spanH = 0, spanV = 0;
  pageView->GetFrameSpan(&spanH, &spanV);
  EXPECT_LE(LineBox(appended).bottom, pos.v + spanV);
  // Every line chosen leaves the view one; none, none.
  cabinets->SetAllHilites(true);
  EXPECT_EQ(pageView->GetSelectedLine(), cabinets->GetLine(1));
  cabinets->SetAllHilites(false);
  EXPECT_EQ(pageView->GetSelectedLine(), nullptr);
}

TEST_F(PageViewTest, ClicksChooseTheLineUnderThePointer) {
  pageView->ShowPage(cabinets);
  CQuoteEntry* first = cabinets->GetLine(1);
  LongRect box;
  pageView->GetLineRect(first, &box);
  ClickFrame(pageView, box);
  EXPECT_EQ(pageView->GetSelectedLine(), first);
  window->Update();
  Rect bounds;
  window->GetBounds(&bounds);
  EXPECT_EQ(plat::SaveScreenPNG(std::filesystem::path(::testing::TempDir()) / "quote-page-view.png", bounds),

            plat::noErr);
  LongRect empty{S(200), S(300), S(210), S(310)};
  ClickFrame(pageView, empty);
  EXPECT_EQ(pageView->GetSelectedLine(), nullptr);
  // A line of another page is never the selected one.
  pageView->SelectLine(first);
  auto* drawers = AddDrawers();
  pageView->SelectLine(drawers->GetLine(1));
  EXPECT_EQ(pageView->GetSelectedLine(), nullptr);
}

TEST_F(PageViewTest, EachLineIsDrawnByItsOwnPaneWhileItsPageIsShown) {
  CQuoteEntry* first = cabinets->GetLine(1);
  CQuoteEntry* second = cabinets->GetLine(2);
  EXPECT_EQ(first->GetPane(), nullptr);
  pageView->ShowPage(cabinets);
  for (CQuoteEntry* line : {first, second}) {
    ASSERT_NE(line->GetPane(), nullptr);
    EXPECT_EQ(line->GetPane()->GetEnclosure(), pageView);
    // The pane's icon sits at the line's location.
    EXPECT_EQ(line->GetPane()->GetObjLoc().h, S(line->GetLocation().h));
    EXPECT_EQ(line->GetPane()->GetObjLoc().v, S(line->GetLocation().v));
  }
  // A click on a pane reaches the view through the pane, which highlights.
  ClickFrame(pageView, LineBox(first));
  EXPECT_EQ(pageView->GetSelectedLine(), first);
  EXPECT_TRUE(first->GetPane()->GetHilite());
  pageView->SelectLine(second);
  EXPECT_FALSE(first->GetPane()->GetHilite());
  EXPECT_TRUE(second->GetPane()->GetHilite());

  // A line that leaves the page takes no pane with it; one that arrives
  // gets one.
  cabinets->Remove(second);
  cabinets->BroadcastChange(kChangePageContents, nullptr);
  EXPECT_EQ(second->GetPane(), nullptr);
  CQuoteEntry* arrived = MakeLine("K-5", "Shelf", 2, 12.00);
  arrived->SetLocation(Point{200, 300});
  cabinets->AddObject(arrived, 0);
  ASSERT_NE(arrived->GetPane(), nullptr);
  EXPECT_TRUE(arrived->GetPane()->GetHilite()) << "the installed line is the selected one";
  EXPECT_FALSE(first->GetPane()->GetHilite());
  window->Update();
  delete second;

  // Another page shown: the first page's lines are drawn no more.
  CPageQuote* drawers = AddDrawers();
  pageView->ShowPage(drawers);
  EXPECT_EQ(first->GetPane(), nullptr);
  EXPECT_EQ(arrived->GetPane(), nullptr);
  ASSERT_NE(drawers->GetLine(1)->GetPane(), nullptr);
  // The view goes before its page: the lines keep no pane of it.
  delete pageView;
  pageView = nullptr;
  EXPECT_EQ(drawers->GetLine(1)->GetPane(), nullptr);
  window->Update();
}

TEST_F(PageViewTest, APageDeletedWhileShownEmptiesTheView) {
  CPageQuote* drawers = AddDrawers();
  pageView->ShowPage(drawers);
  ASSERT_EQ(pageView->GetPage(), drawers);
  ASSERT_TRUE(binder->DeletePage(drawers));
  EXPECT_EQ(pageView->GetPage(), nullptr);
  EXPECT_EQ(pageView->GetSelectedLine(), nullptr);
  pageView->Show();
  window->Update();
}

// A line's clip, as a drop or paste of a quote line brings it.
std::unique_ptr<CDBStream> OutlineLineClip(const char* code, Point at) {
  auto stream = std::make_unique<CDBStream>(kStreamVersion);
  std::unique_ptr<CQuoteEntry> line(MakeLine(code, "Dropped", 1, 5.00));
  line->SetLocation(at);
  // A page takes only a line that knows its taxes.
  line->SetSalesTaxGroup(new CSalesTaxGroupEnsam(false));
  line->GetClipData(stream.get());
  return stream;
}

TEST_F(PageViewTest, TheBinderSwitchesBetweenTheOutlineAndThePageView) {
  outline->SetBinder(binder);
  CPageQuote* drawers = AddDrawers();
  binder->SetEditDisplayMode(scroll, nullptr, pageView, outline);
  EXPECT_EQ(scroll->GetPanorama(), outline);
  struct Case {
    short page;  // 0 the outline
    CObjectList* shown;
  };
  const Case cases[] = {{2, drawers}, {1, cabinets}, {0, nullptr}, {1, cabinets}};
  for (const Case& c : cases) {
    binder->GoPage(c.page);
    EXPECT_EQ(pageView->GetPage(), c.shown) << c.page;
    EXPECT_EQ(pageView->IsVisible(), c.page > 0) << c.page;
    EXPECT_EQ(outline->IsVisible(), c.page == 0) << c.page;
    EXPECT_EQ(scroll->GetPanorama(), c.page > 0 ? static_cast<CPanorama*>(pageView) : outline) << c.page;
  }
  // Let go of, the binder leaves the page view showing nothing.
  binder->SetEditDisplayMode(nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(pageView->GetPage(), nullptr);
}

TEST_F(PageViewTest, ClipsInstalledOnTheOutlineOrThePageView) {
  outline->SetBinder(binder);
  CPageQuote* drawers = AddDrawers();
  binder->SetEditDisplayMode(scroll, nullptr, pageView, outline);

  // On the outline: the selected row's page, the line's own location kept
  // (the outline has no places), the new row selected alone.
  SelectRow(outline->FindRowOf(drawers));
  auto clip = OutlineLineClip("N-1", Point{40, 60});
  Point drop{200, 300};
  long index = 0;
  CDBObject* installed = outline->InstallClip(kTagQuoteEntry, &drop, &index, clip.get());
  ASSERT_NE(installed, nullptr);
  ASSERT_EQ(drawers->GetNumItems(), 2);
  EXPECT_EQ(drawers->NthItem(2), installed);
  EXPECT_EQ(drawers->GetLine(2)->GetLocation(), (Point{40, 60}));
  EXPECT_EQ(SelectedRows(), (std::vector<short>{outline->FindRowOf(installed)}));

  // On the page view: the shown page, moved by the drop point, selected.
  binder->GoPage(1);
  auto second = OutlineLineClip("N-2", Point{10, 10});
  Point at{20, 30};
  index = 0;
  installed = pageView->InstallClip(kTagQuoteEntry, &at, &index, second.get());
  ASSERT_NE(installed, nullptr);
  EXPECT_EQ(cabinets->NthItem(cabinets->GetNumItems()), installed);
  EXPECT_EQ(cabinets->GetLine(cabinets->GetNumItems())->GetLocation(), (Point{30, 40}));
  EXPECT_EQ(pageView->GetSelectedLine(), installed);

  // Without a binder or a page nothing is read.
  outline->SetBinder(nullptr);
  pageView->ShowPage(nullptr);
  auto third = OutlineLineClip("N-3", Point{0, 0});
  EXPECT_EQ(outline->InstallClip(kTagQuoteEntry, &drop, &index, third.get()), nullptr);
  EXPECT_EQ(pageView->InstallClip(kTagQuoteEntry, &drop, &index, third.get()), nullptr);
  EXPECT_TRUE(third->CanReadMore(2));
}

TEST_F(QuoteOutlineTest, TheQuoteFirstPageShowsAndKeepsTheHeader) {
  body.quoteHeader->SetNotes(CString("Measure twice"));
  auto* first = new CQuoteFirstPage(host);
  host->Shows(body.quoteHeader);
  first->DisplayInfo();
  EXPECT_EQ(std::string(GetFieldCString(first, CQteInvFirstPage::kNameItem)), "Kitchen refit");
  EXPECT_EQ(std::string(GetFieldCString(first, CQteInvFirstPage::kNotesItem)), "Measure twice");
  SetFieldContent(first, CQteInvFirstPage::kNameItem, "Bathroom refit");
  SetFieldContent(first, CQteInvFirstPage::kNotesItem, "Tiles from stock");
  first->CollectData();
  EXPECT_EQ(std::string(static_cast<const char*>(body.quoteHeader->GetName())), "Bathroom refit");
  EXPECT_EQ(std::string(static_cast<const char*>(body.quoteHeader->GetNotes())), "Tiles from stock");
  host->Shows(nullptr);
  first->DisplayInfo();
  EXPECT_EQ(std::string(GetFieldCString(first, CQteInvFirstPage::kNameItem)), "");
}

}  // namespace
}  // namespace quoteviewstest
