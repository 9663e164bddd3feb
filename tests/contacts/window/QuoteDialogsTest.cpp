// The quote pane's two dialogs, answered as the user answers them: the
// discount of the whole quote typed as a percentage or as the total after
// it (on the goods total, or with the tax when the user's preferences say
// so), Cancel, and a user who may not change quotes; the custom line, what
// the customer document is handed to install, and the tax dialog a locale
// without default taxes brings.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "contacts/window/CCustQuoteDisplay.h"
#include "contacts/window/CQuoteDisc.h"
#include "contacts/window/QuoteLineTaxEditor.h"
#include "framework/app/WindowLayer.h"
#include "framework/windows/CWindow.h"
#include "platform/draw/Region.h"
#include "platform/draw/Screen.h"
#include "platform/events/Events.h"
#include "platform/windows/Windows.h"
#include "prefs/CUserPrefs.h"
#include "products/records/CSalesTax.h"
#include "products/records/CSalesTaxGroupEnsam.h"
#include "quotes/records/CBinderQuote.h"
#include "quotes/records/CPageQuote.h"
#include "quotes/records/CQuoteEntry.h"
#include "quotes/records/CQuoteObject.h"
#include "quotes/window/CQteInvFirstPage.h"
#include "quotes/window/CTotalTable.h"
#include "store/stream/CDBStream.h"
#include "tests/contacts/window/HistoryPageFixture.h"
#include "tests/ui/dialogs/StandardDialogsFixture.h"
#include "ui/controls/CDecimalText.h"
#include "ui/controls/CPageSwitcher.h"
#include "ui/controls/ControlClassIds.h"
#include "ui/dialogs/CTitlePane.h"
#include "ui/dialogs/DialogFields.h"
#include "ui/text/CAbstractText.h"

