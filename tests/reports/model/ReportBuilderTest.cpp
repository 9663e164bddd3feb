// A report definition as a document: saved and reopened, its brackets,
// its checks before saving and building, its commands and its vocabulary.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "documents/office/PropsIds.h"
#include "framework/core/CArray.h"
#include "framework/core/GUIScale.h"
#include "platform/files/Files.h"
#include "reports/model/CReportBuilder.h"
#include "tests/reports/model/ReportModelFixture.h"
#include "tests/store/objects/ObjectTestSupport.h"
#include "util/files/FileRegistries.h"
#include "util/services/StandardDialogService.h"

namespace report_builder_test {

namespace fs = std::filesystem;
using namespace objtest;
using namespace reportmodeltest;

// The alerts shown, by list and index (0 0 for a text alert).
class Alerts : public CStandardDialogService {
 public:
  void AlertDialog(ConstStringPtr) override { shown.push_back({0, 0}); }
  void AlertDialogString(short list, short index) override { shown.push_back({list, index}); }
  bool ConfirmDialog(ConstStringPtr, short, short, short) override { return true; }
  std::vector<std::pair<short, short>> shown;
};

// The report layers above: the definitions they were asked to build.
class Windows : public CReportBuilderWindows {
 public:
  void MakeWindow(CReportBuilder*) override {}
  // Keeps the bare pointer and builds nothing: an entry means that the document's own checks let
  // the build through, and the tests compare it with the address of their document.
  void BuildReport(CReportBuilder* doc) override { built.push_back(doc); }
  std::vector<CReportBuilder*> built;
};

// Makes a column whose value type is looked up from the field, so the two agree. The caller owns
// the line until Add or InsertAt hands it to a list.
CSearchLine* Column(OSType kind, OSType field, OSType calc = kCalcSingle) {
  auto* line = new CSearchLine;
  line->SetDef(kind, field, Filter2ToType(field), calc);
  return line;
}

// Makes a condition of text type whatever the field, with its test left as the constructor sets it
// and without a bracket, since brackets come from CalcBrackets. The operator given joins this line
// to the next one.
CSearchWhereLine* Condition(OSType kind, OSType field, unsigned short op, const char* text = "x") {
  auto* line = new CSearchWhereLine;
  line->SetDef(kind, field, kSearchTypeText, kCalcSingle);
  line->SetTextValue(text);
  line->SetOperator(op);
  return line;
}

class ReportBuilderTest : public ReportModelTest {
 protected:
  void SetUp() override {
    // The base goes first since it installs the document services. They are installed by address,
    // so setting their useful member afterwards still reaches the documents.
    ReportModelTest::SetUp();
    previousAlerts = StandardDialogService();
    SetStandardDialogService(&alerts);
    SetReportBuilderWindows(&windows);
    folder = fs::path(std::getenv("HOME")) / "Reports";
    fs::create_directories(folder);
    useful = std::make_unique<CArray>(sizeof(UsefulFileEntry), 4);
    services.useful = useful.get();
  }
  // The globals hold addresses of this fixture's members, so both are set back before the fixture
  // goes. The documents are locals of the tests and are gone by now; the services they use stayed
  // in place until then.
  void TearDown() override {
    SetReportBuilderWindows(nullptr);
    SetStandardDialogService(previousAlerts);
    ReportModelTest::TearDown();
  }
  // A new definition, built as the New command builds it.
  std::unique_ptr<CReportBuilder> NewDefinition() {
    auto doc = std::make_unique<CReportBuilder>();
    doc->NewFile();
    return doc;
  }
  // Inserts a line before the empty entry line.
  static void Add(CObjectList* list, CDBObject* line) { list->InsertAt(line, list->GetNumItems()); }
  plat::FSSpec Spec(const std::string& name) {
    plat::FSSpec spec;
    plat::PathToFSSpec(folder / name, &spec);
    return spec;
  }
  // Reads in binary so that no byte is translated. A file that can't be opened gives no bytes,
  // which fails a comparison with a saved form rather than stopping the test.
  static Bytes FileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
  }

  Alerts alerts;
  CStandardDialogService* previousAlerts = nullptr;
  Windows windows;
  fs::path folder;
  std::unique_ptr<CArray> useful;
};

