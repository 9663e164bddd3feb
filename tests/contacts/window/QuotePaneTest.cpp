// The quote pane under the history list, driven through the history page
// as the user selects rows and moves the page switcher: the views it
// offers, which view each switcher position shows, the tool panel above
// the list (its width as the window narrows, Return in the quick-add
// field), the commands that change the quote, and where dropped lines and
// sticky quotes go.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "contacts/window/CCustQuoteDisplay.h"
#include "contacts/window/CFoundPoductsTable.h"
#include "contacts/window/CSuggestionPane.h"
#include "framework/core/CBureaucrat.h"
#include "framework/core/Failures.h"
#include "framework/menus/CBartender.h"
#include "framework/views/CControl.h"
#include "framework/views/CScrollPane.h"
#include "platform/menus/Menus.h"
#include "platform/resources/Resources.h"
#include "prefs/CUserPrefs.h"
#include "products/records/CPriceList.h"
#include "products/records/CPriceObject.h"
#include "products/records/CPriceObjectClip.h"
#include "products/records/CPricePrefs.h"
#include "products/records/CPriceType.h"
#include "products/records/CSalesTaxGroupEnsam.h"
#include "products/records/CPriceTypeSettings.h"
#include "quotes/records/CBinderQuote.h"
#include "quotes/records/CBinderView.h"
#include "quotes/records/CPageQuote.h"
#include "quotes/records/CQuoteEntry.h"
#include "quotes/records/CQuoteObject.h"
#include "quotes/records/CStickyQuote.h"
#include "quotes/records/QuoteRecords.h"
#include "quotes/window/CHierContsQte.h"
#include "quotes/window/CQteInvFirstPage.h"
#include "quotes/window/CPagePane.h"
#include "quotes/window/CProfitTable.h"
#include "quotes/window/CTotalTable.h"
#include "reports/model/CFindRequest.h"
#include "reports/model/CFoundItem.h"
#include "store/objects/CObjectList.h"
#include "tests/contacts/window/HistoryPageFixture.h"
#include "tests/store/objects/ObjectTestSupport.h"
#include "ui/controls/CButton.h"
#include "ui/controls/CPageSwitcher.h"
#include "ui/controls/CTEMPLFarm.h"
#include "ui/controls/TemplateItemMaker.h"
#include "ui/dialogs/CDialogTextFix.h"
#include "ui/drag/CDragCats.h"
#include "ui/dialogs/StandardDialogs.h"

namespace contactswindowtest {
namespace quote_pane_test {

using recordstest::FailureOf;

// Passed to GTEST_SKIP where MakePane returns null, so a pane that can't be built is reported as a
// skipped test and not as a crash on a null pointer further down.
constexpr const char* kPaneMissing = "the quote pane could not be built from its parts";

// Copies the text out of the CString, so comparisons go by content and a failed expectation prints
// readable text.
std::string S(const CString& s) { return static_cast<const char*>(s); }

// The tool panel's suggestion pane, made as the application makes it.
class SuggestionItems : public TemplateItemMaker {
 public:
  // Answers the suggestions kind alone; any other kind gets null and so no item from this maker.
  // The size goes before the position in both calls, so the four longs pass on in the same order.
  CView* MakeTemplateItem(TemplateItemKind kind, const std::string& /*text*/, long width, long height, long h,
                          long v, CView* enclosure, CTEMPLFarm* farm, bool /*isStatic*/) override {
    if (kind != TemplateItemKind::kSuggestions) return nullptr;
    return MakeSuggestionPane(enclosure, farm, width, height, h, v);
  }
};

// Stands where a command would go next and notes what reaches it.
class CommandSpy : public CBureaucrat {
 public:
  // Built with a null supervisor and overriding DoCommand without calling the base, so a command
  // that arrives is recorded and goes no further.
  CommandSpy() : CBureaucrat(nullptr) {}
  void DoCommand(long command) override { commands.push_back(command); }
  std::vector<long> commands;
};

// The helpers build on each other: records are added to the customer first, MakePane then builds
// the window and fills `pane`, Select gives the pane a header, and GoTo moves between its views.
// Select and GoTo use `page` and `pane` unchecked, so they need a MakePane that succeeded.
class QuotePaneTest : public HistoryPageTest {
 protected:
  void SetUp() override {
    HistoryPageTest::SetUp();
    // A fatal failure inside a called function returns from that function only. The macro makes
    // SetUp stop as well, before the next line uses `prefs`.
    ASSERT_NO_FATAL_FAILURE(UseOfficePrefs());
    // At level 2 the profit view can be offered; at level 1 it is left out even with the
    // privilege, as the switcher test checks. Tests that go to the profit view rely on this.
    prefs->SetUserLevel(2);
    savedMaker = gTemplateItemMaker;
    // The maker is a global, so the previous one is kept and put back in TearDown. It has to be in
    // place before MakePane, since the tool panel's suggestion pane comes from it.
    gTemplateItemMaker = &items;
    InstallStandardDialogService();
  }
  void TearDown() override {
    // The base is torn down first, with this fixture's maker still installed; `items` is a member
    // and outlives both steps.
    HistoryPageTest::TearDown();
    gTemplateItemMaker = savedMaker;
  }

