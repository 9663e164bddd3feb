// The change log as the properties file runs it: logging through the
// document, the administrator's archives kept at idle and written out once
// the user has left the program alone, and the logs chosen and viewed by
// clicks.

#include <deque>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/app/AppGlobals.h"
#include "framework/app/CApplication.h"
#include "framework/app/CChore.h"
#include "framework/app/CSwitchboard.h"
#include "framework/views/CScrollPane.h"
#include "framework/views/ViewGlobals.h"
#include "framework/windows/CWindow.h"
#include "platform/clock/Ticks.h"
#include "platform/windows/Windows.h"
#include "documents/office/CChangeLog.h"
#include "documents/office/CLogArchivePanes.h"
#include "documents/office/CLogList.h"
#include "documents/office/CLogRecord.h"
#include "documents/office/CPropsDoc.h"
#include "documents/office/CUser.h"
#include "tests/documents/MultiUserDocFixture.h"
#include "tests/documents/PropsFileFixture.h"
#include "tests/ui/dialogs/ScreenPoints.h"
#include "util/dates/DateText.h"
#include "util/services/OfficeApplication.h"

namespace props_doc_log_test {

using namespace mutest;
using propstest::PropsFile;
using propstest::ReadLog;

// The application as far as the log goes: its home folder.
class HomeApp : public COfficeApplication {
 public:
  bool UserPrefsExist() override { return false; }
  bool GetMergeResultsFolder(plat::FSSpec*) override { return false; }
  void GetMergeResultsFolderName(StringPtr name) override { name[0] = 0; }
  bool SetMergeResultsFolder(const plat::FSSpec&) override { return false; }
  bool SaveMergeResultsAutomatically() override { return false; }
  bool HasDefaultCatalogue() override { return false; }
  void SetDefaultCatalogue(const plat::FSSpec&) override {}
  void SetLabelTemplate(const FileRef&) override {}
  void GetMergeTemplatesFolder(plat::SInt16* v, plat::SInt32* d) override { *v = 0, *d = 0; }
  void SetMergeTemplatesFolder(plat::SInt16, plat::SInt32) override {}
  // The folder numbers filled in by SetUp decide where the archive folder is made. Note the order
  // of the arguments, directory first and volume second, the reverse of GetMergeTemplatesFolder.
  void GetHomeFolder(plat::SInt32* d, plat::SInt16* v) override { *d = dirID, *v = vRefNum; }
  bool AwayFromOffice() override { return false; }
  bool PropertiesDocOpen() override { return true; }
  bool DoingReturnSync() override { return false; }
  void DoCommand(long) override {}
  void Quit() override {}
  void ScanAppFolder(short) override {}
  void BuildMatchFileList(CArray*, ConstStringPtr, OSType) override {}
  bool GetMergeTemplate(long, plat::FSSpec*) override { return false; }
  plat::SInt32 dirID = 0;
  plat::SInt16 vRefNum = 0;
};

// Runs scripted steps, one an idle pass of whatever modal loop runs, each
// once the events the one before posted are handled.
class Steps : public CChore {
 public:
  void Perform(long*) override {
    // A step usually posts clicks that open or close a window. Waiting until the queue is empty
    // lets those take effect, so the next step meets the window they lead to.
    if (steps.empty() || plat::PendingEventCount() > 0) return;
    CWindow* front = WindowOfMacWindow(plat::FrontWindow());
    if (!front || !front->IsActive()) return;
    auto step = std::move(steps.front());
    // The step leaves the queue before it runs, so an idle pass that came while it was running
    // would not start it a second time.
    steps.pop_front();
    step(front);
  }
  std::deque<std::function<void(CWindow*)>> steps;
};

// The table a dialog's scrolling field holds.
template <class Pane>
Pane* PaneOf(CWindow* w) {
  // A window of another kind, or none at all, gives null at one of these casts, which the steps
  // can test for before they read the table.
  auto* dir = w ? dynamic_cast<CChooseDir*>(w->GetDirector()) : nullptr;
  auto* scroll = dir ? dynamic_cast<CScrollPane*>(dir->GetScrollingField()) : nullptr;
  return scroll ? dynamic_cast<Pane*>(scroll->GetPanorama()) : nullptr;
}

void PostClick(Point p) {
  plat::ScriptMouse({{p, true}, {p, false}});
  plat::PostEvent({.eventClass = plat::kEventClassMouse, .kind = plat::kEventMouseDown, .where = p});
  plat::PostEvent({.eventClass = plat::kEventClassMouse, .kind = plat::kEventMouseUp, .where = p});
}

void PostDoubleClick(CTable* table, short row) {
  const Point p = uitest::Centre(uitest::CellOnScreen(table, Point{row, 0}));
  // The clock is set by hand in these tests, so both clicks fall on the same tick and count as a
  // double click. Moving on one tick first sets the pair apart from whatever was clicked before.
  plat::AdvanceTicks(1);
  PostClick(p);
  PostClick(p);
}

void PostButton(CWindow* w, long item) {
  PostClick(uitest::PaneCentreOnScreen(dynamic_cast<CPane*>(w->FindViewByID(item))));
}

std::string WindowTitle(CWindow* w) {
  Str255 t;
  w->GetTitle(t);
  // The title is a Pascal string: t[0] is its length and the text starts at t + 1.
  return std::string(reinterpret_cast<char*>(t + 1), t[0]);
}

class PropsDocLogTest : public MultiDocTest {
 protected:
  void SetUp() override {
    MultiDocTest::SetUp();
    for (const char* file : {"/resources/privileges.json", "/resources/changelog.json", "/resources/fields.json",
                             "/resources/waiting.json"})
      ASSERT_EQ(plat::LoadResourceFile(std::string(VQ_SOURCE_DIR) + file), plat::noErr);
    CPropsDoc::ForgetVersionQuestion();
    plat::FSSpec spec;
    ASSERT_EQ(plat::PathToFSSpec(folder, &spec), plat::noErr);
    // The file specification names the folder by its parent and its own name. The folder's own
    // directory number has to be looked up in the catalogue.
    plat::CatInfo info;
    ASSERT_EQ(plat::GetCatInfo(spec, &info), plat::noErr);
    home.dirID = info.dirID;
    home.vRefNum = spec.vRefNum;
    SetOfficeApplication(&home);
    plat::UseManualClock(true);
  }
  void TearDown() override {
    // The application object is a member of the test, so the global pointer to it is cleared
    // before the test object goes.
    SetOfficeApplication(nullptr);
    MultiDocTest::TearDown();
  }
  std::unique_ptr<PropsFile> NewProps() {
    auto doc = std::make_unique<PropsFile>();
    plat::FSSpec spec = Spec("props");
    EXPECT_TRUE(doc->DoSaveAs(&spec));
    return doc;
  }
  std::unique_ptr<PropsFile> OpenProps() {
    auto doc = std::make_unique<PropsFile>();
    plat::FSSpec spec = Spec("props");
    doc->OpenFSFile(&spec);
    return doc;
  }
  // The text becomes the entry's first text and "v" its second, so a test can tell entries apart
  // by the first. Without a changed document the entry names no file.
  static void Log(CPropsDoc& doc, const std::string& text, CBaseDoc* changed = nullptr) {
    LogChange change;
    MergeLogChange(&change, 0, 1);
    doc.AddLogChange(&change, changed, 2, text.c_str(), "v");
  }
  static std::string S(const CString& s) { return std::string(static_cast<const char*>(s)); }
  fs::path Archives() { return folder / kLogArchiveFolderName; }
  // A user left the program alone for `ticks` ticks.
  static void Untouched(plat::UInt32 ticks) {
    // The last action is set to the present tick before the clock moves, so the time alone is
    // exactly `ticks`, whatever earlier calls added.
    gLastUserActionTicks = plat::TickCount();
    plat::AdvanceTicks(ticks);
  }

