// The customer's history page: which records it lists and in what order,
// what selecting a record shows, and how records leave the history and the
// customer, over a customer document with its own file where stored
// records matter.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "contacts/records/CAddress.h"
#include "documents/links/CFileLink.h"
#include "documents/links/CLinkDocsInfo.h"
#include "framework/core/CBureaucrat.h"
#include "framework/menus/CBartender.h"
#include "framework/views/CScrollPane.h"
#include "framework/windows/CDesktop.h"
#include "platform/clock/Ticks.h"
#include "platform/draw/Screen.h"
#include "platform/events/Events.h"
#include "platform/windows/Windows.h"
#include "ui/controls/C7IconButton.h"
#include "quotes/records/CQuoteObject.h"
#include "store/objects/CObjectList.h"
#include "tests/contacts/window/HistoryPageFixture.h"
#include "tests/store/objects/ObjectTestSupport.h"

namespace contactswindowtest {
namespace cust_history_test {

using recordstest::FailureOf;

// Today is 10 March 2026 for every test.
long long Today() { return LongDateToSeconds(2026, 3, 10); }

// Adds to the base fixture what these tests share: rebuilding the page, measuring panes, clicking
// as a user does and reading which rows are open. A test usually puts records into the customer
// first, calls MakePage, and then compares the page's list with the customer's own lists. Rows are
// counted from 1 in the display list and from 0 in the table, so the two kinds of number must not
// be mixed.
class CustHistoryTest : public HistoryPageTest {
 protected:
  // A new page over the customer as it is now, with the rights as they are.
  CCustHistory* Rebuild() {
    // The old window goes before the new one is made, so rows and panes fetched earlier must not
    // be used after this call. The records belong to the customer and outlive it.
    delete window;
    window = nullptr;
    return MakePage();
  }
  static long Height(CPane* pane) {
    long w = 0, h = 0;
    pane->GetLengths(&w, &h);
    return h;
  }
  // A click at the middle of a frame rectangle of the pane, through the
  // desktop as the user's click arrives.
  void ClickFrame(CPane* pane, LongRect frame) {
    Rect r;
    // The click takes two conversions: frame to window coordinates here, then window to screen by
    // adding the content area's corner. With the content top at 100 and r from 20 to 40, the click
    // lands at 100 + 30 = 130.
    pane->FrameToWindR(&frame, &r);
    Rect content;
    plat::GetWindowBounds(window->GetMacWindow(), plat::kWindowContentRgn, &content);
    const Point where{short(content.top + (r.top + r.bottom) / 2), short(content.left + (r.left + r.right) / 2)};
    // The press and the release are scripted before the click is dispatched, because a control
    // that tracks the mouse does so inside DispatchClick. Both are at one point, so the release
    // counts as inside the control.
    plat::ScriptMouse({{where, true}, {where, false}});
    plat::Event e;
    e.eventClass = plat::kEventClassMouse;
    e.kind = plat::kEventMouseDown;
    e.where = where;
    e.when = plat::TickCount();
    gDesktop->DispatchClick(&e);
  }
  void ClickView(CPane* pane) {
    LongRect frame;
    pane->GetFrame(&frame);
    ClickFrame(pane, frame);
  }
  // Row and column count from 0, and Point takes the vertical value first, hence the row first.
  // Column 0 holds the triangle that opens a row, column 1 its text.
  void ClickCell(short row, short column) {
    LongRect cell;
    page->GetTable()->GetCellRect(Point{row, column}, &cell);
    ClickFrame(page->GetTable(), cell);
  }
  // Element 0 of the result is item 1 of the display list, so the vector reads from the top row
  // down.
  std::vector<bool> OpenRows() {
    std::vector<bool> out;
    for (long i = 1; i <= page->GetDisplayList()->GetNumItems(); ++i)
      out.push_back(static_cast<CHistObject*>(page->GetDisplayList()->NthItem(i))->IsOpen());
    return out;
  }
  static long Width(CPane* pane) {
    long w = 0, h = 0;
    pane->GetLengths(&w, &h);
    return w;
  }
};

TEST_F(CustHistoryTest, OpenWorkListsFirstOldestFirstAndFinishedWorkNewestFirst) {
  AddMemo("Beta", Date(2026, 2, 1), true);
  AddQuote("Roof", Today(), false);
  auto* offer = AddEMail("Offer", Date(2026, 3, 5), kLocalUser, true);
  AddInvoice("Bath", Date(2026, 1, 5), {Date(2026, 1, 20)}, 0, true);
  AddMemo("", Date(2026, 2, 1), true);
  // This one sorts by 20 February, its fourth argument, and not by its start on 2 January: that
  // puts it between Kitchen (15 February) and Floor (1 March).
  AddInvoice("Hall", Date(2026, 1, 2), {Date(2026, 1, 10), 0}, Date(2026, 2, 20), false);
  AddQuote("Floor", Date(2026, 3, 1), true);
  AddEMail("Re: offer", Date(2026, 3, 6), kLocalUser, false);
  // Every stage paid but the last not completed: still open, by its start.
  AddInvoice("Kitchen", Date(2026, 2, 15), {Date(2026, 2, 16), Date(2026, 2, 17)}, 0, false);
  AddMemo("Alpha", Date(2026, 2, 1), true);
  AddMemo("call back", Date(2025, 6, 1), false);
  // Rows whose keys are all equal keep the order they had.
  AddMemo("twin", Date(2025, 1, 1), false)->SetDuration(1);
  AddMemo("twin", Date(2025, 1, 1), false)->SetDuration(2);
  MakePage();
  // The kind is asserted before the casts below, since a static_cast of another kind of record to
  // CMemo would be undefined behaviour.
  ASSERT_EQ(page->NthCustObject(1)->GetBlockStart(), kHistKindMemo);
  EXPECT_EQ(static_cast<CMemo*>(page->NthCustObject(1))->GetDuration(), 1u);
  EXPECT_EQ(static_cast<CMemo*>(page->NthCustObject(2))->GetDuration(), 2u);
  // Both pointers are read before the first removal. Asking for row 2 after it would give a
  // different record, as the rows below move up.
  for (CMemo* twin : {static_cast<CMemo*>(page->NthCustObject(1)), static_cast<CMemo*>(page->NthCustObject(2))})
    customer->RemoveMemo(twin);

  // The three memos of 1 February tie on their date and follow their names, the empty one first.
  // Bath is older and comes last.
  EXPECT_EQ(Listed(), (std::vector<std::string>{"call back", "Kitchen", "Hall", "Floor", "Offer", "Roof", "Re: offer",
                                                "", "Alpha", "Beta", "Bath"}));

  // Read by the local user, the received message is finished work.
  offer->SetRead(1);
  page->BuildDisplayList();
  EXPECT_EQ(Listed(), (std::vector<std::string>{"call back", "Kitchen", "Hall", "Floor", "Roof", "Re: offer", "Offer",
                                                "", "Alpha", "Beta", "Bath"}));
}

// The order the page lists in, told by the keys alone: the listed records
// in the customer's order (quotes, invoices, memos, e-mails, links), then
// a stable sort by CompareHistSortKeys.
std::vector<CDBResObject*> KeyOrder(CCustomer* customer) {
  std::vector<CDBResObject*> records;
  for (CObjectList* list : {customer->GetQuoteHeaderList(), customer->GetInvoiceHeaderList(), customer->GetMemoList(),
                            customer->GetEMailList(false), customer->GetDocLinkList()})
    for (long i = 1; list && i <= list->GetNumItems(); ++i)
      records.push_back(static_cast<CDBResObject*>(list->NthItem(i)));
  std::stable_sort(records.begin(), records.end(), [](CDBResObject* a, CDBResObject* b) {
    // Only a strictly smaller key counts as before. Equal keys then compare as equivalent, and the
    // stable sort leaves them in the order collected above.
    return CompareHistSortKeys(GetSortData(a), GetSortData(b)) < 0;
  });
  return records;
}

TEST_F(CustHistoryTest, EveryBuildAndEveryAddedRecordListsAsAStableSortOfTheKeys) {
  // Few dates and names, so that many rows tie on the date, on the name or
  // on both; names that differ in case or accents only, or where one
  // begins the other, and empty ones.
  const std::vector<const char*> names = {"tile", "Tile", "tiles", "", "élan", "elan", "Elan", "f", "Zinc", "zinc"};
  // The second and third values are one second apart: the same day, but not the same number.
  const std::vector<long long> dates = {0, Date(2025, 1, 1), Date(2025, 1, 1) + 1, Date(2026, 3, 10)};
  std::vector<CMemo*> memos;
  for (int n = 0; n < 240; ++n) {
    // 7 and 10 share no factor, so any ten successive values of n use each name once, in mixed
    // order: 0, 7, 4, 1, 8 and so on.
    const char* name = names[std::size_t(n * 7 % 10)];
    const long long date = dates[std::size_t(n * 3 % 4)];
    switch (n % 4) {
      case 0: memos.push_back(AddMemo(name, date, n % 3 == 0)); break;
      case 1: AddQuote(name, date, n % 5 != 0); break;
      case 2: AddEMail(name, date, kLocalUser, n % 3 == 0); break;
      // When n divides by 3 the only stage has date 0 and is therefore unpaid, so paid and unpaid
      // invoices both occur.
      default: AddInvoice(name, date, {n % 3 ? date : 0}, date, n % 2 == 0); break;
    }
  }
  // Gives the records themselves and not their names. Many rows share a name, and only the
  // pointers show whether tied rows have changed places.
  const auto listed = [this] {
    std::vector<CDBResObject*> out;
    for (long n = 1; n <= page->NumCustObjects(); ++n) out.push_back(page->NthCustObject(n));
    return out;
  };
  MakePage();
  // All 240 must be listed before the orders are compared, since KeyOrder leaves nothing out.
  ASSERT_EQ(page->NumCustObjects(), 240);
  EXPECT_EQ(listed(), KeyOrder(customer));

  // Keys changed under the list: a rebuild sorts the rows it had.
  for (std::size_t m = 0; m < memos.size(); m += 2) memos[m]->SetDone(memos[m]->GetDone() ? 0 : 1);
  page->BuildDisplayList();
  EXPECT_EQ(listed(), KeyOrder(customer));
  // Nothing changed since the last build, so this one must leave even the tied rows where they
  // were.
  page->BuildDisplayList();
  EXPECT_EQ(listed(), KeyOrder(customer));

  // A record added is sorted in with the others.
  AddMemo("tile", Date(2025, 1, 1), false);
  ASSERT_EQ(page->NumCustObjects(), 241);
  EXPECT_EQ(listed(), KeyOrder(customer));
}

TEST_F(CustHistoryTest, ARebuildKeepsOpenRowsOpenAndARecordListedAgainComesBackClosed) {
  AddMemo("Ring about the tiles\rand the grout", Today() - 3 * kDay);
  AddMemo("Send the sample", Today() - 2 * kDay);
  AddQuote("Roof", Today() + 7 * kDay, true);
  MakePage();
  CHistoryTable* table = page->GetTable();
  const auto heightsFollowTheRows = [&] {
    for (long i = 1; i <= page->GetDisplayList()->GetNumItems(); ++i) {
      auto* row = static_cast<CHistObject*>(page->GetDisplayList()->NthItem(i));
      // The table counts rows from 0 and the display list from 1, hence i - 1. A height left over
      // from another row at this position would show up here.
      EXPECT_EQ(table->GetRowHeight(i - 1), table->WantedRowHeight(row)) << i;
    }
  };
  // Rows 1 and 3 are opened with a closed one between them, so a state carried over to the wrong
  // row would be noticed. ResizeLine follows SetOpen so that the table's height agrees with the
  // row's new state.
  for (long i : {1L, 3L}) {
    auto* row = static_cast<CHistObject*>(page->GetDisplayList()->NthItem(i));
    row->SetOpen(true);
    page->ResizeLine(row, 0);
  }
  ASSERT_EQ(OpenRows(), (std::vector<bool>{true, false, true}));

  page->BuildDisplayList();
  EXPECT_EQ(OpenRows(), (std::vector<bool>{true, false, true}));
  heightsFollowTheRows();

  // Memos filtered out and in again are new rows, closed.
  page->SetKindShown(kHistKindMemo, false);
  page->BuildDisplayList();
  EXPECT_EQ(OpenRows(), (std::vector<bool>{true}));
  page->SetKindShown(kHistKindMemo, true);
  page->BuildDisplayList();
  EXPECT_EQ(OpenRows(), (std::vector<bool>{false, false, true}));
  heightsFollowTheRows();
}

TEST_F(CustHistoryTest, ARecordAddedToTheCustomerIsListedInOrderAndShown) {
  AddMemo("later", Date(2026, 3, 1), false);
  AddMemo("done", Date(2026, 3, 2), true);
  MakePage();
  ASSERT_EQ(page->NumCustObjects(), 2);

  // It is open and older than "later", so it goes to the top: table row 0. Adding it also selects
  // it, without a call to SetObject.
  CMemo* early = AddMemo("earliest", Date(2026, 1, 1), false);
  EXPECT_EQ(Listed(), (std::vector<std::string>{"earliest", "later", "done"}));
  EXPECT_EQ(page->GetShownObject(), early);
  EXPECT_EQ(page->GetTable()->SelectedRow(), 0);
  EXPECT_TRUE(early->GetResState(kResStateChanged)) << "the page marked it changed";

  // While the page itself changes the lists, nothing is selected for it.
  page->HoldRebuilding(true);
  // The row is still added, giving four, but the record shown before stays shown. Each hold needs
  // its release, as on the next line.
  AddMemo("quiet", Date(2025, 1, 1), false);
  page->HoldRebuilding(false);
  EXPECT_EQ(page->NumCustObjects(), 4);
  EXPECT_EQ(page->GetShownObject(), early);
}

TEST_F(CustHistoryTest, EMailsOfOthersAndOfNobodyNeedTheirRights) {
  struct Case {
    unsigned long owner;
    unsigned char others;
    unsigned char nobodys;
    bool listed;
  };
  // Right 5001 covers e-mails of other users and 5002 those with owner 0. The cases cross the two
  // to show that neither right stands in for the other, and that the user's own mail needs
  // neither.
  const Case cases[] = {
      {kLocalUser, 0, 0, true}, {kOtherUser, 0, kRightsAll, false}, {kOtherUser, kRightsAll, 0, true},
      {0, kRightsAll, 0, false}, {0, 0, kRightsAll, true},
  };
  for (const Case& c : cases) {
    // The rights are set before Rebuild, because the page under test has to be built with them in
    // force.
    Grant(5001, c.others);
    Grant(5002, c.nobodys);
    CEMail* mail = AddEMail("note", Today(), c.owner, true);
    Rebuild();
    EXPECT_EQ(page->FindLineForObject(mail) != nullptr, c.listed) << c.owner << " " << int(c.others) << int(c.nobodys);
    // Taken off the list before it is deleted, so that the customer never holds a pointer to a
    // destroyed record and the next case starts with its own e-mail only.
    customer->GetEMailList(false)->Remove(mail);
    delete mail;
  }
}

TEST_F(CustHistoryTest, TheAddressFilterKeepsMemosWithoutAddressAndEMailsThatCarryTheAddress) {
  const long withMail = customer->GetAddrIDByIndex(1);
  // One address entry can hold several e-mail addresses, separated by a return. The second of them
  // is the one the e-mails below are matched against.
  customer->SetEMail("ann@harbour.example\rsales@harbour.example", 1);
  customer->GetNewAddress();
  const long withoutMail = customer->GetAddrIDByIndex(2);
  CMemo* anyone = AddMemo("anyone", Today(), false, 0);
  CMemo* ann = AddMemo("ann", Today(), false, withMail);
  CMemo* other = AddMemo("other", Today(), false, withoutMail);
  // Differs from the stored address in case only and must match. The next one merely begins with
  // the stored address and must not, so addresses are compared whole.
  CEMail* sales = AddEMail("sales", Today(), kLocalUser, true, "Sales@Harbour.example");
  CEMail* near = AddEMail("near", Today(), kLocalUser, true, "sales@harbour.example.org");
  MakePage();

  struct Case {
    long filter;
    CDBResObject* record;
    bool listed;
  };
  // Memos are matched by address ID and e-mails by the text of the address. With the filter at
  // 999, ann is held back because her ID differs, while sales passes because there is no address
  // to compare with.
  const Case cases[] = {
      {withMail, anyone, true}, {withMail, ann, true},    {withMail, other, false},
      {withMail, sales, true},  {withMail, near, false},  {withoutMail, sales, false},
      {withoutMail, other, true},
      // An address that no longer exists does not hold an e-mail back.
      {999, sales, true},       {999, ann, false},
  };
  for (const Case& c : cases) {
    page->SetAddressFilter(c.filter);
    // ShouldAdd is asked directly, so the cases need no rebuild between them.
    EXPECT_EQ(page->ShouldAdd(c.record), c.listed)
        << c.filter << " " << static_cast<const char*>(GetSortData(c.record).name);
  }
}

TEST_F(CustHistoryTest, DatesSalespeopleKindsAndDeletedRecords) {
  // Both ends are the start of a day. The range runs from 1 February 0:00 to 3 February 23:59:59,
  // which is to + 86,399; one second more is already 4 February.
  const long long from = Date(2026, 2, 1), to = Date(2026, 2, 3);
  CMemo* before = AddMemo("before", from - 1);
  CMemo* first = AddMemo("first", from);
  CMemo* lastSecond = AddMemo("last second", to + 86'399);
  CMemo* after = AddMemo("after", to + 86'400);
  CMemo* nobodys = AddMemo("nobody's", Today(), false, 0, 0);
  CMemo* mine = AddMemo("mine", Today(), false, 0, kLocalUser);
  CMemo* theirs = AddMemo("theirs", Today(), false, 0, kOtherUser);
  MakePage();

  page->SetDateRange(from, to);
  EXPECT_FALSE(page->ShouldAdd(before));
  EXPECT_TRUE(page->ShouldAdd(first));
  EXPECT_TRUE(page->ShouldAdd(lastSecond)) << "the whole to-day counts";
  EXPECT_FALSE(page->ShouldAdd(after));
  // A to-date of 0 switches off the from-date as well, so even the memo one second before it
  // passes. The range stays off for the checks that follow.
  page->SetDateRange(from, 0);
  EXPECT_TRUE(page->ShouldAdd(before)) << "a to-date of 0 is no date filter";
  EXPECT_TRUE(page->ShouldAdd(after));

  page->SetSalespersonFilter(kLocalUser);
  // A record with salesperson 0 belongs to nobody and passes the filter for any salesperson, where
  // another user's does not.
  EXPECT_TRUE(page->ShouldAdd(nobodys));
  EXPECT_TRUE(page->ShouldAdd(mine));
  EXPECT_FALSE(page->ShouldAdd(theirs));
  page->SetSalespersonFilter(0);

  page->SetKindShown(kHistKindMemo, false);
  EXPECT_FALSE(page->ShouldAdd(mine));
  // Memos are switched on again first, so that only the deleted mark can keep the record out in
  // the last check.
  page->SetKindShown(kHistKindMemo, true);
  mine->SetResState(kResStateDeleted, true);
  EXPECT_FALSE(page->ShouldAdd(mine));
}

TEST_F(CustHistoryTest, RemovingAStoredMemoMarksItAndANewOneGoesAtOnce) {
  CMemo* stored = AddMemo("stored", Today());
  // A resource ID makes the memo count as stored in the file. The fresh one has none, and that
  // difference decides how each is removed.
  stored->SetResID(12);
  CMemo* fresh = AddMemo("fresh", Today());
  MakePage();
  page->SetObject(stored, 0, 1);
  ASSERT_EQ(page->GetShownObject(), stored);

  page->RemoveObjectFromCust(stored, 0);
  EXPECT_EQ(page->GetShownObject(), nullptr);
  EXPECT_EQ(page->FindLineForObject(stored), nullptr);
  EXPECT_TRUE(customer->GetMemoList()->Contains(stored)) << "kept until the document saves";
  EXPECT_TRUE(stored->GetResState(kResStateDeleted));

  // With nothing in the file to delete, the memo leaves the customer's list at once, and fresh
  // must not be used after this call. The one memo left is the stored one.
  page->RemoveObjectFromCust(fresh, 1);
  EXPECT_EQ(customer->GetMemoList()->GetNumItems(), 1);
  EXPECT_EQ(page->NumCustObjects(), 0);
  page->BuildDisplayList();
  EXPECT_EQ(page->NumCustObjects(), 0) << "a marked record is not listed again";
}

TEST_F(CustHistoryTest, RemovingAQuoteReadsItsUnloadedBodyFromTheFileAndRemovesBoth) {
  CQuoteHeader* header = AddQuote("Roof", Today(), true);
  customer->AddNewQuote(header);
  plat::FSSpec spec = Spec("Harbour Tiles");
  // Saving gives the header the ID by which its body is found in the file again.
  ASSERT_TRUE(doc->DoSaveAs(&spec));
  ASSERT_EQ(RecordIDs("Harbour Tiles", kRecQuoteObject).size(), 1u);
  ASSERT_NE(header->GetResID(), 0);
  // As after opening: the body stays in the file until something needs it.
  customer->RemoveQuote(customer->FindQuote(header));
  ASSERT_EQ(customer->FindQuote(header), nullptr);
  MakePage();

  page->RemoveObjectFromCust(header, 0);
  CQuoteObject* body = customer->FindQuote(header);
  ASSERT_NE(body, nullptr) << "the body was read to go with its header";
  EXPECT_EQ(body->GetResID(), header->GetResID());
  EXPECT_TRUE(body->GetResState(kResStateDeleted));
  EXPECT_TRUE(header->GetResState(kResStateDeleted));
  EXPECT_EQ(page->NumCustObjects(), 0);

  // Until now both records were only marked. It is this save that takes them out of the file.
  ASSERT_TRUE(doc->DoSave());
  EXPECT_TRUE(RecordIDs("Harbour Tiles", kRecQuoteObject).empty());
  EXPECT_TRUE(RecordIDs("Harbour Tiles", kRecQuoteHeader).empty());
}

TEST_F(CustHistoryTest, ARecordDestroyedWhileShownLeavesItsPaneEmptyBeforeItGoes) {
  CMemo* going = AddMemo("going", Today());
  CMemo* staying = AddMemo("staying", Today() + 60);
  MakePage();
  auto* pane = new NotingPane(page, 0);
  page->InstallDetailPane(kHistKindMemo, pane);
  page->SetObject(going, 0, 1);
  ASSERT_EQ(pane->shown, going);
  ASSERT_TRUE(pane->IsVisible());

  // Destroys the memo while the pane shows it. The page and the pane must let go during this call,
  // and going must not be used afterwards.
  customer->RemoveMemo(going);
  EXPECT_EQ(pane->shown, nullptr) << "the pane let go of the record";
  EXPECT_EQ(page->GetShownObject(), nullptr);
  EXPECT_EQ(page->NumCustObjects(), 1);
  EXPECT_EQ(pane->log.back(), "none");

  // Nothing reaches the record that went.
  page->SetObject(staying, 0, 1);
  EXPECT_EQ(pane->shown, staying);
  page->SetObject(nullptr, 1, 1);
  EXPECT_FALSE(pane->IsVisible());
}

TEST_F(CustHistoryTest, ALinkedDocumentShowsItsPaneUnderANarrowedList) {
  {
    // The stream is a temporary, so the file is written and closed by the end of this statement,
    // before the link to it is made.
    std::ofstream((folder / "plan.txt").string()) << "plan";
  }
  plat::FSSpec file = Spec("plan.txt");
  auto* link = new CFileLink(&file);
  customer->GetDocLinkList()->Append(link);
  CMemo* memo = AddMemo("memo", Today());
  MakePage();
  CScrollPane* list = page->GetListScrollPane();
  long pageW = 0, pageH = 0;
  page->GetLengths(&pageW, &pageH);
  // The list alone fills the page but for 30 in height and 34 in width. With the pane below it
  // only the height changes, to 52.
  ASSERT_EQ(Height(list), pageH - 30);
  ASSERT_EQ(Width(list), pageW - 34);

  page->SetObject(link, 0, 1);
  EXPECT_TRUE(page->IsLinkPaneCurrent());
  EXPECT_TRUE(page->GetLinkPane()->IsVisible());
  EXPECT_EQ(page->GetLinkPane()->GetShownLink(), link);
  EXPECT_EQ(Height(list), 52) << "the list sits above the pane";
  EXPECT_EQ(Width(list), pageW - 34);
  EXPECT_EQ(page->GetTable()->SelectedRow(), page->CustObjectOffset(link));

  // A memo has no pane yet: the list takes the whole page again.
  page->SetObject(memo, 0, 1);
  EXPECT_FALSE(page->GetLinkPane()->IsVisible());
  EXPECT_EQ(page->GetLinkPane()->GetShownLink(), nullptr);
  EXPECT_EQ(Height(list), pageH - 30);
  EXPECT_EQ(page->GetShownObject(), memo);
}

TEST_F(CustHistoryTest, SelectingAKindSwitchedOffTurnsItOnButShowsNothing) {
  CMemo* memo = AddMemo("memo", Today());
  MakePage();
  page->SetKindShown(kHistKindMemo, false);
  page->BuildDisplayList();
  ASSERT_EQ(page->NumCustObjects(), 0);

  // The kind is switched on, but the list has not been rebuilt and the memo has no row to select.
  // It appears with the next BuildDisplayList.
  page->SetObject(memo, 0, 1);
  EXPECT_TRUE(page->GetKindShown(kHistKindMemo));
  EXPECT_EQ(page->GetShownObject(), nullptr);
  EXPECT_TRUE(plat::AlertsShown().empty());
  page->BuildDisplayList();
  EXPECT_EQ(page->NumCustObjects(), 1);

  // A kind the user may not see stays off, and the user is told.
  Grant(2002, 0);
  Rebuild();
  EXPECT_EQ(page->NumCustObjects(), 0);
  page->SetObject(memo, 0, 1);
  EXPECT_FALSE(page->GetKindShown(kHistKindMemo));
  EXPECT_EQ(page->GetShownObject(), nullptr);
  // No alert had been shown up to the check above, so this single one comes from the refused
  // selection.
  EXPECT_EQ(plat::AlertsShown().size(), 1u);
}

TEST_F(CustHistoryTest, ClearingARowNeedsTheKindsDeleteRight) {
  CMemo* memo = AddMemo("memo", Today());
  AddQuote("Roof", Today(), true);
  MakePage();
  CHistObject* row = page->FindLineForObject(memo);
  ASSERT_NE(row, nullptr);

  // The page is not rebuilt here: the delete right is looked up when the row is cleared. A refusal
  // fails with kFailCancelled before anything is removed, so the row can be used again below.
  Grant(2002, kRightSee | kRightChange);
  EXPECT_EQ(FailureOf([&] { page->DoObjectClear(row); }), kFailCancelled);
  EXPECT_TRUE(customer->GetMemoList()->Contains(memo));
  EXPECT_EQ(page->NumCustObjects(), 2);

  Grant(2002, kRightsAll);
  EXPECT_TRUE(page->DoObjectClear(row));
  EXPECT_EQ(customer->GetMemoList()->GetNumItems(), 0) << "never stored: gone at once";
  EXPECT_EQ(page->NumCustObjects(), 1);
}

TEST_F(CustHistoryTest, TheSummaryButtonOpensEveryRowAndATriangleOneRow) {
  AddMemo("Ring about the tiles", Today() - 3 * kDay);
  AddQuote("Roof", Today() + 7 * kDay, true);
  AddInvoice("Kitchen", Today() - 20 * kDay, {Today() - 2 * kDay}, 0, true);
  MakePage();
  C7IconButton* summary = page->GetSummaryButton();
  ASSERT_NE(summary, nullptr);

  ClickView(summary);
  EXPECT_EQ(OpenRows(), (std::vector<bool>{true, true, true}));
  EXPECT_TRUE(summary->GetState());

  // One row closes and two stay open, so the button keeps its state. It goes back only when the
  // last row is closed.
  ClickCell(0, 0);
  EXPECT_EQ(OpenRows(), (std::vector<bool>{false, true, true}));
  EXPECT_TRUE(summary->GetState()) << "rows are still open";
  ClickCell(1, 0);
  ClickCell(2, 0);
  EXPECT_EQ(OpenRows(), (std::vector<bool>{false, false, false}));
  EXPECT_FALSE(summary->GetState());
  EXPECT_EQ(page->GetShownObject(), nullptr) << "the triangle is no selection";

  // A click on a row's text selects it.
  ClickCell(1, 1);
  // Table row 1 is the second record, since NthCustObject counts from 1.
  EXPECT_EQ(page->GetShownObject(), page->NthCustObject(2));
  page->Refresh();
  // The window is drawn before its part of the screen is saved. The test checks that the picture
  // could be written, not what it shows.
  window->Update();
  Rect bounds;
  window->GetBounds(&bounds);
  EXPECT_EQ(plat::SaveScreenPNG(std::filesystem::path(::testing::TempDir()) / "customer-history-page.png", bounds),
            plat::noErr);
}

TEST_F(CustHistoryTest, AHistoryInsideAnotherPageWaitsForItsCustomer) {
  AddMemo("first", Today());
  window = new CToggleWind(1, kHistoryWindow, doc.get(), 1);
  auto* holder = new CPane(window->GetViewPane(), window, 300, 420, 0, 0, sizELASTIC, sizELASTIC);
  // Built by hand and not by MakePage, because the page must sit inside another pane and not
  // directly in the window.
  page = new CCustHistory(holder);
  EXPECT_FALSE(page->IsBuilt());
  EXPECT_EQ(page->NumCustObjects(), 0) << "its owner builds the list";
  AddMemo("before the build", Today());
  EXPECT_EQ(page->NumCustObjects(), 0) << "no notices before the list is built";

  page->BuildDisplayList();
  EXPECT_EQ(page->NumCustObjects(), 2);
  AddMemo("after", Today() - kDay);
  EXPECT_EQ(page->NumCustObjects(), 3);

  // The document lets go of its customer: the page shows nothing and hears
  // nothing more.
  page->CancelCustomerDependency();
  EXPECT_FALSE(page->IsBuilt());
  EXPECT_EQ(page->NumCustObjects(), 0);
  AddMemo("unheard", Today());
  EXPECT_EQ(page->NumCustObjects(), 0);
  // Following the customer and building the list are separate steps, and both are needed. The
  // fourth row is "unheard", which the customer kept while the page was not listening.
  page->DependUponCustomer(customer);
  page->BuildDisplayList();
  EXPECT_EQ(page->NumCustObjects(), 4);
}

// Counts the rows taken out of a page's list one at a time.
class RowsTakenOut : public CCollaborator {
 public:
  void ProviderChanged(CCollaborator*, long reason, void*) override {
    if (reason == kArrDeleted) ++count;
  }
  long count = 0;
};

// Closing a customer deletes its records after the page let go of it. A
// row left behind heard its record go and left on its own, looked for
// among all the rows, the table resized after each: a history of 40,000
// entries took minutes to close. The rows go when the customer is let go.
TEST_F(CustHistoryTest, LettingGoOfTheCustomerDropsEveryRowBeforeItsRecordsGo) {
  constexpr long kMemos = 300;
  // The memos are finished and one day apart, so the newest, "memo 0", is row 1.
  for (long n = 0; n < kMemos; ++n) AddMemo(("memo " + std::to_string(n)).c_str(), Today() - n * kDay, true);
  MakePage();
  ASSERT_EQ(page->NumCustObjects(), kMemos);
  // A record is shown when the customer is let go, so the page has to clear its selection along
  // with its rows.
  page->SetObject(page->NthCustObject(1), 1, 1);
  ASSERT_NE(page->GetShownObject(), nullptr);

  page->CancelCustomerDependency();
  EXPECT_EQ(page->NumCustObjects(), 0);
  EXPECT_EQ(page->GetTable()->GetRowCount(), 0);
  EXPECT_EQ(page->GetShownObject(), nullptr);

  RowsTakenOut rows;
  // The count starts only after the rows were dropped together, so it takes in just what the
  // deletion of the records causes.
  rows.DependUpon(page->GetDisplayList()->GetList());
  customer->GetMemoList()->DisposeItems();
  EXPECT_EQ(rows.count, 0) << "no row was left to remove one at a time";
  // The counter is a local and the page's list outlives it, so the tie is cut before the test goes
  // on.
  rows.CancelDependency(page->GetDisplayList()->GetList());

  // The page shows the customer again once it follows it.
  AddMemo("after", Today());
  page->DependUponCustomer(customer);
  page->BuildDisplayList();
  EXPECT_EQ(Listed(), (std::vector<std::string>{"after"}));
}

TEST_F(CustHistoryTest, ABodyIsInUseWhileItsHeadersRowIsOpen) {
  CQuoteHeader* listed = AddQuote("Roof", Today(), true);
  CQuoteObject* body = customer->AddNewQuote(listed);
  CQuoteHeader* hidden = AddQuote("Gone", Today(), true);
  CQuoteObject* hiddenBody = customer->AddNewQuote(hidden);
  // Marked before the page is built, so this header never gets a row although its body is loaded.
  hidden->SetResState(kResStateDeleted, true);
  MakePage();

  EXPECT_FALSE(page->UsingQuoteOrInvoice(body));
  // Setting the row open is enough. The body counts as in use by the row's state, not by the
  // table's height or the selection.
  page->FindLineForObject(listed)->SetOpen(true);
  EXPECT_TRUE(page->UsingQuoteOrInvoice(body));
  EXPECT_FALSE(page->UsingQuoteOrInvoice(hiddenBody)) << "its header has no row";
}

TEST_F(CustHistoryTest, ADetailPanesMenuIsInstalledOnceAndNeverOutlivesIt) {
  constexpr short kMenu = 11;
  MakePage();
  auto* plain = new NotingPane(page, 0);
  // A pane with menu ID 0 has no menu, and adding its menus changes nothing.
  plain->AddMenus();
  EXPECT_EQ(plain->GetDisplayedMenuID(), 0);
  delete plain;

  auto* pane = new NotingPane(page, kMenu);
  pane->RemoveMenus();
  // A negative index means that the menu is not installed.
  EXPECT_LT(gBartender->FindMenuIndex(kMenu), 0) << "nothing to remove";
  pane->AddMenus();
  pane->AddMenus();
  EXPECT_EQ(pane->GetDisplayedMenuID(), kMenu);
  pane->RemoveMenus();
  EXPECT_LT(gBartender->FindMenuIndex(kMenu), 0) << "installed once, so one removal takes it out";
  EXPECT_EQ(pane->GetDisplayedMenuID(), 0);

  pane->AddMenus();
  // The menu must really be installed here, or the check after the delete would pass without
  // proving anything.
  ASSERT_GE(gBartender->FindMenuIndex(kMenu), 0);
  delete pane;
  EXPECT_LT(gBartender->FindMenuIndex(kMenu), 0);
}

TEST_F(CustHistoryTest, TheHistoryMenuButtonGivesTheTableTheFocusFirst) {
  AddMemo("memo", Today());
  MakePage();
  auto* pane = new NotingPane(page, 0);
  auto* button = new CHistoryMenuButton(11, page, pane, 1031, 197, 1, 79, 18);
  // Puts the focus on the window, outside the page, so that the button has something to change.
  window->BecomeGopher(true);
  ASSERT_FALSE(page->FocusInside());

  LongRect frame;
  button->GetFrame(&frame);
  Rect r;
  button->FrameToWindR(&frame, &r);
  // These are window coordinates without the content area's offset, because DoClick is called
  // directly and not through the desktop as in ClickFrame.
  const Point where{short((r.top + r.bottom) / 2), short((r.left + r.right) / 2)};
  plat::ScriptMouse({{where, true}, {where, false}});
  button->DoClick(nullptr, where, 0, 0);
  EXPECT_EQ(gGopher, page->GetTable());
  EXPECT_TRUE(page->FocusInside());
}

}  // namespace cust_history_test
}  // namespace contactswindowtest