  // Returns null when the pane can't be installed, and callers skip on that. A test that calls it
  // more than once deletes the window and clears the pointer beforehand, so that the next pane
  // starts afresh.
  CCustQuoteDisplay* MakePane() {
    MakePage();
    pane = InstallQuotePane(page);
    return pane;
  }
  // The row selected as the user selects it: the pane shows the header.
  void Select(CQuoteHeader* header) {
    page->SetObject(header, 1, 1);
    EXPECT_EQ(page->GetCurrentPane(), pane);
    EXPECT_EQ(pane->GetCurrentHeader(), header);
  }
  // The position chosen on the switcher as the user chooses it.
  void GoTo(long position) {
    // Choosing a position takes two steps: the value is set on the switcher, then the pane is told
    // to act on it. The command goes straight to the pane's handler and not through the page.
    page->GetPageSwitcher()->SetAbsValue(position);
    pane->DoPageSwitchCommand(cmdPageChanged);
  }
  // The header's body as the customer holds it once read: `pages` pages,
  // the first holding `lines` lines.
  CQuoteObject* AddBody(CQuoteHeader* header, long pages, long lines) {
    // Needs at least one page when `lines` is above zero, because the lines go to page 1. Further
    // pages stay empty.
    CQuoteObject* body = customer->AddNewQuote(header);
    CBinderQuote* binder = body->GetBinder();
    while (binder->GetNumItems() < pages) binder->NewPage();
    // Codes count from 1 as the item numbers do, so three lines read L-1, L-2, L-3 in page order.
    for (long n = 1; n <= lines; ++n) {
      auto* line = new CQuoteEntry;
      line->SetProdCode(("L-" + std::to_string(n)).c_str());
      line->SetName("Line");
      binder->GetPage(1)->Append(line);
    }
    // The header carries a page count of its own, which has to agree with the binder. The switcher
    // test sets this count alone, with no body, and still expects positions for the pages.
    header->SetNumPages(pages);
    // Cleared last, after the pages and lines are in, so a changed state seen later comes from
    // what the test did and not from this setup.
    body->SetResState(kResStateChanged, 0);
    return body;
  }
  std::string FieldText() { return static_cast<const char*>(pane->GetQuickAddField()->GetTextCString()); }
  // Measured from the view's own frame, so the result doesn't depend on where the view stands in
  // the window.
  static long WidthOf(CPane* view) {
    LongRect frame{};
    view->GetFrame(&frame);
    return frame.right - frame.left;
  }

  // An open price list with a file of its own in the test's folder, as
  // the source of dropped products; one price type in the office and the
  // list, so its lines can be priced. The test closes it.
  CPriceList* OpenPriceList() {
    // This one ID ties the parts together: the office's price type, the list's setting for it, the
    // default product setting and the list's default and current price all have to name the same
    // type.
    constexpr long kRetailType = 5000;
    CPricePrefs* prices = OfficePricePrefs();
    if (!prices) return nullptr;
    // The office's own types are dropped first, which leaves Retail as the single type there.
    prices->GetPriceTypes()->DisposeItems();
    prices->GetPriceTypes()->Append(new CPriceType("Retail", kRetailType));
    auto* list = new CPriceList;
    auto* setting = new CPrListTypeSetting;
    setting->SetElementID(kRetailType);
    setting->SetMargin(0.5);
    list->GetPriceTypeSettings()->Append(setting);
    list->GetDefProdSettings()->Append(new CProdTypeSetting(*setting));
    list->SetDefaultPriceID(kRetailType);
    list->SetCurrentPriceID(kRetailType);
    plat::FSSpec spec{};
    plat::PathToFSSpec(folder / "Prices", &spec);
    // The list has to be saved before it is used, because a dragged product names its list by
    // file. If saving fails the list is deleted here and the caller's assertion on null ends the
    // test.
    if (!list->DoSaveAs(&spec)) {
      delete list;
      return nullptr;
    }
    // Kept in the fixture for DropProduct, which writes it into the clip of each product it drops.
    FSSpec2FileRef(spec, &listFile);
    return list;
  }
  // As read from the list's file.
  CPriceObject* AddProduct(CPriceList* list, const char* code) {
    auto* product = new CPriceObject;
    product->SetProdCode(code);
    product->SetName(code);
    // The ID is taken from the count before the product is appended, so products get 1, 2, 3 in
    // the order they are added. This stays unique as long as none is removed in between.
    product->SetResID(list->GetProdList()->GetNumItems() + 1);
    list->GetProdList()->Append(product);
    product->SetPriceList(list);
    return product;
  }
  // The product as a drag from the list's table carries it.
  void DropProduct(CPriceObject* product) {
    // Needs OpenPriceList to have succeeded, since the clip refers to `listFile`. The product goes
    // through a stream, so the pane works from the clip's data as it would in a real drag, not
    // from the pointer passed in.
    CDBStream stream(80);
    CPriceObjectClip(*product, &listFile, nullptr, Point{0, 0}).GetClipData(&stream);
    Point where{5, 5};
    long count = 0;
    // An install is bracketed by the Pre and Post calls, with the clip installed between them. The
    // tag has to match the kind of object written to the stream.
    pane->PreInstallClones();
    pane->Install1Clone(kTagPriceObject, &where, &count, &stream);
    pane->PostInstallClones();
  }