namespace contactswindowtest {
namespace quote_dialogs_test {

// Queues keystrokes on a scripted user, then makes the one pane call that opens a dialog and
// returns when the dialog has closed. While that call runs its loop, the application's idle time
// lets the user take the queued steps in order; they read the dialog into locals of the test and
// post keys to it. Afterwards the quote's body and the clips noted by the document are checked.
// The order is therefore pane, quote, selection, steps, call, and a step still queued at the end
// means no dialog was there to take it.
constexpr long kPrivilegeQuotes = 2003;
// The discount dialog's items, and the custom line's.
enum : short { kDiscRate = 3, kDiscTotal = 4, kDiscTotalLabel = 5 };
enum : short { kLineCode = 1, kLineName = 2, kLineCost = 3, kLinePrice = 4 };
// String list and index of the total's label when the tax is not in the base; with the tax, the
// label comes from the list CQuoteDisc names.
constexpr short kLabelsList = 1170;
constexpr short kOwnTotalLabel = 6;

std::string S(const CString& s) { return static_cast<const char*>(s); }

// What the pane hands the customer document to install: the stream's
// version, the point and context given, and the lines it carries.
struct HandedClip {
  long version = 0;
  // Starts at values the custom line test does not expect (it wants 0,0 and context 1), so a value
  // never filled in cannot pass.
  Point where{-1, -1};
  long context = -1;
  std::vector<std::unique_ptr<CQuoteEntry>> lines;
  long otherTags = 0;
};

// The customer document, noting what it is given to install instead of
// installing it.
class NotingCustInfo : public CCustInfo {
 public:
  using CCustInfo::CCustInfo;
  using CCustInfo::InstallClones;
  // Reads the stream to its end or to the first object that is not a quote line. Nothing is placed
  // in the quote, so a change the tests then see on the quote was made by the pane. The
  // using-declaration above keeps the base's other overloads callable, which this override would
  // otherwise hide.
  void InstallClones(CDBStream* data, Point where, long context) override {
    HandedClip clip;
    clip.version = data->GetVersionNum();
    clip.where = where;
    clip.context = context;
    while (data->CanReadMore(2)) {
      unsigned char tag[2];
      data->LookNextPart(tag, 2);
      // The tag is stored high byte first: bytes 0x12 0x34 make 0x1234.
      if (((tag[0] << 8) | tag[1]) != kTagQuoteEntry) {
        // There is no way here to step over an object of another kind, so it is counted and the
        // reading ends.
        ++clip.otherTags;
        break;
      }
      auto line = std::make_unique<CQuoteEntry>();
      line->LoadDB(data);
      clip.lines.push_back(std::move(line));
    }
    // Kept even when no line was read, so the number of clips is the number of calls.
    clips.push_back(std::move(clip));
  }
  std::vector<HandedClip> clips;
};

// The tax dialog as the custom line asks for it: notes the title and
// answers as told, OK giving the group one tax.
class ScriptedTaxEditor : public QuoteLineTaxEditor {
 public:
  bool EditTaxes(CSalesTaxGroupEnsam* group, short title) override {
    // Noted before the answer is given, so a cancelled request counts too.
    titles.push_back(title);
    if (!ok) return false;
    auto* tax = new CSalesTax;
    tax->SetTaxCode(CString("Z"));
    // Rates are fractions: 0.05 is 5 percent.
    tax->SetTaxRate(0.05);
    group->Append(tax);
    return true;
  }
  // Cancel until a test says otherwise.
  bool ok = false;
  std::vector<short> titles;
};

// Puts the noting document in place of the base fixture's one and lets the scripted user work
// inside the dialogs' loops. The document and the quotes share one customer: Quote adds to it
// directly, and the pane shows it through the document.
class QuoteDialogsTest : public HistoryPageTest {
 protected:
  void SetUp() override {
    HistoryPageTest::SetUp();
    // The document the window is made on notes what the pane installs.
    doc.reset();
    // The customer must exist before the document, which takes it in its constructor; the pointer
    // is kept because Quote adds bodies to this same customer.
    customer = new CCustomer(false);
    customer->SetName("Harbour Tiles");
    auto noting = std::make_unique<NotingCustInfo>(customer, kLoadMaskAll, false, true, true);
    // Taken before the move, as doc does not give access to the noted clips. It is good for as
    // long as doc holds this document.
    noted = noting.get();
    doc = std::move(noting);
    ASSERT_NO_FATAL_FAILURE(UseOfficePrefs());
    InstallStandardDialogService();
    // The dialogs' loops turn the application's events, whose idle time
    // gives the scripted user its turns.
    if (!app->GetSwitchboard()) app->MakeSwitchboard();
    // From here on, queued steps are taken whenever a loop goes idle; TearDown has to undo it.
    app->AssignIdleChore(&user);
  }
  void TearDown() override {
    // The user is a member of this fixture, so the application must let go of it before either is
    // destroyed.
    app->CancelIdleChore(&user);
    // A tax editor set by a test is a local of that test and is gone by now, so the pointer to it
    // is cleared for whoever comes next.
    SetQuoteLineTaxEditor(nullptr);
    HistoryPageTest::TearDown();
  }

  // Must run before Select and the view changes, which use both the page and the pane.
  CCustQuoteDisplay* MakePane() {
    MakePage();
    pane = InstallQuotePane(page);
    return pane;
  }
  // A quote whose body holds one line of `goods`, taxed at `taxRate`
  // (none for 0), read and unchanged.
  CQuoteHeader* Quote(const char* name, double goods, double taxRate, double discount = 0) {
    CQuoteHeader* header = AddQuote(name, Date(2026, 4, 1), true);
    CQuoteObject* body = customer->AddNewQuote(header);
    CBinderQuote* binder = body->GetBinder();
    // A binder may start without pages, and the line below goes on page 1.
    if (binder->GetNumItems() == 0) binder->NewPage();
    auto* line = static_cast<CQuoteEntry*>(binder->GetQuotePage(1)->AppendNewObject(kTagQuoteEntry));
    line->SetName("Tile");
    line->SetQty(1);
    // Stored under the line's own price type, the one the custom line test also reads a price back
    // by.
    line->SetRetail(goods, line->GetPriceTypeID());
    // With a rate of 0 the line is given no tax group at all, rather than a group with a zero tax.
    if (taxRate != 0) {
      auto* taxes = new CSalesTaxGroupEnsam(false);
      auto* tax = new CSalesTax;
      tax->SetTaxCode(CString("N"));
      tax->SetTaxRate(taxRate);
      taxes->Append(tax);
      line->SetSalesTaxGroup(taxes);
    }
    // A fraction as well: 0.05 takes 5 percent off.
    body->SetDiscount(discount);
    // Comes last, because building the quote may itself mark it changed. With both marks cleared,
    // a mark found after the dialog is the dialog's doing.
    body->SetResState(kResStateChanged, 0);
    header->SetResState(kResStateChanged, 0);
    return header;
  }
  void Select(CQuoteHeader* header) {
    page->SetObject(header, 1, 1);
    ASSERT_EQ(pane->GetCurrentHeader(), header);
  }
  // Asked of the pane at each use, so it is the body of the quote selected at that moment.
  CQuoteObject* Body() { return pane->GetQuoteObjFail(); }
  // The view at the switcher's extra page in front, chosen as the user does.
  void GoToView(long view) {
    CPageSwitcher* switcher = page->GetPageSwitcher();
    ASSERT_NE(switcher, nullptr);
    // The command sent next carries no view number, so the switcher must hold the new value before
    // the pane hears of it.
    switcher->SetAbsValue(view);
    pane->DoPageSwitchCommand(cmdPageChanged);
  }

