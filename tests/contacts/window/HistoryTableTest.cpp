// The history table's rows: what each kind draws in its cells, how high an
// open row grows, the name shown for the other party of a message, what a
// selection sets, and the hot links that leave the table by copy and drag.

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "contacts/records/CAddress.h"
#include "documents/links/CCustHotLinks.h"
#include "documents/links/CFileLink.h"
#include "documents/links/LinkIds.h"
#include "framework/documents/CClipboard.h"
#include "framework/menus/CBartender.h"
#include "framework/windows/WindowGlobals.h"
#include "platform/appleevents/AEManager.h"
#include "platform/draw/Fonts.h"
#include "platform/draw/Icons.h"
#include "quotes/records/CQuoteObject.h"
#include "store/stream/CDBStream.h"
#include "store/objects/CObjectList.h"
#include "tests/contacts/window/HistoryPageFixture.h"
#include "ui/controls/DrawUtils.h"
#include "util/services/StandardDialogService.h"

namespace contactswindowtest {
namespace history_table_test {

using recordstest::FailureOf;

// Answers the confirmations from a script and notes what was asked.
class ScriptedDialogs : public CStandardDialogService {
 public:
  // Plain text alerts are swallowed and not noted, so a test can only check the alerts that come
  // from a string list.
  void AlertDialog(ConstStringPtr) override {}
  // An alert is kept as its list and index rather than its words, so a check such as {2002, 10}
  // holds whatever the string resource says.
  void AlertDialogString(short listId, short index) override { alerts.emplace_back(listId, index); }
  // The message is a Pascal string: message[0] is the length and the text starts one byte later.
  // Each question uses up one scripted answer, and once the script is empty the reply is no, so a
  // question a test did not expect cannot confirm anything.
  bool ConfirmDialog(ConstStringPtr message, short, short, short) override {
    asked.emplace_back(reinterpret_cast<const char*>(message + 1), message[0]);
    const bool yes = answers.empty() ? false : answers.front();
    if (!answers.empty()) answers.pop_front();
    return yes;
  }
  // Taken from the front, one for each question. A test assigns the whole list before the command
  // that will ask.
  std::deque<bool> answers;
  // Grows over the whole test. A test that counts the questions of one later command clears it
  // first.
  std::vector<std::string> asked;
  std::vector<std::pair<short, short>> alerts;
};

// An application whose recording of actions the test switches on.
class RecordingApp : public CKeelixApp {
 public:
  // Sets the recording flag inherited from the application class, which the table's selection code
  // is expected to respect.
  void Record(bool on) { recording = on; }
};

// Each test adds records to the customer, calls MakePage and then reads the table through the
// helpers below. Those that look up a row go through the page, so they work only after MakePage.
class HistoryTableTest : public HistoryPageTest {
 protected:
  // The application has to be a RecordingApp because the recording test casts the application
  // pointer to that type with static_cast, which checks nothing at run time.
  std::unique_ptr<CKeelixApp> MakeApp() override { return std::make_unique<RecordingApp>(); }
  void SetUp() override {
    HistoryPageTest::SetUp();
    // The service is given the address of a member of this fixture, so TearDown has to install
    // another one before the fixture is destroyed.
    SetStandardDialogService(&dialogs);
    clipboard = std::make_unique<CClipboard>(false);
  }
  // Undoes SetUp in reverse: the clipboard and the dialog service go while the application and
  // page of the base fixture still stand.
  void TearDown() override {
    clipboard.reset();
    InstallStandardDialogService();
    HistoryPageTest::TearDown();
  }
  std::unique_ptr<CClipboard> clipboard;
  ScriptedDialogs dialogs;

  CHistoryTable* Table() { return page->GetTable(); }
  // The page's offset of the record serves directly as the table's row number. A record that is
  // alone on the page is row 0, which the date column test relies on when it asks for the cell's
  // frame.
  short RowOf(CDBResObject* record) { return short(page->CustObjectOffset(record)); }
  std::vector<HistCellMark> Cell(CDBResObject* record, short column) {
    // The row goes first in the Point and the column second, since a Point holds its vertical part
    // before its horizontal one.
    return Table()->DescribeCell(Point{RowOf(record), column});
  }
  // Setting the open flag and changing the height are two steps: the row is marked open first,
  // then the page is told to resize that line. A test that measures heights needs both.
  void Open(CDBResObject* record) {
    CHistObject* row = page->FindLineForObject(record);
    row->SetOpen(true);
    page->ResizeLine(row, 0);
  }
  short Height(CDBResObject* record) { return Table()->GetRowHeight(RowOf(record)); }

