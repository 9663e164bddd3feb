// The quote and invoice pages driven as a user drives them: the date
// style, the office's numbering (written only when the user changed it,
// so numbers other users took meanwhile stay taken), the switches, the
// payment fields that clear each other and the table of invoice layouts.

#include <array>
#include <cstdlib>
#include <sstream>

#include "framework/views/ViewGlobals.h"
#include "platform/dialogs/StandardFile.h"
#include "platform/text/Utf8.h"
#include "prefs/window/PrefQuotePages.h"
#include "products/records/CPricePrefs.h"
#include "products/records/CPriceType.h"
#include "products/records/ProductRecords.h"
#include "tests/documents/PeerLines.h"
#include "tests/prefs/window/PrefWindowFixture.h"
#include "ui/controls/CButton.h"
#include "ui/controls/CCheckBox.h"
#include "ui/dialogs/CDialogText.h"
#include "ui/dialogs/CIntegerText.h"
#include "ui/dialogs/CTextPane.h"
#include "util/dates/DateText.h"
#include "util/dates/DateTime.h"

namespace prefwindowtest {
namespace pref_quote_pages_test {

// The office's numbering as a test sets it and reads it back.
struct Numbering {
  // Numbers here are the last ones given out, not the next ones. A value of -1 in either stands
  // for numbering turned off.
  long lastQuote = 0;
  long lastInvoice = 0;
  // The digits a number is padded to: with 5, number 1004 is handed out as "01004".
  short width = 0;
  bool operator==(const Numbering&) const = default;
};
// GoogleTest finds this operator through the namespace and prints both sides of a failed EXPECT_EQ
// with it, instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const Numbering& n) {
  return out << "quote " << n.lastQuote << ", invoice " << n.lastInvoice << ", width " << n.width;
}

// Each test queues steps in user.steps, and RunWindowAt then opens the window at a page and lets
// the steps act on it one after another. Results are judged afterwards from records read anew,
// through StoredPrefs for the user's record and ReopenProps for the office's file. The static
// helpers look at the page that is current, so they are of use only inside a step.
class QuotePagesTest : public PrefWindowTest {
 protected:
  void SetUp() override {
    // The properties file makes the office's price preferences from the start.
    RegisterProductRecords();
    PrefWindowTest::SetUp();
    // Defaults are made only when the file holds no price types, so a list that is already there
    // is not replaced.
    if (Prices()->CountPriceTypes() == 0) Prices()->MakeDefaults();
    // The starting point the tests count from. A part a test does not mean to change is expected
    // to come back as 200, 1000 or 5.
    SetNumbering({200, 1000, 5});
  }
  // Undoes SetUp in the reverse order: the product records were registered before the base set-up,
  // so the maker is emptied after the base tear-down.
  void TearDown() override {
    PrefWindowTest::TearDown();
    SetPricePrefsMaker({});
  }

  // Fetched from props at every call rather than kept, so no test holds on to an older object. The
  // cast relies on SetUp having registered the product records first.
  CPricePrefs* Prices() { return dynamic_cast<CPricePrefs*>(props->GetPricePrefs()); }
  void SetNumbering(const Numbering& n) {
    // An edit carries only what is set in it. The price types are left out here, just as SaveTypes
    // further down leaves out the numbers, and the two-program test expects numbers to outlive
    // such an edit.
    PricePrefsEdit edit;
    edit.lastQuoteNum = n.lastQuote;
    edit.lastInvoiceNum = n.lastInvoice;
    edit.numberWidth = n.width;
    Prices()->SaveEdit(props, edit);
  }
  // As another program opening the file finds it.
  Numbering FileNumbering() {
    auto* read = dynamic_cast<CPricePrefs*>(ReopenProps()->GetPricePrefs());
    // The all-zero answer equals no numbering that a test expects, so a file without price
    // preferences shows up as a failed comparison.
    if (!read) return {};
    return {read->GetLastQuoteNum(), read->GetLastInvoiceNum(), read->GetNumberWidth()};
  }
  // Another program of the office takes `count` numbers.
  void OtherTakesNumbers(bool invoice, int count) {
    CPropsDoc* other = ReopenProps();
    // Every call uses up one number and moves the stored last number by one: two calls after 1000
    // leave 1002 in the file.
    for (int i = 0; i < count; ++i) other->GetNextInvoiceQuoteNum(nullptr, invoice);
  }

  // ---- the page as the user sees it

