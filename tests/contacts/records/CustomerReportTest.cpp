// Report runs over a small office: which customers' files a report opens,
// which customers its conditions accept, and the rows and cells they add.

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "contacts/records/CContactList.h"
#include "contacts/records/CCustProp.h"
#include "contacts/records/CustomerReport.h"
#include "documents/links/CCustHotLinks.h"
#include "documents/links/CFileLink.h"
#include "documents/office/CPropsUserList.h"
#include "documents/office/PropsIds.h"
#include "documents/privileges/CPropsPrivileges.h"
#include "platform/text/Utf8.h"
#include "reports/model/CReportRow.h"
#include "reports/model/CSearchForList.h"
#include "reports/model/CSearchWhereList.h"
#include "tests/contacts/records/CustomerFilesAppFixture.h"

namespace recordstest {
namespace customer_report_test {

// Runs CCustomer::MakeReport over customers built in memory or read from record files and checks
// the rows, cells and hot links that come out. Columns and Conditions turn short brace lists into
// the two search lists a report takes, and Rows collects what it adds. A customer held as a list
// entry is answered from that entry, its file being opened when the report needs memos the entry
// says exist, while one open in full is answered from memory. Runs also share global state, such
// as gReportHasValidListCusts, which the fixture resets. S makes a CString comparable with
// ordinary strings.
std::string S(const CString& s) { return static_cast<const char*>(s); }

// The defaults describe a plain text column showing single values, so only number or calculated
// columns have to name the last two members.
struct Column {
  OSType kind;
  OSType field;
  short type = kSearchTypeText;
  OSType calc = kCalcSingle;
};

struct Condition {
  OSType kind;
  OSType field;
  const char* text;
  // Joins this condition to the one after it: Hull with kWhereOr followed by boiler reads "Hull or
  // boiler". On the last condition there is nothing left to join.
  unsigned short op = kWhereAnd;
};

// The order given is the order of the cells: the second column here is read back as cell 2 of a
// row.
std::unique_ptr<CSearchForList> Columns(std::initializer_list<Column> columns) {
  auto list = std::make_unique<CSearchForList>();
  for (const Column& c : columns) {
    auto* line = new CSearchLine;
    line->SetDef(c.kind, c.field, c.type, c.calc);
    list->Append(line);
  }
  return list;
}

// "Contains" conditions over texts.
std::unique_ptr<CSearchWhereList> Conditions(std::initializer_list<Condition> conditions) {
  // An empty brace list gives a list without conditions, which rules nothing out.
  auto list = std::make_unique<CSearchWhereList>();
  for (const Condition& c : conditions) {
    auto* line = new CSearchWhereLine;
    line->SetDef(c.kind, c.field, kSearchTypeText, kCalcSingle);
    line->SetTextValue(c.text);
    line->SetOperator(c.op);
    list->Append(line);
  }
  return list;
}

struct Rows : CObjectList {
  Rows() : CObjectList(true, false, false, false) {}
  CReportRow* Row(long i) { return static_cast<CReportRow*>(NthItem(i)); }
  // Row and cell both count from 1. The row has to exist, so the tests assert the number of rows
  // before they read from it.
  std::string Text(long row, long cell) { return S(Row(row)->GetCell(cell)->GetTextValue()); }
};

constexpr OSType kName = FourCC("2Cnm");
constexpr OSType kTown = FourCC("2Twn");
constexpr OSType kMemoText = FourCC("2MTx");
// Reported in minutes although a memo stores seconds: 120 comes out as 2.
constexpr OSType kDuration = FourCC("2MDr");

class CustomerReportTest : public CustomerFilesAppTest {
 protected:
  void SetUp() override {
    CustomerFilesAppTest::SetUp();
    // A run can leave this false, as the test of a changed file shows, so every test starts from
    // true.
    gReportHasValidListCusts = true;
  }
  // A customer of its own file as the contact list holds it: an entry
  // made from `shown` (what the entry says), dated as the file unless told
  // otherwise.
  std::unique_ptr<CCustomer> Entry(const std::string& file, CCustomer& shown, bool fileDate = true) {
    FileRef ref = Ref(file);
    auto customer = std::make_unique<CCustomer>(&ref, 0, true);
    // The entry is made from `shown` and not from the file, which lets a test have the two
    // disagree.
    customer->SetListData(new CCustHandle(&shown));
    customer->SetDataDepth(kCustDepthListEntry);
    // With `fileDate` false the date is left to the test, which can then make the entry look older
    // than its file.
    if (fileDate) customer->SetFileAttr();
    return customer;
  }
  // This customer has no file; it serves only as the source of an entry's contents.
  static std::unique_ptr<CCustomer> Shown(const std::string& name, const std::vector<MemoSpec>& memos) {
    auto shown = std::make_unique<CCustomer>(false);
    Fill(shown.get(), name, memos);
    return shown;
  }
  // Changes the customer in memory and not its file, which is how a test gets a memo that has not
  // been saved. The duration is in seconds.
  static CMemo* AddMemo(CCustomer* customer, const char* text, unsigned long seconds = 0) {
    auto* memo = new CMemo;
    memo->SetNotes(CString(text));
    memo->SetDuration(seconds);
    customer->AppendMemo(memo);
    return memo;
  }
};

// Used for the file and for the entry alike, so that the two agree unless a test gives the entry
// something else.
const std::vector<MemoSpec> kAcmeMemos = {{"call about boiler", 1000, true}, {"visit", 2000, false}};

TEST_F(CustomerReportTest, AMemoReportOpensOnlyTheFilesWhoseEntryHasMemos) {
  MakeOwnFile("Acme", kAcmeMemos);
  MakeOwnFile("Bare");
  auto acmeShown = Shown("Acme", kAcmeMemos);
  auto bareShown = Shown("Bare", {});
  auto acme = Entry("Acme", *acmeShown);
  // Both entries are made before Bare's file is overwritten, because they take their dates from
  // the files.
  auto bare = Entry("Bare", *bareShown);
  // Reading Bare's file now would fail the run.
  std::ofstream(folder / "Bare", std::ios::trunc) << "not a record file";

  auto columns = Columns({{kReportContact, kName}, {kReportMemo, kMemoText}});
  auto conditions = Conditions({});
  Rows rows;
  acme->MakeReport(columns.get(), conditions.get(), &rows);
  EXPECT_EQ(FailureOf([&] { bare->MakeReport(columns.get(), conditions.get(), &rows); }), 0);

  // Both rows are Acme's, one for each memo. Bare adds none, although its name could have filled
  // the first column.
  ASSERT_EQ(rows.GetNumItems(), 2);
  EXPECT_EQ(rows.Text(1, 1), "Acme");
  EXPECT_EQ(rows.Text(1, 2), "call about boiler");
  EXPECT_EQ(rows.Text(2, 2), "visit");
  auto* link = dynamic_cast<CMemoHotLink*>(rows.Row(1)->GetHotLink());
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(S(link->GetName()), "call about boiler");
  plat::FSSpec target{};
  // Starts at a value no customer here has, so the 0 checked below must have been written by the
  // link.
  long sub = -1;
  link->GetFileSpec(&target, &sub);
  EXPECT_EQ(plat::PStringView(target.name), "Acme");
  EXPECT_EQ(sub, 0);
  EXPECT_TRUE(gReportHasValidListCusts);
  for (CCustomer* c : {acme.get(), bare.get()}) {
    EXPECT_EQ(c->GetDataDepth(), kCustDepthListEntry) << "back at its depth";
    EXPECT_EQ(FailureOf([&] { c->GetLists(); }), 39) << "the loaded lists dropped";
  }

  // A total over memos gives a customer without memos its row all the
  // same, with the total left unset, still without opening the file.
  auto totals = Columns({{kReportContact, kName}, {kReportMemo, kDuration, kSearchTypeNumber, kCalcTotal}});
  Rows totalRows;
  bare->MakeReport(totals.get(), conditions.get(), &totalRows);
  // Unlike the plain memo column above, which gave Bare no row, a calculated column does not need
  // a memo to make one.
  ASSERT_EQ(totalRows.GetNumItems(), 1);
  EXPECT_EQ(totalRows.Text(1, 1), "Bare");
  EXPECT_FALSE(totalRows.Row(1)->GetCell(2)->GetValueSet());
}

TEST_F(CustomerReportTest, AFileChangedSinceItsEntryIsReadBeforeTheListsFirstScan) {
  MakeOwnFile("Acme", kAcmeMemos);
  // The entry was made before the memos were written.
  auto stale = Shown("Acme", {});
  auto acme = Entry("Acme", *stale, false);
  // A date that differs from the file's, so a run that compares the two sees that the entry is out
  // of date.
  acme->SetModDate(1);
  auto columns = Columns({{kReportMemo, kMemoText}});
  auto conditions = Conditions({});

  // The entry lists no memos, so this run makes no rows even though the file holds two.
  Rows trusted;
  acme->MakeReport(columns.get(), conditions.get(), &trusted);
  EXPECT_EQ(trusted.GetNumItems(), 0) << "without a contact list the entry is taken at its word";
  EXPECT_TRUE(gReportHasValidListCusts);

  // The list is not passed to MakeReport, yet its existence changes the result. As it has not been
  // scanned yet, the entry's date of 1 is held against the file's and the two memos are read from
  // the file.
  CContactList list;
  ASSERT_EQ(list.GetLastScanTime(), 0ul);
  Rows rows;
  acme->MakeReport(columns.get(), conditions.get(), &rows);
  ASSERT_EQ(rows.GetNumItems(), 2);
  EXPECT_EQ(rows.Text(1, 1), "call about boiler");
  // The run that had to go past the entry clears the flag; the run that trusted the entry left it
  // true.
  EXPECT_FALSE(gReportHasValidListCusts);
  // Reading the file was temporary: the customer goes back to being a list entry.
  EXPECT_EQ(acme->GetDataDepth(), kCustDepthListEntry);
}

TEST_F(CustomerReportTest, ACustomerOpenInFullIsAnsweredFromMemoryNotReloaded) {
  MakeOwnFile("Acme", kAcmeMemos);
  FileRef ref = Ref("Acme");
  auto* customer = new CCustomer(&ref, 0, false);
  CCustInfo doc(customer, kLoadMaskAll, false, true, true);
  plat::FSSpec spec = Spec("Acme");
  doc.OpenFSFile(&spec);
  ASSERT_EQ(customer->GetDataDepth(), kCustDepthFull);
  // A memo not saved yet, and a date the file no longer has.
  AddMemo(customer, "not saved yet");
  customer->SetModDate(1);
  // An old date and an unscanned contact list are what made the previous test read the file. Here
  // the full depth has to outweigh both, or the unsaved memo would be at risk.
  CContactList list;
  auto columns = Columns({{kReportMemo, kMemoText}});
  auto conditions = Conditions({});
  Rows rows;
  customer->MakeReport(columns.get(), conditions.get(), &rows);
  // Two memos from the file and the unsaved one. A reload would show as 2 if it replaced the
  // memos, or as 5 if it added them again.
  EXPECT_EQ(rows.GetNumItems(), 3);
  EXPECT_EQ(customer->GetMemoList()->GetNumItems(), 3);
  EXPECT_EQ(customer->GetDataDepth(), kCustDepthFull);
}

TEST_F(CustomerReportTest, LoadFailuresPassOnAndLeaveTheCustomerAtItsDepth) {
  MakeOwnFile("Acme", kAcmeMemos);
  auto shown = Shown("Acme", kAcmeMemos);
  auto acme = Entry("Acme", *shown);
  // Removed after the entry was made, so the entry still promises memos and the run has to try to
  // open the file.
  fs::remove(folder / "Acme");
  auto columns = Columns({{kReportMemo, kMemoText}});
  auto conditions = Conditions({});
  Rows rows;
  EXPECT_NE(FailureOf([&] { acme->MakeReport(columns.get(), conditions.get(), &rows); }), 0);
  EXPECT_EQ(rows.GetNumItems(), 0);
  // The failure leaves MakeReport early, so the depth and the shared address index have to be put
  // back on that path too, or a later run would start from the wrong state.
  EXPECT_EQ(acme->GetDataDepth(), kCustDepthListEntry);
  EXPECT_EQ(gCustomerReportAddrIndex, 0);
}

TEST_F(CustomerReportTest, TownOrMemoSubjectAcceptsEitherAndRowsOnlyForAddressesNotRuledOut) {
  // Town contains "Hull", or a memo contains "boiler"; a row per address
  // and per memo.
  auto conditions = Conditions({{kReportAddress, kTown, "Hull", kWhereOr}, {kReportMemo, kMemoText, "boiler"}});
  auto columns = Columns({{kReportAddress, kTown}, {kReportMemo, kMemoText}});
  struct Case {
    const char* what;
    std::vector<const char*> towns;
    std::vector<const char*> memos;
    std::vector<std::string> rows;
  };
  // An address gets a row when its own town matches and a memo when its own text does. In the
  // second case Hull and boiler each give a row, while York and visit, which belong to the same
  // accepted customer, give none.
  const Case cases[] = {
      {"a matching memo only", {"Leeds", "York"}, {"call about boiler", "invoice sent"}, {"memo call about boiler"}},
      {"a matching town and memo", {"Hull", "York"}, {"boiler", "visit"}, {"address Hull", "memo boiler"}},
      {"a matching town only", {"York", "Hull"}, {"visit"}, {"address Hull"}},
      {"neither", {"Leeds"}, {"visit"}, {}},
  };
  for (const Case& c : cases) {
    CCustomer customer(false);
    customer.SetName(c.what);
    for (std::size_t i = 0; i < c.towns.size(); ++i) {
      // A new customer already has its first address, so one is added only from the second town
      // on. Addresses count from 1, hence i + 1.
      if (i > 0) customer.GetNewAddress();
      customer.SetTown(c.towns[i], long(i + 1));
    }
    for (const char* m : c.memos) AddMemo(&customer, m);
    Rows rows;
    customer.MakeReport(columns.get(), conditions.get(), &rows);
    // Kept in the order the rows were added, so the comparison also checks that address rows come
    // before memo rows.
    std::vector<std::string> made;
    for (long i = 1; i <= rows.GetNumItems(); ++i) {
      CFileHotLink* link = rows.Row(i)->GetHotLink();
      // The kind of link tells what a row stands for, and with it which cell to read: the town in
      // cell 1 or the memo text in cell 2.
      if (dynamic_cast<CAddressHotLink*>(link))
        made.push_back("address " + rows.Text(i, 1));
      else if (dynamic_cast<CMemoHotLink*>(link))
        made.push_back("memo " + rows.Text(i, 2));
      else
        made.push_back("other");
    }
    EXPECT_EQ(made, c.rows) << c.what;
  }
}

TEST_F(CustomerReportTest, AnOrJoinedEvaluationComparesEachAddressItself) {
  // (town Hull or memo boiler) and (memo call or town Hull): the Hull
  // address meets both groups, though the York address was tested last and
  // no single memo meets either group alone.
  auto conditions = Conditions({{kReportAddress, kTown, "Hull", kWhereOr},
                                {kReportMemo, kMemoText, "boiler"},
                                {kReportMemo, kMemoText, "call", kWhereOr},
                                {kReportAddress, kTown, "Hull"}});
  auto columns = Columns({{kReportAddress, kTown}});
  CCustomer customer(false);
  customer.SetName("Acme");
  customer.GetNewAddress();
  customer.SetTown("Hull", 1);
  // York comes second so that it is tested last. If its result were reused for the whole customer,
  // the Hull address would be lost.
  customer.SetTown("York", 2);
  // This memo meets only the first group and the next one only the second, so the row has to come
  // from the Hull address, which meets both by itself.
  AddMemo(&customer, "boiler");
  AddMemo(&customer, "call");
  Rows rows;
  customer.MakeReport(columns.get(), conditions.get(), &rows);
  ASSERT_EQ(rows.GetNumItems(), 1);
  EXPECT_EQ(rows.Text(1, 1), "Hull");
}

TEST_F(CustomerReportTest, ATotalOverMemosGivesOneRowSummingTheMatchingMemos) {
  CCustomer customer(false);
  customer.SetName("Acme");
  AddMemo(&customer, "call A", 120);
  AddMemo(&customer, "call B", 300);
  // Does not contain "call", so its 10 minutes stay out; counted in, they would make the total 17
  // and not 7.
  AddMemo(&customer, "visit", 600);
  auto columns = Columns({{kReportContact, kName},
                          {kReportMemo, kDuration, kSearchTypeNumber, kCalcTotal},
                          {kReportMemo, kDuration, kSearchTypeNumber, kCalcAverage}});
  auto conditions = Conditions({{kReportMemo, kMemoText, "call"}});
  Rows rows;
  customer.MakeReport(columns.get(), conditions.get(), &rows);
  ASSERT_EQ(rows.GetNumItems(), 1);
  EXPECT_EQ(rows.Text(1, 1), "Acme");
  EXPECT_DOUBLE_EQ(rows.Row(1)->GetCell(2)->GetNumValue(), 7) << "2 + 5 minutes";
  // The average is taken over the two matching memos, 7 / 2, and not over all three.
  EXPECT_DOUBLE_EQ(rows.Row(1)->GetCell(3)->GetNumValue(), 3.5);
  EXPECT_NE(dynamic_cast<CFileHotLink*>(rows.Row(1)->GetHotLink()), nullptr);
  EXPECT_EQ(dynamic_cast<CAddressHotLink*>(rows.Row(1)->GetHotLink()), nullptr) << "the customer, not an address";

  // No memo matching: no row.
  auto none = Conditions({{kReportMemo, kMemoText, "fax"}});
  Rows noRows;
  // Here a condition fails, so the total makes no row. The customer without memos in the first
  // test got one because no condition was set.
  customer.MakeReport(columns.get(), none.get(), &noRows);
  EXPECT_EQ(noRows.GetNumItems(), 0);
}

TEST_F(CustomerReportTest, APropertyColumnIsReadFromTheListEntry) {
  auto size = std::make_unique<CCustProp>();
  // The four characters of the ID are also the field code by which a column asks for the property.
  size->SetStringID(CString("SIZE"));
  size->SetPropType(kPropNumber);
  auto note = std::make_unique<CCustProp>();
  note->SetStringID(CString("NOTE"));
  note->SetPropType(kPropText);
  // A value of this property belongs to one address and not to the customer as a whole.
  note->SetPersonLevel(true);
  CCustomer customer(false);
  customer.SetName("Acme");
  customer.GetNewAddress();
  customer.SetContactLast("Ann", 1);
  customer.SetContactLast("Bob", 2);
  customer.AddNewPropValue(size.get())->SetNumValue(12.5);
  // The value is stored under the address's ID, so the position 2 is first turned into that ID.
  customer.AddNewPropValue(note.get(), customer.GetAddrIDByIndex(2))->SetTextValue(CString("hello"));
  // Set once all the values are in. The customer has no file to load, so the columns can be filled
  // only from what it holds.
  customer.SetDataDepth(kCustDepthListEntry);

  auto columns = Columns({{kReportAddress, FourCC("2Cpw")},
                          {kReportAddress, FourCC("NOTE")},
                          {kReportContact, FourCC("SIZE"), kSearchTypeNumber}});
  auto conditions = Conditions({});
  Rows rows;
  customer.MakeReport(columns.get(), conditions.get(), &rows);
  ASSERT_EQ(rows.GetNumItems(), 2);
  EXPECT_EQ(rows.Text(1, 1), "Ann");
  EXPECT_FALSE(rows.Row(1)->GetCell(2)->GetValueSet()) << "Ann has no note";
  EXPECT_EQ(rows.Text(2, 1), "Bob");
  EXPECT_EQ(rows.Text(2, 2), "hello");
  // SIZE belongs to the whole customer, so its value is repeated in the row of each address.
  for (long i = 1; i <= 2; ++i) EXPECT_DOUBLE_EQ(rows.Row(i)->GetCell(3)->GetNumValue(), 12.5);
  auto* link = dynamic_cast<CAddressHotLink*>(rows.Row(2)->GetHotLink());
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(link->GetAddressIndex(), 2);
  EXPECT_EQ(S(link->GetName()), "Bob");
}

TEST_F(CustomerReportTest, ADocumentLinkColumnIsFilledByTheLinkThroughTheSameCell) {
  {
    // The inner block closes the stream, so the file is complete before its spec and the link are
    // made.
    std::ofstream out(folder / "offer.pdf");
    out << "offer";
  }
  plat::FSSpec spec = Spec("offer.pdf");
  CCustomer customer(false);
  customer.SetName("Acme");
  auto* doc = new CFileLink(&spec);
  // The row's hot link gives this ID back as its source ID, which ties the row to this document
  // link.
  doc->SetElementID(42);
  customer.GetDocLinkList()->Append(doc);
  auto columns = Columns({{kReportLinkedDocs, FourCC("2DFn")}, {kReportContact, kName}});
  auto conditions = Conditions({});
  Rows rows;
  customer.MakeReport(columns.get(), conditions.get(), &rows);
  ASSERT_EQ(rows.GetNumItems(), 1);
  EXPECT_EQ(rows.Text(1, 1), "offer.pdf");
  EXPECT_EQ(rows.Text(1, 2), "Acme");
  auto* link = dynamic_cast<CDocHotLink*>(rows.Row(1)->GetHotLink());
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(link->GetSourceID(), 42);
  EXPECT_EQ(S(link->GetName()), "offer.pdf");

  // A run whose condition ruled the link out leaves nothing behind for the
  // next run over the same customer in memory.
  auto ruledOut = Conditions({{kReportLinkedDocs, FourCC("2DFn"), "invoice"}});
  Rows none;
  customer.MakeReport(columns.get(), ruledOut.get(), &none);
  EXPECT_EQ(none.GetNumItems(), 0);
  Rows again;
  customer.MakeReport(columns.get(), conditions.get(), &again);
  EXPECT_EQ(again.GetNumItems(), 1);
}

// An e-mail as a report sees it: a record of one owner.
class OwnedMail : public CDBReportObject, public CReportOwnedRecord {
 public:
  explicit OwnedMail(unsigned long owner) : CDBReportObject(16723, FourCC("eMal"), 0, false, false), owner(owner) {}
  // 0 stands for a record without an owner and is judged by kPrivNoOwnersRecords; an owner other
  // than the local user is judged by kPrivOtherUsersRecords.
  unsigned long GetReportOwner() override { return owner; }
  unsigned long owner;
};

TEST_F(CustomerReportTest, RowsOfOtherUsersMailAndOfHistoryNeedTheirPrivileges) {
  props->Users()->SetLocalUser(kLocalUser);
  // Being administrator does not lift the checks: the cases without the right they need still
  // expect no row.
  props->Privileges()->SetAdministrator(true);
  CCustomer customer(false);
  customer.SetName("Acme");
  auto columns = Columns({{kReportEMail, FourCC("2ESb")}});
  struct Case {
    unsigned long owner;
    unsigned char otherRights;
    unsigned char noOwnerRights;
    bool row;
  };
  // The local user's own mail needs neither right. Each refused case grants the other of the two
  // rights, so a check that mixed them up would let a row through.
  const Case cases[] = {
      {kLocalUser, 0, 0, true}, {9, kRightsAll, 0, true},  {9, 0, kRightsAll, false},
      {0, 0, kRightsAll, true}, {0, kRightsAll, 0, false},
  };
  for (const Case& c : cases) {
    props->Privileges()->SetUserPrivs(kPrivOtherUsersRecords, c.otherRights, kLocalUser);
    props->Privileges()->SetUserPrivs(kPrivNoOwnersRecords, c.noOwnerRights, kLocalUser);
    OwnedMail mail(c.owner);
    Rows rows;
    // Adds the row directly, without MakeReport, so that the check on the mail's owner is tested
    // by itself.
    customer.AddReportRow(&mail, columns.get(), &rows);
    EXPECT_EQ(rows.GetNumItems(), c.row ? 1 : 0) << c.owner << "/" << int(c.otherRights) << int(c.noOwnerRights);
  }

  // Without the right to see memos a memo column collects nothing, and the
  // customer's own row stands in.
  AddMemo(&customer, "call");
  auto memoColumns = Columns({{kReportContact, kName}, {kReportMemo, kMemoText}});
  auto conditions = Conditions({});
  for (bool granted : {true, false}) {
    props->Privileges()->SetUserPrivs(kPrivReportMemos, granted ? kRightsAll : 0, kLocalUser);
    Rows rows;
    customer.MakeReport(memoColumns.get(), conditions.get(), &rows);
    ASSERT_EQ(rows.GetNumItems(), 1);
    EXPECT_EQ(rows.Text(1, 2), granted ? "call" : "") << granted;
    // Both runs give one row, so the type of the link is what separates the memo's row from the
    // customer's own.
    EXPECT_EQ(dynamic_cast<CMemoHotLink*>(rows.Row(1)->GetHotLink()) != nullptr, granted);
  }
}

}  // namespace customer_report_test
}  // namespace recordstest