  // Keeps the drawing order and leaves icons and lines out, so a test can look for a text without
  // knowing where it stands among the marks.
  static std::vector<std::string> Texts(const std::vector<HistCellMark>& marks) {
    std::vector<std::string> out;
    for (const HistCellMark& m : marks)
      if (m.kind == HistCellMark::kText) out.push_back(m.text);
    return out;
  }
  static std::vector<short> Icons(const std::vector<HistCellMark>& marks) {
    std::vector<short> out;
    for (const HistCellMark& m : marks)
      if (m.kind == HistCellMark::kIcon) out.push_back(m.iconID);
    return out;
  }
  // Matches the whole text, not a part of it. The result points into the vector passed in, so the
  // caller must keep that vector in a variable, and assigning new marks to it makes earlier
  // results invalid.
  static const HistCellMark* FindText(const std::vector<HistCellMark>& marks, const std::string& text) {
    for (const HistCellMark& m : marks)
      if (m.kind == HistCellMark::kText && m.text == text) return &m;
    return nullptr;
  }
  // Reads the label from the same string list the table's labels are numbered in, so the tests do
  // not depend on its wording.
  static std::string Hist(short index) {
    std::string text;
    plat::GetIndString(text, kHistTextsList, index);
    return text;
  }
  // Expected dates go through the program's own formatter in its short form, so a comparison does
  // not depend on how the date format is set.
  static std::string DateText(long long when) { return MyLongDateString(LongDateTime(when), kShortDate); }

  // The customer's contacts Ann Smith and Bob Jones with their e-mail
  // addresses, and the customer's own domain.
  void AddContacts() {
    // The customer already has a first address, so Ann is written to index 1 without creating one.
    customer->SetContactFirst("Ann", 1);
    customer->SetContactLast("Smith", 1);
    customer->SetEMail("ann@harbour.com", 1);
    auto* second = customer->GetNewAddress();
    // GetAddressOffset counts from 0 while the contact setters count from 1, hence the added one.
    // For the second address the offset 1 becomes index 2.
    const long bob = customer->GetAddressOffset(second) + 1;
    customer->SetContactFirst("Bob", bob);
    customer->SetContactLast("Jones", bob);
    customer->SetEMail("bob@harbour.com", bob);
    customer->AddDomain("harbour.com");
  }
  // Makes a message sent yesterday by the local user. Each recipient is parsed from text, so it
  // can be a bare address or a quoted name with the address in angle brackets. An empty list gives
  // a message with no recipient at all.
  CEMail* SentTo(const char* subject, std::vector<const char*> recipients) {
    CEMail* mail = AddEMail(subject, Today() - kDay, kLocalUser, false);
    for (const char* text : recipients) {
      auto* to = new CEMailAddress;
      to->ReadAddressFromString(text);
      mail->AddAddress(to);
    }
    return mail;
  }
  // Asks the row for the recipients when the message was sent and for the sender otherwise. The
  // buffer starts zeroed, so its length byte is 0 and the result is an empty string if the row
  // writes nothing.
  std::string Party(CEMail* mail) {
    Str255 text = {};
    CHistObject* row = page->FindLineForObject(mail);
    if (mail->HasAction(kEMailSent)) row->GetEmailToDisplay(text, mail);
    else row->GetEmailFromDisplay(text, mail);
    return std::string(plat::PStringView(text));
  }

