// The quote pane's product finder and quick add: what a quick-add text
// adds or opens, the search as the user types and the found table's
// messages, adding and inspecting found products, the open lists quick add
// may search, and what the search does when the user or a closed list
// interrupts it.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/CKeelixApp.h"
#include "contacts/window/CAddProdPop.h"
#include "contacts/window/CCustQuoteDisplay.h"
#include "contacts/window/CFoundPoductsTable.h"
#include "contacts/window/QuickAdd.h"
#include "framework/app/CApplication.h"
#include "framework/app/CChore.h"
#include "framework/core/GUIScale.h"
#include "framework/core/PStrings.h"
#include "framework/documents/CFile.h"
#include "framework/views/CScrollPane.h"
#include "platform/clock/Ticks.h"
#include "platform/dialogs/Alerts.h"
#include "platform/intl/IntlSettings.h"
#include "platform/resources/Resources.h"
#include "platform/text/Utf8.h"
#include "prefs/CLocale.h"
#include "products/records/CPriceList.h"
#include "products/records/CPriceObject.h"
#include "products/records/CPriceObjectClip.h"
#include "products/records/ProductInfoWindow.h"
#include "quotes/records/CQuoteEntry.h"
#include "reports/model/CFindRequest.h"
#include "reports/model/CFoundItem.h"
#include "store/objects/CObjectList.h"
#include "store/stream/CDBStream.h"
#include "ui/drag/CDragCats.h"
#include "tests/contacts/window/HistoryPageFixture.h"
#include "tests/framework/app/OnceChore.h"
#include "ui/dialogs/CDialogTextFix.h"