  static bool Checked(short item) {
    auto* box = dynamic_cast<CCheckBox*>(PageItem(item));
    return box && box->IsChecked();
  }
  static long IntegerIn(short item) {
    auto* field = dynamic_cast<CIntegerText*>(PageItem(item));
    // Differs from -1, which means numbering off in this file, so a missing field cannot be taken
    // for a real value.
    return field ? field->GetIntValue() : -999;
  }
  static bool Editable(short item) {
    auto* field = dynamic_cast<CDialogText*>(PageItem(item));
    return field && field->IsEditable();
  }
  static short Chosen(short item) {
    auto* pop = dynamic_cast<CBroadcastPop*>(PageItem(item));
    // Menu items count from 1, which leaves 0 free to say that the item is no popup.
    return pop ? pop->GetMenu()->GetHighlightSelection() : short(0);
  }
  // The text of a label of the current page.
  static std::string ShownText(short item) {
    auto* label = dynamic_cast<CTextPane*>(PageItem(item));
    return label ? std::string(static_cast<const char*>(label->GetString())) : std::string("<no label>");
  }
  static CTemplateTable* LayoutTable() {
    // The table belongs to the invoice page, so this gives null while another page is current or
    // no window is open.
    auto* page = dynamic_cast<CPrefInvoicePane*>(Window() ? Window()->GetCurrentPane() : nullptr);
    return page ? page->GetLayoutTable() : nullptr;
  }
  static bool ChooseActive() {
    auto* button = dynamic_cast<CButton*>(PageItem(kInvoiceChooseItem));
    return button && button->IsActive();
  }
  // The middle of the layout table's row `row` on the screen.
  static Point RowPoint(short row) {
    CTemplateTable* table = LayoutTable();
    if (!table) return {};
    LongRect cell;
    table->GetCellRect(TableCell{row, 1}, &cell);
    // FrameToGlobalR converts rectangles, so the middle point is wrapped in one that is a single
    // unit high and wide, and its top left corner is read back. A cell from 10 to 30 down gives a
    // middle from 20 to 21. Rows count from 0, as in the table's own loop up to kRows.
    LongRect middle{(cell.top + cell.bottom) / 2, (cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2 + 1,
                    (cell.left + cell.right) / 2 + 1};
    Rect g;
    table->FrameToGlobalR(&middle, &g);
    return {g.top, g.left};
  }
  // A click right after the last one, however long the machine took to
  // get here: the two make a double click where they hit the same part.
  static void SecondClickAt(Point p) {
    // The time is counted from the last mouse release, not read from the clock, so the gap between
    // the clicks is one unit even on a slow machine. Both posted events carry this same time.
    const plat::UInt32 when = gLastMouseUp.when + 1;
    plat::ScriptMouse({{p, true}, {p, false}});
    plat::PostEvent({.eventClass = plat::kEventClassMouse, .kind = plat::kEventMouseDown, .when = when, .where = p});
    plat::PostEvent({.eventClass = plat::kEventClassMouse, .kind = plat::kEventMouseUp, .when = when, .where = p});
  }
  static short SelectedRow() {
    // The search starts at the first cell, and the call writes the selected cell back into the
    // same variable. The answer -1 means nothing is selected, since 0 is a real row.
    TableCell cell{0, 0};
    CTemplateTable* table = LayoutTable();
    return table && table->GetSelect(true, &cell) ? cell.v : short(-1);
  }

  // A layout (".lyt") or tag template (".vqt") file the user can choose.
  std::filesystem::path LayoutFile(const std::string& name) {
    const std::filesystem::path path = folder / name;
    // The file has to exist for the file dialog to choose it. Its content plays no part in the
    // tests, which compare names only.
    WriteText(path, "layout");
    return path;
  }
  static void WriteText(const std::filesystem::path& path, const std::string& text) {
    // The stream is a temporary, so it is closed at the end of this statement and the file is
    // complete when the helper returns.
    std::ofstream(path, std::ios::binary) << text;
  }
  // Builds a reference without making a file. The one byte held back from each size is the length
  // byte in front of a Pascal string. Only the name is compared later, through NameOf, so the
  // volume and folder merely have to be filled in.
  static FileRef NamedRef(const char* name) {
    FileRef ref{};
    plat::SetPString(ref.vName, "Office:", sizeof ref.vName - 1);
    ref.parID = 77;
    plat::SetPString(ref.name, name, sizeof ref.name - 1);
    return ref;
  }
  static std::string NameOf(const FileRef& ref) { return std::string(plat::PStringView(ref.name)); }
  // The kind selects the document: 3 is the quote, 4 the invoice, and 5 to 8 are the other rows of
  // the invoice page's table. The reference starts out zeroed, so a layout that was not filled in
  // gives an empty name.
  static std::string StoredLayout(CUserPrefs* record, short kind) {
    FileRef ref{};
    record->GetDefaultLayout(&ref, kind);
    return NameOf(ref);
  }
};

// ---- the quote page

TEST_F(QuotePagesTest, TheDateStylePopupShowsTodayInEachStyleAndStoresItsSwitch) {
  struct Case {
    unsigned long switchesBefore;  // of word 1
    short shown;
    short chosen;
    unsigned long stored;
  };
  // The popup's items stand for 0x400, 0x1000, 0x800 and no switch, in that order, which is not
  // the order of the masks. In the first row item 1 is shown for 0x400, and choosing item 2 stores
  // 0x1000. The last row has all three switches on: the first item wins, and choosing the fourth
  // clears them all.
  const Case cases[] = {
      {0x400, 1, 2, 0x1000},
      {0x800, 3, 1, 0x400},
      {0x1000, 2, 3, 0x800},
      {0, 4, 4, 0},
      {0x400 | 0x800 | 0x1000, 1, 4, 0},
  };
  const LongDateTime today = GetLongDateTime();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.switchesBefore);
    // All three switches are written each time, because the round before left its own choice in
    // the record.
    for (unsigned long mask : {0x400UL, 0x800UL, 0x1000UL}) prefs->SetPrefAttr(1, mask, (c.switchesBefore & mask) != 0);
    short shown = 0;
    std::vector<std::string> items;
    user.steps.push_back([&](CWindow*) {
      shown = Chosen(kQuoteDateStyleItem);
      auto* pop = dynamic_cast<CBroadcastPop*>(PageItem(kQuoteDateStyleItem));
      if (pop)
        for (short i = 1; i <= pop->GetMenu()->GetNumItems(); ++i) items.push_back(pop->GetMenu()->GetItemString(i));
      ChoosePageItemPopup(kQuoteDateStyleItem, c.chosen);
    });
    user.steps.push_back([](CWindow*) { PressOK(); });
    ASSERT_TRUE(RunWindowAt(kPrefQuotePage));
    EXPECT_EQ(shown, c.shown);
    // The items follow date styles 1, 3, 2, 4, which is why the switch 0x800 belongs to the third
    // item and not the second.
    EXPECT_EQ(items, (std::vector<std::string>{GetMyDateString(today, 1), GetMyDateString(today, 3),
                                               GetMyDateString(today, 2), GetMyDateString(today, 4)}));
    auto stored = StoredPrefs();
    // Checking all three masks, not just the chosen one, shows that the switch of the former style
    // was turned off.
    for (unsigned long mask : {0x400UL, 0x800UL, 0x1000UL})
      EXPECT_EQ(stored->GetPrefAttr(1, mask), (c.stored & mask) != 0) << std::hex << mask;
  }
}