  // ---- The dialog in front, as the user sees it.
  static CWindow* Front() { return TheWindowLayer().TopWindow(); }
  // Null when no window is in front, which lets Label and Number report a missing item instead of
  // crashing.
  static CView* Item(short id) {
    CWindow* front = Front();
    return front ? front->FindViewByID(id) : nullptr;
  }
  static std::string Text(short id) { return S(GetFieldCString(Front(), id)); }
  static std::string Label(short id) {
    CView* view = Item(id);
    auto* title = view ? static_cast<CTitlePane*>(view->GetBasedOn(kClassCTitlePane)) : nullptr;
    if (!title) return "<none>";
    Str255 text;
    title->GetTextContent(text);
    // A Str255 holds its length in byte 0 and its characters from byte 1, with no closing zero, so
    // the length has to be passed.
    return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
  }
  static double Number(short id) {
    auto* field = dynamic_cast<CDecimalText*>(Item(id));
    // Far from the values the tests expect, so a missing or different field fails the comparison.
    return field ? field->GetDecValue() : -999;
  }
  // Needs a window in front, so it is called from within a step, while the dialog is up.
  static std::string Title() {
    Str255 title;
    Front()->GetTitle(title);
    return std::string(reinterpret_cast<const char*>(title + 1), title[0]);
  }
  // The key is put in the event queue and handled later by the dialog's loop. A step therefore
  // cannot see the effect of keys it posts itself; the tests read the fields in a following step.
  // The cast through unsigned char keeps characters above 127 from turning into huge values, and a
  // key code is given for Escape alone.
  static void PostKey(char c) {
    plat::PostEvent({.eventClass = plat::kEventClassKeyboard,
                     .kind = plat::kEventRawKeyDown,
                     .character = plat::UInt32(static_cast<unsigned char>(c)),
                     .keyCode = plat::UInt32(c == 0x1B ? plat::kEscapeKeyCode : 0)});
  }
  // The field takes the focus with its text selected, and the text is
  // typed over it.
  static void TypeInto(short id, const std::string& text) {
    auto* field = dynamic_cast<CAbstractText*>(Item(id));
    ASSERT_NE(field, nullptr);
    // Focus and selection change at once while the characters wait in the queue. Typing into two
    // fields within one step would send both texts to the second field, which is why the custom
    // line test spends a step on each field.
    field->BecomeGopher(true);
    field->SelectAll(true);
    for (char c : text) PostKey(c);
  }
  // The steps capture locals of the test by reference and stay queued until they run, so they must
  // be used up or cleared before those locals go.
  void Step(std::function<void()> step) {
    user.steps.push_back([step](CWindow*) { step(); });
  }
  static std::string ListText(short list, short index) {
    std::string s;
    plat::GetIndString(s, list, index);
    return s;
  }

