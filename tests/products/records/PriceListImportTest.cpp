// The price list's import and export as the list does them: imported rows
// merged into the products by code (only the switched-on parts, groups and
// taxes made, the products the file did not name swept), a failure part-way
// through the merge, and the import, export and translator commands run
// through a recording transfer in place of the dialogs.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "documents/privileges/CPropsPrivileges.h"
#include "products/records/CPriceListTransfer.h"
#include "products/records/CPriceObjImport.h"
#include "products/records/CPriceTypeSettings.h"
#include "products/records/CSalesTax.h"
#include "products/records/CSalesTaxGroupPtrs.h"
#include "products/records/CStockEvent.h"
#include "tests/products/records/PriceListFixture.h"
#include "tests/products/records/PriceListTestWindow.h"
#include "ui/dialogs/CProgressStatus.h"
#include "util/dates/DateTime.h"
#include "util/services/StandardDialogService.h"

namespace recordstest {
namespace price_list_import_test {

// Merges imported rows into a price list, runs its import, export and translator commands, and
// checks the products, the questions asked and the stored records. MakeRow builds rows from texts
// and Parts says which of their parts count; Import takes each merged row out of the row list and
// reports the products no row named. For the commands, the transfer, the dialogs and the table
// window are replaced by objects that record what they get and answer as the test tells them. The
// import type travels through a global, which SetUp sets to the same id that MakeRow puts on its
// rows.
constexpr long kTrade = 7;
// Set by hand on the group Alpha, so that the checks can compare against a known id.
constexpr long kAlphaID = 12;

// An import row as the import dialog hands it over: its own setting for
// the import type, then the parts the file gave.
struct RowSpec {
  // Null and "" differ in these texts: MakeRow skips a null, so the row never gets that part,
  // while "" is imported as an empty text, which for the tax codes clears the product's own taxes.
  const char* code;
  const char* name;
  const char* cost;
  const char* stock;  // null: not in the file
  const char* group;
  const char* tax;
};

std::unique_ptr<CPriceObjImport> MakeRow(const RowSpec& spec) {
  auto row = std::make_unique<CPriceObjImport>();
  auto* setting = new CProdTypeSetting;
  // The id ties the setting to the import type. The test of fixed prices and margins finds the
  // same setting again with GetMySettingByID and fills it directly.
  setting->SetElementID(kTrade);
  row->GetProdTypeSettings()->Append(setting);
  // Parts go in as text through ImportPart, so numbers such as cost and stock are read from their
  // text, as they would be from a file.
  auto put = [&row](short part, const char* text) {
    if (!text) return;
    CString value(text);
    row->ImportPart(part, value);
  };
  put(kProdPartCode, spec.code);
  put(kProdPartName, spec.name);
  put(kProdPartCost, spec.cost);
  put(kProdPartStock, spec.stock);
  put(kProdPartGroup, spec.group);
  put(kProdPartTaxCodes, spec.tax);
  return row;
}

// Parts 1 to 50 off but those given.
ImportSequence Parts(std::initializer_list<short> on) {
  ImportSequence sequence{};
  sequence.delimiter = 9;
  for (short f = 1; f <= kSequenceFields; ++f) {
    // The array counts from 0 and the parts from 1, so part f sits at index f - 1 and is read from
    // column f.
    sequence.sourceColumn[f - 1] = (unsigned char)f;
    sequence.fieldState[f - 1] = 2;
  }
  // The code is switched on with state 0, the other parts with 1. Parts({1, 2, 3}) thus gives 0,
  // 1, 1 and leaves 2 in the rest. The numbers given must lie between 1 and kSequenceFields,
  // because they index the arrays directly.
  for (short part : on) sequence.fieldState[part - 1] = part == 1 ? 0 : 1;
  return sequence;
}

// Stands in for the application's dialogs: the import "dialog" merges its
// rows, the export "dialog" notes what it was given and may change the
// columns, and a translator notes its objects.
class RecordingTransfer : public CPriceListTransfer {
 public:
  bool RunImportDialog(CPriceList* list) override {
    ++importRuns;
    runningDuringImport = list->GetRunningImport() != nullptr || runningSeen;
    // Without rows this acts as a cancelled dialog: the run is counted, but the list is not
    // touched.
    if (importRows.empty()) return false;
    CObjectList rows(true, false, true, true);
    for (const RowSpec& spec : importRows) rows.Append(MakeRow(spec).release());
    CObjectList missing(true, false, true, true);
    // Only code, name and cost are merged on this path, whatever else the rows carry.
    list->Import(&rows, &missing, Parts({1, 2, 3}));
    return true;
  }
  bool RunExportDialog(CObjectList* rows, ExportSequence* sequence) override {
    exported.clear();
    for (long i = 1; i <= rows->GetNumItems(); ++i) {
      auto* row = dynamic_cast<CPriceObjImport*>(rows->NthItem(i));
      // Other entries are passed over, so a test sees a missing line in `exported` if a row is not
      // an import row.
      if (!row) continue;
      exported.push_back(std::string(row->GetProdCode()) + "/" + std::string(row->GetGroupName()));
      // A test that exports has to set expectedList first; it starts as null.
      EXPECT_EQ(row->GetContainerDocument(), expectedList) << "each row answers for its list";
    }
    exportTypeSeen = gPriceListExportType;
    // The cancel comes after the rows are noted but before the columns are written, so a test can
    // check that a cancelled dialog changes none of the list's columns.
    if (!exportOK) return false;
    sequence->fields[0] = 1;
    // This 4 is what the export test reads back from the list's export data after OK.
    sequence->fields[1] = 4;
    sequence->fields[2] = 0;
    return true;
  }
  void RunTranslator(long command, CObjectList* objects) override {
    // Commands add up over the test, while the codes are those of the last run only. A cancelled
    // command therefore shows as an unchanged count in `translated`.
    translated.push_back(command);
    translatedCodes.clear();
    for (long i = 1; i <= objects->GetNumItems(); ++i)
      translatedCodes.emplace_back(static_cast<CPriceObject*>(objects->NthItem(i))->GetProdCode());
    exportTypeSeen = gPriceListExportType;
  }
  bool CanRunTranslators() override { return false; }