namespace contactswindowtest {
namespace quote_finder_test {

// Runs the pane against an application and a document that record requests instead of carrying
// them out, with price lists that live in memory. Type puts text in the field and has the pane
// search; results land in the found table, and adding them hands a stream to the document, which
// reads it back into Installed records. The search runs inside that one call, but products that
// are slow to name make it yield to the event loop, where a one-time idle chore can look at it or
// interrupt it. The lists belong to the fixture and go before the application does.
constexpr short kMessages = 2007;
constexpr short kNothingFound = 78;
constexpr short kTypeMore = 79;
constexpr short kFinding = 80;

// What the pane asked the application for.
struct FindWindowCall {
  std::string text;
  bool startNow = false;
  unsigned long type1 = 0, type2 = 0;
};

class FinderApp : public CKeelixApp {
 public:
  // Opens nothing; the quick-add test checks that it was not asked.
  void OpenCatalogue(bool show, bool quiet) override { catalogueAsked.push_back({show, quiet}); }
  void DoFind(CBaseDoc*, const char* text, bool startNow, short, unsigned long type1, unsigned long type2,
              unsigned long) override {
    // A null text is kept as an empty one, so the two cannot be told apart afterwards.
    findWindow.push_back({text ? text : "", startNow, type1, type2});
  }
  std::vector<std::pair<bool, bool>> catalogueAsked;
  std::vector<FindWindowCall> findWindow;
};

// What one InstallClones was handed: the lines or product clips in it,
// where and how.
struct Installed {
  Point where{};
  long context = 0;
  std::vector<std::string> codes;
  // Filled for quote lines alone; product clips add a code and no quantity, so this can be shorter
  // than codes.
  std::vector<double> quantities;
};

// The customer document as the finder sees it: whatever it is asked to
// install is read back and kept, rather than placed in a quote.
class InstallNoting : public CCustInfo {
 public:
  using CCustInfo::CCustInfo;
  // Takes both kinds of paste the pane makes: quick add sends quote lines with their quantities,
  // while adding from the found table sends product clips. A null stream still leaves a record,
  // with no codes in it.
  void InstallClones(CDBStream* stream, Point where, long context) override {
    Installed one{where, context, {}, {}};
    while (stream && stream->CanReadMore(2)) {
      unsigned char tag[2] = {};
      stream->LookNextPart(tag, 2);
      // High byte first, as in bytes 0x12 0x34 for 0x1234; the tag decides which class reads the
      // object.
      const unsigned short classTag = static_cast<unsigned short>((tag[0] << 8) | tag[1]);
      if (classTag == kTagQuoteEntry) {
        CQuoteEntry line;
        line.SetClipData(stream);
        one.codes.emplace_back(static_cast<const char*>(line.GetProdCode()));
        one.quantities.push_back(line.GetQty());
      } else if (classTag == kTagPriceObject) {
        CPriceObjectClip clip;
        clip.SetClipData(stream);
        one.codes.emplace_back(static_cast<const char*>(clip.GetProdCode()));
      } else {
        // The length of an unknown object cannot be told here, so reading stops after the failure
        // is reported.
        ADD_FAILURE() << "unexpected clip tag " << classTag;
        break;
      }
    }
    // One record for each call, which is how the tests tell one paste of two products from two
    // pastes.
    installed.push_back(std::move(one));
  }
  std::vector<Installed> installed;
};

// A product whose name takes 20 ticks to ask, so that a background search
// yields to the event loop after it.
class SlowProduct : public CPriceObject {
 public:
  CString& GetName() override {
    // Moves the platform's clock forward instead of waiting, so a search seems to take long while
    // the test stays quick.
    plat::AdvanceTicks(20);
    return CPriceObject::GetName();
  }
};

// An open price list without a window, saved as `fileName` (never saved
// when null).
class FinderList : public CPriceList {
 public:
  FinderList(const std::filesystem::path& folder, const char* fileName) {
    // No window is built and the list is hidden, so it can be searched without anything on screen.
    SetBuildsWindow(false);
    SetHidden(true);
    if (!fileName) return;
    plat::FSSpec spec{};
    (void)plat::PathToFSSpec(folder / fileName, &spec);
    // Gives the list a file name, which the found table shows without its extension: Prices.plst
    // appears as (Prices). Nothing is written to the file here.
    file = new CFile;
    file->SpecifyFSSpec(&spec);
  }
  // Makes a product and adds it at the end of the list, so the order of the calls is the order in
  // which results are expected.
  CPriceObject* Add(const std::string& code, const std::string& name, bool slow = false) {
    CPriceObject* product = slow ? new SlowProduct : new CPriceObject;
    product->SetProdCode(code.c_str());
    product->SetName(name.c_str());
    // As read from its file: closing has nothing to save.
    product->SetResID(GetProdList()->GetNumItems() + 1);
    // Follows the numbering above, which takes the count plus one: the first product gets 1, the
    // next 2. Appending first would start the numbers at 2.
    GetProdList()->Append(product);
    // The link back from the product to its list.
    product->SetPriceList(this);
    return product;
  }
};

class QuoteFinderTest : public HistoryPageTest {
 protected:
  void SetUp() override {
    HistoryPageTest::SetUp();
    if (!gApplication->GetSwitchboard()) gApplication->MakeSwitchboard();
  }
  void TearDown() override {
    // The fixture made these lists with new and has to delete them, which it does while the
    // application and the document are still there.
    for (FinderList* list : lists) delete list;
    lists.clear();
    locale.reset();
    // The split test may have left a decimal comma in force, which would reach later tests.
    plat::UseProcessIntlSettings();
    HistoryPageTest::TearDown();
  }
  // Called by the base fixture when it builds the application; the cast in App() relies on it.
  std::unique_ptr<CKeelixApp> MakeApp() override { return std::make_unique<FinderApp>(); }
  // Likewise for the document and Doc(), so requests to install end up in the noting class.
  std::unique_ptr<CCustInfo> MakeDoc(CCustomer* shown) override {
    return std::make_unique<InstallNoting>(shown, kLoadMaskAll, false, true, true);
  }
  FinderApp& App() { return static_cast<FinderApp&>(*app); }
  InstallNoting& Doc() { return static_cast<InstallNoting&>(*doc); }

