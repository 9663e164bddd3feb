// A customer's history: memos added with fresh element ids and found by
// them, and the last and pending contacts derived from them and shown in
// the lists.

#include "tests/contacts/records/CustomerFilesFixture.h"

#include "app/CKeelixApp.h"
#include "documents/office/CPropsDoc.h"
#include "platform/clock/Ticks.h"
#include "prefs/CUserPrefs.h"
#include "prefs/PrefsRegistration.h"
#include "util/dates/DateText.h"

namespace recordstest {
namespace customer_history_test {

// Checks how a customer's memos turn into its last and pending contact, which element ids new
// memos receive, and which document a customer is shown in. The fixture gives each test an
// application, a properties document and the user preferences inside it. Tests put memos on a
// customer held in memory, then compare the header fields, the display text or the ids with
// expected values. Tests of ids hold the clock still first, because new ids are counted from the
// tick count. Only the last test makes customer files.
class HistoryTest : public CustomerFilesTest {
 protected:
  void SetUp() override {
    CustomerFilesTest::SetUp();
    RegisterPrefsClasses();
    app = std::make_unique<CKeelixApp>();
    props = std::make_unique<CPropsDoc>();
    app->SetPropsDoc(props.get());
    // Borrowed from the properties document, so it must not be used once props is reset.
    prefs = static_cast<CUserPrefs*>(props->GetUserPrefs());
    ASSERT_NE(prefs, nullptr);
  }
  void TearDown() override {
    // The manual clock outlives the fixture object, so it is switched off here, where a test that
    // ended early on a failed assertion passes too.
    plat::UseManualClock(false);
    // The application was given a plain pointer, so it has to let go of the document before the
    // document is destroyed.
    app->SetPropsDoc(nullptr);
    props.reset();
    app.reset();
    SetUserPrefsMaker({});
    CustomerFilesTest::TearDown();
  }
  std::unique_ptr<CKeelixApp> app;
  std::unique_ptr<CPropsDoc> props;
  CUserPrefs* prefs = nullptr;
};

struct HistoryMemo {
  const char* subject;
  long long date;
  bool done;
  bool deleted;
};

TEST_F(HistoryTest, TheLatestDoneMemoIsTheLastContactAndTheLatestOpenOneThePending) {
  struct Case {
    const char* what;
    std::vector<HistoryMemo> memos;
    const char* last;
    long long lastTime;
    const char* pending;
    long long pendingTime;
  };
  // Each row gives the memos in list order and the four header values they must lead to. On equal
  // dates the earlier memo stays: with two done memos of 500, "First" is kept, so only a strictly
  // later date replaces it.
  const Case cases[] = {
      {"none", {}, "", 0, "", 0},
      {"of two done memos of one date the first counts",
       {{"First", 500, true, false}, {"Second", 500, true, false}},
       "First", 500, "", 0},
      {"a later done memo replaces an earlier one",
       {{"Old", 100, true, false}, {"New", 900, true, false}},
       "New", 900, "", 0},
      {"open memos make the pending contact",
       {{"Done", 300, true, false}, {"Soon", 700, false, false}, {"Later", 800, false, false}},
       "Done", 300, "Later", 800},
      {"a memo marked deleted is nobody's contact",
       {{"Kept", 200, true, false}, {"Gone", 999, true, true}, {"Gone too", 999, false, true}},
       "Kept", 200, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CCustomer customer(false);
    // Whatever was there before is derived again.
    customer.GetHeader()->SetLastText("stale");
    customer.GetHeader()->SetLastTime(1);
    for (const HistoryMemo& m : c.memos) {
      auto* memo = new CMemo;
      memo->SetNotes(m.subject);
      memo->SetDate(m.date);
      memo->SetDone(m.done);
      customer.AppendMemo(memo);
      // Marked after it is appended, so the memo still stands in the list and the calculation
      // itself must pass over it. Otherwise the memos dated 999 would win over "Kept" at 200.
      if (m.deleted) memo->SetResState(kResStateDeleted, true);
    }
    // With no memos at all this must still overwrite the stale text and the time 1 with an empty
    // text and 0.
    customer.CalcLastMemos();
    EXPECT_STREQ(static_cast<const char*>(customer.GetHeader()->GetLastText()), c.last);
    EXPECT_EQ(customer.GetHeader()->GetLastTime(), c.lastTime);
    EXPECT_STREQ(static_cast<const char*>(customer.GetHeader()->GetPendingText()), c.pending);
    EXPECT_EQ(customer.GetHeader()->GetPendingTime(), c.pendingTime);
  }
}

TEST_F(HistoryTest, TheLastContactShownIsCheckedDatedAndAlsoReadFromTheListEntry) {
  const LongDateTime when = LongDateToSeconds(2026, 2, 3, 10, 0, 0);
  const std::string date = MyLongDateString(when, kLongDate);
  CCustomer customer(false);
  EXPECT_STREQ(static_cast<const char*>(customer.GetLastMemo(true)), "") << "no text and no time";

  customer.GetHeader()->SetLastTime(when);
  // The three bytes are the UTF-8 form of the check mark. The space after the date stays even when
  // no text follows it.
  EXPECT_EQ(std::string(customer.GetLastMemo(true)), "\xE2\x88\x9A" + date + " ") << "a time without text";
  customer.GetHeader()->SetLastText("Called");
  customer.GetHeader()->SetPendingText("Visit");
  customer.GetHeader()->SetPendingTime(when);
  EXPECT_EQ(std::string(customer.GetLastMemo(true)), "\xE2\x88\x9A" + date + " Called");
  EXPECT_EQ(std::string(customer.GetLastMemo(false)), date + " Visit") << "no check mark for the pending one";

  // A listed customer answers from its packed entry.
  CCustomer listed(true);
  // Made only now, after the texts and times are set, so that the entry can carry them.
  listed.SetListData(new CCustHandle(&customer));
  EXPECT_STREQ(static_cast<const char*>(listed.GetLastMemoText(true)), "Called");
  EXPECT_EQ(listed.GetLastMemoTime(false), when);
  EXPECT_EQ(std::string(listed.GetLastMemo(true)), "\xE2\x88\x9A" + date + " Called");
}

TEST_F(HistoryTest, NewMemosTakeTheTickCountRaisedPastLiveMemos) {
  CCustomer customer(false);
  plat::UseManualClock(true);
  plat::SetTicks(1000);
  auto* a = customer.AddNewMemo();
  auto* b = customer.AddNewMemo();
  // The clock stands at 1000, so counting starts at 1001. The second memo finds 1001 held by a
  // live memo and moves on to 1002.
  EXPECT_EQ(a->GetDBElementID(), 1001);
  EXPECT_EQ(b->GetDBElementID(), 1002);
  EXPECT_EQ(a->GetContainer(), &customer);
  EXPECT_EQ(customer.FindMemoByID(1002), b);

  // A deleted memo's id may be given again; a live one's never.
  a->SetResState(kResStateDeleted, true);
  auto* c = customer.AddNewMemo();
  // The deleted memo is still in the list under 1001, ahead of the new one, so a find that stopped
  // at the first matching id would return the wrong memo.
  EXPECT_EQ(c->GetDBElementID(), 1001);
  EXPECT_EQ(customer.FindMemoByID(1001), c) << "the live one of the id";

  customer.RemoveMemo(b);
  EXPECT_EQ(customer.FindMemoByID(1002), nullptr);
  // Marking leaves a memo in the list while removing takes it out, so a and c remain.
  EXPECT_EQ(customer.GetMemoList()->GetNumItems(), 2);
}

// The id given is the first from the clock's on that no live memo has,
// whatever order the memos stand in.
TEST_F(HistoryTest, ANewMemosIDIsTheFirstFromTheClocksThatNoLiveMemoHas) {
  struct Case {
    const char* why;
    std::vector<long> live, deleted;
    long id;
  };
  // The run out of order shows why one pass over the list is not enough. Raising 1001 on each
  // match while walking 1004, 1001, 1003, 1002, 1006 would end at 1003, which is taken; the first
  // free id is 1005.
  const std::vector<Case> cases = {
      {"none taken", {}, {}, 1001},
      {"only ids below the clock's and above the first free one", {5, 999, 1000, 1003}, {}, 1001},
      {"a run out of order", {1004, 1001, 1003, 1002, 1006}, {}, 1005},
      {"the same id twice", {1001, 1001, 1002}, {}, 1003},
      {"a deleted memo's id", {1001, 1003}, {1002}, 1002},
  };
  plat::UseManualClock(true);
  plat::SetTicks(1000);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    CCustomer customer(false);
    const auto add = [&customer](long id, bool deleted) {
      auto* memo = new CMemo;
      memo->SetElementID(id);
      memo->SetResState(kResStateDeleted, deleted);
      // Appended directly so that the memos keep the ids of the case, including duplicates that
      // AddNewMemo would not hand out.
      customer.GetMemoList()->Append(memo);
    };
    for (const long id : c.live) add(id, false);
    for (const long id : c.deleted) add(id, true);
    EXPECT_EQ(customer.AddNewMemo()->GetDBElementID(), c.id);
  }
}

TEST_F(HistoryTest, ANewMemoIsDoneUnlessTheUserWantsThemOpen) {
  CCustomer customer(false);
  // With this preference bit clear a new memo starts as done; with it set, as open.
  prefs->SetPrefAttr(2, 0x80000, false);
  EXPECT_TRUE(customer.AddNewMemo()->GetDone());
  prefs->SetPrefAttr(2, 0x80000, true);
  EXPECT_FALSE(customer.AddNewMemo()->GetDone());
}

TEST_F(HistoryTest, FindsOnListsThatAreNotThereAnswerNone) {
  // Made in the list form, without its records loaded, so every find below has to answer null
  // instead of relying on a list being there.
  CCustomer listed(true);
  EXPECT_EQ(listed.FindMemoByID(1), nullptr);
  EXPECT_EQ(listed.FindDocByID(1), nullptr);
  EXPECT_EQ(listed.FindQuoteHeaderByID(1), nullptr);
  EXPECT_EQ(listed.FindInvoiceHeaderByRes(1), nullptr);
  EXPECT_EQ(listed.FindEMailByID(1), nullptr);
}

// Another customer shown in a document that accepts reuse.
class ReusedDoc : public CCustInfo {
 public:
  explicit ReusedDoc(CCustomer* customer) : CCustInfo(customer, kLoadMaskFull, false, false, false) {}
  // Returning true tells the caller that the customer was taken over. Nothing is loaded; the
  // pointer only records that the call came.
  bool DisplayNewCustomer(CCustomer* customer) override {
    shown = customer;
    return true;
  }
  CCustomer* shown = nullptr;
};

TEST_F(HistoryTest, ACustomerIsShownInADocumentThatAcceptsReuseWhenTheUserWantsIt) {
  MakeOwnFile("Acme");
  MakeOwnFile("Beta");
  auto acme = Listed("Acme");
  auto beta = Listed("Beta");
  ReusedDoc reused(acme.get());
  reused.SetReuse(true);

  // With the bit set, beta goes to the document made for acme and gets none of its own. With it
  // cleared below, the same document is passed over although it still accepts reuse.
  prefs->SetPrefAttr(3, 0x80000, true);
  EXPECT_EQ(beta->DisplayInfoDoc(), &reused);
  EXPECT_EQ(reused.shown, beta.get());
  EXPECT_EQ(beta->GetInfoDoc(), nullptr);

  prefs->SetPrefAttr(3, 0x80000, false);
  // Cleared so that another call to the reused document would show.
  reused.shown = nullptr;
  CBaseDoc* own = beta->DisplayInfoDoc();
  EXPECT_EQ(reused.shown, nullptr);
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(beta->GetInfoDoc(), own);
  auto* doc = dynamic_cast<CCustInfo*>(own);
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(doc->GetLoadMask(), kLoadMaskFull);
  EXPECT_STREQ(static_cast<const char*>(doc->GetCustObject()->GetName()), "Beta") << "its file was read";
}

}  // namespace customer_history_test
}  // namespace recordstest