TEST_F(QuotePagesTest, QuoteNumberingOffLocksItsFieldsAndOnlyAChangeReachesTheOffice) {
  struct Case {
    const char* name;
    long before;
    bool clickBox;
    const char* typed;  // into the number field; null: nothing typed
    long after;
  };
  // The number field holds the last number itself. In the second row it starts locked at 1, the
  // box unlocks it, and the typed 500 is what the file holds afterwards.
  const Case cases[] = {
      {"off, untouched", -1, false, nullptr, -1},
      {"turned on at a typed number", -1, true, "500", 500},
      {"turned off", 200, true, nullptr, -1},
      {"a new number typed", 200, false, "350", 350},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetNumbering({c.before, 1000, 5});
    prefs->Fields().quoteText = "Q-";
    prefs->StorePrefs();
    bool checked = false, numberEditable = false, textEditable = false;
    long shown = 0;
    user.steps.push_back([&](CWindow*) {
      checked = Checked(kQuoteNumberingItem);
      numberEditable = Editable(kQuoteNumberItem);
      textEditable = Editable(kQuoteTextItem);
      shown = IntegerIn(kQuoteNumberItem);
      if (c.clickBox) ClickPageItem(kQuoteNumberingItem);
    });
    // Typing needs a step of its own after the click, since the field takes input only once the
    // box has unlocked it.
    if (c.typed) user.steps.push_back([&](CWindow*) { TypeIntoPageItem(kQuoteNumberItem, c.typed); });
    // Something else changed, so that OK collects the page.
    user.steps.push_back([](CWindow*) { TypeIntoPageItem(kQuoteReminderItem, "21"); });
    user.steps.push_back([](CWindow*) { TypeIntoPageItem(kQuoteRoundingItem, "0.05"); });
    user.steps.push_back([](CWindow*) { PressOK(); });
    ASSERT_TRUE(RunWindowAt(kPrefQuotePage));
    const bool on = c.before != -1;
    EXPECT_EQ(checked, on);
    EXPECT_EQ(shown, on ? c.before : 1) << "numbering off shows 1";
    EXPECT_EQ(numberEditable, on);
    EXPECT_EQ(textEditable, on);
    // The whole numbering is compared, so this also shows that the quote page leaves the invoice
    // number and the width as they were.
    EXPECT_EQ(FileNumbering(), (Numbering{c.after, 1000, 5}));
    auto stored = StoredPrefs();
    EXPECT_EQ(stored->Fields().quoteReminderDays, 21);
    EXPECT_DOUBLE_EQ(stored->Fields().roundingValue, 0.05);
    // The text survives in every case, including those where its field was locked when OK was
    // pressed.
    EXPECT_STREQ(stored->Fields().quoteText, "Q-");
  }
}