// The stored form is 20 bytes: 4 for the version (hex 50 is 80), 8 for the window and 4 for each
// list. A list is its tag 00 43 followed straight by the end marker 00 00, so the entry line is
// left out on saving and must be put back on opening.
TEST_F(ReportBuilderTest, ANewDefinitionSavesTwoEmptyListsAndReopensWithItsEntryLines) {
  auto doc = NewDefinition();
  EXPECT_EQ(doc->GetForList()->GetNumItems(), 1);
  EXPECT_EQ(doc->GetWhereList()->GetNumItems(), 1);
  EXPECT_EQ(doc->GetShowMode(), CReportBuilder::kShowColumns);
  EXPECT_EQ(doc->GetCurrentLine(), 0);
  EXPECT_FALSE(doc->GetChanged());
  plat::FSSpec spec = Spec("Empty.rbd");
  ASSERT_TRUE(doc->DoSaveAs(&spec));
  // Version 80, the window's place, the where list, the for list.
  EXPECT_EQ(ToHex(FileBytes(folder / "Empty.rbd")),
            ToHex(Hex("00 00 00 50  00 00 00 00 00 00 00 00  00 43 00 00  00 43 00 00")));
  ASSERT_EQ(useful->GetNumItems(), 1) << "a saved definition is a useful file";
  UsefulFileEntry entry;
  useful->Retrieve(&entry, 1);
  EXPECT_EQ(entry.type, kReportBuilderFileType);
  doc.reset();

  auto again = std::make_unique<CReportBuilder>();
  again->OpenFSFile(&spec);
  EXPECT_EQ(again->GetForList()->GetNumItems(), 1) << "one empty line in each table";
  EXPECT_EQ(again->GetWhereList()->GetNumItems(), 1);
  EXPECT_EQ(again->GetWhereList()->GetLine(1)->GetFilter(0), 0u);
}

TEST_F(ReportBuilderTest, ADefinitionReadsBackAsSavedAndALastOrOpensNoBracket) {
  auto doc = NewDefinition();
  Add(doc->GetForList(), Column(kReportContact, FourCC("2Cnm")));
  Add(doc->GetForList(), Column(kReportQuote, FourCC("2Qgt"), kCalcTotal));
  Add(doc->GetWhereList(), Condition(kReportContact, FourCC("2Cnm"), kWhereAnd, "Acme"));
  Add(doc->GetWhereList(), Condition(kReportAddress, FourCC("2Twn"), kWhereOr, "Leeds"));
  doc->CalcBrackets(doc->GetWhereList());
  EXPECT_EQ(doc->GetWhereList()->GetLine(2)->GetBracket(), 0) << "the last real line's or joins nothing";
  plat::FSSpec spec = Spec("Sales.rbd");
  ASSERT_TRUE(doc->DoSaveAs(&spec));
  doc.reset();

  auto again = std::make_unique<CReportBuilder>();
  again->OpenFSFile(&spec);
  ASSERT_EQ(again->GetForList()->GetNumItems(), 3);
  EXPECT_EQ(again->GetForList()->GetLine(2)->GetCalcType(), kCalcTotal);
  EXPECT_EQ(again->GetForList()->GetLine(3)->GetFilter(0), 0u) << "the entry line comes back last";
  ASSERT_EQ(again->GetWhereList()->GetNumItems(), 3);
  CSearchWhereLine* last = again->GetWhereList()->GetLine(2);
  EXPECT_EQ(last->GetOperator(), kWhereOr) << "the operator is kept";
  EXPECT_EQ(last->GetBracket(), 0);
  EXPECT_STREQ(static_cast<const char*>(last->GetTextValue()), "Leeds");
  // Saved again unchanged, the file is the same byte for byte.
  const Bytes first = FileBytes(folder / "Sales.rbd");
  // DoSave writes back to the file that was opened. Equal bytes show that loading lost nothing and
  // that the restored entry lines were left out again.
  ASSERT_TRUE(again->DoSave());
  EXPECT_EQ(ToHex(FileBytes(folder / "Sales.rbd")), ToHex(first));
}