  HomeApp home;
};

TEST_F(PropsDocLogTest, ChangesAreLoggedThroughTheDocumentWhileTheOfficeHasTheLogOn) {
  auto a = NewProps();
  auto cards = NewFile("cards", {"r1"});
  Log(*a, "off", cards.get());
  EXPECT_EQ(ReadLog(*a, kRecLogCurrent, 1), nullptr) << "the log is off in a new office";

  a->SetPropAttr(kPropAttrLog, true);
  // The switch has to be saved to the properties file, since the second program opened below
  // learns of it from there.
  ASSERT_TRUE(a->SavePropPrefs());
  CMultiUserDoc::SetLocalUserNumber(4);
  Log(*a, "one", cards.get());
  a->SetSuspendLogging(true);
  Log(*a, "two", cards.get());
  Log(*a, "three", cards.get());
  // Read from the file's current log, not from the document's memory: "two" and "three" are held
  // back until logging is resumed.
  EXPECT_EQ(ReadLog(*a, kRecLogCurrent, 1)->GetNumRecords(), 1) << "suspended entries wait";
  a->SetSuspendLogging(false);

  auto b = OpenProps();  // another user's program sees the switch and the entries
  EXPECT_TRUE(b->GetPropAttr(kPropAttrLog));
  auto current = ReadLog(*b, kRecLogCurrent, 1);
  ASSERT_TRUE(current);
  ASSERT_EQ(current->GetNumRecords(), 3);
  // Entries are kept newest first, so the last one logged is record 1 and the first one is record
  // 3. This also shows that the two held back were written in the order they were made.
  EXPECT_EQ(S(current->NthRecord(1)->text1), "three");
  EXPECT_EQ(S(current->NthRecord(3)->text1), "one");
  EXPECT_EQ(S(current->NthRecord(3)->fileName), "cards");
  EXPECT_EQ(current->NthRecord(3)->user, 4UL);
}

TEST_F(PropsDocLogTest, TheAdministratorsIdleKeepsTheArchivesAndWritesThemOutAfterAMinuteAlone) {
  // The fixed clock gives the archive file its name: number 01, date 20261214 and time 09-05-03.
  SetDateTimeSource([] { return LongDateToSeconds(2026, 12, 14, 9, 5, 3); });
  auto a = NewProps();
  a->SetPropAttr(kPropAttrLog, true);
  ASSERT_TRUE(a->SavePropPrefs());
  auto b = OpenProps();  // a user's program, not the administrator's
  a->Privileges()->SetAdministrator(true);
  // Five hundred entries fill a log, which then becomes an archive record in the properties file,
  // numbered from 100.
  for (int i = 1; i <= 500; ++i) Log(*b, std::to_string(i));
  ASSERT_TRUE(ReadLog(*a, kRecLogArchive, 100));

  // 5000 ticks is well over the minute needed, so when the user's program does nothing it is for
  // want of administrator rights and not because it is too early.
  Untouched(5000);
  b->DoIdle();
  EXPECT_EQ(b->GetChangeLog()->GetArchiveList(), nullptr) << "only the administrator keeps archives";
  EXPECT_FALSE(fs::exists(Archives()));

  // The time alone is already long enough here too, yet this pass stops after reading the list.
  // Writing is left to a later one.
  a->DoIdle();  // the first pass reads the list
  CObjectList* archives = a->GetChangeLog()->GetArchiveList();
  ASSERT_NE(archives, nullptr);
  EXPECT_EQ(archives->GetNumItems(), 1);
  EXPECT_EQ(a->GetObjsList(kTagLogList), archives);
  EXPECT_FALSE(fs::exists(Archives())) << "nothing written in the pass that read the list";

  // A minute is 3600 ticks, and the wait must be longer than that: at exactly 3600 nothing is
  // written, and at 3601 the file appears.
  Untouched(3600);
  a->DoIdle();
  EXPECT_FALSE(fs::exists(Archives())) << "not before a full minute alone";
  plat::AdvanceTicks(1);
  a->DoIdle();
  EXPECT_EQ(CChangeLog::ListLogArchiveFiles(Archives()),
            std::vector<std::string>{"Log 01 20261214 09-05-03.zlg"});
  EXPECT_FALSE(ReadLog(*a, kRecLogArchive, 100)) << "its record goes once the file is written";
  // This is still the pointer fetched before the writing, so the list is emptied in place and not
  // replaced by a new one.
  EXPECT_TRUE(archives->IsEmpty());

  // An archive another program makes joins the list as its change is taken
  // in, and goes to its own file.
  for (int i = 501; i <= 1000; ++i) Log(*b, std::to_string(i));
  a->CheckSharedObjects();
  EXPECT_EQ(archives->GetNumItems(), 1);
  // No further wait is needed. The clock has not moved since the last pass and still stands 3601
  // ticks after the last action.
  a->DoIdle();
  EXPECT_EQ(CChangeLog::ListLogArchiveFiles(Archives()).size(), 2u);
  // The files are listed with the highest number first, so index 0 is archive 2.
  auto second = CChangeLog::ReadLogArchiveFile(Archives() / CChangeLog::ListLogArchiveFiles(Archives())[0]);
  EXPECT_EQ(second->archiveNumber, 2);
  // The second archive holds entries 501 to 1000, newest first: record 1 is "1000" and record 500
  // is "501".
  EXPECT_EQ(S(second->NthRecord(500)->text1), "501");
}

TEST_F(PropsDocLogTest, LogsAreChosenAndViewedByClicks) {
  const LongDateTime when = LongDateToSeconds(2026, 12, 14, 9, 5, 3);
  SetDateTimeSource([&] { return when; });
  auto a = NewProps();
  a->SetPropAttr(kPropAttrLog, true);
  a->Privileges()->SetAdministrator(true);
  // Entries store the user's number, so user 3 needs a name in the list for the viewer to show
  // one.
  a->Users()->GetUserList()->Append(new CUser(a->Users(), 3UL));
  a->Users()->GetUserBySN(3)->SetName("Cleo");
  CMultiUserDoc::SetLocalUserNumber(3);
  for (int i = 1; i <= 500; ++i) Log(*a, "old " + std::to_string(i));
  // The 500 entries before this one have filled archive 1, which leaves this as the single entry
  // of the current log.
  Log(*a, "now");
  a->DoIdle();  // the archive list
  // A damaged archive file is listed too.
  fs::create_directories(Archives());
  // Number 09 places this file above archive 1 in the chooser, so the rows are the current log,
  // this file and then archive 1.
  plat::FSSpec damaged;
  plat::PathToFSSpec(Archives() / "Log 09 20260101 00-00-00.zlg", &damaged);
  ASSERT_EQ(plat::FSpCreate(damaged, gSignature, kLogArchiveFileType), plat::noErr);
  std::ofstream(Archives() / "Log 09 20260101 00-00-00.zlg", std::ios::binary) << "\x00\x00\x00\x50\x41";

  // The steps run inside ShowLogArchives and store what they see here. Most of the checks follow
  // once the dialogs have closed.
  std::vector<std::string> listed, archiveCells, currentCells;
  std::string archiveTitle, currentTitle, chooserTitle;
  bool infoButton = false, cancelHidden = false;
  Steps user;
  user.steps.push_back([&](CWindow* w) {
    auto* list = PaneOf<CChooseLogFile>(w);
    ASSERT_NE(list, nullptr);
    chooserTitle = WindowTitle(w);
    for (long r = 0; r < list->GetRowCount(); ++r) listed.push_back(list->GetCellText(TableCell{r, 0}, 0));
    infoButton = list->GetInfoButton() != nullptr;
    cancelHidden = !w->FindViewByID(3)->IsVisible();
    // Rows count from 0, and the current log and the damaged file come first.
    PostDoubleClick(list, 2);  // archive 1
  });
  user.steps.push_back([&](CWindow* w) {
    auto* view = PaneOf<CViewArchive>(w);
    ASSERT_NE(view, nullptr);
    archiveTitle = WindowTitle(w);
    for (short c = 0; c < CViewArchive::kColumns; ++c) archiveCells.push_back(view->GetCellText(TableCell{0, c}, 0));
    // The row count is added after the cells of the top row, so a single comparison covers both.
    archiveCells.push_back(std::to_string(view->GetRowCount()));
    // Closing the viewer brings back the chooser, which is the window the next step expects in
    // front.
    PostButton(w, 1);
  });
  user.steps.push_back([&](CWindow* w) { PostDoubleClick(PaneOf<CChooseLogFile>(w), 0); });  // the current log
  user.steps.push_back([&](CWindow* w) {
    auto* view = PaneOf<CViewArchive>(w);
    ASSERT_NE(view, nullptr);
    currentTitle = WindowTitle(w);
    // Column 4 is the entry's first text, after user, date and time, file and kind.
    currentCells.push_back(view->GetCellText(TableCell{0, 4}, 0));
    currentCells.push_back(std::to_string(view->GetRowCount()));
    PostButton(w, 1);
  });
  user.steps.push_back([&](CWindow* w) { PostButton(w, 1); });
  // ShowLogArchives does not return until the chooser is closed, so the steps must be reached
  // through the idle passes of its modal loops.
  gApplication->AssignIdleChore(&user);
  // 4000 ticks is past the 3600 that writing needs, so the archive is already a file when the
  // chooser lists it.
  Untouched(4000);
  a->ShowLogArchives();  // writes the archive out first
  // The chore is a local variable and has to be taken off the application before it goes out of
  // scope.
  gApplication->CancelIdleChore(&user);

  // Steps left over would mean that a window never came up, and the values compared below would
  // then be incomplete.
  EXPECT_TRUE(user.steps.empty());
  EXPECT_EQ(chooserTitle, "Change Log");
  const std::vector<std::string> rows = {"Current log", "Log 09 20260101 00-00-00", "Log 01 20261214 09-05-03"};
  EXPECT_EQ(listed, rows) << "the current log, then the files highest number first, without extension";
  EXPECT_TRUE(infoButton);
  EXPECT_TRUE(cancelHidden);
  EXPECT_EQ(archiveTitle, "Log 01 20261214 09-05-03");
  const std::vector<std::string> cells = {"Cleo", MyLongDateString(when, kShortDate) + " " + MyLongTimeString(when, true),
                                          "", "Address", "old 500", "v", "added", "500"};
  EXPECT_EQ(archiveCells, cells) << "newest first: user, date and time, file, kind, texts, change, and the rows";
  EXPECT_EQ(currentTitle, "Current log");
  EXPECT_EQ(currentCells, (std::vector<std::string>{"now", "1"}));

  // The damaged file is listed but cannot be shown.
  CChooseDir dir(0, 0, true, nullptr);
  // The table is built without running a dialog, so the failure of ReadLog reaches the test
  // directly. Index 1 is the damaged file, as in the rows listed above.
  auto* list = new CChooseLogFile(dynamic_cast<CScrollPane*>(dir.GetScrollingField()), &dir, a.get(), Archives());
  std::string title;
  short code = 0;
  try {
    (void)list->ReadLog(1, &title);
  } catch (const CException& e) {
    code = e.Code();
  }
  EXPECT_EQ(code, kErrEndOfData);
}

}  // namespace props_doc_log_test