TEST_F(QuotePagesTest, AQuoteLayoutOrTagTemplateChosenIsStoredOnOKAndForgottenOnCancel) {
  const FileRef old = NamedRef("Old quote.lyt");
  prefs->SetDefaultLayout(&old, 3);
  prefs->StorePrefs();
  const std::filesystem::path chosen = LayoutFile("Smart quote.vqt");
  // Cancel goes first and OK second. Both rounds show the new name in the window, so only the
  // stored record tells them apart.
  for (const bool accept : {false, true}) {
    SCOPED_TRACE(accept ? "OK" : "Cancel");
    std::string before, after;
    user.steps.push_back([&](CWindow*) {
      before = ShownText(kQuoteLayoutNameItem);
      // The answer must be queued before the click, because the click opens the file dialog and
      // the dialog takes its answer from the queue.
      plat::PushFileDialogAnswer(plat::FileDialogAnswer::Choose(chosen));
      ClickPageItem(kQuoteChooseItem);
    });
    user.steps.push_back([&, accept](CWindow*) {
      after = ShownText(kQuoteLayoutNameItem);
      if (accept)
        PressOK();
      else
        PressCancel();
    });
    EXPECT_EQ(RunWindowAt(kPrefQuotePage), accept);
    EXPECT_EQ(before, "Old quote.lyt");
    EXPECT_EQ(after, "Smart quote.vqt");
    EXPECT_EQ(StoredLayout(StoredPrefs().get(), 3), accept ? "Smart quote.vqt" : "Old quote.lyt");
    // Back for the next round.
    prefs->SetDefaultLayout(&old, 3);
    prefs->StorePrefs();
  }
}

TEST_F(QuotePagesTest, NoLayoutShowsNone) {
  std::string shown;
  user.steps.push_back([&](CWindow*) {
    shown = ShownText(kQuoteLayoutNameItem);
    PressCancel();
  });
  RunWindowAt(kPrefQuotePage);
  EXPECT_EQ(shown, ListText(kNoFileList, kNoFileIndex));
  // Without this check an empty label and an empty list entry would match, and the comparison
  // above would prove nothing.
  EXPECT_FALSE(shown.empty());
}

// ---- both pages' switches