  // Dates in these tests are built from the start of the day plus or minus whole days, so "today"
  // and "yesterday" fall on clear day boundaries.
  static long long Today() { return StartOfToday(); }
};

// Selects one row of each kind in turn on the same table. Because kinds with different values
// follow one another, a value left over from the row before shows up: the memo must bring the
// invoice's 2051 back to 0, and the mail must turn off the link's Get Info.
TEST_F(HistoryTableTest, SelectingARowSetsItsKindsClipTypeNameDoubleClickAndGetInfo) {
  CQuoteHeader* quote = AddQuote("Roof", Today() + 9 * kDay, true);
  CInvoiceHeader* invoice = AddInvoice("Hall", Today() - 9 * kDay, {0}, Today() + 5 * kDay, false);
  CMemo* memo = AddMemo("ring", Today() + 3 * kDay);
  CEMail* mail = AddEMail("Offer", Today() - 2 * kDay, kLocalUser, false);
  auto* link = new CFileLink;
  customer->GetDocLinkList()->Append(link);
  MakePage();
  struct Case {
    CDBResObject* record;
    const char* clip;
    short name;
    long dblClick;
    bool getInfo;
  };
  // Quotes and invoices share the double-click command 2051, and the link is the one kind here
  // that allows Get Info. The name 17 of the memo is the same number the cut test looks up in
  // string list 2015.
  const Case cases[] = {{quote, "HotQ", 10, 2051, false},
                        {invoice, "HotI", 11, 2051, false},
                        {memo, "HotM", 17, 0, false},
                        {link, "HotC", 15, 2002, true},
                        {mail, "HotE", 43, 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.clip);
    Table()->SelectObject(page->FindLineForObject(c.record), false, true);
    EXPECT_EQ(Table()->GetDragClipType(), plat::FourCCFrom(c.clip));
    EXPECT_EQ(Table()->GetObjectType(), c.name);
    EXPECT_EQ(Table()->GetDblClickCmd(), c.dblClick);
    EXPECT_EQ(Table()->GetInfoAllowed(), c.getInfo);
  }
}

// Row heights are multiples of the closed height of 16. A memo adds one line of 16 for each line
// of notes, up to three: five lines give 16 + 3 * 16 = 64, one line gives 32, and empty notes
// leave the row at 16. A quote and an invoice grow to 48 whatever they hold here, and a link does
// not grow.
TEST_F(HistoryTableTest, OpenRowsGrowByKindAndAMemoByItsWrappedNotes) {
  CQuoteHeader* quote = AddQuote("Roof", Today() + 9 * kDay, true);
  CInvoiceHeader* invoice = AddInvoice("Hall", Today() - 9 * kDay, {0}, Today() + 5 * kDay, false);
  CMemo* five = AddMemo("one\rtwo\rthree\rfour\rfive", Today() + kDay);
  CMemo* one = AddMemo("just one line", Today() + 2 * kDay);
  CMemo* none = AddMemo("", Today() + 3 * kDay);
  auto* link = new CFileLink;
  customer->GetDocLinkList()->Append(link);
  MakePage();
  for (CDBResObject* record : std::vector<CDBResObject*>{quote, invoice, five, one, none, link})
    EXPECT_EQ(Height(record), 16) << "closed";
  // All rows are opened before any is measured, so each height is also checked with the other rows
  // grown around it.
  for (CDBResObject* record : std::vector<CDBResObject*>{quote, invoice, five, one, none, link}) Open(record);
  EXPECT_EQ(Height(quote), 48);
  EXPECT_EQ(Height(invoice), 48);
  EXPECT_EQ(Height(five), 64);
  EXPECT_EQ(Height(one), 32);
  EXPECT_EQ(Height(none), 16);
  EXPECT_EQ(Height(link), 16);

  // The open memo shows three of its lines and the contact line.
  const auto texts = Texts(Cell(five, 1));
  // The third line must be drawn and the fourth must not, which matches the three extra lines
  // counted in the height of 64.
  EXPECT_NE(std::find(texts.begin(), texts.end(), "three"), texts.end());
  EXPECT_EQ(std::find(texts.begin(), texts.end(), "four"), texts.end());
}

TEST_F(HistoryTableTest, AnOpenEMailIsReadWholeToCountItsLines) {
  CEMail* mail = AddEMail("Offer", Today() - kDay, kLocalUser, false);
  // The depth is set to full before the message text goes in, so the row finds the whole body when
  // it counts lines. Two lines add 2 * 16 to the closed 16, which makes the 48 expected below.
  mail->SetLoadDepth(kEMailFullDepth);
  mail->SetMessage("first\rsecond");
  MakePage();
  Open(mail);
  EXPECT_EQ(Height(mail), 48);
}

// The date column shows a date chosen by the record's state, not simply its creation date: a paid
// invoice shows the payment date, an unpaid one its due date, and a quote, memo or message its own
// date. The icon then depends on that date and on flags such as done, active or read.
TEST_F(HistoryTableTest, DateColumnStatusIconsFollowTheRecordsState) {
  const long long yesterday = Today() - kDay;
  const long long later = Today() + 5 * kDay;
  // The list in braces has one entry per stage: the date it was paid, or 0 while it is unpaid. The
  // due date follows, then the done flag. The two paid invoices differ in that flag, which decides
  // between icon 2050 and 1080.
  CInvoiceHeader* paidDone = AddInvoice("paid done", Today() - 30 * kDay, {Today() - 3 * kDay}, 0, true);
  CInvoiceHeader* paidOpen = AddInvoice("paid open", Today() - 30 * kDay, {Today() - 4 * kDay}, 0, false);
  // The boundary case: an invoice due today already carries the icon 1080, while one due in five
  // days carries none.
  CInvoiceHeader* dueToday = AddInvoice("due today", Today() - 30 * kDay, {0}, Today(), false);
  CInvoiceHeader* dueLater = AddInvoice("due later", Today() - 30 * kDay, {0}, later, false);
  CQuoteHeader* activeLate = AddQuote("active", yesterday, true);
  CQuoteHeader* inactiveLate = AddQuote("inactive", yesterday, false);
  CMemo* done = AddMemo("done", Today() - 2 * kDay, true);
  CMemo* past = AddMemo("past", Today() - 2 * kDay);
  CMemo* future = AddMemo("future", Today() + 2 * kDay);
  CEMail* unread = AddEMail("unread", yesterday, kLocalUser, true);
  CEMail* read = AddEMail("read", yesterday, kLocalUser, true);
  // Made just like the unread message, so the read flag alone accounts for the missing icon.
  read->SetRead(1);
  CEMail* sent = AddEMail("sent", yesterday, kLocalUser, false);
  MakePage();
  struct Case {
    CDBResObject* record;
    long long date;
    short icon;  // 0: none
  };
  const Case cases[] = {{paidDone, Today() - 3 * kDay, 2050}, {paidOpen, Today() - 4 * kDay, 1080},
                        {dueToday, Today(), 1080},            {dueLater, later, 0},
                        {activeLate, yesterday, 1080},        {inactiveLate, yesterday, 0},
                        {done, Today() - 2 * kDay, 2050},     {past, Today() - 2 * kDay, 1080},
                        {future, Today() + 2 * kDay, 1100},   {unread, yesterday, 1080},
                        {read, yesterday, 0},                 {sent, yesterday, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<const char*>(GetSortData(c.record).name));
    const auto marks = Cell(c.record, 2);
    EXPECT_NE(FindText(marks, DateText(c.date)), nullptr);
    // Compares the full list of icons, so a second icon fails as well as a wrong one. An expected
    // 0 becomes an empty list.
    EXPECT_EQ(Icons(marks), c.icon ? std::vector<short>{c.icon} : std::vector<short>{});
  }
}

// The text stops 18 pixels before the right edge of the cell, 16 for the status area and 2 of
// space. With a cell ending at 200 the date ends at 182.
TEST_F(HistoryTableTest, TheDateEndsBeforeTheStatusAreaAndANarrowColumnDrawsNothing) {
  CMemo* memo = AddMemo("past", Today() - 2 * kDay);
  MakePage();
  LongRect frame;
  Table()->GetCellRect(TableCell{0, 2}, &frame);
  Rect cell;
  // The cell's frame comes in the table's long coordinates and is converted to the drawing
  // rectangle, so it can be compared with the marks.
  Table()->FrameToQDR(&frame, &cell);
  const auto marks = Cell(memo, 2);
  const HistCellMark* date = FindText(marks, DateText(memo->GetDate()));
  ASSERT_NE(date, nullptr);
  EXPECT_EQ(date->r.right, cell.right - 16 - 2);
  // For a text mark, r.top holds the baseline and not the top of the letters. It lies 3 pixels
  // above the bottom of the first 16-pixel line, so a cell starting at 32 has its baseline at 45.
  EXPECT_EQ(date->r.top, cell.top + 16 - 3) << "the first baseline";

  // Four pixels are fewer than the 18 kept free on the right. Nothing is drawn then, not even the
  // status icon that this past memo otherwise has.
  Table()->SetColWidth(2, 4);
  EXPECT_TRUE(Cell(memo, 2).empty());
}

TEST_F(HistoryTableTest, TheKindColumnShowsIconLabelAndTheRecordsText) {
  CQuoteHeader* inactive = AddQuote("Old roof", Today() - kDay, false);
  CInvoiceHeader* invoice = AddInvoice("Hall", Today() - 9 * kDay, {0}, Today() + 5 * kDay, false);
  invoice->SetInvNumber("INV-0042");
  CMemo* typed = AddMemo("meet", Today() + kDay);
  // Three separate bits are set, and the row has to show three icons for them.
  typed->SetTodoType(2 | 8 | 32);
  CMemo* call = AddMemo("call", Today() + kDay);
  call->SetCallSheet(1);
  MakePage();

  // An inactive quote: its icon dimmed and a line through its name 3
  // pixels above the baseline.
  auto marks = Cell(inactive, 1);
  // Stops the test before marks[0] and marks.back() are read, since both need at least one mark.
  ASSERT_FALSE(marks.empty());
  EXPECT_EQ(marks[0].iconID, 1031);
  EXPECT_EQ(marks[0].transform, plat::kTransformDisabled);
  const HistCellMark* label = FindText(marks, Hist(kHistLabelQuote));
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->r.left, marks[0].r.right + 3);
  const HistCellMark* name = FindText(marks, "Old roof");
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(name->r.left, label->r.right + 4);
  // The line is the last mark, so it is drawn over the name. It runs exactly from the name's left
  // edge to its right edge and does not cross the label.
  const HistCellMark& strike = marks.back();
  ASSERT_EQ(strike.kind, HistCellMark::kLine);
  EXPECT_EQ(strike.r.top, name->r.top - 3);
  EXPECT_EQ(strike.r.left, name->r.left);
  EXPECT_EQ(strike.r.right, name->r.right);

