// The file-rights dialog on real shared data files, driven by clicks: a
// file this program has open is written through its own document, one that
// is not open through a document opened for the call; the rights then hold
// for another user's program.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/app/CApplication.h"
#include "framework/app/CChore.h"
#include "framework/views/ViewGlobals.h"
#include "framework/windows/CWindow.h"
#include "platform/windows/Windows.h"
#include "documents/privileges/CFilePrivDlog.h"
#include "documents/privileges/CFilePrivTable.h"
#include "documents/privileges/CFilePrivUsers.h"
#include "documents/office/CPropsDoc.h"
#include "documents/office/CUser.h"
#include "documents/office/PropsIds.h"
#include "documents/privileges/SharedFilePrivs.h"
#include "tests/documents/MultiUserDocFixture.h"
#include "tests/ui/dialogs/ScreenPoints.h"
#include "util/files/FileRefs.h"

namespace file_privs_real_file_test {

using namespace mutest;

// Clicks the first user's see box off, then OK, once the dialog shows.
class SeeOffThenOK : public CChore {
 public:
  // Runs at idle time inside the dialog's own loop. It returns without effect until the front
  // window belongs to a CFilePrivDlog and is active, because the cell and button positions can
  // only be taken from the shown window. The posted flag keeps later idle calls from clicking
  // again.
  void Perform(long*) override {
    if (posted) return;
    CWindow* front = WindowOfMacWindow(plat::FrontWindow());
    auto* d = front ? dynamic_cast<CFilePrivDlog*>(front->GetDirector()) : nullptr;
    if (!d || !front->IsActive()) return;
    posted = true;
    // Point takes the vertical part first, so {0, 1} is row 0, column 1. The offsets of 7 down and
    // 5 across then land inside the check box at the cell's left edge.
    const Rect cell = uitest::CellOnScreen(d->GetTable(), Point{0, 1});  // user 2's see box
    const Point box{short(cell.top + 7), short(cell.left + 5)};
    const Point ok = uitest::PaneCentreOnScreen(dynamic_cast<CPane*>(front->FindViewByID(1)));
    // Only OK gets mouse samples, since a button follows the mouse after the press. The check box
    // is served by its posted events alone, and it must come before OK, which closes the dialog.
    plat::ScriptMouse({{ok, true}, {ok, false}});
    for (Point p : {box, ok}) {
      plat::PostEvent({.eventClass = plat::kEventClassMouse, .kind = plat::kEventMouseDown, .where = p});
      plat::PostEvent({.eventClass = plat::kEventClassMouse, .kind = plat::kEventMouseUp, .where = p});
    }
  }
  bool posted = false;
};

// The program's open documents, as the application finds them.
class OpenDocs : public CDocumentServices {
 public:
  bool GetNewFileName(ConstStringPtr, OSType, plat::FSSpec*) override { return false; }
  bool ChooseTypeFile(OSType, plat::FSSpec*) override { return false; }
  // Both the type and the file must match the registered document. With open left null every
  // lookup answers null, which is how the first test presents its file as not open.
  CDocument* MatchDirectorDoc(const plat::FSSpec& spec, OSType type) override {
    return open && type == kCardFileType && EqualFSSpec(spec, openSpec) ? open : nullptr;
  }
  bool GetToolBarRect(Rect*) override { return false; }
  CDocument* open = nullptr;
  plat::FSSpec openSpec;
};

// A properties document without a visible window, so tests can hold several at once, each acting
// as a different user's program. During UserTwoMayChange two of them exist on the same saved file.
class PropsAs : public CPropsDoc {
 public:
  PropsAs() {
    SetBuildsWindow(false);
    SetHidden(true);
  }
  bool BorrowFileRef() override { return false; }
};

class FilePrivsRealFileTest : public MultiDocTest {
 protected:
  void SetUp() override {
    MultiDocTest::SetUp();
    for (const char* file : {"/resources/fields.json", "/resources/privileges.json", "/resources/waiting.json"})
      ASSERT_EQ(plat::LoadResourceFile(std::string(VQ_SOURCE_DIR) + file), plat::noErr);
    CPropsDoc::ForgetVersionQuestion();
    admin = std::make_unique<PropsAs>();
    plat::FSSpec spec = Spec("props");
    // The properties must exist on disk under this name, because UserTwoMayChange later opens them
    // from there as a second document.
    ASSERT_TRUE(admin->DoSaveAs(&spec));
    for (unsigned long n : {1UL, 2UL}) admin->Users()->GetUserList()->Append(new CUser(admin->Users(), n));
    admin->Users()->SetLocalUser(1);
    // Neither new user is given the administrator attribute, so this installation's setting is
    // what entitles user 1 to edit.
    admin->Privileges()->SetAdministrator(true);
    SetDocumentServices(&docs);
  }
  // The services pointer refers to a member of this fixture, so it is withdrawn before anything is
  // torn down. The document then closes before the base fixture clears up.
  void TearDown() override {
    SetDocumentServices(nullptr);
    admin.reset();
    MultiDocTest::TearDown();
  }
  // Runs the dialog on the file as the administrator clicks it.
  long Edit(const std::string& name) {
    FileRef file;
    FSSpec2FileRef(Spec(name), &file);
    // The chore lives on the stack and the application holds only its address, so it has to be
    // cancelled before this method returns. The check on posted tells a dialog that was never
    // clicked from one that was clicked with the wrong result.
    SeeOffThenOK user;
    gApplication->AssignIdleChore(&user);
    const long command = EditFileUserPrivs(admin->Privileges(), file, kCardFileType);
    gApplication->CancelIdleChore(&user);
    EXPECT_TRUE(user.posted);
    return command;
  }
  // What user 2's program may do with the file.
  bool UserTwoMayChange(CMultiUserDoc* file) {
    // A separate document with local user 2 and no administrator setting made here, so the answer
    // depends on the rights stored for user 2 and not on the administrator's own privileges
    // object.
    PropsAs other;
    plat::FSSpec spec = Spec("props");
    other.OpenFSFile(&spec);
    other.Users()->SetLocalUser(2);
    return other.GetAndCheckFileHasUserPrivs(file, kRightChange, false);
  }