TEST_F(QuotePagesTest, EachBoxTurnsItsSwitchAndTheInvertedOnesShowItsOpposite) {
  struct Case {
    short page;
    short item;
    unsigned char word;
    unsigned long mask;
    bool inverted;
  };
  // An inverted box is checked while its switch is off. Item 6 of the quote page shows this: with
  // 0x80 on it appears unchecked, the click checks it, and OK stores 0x80 off.
  const Case cases[] = {
      {kPrefQuotePage, 4, 1, 0x100, false},     {kPrefQuotePage, 5, 1, 0x20000000, false},
      {kPrefQuotePage, 6, 2, 0x80, true},       {kPrefQuotePage, 7, 1, 0x800000, false},
      {kPrefQuotePage, 8, 2, 0x4000000, false}, {kPrefInvoicePage, 4, 2, 0x4000, true},
      {kPrefInvoicePage, 5, 1, 0x200, true},    {kPrefInvoicePage, 6, 1, 0x80000000, false},
      {kPrefInvoicePage, 7, 2, 0x1, false},     {kPrefInvoicePage, 8, 3, 0x4, false},
  };
  for (const Case& c : cases) {
    for (const bool on : {false, true}) {
      SCOPED_TRACE(testing::Message() << "page " << c.page << " item " << c.item << (on ? " on" : " off"));
      prefs->SetPrefAttr(c.word, c.mask, on);
      bool shown = false;
      user.steps.push_back([&](CWindow*) {
        shown = Checked(c.item);
        ClickPageItem(c.item);
      });
      user.steps.push_back([](CWindow*) { PressOK(); });
      ASSERT_TRUE(RunWindowAt(c.page));
      EXPECT_EQ(shown, on != c.inverted);
      // The result does not depend on the box's sense: a click reverses the box, and so the
      // switch, from whichever state it started in.
      EXPECT_EQ(StoredPrefs()->GetPrefAttr(c.word, c.mask), !on) << "the click turned it";
    }
  }
}

// ---- the invoice page

TEST_F(QuotePagesTest, TypingInEitherPaymentFieldClearsTheOther) {
  prefs->Fields().invoicePayDays = 14;
  prefs->Fields().invoicePayDayOfMonth = 0;
  prefs->StorePrefs();
  // Both pairs hold the days first and the day of the month second. The page starts at 14 and 0,
  // typing 15 gives 0 and 15, typing 30 gives 30 and 0, and the final 20 is stored beside 0 days.
  std::array<long, 2> afterDayOfMonth{}, afterDays{};
  user.steps.push_back([](CWindow*) { TypeIntoPageItem(kInvoicePayDayOfMonthItem, "15"); });
  user.steps.push_back([&](CWindow*) {
    afterDayOfMonth = {IntegerIn(kInvoicePayDaysItem), IntegerIn(kInvoicePayDayOfMonthItem)};
    TypeIntoPageItem(kInvoicePayDaysItem, "30");
  });
  user.steps.push_back([&](CWindow*) {
    afterDays = {IntegerIn(kInvoicePayDaysItem), IntegerIn(kInvoicePayDayOfMonthItem)};
    TypeIntoPageItem(kInvoicePayDayOfMonthItem, "20");
  });
  user.steps.push_back([](CWindow*) { PressOK(); });
  ASSERT_TRUE(RunWindowAt(kPrefInvoicePage));
  EXPECT_EQ(afterDayOfMonth, (std::array<long, 2>{0, 15}));
  EXPECT_EQ(afterDays, (std::array<long, 2>{30, 0}));
  auto stored = StoredPrefs();
  EXPECT_EQ(stored->Fields().invoicePayDays, 0);
  EXPECT_EQ(stored->Fields().invoicePayDayOfMonth, 20);
}

TEST_F(QuotePagesTest, InvoiceNumberingOffStoresNoNumberAndTheDefaultWidth) {
  // Both start as the opposite of what is expected, so a step that did not run makes the test
  // fail.
  bool editableBefore = false, editableAfter = true;
  user.steps.push_back([&](CWindow*) {
    editableBefore = Editable(kInvoiceNumberItem) && Editable(kInvoiceWidthItem);
    ClickPageItem(kInvoiceNumberingItem);
  });
  user.steps.push_back([&](CWindow*) {
    // Joined with "or", so one field left editable is enough to fail. The check before the click
    // uses "and", as both fields must start unlocked.
    editableAfter = Editable(kInvoiceNumberItem) || Editable(kInvoiceWidthItem);
    PressOK();
  });
  ASSERT_TRUE(RunWindowAt(kPrefInvoicePage));
  EXPECT_TRUE(editableBefore);
  EXPECT_FALSE(editableAfter) << "both fields locked";
  // Turning the numbering off puts the width back from 5 to 4 as well, while the quote number
  // keeps its 200.
  EXPECT_EQ(FileNumbering(), (Numbering{200, -1, 4}));
}