  // The invoice number 8 pixels after the name.
  marks = Cell(invoice, 1);
  const HistCellMark* invName = FindText(marks, "Hall");
  const HistCellMark* number = FindText(marks, "INV-0042");
  ASSERT_NE(invName, nullptr);
  ASSERT_NE(number, nullptr);
  EXPECT_EQ(number->r.left, invName->r.right + 8);

  // A memo's kinds stand in its icon's place, 17 pixels apart, the label 2
  // pixels after the last.
  marks = Cell(typed, 1);
  EXPECT_EQ(Icons(marks), (std::vector<short>{1100, 1110, 1030}));
  EXPECT_EQ(marks[1].r.left, marks[0].r.left + 17);
  const HistCellMark* memoLabel = FindText(marks, Hist(kHistLabelMemo));
  ASSERT_NE(memoLabel, nullptr);
  EXPECT_EQ(memoLabel->r.left, marks[2].r.right + 2);

  // A memo marked as a call shows the single icon 1036 and takes the label for calls instead of
  // the one for memos.
  marks = Cell(call, 1);
  EXPECT_EQ(Icons(marks), (std::vector<short>{1036}));
  EXPECT_NE(FindText(marks, Hist(kHistLabelCall)), nullptr);
}

TEST_F(HistoryTableTest, AnOpenInvoiceStatesWhetherItIsPaidAndSent) {
  struct Case {
    const char* name;
    bool paid;
    bool sent;
    HistText state;
  };
  // Not sent wins over paid: both the paid and the unpaid invoice that were not sent show the same
  // text. Payment makes a difference only once the invoice has been sent.
  const Case cases[] = {{"paid sent", true, true, kHistPaidAndSent},
                        {"paid", true, false, kHistNotSent},
                        {"sent", false, true, kHistSentNotPaid},
                        {"neither", false, false, kHistNotSent}};
  std::vector<CInvoiceHeader*> invoices;
  for (const Case& c : cases) {
    CInvoiceHeader* invoice =
        AddInvoice(c.name, Today() - 20 * kDay, {c.paid ? Today() - kDay : 0}, Today() + kDay, false);
    if (c.sent) {
      // GetStageRec fills a local copy here, so the new date has to be written back with
      // SetStageRec. An invoice date on the stage is what makes the invoice count as sent.
      InvoiceStage stage = invoice->GetStageRec(1);
      stage.invDate = Today() - 10 * kDay;
      invoice->SetStageRec(stage, 1);
    }
    invoices.push_back(invoice);
  }
  MakePage();
  // The invoices were added in the order of the cases, so one index serves both lists.
  for (std::size_t i = 0; i < invoices.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    Open(invoices[i]);
    const auto marks = Cell(invoices[i], 1);
    EXPECT_NE(FindText(marks, plat::IndString(cases[i].state.list, cases[i].state.index)), nullptr);
  }
}

TEST_F(HistoryTableTest, AnOpenQuoteShowsItsTotalChanceContactAndSalesperson) {
  customer->SetContactFirst("Ann", 1);
  customer->SetContactLast("Smith", 1);
  CQuoteHeader* quote = AddQuote("Roof", Today() + 9 * kDay, true);
  quote->SetChance(75);
  // The quote keeps the ID of the contact's address, not its index, so the index 1 is turned into
  // an ID first.
  quote->SetAddressID(customer->GetAddrIDByIndex(1));
  quote->SetSalesmanNum(kOtherUser);
  // The salesperson is stored as a user number. Giving that user a name shows that the row looks
  // the name up instead of drawing the number.
  props->Users()->GetUserBySN(kOtherUser)->SetName("Carla Reyes");
  MakePage();
  Open(quote);
  const auto marks = Cell(quote, 1);
  const auto texts = Texts(marks);
  bool chance = false, total = false;
  for (const std::string& t : texts) {
    // The number and the percent sign must stand in the same text, but the words around them are
    // left open. The total is likewise checked only by its opening word.
    if (t.find("75") != std::string::npos && t.find('%') != std::string::npos) chance = true;
    if (t.rfind("Total ", 0) == 0) total = true;
  }
  EXPECT_TRUE(chance);
  EXPECT_TRUE(total);
  EXPECT_NE(FindText(marks, "Ann Smith"), nullptr);
  EXPECT_NE(FindText(marks, "Salesperson: Carla Reyes"), nullptr);
}

// An address that belongs to a contact shows the contact's name, with "..." when there are more
// recipients. Otherwise the name given with the address is used. An address without a name shows
// only the part before the @ in the customer's own domain, and is shown in full elsewhere.
TEST_F(HistoryTableTest, TheOtherPartyOfAMessage) {
  AddContacts();
  CEMail* twoContacts = SentTo("a", {"ann@harbour.com", "bob@harbour.com"});
  CEMail* stranger = SentTo("b", {"\"Stock Desk\" <desk@elsewhere.org>"});
  CEMail* ownDomain = SentTo("c", {"sales@harbour.com"});
  CEMail* fromContact = AddEMail("d", Today() - kDay, kLocalUser, true, "bob@harbour.com");
  CEMail* fromUnknown = AddEMail("e", Today() - kDay, kLocalUser, true, "who@nowhere.example");
  CEMail* nobody = SentTo("f", {});
  MakePage();
  EXPECT_EQ(Party(twoContacts), "Ann Smith...");
  EXPECT_EQ(Party(stranger), "Stock Desk");
  EXPECT_EQ(Party(ownDomain), "sales");
  EXPECT_EQ(Party(fromContact), "Bob Jones");
  EXPECT_EQ(Party(fromUnknown), "who@nowhere.example");
  EXPECT_EQ(Party(nobody), "");

  // The subject, then " :" and the party in plain black.
  const auto marks = Cell(stranger, 1);
  const HistCellMark* subject = FindText(marks, "b");
  const HistCellMark* gap = FindText(marks, " :");
  const HistCellMark* party = FindText(marks, "Stock Desk");
  ASSERT_NE(subject, nullptr);
  ASSERT_NE(gap, nullptr);
  ASSERT_NE(party, nullptr);
  EXPECT_FALSE(subject->plain);
  EXPECT_TRUE(party->plain);
  // The three texts follow one another without a gap, each starting where the one before ends. The
  // space in " :" is the only distance between the subject and the colon.
  EXPECT_EQ(gap->r.left, subject->r.right);
  EXPECT_EQ(party->r.left, gap->r.right);
}

// The name takes 120 * 2 + 6 * 3 = 258 bytes, three more than the 255 a Pascal string can hold, so
// it has to be shortened. Its characters take two and three bytes, so a cut by plain byte count
// could split one.
TEST_F(HistoryTableTest, LongMultiByteNamesAreCutOnACharacterBoundary) {
  std::string name;
  for (int i = 0; i < 120; ++i) name += "\xC3\xA9";  // 240 bytes of "é"
  name += "\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC";  // 18 bytes of "€"
  CEMail* mail = AddEMail("long", Today() - kDay, kLocalUser, true, "who@nowhere.example");
  mail->GetFromAddress()->SetFirstName(name.c_str());
  MakePage();
  const std::string shown = Party(mail);
  EXPECT_LE(shown.size(), 255u);
  // Utf8CutLength gives the longest length within the limit that ends on a whole character. If it
  // equals the full size, the text has no partial character at its end.
  EXPECT_EQ(plat::Utf8CutLength(shown, 255), shown.size()) << "no broken character";
  EXPECT_EQ(shown.substr(0, 240), name.substr(0, 240));
  // The cell shortens its texts on its own path, so each text it draws is checked as well, not
  // only the party's name.
  for (const HistCellMark& m : Cell(mail, 1))
    if (m.kind == HistCellMark::kText) {
      EXPECT_EQ(plat::Utf8CutLength(m.text, 255), m.text.size()) << m.text;
    }
}

TEST_F(HistoryTableTest, SelectingWhileRecordingOnlyRecordsTheSelection) {
  CMemo* memo = AddMemo("ring", Today() + kDay);
  AddMemo("other", Today() + 2 * kDay);
  MakePage();
  std::vector<std::pair<OSType, plat::AESendMode>> seen;
  // The hook notes the event ID and send mode of each Apple event it is handed. It holds
  // references to local variables of this test, so it has to be removed before the test returns.
  plat::SetAERecordingHook([&](const AppleEvent& e, plat::AESendMode mode) {
    OSType id = 0;
    plat::DescType type = 0;
    plat::Size size = 0;
    plat::AEGetAttributePtr(&e, plat::keyEventIDAttr, plat::typeType, &type, &id, 4, &size);
    seen.emplace_back(id, mode);
  });
  Table()->SelectObject(page->FindLineForObject(memo), false, true);
  EXPECT_TRUE(seen.empty()) << "nothing while not recording";

  // The customer's records cannot be named to a script yet; the selection
  // holds all the same, and what is recorded is only recorded.
  static_cast<RecordingApp*>(app.get())->Record(true);
  // The same row is selected again, so the recording flag is the only difference from the first
  // selection.
  Table()->SelectObject(page->FindLineForObject(memo), false, true);
  static_cast<RecordingApp*>(app.get())->Record(false);
  plat::SetAERecordingHook(nullptr);
  // The list may be empty here. If events did arrive, each must be a selection event sent with
  // this one mode.
  for (const auto& [id, mode] : seen) {
    EXPECT_EQ(id, FourCC("sLct"));
    EXPECT_EQ(mode, plat::AESendMode(0x2010));
  }
  EXPECT_EQ(page->GetShownObject(), memo);
}

TEST_F(HistoryTableTest, DuplicateIsOfferedForEveryKindButInvoices) {
  CQuoteHeader* quote = AddQuote("Roof", Today() + 9 * kDay, true);
  CInvoiceHeader* invoice = AddInvoice("Hall", Today() - 9 * kDay, {0}, Today() + 5 * kDay, false);
  constexpr short kEditMenu = 7697;
  // The "#2004" after the item's title gives it its command number, by which FindMenuItem finds it
  // below. The resource has to exist before the menu is added by its ID.
  plat::AddResource({FourCC("MENU"), kEditMenu, "", {{"title", "Edit"}, {"items", {{{"text", "Duplicate#2004"}}}}}});
  gBartender->AddMenu(kEditMenu, true, 0);
  MakePage();
  short menuID = 0, item = 0;
  plat::MenuRef menu = nullptr;
  gBartender->FindMenuItem(2004, &menuID, &menu, &item);
  ASSERT_NE(menu, nullptr);
  for (auto [record, enabled] : {std::pair<CDBResObject*, bool>{quote, true}, {invoice, false}}) {
    Table()->SelectObject(page->FindLineForObject(record), false, true);
    // The item is switched off before each update, so it is enabled afterwards only if UpdateMenus
    // did it for the row now selected.
    plat::DisableMenuItem(menu, item);
    Table()->UpdateMenus();
    EXPECT_EQ(plat::IsMenuItemEnabled(menu, item), enabled) << static_cast<const char*>(GetSortData(record).name);
  }
  // The menu bar object is global, so the menu is taken out again and does not reach the next
  // test.
  gBartender->RemoveMenu(kEditMenu);
}

TEST_F(HistoryTableTest, CopiedRowsAreHotLinksToTheStoredRecords) {
  CQuoteHeader* quote = AddQuote("Roof", Today() + 9 * kDay, true);
  customer->AddNewQuote(quote);
  plat::FSSpec spec = Spec("Harbour Tiles");
  // Saving gives the quote its stored ID and the document its file name. The link needs both,
  // since it refers to the record in the file rather than to the object in memory.
  ASSERT_TRUE(doc->DoSaveAs(&spec));
  ASSERT_NE(quote->GetResID(), 0);
  MakePage();
  Table()->SelectObject(page->FindLineForObject(quote), false, true);

  std::unique_ptr<CDBStream> stream(Table()->GetCloners(Point{0, 0}));
  ASSERT_NE(stream, nullptr);
  // A second stream reads the same handle from its start, so the first one must stay alive until
  // the link has been read.
  CDBStream read(stream->GetDBHandle(), false);
  unsigned char tag[2] = {};
  // Looks at the two tag bytes without moving on, because SetClipData below has to find the link
  // from its beginning. The tag has its high byte first: 0x12 0x34 would read as 0x1234.
  read.LookNextPart(tag, 2);
  EXPECT_EQ((tag[0] << 8) | tag[1], kTagCQuoteHotLink);
  CQuoteHotLink link;
  link.SetClipData(&read);
  plat::FSSpec linked{};
  // This value and the stage start at -1, so finding 0 afterwards proves that the link filled them
  // in.
  long sub = -1;
  link.GetFileSpec(&linked, &sub);
  EXPECT_EQ(std::string(plat::PStringView(linked.name)), "Harbour Tiles");
  EXPECT_EQ(sub, 0);
  unsigned char isQuote = 0;
  long id = 0;
  short stage = -1;
  link.GetSourceObj(&isQuote, &id, &stage);
  EXPECT_TRUE(isQuote);
  EXPECT_EQ(id, quote->GetDBElementID());
  EXPECT_EQ(stage, 0);

  CString text;
  short icon = 0;
  // What a drag shows for the row: the name of the quote and 1031, the icon a quote also has in
  // the kind column.
  EXPECT_TRUE(Table()->GetDragClipGuff(text, &icon));
  EXPECT_EQ(icon, 1031);
  EXPECT_STREQ(static_cast<const char*>(text), "Roof");
}

TEST_F(HistoryTableTest, ARowNeverStoredStopsTheCopyWithAnAlert) {
  CMemo* stored = AddMemo("stored", Today() + kDay);
  plat::FSSpec spec = Spec("Harbour Tiles");
  ASSERT_TRUE(doc->DoSaveAs(&spec));
  ASSERT_NE(stored->GetResID(), 0);
  // Added after the save, so unlike the first memo it has no place in the file that a link could
  // point to.
  CMemo* fresh = AddMemo("fresh", Today() + 2 * kDay);
  MakePage();
  Table()->SelectObject(page->FindLineForObject(fresh), false, true);
  EXPECT_EQ(Table()->GetCloners(Point{0, 0}), nullptr);
  EXPECT_EQ(dialogs.alerts, (std::vector<std::pair<short, short>>{{2002, 10}}));

  // Copy then leaves the clipboard as it was.
  gClipboard->EmptyScrap();
  Table()->DoCommand(cmdCopy);
  EXPECT_EQ(gClipboard->DataSize(FourCC("HotM")), 0);
}

TEST_F(HistoryTableTest, ARefusedCutLeavesTheClipboardAndTheRecord) {
  CMemo* memo = AddMemo("stored", Today() + kDay);
  plat::FSSpec spec = Spec("Harbour Tiles");
  ASSERT_TRUE(doc->DoSaveAs(&spec));
  MakePage();
  Table()->SelectObject(page->FindLineForObject(memo), false, true);
  // The user may see and change but no longer has full rights. The first cut stops because the
  // user answers no, the second although the answer is yes.
  Grant(2002, kRightSee | kRightChange);
  gClipboard->EmptyScrap();
  dialogs.answers = {false};
  Table()->DoCommand(cmdCut);
  EXPECT_EQ(dialogs.asked.size(), 1u);
  EXPECT_TRUE(customer->GetMemoList()->Contains(memo)) << "the user said no";
  dialogs.answers = {true};
  Table()->DoCommand(cmdCut);
  // The link must not stay on the clipboard when the removal is refused; otherwise a cut would
  // have worked as a copy.
  EXPECT_EQ(gClipboard->DataSize(FourCC("HotM")), 0);
  EXPECT_TRUE(customer->GetMemoList()->Contains(memo));
  EXPECT_FALSE(memo->GetResState(kResStateDeleted));

  // With the right, the link goes to the clipboard and the memo goes.
  Grant(2002, kRightsAll);
  dialogs.asked.clear();
  // Only one answer is supplied, so a second question would get a no and the memo would stay.
  dialogs.answers = {true};
  Table()->DoCommand(cmdCut);
  ASSERT_EQ(dialogs.asked.size(), 1u) << "asked once";
  std::string name;
  plat::GetIndString(name, 2015, 17);
  EXPECT_NE(dialogs.asked[0].find(name), std::string::npos);
  EXPECT_GT(gClipboard->DataSize(FourCC("HotM")), 0);
  // The memo is marked as deleted and its object can still be read here, while the page no longer
  // counts a row for it.
  EXPECT_TRUE(memo->GetResState(kResStateDeleted));
  EXPECT_EQ(page->NumCustObjects(), 0);
}

}  // namespace history_table_test
}  // namespace contactswindowtest