  std::unique_ptr<PropsAs> admin;
  OpenDocs docs;
};

TEST_F(FilePrivsRealFileTest, AFileThatIsNotOpenIsOpenedForTheRightsAlone) {
  auto cards = NewFile("cards", {"r1"});
  cards.reset();  // written and closed
  auto* files = dynamic_cast<CSharedFilePrivs*>(admin->Privileges()->GetFiles());
  ASSERT_NE(files, nullptr);
  EXPECT_EQ(Edit("cards"), 100);
  EXPECT_EQ(files->OpenedHere(), 2) << "opened to read the rights, and again to write them";
  auto reopened = Open("cards");
  CFilePrivUsers written;
  ASSERT_TRUE(reopened->Read1Object(&written));
  // User 2 starts with all rights, 7, and switching see off takes change and delete along with it,
  // leaving 0. The entry stays in the list with no rights instead of being dropped.
  const std::vector<FilePrivEntry> want = {{.rights = 0, .user = 2}};
  EXPECT_EQ(written.Entries(), want) << "a new list: everyone else everything, the click took all of user 2's";
  EXPECT_FALSE(UserTwoMayChange(reopened.get()));
}

TEST_F(FilePrivsRealFileTest, AnOpenFileIsWrittenThroughItsOwnDocument) {
  auto cards = NewFile("cards", {"r1"});
  // Registering the document makes MatchDirectorDoc find it for this type and file, so the dialog
  // has no need to open the file a second time.
  docs.open = cards.get();
  docs.openSpec = Spec("cards");
  auto* files = dynamic_cast<CSharedFilePrivs*>(admin->Privileges()->GetFiles());
  EXPECT_EQ(Edit("cards"), 100);
  EXPECT_EQ(files->OpenedHere(), 0);
  // Asked through the document that is still open, so the new rights must hold at once, without
  // closing and reopening the file.
  EXPECT_FALSE(UserTwoMayChange(cards.get()));
  EXPECT_TRUE(cards->HasRecord(kRecPrivileges, kFilePrivsID));
}

}  // namespace file_privs_real_file_test
