/*
 * Drives the file-choosing dialog, the deletion of surplus copies and the fitting of names into a
 * column. A test that opens a dialog first queues its phases on the chore and then makes the call,
 * which blocks while the dialog is up. The phases run inside that call at idle turns, once earlier
 * events are handled, so what one phase clicks the next can check. Results reach the test through
 * locals captured by reference. The fixture keeps the files under a temporary folder, and TearDown
 * detaches the chore and the test application again.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "framework/app/CApplication.h"
#include "framework/core/CException.h"
#include "framework/core/GUIScale.h"
#include "framework/views/CScrollPane.h"
#include "framework/windows/CDesktop.h"
#include "framework/windows/WindowGlobals.h"
#include "platform/draw/Fonts.h"
#include "platform/draw/GrafPort.h"
#include "platform/files/DirRegistry.h"
#include "platform/resources/Resource.h"
#include "tests/ui/dialogs/ChooserDriver.h"
#include "tests/ui/dialogs/DialogFixture.h"
#include "tests/ui/dialogs/PhaseChore.h"
#include "tests/util/files/OfficeScanFixture.h"
#include "ui/dialogs/CChooseFileDir.h"
#include "ui/dialogs/CDeleteFileDir.h"
#include "ui/dialogs/CScanDialogs.h"
#include "ui/tables/CChooseFileRef.h"
#include "ui/text/CAbstractText.h"

namespace uitest {
namespace file_list_dialogs_test {

namespace fs = std::filesystem;
using chooser::ClickItem;
using chooser::ClickRow;
using chooser::FrontChooser;
using chooser::ListOf;
using chooser::MakeFileRef;

class FileListDialogsTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    for (const char* file : {"/resources/officefiles.json", "/resources/fields.json"})
      ASSERT_EQ(plat::LoadResourceFile(std::string(VQ_SOURCE_DIR) + file), plat::noErr);
    // Titles are placed by position: index 31 is the 32nd string and index 38 the 39th, and the
    // rest stay empty. The deletion test looks for these two words on its buttons.
    std::vector<std::string> titles(64);
    titles[31] = "Delete";
    titles[38] = "Quit";
    plat::AddResource({FourCC("STR#"), 2003, "", titles});
    std::string pattern = (fs::temp_directory_path() / "vq-filelists-XXXXXX").string();
    // mkdtemp writes the name it picked over the X's in place, which is why it gets the string's
    // own buffer.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    // canonical resolves symbolic links and needs an existing path, so it can only follow mkdtemp.
    root = fs::canonical(pattern);
    // The registry lies under root, so remove_all in TearDown takes it away with the test files.
    plat::UseDirRegistryFolder(root / "registry");
    gApplication->AssignIdleChore(&chore);
    SetOfficeApplication(&officeApp);
    InstallScanDialogs();
  }
  // The base fixture is torn down last, because gApplication is still needed here to let go of the
  // chore, a member of this fixture.
  void TearDown() override {
    gApplication->CancelIdleChore(&chore);
    SetOfficeApplication(nullptr);
    SetOfficeScanDialogs(nullptr);
    // With an error_code remove_all reports a failure there instead of throwing out of TearDown.
    std::error_code ec;
    fs::remove_all(root, ec);
    DialogTest::TearDown();
  }

  static UsefulFileEntry Entry(const FileRef& ref, OSType type = FourCC("PLst")) {
    UsefulFileEntry e;
    e.ref = ref;
    e.type = type;
    return e;
  }
  // Answers "?" when the item is missing or no button, which keeps that case apart from a button
  // with an empty title.
  static std::string Title(CChooseDir* dir, short item) {
    auto* button = dynamic_cast<CButton*>(dir->GetWindow()->FindViewByID(item));
    if (!button) return "?";
    Str255 t;
    button->GetTitle(t);
    return std::string(plat::PStringView(t));
  }

  fs::path root;
  PhaseChore chore;
  scantest::TestOfficeApp officeApp;
};

TEST_F(FileListDialogsTest, ChoosingAFileCopiesTheWholeEntry) {
  const std::string longName = "Wholesale prices, spring 25.pls";  // 31 bytes, wider than its column
  CArray files(long(sizeof(UsefulFileEntry)), 4);
  UsefulFileEntry entries[] = {Entry(MakeFileRef(root / "Shared" / "Prices.pls")),
                               Entry(MakeFileRef(root / "Backup" / longName), FourCC("QPop")),
                               Entry(MakeFileRef(root / "Shared" / "Old.pls"))};
  // Only the volume name is changed, after the ref was made for a real file, so the folder lookup
  // fails while the stored name can still be shown.
  plat::SetPString(entries[2].ref.vName, "Offsite:");  // a volume not mounted
  for (auto& e : entries) files.Add(&e);

  // Set by the first phase and used by the second; both are good only while the dialog is up.
  CChooseFileRef* list = nullptr;
  CChooseDir* dir = nullptr;
  chore.phases.push_back([&] {
    dir = FrontChooser();
    ASSERT_NE(dir, nullptr);
    list = ListOf(dir);
    ASSERT_NE(list, nullptr);
    // Cells are given row first and counted from 0: {1, 0} is the second entry's name, column 1
    // holds the folder and column 2 the volume.
    EXPECT_EQ(list->GetRowCount(), 3);
    EXPECT_EQ(list->GetColCount(), 3);
    EXPECT_EQ(list->GetColWidth(1), 120);
    EXPECT_EQ(list->GetColWidth(2), 120);
    EXPECT_EQ(list->GetRowHeight(0), 17);
    EXPECT_EQ(list->GetCellText({0, 1}, 0), "Shared");
    EXPECT_EQ(list->GetCellText({1, 0}, 0), longName);
    EXPECT_EQ(list->GetCellText({2, 1}, 0), "") << "no folder name from an unmounted volume";
    EXPECT_EQ(list->GetCellText({2, 2}, 0), "Offsite") << "the stored volume name, without its colon";
    EXPECT_FALSE(dir->GetWindow()->FindViewByID(1)->IsActive()) << "OK waits for a row";
    ClickRow(list, 1);
  });
  // Runs once the click on the row has been handled, so OK has had its chance to become active.
  chore.phases.push_back([&] {
    EXPECT_TRUE(dir->GetWindow()->FindViewByID(1)->IsActive());
    const auto file = fs::temp_directory_path() / "vq-choose-file-cut-name.png";
    EXPECT_EQ(plat::SaveScreenPNG(file, Bounds(dir->GetWindow())), plat::noErr);
    ClickItem(dir, 1);
  });
  const unsigned char message[] = "Which price list?";
  UsefulFileEntry chosen;
  Str255 name = {0};
  ASSERT_TRUE(ChooseFileFromList(&files, kSharedFileIcon, &chosen, FourCC("PLst"), 2, name,
                                 reinterpret_cast<const char*>(message)));
  EXPECT_EQ(plat::PStringView(chosen.ref.name), longName);
  // The call asked for PLst, so QPop can only have come from the chosen entry.
  EXPECT_EQ(chosen.type, FourCC("QPop")) << "the fields after the FileRef come too";
  EXPECT_EQ(gDesktop->GetTopWindow(), nullptr) << "the dialog is gone";
}

TEST_F(FileListDialogsTest, OKWithoutARowAndCancelAnswerFalseAndRescanRebuildsTheList) {
  CArray files(long(sizeof(UsefulFileEntry)), 4);
  UsefulFileEntry first = Entry(MakeFileRef(root / "Shared" / "Prices.pls"));
  files.Add(&first);
  struct Case {
    const char* what;
    long command;
  };
  const Case cases[] = {{"OK without a row", cmdOK}, {"Cancel", cmdCancel}};
  for (const Case& c : cases) {
    // DoCommand goes past the button, which is inactive without a row, so cmdOK arrives with
    // nothing selected. The phase runs before the call returns, while c is still alive.
    chore.phases.push_back([&] { FrontChooser()->DoCommand(c.command); });
    // Zeroed first, so a type of 0 afterwards shows that no entry was handed back.
    UsefulFileEntry out{};
    EXPECT_FALSE(ChooseFileFromList(&files, kSharedFileIcon, &out, FourCC("PLst"), 2, nullptr, "Pick")) << c.what;
    EXPECT_EQ(out.type, 0u) << c.what;
    EXPECT_EQ(gDesktop->GetTopWindow(), nullptr) << c.what;
  }

  // Scan Again asks the application to rescan and rebuild; the list follows.
  class Rebuilding : public scantest::TestOfficeApp {
   public:
    // Notes what it was asked for and adds one entry to those already there, so the list grows
    // from one row to two.
    void BuildMatchFileList(CArray* list, ConstStringPtr name, OSType type) override {
      matched = std::string(plat::PStringView(name));
      matchedType = type;
      list->Add(&extra);
    }
    UsefulFileEntry extra;
    std::string matched;
    OSType matchedType = 0;
  } rebuilding;
  rebuilding.extra = Entry(MakeFileRef(root / "New" / "Prices.pls"));
  SetOfficeApplication(&rebuilding);
  long rows = 0;
  chore.phases.push_back([&] { ClickItem(FrontChooser(), 5); });
  chore.phases.push_back([&] {
    rows = ListOf(FrontChooser())->GetRowCount();
    // Row 1 is the entry the rebuild added; row 0 is still the first one.
    ClickRow(ListOf(FrontChooser()), 1);
  });
  chore.phases.push_back([&] { FrontChooser()->DoCommand(cmdOK); });
  // The leading byte is the length, 10 for "Prices.pls". P is no hex digit, so the escape ends
  // before it.
  const unsigned char name[] = "\x0APrices.pls";
  UsefulFileEntry out{};
  ASSERT_TRUE(ChooseFileFromList(&files, kSharedFileIcon, &out, FourCC("PLst"), 7, name, "Pick"));
  EXPECT_EQ(rebuilding.scans, std::vector<short>{7});
  EXPECT_EQ(rebuilding.matched, "Prices.pls");
  EXPECT_EQ(rebuilding.matchedType, FourCC("PLst"));
  EXPECT_EQ(rows, 2);
  // Both entries are named Prices.pls, so the folder's ID is what tells them apart.
  EXPECT_EQ(out.ref.parID, rebuilding.extra.ref.parID);
}

TEST_F(FileListDialogsTest, TheFitOfANameEndsWithTheCutMark) {
  CWindow* w = PlainWindow();
  // Makes the window ready for drawing before the font is set, so that TextWidth here measures in
  // the font, size and face chosen below.
  w->Prepare();
  plat::TextFont(CChooseFileRef::kTextFont);
  GUITextSize(CChooseFileRef::kTextSize);
  plat::TextFace(plat::bold);
  const std::string name = "Wholesale prices, spring 25.pls";
  const short full = plat::TextWidth(name);
  struct Case {
    short width;
    bool cut;
  };
  // The edge lies at the full width: a column exactly that wide shows the whole name, one pixel
  // less cuts it.
  const Case cases[] = {{short(full), false}, {short(full - 1), true}, {short(full / 2), true}, {1, true}};
  for (const Case& c : cases) {
    const std::string shown = CChooseFileRef::FitText(name, c.width);
    if (!c.cut) {
      EXPECT_EQ(shown, name);
      continue;
    }
    // Lengths are in bytes, and the mark takes more than one of them, so it is measured rather
    // than counted as one character.
    const std::size_t mark = std::strlen(CChooseFileRef::kCutMark);
    ASSERT_GE(shown.size(), mark) << c.width;
    EXPECT_EQ(shown.substr(shown.size() - mark), "\u2026") << c.width;
    EXPECT_EQ(name.compare(0, shown.size() - mark, shown, 0, shown.size() - mark), 0) << "a beginning of the name";
    // Very narrow columns are left out, since the first character and the mark stay even where
    // they do not fit, as the last check shows for width 1.
    if (c.width > 20) {
      EXPECT_LE(plat::TextWidth(shown), c.width) << c.width;
    }
  }
  EXPECT_EQ(CChooseFileRef::FitText(name, 1), "W" + std::string(CChooseFileRef::kCutMark)) << "two characters left";
}

TEST_F(FileListDialogsTest, ThreeCopiesAreDeletedDownToOne) {
  const fs::path paths[] = {root / "A" / "Office.prp", root / "B" / "Office.prp", root / "C" / "Office.prp"};
  CArray copies(long(sizeof(FileRef)), 4);
  for (const auto& p : paths) {
    FileRef ref = MakeFileRef(p);
    copies.Add(&ref);
  }
  CChooseDir* dir = nullptr;
  long rowsAfterFirst = 0;
  chore.phases.push_back([&] {
    dir = FrontChooser();
    ASSERT_NE(dir, nullptr);
    EXPECT_FALSE(dir->GetWindow()->FindViewByID(5)->IsVisible()) << "no rescan here";
    EXPECT_EQ(Title(dir, 1), "Delete");
    EXPECT_EQ(Title(dir, 3), "Quit");
    EXPECT_EQ(ListOf(dir)->GetIconID(), kSharedFileIcon);
    const auto file = fs::temp_directory_path() / "vq-delete-copies.png";
    EXPECT_EQ(plat::SaveScreenPNG(file, Bounds(dir->GetWindow())), plat::noErr);
    ClickRow(ListOf(dir), 0);
  });
  chore.phases.push_back([&] { ClickItem(dir, 1); });
  chore.phases.push_back([&] {
    // With A deleted the rows are B and C, so row 1 below is C, the file removed from disk just
    // before.
    rowsAfterFirst = ListOf(dir)->GetRowCount();
    fs::remove(paths[2]);  // gone already: deleting it is no error
    ClickRow(ListOf(dir), 1);
  });
  chore.phases.push_back([&] { ClickItem(dir, 1); });
  CScanDialogs dialogs;
  EXPECT_TRUE(dialogs.DeleteSurplusCopies(&copies, 2002, 68));
  EXPECT_EQ(rowsAfterFirst, 2) << "the dialog stays while copies remain";
  EXPECT_FALSE(fs::exists(paths[0]));
  EXPECT_TRUE(fs::exists(paths[1]));
  ASSERT_EQ(copies.GetNumItems(), 1);
  FileRef left;
  // Array items count from 1, rows from 0. All copies share one name, so the folder's ID shows
  // that B is the one left.
  copies.GetArrayItem(&left, 1);
  EXPECT_EQ(left.parID, MakeFileRef(paths[1]).parID);
  EXPECT_EQ(gDesktop->GetTopWindow(), nullptr);
}

TEST_F(FileListDialogsTest, CancellingTheDeletionOfCopiesQuits) {
  CArray copies(long(sizeof(FileRef)), 4);
  for (const auto& p : {root / "A" / "Office.prp", root / "B" / "Office.prp"}) {
    FileRef ref = MakeFileRef(p);
    copies.Add(&ref);
  }
  std::string message;
  chore.phases.push_back([&] {
    auto* field = dynamic_cast<CAbstractText*>(FrontChooser()->GetWindow()->FindViewByID(4));
    ASSERT_NE(field, nullptr);
    Handle h = field->GetTextHandle();
    // The text in a handle has no terminator, so its length comes from the handle's size.
    message.assign(*h, std::size_t(plat::GetHandleSize(h)));
    ClickItem(FrontChooser(), 3);
  });
  // Stays 0 if nothing is raised, which fails the check on the code below.
  short failure = 0;
  try {
    DeleteFileFromList(&copies);
  } catch (const CException& e) {
    failure = e.Code();
  }
  EXPECT_EQ(failure, 1);
  EXPECT_EQ(officeApp.quits, 1);
  EXPECT_NE(message.find("several copies"), std::string::npos) << message;
  // Quitting leaves both the list and the files as they were.
  EXPECT_EQ(copies.GetNumItems(), 2);
  EXPECT_TRUE(fs::exists(root / "A" / "Office.prp"));
  EXPECT_TRUE(fs::exists(root / "B" / "Office.prp"));
}

}  // namespace file_list_dialogs_test
}  // namespace uitest