  FinderList* NewList(const char* fileName) {
    lists.push_back(new FinderList(folder, fileName));
    return lists.back();
  }
  void CloseList(FinderList* list) {
    // Forgotten before it is deleted, or TearDown would delete it a second time.
    std::erase(lists, list);
    delete list;
  }
  // Reuses the page if there is one but installs the pane at each call. A failure is reported here
  // and null returned, so the callers assert on the result.
  CCustQuoteDisplay* Pane() {
    if (!page) MakePage();
    CCustQuoteDisplay* pane = InstallQuotePane(page);
    EXPECT_NE(pane, nullptr) << "the quote pane could not be built";
    return pane;
  }
  // The field holds `text` and the pane hears of it, as typing does.
  static void Type(CCustQuoteDisplay* pane, const char* text) {
    // The text must be in the field before the pane is told, since the call carries none. When it
    // returns the search is over, and the rows can be read at once.
    pane->GetQuickAddField()->SetTextCString(text);
    pane->SearchAsYouType();
  }
  // Read in row order, so comparisons check the order of the results as well as their texts.
  static std::vector<std::string> Rows(CFoundPoductsTable* table) {
    std::vector<std::string> rows;
    for (long r = 0; r < table->GetRowCount(); ++r) rows.push_back(table->GetCellText(TableCell{r, 0}, 0));
    return rows;
  }
  // Builds the expected message from the same resource the pane uses; an empty text replaces the
  // parameter with nothing.
  static std::string Message(short item, const std::string& text = {}) {
    return ReplaceParam(plat::IndString(kMessages, item), text, 0);
  }