TEST_F(QuotePagesTest, AWidthChangedAloneLeavesTheOfficesNumberAlone) {
  user.steps.push_back([&](CWindow*) { TypeIntoPageItem(kInvoiceWidthItem, "7"); });
  user.steps.push_back([&](CWindow*) {
    // The numbers are taken after the page has loaded 1000 and before OK. Were the page to write
    // its number field back along with the width, the file would return to 1000 and numbers 1001
    // and 1002 would be given out twice.
    OtherTakesNumbers(true, 2);
    PressOK();
  });
  ASSERT_TRUE(RunWindowAt(kPrefInvoicePage));
  EXPECT_EQ(FileNumbering(), (Numbering{200, 1002, 7}));
}

TEST_F(QuotePagesTest, InSimpleModeOnlyTheLastTwoRowsAreChosenAndTheOthersAreKept) {
  const char* names[] = {"Confirm.lyt", "Pick.lyt", "Pack.lyt", "Supplier.lyt", "Invoice.lyt"};
  // The layout kind of each table row from top to bottom. The order is the table's own and not
  // numeric: row 0 is kind 6 and row 4 is kind 4.
  const short kinds[] = {6, 7, 8, 5, 4};
  for (short row = 0; row < CTemplateTable::kRows; ++row) {
    const FileRef ref = NamedRef(names[row]);
    prefs->SetDefaultLayout(&ref, kinds[row]);
  }
  prefs->SetPrefAttr(2, 0x1, false);  // the invoice's documents share one layout
  prefs->StorePrefs();
  const std::filesystem::path chosen = LayoutFile("New invoice.lyt");
  bool simple = false, activeBefore = true, activeAfter = false;
  short afterHiddenRow = 0, afterInvoiceRow = -1;
  user.steps.push_back([&](CWindow*) {
    simple = LayoutTable() && LayoutTable()->IsSimple();
    // Read before any click, when no row is selected and the button therefore has nothing to
    // choose for.
    activeBefore = ChooseActive();
    ClickAt(RowPoint(1));  // the picking list's row, not shown
  });
  user.steps.push_back([&](CWindow*) {
    afterHiddenRow = SelectedRow();
    ClickAt(RowPoint(4));  // the invoice's own
  });
  user.steps.push_back([&](CWindow*) {
    afterInvoiceRow = SelectedRow();
    activeAfter = ChooseActive();
    plat::PushFileDialogAnswer(plat::FileDialogAnswer::Choose(chosen));
    ClickPageItem(kInvoiceChooseItem);
  });
  user.steps.push_back([](CWindow*) { PressOK(); });
  ASSERT_TRUE(RunWindowAt(kPrefInvoicePage));
  EXPECT_TRUE(simple);
  EXPECT_FALSE(activeBefore) << "nothing selected";
  EXPECT_EQ(afterHiddenRow, -1);
  EXPECT_EQ(afterInvoiceRow, 4);
  EXPECT_TRUE(activeAfter);
  auto stored = StoredPrefs();
  // Only the invoice's own row changes. The three rows not shown and the supplier's keep their
  // names, so OK may not blank what simple mode hides.
  const char* expected[] = {"Confirm.lyt", "Pick.lyt", "Pack.lyt", "Supplier.lyt", "New invoice.lyt"};
  for (short row = 0; row < CTemplateTable::kRows; ++row)
    EXPECT_EQ(StoredLayout(stored.get(), kinds[row]), expected[row]) << "kind " << kinds[row];
}

TEST_F(QuotePagesTest, InFullModeEveryRowIsChosenByADoubleClick) {
  // Starts in simple mode, so the box clicked in the first step has to bring the other rows into
  // play before OK is pressed.
  prefs->SetPrefAttr(2, 0x1, false);
  const FileRef invoice = NamedRef("Invoice.lyt");
  prefs->SetDefaultLayout(&invoice, 4);
  prefs->StorePrefs();
  const std::filesystem::path chosen = LayoutFile("Confirmation.vqt");
  bool simpleAfterBox = true;
  short selected = -1;
  user.steps.push_back([](CWindow*) { ClickPageItem(kInvoiceDocumentPartsItem); });
  user.steps.push_back([&](CWindow*) {
    simpleAfterBox = LayoutTable()->IsSimple();
    // This first click selects the row. The second, in the next step, completes the double click,
    // and the dialog's answer is queued between them.
    ClickAt(RowPoint(0));
  });
  user.steps.push_back([&](CWindow*) {
    plat::PushFileDialogAnswer(plat::FileDialogAnswer::Choose(chosen));
    SecondClickAt(RowPoint(0));
  });
  WhenDrawn([&] {
    selected = SelectedRow();
    SaveWindowPNG("invoice-page-all-layouts.png");
  });
  user.steps.push_back([](CWindow*) { PressOK(); });
  ASSERT_TRUE(RunWindowAt(kPrefInvoicePage));
  EXPECT_FALSE(simpleAfterBox);
  EXPECT_EQ(selected, 0);
  auto stored = StoredPrefs();
  EXPECT_TRUE(stored->GetPrefAttr(2, 0x1));
  EXPECT_EQ(StoredLayout(stored.get(), 6), "Confirmation.vqt");
  // The invoice's layout was not touched, so choosing for one row must leave the others alone in
  // full mode too.
  EXPECT_EQ(StoredLayout(stored.get(), 4), "Invoice.lyt");
}

