// A quote made and filled as a user makes it, with posted clicks, keys and
// drags only: a customer file and a price list opened from File › Open, a
// product row dragged from the list onto the customer window (a new quote
// holding that line, shown in the quote pane), a product found by typing
// in the quick-add field and added with Return, its suggestions shown and
// their link clicked, a product copied from the list and pasted, and the
// file saved and read afresh holding the quote's four lines.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/main/CQuoteApp.h"
#include "contacts/records/CCustInfo.h"
#include "contacts/records/CCustomer.h"
#include "contacts/window/CCustHistory.h"
#include "contacts/window/CCustQuoteDisplay.h"
#include "contacts/window/CFoundPoductsTable.h"
#include "contacts/window/CSuggestionPane.h"
#include "contacts/window/CCustWindow.h"
#include "contacts/window/CHistoryTable.h"
#include "framework/app/AppGlobals.h"
#include "framework/app/CDirector.h"
#include "framework/documents/CDocument.h"
#include "framework/views/CPane.h"
#include "framework/windows/CWindow.h"
#include "platform/dialogs/StandardFile.h"
#include "platform/draw/Screen.h"
#include "platform/events/Events.h"
#include "platform/files/Files.h"
#include "platform/windows/Windows.h"
#include "platform/resources/Resources.h"
#include "prefs/CUserPrefs.h"
#include "products/records/CPriceList.h"
#include "products/records/CPriceObject.h"
#include "products/window/CPriceListPane.h"
#include "products/window/CPriceListWind.h"
#include "quotes/records/CBinderQuote.h"
#include "quotes/records/CPageQuote.h"
#include "quotes/records/CQuoteEntry.h"
#include "quotes/records/CQuoteHeader.h"
#include "quotes/records/CQuoteObject.h"
#include "quotes/window/CProfitTable.h"
#include "reports/model/CFindRequest.h"
#include "tests/app/main/DriveHelpers.h"
#include "tests/app/main/OwnCustomerFiles.h"
#include "tests/app/main/QuoteStartFixture.h"
#include "tests/ui/dialogs/ScreenPoints.h"
#include "ui/controls/C7IconButton.h"
#include "ui/controls/CPageSwitcher.h"
#include "ui/dialogs/CDialogTextFix.h"
#include "ui/text/CToggleWind.h"
#include "util/files/FileRefs.h"