  std::vector<RowSpec> importRows;
  int importRuns = 0;
  bool runningDuringImport = false;
  bool runningSeen = false;
  bool exportOK = true;
  CPriceList* expectedList = nullptr;
  std::vector<std::string> exported;
  // Starts at -1 to tell "never run" from 0, the value TearDown gives the global export type.
  long exportTypeSeen = -1;
  std::vector<long> translated;
  std::vector<std::string> translatedCodes;
};

// The questions of the import command, answered as told and counted.
class AnsweringDialogs : public RecordAlerts {
 public:
  bool ConfirmDialog(ConstStringPtr message, short, short, short) override {
    // The message is a Pascal string: its first byte holds the length and the text follows without
    // an ending zero, so both are passed to the string's constructor.
    asked.emplace_back(reinterpret_cast<const char*>(message + 1), message[0]);
    return answer;
  }
  std::vector<std::string> asked;
  bool answer = true;
};

// The stand-in window with a product table: its shown rows, a selection
// and the answer to the all-or-selected question.
class TableTestWindow : public PriceListTestWindow {
 public:
  using PriceListTestWindow::PriceListTestWindow;
  CObjectList* GetTableDisplayList() override { return shown.get(); }
  std::vector<CPriceObject*> GetTableSelection() override { return selection; }
  // The count matters as much as the answer: with nothing selected the export must not ask at all,
  // and the tests check for 0 questions.
  long AskAllOrSelected() override {
    ++questions;
    return choice;
  }
  // Holds the same products as the price list's product list, in an order of its own. The export
  // test uses that to see which of the two orders was taken.
  std::unique_ptr<CObjectList> shown = std::make_unique<CObjectList>(false, false, true, true);
  std::vector<CPriceObject*> selection;
  long choice = cmdCancel;
  int questions = 0;
};

// Answers a reference to the static pointer, so the maker can set it and TearDown can clear it
// through the same call.
TableTestWindow*& LastTableWindow() {
  static TableTestWindow* window = nullptr;
  return window;
}
std::unique_ptr<CPriceListWindow> MakeTableWindow(CPriceList* doc) {
  auto window = std::make_unique<TableTestWindow>(doc);
  // The address is noted before ownership passes to the caller. It stays usable only as long as
  // the new owner keeps the window.
  LastTableWindow() = window.get();
  return window;
}

// Throws the cancel failure when the merge reaches row `failAt`.
class FailingWaiter : public CProgressStatus {
 public:
  explicit FailingWaiter(long failAt) : CProgressStatus(short(1), 0, false, 0), failAt(failAt) {}
  // Neither a dialogue nor a wait is wanted in a test, so both are emptied; only the stage calls
  // of the merge are used.
  void MakeStatusDialogue() override {}
  void DoWait() override {}
  // Failure leaves by an exception, so the merge is broken off at this call. With failAt 3 the
  // rows at positions 1 and 2 have been merged and the third has not.
  void SetStage(long, long position, long) override {
    if (position == failAt) Failure(kFailCancelledByUser, 0);
  }
  long failAt;
};

class PriceListImportTest : public PriceListTest {
 protected:
  // The base SetUp runs first because it installs its own dialog service, which the last line here
  // replaces. In the other order the questions would not reach `dialogs`.
  void SetUp() override {
    PriceListTest::SetUp();
    SetOfficeTypes({{"Trade", kTrade}});
    FillTaxes(*Office()->GetTaxes(), {{"V", 0.20, kTaxOnNet}});
    gProdImportPriceTypeID = kTrade;
    SetPriceListTransfer(&transfer);
    SetStandardDialogService(&dialogs);
  }
  // The services are members of this fixture, so the globals that point at them are cleared before
  // it goes. The two type globals return to 0, so that no later test inherits them.
  void TearDown() override {
    SetStandardDialogService(nullptr);
    SetPriceListTransfer(nullptr);
    SetPriceListWindowMaker(nullptr);
    LastTableWindow() = nullptr;
    gProdImportPriceTypeID = 0;
    gPriceListExportType = 0;
    PriceListTest::TearDown();
  }