  NotingCustInfo* noted = nullptr;  // the fixture's document
  uitest::DialogUser user;
  CCustQuoteDisplay* pane = nullptr;  // the page's
};

// ---- The quote discount

TEST_F(QuoteDialogsTest, EitherFieldTypedKeepsTheOtherInStepAndOKGivesTheQuoteTheRate) {
  // The rate is what the quote stores, a fraction; shownRate is the same discount as the dialog
  // shows it, in percent.
  struct Case {
    const char* what;
    double goods, taxRate;
    bool withTax;
    short typedItem;
    const char* typed;
    double rate, shownRate, shownTotal;
  };
  // A total of 150 on 200 gives 1 - 150/200 = 0.25, and 250 gives -0.25, a surcharge. A base of 0
  // allows no rate, so it stays 0 and the typed total stands. With tax the base is 200 x 1.175 =
  // 235, and 10 percent off leaves 211.50. On 99.99, 12.5 percent is 12.49875, rounded to 12.50,
  // leaving 87.49.
  const Case cases[] = {
      {"a percentage", 200.00, 0, false, kDiscRate, "10", 0.1, 10, 180.00},
      {"a total below the base", 200.00, 0, false, kDiscTotal, "150", 0.25, 25, 150.00},
      {"a total above the base", 200.00, 0, false, kDiscTotal, "250", -0.25, -25, 250.00},
      {"a total over a base of 0", 0.00, 0, false, kDiscTotal, "10", 0, 0, 10},
      {"the tax in the base", 200.00, 0.175, true, kDiscRate, "10", 0.1, 10, 211.50},
      {"a discount rounded to money", 99.99, 0, false, kDiscRate, "12.5", 0.125, 12.5, 87.49},
  };
  ASSERT_NE(MakePane(), nullptr);
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Set for false as well, since the preference outlasts the case that set it.
    prefs->SetPrefAttr(CQuoteDisc::kDiscountSwitchWord, CQuoteDisc::kDiscountWithTaxMask, c.withTax);
    // A new quote for each case, Q1 to Q6, so no discount carries over from the one before.
    CQuoteHeader* header = Quote(("Q" + std::to_string(++n)).c_str(), c.goods, c.taxRate);
    Select(header);
    // Reached from the history list, the dialog may run over the first
    // page, whose edits belong to the header: the discount is the body's.
    GoToView(kQuoteFirstPageView);
    ASSERT_TRUE(pane->GetFirstPage() && pane->GetFirstPage()->ReallyVisible());
    std::string title, label;
    double shownRate = -1, shownTotal = -1;
    Step([&] {
      title = Title();
      label = Label(kDiscTotalLabel);
      TypeInto(c.typedItem, c.typed);
    });
    // A second step, so that the typed keys have been handled and the other field has followed
    // before both are read.
    Step([&] {
      shownRate = Number(kDiscRate);
      shownTotal = Number(kDiscTotal);
      PostKey('\r');
    });
    pane->UserSetQuoteDiscount();
    // A leftover step would also run in the next case's dialog.
    EXPECT_TRUE(user.steps.empty()) << "the dialog closed before the user was done";
    EXPECT_EQ(title, ListText(2006, CQuoteDisc::kTitleIndex));
    EXPECT_EQ(label, c.withTax ? ListText(CQuoteDisc::kTaxLabelList, CQuoteDisc::kTaxLabelIndex)
                               : ListText(kLabelsList, kOwnTotalLabel));
    EXPECT_NEAR(shownRate, c.shownRate, 1e-9);
    EXPECT_NEAR(shownTotal, c.shownTotal, 1e-9);
    EXPECT_NEAR(Body()->GetDiscount(), c.rate, 1e-12);
    EXPECT_TRUE(Body()->GetResState(kResStateChanged)) << "the quote is to be saved";
    // The pane's own window should be in front again; the next check tells it from the dialog by
    // its supervisor.
    EXPECT_NE(Front(), nullptr);
    EXPECT_EQ(dynamic_cast<CQuoteDisc*>(Front()->GetSupervisor()), nullptr) << "the dialog is gone";
  }
}

TEST_F(QuoteDialogsTest, TheDialogOpensOnTheQuotesDiscountAndCancelKeepsIt) {
  ASSERT_NE(MakePane(), nullptr);
  Select(Quote("Porch", 200.00, 0, 0.05));
  double shownRate = -1, shownTotal = -1;
  Step([&] {
    shownRate = Number(kDiscRate);
    shownTotal = Number(kDiscTotal);
    // Gives Cancel something to throw away: the field goes to 20 while the quote must stay at 5
    // percent.
    TypeInto(kDiscRate, "20");
  });
  user.SavePNG("vq-quote-discount.png");
  Step([&] { PostKey(0x1B); });
  pane->UserSetQuoteDiscount();
  EXPECT_TRUE(user.steps.empty());
  // The stored 0.05 shows as 5 percent, and 200 less 10 as 190.
  EXPECT_DOUBLE_EQ(shownRate, 5);
  EXPECT_DOUBLE_EQ(shownTotal, 190);
  EXPECT_DOUBLE_EQ(Body()->GetDiscount(), 0.05);
  EXPECT_FALSE(Body()->GetResState(kResStateChanged));
  EXPECT_EQ(dynamic_cast<CQuoteDisc*>(Front()->GetSupervisor()), nullptr);
}

TEST_F(QuoteDialogsTest, AUserWhoMayNotChangeQuotesIsToldAndNoDialogOpens) {
  ASSERT_NE(MakePane(), nullptr);
  Select(Quote("Porch", 200.00, 0, 0.05));
  Grant(kPrivilegeQuotes, kRightSee);
  // Cleared after the setup, so the count of one below is the refusal alone.
  plat::ClearAlertsShown();
  bool opened = false;
  // Expected not to run. Should a dialog open after all, Escape closes it and the test fails
  // instead of waiting in the dialog's loop.
  Step([&] {
    opened = true;
    PostKey(0x1B);
  });
  pane->UserSetQuoteDiscount();
  EXPECT_FALSE(opened);
  EXPECT_EQ(plat::AlertsShown().size(), 1u) << "the refusal is told";
  EXPECT_DOUBLE_EQ(Body()->GetDiscount(), 0.05);
  EXPECT_FALSE(Body()->GetResState(kResStateChanged));
  // The unused step refers to a local of this test, so it is dropped before the test returns.
  user.steps.clear();
}

TEST_F(QuoteDialogsTest, TheTotalsShownGainTheirDiscountRow) {
  ASSERT_NE(MakePane(), nullptr);
  Select(Quote("Porch", 200.00, 0));
  GoToView(kQuoteTotalsView);
  CTotalTable* totals = pane->GetTotalTable();
  ASSERT_NE(totals, nullptr);
  ASSERT_TRUE(totals->ReallyVisible());
  // Fetches the table's lines again at each call, so the second check sees the rows as they are
  // after the discount.
  auto hasDiscountRow = [&] {
    const auto& lines = totals->GetLines();
    return std::find(lines.begin(), lines.end(), CTotalTable::kLineDiscount) != lines.end();
  };
  EXPECT_FALSE(hasDiscountRow());
  Step([&] { TypeInto(kDiscRate, "10"); });
  Step([&] { PostKey('\r'); });
  pane->UserSetQuoteDiscount();
  EXPECT_TRUE(hasDiscountRow());
}

// ---- The custom line

TEST_F(QuoteDialogsTest, TheCustomLineReachesTheCustomerAsAPastedLineWithTheLocalesTaxes) {
  ASSERT_NE(MakePane(), nullptr);
  Select(Quote("Porch", 200.00, 0));
  GoToView(kQuoteOutlineView);
  std::string title;
  std::vector<std::string> shown;
  double lowest = -1, highest = -1;
  Step([&] {
    title = Title();
    // The order of these items is the order of the expected texts further down.
    for (short id : {kLineCode, kLineName, kLineCost, kLinePrice}) shown.push_back(Text(id));
    if (auto* price = dynamic_cast<CDecimalText*>(Item(kLinePrice))) {
      lowest = price->GetMinimum();
      highest = price->GetMaximum();
    }
    TypeInto(kLineCode, "FIT-1");
  });
  Step([&] { TypeInto(kLineName, "Fitting"); });
  Step([&] { TypeInto(kLineCost, "12.5"); });
  Step([&] { TypeInto(kLinePrice, "20"); });
  user.SavePNG("vq-custom-line.png");
  Step([&] { PostKey('\r'); });
  pane->DoCustomLine();
  EXPECT_TRUE(user.steps.empty());
  EXPECT_EQ(title, ListText(2006, 42));
  EXPECT_EQ(shown, (std::vector<std::string>{ListText(2073, 29), ListText(128, 5), "0", "0"}));
  EXPECT_EQ(lowest, 0);
  EXPECT_EQ(highest, 999'999'999);

  ASSERT_EQ(noted->clips.size(), 1u);
  const HandedClip& clip = noted->clips[0];
  EXPECT_EQ(clip.version, 80);
  EXPECT_EQ(clip.where, (Point{0, 0}));
  EXPECT_EQ(clip.context, 1);
  EXPECT_EQ(clip.otherTags, 0);
  ASSERT_EQ(clip.lines.size(), 1u);
  CQuoteEntry* line = clip.lines[0].get();
  EXPECT_EQ(S(line->GetProdCode()), "FIT-1");
  EXPECT_EQ(S(line->GetName()), "Fitting");
  EXPECT_TRUE(line->GetStoredCost());
  EXPECT_DOUBLE_EQ(line->GetStoredCostValue(), 12.5);
  EXPECT_DOUBLE_EQ(line->GetRetail(line->GetPriceTypeID()), 20);
  EXPECT_EQ(line->GetUpdated(), GetLongDateTime());
  // The quote's existing line was made without a tax, so this group cannot have been copied from
  // it.
  ASSERT_NE(line->GetMySalesTaxGroup(), nullptr);
  EXPECT_EQ(S(line->GetMySalesTaxGroup()->GetTaxCodes()), "N") << "the locale's default tax";
  // The noting document changes no quote, so it is the pane that marks the body as changed.
  EXPECT_TRUE(Body()->GetResState(kResStateChanged));
}

TEST_F(QuoteDialogsTest, ACancelledCustomLineHandsNothingOver) {
  ASSERT_NE(MakePane(), nullptr);
  Select(Quote("Porch", 200.00, 0));
  Step([&] { TypeInto(kLineCode, "FIT-1"); });
  Step([&] { PostKey(0x1B); });
  pane->DoCustomLine();
  EXPECT_TRUE(user.steps.empty());
  EXPECT_TRUE(noted->clips.empty());
  EXPECT_FALSE(Body()->GetResState(kResStateChanged));
}

TEST_F(QuoteDialogsTest, WithoutDefaultTaxesTheTaxDialogAsksAndItsCancelAddsNothing) {
  ASSERT_NE(MakePane(), nullptr);
  Select(Quote("Porch", 200.00, 0));
  // Without a locale there are no default taxes.
  locale.reset();
  // Outlives both dialogs run below; TearDown clears the pointer to it.
  ScriptedTaxEditor taxes;
  SetQuoteLineTaxEditor(&taxes);
  // Return accepts the line dialog with its opening values. The tax editor is called directly and
  // answers by itself, so it needs no step of its own.
  auto customLine = [&] {
    Step([&] { PostKey('\r'); });
    pane->DoCustomLine();
    EXPECT_TRUE(user.steps.empty());
  };

  customLine();
  EXPECT_EQ(taxes.titles, std::vector<short>{43});
  EXPECT_TRUE(noted->clips.empty()) << "cancelled in the tax dialog";
  EXPECT_FALSE(Body()->GetResState(kResStateChanged));

  // The same path again with OK as the answer; the first run added no clip, so exactly one is
  // expected.
  taxes.ok = true;
  customLine();
  ASSERT_EQ(noted->clips.size(), 1u);
  ASSERT_EQ(noted->clips[0].lines.size(), 1u);
  CSalesTaxGroupEnsam* group = noted->clips[0].lines[0]->GetMySalesTaxGroup();
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(S(group->GetTaxCodes()), "Z") << "the taxes chosen in the dialog";
}

}  // namespace quote_dialogs_test
}  // namespace contactswindowtest
