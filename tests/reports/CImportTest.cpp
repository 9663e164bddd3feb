// The import mapping table as a user drives it: clicks on check boxes and
// names, the sample line stepped with arrow keys, commands and the
// switcher's button, sample texts dragged from row to row, a file chosen
// (and one refused), and a whole run through the table.

#include "reports/CImport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "framework/views/CScrollPane.h"
#include "platform/draw/Screen.h"
#include "platform/resources/Resource.h"
#include "reports/model/CImportError.h"
#include "store/objects/CObjectList.h"
#include "tests/ui/dialogs/ScreenPoints.h"
#include "tests/ui/text/EditTextFixture.h"
#include "ui/controls/C7IconButton.h"
#include "ui/controls/CButton.h"
#include "ui/controls/CPageSwitcher.h"
#include "ui/dialogs/CDialogTextFix.h"
#include "ui/dialogs/DialogFields.h"

namespace c_import_test {

// A scriptable importer is put in a real window and its mapping table worked with posted clicks,
// keys and drags. Each test writes a small file, opens it through the table, then reads cell
// texts, field states and column numbers back from the table itself. TestImport replaces the
// store, the status dialog and the remembered settings with plain members, so a run's outcome can
// be compared directly. Rows, fields and table columns count from 0, while file columns, lines and
// the parts handed to a record count from 1.
constexpr short kNames = 9301;
constexpr short kFields = 4;

// Keeps the parts under the field numbers they arrive with, which start at 1: the code in row 0 is
// parts[1]. A field that is not imported leaves no key, so comparing whole maps also shows that
// nothing extra arrived.
class PartsRecord : public CDBObject {
 public:
  void ImportPart(short field, CString& text) override { parts[field] = StdString(text); }
  std::map<short, std::string> parts;
};

// Fields "Code" (always), "Name", "Cost" (on) and "Notes" (off), from
// columns 1 to 4, tab-delimited; a line whose code is "bad" is rejected.
class TestImport : public CImport {
 public:
  TestImport(CScrollPane* pane, CDirector* window, const ImportSequence& remembered)
      : CImport(pane, window, kNames, kFields, 2), remembered(remembered) {
    // Called from this constructor's body, when `remembered` is already built and virtual calls
    // reach the overrides below. From the base constructor neither would hold.
    FinishSetUp();
  }
  CDBObject* GetImportObject() override { return new PartsRecord; }
  // Rejects a line by adding an error to the list and returning false. The second argument, 1, is
  // what GetError gives back later, so a bad third line shows up as {3, 1}.
  bool CheckImportedObject(CDBObject* record, long line, const char* lineText, CObjectList* errors,
                           CObjectList*) override {
    auto* parts = static_cast<PartsRecord*>(record);
    if (parts->parts[1] != "bad") return true;
    errors->Append(new CImportError(line, 1, lineText, GetFieldPart(0), GetDelim(), 0));
    return false;
  }
  // The list counts from 1. The maps are copied out, so the results do not depend on how long the
  // records live.
  void PerformImport(CObjectList* accepted) override {
    for (long i = 1; i <= accepted->GetNumItems(); ++i)
      imported.push_back(static_cast<PartsRecord*>(accepted->NthItem(i))->parts);
  }
  // Plays the status dialog: it notes what the user would be shown, then imports on `confirm`
  // alone. Its false answer is the one LoadObjects is expected to pass on.
  bool ShowStatus(CObjectList* accepted, CObjectList* errors, long blank) override {
    shownBlank = blank;
    for (long i = 1; i <= errors->GetNumItems(); ++i) {
      auto* e = static_cast<CImportError*>(errors->NthItem(i));
      shownErrors.emplace_back(e->GetLineNumber(), e->GetError());
    }
    if (!confirm) return false;
    PerformImport(accepted);
    return true;
  }
  void GetImportData(ImportSequence* seq) override { *seq = remembered; }
  // Counts the saves as well as keeping the mapping, so a test can tell one save from several
  // equal ones.
  void SetImportData(ImportSequence* seq) override {
    remembered = *seq;
    ++saves;
  }