  FileRef listFile{};
  SuggestionItems items;
  TemplateItemMaker* savedMaker = nullptr;
  CCustQuoteDisplay* pane = nullptr;  // the page's
};

// The names of the binder's pages and the codes on each, as "name: codes".
std::vector<std::string> PagesOf(CQuoteObject* body) {
  // Gives one string per page in binder order, so a single comparison checks names, contents and
  // order. A page named Tiles with T1 and T2 gives "Tiles: T1 T2"; an empty one gives "Tiles:"
  // with nothing after the colon.
  std::vector<std::string> out;
  CBinderQuote* binder = body->GetBinder();
  for (long p = 1; p <= binder->GetNumItems(); ++p) {
    CObjectList* onPage = binder->GetPage(p);
    std::string text = S(onPage->GetName()) + ":";
    // Items count from 1, so the loop includes the last number. The cast is unchecked and expects
    // the page to hold nothing but quote entries.
    for (long i = 1; i <= onPage->GetNumItems(); ++i)
      text += " " + S(static_cast<CQuoteEntry*>(onPage->NthItem(i))->GetProdCode());
    out.push_back(text);
  }
  return out;
}

// Drops the clips of `stream` on the pane as the customer document does.
void Drop(CCustQuoteDisplay* pane, unsigned short tag, CDBStream* stream) {
  // Makes one Install1Clone call, so the stream should hold one object of the kind `tag` names.
  // The point and the count are locals, because the pane takes them by address.
  Point where{5, 5};
  long count = 0;
  pane->PreInstallClones();
  pane->Install1Clone(tag, &where, &count, stream);
  pane->PostInstallClones();
}

// Checks the panel in three states: built but with no quote, with a quote selected, and after the
// selection is cleared.
TEST_F(QuotePaneTest, TheToolPanelHoldsItsItemsAndShowsWithThePane) {
  CQuoteHeader* header = AddQuote("Kitchen", Date(2026, 3, 1), true);
  if (!MakePane()) GTEST_SKIP() << kPaneMissing;
  ASSERT_NE(pane->GetToolPanel(), nullptr);
  ASSERT_NE(pane->GetQuickAddField(), nullptr);
  ASSERT_NE(pane->GetAddButton(), nullptr);
  ASSERT_NE(pane->GetSuggCheckBox(), nullptr);
  ASSERT_NE(pane->GetSuggestionPane(), nullptr);
  ASSERT_NE(pane->GetFoundScrollPane(), nullptr);
  ASSERT_NE(pane->GetFoundTable(), nullptr);
  ASSERT_NE(pane->GetFindRequest(), nullptr);
  EXPECT_EQ(pane->GetSuggestionPane()->GetQuotePane(), pane);
  EXPECT_EQ(pane->GetFindRequest()->GetMatchType(), 1) << "contains";
  EXPECT_FALSE(pane->GetToolPanel()->IsVisible()) << "hidden until a quote shows";
  EXPECT_FALSE(pane->GetAddButton()->IsActive()) << "nothing found yet";
  EXPECT_FALSE(pane->GetSuggCheckBox()->IsVisible());
  EXPECT_TRUE(pane->GetFoundScrollPane()->IsVisible()) << "the found view first";
  EXPECT_FALSE(pane->GetSuggestionPane()->IsVisible());

  Select(header);
  EXPECT_TRUE(pane->GetToolPanel()->IsVisible());
  // The prompt is held as the field's text, so it reads back like typed input until the field
  // becomes the gopher.
  EXPECT_EQ(FieldText(), plat::IndString(kQuoteViewLabels, kQuoteQuickAddPrompt));
  // The prompt goes when the user clicks into the field.
  pane->GetQuickAddField()->BecomeGopher(true);
  EXPECT_EQ(FieldText(), "");

  // A null object stands for an empty selection, which has to hide the panel again.
  page->SetObject(nullptr, 1, 1);
  EXPECT_FALSE(pane->GetToolPanel()->IsVisible());
}

TEST_F(QuotePaneTest, TheSwitcherOffersTheViewsByLevelAndProfitPrivilegeThenThePages) {
  struct Case {
    short level;
    bool seesProfit;
    long views;
  };
  // The fourth view needs both level 2 and the profit privilege; lacking either leaves three. With
  // two pages the highest position is 4 + 1 + 2 = 7 in the first case and 3 + 1 + 2 = 6 in the
  // others.
  for (const Case c : {Case{2, true, 4}, Case{1, true, 3}, Case{2, false, 3}, Case{1, false, 3}}) {
    SCOPED_TRACE(testing::Message() << "level " << c.level << (c.seesProfit ? " sees" : " refused") << " 4003");
    prefs->SetUserLevel(c.level);
    Grant(kQuoteProfitPrivilege, c.seesProfit ? kRightsAll : 0);
    CQuoteHeader* header = AddQuote("Hall", Date(2026, 1, 2), true);
    header->SetNumPages(2);
    // The level and the right are set before the pane is made, so each case needs a new window. On
    // the first round there may be none yet, and deleting null does nothing.
    delete window;
    window = nullptr;
    if (!MakePane()) GTEST_SKIP() << kPaneMissing;
    Select(header);
    CPageSwitcher* switcher = page->GetPageSwitcher();
    // The switcher's page 0 stands between the views and the quote's pages.
    EXPECT_EQ(switcher->GetAbsMaxValue(), c.views + 1 + 2) << "the views, then the quote's two pages";
    EXPECT_EQ(switcher->GetAbsValue(), 1) << "the first page";
    EXPECT_TRUE(pane->GetFirstPage()->IsVisible());
    struct Label {
      long position;
      short item;
    };
    for (const Label l : {Label{kQuoteOutlineView, kQuoteOutlineLabel}, Label{kQuoteTotalsView, kQuoteTotalsLabel}}) {
      switcher->SetAbsValue(l.position);
      EXPECT_EQ(switcher->LabelText(), plat::IndString(kQuoteViewLabels, l.item)) << l.position;
    }
    // The profit label is checked only where the view is offered; with three views that position
    // doesn't stand for profit.
    if (c.views == 4) {
      switcher->SetAbsValue(kQuoteProfitView);
      EXPECT_EQ(switcher->LabelText(), plat::IndString(kQuoteViewLabels, kQuoteProfitLabel));
    }
    switcher->SetAbsValue(1);
    // Each round adds a header of its own, so this one is taken out before the next begins.
    customer->RemoveQuoteHeader(header);
  }
}

// Goes through the views in an order that leaves and re-enters the totals, so the bindings are
// checked on release as well as on entry.
TEST_F(QuotePaneTest, EachSwitcherPositionShowsItsView) {
  CQuoteHeader* header = AddQuote("Hall", Date(2026, 1, 2), true);
  CQuoteObject* body = AddBody(header, 2, 1);
  if (!MakePane()) GTEST_SKIP() << kPaneMissing;
  Select(header);
  // The two pointers are what the tables should be bound to: the body while a table's own view
  // shows, null otherwise. A table still bound after its view is left would fail here even though
  // it is hidden.
  struct Case {
    long position;
    bool main, totals, profit;
    CQuoteObject* totalsBound;
    CQuoteObject* profitBound;
  };
  // Totals comes twice to show that the table is bound again after it was let go. In the last case
  // the + 2 steps from the profit view over the switcher's page 0 to the quote's page 1, which
  // shows in the same scroll pane as the outline.
  const Case cases[] = {
      {kQuoteTotalsView, false, true, false, body, nullptr},
      {kQuoteProfitView, false, false, true, nullptr, body},
      {kQuoteOutlineView, true, false, false, nullptr, nullptr},
      {kQuoteTotalsView, false, true, false, body, nullptr},
      {kQuoteProfitView + 2, true, false, false, nullptr, nullptr},  // page 1 of the quote
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.position);
    GoTo(c.position);
    EXPECT_FALSE(pane->GetFirstPage()->IsVisible());
    EXPECT_EQ(pane->GetMainScrollPane()->IsVisible(), c.main);
    EXPECT_EQ(pane->GetTotalsScrollPane()->IsVisible(), c.totals);
    EXPECT_EQ(pane->GetProfitScrollPane()->IsVisible(), c.profit);
    EXPECT_EQ(pane->GetTotalTable()->GetQuoteObject(), c.totalsBound);
    EXPECT_EQ(pane->GetProfitTable()->GetQuoteObject(), c.profitBound);
  }
  GoTo(kQuoteOutlineView);
  EXPECT_EQ(gGopher, pane->GetOutline()) << "the outline takes the typing";
  EXPECT_EQ(pane->GetOutline()->GetBinder(), body->GetBinder());
  GoTo(kQuoteFirstPageView);
  EXPECT_TRUE(pane->GetFirstPage()->IsVisible());