TEST_F(ReportBuilderTest, BracketsAndRowHeights) {
  auto doc = NewDefinition();
  CSearchWhereList* where = doc->GetWhereList();
  Add(where, Condition(kReportContact, FourCC("2Cnm"), kWhereOr));
  Add(where, Condition(kReportContact, FourCC("2Crf"), kWhereOr));
  Add(where, Condition(kReportContact, FourCC("2GFd"), kWhereAnd));
  Add(where, Condition(kReportAddress, FourCC("2Twn"), kWhereAnd));
  doc->CalcBrackets(where);
  const unsigned short flags[] = {kWhereOpenBracket, 0, kWhereCloseBracket, 0};
  const short heights[] = {13, 13, 26, 13};
  for (long i = 1; i <= 4; ++i) {
    EXPECT_EQ(where->GetLine(i)->GetBracket(), flags[i - 1]) << i;
    EXPECT_EQ(doc->GetWhereRowHeight(i), GUIScaleSize(heights[i - 1])) << i;
  }
  EXPECT_EQ(where->GetLine(5)->GetBracket(), 0) << "the entry line takes no part";

  // A copy gets the marks alone; its last line closes without a tall row.
  std::unique_ptr<CSearchWhereList> copy(new CSearchWhereList);
  copy->Append(Condition(kReportContact, FourCC("2Cnm"), kWhereOr));
  copy->Append(Condition(kReportContact, FourCC("2Crf"), kWhereAnd));
  doc->CalcBrackets(copy.get());
  EXPECT_EQ(copy->GetLine(1)->GetBracket(), kWhereOpenBracket);
  EXPECT_EQ(copy->GetLine(2)->GetBracket(), kWhereCloseBracket);
}

TEST_F(ReportBuilderTest, AnIncompleteLineBeingEditedStopsTheSave) {
  auto doc = NewDefinition();
  plat::FSSpec spec = Spec("Draft.rbd");
  ASSERT_TRUE(doc->DoSaveAs(&spec));
  const Bytes saved = FileBytes(folder / "Draft.rbd");
  doc->DoCommand(kCmdNewReportLine);  // a new column at the top, being edited
  ASSERT_EQ(doc->GetCurrentLine(), 1);
  doc->GetForList()->GetLine(1)->SetDef(kReportQuote, 0, 0, kCalcSingle);  // a kind, no field
  EXPECT_TRUE(doc->GetChanged());
  EXPECT_FALSE(doc->DoSave());
  EXPECT_EQ(alerts.shown, (std::vector<std::pair<short, short>>{{2102, 1}}));
  EXPECT_EQ(FileBytes(folder / "Draft.rbd"), saved) << "nothing was written";
  EXPECT_EQ(doc->GetCurrentLine(), 1) << "the line stays current";
  // The empty entry line being edited is no obstacle.
  doc->SetCurrentLine(2);
  EXPECT_TRUE(doc->DoSave());
}

TEST_F(ReportBuilderTest, NewLinesGoAfterTheCurrentLine) {
  auto doc = NewDefinition();
  doc->DoCommand(kCmdNewReportLine);
  // The field marks the first line, so the check below can tell that the second went in after it
  // and not before.
  doc->GetForList()->GetLine(1)->SetDef(kReportContact, FourCC("2Cnm"), kSearchTypeText, kCalcSingle);
  doc->DoCommand(kCmdNewReportLine);
  EXPECT_EQ(doc->GetCurrentLine(), 2);
  EXPECT_EQ(doc->GetForList()->GetNumItems(), 3);
  EXPECT_EQ(doc->GetForList()->GetLine(1)->GetFilter(1), FourCC("2Cnm"));

  // The show mode picks the list that the new line command works on; from here it is the
  // conditions.
  doc->SetShowMode(CReportBuilder::kShowConditions);
  Add(doc->GetWhereList(), Condition(kReportContact, FourCC("2Cnm"), kWhereOr));
  Add(doc->GetWhereList(), Condition(kReportContact, FourCC("2Crf"), kWhereAnd));
  doc->SetCurrentLine(1);
  doc->DoCommand(kCmdNewReportLine);
  ASSERT_EQ(doc->GetWhereList()->GetNumItems(), 4);
  EXPECT_EQ(doc->GetCurrentLine(), 2);
  EXPECT_NE(dynamic_cast<CSearchWhereLine*>(doc->GetWhereList()->GetLine(2)), nullptr);
  // The new line joins with "and": the brackets were worked out again.
  EXPECT_EQ(doc->GetWhereList()->GetLine(1)->GetBracket(), kWhereOpenBracket);
  EXPECT_EQ(doc->GetWhereList()->GetLine(2)->GetBracket(), kWhereCloseBracket);
  EXPECT_EQ(doc->GetWhereList()->GetLine(3)->GetBracket(), 0);
}