// ---- numbers other users took while the page was open

TEST_F(QuotePagesTest, NumbersTakenMeanwhileStayTakenWhenOnlyASwitchChanged) {
  struct Case {
    short page;
    bool invoice;
    Numbering expected;
  };
  const Case cases[] = {
      {kPrefQuotePage, false, {203, 1000, 5}},
      {kPrefInvoicePage, true, {200, 1003, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page);
    // Needed in every round, since the one before leaves the file with the other program's numbers
    // and with one more taken by its last check.
    SetNumbering({200, 1000, 5});
    user.steps.push_back([&](CWindow*) {
      OtherTakesNumbers(c.invoice, 3);
      // Item 6 is an ordinary switch box on both pages. The click gives OK something to store that
      // has nothing to do with numbering.
      ClickPageItem(6);
    });
    user.steps.push_back([](CWindow*) { PressOK(); });
    ASSERT_TRUE(RunWindowAt(c.page));
    EXPECT_EQ(FileNumbering(), c.expected);
    // The next number follows the ones taken.
    EXPECT_STREQ(ReopenProps()->GetNextInvoiceQuoteNum(nullptr, c.invoice), c.invoice ? "01004" : "00204");
  }
}

// ---- two programs on one properties file

constexpr const char* kPeerFile = "VQ_QUOTE_PAGES_PEER";
// Channels 3 and 4 lie above the three standard streams, so what the test framework prints does
// not mix with the answers.
constexpr int kPeerIn = 3;   // the peer reads its commands here
constexpr int kPeerOut = 4;  // and answers here
constexpr long kOtherUser = 6;

// The office's price types as the file holds them, by name in order.
std::string PriceTypeNames(CPropsDoc* doc) {
  auto* prices = dynamic_cast<CPricePrefs*>(doc ? doc->GetPricePrefs() : nullptr);
  if (!prices) return "<none>";
  std::string names;
  for (long i = 1; i <= prices->GetPriceTypes()->GetNumItems(); ++i) {
    auto* type = static_cast<CPriceType*>(prices->GetPriceTypes()->NthItem(i));
    if (!names.empty()) names += ",";
    names += static_cast<const char*>(type->GetName());
  }
  return names;
}
// Replaces the office's price types with these, under the file's lock, as
// the price page's OK does.
void SaveTypes(CPropsDoc* doc, const std::vector<std::string>& names) {
  CObjectList types(true, false, false, false);
  long id = 100;
  for (const std::string& name : names) types.Append(new CPriceType(name.c_str(), ++id));
  PricePrefsEdit edit;
  // The edit holds only the address of the local list, so the list has to live until SaveEdit has
  // returned.
  edit.priceTypes = &types;
  dynamic_cast<CPricePrefs*>(doc->GetPricePrefs())->SaveEdit(doc, edit);
}

// Both programs use this fixture, the second one through the alias below, so both wait for the
// lock and neither gives up while the other writes.
class TwoProgramsQuotePagesTest : public QuotePagesTest {
 protected:
  void SetUp() override {
    QuotePagesTest::SetUp();
    // Wait for the other's write rather than call the file busy.
    CMultiUserDoc::SetLockWaitTicks(20'000'000);
  }
};

// The other program's side: serves commands while the test program that
// started it runs; skipped when run as a test of its own.
using QuotePagesPeer = TwoProgramsQuotePagesTest;

// Answers each command line with exactly one reply line, and ends on "quit" or when the input
// closes. The variable does two jobs: its absence makes the test skip, and its value is the path
// of the shared file.
TEST_F(QuotePagesPeer, Serve) {
  const char* shared = std::getenv(kPeerFile);
  if (!shared) GTEST_SKIP() << "runs only as the second program of the two-process test";
  CMultiUserDoc::SetLocalUserNumber(kOtherUser);
  // Makes a new document object each time, so what it holds is read from the file at that moment.
  auto open = [shared] {
    auto doc = std::make_unique<propstest::PropsFile>();
    plat::FSSpec spec;
    plat::PathToFSSpec(shared, &spec);
    doc->OpenFSFile(&spec);
    doc->SetAlerts(false);
    return doc;
  };
  std::unique_ptr<propstest::PropsFile> doc;
  for (std::string line; peerlines::ReadLine(kPeerIn, &line) && line != "quit";) {
    std::istringstream words(line);
    std::string verb;
    words >> verb;
    std::string reply = "ok";
    try {
      if (verb == "open") {
        doc = open();
      } else if (verb == "take") {
        int count = 0;
        words >> count;
        // Only the last number taken is sent back: "take 10" after 1000 answers "01010".
        for (int i = 0; i < count; ++i) reply = static_cast<const char*>(doc->GetNextInvoiceQuoteNum(nullptr, true));
      } else if (verb == "types") {
        std::vector<std::string> names;
        // Names are split at spaces, so a price type sent over this channel must be a single word.
        for (std::string name; words >> name;) names.push_back(name);
        SaveTypes(doc.get(), names);
      } else if (verb == "names") {
        // Reads through a newly opened document, not the one kept in doc, whose list may be older
        // than the file.
        reply = PriceTypeNames(open().get());
      } else {
        reply = "what";
      }
    } catch (const CException& e) {
      // A failure travels back as text with its code, so the asking test fails on a comparison and
      // is not left waiting for a reply.
      reply = "fail " + std::to_string(e.Code());
    }
    peerlines::WriteLine(kPeerOut, reply);
  }
  // Closes the document before the fixture's tear-down begins.
  doc.reset();
}

// The second program, started afresh from this test program's own file.
class QuotePagesPeerProgram : public peerlines::ExecPeer {
 public:
  // The name is the alias and the test above, which the new process is told to run. Renaming
  // either one means changing this text too.
  explicit QuotePagesPeerProgram(const std::filesystem::path& shared)
      : ExecPeer("QuotePagesPeer.Serve", kPeerIn, kPeerOut, kPeerFile, shared.string()) {}
};

TEST_F(TwoProgramsQuotePagesTest, NumbersAndPriceTypesTheOtherSavedWhileTheInvoicePageWasOpenSurviveItsOK) {
  QuotePagesPeerProgram other(PropsPath());
  ASSERT_EQ(other.Ask("open"), "ok");
  std::string lastTaken, typesSaved;
  user.steps.push_back([&](CWindow*) {
    // Asked from inside a step, so both of the other program's writes land while the page is open
    // with its older values.
    lastTaken = other.Ask("take 10");
    typesSaved = other.Ask("types Wholesale Export");
    ClickPageItem(6);  // one switch, nothing else
  });
  user.steps.push_back([](CWindow*) { PressOK(); });
  ASSERT_TRUE(RunWindowAt(kPrefInvoicePage));
  EXPECT_EQ(lastTaken, "01010");
  EXPECT_EQ(typesSaved, "ok");
  EXPECT_TRUE(StoredPrefs()->GetPrefAttr(1, 0x80000000)) << "the switch was stored";
  EXPECT_EQ(FileNumbering(), (Numbering{200, 1010, 5}));
  EXPECT_EQ(PriceTypeNames(ReopenProps()), "Wholesale,Export") << "the other's list, whole";

  // This program saves its own list last: that one stands, whole, and the
  // numbers stay where the other left them.
  SaveTypes(props, {"Retail", "Trade", "Staff"});
  EXPECT_EQ(other.Ask("names"), "Retail,Trade,Staff");
  EXPECT_EQ(FileNumbering(), (Numbering{200, 1010, 5}));
  EXPECT_STREQ(ReopenProps()->GetNextInvoiceQuoteNum(nullptr, true), "01011");
  // The peer leaves its loop on "quit" without writing a reply, and "gone" is what Ask returns
  // then.
  EXPECT_EQ(other.Ask("quit"), "gone");
  other.Wait();
}

}  // namespace pref_quote_pages_test
}  // namespace prefwindowtest