namespace programtest {
namespace quote_pane_drive_test {

namespace fs = std::filesystem;

// The price list window's Default Price List.
constexpr long kCmdDefaultPriceList = 3019;

std::string S(const CString& s) { return static_cast<const char*>(s); }

std::string Number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

// A quote's lines as "code quantity", page by page in the order the user
// added them.
std::vector<std::string> LinesOf(CQuoteObject* body) {
  std::vector<std::string> lines;
  CBinderQuote* binder = body ? body->GetBinder() : nullptr;
  for (long p = 1; binder && p <= binder->GetNumItems(); ++p) {
    CObjectList* page = binder->GetPage(p);
    for (long i = 1; page && i <= page->GetNumItems(); ++i)
      if (auto* line = dynamic_cast<CQuoteEntry*>(page->NthItem(i)))
        lines.push_back(S(line->GetProdCode()) + " " + Number(line->GetQty()));
  }
  return lines;
}

class QuotePaneDriveTest : public PriceListDriveTest {
 protected:
  void SetUp() override {
    PriceListDriveTest::SetUp();
    if (HasFatalFailure()) return;
    CustomerPagesApart();
  }
  void Type(const std::string& text) {
    for (char c : text) DialogAnswerer::PostKey(c);
    Drain();
  }
  // "Prices", made from File › New: a drill, a cable whose suggestions link
  // a plug, the plug, and a lamp; saved and its window closed.
  fs::path MakeList() {
    CPriceList* list = NewList();
    if (!list) return {};
    struct Row {
      const char* code;
      const char* name;
      double cost;
      const char* suggestions;
    };
    for (const Row& r : {Row{"DRL", "Drill", 80, ""}, Row{"ABC", "Cable", 5, "{1*XYZ} Plug"},
                         Row{"XYZ", "Plug", 2, ""}, Row{"LMP", "Lamp", 20, ""}}) {
      auto* product = new CPriceObject;
      product->SetProdCode(r.code);
      product->SetName(r.name);
      product->SetCost(r.cost);
      product->SetSuggestions(CString(r.suggestions));
      if (list->AddSaveObject(product) != kSaveOK) return {};
    }
    return CloseList(list);
  }
  // A customer file of the test's own, saved as the program saves a new
  // customer.
  fs::path MakeCustomer(const char* name) {
    const OSType signature = gSignature;
    gSignature = kCustCreator;
    auto* customer = new CCustomer(false);
    CCustInfo doc(customer, kLoadMaskAll, false, true, true);
    customer->SetName(name);
    customer->SetContactLast("Ada Brown", 1);
    customer->SetDefaultAddrID(customer->GetAddrIDByIndex(1));
    plat::FSSpec spec{};
    const fs::path path = home / (std::string(name) + ".cus");
    (void)plat::PathToFSSpec(path, &spec);
    const bool saved = doc.DoSaveAs(&spec);
    gSignature = signature;
    return saved && fs::exists(path) ? path : fs::path();
  }
  void Open(const fs::path& path) {
    plat::PushFileDialogAnswer(plat::FileDialogAnswer::Choose(path));
    RunWith([] { PostCommandKey('O'); });
  }
  // A PNG of the pane's part of the screen.
  static void SnapPane(CPane* pane, const char* name) {
    static_cast<CWindow*>(pane->GetWindow())->Update();
    LongRect frame;
    pane->GetFrame(&frame);
    EXPECT_EQ(plat::SaveScreenPNG(fs::path(::testing::TempDir()) / name, uitest::OnScreen(pane, frame)), plat::noErr);
  }
  // A point of the text pane's frame on the screen.
  static Point Global(CEditText* pane, long h, long v) {
    LongRect r{std::int32_t(v), std::int32_t(h), std::int32_t(v + 1), std::int32_t(h + 1)};
    Rect g;
    pane->FrameToGlobalR(&r, &g);
    return {g.top, g.left};
  }
  // The found table's rows as they read before they are cut to the cell.
  static std::vector<std::string> FoundRows(CFoundPoductsTable* table) {
    std::vector<std::string> rows;
    for (long row = 0; row < table->GetFoundList()->GetNumItems(); ++row)
      rows.push_back(table->GetCellText(TableCell{row, 0}, 1000));
    return rows;
  }
};

TEST_F(QuotePaneDriveTest, AQuoteIsMadeByADragFilledFromTheFinderSuggestionsAndPasteAndSaved) {
  const fs::path listPath = MakeList();
  ASSERT_FALSE(listPath.empty()) << Said();
  const fs::path customerPath = MakeCustomer("Harbour Tools");
  ASSERT_FALSE(customerPath.empty());

  // File › Open, both: the list at the right, the customer's window at the
  // left on its History page.
  Open(listPath);
  std::vector<CPriceList*> lists = OpenLists();
  ASSERT_EQ(lists.size(), 1u) << Said();
  CPriceList* list = lists[0];
  auto* listWindow = dynamic_cast<CPriceListWind*>(list->GetListWindow());
  ASSERT_NE(listWindow, nullptr);
  CPriceListPane* products = listWindow->GetProductTable();
  ASSERT_NE(products, nullptr);
  // The list the quick add and the finder turn to when no catalogue is open.
  RunWith([] { gGopher->DoCommand(kCmdDefaultPriceList); });
  list->GetWindow()->Move(440, 420);
  list->GetWindow()->ChangeSize(350, 170);
  Open(customerPath);
  CCustWindow* window = OnlyCustomerWindow();
  ASSERT_NE(window, nullptr) << Said();
  // Wide enough for the quote's tool panel beside the history.
  window->Move(4, 60);
  window->ChangeSize(790, 530);
  window->Select();
  Drain();
  Point tab{};
  ASSERT_TRUE(PageTabPoint(window, kCustHistoryPage, &tab));
  RunWith([tab] { PostClick(tab); });
  ASSERT_EQ(window->GetPageNum(), kCustHistoryPage);
  auto* history = dynamic_cast<CCustHistory*>(window->GetLink()->GetHistoryPane());
  ASSERT_NE(history, nullptr);
  EXPECT_EQ(history->NumCustObjects(), 0);

  // Drill's row dragged onto the customer's history: a new quote holding
  // the drill, shown in the quote pane.
  list->GetWindow()->Select();
  Drain();
  CPriceObject* drill = list->FindByCode("DRL");
  ASSERT_NE(drill, nullptr);
  const long drillRow = products->GetDisplayList()->Offset(drill);
  ASSERT_GE(drillRow, 0);
  Drag(products, short(drillRow), 1, uitest::PaneCentreOnScreen(history->GetTable()));
  ASSERT_EQ(history->NumCustObjects(), 1) << Said();
  auto* header = dynamic_cast<CQuoteHeader*>(history->NthCustObject(1));
  ASSERT_NE(header, nullptr) << "the drop made a quote";
  EXPECT_EQ(history->GetShownObject(), header);
  auto* pane = dynamic_cast<CCustQuoteDisplay*>(history->GetCurrentPane());
  ASSERT_NE(pane, nullptr) << "the quote pane shows the quote";
  EXPECT_EQ(pane->GetCurrentHeader(), header);
  EXPECT_TRUE(pane->ReallyVisible());
  EXPECT_EQ(LinesOf(pane->GetLoadedBody()), (std::vector<std::string>{"DRL 1"}));
  Snap(window, "vq-quote-drive-dropped.png");

  // "AB" in the quick-add field: too short to search, the found table says
  // how to start. "C": the search runs between events and lists the cable.
  window->Select();
  Drain();
  CDialogTextFix* field = pane->GetQuickAddField();
  ASSERT_NE(field, nullptr);
  ClickView(field);
  RunWith([] { PostCommandKey('A'); });
  Type("AB");
  EXPECT_EQ(pane->GetFindDisplay(), plat::IndString(2007, 79));
  EXPECT_FALSE(pane->GetFindRequest()->InProgress());
  Type("C");
  for (int turn = 0; turn < 200 && pane->GetFindRequest()->InProgress(); ++turn) Drain();
  ASSERT_FALSE(pane->GetFindRequest()->InProgress());
  CFoundPoductsTable* found = pane->GetFoundTable();
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(FoundRows(found), (std::vector<std::string>{"ABC Cable (Prices)"}));
  Snap(window, "vq-quote-drive-found.png");

  // Return adds the selected cable; its suggestions show in the pane.
  Type("\r");
  EXPECT_EQ(LinesOf(pane->GetLoadedBody()), (std::vector<std::string>{"DRL 1", "ABC 1"}));
  CSuggestionPane* suggestions = pane->GetSuggestionPane();
  ASSERT_NE(suggestions, nullptr);
  ASSERT_TRUE(suggestions->ReallyVisible());
  const std::string shown = suggestions->GetSuggestionText();
  EXPECT_NE(shown.find("Cable"), std::string::npos) << shown;
  const std::size_t link = shown.find("{1*XYZ}");
  ASSERT_NE(link, std::string::npos) << shown;
  SnapPane(pane->GetToolPanel(), "vq-quote-drive-suggestions.png");

  // A click inside the link adds the plug.
  LongPt at;
  suggestions->GetCharPoint(long(link + 3), &at);
  Click(Global(suggestions, at.h + 1, at.v - 3));
  EXPECT_EQ(LinesOf(pane->GetLoadedBody()), (std::vector<std::string>{"DRL 1", "ABC 1", "XYZ 1"}));

  // The lamp copied from the list's table, Edit › Paste on the quote.
  list->GetWindow()->Select();
  Drain();
  CPriceObject* lamp = list->FindByCode("LMP");
  ASSERT_NE(lamp, nullptr);
  const long lampRow = products->GetDisplayList()->Offset(lamp);
  ASSERT_GE(lampRow, 0);
  Click(uitest::Centre(uitest::CellOnScreen(products, Point{short(lampRow), 1})));
  RunWith([] { PostCommandKey('C'); });
  window->Select();
  Drain();
  RunWith([] { PostCommandKey('V'); });
  EXPECT_EQ(LinesOf(pane->GetLoadedBody()), (std::vector<std::string>{"DRL 1", "ABC 1", "XYZ 1", "LMP 1"}))
      << Said();
  Snap(window, "vq-quote-drive-pasted.png");

  // File › Save, and the window closed; the file read afresh holds the
  // quote and its four lines.
  RunWith([] { PostCommandKey('S'); });
  RunWith([] { PostCommandKey('W'); });
  EXPECT_EQ(OnlyCustomerWindow(), nullptr) << Said();
  StoredCustomer stored = ReadBackCustomer(customerPath);
  ASSERT_NE(stored.customer, nullptr);
  CObjectList* headers = stored.customer->GetQuoteHeaderList();
  ASSERT_NE(headers, nullptr);
  ASSERT_EQ(headers->GetNumItems(), 1) << Said();
  auto* storedHeader = static_cast<CQuoteHeader*>(headers->NthItem(1));
  auto* storedBody = dynamic_cast<CQuoteObject*>(storedHeader->GetBindersObject());
  ASSERT_NE(storedBody, nullptr) << "the quote's body is stored with its customer";
  EXPECT_EQ(LinesOf(storedBody), (std::vector<std::string>{"DRL 1", "ABC 1", "XYZ 1", "LMP 1"}));
}

// With one price list open and no default chosen, the finder searches that
// list: the default catalogue is not asked for, and every key typed in one
// go reaches the field. The lines made from its products carry their costs
// to the profit view, where goods cost and margins show as money.
TEST_F(QuotePaneDriveTest, TheFinderSearchesTheOpenListAndTheProfitViewShowsTheProductsCosts) {
  const fs::path listPath = MakeList();
  ASSERT_FALSE(listPath.empty()) << Said();
  const fs::path customerPath = MakeCustomer("Quay Supplies");
  ASSERT_FALSE(customerPath.empty());
  Open(listPath);
  std::vector<CPriceList*> lists = OpenLists();
  ASSERT_EQ(lists.size(), 1u) << Said();
  CPriceList* list = lists[0];
  CPriceListPane* products = dynamic_cast<CPriceListWind*>(list->GetListWindow())->GetProductTable();
  ASSERT_NE(products, nullptr);
  list->GetWindow()->Move(440, 420);
  list->GetWindow()->ChangeSize(350, 170);
  Open(customerPath);
  CCustWindow* window = OnlyCustomerWindow();
  ASSERT_NE(window, nullptr) << Said();
  window->Move(4, 60);
  window->ChangeSize(790, 530);
  window->Select();
  Drain();
  Point tab{};
  ASSERT_TRUE(PageTabPoint(window, kCustHistoryPage, &tab));
  RunWith([tab] { PostClick(tab); });
  auto* history = dynamic_cast<CCustHistory*>(window->GetLink()->GetHistoryPane());
  ASSERT_NE(history, nullptr);

  // The drill dragged onto the history makes the quote.
  list->GetWindow()->Select();
  Drain();
  const long drillRow = products->GetDisplayList()->Offset(list->FindByCode("DRL"));
  ASSERT_GE(drillRow, 0);
  Drag(products, short(drillRow), 1, uitest::PaneCentreOnScreen(history->GetTable()));
  auto* pane = dynamic_cast<CCustQuoteDisplay*>(history->GetCurrentPane());
  ASSERT_NE(pane, nullptr) << Said();

  // "Cabl" typed in one go: no question, all four letters in the field,
  // and the cable found in the open list.
  window->Select();
  Drain();
  CDialogTextFix* field = pane->GetQuickAddField();
  ASSERT_NE(field, nullptr);
  ClickView(field);
  user.met_.clear();
  Type("Cabl");
  for (int turn = 0; turn < 200 && pane->GetFindRequest()->InProgress(); ++turn) Drain();
  for (const DialogMet& met : user.met_) ADD_FAILURE() << "asked: " << met.message;
  EXPECT_EQ(std::string(static_cast<const char*>(field->GetTextCString())), "Cabl");
  EXPECT_EQ(FoundRows(pane->GetFoundTable()), (std::vector<std::string>{"ABC Cable (Prices)"}));
  Type("\r");
  ASSERT_EQ(LinesOf(pane->GetLoadedBody()), (std::vector<std::string>{"DRL 1", "ABC 1"}));

  // The profit view, three clicks on the switcher's forward button from
  // the quote's first page view.
  CPageSwitcher* switcher = history->GetPageSwitcher();
  ASSERT_NE(switcher, nullptr);
  for (int click = 0; click < 3 && switcher->GetAbsValue() != kQuoteProfitView; ++click)
    ClickView(switcher->GetForwardButton());
  ASSERT_EQ(switcher->GetAbsValue(), kQuoteProfitView);
  CProfitTable* profit = pane->GetProfitTable();
  ASSERT_NE(profit, nullptr);
  ASSERT_TRUE(profit->ReallyVisible());
  Snap(window, "vq-quote-drive-profit.png");
  const std::string notAvailable = plat::IndString(2007, 13);
  // Row 4 is the goods cost: the drill's 80 and the cable's 5.
  const std::string goodsCost = profit->GetCellText(Point{4, 1}, 1000);
  EXPECT_NE(goodsCost, notAvailable);
  EXPECT_NE(goodsCost.find("85"), std::string::npos) << goodsCost;
  EXPECT_NE(profit->GetCellText(Point{5, 1}, 1000), notAvailable) << "the margin";
  for (short row = 0; row < profit->GetRowCount(); ++row)
    for (short col : {short(2), short(3), short(6)})
      EXPECT_NE(profit->GetCellText(Point{row, col}, 1000), notAvailable) << "row " << row << " column " << col;
}

}  // namespace quote_pane_drive_test
}  // namespace programtest