  // The list of the worked merge: A "Cable" (cost 5.00, 7 in stock, group
  // Alpha, import position 0) and B, untouched by the files (position 4).
  std::unique_ptr<TestPriceList> CableList() {
    auto list = NewList("Prices");
    auto* alpha = new CProdGroup(CString("Alpha"));
    alpha->SetElementID(kAlphaID);
    list->GetProdGroupList()->Append(alpha);
    CPriceObject* a = NewProduct("A", "Cable");
    a->SetCost(5.00);
    a->SetGroupID(kAlphaID);
    // This makes the first stock event. The stock case of the merge counts on it: an imported
    // level of 10 has to add a second event.
    a->AddStockAdjustment(0, CString("start"), 7, 0, true);
    CPriceObject* b = NewProduct("B", "Bolt");
    b->SetImpSeq(4);
    list->GetProdList()->Append(a);
    list->GetProdList()->Append(b);
    list->SetContainers();
    // The marks are cleared last, after everything that could set them, so a mark found after a
    // merge was set by the merge.
    a->SetResState(kResStateChanged, false);
    b->SetResState(kResStateChanged, false);
    list->SetChanged(false);
    return list;
  }
  // A new list "Prices" opened again with a stand-in window that has a
  // product table.
  std::unique_ptr<TestPriceList> OpenWithTableWindow() {
    // The maker is installed first, but the list made by NewList builds no window; only the second
    // one, which turns window building on, gets the table window.
    SetPriceListWindowMaker(MakeTableWindow);
    NewList("Prices").reset();
    auto list = std::make_unique<TestPriceList>();
    list->SetBuildsWindow(true);
    plat::FSSpec spec = ListSpec("Prices");
    list->OpenFSFile(&spec);
    return list;
  }
  static std::vector<std::string> Codes(CObjectList* list) {
    std::vector<std::string> codes;
    for (long i = 1; i <= list->GetNumItems(); ++i)
      codes.emplace_back(static_cast<CPriceObject*>(list->NthItem(i))->GetProdCode());
    return codes;
  }
  // Merges the rows; answers the rows left over and the products the file
  // did not name.
  struct Merged {
    std::vector<std::string> left;
    std::vector<std::string> notImported;
    std::vector<long> notImportedPositions;
  };
  static Merged Merge(CPriceList& list, const std::vector<RowSpec>& specs, const ImportSequence& sequence) {
    CObjectList rows(true, false, true, true);
    for (const RowSpec& spec : specs) rows.Append(MakeRow(spec).release());
    CObjectList missing(true, false, true, true);
    list.Import(&rows, &missing, sequence);
    // Codes and positions are copied out as plain values, because both lists end with this
    // function. What is still in `rows` after Import was not merged.
    Merged merged{Codes(&rows), Codes(&missing), {}};
    for (long i = 1; i <= missing.GetNumItems(); ++i)
      merged.notImportedPositions.push_back(static_cast<CPriceObject*>(missing.NthItem(i))->GetImpSeq());
    return merged;
  }
  static std::vector<std::string> OwnTaxCodes(CPriceObject* product) {
    std::vector<std::string> codes;
    // A product without a tax group of its own and one with an empty group both give an empty list
    // here.
    CSalesTaxGroupPtrs* group = product->GetMySalesTaxGroup(kTrade);
    for (long i = 1; group && i <= group->GetNumItems(); ++i)
      codes.emplace_back(static_cast<CSalesTaxPtr*>(group->NthItem(i))->GetTaxCode());
    return codes;
  }