TEST_F(ReportBuilderTest, BuildingChecksTheListsFirst) {
  auto doc = NewDefinition();
  doc->DoCommand(kCmdBuildReport);
  EXPECT_TRUE(windows.built.empty()) << "no columns, no report";

  Add(doc->GetForList(), Column(kReportContact, FourCC("2Cnm")));
  Add(doc->GetWhereList(), new CSearchWhereLine);  // incomplete, not last
  Add(doc->GetWhereList(), Condition(kReportContact, FourCC("2Cnm"), kWhereAnd));
  doc->DoCommand(kCmdBuildReport);
  EXPECT_TRUE(windows.built.empty());
  // The alerts were not cleared after the first build, so this also proves that a definition
  // without columns is turned down without an alert. Index 4 speaks for a bad condition, index 3
  // below for a bad column.
  EXPECT_EQ(alerts.shown, (std::vector<std::pair<short, short>>{{2102, 4}}));

  doc->GetWhereList()->GetLine(1)->SetDef(kReportAddress, FourCC("2Twn"), kSearchTypeText, kCalcSingle);
  doc->GetForList()->InsertAt(new CSearchLine, 1);
  alerts.shown.clear();
  doc->DoCommand(kCmdBuildReport);
  EXPECT_EQ(alerts.shown, (std::vector<std::pair<short, short>>{{2102, 3}}));

  doc->GetForList()->DisposeItem(1);
  doc->DoCommand(kCmdBuildReport);
  // One entry in all, so none of the three refused builds got as far as BuildReport.
  EXPECT_EQ(windows.built, std::vector<CReportBuilder*>{doc.get()});
}

TEST_F(ReportBuilderTest, ARefusedPrivilegeCancelsTheBuildSilently) {
  props->Users()->SetLocalUser(2);
  props->Privileges()->SetAdministrator(true);
  ASSERT_TRUE(props->Privileges()->SetUserPrivs(2003, 0, 2));  // no quotes for user 2
  ASSERT_TRUE(props->Privileges()->SetUserPrivs(1002, 0, 2));  // nor phone numbers
  auto doc = NewDefinition();
  Add(doc->GetForList(), Column(kReportContact, FourCC("2Cnm")));
  Add(doc->GetWhereList(), Condition(kReportQuote, FourCC("2Qnm"), kWhereAnd));
  EXPECT_EQ(FailureOf([&] { doc->CheckValidReport(); }), kFailCancelled);
  for (const auto& [list, index] : alerts.shown) EXPECT_NE(list, 2102) << "the report builder says nothing of its own";

  // Address lines as such are allowed, as the town below shows, so it is the phone field that is
  // refused.
  doc->GetWhereList()->GetLine(1)->SetDef(kReportAddress, FourCC("2Fon"), kSearchTypeText, kCalcSingle);
  EXPECT_EQ(FailureOf([&] { doc->CheckValidReport(); }), kFailCancelled) << "the field's privilege is asked too";
  doc->GetWhereList()->GetLine(1)->SetDef(kReportAddress, FourCC("2Twn"), kSearchTypeText, kCalcSingle);
  EXPECT_TRUE(doc->CheckValidReport());
  // An e-mail line asks for no kind privilege.
  doc->GetWhereList()->GetLine(1)->SetDef(kReportEMail, FourCC("2ESb"), kSearchTypeText, kCalcSingle);
  EXPECT_TRUE(doc->CheckValidReport());
}

TEST_F(ReportBuilderTest, TheVocabularyFollowsTheOfficesProperties) {
  AddProperty("SIZE", "Shoe size", kSearchTypeNumber, true);
  auto doc = NewDefinition();
  EXPECT_EQ(doc->GetBuiltInFilterCount(), 0) << "no window, no vocabulary yet";
  doc->MakeFilterList();
  EXPECT_EQ(doc->GetBuiltInFilterCount(), 167);
  EXPECT_EQ(doc->GetFilterList()->GetNumItems(), 169);
  AddProperty("VIP", "VIP", kSearchTypeBool, false);
  props->BroadcastChange(kReasonPropsChanged, nullptr);
  ASSERT_EQ(doc->GetFilterList()->GetNumItems(), 170);
  const FilterEntry last = GetFilter(doc->GetFilterList(), 170);
  // A property that isn't of person level goes under contacts, and its three-letter code is filled
  // up to four with a zero byte.
  EXPECT_EQ(last.kind, kReportContact);
  EXPECT_EQ(last.field, FourCC("VIP\0"));
  EXPECT_EQ(last.type, kSearchTypeBool);
}

}  // namespace report_builder_test
