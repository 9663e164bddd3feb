// A user's columns record of a price list ('pHed'): its bytes, the older
// layouts and their column numbers, damaged records, which record a user
// starts from, and writing it back when the list closes, also when the
// record is not where the list thought it was.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/core/Failures.h"
#include "products/records/CPriceColumns.h"
#include "store/objects/CIdleListDispose.h"
#include "store/recordfile/RecordStatus.h"
#include "tests/products/records/PriceListFixture.h"
#include "tests/products/records/PriceListTestWindow.h"

namespace recordstest {
namespace price_columns_test {

// Builds record bytes by hand and compares them with what a list takes from them and stores again.
// The small builders feed Body, which lays a record out for a given version. The form tests load
// such bytes straight into a CPriceColumns tied to a list, without a file. The file tests put
// records into a real list file first, open the list over it, close or save it, and read the
// record back through a second list. They look at the window through LastTestWindow and at alerts
// through shared collections, so the alerts are cleared just before the step under test.
struct Col {
  long field;
  long width;
};

Bytes RectBytes(short top, short left, short bottom, short right) {
  return Cat({Short(top), Short(left), Short(bottom), Short(right)});
}

// The count comes first, then field and width for each column in display order, so kUserCols gives
// 10, then 1 and 90, then 2 and 200. The count follows the vector's size, which lets a test claim
// eleven columns.
Bytes ColBytes(const std::vector<Col>& cols) {
  Bytes out = Short(static_cast<unsigned short>(cols.size()));
  for (const Col& c : cols) out = Cat({out, Word(c.field), Word(c.width)});
  return out;
}

// Field 20 leads and fields 8 and 9 have width 0. The tests that expect a list to keep or show its
// defaults repeat this order, so a change here must be made there too.
const std::vector<Col> kDefaultCols = {{20, 150}, {1, 150}, {2, 150}, {3, 150}, {4, 150},
                                       {5, 150},  {6, 150}, {7, 150}, {8, 0},   {9, 0}};

// Tab, "¬", field f from column f, the code required, name and
// description on, the rest off, quotes kept.
Bytes DefaultImportBytes() {
  Bytes out = Hex("09 AC");
  for (int i = 1; i <= kSequenceFields; ++i) out.push_back(static_cast<unsigned char>(i));
  // Field 1 gets state 0, fields 2 and 3 get 1, and fields from 4 on get 2. State 0 is therefore
  // "required", which the test of a mapping without the code relies on.
  for (int i = 1; i <= kSequenceFields; ++i) out.push_back(i == 1 ? 0 : (i <= 3 ? 1 : 2));
  return Cat({out, Hex("00 00")});
}

// Comma-delimited, fields 1, 2 and 7 on, quotes dropped.
ImportSequence CommaImport() {
  ImportSequence seq;
  // The defaults go in first because SeqBytes later copies the whole struct, so a member left
  // unset would put undefined bytes into the record.
  SetDefaultImportSeq(&seq);
  seq.delimiter = ',';
  // The array counts from 0, so entry 6 is field 7. Fields 1 to 3 keep their default states.
  seq.fieldState[6] = 1;
  seq.dropQuotes = 1;
  return seq;
}

// Copies the object's memory as it stands, so these records hold a sequence exactly as the struct
// lays it out. Adding or reordering members changes the expected bytes.
Bytes SeqBytes(const void* seq, std::size_t size) {
  const auto* p = static_cast<const unsigned char*>(seq);
  return Bytes(p, p + size);
}

// The older layouts of the two sequences (40 fields).
Bytes OldImportBytes(const ImportSequence& seq) {
  Bytes out = {seq.delimiter, seq.lineBreakChar};
  // Only the first kOldSequenceFields entries of each array are taken; later fields have no place
  // in the old layout.
  out.insert(out.end(), seq.sourceColumn, seq.sourceColumn + kOldSequenceFields);
  out.insert(out.end(), seq.fieldState, seq.fieldState + kOldSequenceFields);
  out.push_back(seq.dropQuotes);
  return out;
}
// 2C is a comma, while SemicolonExport uses a semicolon. The delimiter alone thus tells a test
// which of the two layouts was read.
Bytes OldExportBytes() { return Cat({Hex("2C AC"), Bytes(kOldSequenceFields, 0), Hex("01 00")}); }

// Differs from the default in delimiter, fields and title row, so a reader that left the default
// in place would not store the same bytes again.
ExportSequence SemicolonExport() {
  ExportSequence seq;
  MakeDefExportSeq(&seq);
  seq.delimiter = ';';
  seq.fields[0] = 2;
  seq.fields[1] = 1;
  seq.titleRow = 0;
  return seq;
}

// A record body of `version` as that version laid it out.
Bytes Body(long version, const std::vector<Col>& cols, const ImportSequence& import, short sort = 3,
           unsigned char order = 0) {
  // The parts follow each other without separators, so one missing or extra part shifts all that
  // comes after it. That is why the version decides here whether the record part is present.
  Bytes out = version > 34 ? PlainPart(100) : Bytes{};
  const ExportSequence exported = SemicolonExport();
  out = Cat({out, RectBytes(30, 40, 430, 700), ColBytes(cols), Short(static_cast<unsigned short>(sort)), {order}});
  if (version > kLastOldSequenceVersion)
    out = Cat({out, SeqBytes(&import, sizeof import), SeqBytes(&exported, sizeof exported)});
  else
    out = Cat({out, OldImportBytes(import), OldExportBytes()});
  // These two rectangles come after everything the tests compare, and their values differ from the
  // window rectangle at the front, so mixing them up would show.
  if (version == 29) out = Cat({out, RectBytes(1, 2, 3, 4), RectBytes(5, 6, 7, 8)});
  return out;
}

// Reads ten definitions by position, so the result shows the display order as well as the fields.
// The list must hold at least ten.
std::vector<long> Fields(CPriceList& list) {
  std::vector<long> out;
  for (int i = 0; i < 10; ++i) out.push_back(list.GetColDefs()[i].fieldIndex);
  return out;
}
std::vector<long> Widths(CPriceList& list) {
  std::vector<long> out;
  for (int i = 0; i < 10; ++i) out.push_back(list.GetColDefs()[i].width);
  return out;
}

// The same ten fields as the defaults in another order, with mixed widths and two columns of width
// 0. Field 20 stands third, where the test of older records looks for it.
const std::vector<Col> kUserCols = {{1, 90}, {2, 200}, {20, 150}, {5, 60}, {3, 80},
                                    {4, 0},  {6, 70},  {7, 70},   {8, 40}, {9, 0}};

using PriceColumnsFormTest = PriceListTest;

TEST_F(PriceColumnsFormTest, ANewListsRecordByteForByte) {
  TestPriceList list;
  CPriceColumns columns(&list);
  ImportSequence defaults;
  SetDefaultImportSeq(&defaults);
  // FF FF is a sort column of -1, meaning none chosen yet, and the 01 after it is the sort order.
  const Bytes golden = Cat({PlainPart(100), RectBytes(0, 0, 0, 0), ColBytes(kDefaultCols), Hex("FF FF 01"),
                            DefaultImportBytes(), Hex("09 AC"), Bytes(kSequenceFields, 0), Hex("00 01")});
  EXPECT_EQ(ToHex(StoredForm(columns)), ToHex(golden));
  EXPECT_EQ(ToHex(SeqBytes(&defaults, sizeof defaults)), ToHex(DefaultImportBytes()));
  EXPECT_EQ(columns.GetResType(), kRecPriceColumns);
  EXPECT_EQ(columns.GetClassID(), kClassPriceColumns);
}

TEST_F(PriceColumnsFormTest, ARecordReadStoresAgainToTheSameBytes) {
  const Bytes form = Body(kStreamVersion, kUserCols, CommaImport());
  TestPriceList list;
  CPriceColumns columns(&list);
  // The stream is a temporary that lives until the end of this statement, so the record must be
  // read completely within the call.
  columns.LoadDB(Reading(kStreamVersion, form).get());
  EXPECT_FALSE(columns.IsDamaged());
  EXPECT_EQ(Fields(list), (std::vector<long>{1, 2, 20, 5, 3, 4, 6, 7, 8, 9}));
  EXPECT_EQ(Widths(list), (std::vector<long>{90, 200, 150, 60, 80, 0, 70, 70, 40, 0}));
  EXPECT_EQ(list.GetSortColumn(), 3);
  EXPECT_EQ(list.GetSortOrder(), 0);
  const Rect r = list.GetStoredWindRect();
  EXPECT_EQ((std::vector<short>{r.top, r.left, r.bottom, r.right}), (std::vector<short>{30, 40, 430, 700}));
  ImportSequence import;
  list.GetImportData(&import);
  EXPECT_EQ(import.delimiter, ',');
  EXPECT_EQ(import.dropQuotes, 1);
  EXPECT_EQ(list.GetExportData().delimiter, ';');
  EXPECT_FALSE(list.GetChanged());
  // Comparing the whole form also covers what is not checked one by one above, such as the field
  // states and the export fields.
  EXPECT_EQ(ToHex(StoredForm(columns)), ToHex(form));
}

// Older records: no record part up to 34, two more rectangles at 29, the
// 40-field sequences up to 73, and the product table's fields renumbered.
TEST_F(PriceColumnsFormTest, OlderRecordsAreReadWithTheirColumnsRenumbered) {
  struct Case {
    long version;
    long stored;
    long read;
  };
  // The pairs sit on both sides of a change: field 9 stays 9 at version 44 but becomes 10 at 43,
  // where field 8 does not move. By version 40 the same 9 becomes 13, a shift of four, and field 3
  // keeps its number even at 29.
  const Case cases[] = {{80, 9, 9}, {44, 9, 9}, {43, 9, 10}, {43, 8, 8}, {40, 9, 13},
                        {34, 12, 16}, {29, 9, 13}, {29, 3, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE("version " + std::to_string(c.version) + ", field " + std::to_string(c.stored));
    std::vector<Col> cols = kUserCols;
    cols[0].field = c.stored;
    TestPriceList list;
    CPriceColumns columns(&list);
    columns.LoadDB(Reading(c.version, Body(c.version, cols, CommaImport())).get());
    EXPECT_EQ(list.GetColDefs()[0].fieldIndex, c.read);
    EXPECT_EQ(list.GetColDefs()[0].width, 90);
    // The expected number comes from the renumbering function itself, so this shows that columns
    // past the first go through it too; the fixed numbers in the table pin the shift.
    EXPECT_EQ(list.GetColDefs()[2].fieldIndex, RenumberStoredColumnField(20, c.version));
    EXPECT_EQ(list.GetSortColumn(), 3);
    ImportSequence import;
    list.GetImportData(&import);
    EXPECT_EQ(import.delimiter, ',');
    EXPECT_EQ(list.GetExportData().delimiter, c.version > kLastOldSequenceVersion ? ';' : ',');
    // Reading an older layout marks the list as changed, while reading the current one does not.
    EXPECT_EQ(list.GetChanged(), c.version != kStreamVersion);
  }
}

TEST_F(PriceColumnsFormTest, AnImportMappingWithoutTheCodeBecomesTheDefault) {
  ImportSequence noCode = CommaImport();
  // State 1 means on but not required. That one byte makes the whole mapping fall back, so the
  // comma and the dropped quotes are lost with it.
  noCode.fieldState[0] = 1;
  TestPriceList list;
  CPriceColumns columns(&list);
  columns.LoadDB(Reading(kStreamVersion, Body(kStreamVersion, kUserCols, noCode)).get());
  ImportSequence import;
  list.GetImportData(&import);
  EXPECT_EQ(ToHex(SeqBytes(&import, sizeof import)), ToHex(DefaultImportBytes()));
  EXPECT_EQ(list.GetColDefs()[0].fieldIndex, 1) << "the rest of the record is taken";
}

// More columns than the table has reads as no record; a record cut short
// fails as damaged data. Either way the list keeps its columns.
TEST_F(PriceColumnsFormTest, DamagedRecordsLeaveTheListsColumnsAlone) {
  // Eleven is one more than the table's ten. The record is otherwise well formed, so the load
  // returns normally and only IsDamaged reports it.
  std::vector<Col> eleven = kUserCols;
  eleven.push_back({10, 50});
  TestPriceList list;
  CPriceColumns columns(&list);
  columns.LoadDB(Reading(kStreamVersion, Body(kStreamVersion, eleven, CommaImport())).get());
  EXPECT_TRUE(columns.IsDamaged());
  EXPECT_EQ(Fields(list), (std::vector<long>{20, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
  EXPECT_EQ(list.GetSortColumn(), -1);
  EXPECT_FALSE(list.GetChanged());

  const Bytes form = Body(kStreamVersion, kUserCols, CommaImport());
  // Tries every length short of the whole record, each on a new list so that nothing carries over.
  // Even with only the last byte missing, when the columns have been read in full, the list must
  // still show its defaults: nothing may be applied before the end is reached.
  for (std::size_t n = 0; n < form.size(); ++n) {
    TestPriceList cut;
    CPriceColumns cutColumns(&cut);
    EXPECT_EQ(FailureOf([&] { cutColumns.LoadDB(Reading(kStreamVersion, CutTo(form, n)).get()); }), kErrEndOfData)
        << n;
    EXPECT_EQ(Fields(cut), (std::vector<long>{20, 1, 2, 3, 4, 5, 6, 7, 8, 9})) << n;
    EXPECT_EQ(cut.GetSortColumn(), -1) << n;
  }
}

// Lists in files, with a stand-in window so that closing keeps the view.
class PriceColumnsFileTest : public PriceListTest {
 protected:
  void SetUp() override {
    PriceListTest::SetUp();
    SetPriceListWindowMaker(MakeTestWindow);
    // Only the file is wanted, so the returned object is let go at once.
    NewList("Prices").reset();
  }
  void TearDown() override {
    SetPriceListWindowMaker(nullptr);
    // The pointer outlives a single test, so it is cleared to keep the next test from looking at
    // this one's window.
    LastTestWindow() = nullptr;
    delete gDisposePriceListChore;
    PriceListTest::TearDown();
  }
  template <class List = TestPriceList>
  List* OpenWithWindow() {
    auto* list = new List;
    // Must come before the file is opened, since the window is made during opening. The caller
    // owns the returned list: one test holds it in a unique_ptr, the others end with Close and do
    // not use it afterwards.
    list->SetBuildsWindow(true);
    plat::FSSpec spec = ListSpec("Prices");
    list->OpenFSFile(&spec);
    return list;
  }
  // A columns record of exactly these bytes.
  class RawColumns : public CPriceColumns {
   public:
    // No list is needed because StoreDB is overridden and writes the given bytes, which may form a
    // record that the normal store would not produce.
    explicit RawColumns(const Bytes& body) : CPriceColumns(nullptr), body(body) {}
    void StoreDB(CDBStream* stream) override { stream->StorePart(body.data(), long(body.size())); }
    Bytes body;
  };
  // Writes a columns record of that body under `id`, as another program.
  void WriteRecord(long id, const Bytes& body) {
    RawColumns columns(body);
    auto writer = OpenList("Prices", true);
    writer->OpenSharedFile(plat::fsRdWrPerm);
    // An add fails when the record is already there, so a test may write a given id only once per
    // file.
    writer->Add1Object(&columns, id, false);
    writer->CloseSharedFile();
  }
  // The record's columns and sort, read as another program would.
  std::pair<std::vector<long>, short> ReadRecord(long id) {
    auto reader = OpenList("Prices", true);
    // A fresh list receives the record, so the result comes from the file and not from what the
    // list under test holds in memory.
    TestPriceList into;
    CPriceColumns columns(&into);
    columns.SetResID(id);
    EXPECT_TRUE(reader->Read1Object(&columns)) << id;
    return {Fields(into), into.GetSortColumn()};
  }
  static long User() { return long(CMultiUserDoc::LocalUserNumber()); }
};

TEST_F(PriceColumnsFileTest, TheUsersOwnRecordComesBeforeTheSharedOne) {
  // The shared record differs in columns, sort column and sort order (4 and 1 against 2 and 0), so
  // taking any part from it would be noticed.
  WriteRecord(0, Body(kStreamVersion, kDefaultCols, CommaImport(), 4, 1));
  WriteRecord(User(), Body(kStreamVersion, kUserCols, CommaImport(), 2, 0));
  std::unique_ptr<TestPriceList> list(OpenWithWindow());
  EXPECT_EQ(Fields(*list), (std::vector<long>{1, 2, 20, 5, 3, 4, 6, 7, 8, 9}));
  EXPECT_EQ(LastTestWindow()->sortColumn, 2);
  EXPECT_EQ(LastTestWindow()->sortOrder, 0);
}

// A user without a record sees the shared one; closing writes the user's
// own and leaves the shared one as it was.
TEST_F(PriceColumnsFileTest, TheSharedRecordIsTakenAsTheUsersOwn) {
  WriteRecord(0, Body(kStreamVersion, kUserCols, CommaImport(), 4, 1));
  TestPriceList* list = OpenWithWindow();
  EXPECT_EQ(Fields(*list), (std::vector<long>{1, 2, 20, 5, 3, 4, 6, 7, 8, 9}));
  EXPECT_EQ(LastTestWindow()->sortColumn, 4);
  // The object was read from record 0 but already carries the user's number, so that saving is
  // aimed at the user's record and not at the shared one.
  EXPECT_EQ(list->FindSingleObject(kTagPriceColumns, 0)->GetResID(), User());
  LastTestWindow()->sortColumn = 6;  // the user sorts by another column
  plat::ClearAlertsShown();
  ASSERT_TRUE(list->Close(false));
  EXPECT_TRUE(plat::AlertsShown().empty());

  EXPECT_EQ(RecordIDs("Prices", kRecPriceColumns), (std::vector<long>{0, User()}));
  EXPECT_EQ(ReadRecord(0).second, 4);
  EXPECT_EQ(ReadRecord(User()), std::make_pair(std::vector<long>{1, 2, 20, 5, 3, 4, 6, 7, 8, 9}, short(6)));
}

TEST_F(PriceColumnsFileTest, WithoutARecordTheListShowsTheDefaultsAndClosingWritesThem) {
  TestPriceList* list = OpenWithWindow();
  EXPECT_EQ(Fields(*list), (std::vector<long>{20, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
  EXPECT_EQ(Widths(*list), (std::vector<long>{150, 150, 150, 150, 150, 150, 150, 150, 0, 0}));
  // The list's own value would be -1, but the window gets column 1 in order 1. Closing then stores
  // that 1, as the last check shows.
  EXPECT_EQ(LastTestWindow()->sortColumn, 1);
  EXPECT_EQ(LastTestWindow()->sortOrder, 1);
  EXPECT_EQ(list->FindSingleObject(kTagPriceColumns, 0), nullptr);
  ASSERT_TRUE(list->Close(false));
  EXPECT_EQ(RecordIDs("Prices", kRecPriceColumns), std::vector<long>{User()});
  EXPECT_EQ(ReadRecord(User()).second, 1);
}

// A list opened only for its prices writes nothing at closing.
TEST_F(PriceColumnsFileTest, AListWithoutAWindowKeepsNoView) {
  auto* list = new TestPriceList;
  plat::FSSpec spec = ListSpec("Prices");
  list->OpenFSFile(&spec);
  ASSERT_TRUE(list->Close(false));
  EXPECT_TRUE(RecordIDs("Prices", kRecPriceColumns).empty());
}

TEST_F(PriceColumnsFileTest, ADamagedRecordOpensTheListAsIfItWereMissing) {
  std::vector<Col> eleven = kUserCols;
  eleven.push_back({10, 50});
  WriteRecord(User(), Body(kStreamVersion, eleven, CommaImport()));
  TestPriceList* list = OpenWithWindow();
  EXPECT_EQ(Fields(*list), (std::vector<long>{20, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
  EXPECT_EQ(LastTestWindow()->sortColumn, 1);
  // The record is there, so the add fails and the edit writes it whole.
  plat::ClearAlertsShown();
  ASSERT_TRUE(list->Close(false));
  EXPECT_TRUE(plat::AlertsShown().empty());
  EXPECT_EQ(ReadRecord(User()).first, (std::vector<long>{20, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

// Failures of the columns record's writes, by call, in order; an empty
// entry lets the call through.
class FailingColumnsList : public TestPriceList {
 public:
  void Add1Object(CDBResObject* object, long id, bool recordHappening) override {
    if (Injected(object, "add")) return;
    TestPriceList::Add1Object(object, id, recordHappening);
  }
  void Edit1Object(CDBResObject* object, bool recordHappening) override {
    if (Injected(object, "edit")) return;
    TestPriceList::Edit1Object(object, recordHappening);
  }
  bool Injected(CDBResObject* object, const char* what) {
    // Other record types pass through uncounted, so `calls` lists just the writes of the columns
    // record.
    if (object->GetResType() != kRecPriceColumns) return false;
    calls.emplace_back(what);
    // A save that loops would never end the test.
    if (calls.size() > 8) Failure(kErrEndOfData, 0);
    const std::string key = what;
    std::vector<short>& plan = key == "add" ? addFailures : editFailures;
    if (plan.empty()) return false;
    const short code = plan.front();
    // With a single code in the plan, that call fails the same way each time it is made. A longer
    // plan uses up one code per call until one is left.
    if (plan.size() > 1) plan.erase(plan.begin());  // the last one holds
    if (code != 0) Failure(code, 0);
    return false;
  }
  std::vector<short> addFailures;
  std::vector<short> editFailures;
  std::vector<std::string> calls;
};

TEST_F(PriceColumnsFileTest, EachRetryOfTheWriteIsMadeOnceAndASecondFailureIsShown) {
  constexpr short kOther = -34;  // the disk is full
  // Cannot be 0, because 0 is the id of the shared record.
  constexpr long kNone = -1;
  struct Case {
    const char* what;
    long readAtOpening;  // the record the list starts from: 0, the user's, or none
    bool writtenMeanwhile;  // another program of this user writes the user's record
    std::vector<short> add;
    std::vector<short> edit;
    std::vector<std::string> calls;
    bool shown;
    short sortWritten;
  };
  const long user = User();
  // A list that read a record tries the edit first, one that read none tries the add. In "37 then
  // 38" the edit finds no record, the add then finds one, and the second edit fails again, so the
  // user is told instead of a fourth try. In the second row the list's sort 1 replaces the 5
  // written meanwhile. The 0 in rows that show an alert is not compared.
  const Case cases[] = {
      {"the edit finds no record: added", 0, false, {}, {}, {"edit", "add"}, false, 3},
      {"the add finds one: edited", kNone, true, {}, {}, {"add", "edit"}, false, 1},
      {"37 then 38", user, false, {kErrRecordExists}, {kErrRecordMissing}, {"edit", "add", "edit"}, true, 0},
      {"38 then 37", kNone, false, {kErrRecordExists}, {kErrRecordMissing}, {"add", "edit", "add"}, true, 0},
      {"another failure", kNone, false, {kOther}, {}, {"add"}, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(folder / "Prices");
    NewList("Prices").reset();
    if (c.readAtOpening != kNone) WriteRecord(c.readAtOpening, Body(kStreamVersion, kUserCols, CommaImport()));
    alerts.shown.clear();
    auto* list = OpenWithWindow<FailingColumnsList>();
    // Written only after the list is open, so the list does not know of the record and its add
    // runs into it.
    if (c.writtenMeanwhile) WriteRecord(user, Body(kStreamVersion, kUserCols, CommaImport(), 5, 1));
    // The plans are set after opening, so they act only on the save below.
    list->addFailures = c.add;
    list->editFailures = c.edit;
    CDBResObject* before = list->FindSingleObject(kTagPriceColumns, 0);
    plat::ClearAlertsShown();
    list->SaveColumns();
    EXPECT_EQ(list->calls, c.calls);
    EXPECT_TRUE(alerts.shown.empty()) << alerts.shown[0];
    const std::vector<plat::AlertShown> shown = plat::AlertsShown();
    // An assertion that stops the test, because the next check reads the first alert.
    ASSERT_EQ(shown.size(), c.shown ? 1u : 0u);
    if (c.shown) {
      EXPECT_NE(shown[0].params[0].find("columns could not be saved"), std::string::npos) << shown[0].params[0];
    } else {
      EXPECT_EQ(ReadRecord(user).second, c.sortWritten) << "the list's own sort written";
    }
    // Without a record at opening, the save makes a new object. If the write fails it must leave
    // the list again, or the list would hold an object for a record that it never wrote.
    if (c.shown && !before) {
      EXPECT_EQ(list->FindSingleObject(kTagPriceColumns, 0), nullptr) << "the new one went";
    }
    // Closing saves the columns again, so the planned failures are removed first.
    list->addFailures.clear();
    list->editFailures.clear();
    ASSERT_TRUE(list->Close(false)) << "the list still closes";
  }
}

}  // namespace price_columns_test
}  // namespace recordstest