  std::vector<FinderList*> lists;
  // Within this class the name means this member and not one inherited under the same name. It is
  // empty until the split test makes a locale.
  std::unique_ptr<CLocale> locale;
};

using Strings = std::vector<std::string>;

TEST_F(QuoteFinderTest, QuickAddTextSplitsIntoQuantityAndCode) {
  struct Case {
    const char* text;
    bool commaLocale;
    double quantity;
    const char* code;
  };
  // The first star divides the text, so 3*A*B is three of A*B. A star at the very start belongs to
  // the code. A quantity of zero, below zero or not a number counts as 1, yet its part before the
  // star is still dropped. 2* keeps its quantity with an empty code.
  const Case cases[] = {
      {"ABC", false, 1, "ABC"},         {"2*ABC", false, 2, "ABC"},     {"2,5*ABC", true, 2.5, "ABC"},
      {"0*ABC", false, 1, "ABC"},       {"-1*ABC", false, 1, "ABC"},    {"x*ABC", false, 1, "ABC"},
      {"*ABC", false, 1, "*ABC"},       {"3*A*B", false, 3, "A*B"},     {"2*", false, 2, ""},
  };
  for (const Case& c : cases) {
    // The old locale goes before the settings change, and the new one is made after them so that
    // it finds the decimal sign of this case: with a comma, 2,5 is 2.5.
    locale.reset();
    if (c.commaLocale) {
      plat::Intl0Rec german;
      german.decimalPt = U',';
      german.thousSep = U'.';
      plat::SetIntlSettings(german);
    } else {
      // Needed after the comma case, as the settings stay until they are replaced.
      plat::UseProcessIntlSettings();
    }
    locale = std::make_unique<CLocale>();
    const QuickAddText split = SplitQuickAddText(c.text);
    EXPECT_DOUBLE_EQ(split.quantity, c.quantity) << c.text;
    EXPECT_EQ(split.code, c.code) << c.text;
  }
}

TEST_F(QuoteFinderTest, TheFoundTableShowsSelectsAndClonesItsFoundProducts) {
  FinderList* prices = NewList("Prices.plst");
  CPriceObject* cable = prices->Add("ABC", "Cable");
  CPriceObject* plug = prices->Add("XYZ", "Plug");
  FinderList* unsaved = NewList(nullptr);
  CPriceObject* drum = unsaved->Add("DRM", "Drum");
  MakePage();
  auto* scroll = new CScrollPane(page, page, 300, 100, 0, 0, sizFIXEDLEFT, sizFIXEDTOP, true, true, true);
  // Given no pane, so the table is tested on its own and fed by the request below.
  auto* table = new CFoundPoductsTable(scroll, nullptr);
  EXPECT_EQ(table->GetColCount(), 1);

  // Results arrive as a search appends them.
  CFindRequest request(table->GetFoundList());
  // Stands in for a running search: the item carries a clip made from the product, the product
  // itself and its list.
  auto found = [&request](CPriceList* list, CPriceObject* product) {
    request.Append(new CFoundItem(new CPriceObjectClip(*product, nullptr, nullptr, Point{0, 0}), product, list));
  };
  found(prices, cable);
  EXPECT_TRUE(table->IsSelected(TableCell{0, 0})) << "the first result is selected as it arrives";
  // Placed in the middle, so that closing its list later takes out row 1 and the rows on both
  // sides must remain.
  found(unsaved, drum);
  found(prices, plug);
  EXPECT_TRUE(table->IsSelected(TableCell{0, 0}));
  EXPECT_FALSE(table->IsSelected(TableCell{1, 0})) << "later results leave the selection alone";
  // The file's name without its extension; a list never saved names none.
  EXPECT_EQ(Rows(table), (Strings{"ABC Cable (Prices)", "DRM Drum", "XYZ Plug (Prices)"}));

  // Adds to the selection instead of replacing it: row 0 was already selected when it arrived, so
  // two rows are dragged and row 1 is not.
  table->SelectCell(TableCell{2, 0}, true, true);
  // The caller owns the stream it gets.
  std::unique_ptr<CDBStream> clones(table->GetCloners(Point{0, 0}));
  ASSERT_NE(clones, nullptr);
  Strings cloned;
  while (clones->CanReadMore(2)) {
    CPriceObjectClip clip;
    clip.SetClipData(clones.get());
    cloned.emplace_back(static_cast<const char*>(clip.GetProdCode()));
  }
  EXPECT_EQ(cloned, (Strings{"ABC", "XYZ"})) << "rows are dragged as their product clips";
  CDragCats drag;
  // The drag starts with the product type alone, so the catalogue type found below was added by
  // the table.
  drag.AddClipType(FourCC("PceO"));
  table->SetTaskClipTypes(&drag);
  EXPECT_TRUE(drag.HasClipType(FourCC("CatO"))) << "catalogues take found products too";
  EXPECT_EQ(table->GetDragClipType(), FourCC("PceO"));

  // A product that goes takes its row with it.
  CloseList(unsaved);
  EXPECT_EQ(Rows(table), (Strings{"ABC Cable (Prices)", "XYZ Plug (Prices)"}));
}

TEST_F(QuoteFinderTest, QuickAddAddsExactlyOneProductOrOpensTheFindWindow) {
  FinderList* prices = NewList("Prices.plst");
  prices->Add("ABC", "Cable");
  // A code that merely begins with ABC. It must not count as a match, or ABC would have two and
  // open the find window.
  prices->Add("ABCD", "Cable drum");
  // Lets *ABC be found as a code of its own, star included.
  prices->Add("*ABC", "Starred");
  FinderList* spare = NewList("Spare.plst");
  spare->Add("XYZ", "Plug");
  FinderList* second = NewList("Second.plst");
  second->Add("TWO", "Twice, first list");
  // The same code in two lists makes two matches, which is not exactly one, so TWO goes to the
  // find window.
  spare->Add("TWO", "Twice, second list");
  CCustQuoteDisplay* pane = Pane();
  ASSERT_NE(pane, nullptr);

  struct Case {
    const char* text;
    Strings codes;  // of the one line added; none: the find window
    double quantity;
    const char* findText;
    bool startNow;
  };
  // A null findText marks a case that adds a line; the others expect the find window. Quantities
  // follow the split, so 0*XYZ adds one. A text to look for starts the search at once, while an
  // empty one opens the window and waits.
  const Case cases[] = {
      {"ABC", {"ABC"}, 1, nullptr, false},
      {"2*ABC", {"ABC"}, 2, nullptr, false},
      {"0*XYZ", {"XYZ"}, 1, nullptr, false},
      {"-1*ABC", {"ABC"}, 1, nullptr, false},
      {"x*ABC", {"ABC"}, 1, nullptr, false},
      {"*ABC", {"*ABC"}, 1, nullptr, false},
      {"NONE", {}, 0, "NONE", true},
      {"", {}, 0, "", false},
      {"TWO", {}, 0, "TWO", true},
  };
  for (const Case& c : cases) {
    // Both records grow with each request, so they are emptied for each case.
    Doc().installed.clear();
    App().findWindow.clear();
    pane->OpenQuickAdd(c.text);
    if (!c.findText) {
      ASSERT_EQ(Doc().installed.size(), 1u) << c.text;
      const Installed& one = Doc().installed[0];
      EXPECT_EQ(one.codes, c.codes) << c.text;
      EXPECT_EQ(one.quantities, std::vector<double>{c.quantity}) << c.text;
      EXPECT_EQ(one.where.h, 20) << c.text;
      EXPECT_EQ(one.where.v, 20) << c.text;
      EXPECT_EQ(one.context, 1) << c.text;
      EXPECT_TRUE(App().findWindow.empty()) << c.text;
      continue;
    }
    EXPECT_TRUE(Doc().installed.empty()) << c.text;
    ASSERT_EQ(App().findWindow.size(), 1u) << c.text;
    EXPECT_EQ(App().findWindow[0].text, c.findText) << c.text;
    EXPECT_EQ(App().findWindow[0].startNow, c.startNow) << c.text;
    // The find window is asked for two kinds of document, whatever the text was.
    EXPECT_EQ(App().findWindow[0].type1, FourCC("PLst")) << c.text;
    EXPECT_EQ(App().findWindow[0].type2, FourCC("CtLg")) << c.text;
  }
  // A price list is open: it is searched, and the default catalogue is not
  // asked for.
  EXPECT_TRUE(App().catalogueAsked.empty());
}

TEST_F(QuoteFinderTest, QuickAddLeavesOutANeverSavedListAndSaysSo) {
  // Holds the same code as the saved list, so searching both would give two matches.
  FinderList* unsaved = NewList(nullptr);
  unsaved->Add("ABC", "Cable (unsaved)");
  FinderList* saved = NewList("Prices.plst");
  saved->Add("ABC", "Cable");

  // An array of plain pointers, its items counted from 1 and copied out by GetItem.
  CArray found(sizeof(CBaseDoc*), 4);
  CollectOpenDocs(&found, kPriceListFileType);
  ASSERT_EQ(found.GetNumItems(), 1);
  CBaseDoc* only = nullptr;
  found.GetItem(&only, 1);
  EXPECT_EQ(only, saved);
  Str255 name = {};
  unsaved->GetName(name);
  // Builds the expected warning around the name the unsaved list gives for itself.
  const std::string told = ReplaceParam(plat::IndString(2021, 5), plat::PStringView(name), 0);
  ASSERT_FALSE(plat::AlertsShown().empty());
  EXPECT_EQ(plat::AlertsShown().back().params[0], told);

  // Quick add finds the code once, in the saved list only.
  CCustQuoteDisplay* pane = Pane();
  ASSERT_NE(pane, nullptr);
  pane->OpenQuickAdd("ABC");
  // One line added proves that the unsaved list was left out: with two matches, the find window
  // would have been asked for and nothing installed.
  ASSERT_EQ(Doc().installed.size(), 1u);
  EXPECT_EQ(Doc().installed[0].codes, Strings{"ABC"});
}

TEST_F(QuoteFinderTest, TheEmptyTableSaysWhatTheSearchIsDoing) {
  FinderList* prices = NewList("Prices.plst");
  // Both products are slow, so the search yields and the chore further down gets its turn while it
  // is running.
  prices->Add("ABC", "Cable", true);
  prices->Add("XYZ", "Plug", true);
  CCustQuoteDisplay* pane = Pane();
  ASSERT_NE(pane, nullptr);
  CFoundPoductsTable* table = pane->GetFoundTable();
  ASSERT_NE(table, nullptr);

  // Read before anything has been typed.
  EXPECT_EQ(pane->GetFindDisplay(), Message(kTypeMore)) << "an empty field";
  Type(pane, "AB");
  EXPECT_EQ(pane->GetFindDisplay(), Message(kTypeMore));
  EXPECT_EQ(table->GetRowCount(), 0) << "two characters search nothing";

  // A third character starts the search, which says so while it runs.
  std::string whileSearching;
  // Runs once, in the idle time inside the search, and copies the message shown at that moment; by
  // the time Type returns it has been replaced.
  OnceChore look([&] { whileSearching = pane->GetFindDisplay(); });
  gApplication->AssignIdleChore(&look);
  Type(pane, "QQQ");
  // The chore is a local, so the application must let go of it before the test ends.
  gApplication->CancelIdleChore(&look);
  EXPECT_EQ(whileSearching, Message(kFinding));
  EXPECT_FALSE(pane->GetFindRequest()->InProgress());
  EXPECT_EQ(pane->GetFindDisplay(), Message(kNothingFound, "QQQ"));

  // The prompt the empty field shows is no text to search.
  const std::string prompt = plat::IndString(kMessages, 77);
  // Makes sure the prompt is long enough to be searched; otherwise its length alone would explain
  // the message.
  ASSERT_GT(plat::CountUtf8Chars(prompt), 2u);
  // Set without telling the pane to search, so the message is worked out from the text now in the
  // field.
  pane->GetQuickAddField()->SetTextCString(prompt.c_str());
  EXPECT_EQ(pane->GetFindDisplay(), Message(kTypeMore));
}

TEST_F(QuoteFinderTest, FoundProductsAreListedWithTheirFileAndTheFirstIsSelected) {
  FinderList* prices = NewList("Prices.plst");
  prices->Add("ABC", "Cable");
  prices->Add("XYZ", "Plug with ABC socket");
  prices->Add("QRS", "Other");
  // The search while typing does include a list that was never saved, unlike quick add, which
  // leaves it out.
  FinderList* catalogue = NewList(nullptr);
  catalogue->Add("ABC1", "Unsaved cable");
  CCustQuoteDisplay* pane = Pane();
  ASSERT_NE(pane, nullptr);
  CFoundPoductsTable* table = pane->GetFoundTable();

  // Small letters find capital ones. ABC matches by its code, XYZ by its name, and QRS by neither,
  // so it stays out.
  Type(pane, "abc");
  // Code or name, in the list's order; a list without a file names none.
  EXPECT_EQ(Rows(table), (Strings{"ABC Cable (Prices)", "XYZ Plug with ABC socket (Prices)", "ABC1 Unsaved cable"}));
  EXPECT_TRUE(table->IsSelected(TableCell{0, 0}));
  EXPECT_FALSE(table->IsSelected(TableCell{1, 0}));

  // Shorter again: the results go.
  Type(pane, "ab");
  EXPECT_EQ(table->GetRowCount(), 0);
  EXPECT_EQ(pane->GetFindDisplay(), Message(kTypeMore));
}

TEST_F(QuoteFinderTest, AddingFoundProductsInstallsTheSelectionAndReadiesTheField) {
  FinderList* prices = NewList("Prices.plst");
  prices->Add("KIT1", "Cable");
  prices->Add("KIT2", "Drum");
  prices->Add("KIT3", "Reel");
  CCustQuoteDisplay* pane = Pane();
  ASSERT_NE(pane, nullptr);
  CFoundPoductsTable* table = pane->GetFoundTable();
  CDialogTextFix* field = pane->GetQuickAddField();

  // No search has run, so the table is empty, and the call must not install an empty paste either.
  pane->AddFoundProducts();
  EXPECT_TRUE(Doc().installed.empty()) << "nothing found, nothing added";

  Type(pane, "kit");
  ASSERT_EQ(table->GetRowCount(), 3);
  // Replaces the selection made when the first result arrived; the next call adds row 2 to it and
  // leaves row 1 out.
  table->SelectCell(TableCell{0, 0}, false, true);
  table->SelectCell(TableCell{2, 0}, true, true);
  ASSERT_TRUE(field->BecomeGopher(true));
  // Leaves nothing selected in the field, so the selected text found afterwards was made by adding
  // the products.
  field->SetSelection(0, 0, false);
  pane->AddFoundProducts();
  ASSERT_EQ(Doc().installed.size(), 1u);
  EXPECT_EQ(Doc().installed[0].codes, (Strings{"KIT1", "KIT3"})) << "one paste, in row order";
  EXPECT_EQ(Doc().installed[0].context, 1);
  EXPECT_EQ(gGopher, field) << "the field is the target again";
  EXPECT_EQ(std::string(static_cast<const char*>(field->GetSelectionText())), "kit") << "its text selected for the next entry";
}

TEST_F(QuoteFinderTest, GetInfoOpensEachSelectedProductUntilOneFails) {
  FinderList* prices = NewList("Prices.plst");
  prices->Add("KIT1", "Cable");
  prices->Add("KIT2", "Drum");
  prices->Add("KIT3", "Reel");
  CCustQuoteDisplay* pane = Pane();
  ASSERT_NE(pane, nullptr);
  CFoundPoductsTable* table = pane->GetFoundTable();
  Type(pane, "kit");
  ASSERT_EQ(table->GetRowCount(), 3);
  table->SelectCell(TableCell{0, 0}, false, true);
  table->SelectCell(TableCell{1, 0}, true, true);
  table->SelectCell(TableCell{2, 0}, true, true);

  // Each product's window stands in as a document of its own; the second
  // cannot be opened.
  static std::vector<std::string> opened;
  static std::vector<std::unique_ptr<FinderList>> windows;
  // Statics outlast the test, so a repeated run would otherwise start with old entries.
  opened.clear();
  // The maker is shared by the whole program and is put back once the call is done.
  const ProductInfoDocMaker before = GetProductInfoDocMaker();
  SetProductInfoDocMaker([](CPriceObject* product, CPriceList*) -> CBaseDoc* {
    opened.emplace_back(static_cast<const char*>(product->GetProdCode()));
    // The code is noted first, so the size is 2 during the second request, and that one fails.
    if (opened.size() == 2) return nullptr;
    // Owned here and kept until the call has returned, as the pane is given a plain pointer.
    windows.push_back(std::make_unique<FinderList>(std::filesystem::path(), nullptr));
    return windows.back().get();
  });
  pane->GetInfoFound();
  SetProductInfoDocMaker(before);
  windows.clear();
  // KIT3 was selected too, so its absence shows that the failure ended the loop.
  EXPECT_EQ(opened, (Strings{"KIT1", "KIT2"}));
}

TEST_F(QuoteFinderTest, ASearchInterruptedByShortTextOrAClosedListEndsCleanly) {
  struct Case {
    const char* what;
    int action;  // 1 the text gets short, 2 the list searched is closed
    Strings rows;
  };
  const Case cases[] = {
      {"typing below three characters stops the search and empties the list", 1, {}},
      {"closing the list searched ends its part; the next list is searched", 2, {"KIT9 Spare (Spare)"}},
  };
  for (const Case& c : cases) {
    FinderList* slow = NewList("Prices.plst");
    // Five products of 20 ticks each give the search ample cause to yield before it reaches the
    // end of the list.
    for (int i = 1; i <= 5; ++i) slow->Add("KIT" + std::to_string(i), "Product", true);
    FinderList* spare = NewList("Spare.plst");
    spare->Add("KIT9", "Spare");
    CCustQuoteDisplay* pane = Pane();
    ASSERT_NE(pane, nullptr);
    CFoundPoductsTable* table = pane->GetFoundTable();
    // Stays at -1 if the chore never runs, which the check after the search tells from an empty
    // table.
    long rowsWhenInterrupted = -1;
    OnceChore interrupt([&] {
      ASSERT_TRUE(pane->GetFindRequest()->InProgress()) << c.what;
      rowsWhenInterrupted = table->GetRowCount();
      // A search request made from inside the running one: the outer call must find itself stopped
      // when control returns to it and add no more rows.
      if (c.action == 1) Type(pane, "ki");
      // Deletes the list and its products in the middle of their search. Rows already found there
      // go with them, and the search carries on with the spare list, so KIT9 is the one row left.
      if (c.action == 2) CloseList(slow);
    });
    gApplication->AssignIdleChore(&interrupt);
    Type(pane, "kit");
    gApplication->CancelIdleChore(&interrupt);
    EXPECT_GE(rowsWhenInterrupted, 0) << c.what << ": the search never yielded";
    EXPECT_FALSE(pane->GetFindRequest()->InProgress()) << c.what;
    EXPECT_EQ(Rows(table), c.rows) << c.what;
    // Goes through a copy, because CloseList removes entries from the very vector being walked.
    // The next case then starts without lists.
    for (FinderList* list : std::vector<FinderList*>(lists)) CloseList(list);
  }
}

TEST_F(QuoteFinderTest, ClosingTheWindowWhileItSearchesEndsTheSearchSafely) {
  FinderList* slow = NewList("Prices.plst");
  for (int i = 1; i <= 5; ++i) slow->Add("KIT" + std::to_string(i), "Product", true);
  CCustQuoteDisplay* pane = Pane();
  ASSERT_NE(pane, nullptr);
  bool closed = false;
  // Destroys the window, and with it the page and the pane, while the pane's own search is still
  // on the call stack.
  OnceChore close([&] {
    ASSERT_TRUE(pane->GetFindRequest()->InProgress());
    delete window;
    // Both pointers are cleared because their objects are gone. The pane pointer is not, so
    // nothing below may use it.
    window = nullptr;
    page = nullptr;
    closed = true;
  });
  gApplication->AssignIdleChore(&close);
  Type(pane, "kit");
  gApplication->CancelIdleChore(&close);
  // Without this, a search that never yielded would let the test pass with the window still open.
  ASSERT_TRUE(closed) << "the search never yielded";

  // The list searched is as it was and answers the next search.
  CObjectList results(true, false, false, false);
  CFindRequest again(&results);
  CString text("kit");
  again.Init(text, 1, 1);
  // Searched directly through a request of its own, with no pane involved. All five products
  // answering shows that the interrupted search left no mark on the list.
  again.QueueFind(slow);
  EXPECT_EQ(results.GetNumItems(), 5);
  // The found items are disposed of here, while the list they refer to is still open.
  results.DisposeItems();
}

TEST_F(QuoteFinderTest, TheAddButtonStandsHiddenOnThePanelAndLocksWithTheQuotes) {
  CCustQuoteDisplay* pane = Pane();
  ASSERT_NE(pane, nullptr);
  CAddProdPop* button = pane->GetAddProdPop();
  ASSERT_NE(button, nullptr);
  EXPECT_FALSE(button->IsVisible()) << "until the pane shows a quote";
  EXPECT_TRUE(button->GetWantsClicks());
  // Measured against the constants after scaling, so the check holds at other interface scales
  // too.
  LongRect frame;
  button->GetFrame(&frame);
  EXPECT_EQ(frame.right - frame.left, Scaled(CAddProdPop::kWidth));
  EXPECT_EQ(frame.bottom - frame.top, Scaled(CAddProdPop::kHeight));
  // The popup strip along its right edge.
  ASSERT_NE(button->GetSubviews(), nullptr);
  ASSERT_EQ(button->GetSubviews()->GetNumItems(), 1);
  // Subviews are counted from 1; the strip is the button's one subview.
  auto* strip = dynamic_cast<CPane*>(button->GetSubviews()->NthItem(1));
  ASSERT_NE(strip, nullptr);
  strip->GetFrame(&frame);
  // The frame is reused: from here it holds the strip and no longer the button.
  EXPECT_EQ(frame.right - frame.left, Scaled(CAddProdPop::kStripWidth));
  // A click has no popup to show yet and changes nothing.
  button->DoClick(nullptr, Point{5, 5}, 0, 0);
  EXPECT_TRUE(Doc().installed.empty());

  // A user who may see but not change the customer's quotes.
  Grant(kQuotePrivilege, kRightSee);
  // Made after the right to change was taken away, so it is built under the reduced rights; the
  // first button was built before.
  auto* locked = new CAddProdPop(pane->GetToolPanel(), pane);
  EXPECT_FALSE(locked->GetWantsClicks());
}

}  // namespace quote_finder_test
}  // namespace contactswindowtest