  RecordingTransfer transfer;
  AnsweringDialogs dialogs;
};

// ---- The merge.

TEST_F(PriceListImportTest, RowsMergeByCodeTakingOnlyTheSwitchedOnPartsThatDiffer) {
  struct Case {
    const char* what;
    RowSpec row;
    ImportSequence sequence;
    std::function<void(TestPriceList&, CPriceObject* a, const Merged&)> check;
  };
  const Case cases[] = {
      {"cost, name and code on: the cost changes",
       {"A", "Cable", "6.00", "10", "Beta", "V"},
       Parts({1, 2, 3}),
       [](TestPriceList& list, CPriceObject* a, const Merged& merged) {
         EXPECT_EQ(a->GetForeignCost(), 6.00);
         // The position is the row's place among the imported rows, counted from 1; A had 0
         // before.
         EXPECT_EQ(a->GetImpSeq(), 1);
         EXPECT_TRUE(a->GetResState(kResStateChanged));
         EXPECT_EQ(a->GetStockLevel(), 7) << "the stock part is off";
         EXPECT_EQ(a->GetGroupID(), kAlphaID) << "the group part is off";
         EXPECT_TRUE(OwnTaxCodes(a).empty()) << "the tax part is off";
         EXPECT_TRUE(list.GetChanged());
         EXPECT_EQ(merged.notImported, std::vector<std::string>{"B"});
         // B came in with position 4. No row named it, so the sweep set it to 0.
         EXPECT_EQ(merged.notImportedPositions, std::vector<long>{0});
         CPriceObject* b = list.FindByCode("B");
         EXPECT_EQ(b->GetImpSeq(), 0);
         EXPECT_TRUE(b->GetResState(kResStateChanged)) << "its position was taken from it";
       }},
      {"equal values: only the import position",
       {"A", "Cable", "5.00", "7", "Alpha", ""},
       Parts({1, 2, 3}),
       [](TestPriceList& list, CPriceObject* a, const Merged&) {
         // The position is written even when no value differs, and A does not count as changed for
         // it. The sweep takes B's position 4 in this case too, and still the list does not count
         // as changed.
         EXPECT_EQ(a->GetImpSeq(), 1);
         EXPECT_EQ(a->GetForeignCost(), 5.00);
         EXPECT_FALSE(a->GetResState(kResStateChanged));
         EXPECT_FALSE(list.GetChanged());
       }},
      {"stock, taxes and group on as well",
       {"A", "Cable", "6.00", "10", "Beta", "V"},
       Parts({1, 2, 3, 7, 10, 15}),
       [](TestPriceList& list, CPriceObject* a, const Merged&) {
         EXPECT_EQ(a->GetForeignCost(), 6.00);
         // The import does not overwrite the level: it adds an adjustment for the difference, 10 -
         // 7 = 3, after the starting event, and 7 + 3 gives 10.
         EXPECT_EQ(a->GetStockLevel(), 10);
         CObjectList* events = a->GetStockEvents();
         ASSERT_EQ(events->GetNumItems(), 2);
         auto* adjustment = static_cast<CStockEvent*>(events->NthItem(2));
         EXPECT_EQ(adjustment->GetKind(), kStockKindImport);
         EXPECT_EQ(adjustment->GetQuantity(), 3);
         EXPECT_TRUE(adjustment->IsCounted());
         EXPECT_TRUE(std::string(adjustment->GetReference()).empty());
         EXPECT_EQ(adjustment->GetDate(), StartOfToday());
         EXPECT_EQ(OwnTaxCodes(a), std::vector<std::string>{"V"});
         // Beta did not exist, so its id is given by the list during the merge; the test can only
         // say that it is not Alpha's.
         EXPECT_NE(a->GetGroupID(), kAlphaID);
         EXPECT_TRUE(a->GetResState(kResStateChanged));
         EXPECT_TRUE(list.GetChanged());
       }},
      {"stock on but its text unreadable: the stock is kept",
       {"A", "Cable", "5.00", "lots", "Alpha", ""},
       Parts({1, 2, 3, 10}),
       [](TestPriceList& list, CPriceObject* a, const Merged&) {
         // Unreadable text must not count as 0, which would have called for an adjustment of -7.
         EXPECT_EQ(a->GetStockLevel(), 7);
         EXPECT_EQ(a->GetStockEvents()->GetNumItems(), 1) << "no adjustment";
         EXPECT_FALSE(a->GetResState(kResStateChanged));
         EXPECT_FALSE(list.GetChanged());
       }},
      {"a code the list lacks makes a product",
       {"C", "Clip", "1.00", nullptr, nullptr, nullptr},
       Parts({1, 2, 3}),
       [](TestPriceList& list, CPriceObject* a, const Merged& merged) {
         // C was not in the list before, so finding it proves that the merge added it.
         CPriceObject* c = list.FindByCode("C");
         ASSERT_NE(c, nullptr);
         EXPECT_EQ(std::string(c->GetName()), "Clip");
         EXPECT_EQ(c->GetForeignCost(), 1.00);
         EXPECT_EQ(c->GetContainerDocument(), &list);
         EXPECT_EQ(c->GetRetailMode(kTrade), kRetailListMargin);
         ASSERT_NE(c->GetMySettingByID(kTrade, false), nullptr) << "mode 2 is its own for the type";
         EXPECT_EQ(c->GetResID(), 0) << "stored at the next save";
         EXPECT_EQ(c->GetImpSeq(), 1);
         EXPECT_TRUE(list.GetChanged());
         EXPECT_EQ(a->GetImpSeq(), 0);
         // The list held A and then B. Going from the last product to the first gives B before A,
         // and the new product C was named by the file and is left out.
         EXPECT_EQ(merged.notImported, (std::vector<std::string>{"B", "A"})) << "swept from the last";
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The case before left a file of this name, and CableList makes the list anew.
    std::filesystem::remove(folder / "Prices");
    auto list = CableList();
    const Merged merged = Merge(*list, {c.row}, c.sequence);
    EXPECT_TRUE(merged.left.empty()) << "every row was taken";
    CPriceObject* a = list->FindByCode("A");
    ASSERT_NE(a, nullptr);
    c.check(*list, a, merged);
    // A is marked obsolete exactly when no row named it: not in the cases whose row has the code
    // A, but in the one that imports only C.
    EXPECT_EQ(a->GetResState(kResStateObsolete), std::string(c.row.code) != "A") << "unless the file named it";
    EXPECT_FALSE(list->GetChecksPaused()) << "the busy mark is cleared";
  }
}

TEST_F(PriceListImportTest, AGroupNameTheListLacksIsMadeOnceForEveryRowNamingIt) {
  auto list = CableList();
  const long groups = list->GetProdGroupList()->GetNumItems();
  (void)Merge(*list,
              {{"A", "Cable", "5.00", nullptr, "Beta", nullptr}, {"C", "Clip", "1.00", nullptr, "Beta", nullptr},
               {"D", "Dowel", "1.00", nullptr, "Alpha", nullptr}},
              Parts({1, 7}));
  // A and C both name Beta, and D names the Alpha that is already there, so the count grows by 1
  // and not by 2 or 3.
  EXPECT_EQ(list->GetProdGroupList()->GetNumItems(), groups + 1);
  const long beta = list->FindByCode("A")->GetGroupID();
  EXPECT_EQ(std::string(list->GetProdGroupName(beta)), "Beta");
  EXPECT_EQ(list->FindByCode("C")->GetGroupID(), beta) << "the new product joins it too";
  EXPECT_EQ(list->FindByCode("D")->GetGroupID(), kAlphaID);
}

TEST_F(PriceListImportTest, TheFixedPriceAndMarginPartsSetTheImportTypesOwnSetting) {
  auto list = CableList();
  // Sets mode, price and margin on the row's own setting instead of going through part texts. The
  // name "x" is there only to fill the row: part 2 is off in both merges, so the products keep
  // their names.
  auto row = [](const char* code, short mode, double fixed, double margin) {
    auto made = MakeRow({code, "x", nullptr, nullptr, nullptr, nullptr});
    CProdTypeSetting* own = made->GetMySettingByID(kTrade, true);
    own->SetRetailMode(mode);
    own->SetFixedSell(fixed);
    own->SetMargin(margin);
    return made;
  };
  CObjectList rows(true, false, true, true);
  rows.Append(row("A", kRetailFixedSell, 9.95, 0).release());
  rows.Append(row("B", kRetailOwnMargin, 0, 0.25).release());
  // The list of products not named may be null when the caller has no use for it. Parts 4 and 5
  // switch on the fixed price and the margin.
  list->Import(&rows, nullptr, Parts({1, 4, 5}));
  CProdTypeSetting* a = list->FindByCode("A")->GetMySettingByID(kTrade, false);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->GetRetailMode(), kRetailFixedSell);
  EXPECT_EQ(a->GetFixedSell(), 9.95);
  CProdTypeSetting* b = list->FindByCode("B")->GetMySettingByID(kTrade, false);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->GetRetailMode(), kRetailOwnMargin);
  EXPECT_EQ(b->GetMargin(), 0.25);

  // The same price again, computed another way, is no change.
  list->FindByCode("A")->SetResState(kResStateChanged, false);
  list->SetChanged(false);
  // The first merge emptied `rows`, so this is the only row of the second. The sum need not be the
  // same double as 9.95, so a plain comparison could report a change where the amounts of money
  // are equal.
  rows.Append(row("A", kRetailFixedSell, 9.90 + 0.05, 0).release());
  list->Import(&rows, nullptr, Parts({1, 4}));
  EXPECT_FALSE(list->FindByCode("A")->GetResState(kResStateChanged));
  EXPECT_FALSE(list->GetChanged());
}

TEST_F(PriceListImportTest, AnEmptyTaxTextClearsTheProductsOwnTaxesForTheType) {
  auto list = CableList();
  CPriceObject* a = list->FindByCode("A");
  list->AddTaxToObject(a, kTrade, CString("V"));
  ASSERT_EQ(OwnTaxCodes(a), std::vector<std::string>{"V"});
  (void)Merge(*list, {{"A", "Cable", "5.00", nullptr, nullptr, "V"}}, Parts({1, 15}));
  EXPECT_FALSE(a->GetResState(kResStateChanged)) << "the single tax's code is the text";
  (void)Merge(*list, {{"A", "Cable", "5.00", nullptr, nullptr, ""}}, Parts({1, 15}));
  EXPECT_TRUE(OwnTaxCodes(a).empty());
  // Only the taxes go; the product keeps its own setting for the type.
  EXPECT_NE(a->GetMySettingByID(kTrade, false), nullptr);
  EXPECT_TRUE(a->GetResState(kResStateChanged));
}

TEST_F(PriceListImportTest, AFailureAtARowLeavesTheRestQueuedTheMergedInMemoryAndNothingWritten) {
  std::unique_ptr<TestPriceList> list = OpenWithTableWindow();
  TableTestWindow* window = LastTableWindow();
  ASSERT_NE(window, nullptr);
  // Cleared after opening, so the changed mark checked after the failure comes from the merged
  // rows.
  list->SetChanged(false);

  CObjectList rows(true, false, true, true);
  for (const char* code : {"R1", "R2", "R3", "R4", "R5"})
    rows.Append(MakeRow({code, code, "1.00", nullptr, nullptr, nullptr}).release());
  {
    FailingWaiter waiter(3);
    gWaiter = &waiter;
    EXPECT_EQ(FailureOf([&] { list->Import(&rows, nullptr, Parts({1, 2, 3})); }), kFailCancelledByUser);
  }
  // A row leaves the queue only when it is merged. The failure at position 3 therefore leaves R3
  // at the front, and R1 and R2 are not merged twice.
  EXPECT_EQ(Codes(&rows), (std::vector<std::string>{"R3", "R4", "R5"})) << "the unmerged rows stay, in order";
  EXPECT_NE(list->FindByCode("R1"), nullptr);
  EXPECT_NE(list->FindByCode("R2"), nullptr);
  EXPECT_EQ(list->FindByCode("R3"), nullptr);
  EXPECT_TRUE(list->GetChanged());
  // What the merge takes for its run has to be given back on the failure path too: the pause of
  // the checks, the hold on the file and the suspended sorting of the table. The second run below
  // starts from that state.
  EXPECT_FALSE(list->GetChecksPaused());
  EXPECT_FALSE(list->FileHeld());
  EXPECT_EQ(window->sortSuspended, 0) << "the table sorts again";
  EXPECT_TRUE(RecordIDs("Prices", kRecPriceObject).empty()) << "nothing was written";

  // The rest merges on a second run.
  list->Import(&rows, nullptr, Parts({1, 2, 3}));
  EXPECT_TRUE(rows.IsEmpty());
  // Positions start again with each run: R3, R4 and R5 are now rows 1, 2 and 3.
  EXPECT_EQ(list->FindByCode("R5")->GetImpSeq(), 3);
  EXPECT_TRUE(list->Close(false)) << "closing saves the merged products";
  // release() and not reset(): after the successful Close the pointer is given up without being
  // deleted again.
  list.release();
  // R1 and R2 from the broken run are stored together with the three rows of the second run.
  EXPECT_EQ(RecordIDs("Prices", kRecPriceObject).size(), 5u);
}

// ---- The commands.

TEST_F(PriceListImportTest, TheImportCommandSavesFirstRunsTheDialogAndOffersToSaveWhatItImported) {
  auto list = CableList();
  transfer.importRows = {{"N1", "New", "2.00", nullptr, nullptr, nullptr}};
  // An unchanged list would give no reason for the first question; the import itself gives the
  // reason for the second.
  list->SetChanged(true);
  dialogs.answer = true;
  list->DoCommand(kCmdPriceListImport);
  EXPECT_EQ(transfer.importRuns, 1);
  ASSERT_EQ(dialogs.asked.size(), 2u) << "save before, and save what was imported";
  EXPECT_NE(dialogs.asked[0].find("Prices"), std::string::npos) << "the question names the list";
  EXPECT_FALSE(list->GetChanged()) << "saved after the import";
  EXPECT_EQ(list->GetRunningImport(), nullptr);
  // A and B were only in memory until the command's first save; with the imported N1 that makes
  // three records.
  EXPECT_EQ(RecordIDs("Prices", kRecPriceObject).size(), 3u);

  // No to saving first ends it before the dialog.
  list->SetChanged(true);
  dialogs.answer = false;
  dialogs.asked.clear();
  list->DoCommand(kCmdPriceListImportOther);
  // The count is still 1 from the first command, so the dialog was not opened again, and no second
  // question followed the refused one.
  EXPECT_EQ(transfer.importRuns, 1);
  EXPECT_EQ(dialogs.asked.size(), 1u);
}

TEST_F(PriceListImportTest, AUserWithoutTheChangeRightOrAListWithoutAFileGetsNoImport) {
  NewList("Prices").reset();
  // The rights are written while no list has the file open, and the list opened next reads them.
  GrantLocalUser("Prices", kRightSee);
  auto refused = OpenList("Prices");
  plat::ClearAlertsShown();
  refused->DoCommand(kCmdPriceListImport);
  EXPECT_EQ(transfer.importRuns, 0);

  // This list was neither made with NewFile nor opened, so it has no file.
  TestPriceList unsaved;
  unsaved.DoCommand(kCmdPriceListImport);
  EXPECT_EQ(transfer.importRuns, 0);

  // The office's right to change products, refused, is told.
  GrantLocalUser("Prices", kRightSee | kRightChange);
  // The file now grants the change right, so a refusal here can only come from the office's
  // rights.
  auto unrighted = OpenList("Prices");
  CPropsPrivileges* privileges = office->Privileges();
  // Administrator rights are on only while the privilege is changed. Switching them off again
  // matters, because the command is to be tried as an ordinary user.
  privileges->SetAdministrator(true);
  ASSERT_TRUE(privileges->SetUserPrivs(kPriceListFunction, kRightSee, privileges->GetUsers()->GetLocalUser()));
  privileges->SetAdministrator(false);
  plat::ClearAlertsShown();
  alerts.shown.clear();
  unrighted->DoCommand(kCmdPriceListImport);
  EXPECT_EQ(transfer.importRuns, 0);
  // Either way of showing an alert will do; both records were cleared just before the command.
  const bool told = !plat::AlertsShown().empty() || !alerts.shown.empty();
  EXPECT_TRUE(told) << "the refusal is told";
}

TEST_F(PriceListImportTest, ExportTakesTheShownOrderOrTheSelectionAndKeepsTheChosenColumns) {
  std::unique_ptr<TestPriceList> list = OpenWithTableWindow();
  TableTestWindow* window = LastTableWindow();
  ASSERT_NE(window, nullptr);
  auto* alpha = new CProdGroup(CString("Alpha"));
  alpha->SetElementID(kAlphaID);
  list->GetProdGroupList()->Append(alpha);
  CPriceObject* a = NewProduct("A", "Cable");
  a->SetGroupID(kAlphaID);
  CPriceObject* b = NewProduct("B", "Bolt");
  CPriceObject* c = NewProduct("C", "Clip");
  // No group has the id 99, so C tests an unknown group, while B has no group at all.
  c->SetGroupID(99);
  for (CPriceObject* p : {a, b, c}) list->GetProdList()->Append(p);
  // The shown order C, A, B differs from the stored order A, B, C, so the exported order tells
  // which list was used.
  for (CPriceObject* p : {c, a, b}) window->shown->Append(p);
  list->SetContainers();
  list->SetCurrentPriceID(kTrade);
  transfer.expectedList = list.get();
  // C's unknown group is exported under the name of the first group, while B, with group id 0, is
  // exported with an empty name.
  const std::string firstGroup = static_cast<const char*>(list->GetProdGroupName(0));

  struct Case {
    const char* what;
    std::vector<CPriceObject*> selection;
    long choice;
    int questions;
    std::vector<std::string> exported;
  };
  // With nothing selected no question is asked, so the waiting answer cmdCancel has no effect. The
  // third case selects B before A and expects that order, not the shown one.
  const Case cases[] = {
      {"no selection: every shown row", {}, cmdCancel, 0,
       {"C/" + firstGroup, "A/Alpha", "B/"}},
      {"all rows", {a}, cmdChoose2Other, 1, {"C/" + firstGroup, "A/Alpha", "B/"}},
      {"the selected rows", {b, a}, cmdChoose2First, 1, {"B/", "A/Alpha"}},
      {"cancelled", {a}, cmdCancel, 1, {}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    window->selection = k.selection;
    window->choice = k.choice;
    window->questions = 0;
    // Cleared here as well as in RunExportDialog, because a cancelled question never reaches that
    // method and the codes of the case before would remain.
    transfer.exported.clear();
    list->DoCommand(kCmdPriceListExportText);
    EXPECT_EQ(window->questions, k.questions);
    EXPECT_EQ(transfer.exported, k.exported);
  }
  EXPECT_EQ(transfer.exportTypeSeen, kTrade);
  EXPECT_EQ(list->GetExportData().fields[0], 1) << "OK keeps the dialog's columns";
  EXPECT_EQ(list->GetExportData().fields[1], 4);

  // Cancelling the dialog keeps the list's columns.
  transfer.exportOK = false;
  ExportSequence before = list->GetExportData();
  // 9 differs from the 4 that the dialog writes on OK, so finding 9 afterwards shows that nothing
  // was taken over.
  before.fields[1] = 9;
  list->SetExportData(before);
  window->selection.clear();
  list->DoCommand(kCmdPriceListExport);
  EXPECT_EQ(list->GetExportData().fields[1], 9);

  // A translator gets the whole shown list, or each selected product; any
  // other answer is a cancel.
  list->SetCurrentPriceID(1);
  // The selection was emptied above, so the translator gets the whole shown list. The price type
  // was switched to 1 just before, which shows that the type is set again for each command.
  list->DoCommand(2603);
  EXPECT_EQ(transfer.translated, std::vector<long>{2603});
  EXPECT_EQ(transfer.translatedCodes, (std::vector<std::string>{"C", "A", "B"}));
  EXPECT_EQ(transfer.exportTypeSeen, 1);
  window->selection = {b};
  window->choice = cmdChoose2First;
  list->DoCommand(2601);
  EXPECT_EQ(transfer.translatedCodes, std::vector<std::string>{"B"});
  window->choice = cmdCancel;
  // Cancelling the question ends a translator command with the cancel failure, whereas the
  // cancelled export above simply returned.
  EXPECT_EQ(FailureOf([&] { list->DoCommand(2699); }), kFailCancelled);
  EXPECT_EQ(transfer.translated.size(), 2u);
  // Emptied while the products still exist: the price list holds the same pointers and is
  // destroyed when the test returns.
  window->shown->DeleteItems();
  list->SetChanged(false);
}

}  // namespace price_list_import_test
}  // namespace recordstest