  ImportSequence remembered;
  int saves = 0;
  bool confirm = true;
  long shownBlank = -1;
  std::vector<std::pair<long, short>> shownErrors;
  std::vector<std::map<short, std::string>> imported;
};

// Field states are 0 for always, 1 for on and 2 for off. The loop sets each field off and points
// field f at column f + 1; the first three are then changed, which leaves "Notes", field 3, off
// with column 4. The delimiter 9 is a tab and the marker 172 is U+00AC, seen as the bytes C2 AC in
// the last test.
ImportSequence Remembered() {
  ImportSequence seq{};
  seq.delimiter = 9;
  seq.lineBreakChar = 172;
  for (int f = 0; f < kSequenceFields; ++f) {
    seq.sourceColumn[f] = static_cast<unsigned char>(f + 1);
    seq.fieldState[f] = 2;
  }
  seq.fieldState[0] = 0;
  seq.fieldState[1] = 1;
  seq.fieldState[2] = 1;
  return seq;
}

class ImportTableTest : public edittest::EditTextTest {
 protected:
  // The name strings, the file name field and the import button are made before the table, which
  // is given the strings' id and whose OpenFile is expected to update the other two.
  void SetUp() override {
    EditTextTest::SetUp();
    plat::AddResource({FourCC("STR#"), kNames, "", {"Code", "Name", "Cost", "Notes"}});
    // The process id keeps test processes running side by side out of each other's folder, which
    // TearDown deletes whole.
    folder = std::filesystem::path(::testing::TempDir()) / ("import-table-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    MakeWindow(Rect{60, 60, 420, 560}, kProcZoomDocument);
    fileName = new CDialogTextFix(window, director, 300, 18, 10, 6, sizFIXEDLEFT, sizFIXEDTOP, false, false, true);
    fileName->SetID(kImportFileNameItem);
    // A Pascal string: the first byte, 6, is the length of "Import". The escape ends there because
    // "I" is no hex digit.
    static const unsigned char kImportTitle[] = "\x06Import";
    importButton = new CButton(80, 20, 400, 4, kImportTitle, true, kPushButtonKind, window, director);
    importButton->SetID(kImportButtonItem);
    scroll = new CScrollPane(window, director, 460, 200, 10, 30, sizFIXEDLEFT, sizFIXEDTOP, false, true, false);
    table = new TestImport(scroll, director, Remembered());
  }
  void TearDown() override {
    std::filesystem::remove_all(folder);
    EditTextTest::TearDown();
  }

  plat::FSSpec WriteFile(const std::string& name, const std::string& bytes) {
    const std::filesystem::path path = folder / name;
    // Binary mode keeps the line ends exactly as the test wrote them. The unnamed stream closes at
    // the end of this statement, so the bytes are on disk before the file is opened.
    std::ofstream(path, std::ios::binary) << bytes;
    plat::FSSpec spec;
    EXPECT_EQ(plat::PathToFSSpec(path, &spec), plat::noErr);
    return spec;
  }
  void Open(const std::string& bytes) { table->OpenFile(WriteFile("products.txt", bytes)); }

  Point CellPoint(short row, short col) { return uitest::Centre(uitest::CellOnScreen(table, Point{row, col})); }
  void ClickCell(short row, short col) {
    const Point at = CellPoint(row, col);
    RunWith([at] { PostClick(at); });
  }
  // A press on one row's sample, moved to another's and let go there.
  void DragSample(short from, short to) {
    // Both points are worked out before the events run and are captured by value, so a table that
    // redraws during the drag cannot shift them.
    const Point start = CellPoint(from, kImportColSample);
    const Point end = CellPoint(to, kImportColSample);
    RunWith([start, end] {
      plat::ScriptMouse(wintest::WindowsTest::Drag(start, end, 6));
      plat::PostEvent({.eventClass = plat::kEventClassMouse, .kind = plat::kEventMouseDown, .where = start});
      plat::PostEvent({.eventClass = plat::kEventClassMouse, .kind = plat::kEventMouseUp, .where = end});
    });
  }
  // Reads one column from top to bottom. There is a row for each of the four fields even if the
  // line is shorter, and further rows for columns that no field uses.
  std::vector<std::string> Column(short col) {
    std::vector<std::string> out;
    for (short row = 0; row < table->GetRowCount(); ++row) out.push_back(table->GetCellText(Point{row, col}, 0));
    return out;
  }
  std::vector<int> States() {
    std::vector<int> out;
    for (short f = 0; f < kFields; ++f) out.push_back(table->GetFieldValid(f));
    return out;
  }

  std::filesystem::path folder;
  CDialogTextFix* fileName = nullptr;
  CButton* importButton = nullptr;
  CScrollPane* scroll = nullptr;
  TestImport* table = nullptr;
};

TEST_F(ImportTableTest, ClicksOnBoxesAndNamesSwitchFieldsButNeverTheAlwaysRow) {
  // Five columns against four fields: the fifth gives row 4, which belongs to no field and so has
  // neither name nor box.
  Open("A1\tCable\t5.00\tnote\textra");
  struct Case {
    const char* what;
    short row;
    short col;
    std::vector<int> states;
  };
  // The cases build on each other. Row 1 goes from 1 to 2 and back to 1, row 3 then goes from 2 to
  // 1, and the last three clicks must leave {0, 1, 1, 1} alone.
  const Case cases[] = {
      {"the name row's box switches it off", 1, kImportColCheck, {0, 2, 1, 2}},
      {"its name switches it on again", 1, kImportColName, {0, 1, 1, 2}},
      {"an off row goes on", 3, kImportColCheck, {0, 1, 1, 1}},
      {"the always row stays", 0, kImportColCheck, {0, 1, 1, 1}},
      {"a row of an unused column has no box", 4, kImportColCheck, {0, 1, 1, 1}},
      {"a sample cell is no box", 2, kImportColSample, {0, 1, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ClickCell(c.row, c.col);
    EXPECT_EQ(States(), c.states);
  }
  EXPECT_EQ(Column(kImportColName), (std::vector<std::string>{"Code", "Name", "Cost", "Notes", ""}));
}

TEST_F(ImportTableTest, ArrowKeysCommandsAndTheSwitcherStepThroughTheLines) {
  Open("A1\tCable\r\nB2\tClip\r\nC3\tDrill\r\n");
  EXPECT_TRUE(table->HasFileSelected());
  // Each CR LF pair ends one line, and the pair at the end of the file does not start a fourth.
  EXPECT_EQ(table->GetLineCount(), 3);
  CPageSwitcher* switcher = table->GetSwitcher();
  ASSERT_NE(switcher, nullptr);
  EXPECT_EQ(switcher->GetAbsMaxValue(), 3);
  // The table has to be the gopher before the posted arrow keys can reach it.
  RunWith([this] { table->BecomeGopher(true); });
  struct Case {
    const char* what;
    std::function<void()> act;
    long line;
    const char* code;
  };
  // Each case starts on the line the last one left. Arrows are tried both as characters (28, 29)
  // and as key codes (123, 124), and a step past either end must stay on that end's line.
  const Case cases[] = {
      {"right arrow", [] { PostKey(29); }, 2, "B2"},
      {"right arrow key code", [] { PostKey(0, 124); }, 3, "C3"},
      {"right on the last line", [] { PostKey(29); }, 3, "C3"},
      {"left arrow", [] { PostKey(28); }, 2, "B2"},
      {"left arrow key code", [] { PostKey(0, 123); }, 1, "A1"},
      {"left on the first line", [] { PostKey(28); }, 1, "A1"},
      {"next line command", [this] { table->DoCommand(cmdPageForward); }, 2, "B2"},
      {"previous line command", [this] { table->DoCommand(cmdPageBack); }, 1, "A1"},
      {"the switcher's forward button",
       [switcher] { PostClick(uitest::PaneCentreOnScreen(switcher->GetForwardButton())); }, 2, "B2"},
      {"the switcher's back button", [switcher] { PostClick(uitest::PaneCentreOnScreen(switcher->GetBackButton())); },
       1, "A1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RunWith(c.act);
    EXPECT_EQ(table->GetSampleLine(), c.line);
    EXPECT_EQ(switcher->GetAbsValue(), c.line);
    EXPECT_EQ(table->GetCellText(Point{0, kImportColSample}, 0), c.code);
  }
}

TEST_F(ImportTableTest, ExtraColumnsShowInRowsOfTheirOwnAndDragsMapThem) {
  Open("A1\tCable\t5.00\tnote\tblue\t7\rB2\tClip\t1.00\t\tred\t3");
  EXPECT_EQ(Column(kImportColSample), (std::vector<std::string>{"A1", "Cable", "5.00", "note", "blue", "7"}));
  EXPECT_EQ(Column(kImportColName)[5], "") << "extra rows have no name";

  // An unused column dropped on the name row maps it; the name's old column
  // shows among the unused ones.
  DragSample(5, 1);
  // Row 5 showed column 6, so field 1 now reads "7". Its old column 2 joins the unused ones: row 4
  // shows "Cable" and "blue" moves to row 5.
  EXPECT_EQ(table->GetFieldPart(1), 6);
  EXPECT_EQ(Column(kImportColSample), (std::vector<std::string>{"A1", "7", "5.00", "note", "Cable", "blue"}));

  // Between two fields the columns swap; an off field dropped on goes on.
  DragSample(2, 3);
  // Fields 2 and 3 held columns 3 and 4 and have exchanged them. Field 3 was off and is on after
  // the drop.
  EXPECT_EQ(table->GetFieldPart(2), 4);
  EXPECT_EQ(table->GetFieldPart(3), 3);
  EXPECT_EQ(States(), (std::vector<int>{0, 1, 1, 1}));

  // A field's column dropped on an unused column's row: the field takes
  // that column and the row shows the field's.
  DragSample(0, 5);
  EXPECT_EQ(table->GetFieldPart(0), 5);
  EXPECT_EQ(Column(kImportColSample)[0], "blue");
  EXPECT_EQ(Column(kImportColSample)[5], "A1");

  // The second line is read with the new mapping; the empty fourth
  // column arrives empty.
  RunWith([] { PostKey(29); });
  // The fields now read columns 5, 6, 4 and 3, and the unused rows show 2 and 1. For the line B2,
  // Clip, 1.00, empty, red, 3 this gives the order expected here.
  EXPECT_EQ(Column(kImportColSample), (std::vector<std::string>{"red", "3", "", "1.00", "Clip", "B2"}));
  // Dropped on its own row nothing moves.
  DragSample(3, 3);
  EXPECT_EQ(table->GetFieldPart(3), 3);

  // Pending drawing is done first so that the picture shows the final mapping. It is saved beside
  // the test's folder because TearDown removes the folder itself.
  window->Update();
  Rect frame{};
  plat::GetWindowBounds(window->GetMacWindow(), plat::kWindowStructureRgn, &frame);
  EXPECT_EQ(plat::SaveScreenPNG(folder.parent_path() / "import-table.png", frame), plat::noErr);
}

TEST_F(ImportTableTest, AChosenFileShowsItsNameAndAZeroByteFileIsRefused) {
  EXPECT_FALSE(table->HasFileSelected());
  EXPECT_FALSE(importButton->IsActive());
  table->OpenFile(WriteFile("first.txt", "A1\tCable"));
  EXPECT_EQ(StdString(GetFieldCString(window, kImportFileNameItem)), "first.txt");
  EXPECT_TRUE(importButton->IsActive());

  // The length is given because a plain C string would end at the zero byte: "B2", the tab and
  // "Clip" make 7 bytes, the 0 and 1 bring it to 9.
  EXPECT_THROW(table->OpenFile(WriteFile("binary.txt", std::string("B2\tClip\0\1", 9))), CException);
  EXPECT_EQ(StdString(GetFieldCString(window, kImportFileNameItem)), "first.txt") << "the refused file is not named";
  EXPECT_EQ(table->GetCellText(Point{1, kImportColSample}, 0), "Cable") << "the earlier text stays";
}

TEST_F(ImportTableTest, ARunReadsEveryLineWithTheMappingAndRemembersIt) {
  // Line 2 blank, line 3 rejected, line 4 not text; the notes column is
  // off and never reaches a record.
  Open("A1\tCable\t5.00\tnote\r\rbad\tx\t1\r\xC3\x28\tbroken\rB2\tClip\t1.00\tother\r");
  ClickCell(2, kImportColCheck);  // cost off
  ASSERT_TRUE(table->LoadObjects());
  EXPECT_EQ(table->saves, 1);
  EXPECT_EQ(table->remembered.fieldState[2], 2) << "the switched-off cost is remembered";
  EXPECT_EQ(table->shownBlank, 1);
  EXPECT_EQ(table->shownErrors, (std::vector<std::pair<long, short>>{{3, 1}, {4, kImportErrNotUtf8}}));
  ASSERT_EQ(table->imported.size(), 2u);
  // Keys 1 and 2 alone: cost was switched off by the click and notes was off from the start.
  EXPECT_EQ(table->imported[0], (std::map<short, std::string>{{1, "A1"}, {2, "Cable"}}));
  EXPECT_EQ(table->imported[1], (std::map<short, std::string>{{1, "B2"}, {2, "Clip"}}));

  table->confirm = false;
  // The first run left two records here, which would hide whether the cancelled run added any.
  table->imported.clear();
  EXPECT_FALSE(table->LoadObjects()) << "a cancelled status imports nothing";
  EXPECT_TRUE(table->imported.empty());
}

TEST_F(ImportTableTest, ADelimiterOrQuoteChangeRereadsTheSampleAndTheLines) {
  // With a tab delimiter and quotes kept as text, the first line has two columns and the return
  // inside "two\rlines" ends a line, which makes three lines.
  Open("\"x,y\",z\tw\r\"two\rlines\",v");
  EXPECT_EQ(Column(kImportColSample), (std::vector<std::string>{"\"x,y\",z", "w", "", ""}));
  EXPECT_EQ(table->GetSwitcher()->GetAbsMaxValue(), 3);
  table->SetDelim(',');
  // The comma inside the quotes splits too while quotes are plain text, and the tab has become
  // ordinary text within the third column.
  EXPECT_EQ(Column(kImportColSample), (std::vector<std::string>{"\"x", "y\"", "z\tw", ""}));
  table->SetDropQuote(true);
  EXPECT_EQ(Column(kImportColSample), (std::vector<std::string>{"x,y", "z\tw", "", ""}));
  EXPECT_EQ(table->GetLineCount(), 2) << "the quoted line break no longer ends a line";
  EXPECT_EQ(table->GetSwitcher()->GetAbsMaxValue(), 2);
  RunWith([this] { table->BecomeGopher(true); });
  RunWith([] { PostKey(29); });
  EXPECT_EQ(Column(kImportColSample)[0], "two\xC2\xAClines") << "a kept line break shows as its marker";
}

}  // namespace c_import_test