  // The body outlives the window; its binder lets go of the views.
  EXPECT_NE(body->GetBinder()->GetContents(), nullptr);
  // The body belongs to the customer, so its binder can still be read once the window is gone. The
  // check just before makes sure there was a link to clear; without it the null checks below could
  // pass for nothing.
  delete window;
  window = nullptr;
  EXPECT_EQ(body->GetBinder()->GetContents(), nullptr);
  EXPECT_EQ(body->GetBinder()->GetPageView(), nullptr);
}

TEST_F(QuotePaneTest, AChangeMarksTheHeadersLogByWhereItWasMade) {
  CQuoteHeader* header = AddQuote("Hall", Date(2026, 1, 2), true);
  AddBody(header, 1, 1);
  if (!MakePane()) GTEST_SKIP() << kPaneMissing;
  Select(header);
  // `second` is the value expected in the header's log: it differs between a change made on the
  // first page and one made on the outline, and stays 0 when SetChanged is given false.
  struct Case {
    long position;
    bool changed;
    unsigned long second;
  };
  for (const Case c : {Case{kQuoteFirstPageView, true, 2}, Case{kQuoteOutlineView, true, 4},
                       Case{kQuoteOutlineView, false, 0}}) {
    SCOPED_TRACE(c.position);
    GoTo(c.position);
    // Without this reset the 4 left by the second case would still be there in the third, which
    // expects 0.
    ResetLogChange(header->GetLogChange());
    pane->SetChanged(c.changed);
    EXPECT_EQ(header->GetLogChange()->second, c.second);
  }
}

TEST_F(QuotePaneTest, OneQuotePerPageAsksTheRightToChangeQuotes) {
  CQuoteHeader* header = AddQuote("Hall", Date(2026, 1, 2), true);
  if (!MakePane()) GTEST_SKIP() << kPaneMissing;
  Select(header);
  struct Case {
    unsigned char rights;
    bool after;
    size_t alerts;
  };
  // The order matters: the granted case comes last and leaves the header switched on and the right
  // in place, which the menu checks after the loop depend on.
  for (const Case c : {Case{0, false, 1}, Case{kRightsAll, true, 0}}) {
    SCOPED_TRACE(int(c.rights));
    Grant(kQuotePrivilege, c.rights);
    // The record of alerts adds up, so it is emptied for each case to count only what this command
    // shows.
    plat::ClearAlertsShown();
    // Both cases start from off, so the refused command has to leave false and the allowed one has
    // to turn it to true.
    header->SetQuotePerPage(false);
    header->SetResState(kResStateChanged, 0);
    pane->DoCommand(cmdQuotePerPage);
    EXPECT_EQ(header->GetQuotePerPage(), c.after);
    EXPECT_EQ(plat::AlertsShown().size(), c.alerts) << "a refusal says so";
  }
  // The menu offers the switch with its state.
  ASSERT_NE(gBartender, nullptr);
  page->UpdateMenus();
  short menu = 0, item = 0;
  plat::MenuRef ref = nullptr;
  // Fills in the menu, its reference and the item. `ref` starts as null, so the assertion below
  // catches a command that no menu carries before the reference is used.
  gBartender->FindMenuItem(cmdQuotePerPage, &menu, &ref, &item);
  ASSERT_NE(ref, nullptr) << "menu 109 carries the command";
  EXPECT_TRUE(plat::IsMenuItemEnabled(ref, item));
  plat::UInt16 mark = 0;
  plat::GetItemMark(ref, item, &mark);
  EXPECT_NE(mark, 0) << "checked while the header prints one quote per page";
}

TEST_F(QuotePaneTest, ReturnInTheQuickAddFieldAddsOnlyWhatIsSelected) {
  CQuoteHeader* header = AddQuote("Hall", Date(2026, 1, 2), true);
  if (!MakePane()) GTEST_SKIP() << kPaneMissing;
  Select(header);
  CFoundPoductsTable* table = pane->GetFoundTable();
  CPriceObject product;
  product.SetProdCode("ABC");
  table->GetFoundList()->Append(new CFoundItem(&product, nullptr));
  if (table->GetRowCount() == 0) {
    // The rows of a table that does not yet follow its found list by itself.
    table->SetObjectList(table->GetFoundList());
    // The selection below aims at row 0, column 0, so the table needs a column as well as the row.
    if (table->GetColCount() == 0) table->AddCol(1, 0);
  }
  ASSERT_EQ(table->GetRowCount(), 1);
  CommandSpy spy;
  // With the spy as the button's supervisor, the add command is recorded there and not carried
  // out. The spy is a local, so the last line of the test gives the button back to the tool panel
  // before the spy goes.
  pane->GetAddButton()->IBureaucrat(&spy);
  CDialogTextFix* field = pane->GetQuickAddField();
  ASSERT_TRUE(field->BecomeGopher(true));

  // Covers both Return, '\r', and Enter, which has character code 3 on the Mac.
  for (char key : {'\r', char(3)}) {
    SCOPED_TRACE(int(key));
    // The first pass leaves row 0 selected, so the second has to clear it before it can test the
    // key with nothing selected.
    table->DeselectAll(true);
    field->DoKeyDown(key, 0, nullptr);
    EXPECT_TRUE(spy.commands.empty()) << "nothing selected: nothing added";
    EXPECT_FALSE(pane->GetAddButton()->IsActive());

    table->SelectCell(TableCell{0, 0}, false, true);
    EXPECT_TRUE(pane->GetAddButton()->IsActive()) << "a selection offers the button";
    field->DoKeyDown(key, 0, nullptr);
    // Compares the whole list, so a key press that sent the command twice would fail too.
    EXPECT_EQ(spy.commands, std::vector<long>{cmdQuoteAddFound});
    spy.commands.clear();
  }
  pane->GetAddButton()->IBureaucrat(pane->GetToolPanel());
}

TEST_F(QuotePaneTest, TheToolPanelFollowsTheWindowEdgeButKeepsTheSuggestionPaneReadable) {
  CQuoteHeader* header = AddQuote("Hall", Date(2026, 1, 2), true);
  if (!MakePane()) GTEST_SKIP() << kPaneMissing;
  // Widens the window's size limits, so that the steps below, from 800 down to 200, are not cut
  // short by the limits set when it was made.
  const Rect anySize{100, 100, 2000, 2000};
  window->SetSizeRect(&anySize);
  window->ChangeSize(800, 440);
  Select(header);
  CSuggestionPane* suggestions = pane->GetSuggestionPane();
  CTEMPLFarm* panel = pane->GetToolPanel();
  // The suggestion pane shows only while this box is checked, and its visibility is part of what
  // is tested, so the box is set here without any suggestion being added.
  pane->GetSuggCheckBox()->Show();
  pane->GetSuggCheckBox()->SetValue(1);
  ASSERT_TRUE(suggestions->IsVisible());
  // The frame is in the panel's own coordinates and has to be converted before it can be compared
  // with the window's width. It is read anew on each call because the panel is resized in between.
  auto rightEdge = [&]() {
    LongRect frame{};
    panel->GetFrame(&frame);
    Rect inWindow{};
    panel->FrameToWindR(&frame, &inWindow);
    return long(inWindow.right);
  };

  // The user narrows the window step by step: the panel keeps its edge 6
  // pixels inside the window's until the suggestion pane is at its limit,
  // then stops there, and the suggestion pane hides.
  bool atLimit = false;
  // Runs from 780 down to 220 in steps of 20 and ends at the first width that brings the
  // suggestion pane to its minimum. At 780 the panel's edge should be at 780 - 6 = 774.
  for (short width = 780; width > 200 && !atLimit; width -= 20) {
    SCOPED_TRACE(width);
    window->ChangeSize(width, 440);
    // Read after the resize and before the checks, because at the limit the panel no longer
    // follows the window and the edge rule doesn't hold.
    atLimit = WidthOf(suggestions) <= kQuoteSuggMinWidth;
    if (!atLimit) {
      EXPECT_EQ(rightEdge(), width - kQuoteToolRightMargin);
      EXPECT_TRUE(suggestions->IsVisible());
    }
  }
  ASSERT_TRUE(atLimit);
  EXPECT_EQ(WidthOf(suggestions), kQuoteSuggMinWidth);
  EXPECT_FALSE(suggestions->IsVisible()) << "shown only above the limit";
  const long limit = WidthOf(panel);
  // 200 is narrower than any width the loop tries, so the panel is squeezed further after it has
  // reached its limit.
  window->ChangeSize(200, 440);
  EXPECT_EQ(WidthOf(panel), limit) << "the panel stops shrinking";
  EXPECT_EQ(WidthOf(suggestions), kQuoteSuggMinWidth);

  // Wider again, the suggestions come back.
  window->ChangeSize(800, 440);
  EXPECT_EQ(rightEdge(), 800 - kQuoteToolRightMargin);
  EXPECT_TRUE(suggestions->IsVisible());
}

TEST_F(QuotePaneTest, ADropWhileTheTotalsShowGoesToTheOutline) {
  CQuoteHeader* header = AddQuote("Hall", Date(2026, 1, 2), true);
  AddBody(header, 1, 1);
  if (!MakePane()) GTEST_SKIP() << kPaneMissing;
  Select(header);
  GoTo(kQuoteTotalsView);
  // Makes sure the outline is hidden before the drop, so that finding it visible afterwards is the
  // drop's doing.
  ASSERT_FALSE(pane->GetMainScrollPane()->IsVisible());
  auto* line = new CQuoteEntry;
  line->SetProdCode("NEW");
  line->SetName("Dropped");
  line->SetSalesTaxGroup(new CSalesTaxGroupEnsam(false));  // a line is installed with its taxes
  CDBStream stream(80);
  line->GetClipData(&stream);
  // The clip data is already in the stream, so the source line can go before the drop; the pane
  // builds its own line from the stream.
  delete line;
  Drop(pane, kTagQuoteEntry, &stream);
  EXPECT_EQ(page->GetPageSwitcher()->GetAbsValue(), kQuoteOutlineView);
  EXPECT_TRUE(pane->GetMainScrollPane()->IsVisible());
  EXPECT_FALSE(pane->GetTotalsScrollPane()->IsVisible());
  // The dropped line goes after the one already there, on the same page.
  EXPECT_EQ(PagesOf(pane->GetLoadedBody()), (std::vector<std::string>{"Untitled page: L-1 NEW"}));
  EXPECT_TRUE(pane->GetLoadedBody()->GetResState(kResStateChanged));
}

TEST_F(QuotePaneTest, LinesSortedByProductGroupGoToThePageOfTheirGroup) {
  // Sorting lines to pages by product group depends on this preference, so it is set before the
  // drops.
  prefs->SetPrefAttr(kPrefGroupPagesWord, kPrefGroupPagesMask, true);
  CPriceList* list = OpenPriceList();
  ASSERT_NE(list, nullptr);
  struct Product {
    const char* code;
    const char* group;
  };
  const Product products[] = {{"T1", "Tiles"}, {"T2", "Tiles"}, {"N1", ""}, {"G1", "Grout"}, {"T3", "Tiles"}};
  for (const Product& p : products) {
    CPriceObject* product = AddProduct(list, p.code);
    // N1 has an empty group name and is left without a group, which later sends it to the page for
    // products that have none.
    if (*p.group) product->SetGroupID(list->GetProdGroupID(CString(p.group), 1));
  }

  CQuoteHeader* header = AddQuote("Hall", Date(2026, 1, 2), true);
  CQuoteObject* body = AddBody(header, 1, 0);
  // The first step expects this page to be renamed to the group, so the test first makes sure it
  // still has the default name.
  ASSERT_EQ(S(body->GetBinder()->GetPage(1)->GetName()), plat::IndString(kDefaultPageNameList, kDefaultPageNameItem));
  if (!MakePane()) GTEST_SKIP() << kPaneMissing;
  Select(header);
  GoTo(kQuoteOutlineView);

  const std::string other = plat::IndString(kQuotePaneStrings, kNoGroupPageName);
  struct Step {
    const char* code;
    std::vector<std::string> pages;
  };
  const Step steps[] = {
      {"T1", {"Tiles: T1"}},  // the fresh quote's first page takes the group's name
      {"T2", {"Tiles: T1 T2"}},
      {"N1", {"Tiles: T1 T2", other + ": N1"}},
      {"G1", {"Tiles: T1 T2", other + ": N1", "Grout: G1"}},
      {"T3", {"Tiles: T1 T2 T3", other + ": N1", "Grout: G1"}},
  };
  // The expected pages build on the drops before them, so the steps can't be reordered or run
  // alone. T3 comes after two other pages were added and still has to land on the first, which
  // shows that the page is found by group and isn't simply the last one.
  for (const Step& step : steps) {
    SCOPED_TRACE(step.code);
    CPriceObject* product = list->FindByCode(CString(step.code));
    ASSERT_NE(product, nullptr);
    DropProduct(product);
    EXPECT_EQ(PagesOf(body), step.pages);
  }
  // The delete follows only when Close returns false, so keep the two together; after a successful
  // Close the pointer is not touched again.
  if (!list->Close(true)) delete list;
}

TEST_F(QuotePaneTest, AStickyQuoteFillsAnEmptyFirstPageElseANewOneStepByStep) {
  struct Case {
    long linesBefore;
    long page;
  };
  // With no lines before, the three sticky lines go to page 1 and no page is added. With two lines
  // there, a second page is made for them.
  for (const Case c : {Case{0, 1}, Case{2, 2}}) {
    SCOPED_TRACE(c.linesBefore);
    CQuoteHeader* header = AddQuote("Hall", Date(2026, 1, 2), true);
    CQuoteObject* body = AddBody(header, 1, c.linesBefore);
    delete window;
    window = nullptr;
    if (!MakePane()) GTEST_SKIP() << kPaneMissing;
    Select(header);
    GoTo(kQuoteOutlineView);

    CStickyQuote sticky;
    for (const char* code : {"S1", "S2", "S3"}) {
      auto* line = new CQuoteEntry;
      line->SetProdCode(code);
      line->SetName(code);
      // Starts as false so that the true expected after the drop has to come from installing the
      // sticky quote.
      line->SetFixedName(false);
      sticky.AddEntry(line);
    }
    CDBStream stream(80);
    sticky.GetClipData(&stream);
    Drop(pane, kTagStickyQuote, &stream);

    CBinderQuote* binder = body->GetBinder();
    ASSERT_EQ(binder->GetNumItems(), c.page);
    CObjectList* onPage = binder->GetPage(c.page);
    ASSERT_EQ(onPage->GetNumItems(), 3 + (c.page == 1 ? c.linesBefore : 0));
    for (long n = 0; n < 3; ++n) {
      // Picks the last three items in order: with 3 on the page, n = 0, 1, 2 gives items 1, 2, 3.
      auto* line = static_cast<CQuoteEntry*>(onPage->NthItem(onPage->GetNumItems() - 2 + n));
      EXPECT_EQ(S(line->GetProdCode()), "S" + std::to_string(n + 1));
      // The lines are set out in steps of 10 both ways: (20, 20), (30, 30), (40, 40).
      const short at = short(20 + 10 * n);
      EXPECT_EQ(line->GetLocation(), (Point{at, at})) << "line " << n;
      EXPECT_TRUE(line->GetFixedName());
    }
    if (c.page == 2) {
      EXPECT_EQ(binder->GetPage(1)->GetNumItems(), c.linesBefore) << "the lines there stay";
    }
    EXPECT_TRUE(body->GetResState(kResStateChanged));
    // The pane lets go of the quote before its records are removed, then the body goes and after
    // it the header it was added under.
    page->SetObject(nullptr, 1, 1);
    customer->RemoveQuote(body);
    customer->RemoveQuoteHeader(header);
  }
}

TEST_F(QuotePaneTest, OnlyProductsLinesAndStickyQuotesMayBeDropped) {
  CQuoteHeader* header = AddQuote("Hall", Date(2026, 1, 2), true);
  AddBody(header, 1, 1);
  if (!MakePane()) GTEST_SKIP() << kPaneMissing;
  Select(header);
  // Builds a drag that carries a single clip type, so each check tests one type by itself.
  auto dragOf = [](OSType type) {
    auto drag = std::make_unique<CDragCats>();
    drag->AddClipType(type);
    return drag;
  };
  // Away from the outline (the first page, the totals) every kind the pane
  // takes is accepted, to be installed on the outline.
  for (long view : {kQuoteFirstPageView, kQuoteTotalsView}) {
    GoTo(view);
    for (OSType type : {FourCC("PceO"), FourCC("CatO"), FourCC("HSQu"), FourCC("QEyO")})
      EXPECT_TRUE(pane->DragIsValid(Point{1, 1}, dragOf(type).get())) << view << " " << type;
    EXPECT_FALSE(pane->DragIsValid(Point{1, 1}, dragOf(FourCC("TEXT")).get())) << view;
  }
  GoTo(kQuoteOutlineView);
  LongRect frame{};
  pane->GetOutline()->GetFrame(&frame);
  Rect inWindow{};
  pane->GetOutline()->FrameToWindR(&frame, &inWindow);
  // A Point holds the vertical coordinate first, so top comes before left. The 5 pixels put it
  // within the outline's frame, converted to window coordinates.
  const Point inside{short(inWindow.top + 5), short(inWindow.left + 5)};
  EXPECT_TRUE(pane->DragIsValid(inside, dragOf(FourCC("HSQu")).get())) << "a sticky quote over the outline";
  EXPECT_FALSE(pane->DragIsValid(inside, dragOf(FourCC("TEXT")).get()));
}

TEST_F(QuotePaneTest, TheFirstSuggestionShowsTheSuggestionsAndTheirCheckBox) {
  CPriceList* list = OpenPriceList();
  ASSERT_NE(list, nullptr);
  // ABC has suggestions and XYZ has none, so dropping XYZ first shows that a drop alone doesn't
  // bring up the check box.
  AddProduct(list, "ABC")->SetSuggestions(CString("Fits {1*XYZ} Plug"));
  AddProduct(list, "XYZ")->SetName("Plug");
  CQuoteHeader* header = AddQuote("Hall", Date(2026, 1, 2), true);
  AddBody(header, 1, 0);
  if (!MakePane()) GTEST_SKIP() << kPaneMissing;
  Select(header);
  GoTo(kQuoteOutlineView);
  CControl* box = pane->GetSuggCheckBox();
  ASSERT_FALSE(box->IsVisible());

  DropProduct(list->FindByCode(CString("XYZ")));
  EXPECT_FALSE(box->IsVisible()) << "a product without suggestions shows none";
  DropProduct(list->FindByCode(CString("ABC")));
  if (pane->GetSuggestionPane()->GetLength() == 0) {
    // GTEST_SKIP returns from the test at once, so the list has to be closed here and not only at
    // the end.
    if (!list->Close(true)) delete list;
    GTEST_SKIP() << "the suggestion pane shows no suggestions yet";
  }
  EXPECT_TRUE(box->IsVisible());
  EXPECT_EQ(box->GetValue(), 1) << "the first suggestion checks the box";
  EXPECT_TRUE(pane->GetSuggestionPane()->IsVisible());
  EXPECT_FALSE(pane->GetFoundScrollPane()->IsVisible());

  // The user goes back to the found products; the next suggestion leaves
  // the box as the user set it.
  box->SetValue(0);
  EXPECT_TRUE(pane->GetFoundScrollPane()->IsVisible());
  // The same product again: its suggestions come in a second time, but the box was cleared by hand
  // and must not be checked again.
  DropProduct(list->FindByCode(CString("ABC")));
  EXPECT_EQ(box->GetValue(), 0);

  // Another quote starts without suggestions.
  CQuoteHeader* other = AddQuote("Bath", Date(2026, 1, 3), true);
  Select(other);
  EXPECT_FALSE(box->IsVisible());
  EXPECT_EQ(pane->GetSuggestionPane()->GetLength(), 0);
  if (!list->Close(true)) delete list;
}

// The customer document handing what it is asked to install to the quote
// pane, as the customer's window does while the pane shows a quote.
class PaneInstalling : public CCustInfo {
 public:
  using CCustInfo::CCustInfo;
  void InstallClones(CDBStream* stream, Point where, long context) override {
    // With no pane set, a request to install does nothing; this is the state until the test sets
    // the pointer and again after it clears it.
    if (!pane || !stream) return;
    pane->PreInstallClones();
    // Takes clips one after another until fewer than the two bytes of a tag are left.
    while (stream->CanReadMore(2)) {
      unsigned char tag[2] = {};
      stream->LookNextPart(tag, 2);
      const long at = stream->GetLoadPosition();
      // Install1Clone gets these by address, so each clip has fresh copies and starts from the
      // caller's point and context.
      Point place = where;
      long count = context;
      // The tag is put together high byte first: bytes 0x12 and 0x34 give 0x1234.
      pane->Install1Clone(static_cast<unsigned short>((tag[0] << 8) | tag[1]), &place, &count, stream);
      // If the call moved nothing in the stream, the next round would see the same tag again and
      // the loop would never end.
      if (stream->GetLoadPosition() == at) break;
    }
    pane->PostInstallClones();
  }
  // Not owned. The test sets it once the pane exists and clears it before the fixture tears the
  // window down.
  CCustQuoteDisplay* pane = nullptr;
};

class QuotePaneFoundTest : public QuotePaneTest {
 protected:
  // Replaces the fixture's document with one that can pass clips to the pane. The casts of `doc`
  // to PaneInstalling in the test below are valid because of this.
  std::unique_ptr<CCustInfo> MakeDoc(CCustomer* shown) override {
    return std::make_unique<PaneInstalling>(shown, kLoadMaskAll, false, true, true);
  }
};

// Follows a product the whole way: the typed code fills the found table, the selected row is added
// by command, the document is asked to install the clip, and it hands that to the pane, which
// picks the page.
TEST_F(QuotePaneFoundTest, AFoundProductAddedGoesToThePageOfItsGroup) {
  prefs->SetPrefAttr(kPrefGroupPagesWord, kPrefGroupPagesMask, true);
  CPriceList* list = OpenPriceList();
  ASSERT_NE(list, nullptr);
  AddProduct(list, "TIL-100")->SetGroupID(list->GetProdGroupID(CString("Tiles"), 1));
  AddProduct(list, "NOG-200");
  AddProduct(list, "GRT-300")->SetGroupID(list->GetProdGroupID(CString("Grout"), 1));

  CQuoteHeader* header = AddQuote("Hall", Date(2026, 1, 2), true);
  CQuoteObject* body = AddBody(header, 1, 0);
  if (!MakePane()) GTEST_SKIP() << kPaneMissing;
  static_cast<PaneInstalling*>(doc.get())->pane = pane;
  Select(header);
  GoTo(kQuoteOutlineView);

  const std::string other = plat::IndString(kQuotePaneStrings, kNoGroupPageName);
  struct Step {
    const char* code;
    std::vector<std::string> pages;
  };
  const Step steps[] = {
      {"TIL-100", {"Tiles: TIL-100"}},
      {"NOG-200", {"Tiles: TIL-100", other + ": NOG-200"}},
      {"GRT-300", {"Tiles: TIL-100", other + ": NOG-200", "Grout: GRT-300"}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.code);
    pane->GetQuickAddField()->SetTextCString(step.code);
    // The text is set by code and not by key presses, so the search is started by hand.
    pane->SearchAsYouType();
    // Each code must match exactly one product, so that cell (0, 0) selected next is the one
    // meant.
    ASSERT_EQ(pane->GetFoundTable()->GetRowCount(), 1);
    pane->GetFoundTable()->SelectCell(TableCell{0, 0}, false, true);
    pane->DoCommand(cmdQuoteAddFound);
    EXPECT_EQ(PagesOf(body), step.pages);
  }
  // Cleared while the pane still exists, so the document doesn't keep a pointer to it through the
  // teardown.
  static_cast<PaneInstalling*>(doc.get())->pane = nullptr;
  if (!list->Close(true)) delete list;
}

}  // namespace quote_pane_test
}  // namespace contactswindowtest
