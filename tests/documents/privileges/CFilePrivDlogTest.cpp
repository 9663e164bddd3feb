// The file-privileges dialog driven as the administrator uses it: what it
// lists for a file with and without rights, clicks on its boxes, and what OK
// writes to the file.

#include "documents/privileges/CFilePrivDlog.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/app/CApplication.h"
#include "framework/app/CChore.h"
#include "framework/views/ViewGlobals.h"
#include "framework/windows/CWindow.h"
#include "platform/windows/Windows.h"
#include "documents/privileges/CFilePrivTable.h"
#include "documents/privileges/CFilePrivUsers.h"
#include "documents/privileges/CPropsPrivileges.h"
#include "documents/office/CUser.h"
#include "documents/privileges/CUserPrivDlog.h"
#include "documents/office/PropsIds.h"
#include "tests/documents/PropsFixture.h"
#include "tests/ui/dialogs/DialogFixture.h"
#include "tests/ui/dialogs/ScreenPoints.h"

namespace c_file_priv_dlog_test {

using propstest::FailCode;

// Once the dialog's loop runs with its window in front, posts the clicks
// `plan` gives for it.
class ClicksWhenShown : public CChore {
 public:
  using Plan = std::function<std::vector<std::pair<Point, bool>>(CFilePrivDlog*)>;
  explicit ClicksWhenShown(Plan plan) : plan(std::move(plan)) {}
  // Called again and again while the program idles, it does nothing until an active
  // file-privileges dialog is in front, then acts once. Title and row count are noted before the
  // clicks, which may close the dialog. As posted stays true, an object that has clicked cannot
  // serve a second dialog.
  void Perform(long* /*sleep*/) override {
    if (posted) return;
    CWindow* front = WindowOfMacWindow(plat::FrontWindow());
    auto* d = front ? dynamic_cast<CFilePrivDlog*>(front->GetDirector()) : nullptr;
    if (!d || !front->IsActive()) return;
    posted = true;
    shownTitle = Title(front);
    shownRows = d->GetTable()->GetRowCount();
    std::vector<plat::MouseSample> line;
    for (auto [where, tracked] : plan(d)) {
      // The plans mark clicks on buttons as tracked and clicks on table cells as not. Only tracked
      // ones add a press and a release to the mouse script, which is handed over in one piece, in
      // click order, after the loop.
      if (tracked) {
        line.push_back({where, true});
        line.push_back({where, false});
      }
      plat::PostEvent({.eventClass = plat::kEventClassMouse, .kind = plat::kEventMouseDown, .where = where});
      plat::PostEvent({.eventClass = plat::kEventClassMouse, .kind = plat::kEventMouseUp, .where = where});
    }
    plat::ScriptMouse(std::move(line));
  }
  static std::string Title(CWindow* w) {
    Str255 t;
    w->GetTitle(t);
    return std::string(reinterpret_cast<char*>(t + 1), t[0]);
  }
  Plan plan;
  bool posted = false;
  std::string shownTitle;
  // -1 tells a dialog that never showed from one whose table was empty.
  short shownRows = -1;
};

// Keeps a single record in memory in place of real files. An empty onFile stands for a file
// without a record, so removing the record and writing an empty list look the same to the next
// read; the removed flag tells them apart.
class FakeFiles : public FilePrivsFiles {
 public:
  // name[0] is the length byte of a Pascal string, so a reference without a name never exists.
  bool FileExists(const FileRef& file) override { return file.name[0] != 0 && exists; }
  FilePrivsState ReadFilePrivs(const FileRef&, unsigned long, CFilePrivUsers* privs) override {
    if (onFile.empty()) return FilePrivsState::none;
    privs->Entries() = onFile;
    return FilePrivsState::read;
  }
  void WriteFilePrivs(const FileRef&, unsigned long type, CFilePrivUsers* privs, bool remove) override {
    ++writes;
    writtenType = type;
    removed = remove;
    onFile = remove ? std::vector<FilePrivEntry>{} : privs->Entries();
  }
  bool exists = true;
  std::vector<FilePrivEntry> onFile;
  int writes = 0;
  unsigned long writtenType = 0;
  bool removed = false;
};

class FilePrivDlogTest : public uitest::DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    for (const char* file : {"/resources/fields.json", "/resources/privileges.json", "/resources/waiting.json"})
      ASSERT_EQ(plat::LoadResourceFile(std::string(VQ_SOURCE_DIR) + file), plat::noErr);
    // User 1 becomes the local user and administrator, so the table is left with user 2 in row 0
    // and user 3 in row 1. The last number stands for a names-only user, which the dialog must not
    // list.
    for (unsigned long n : {1UL, 2UL, 3UL, 4000000000UL}) users.GetUserList()->Append(new CUser(&users, n));
    users.SetLocalUser(1);
    privs.SetAdministrator(true);
    privs.SetFiles(&files);
    file.name[0] = 6;
    std::copy_n("Prices", 6, file.name + 1);
  }
  static Point CellPoint(CFilePrivTable* table, Point cell) {
    const Rect r = uitest::CellOnScreen(table, cell);
    // Inside the check box at the cell's left edge.
    return Point{short(r.top + 7), short(r.left + 5)};
  }
  static Point ViewPoint(CFilePrivDlog* d, long id) {
    return uitest::PaneCentreOnScreen(dynamic_cast<CPane*>(d->GetWindow()->FindViewByID(id)));
  }
  long Run(ClicksWhenShown& user) {
    // EditFileUserPrivs returns only when the dialog is finished, so the clicks have to come from
    // a chore that runs inside its loop. The result is 100 after OK and 101 after Cancel.
    gApplication->AssignIdleChore(&user);
    long command = EditFileUserPrivs(&privs, file, FourCC("Cust"));
    gApplication->CancelIdleChore(&user);
    return command;
  }

  // Declared before privs, which is given its address, so the user list is built first and
  // destroyed last.
  CPropsUserList users;
  CPropsPrivileges privs{&users, nullptr};
  FakeFiles files;
  FileRef file;
};

TEST_F(FilePrivDlogTest, ANewListGivesEveryoneEverythingAndLeavesTheAdministratorOut) {
  ClicksWhenShown user([](CFilePrivDlog* d) {
    CFilePrivTable* t = d->GetTable();
    return std::vector<std::pair<Point, bool>>{{CellPoint(t, {0, 1}), false},  // user 2: see off, all off
                                               {CellPoint(t, {1, 2}), false},  // user 3: change off
                                               {ViewPoint(d, 1), true}};
  });
  EXPECT_EQ(Run(user), 100);
  EXPECT_EQ(user.shownTitle, "Privileges of “Prices”");
  EXPECT_EQ(user.shownRows, 2) << "users 2 and 3: not the local user, not names-only users";
  EXPECT_EQ(files.writes, 1);
  EXPECT_EQ(files.writtenType, FourCC("Cust"));
  EXPECT_FALSE(files.removed);
  // Everyone starts with all rights, 7. Without the right to see, user 2 keeps nothing, 0; user 3
  // loses only change, which counts 2, so 7 - 2 = 5.
  const std::vector<FilePrivEntry> want = {{.rights = 0, .user = 2}, {.rights = 5, .user = 3}};
  EXPECT_EQ(files.onFile, want);
}

TEST_F(FilePrivDlogTest, AnExistingListGivesAddedUsersNothing) {
  // User 3 has no entry and so starts at 0, unlike in a new list. Ticking delete brings see with
  // it, which makes 5.
  files.onFile = {{.rights = 7, .user = 1}, {.rights = 3, .user = 2}};
  ClicksWhenShown user([](CFilePrivDlog* d) {
    return std::vector<std::pair<Point, bool>>{{CellPoint(d->GetTable(), {1, 3}), false},  // user 3: delete and see
                                               {ViewPoint(d, 1), true}};
  });
  EXPECT_EQ(Run(user), 100);
  const std::vector<FilePrivEntry> want = {{.rights = 3, .user = 2}, {.rights = 5, .user = 3}};
  EXPECT_EQ(files.onFile, want) << "the local user's entry is not written back";

  // Allow All, then OK: a record that grants everything is removed.
  ClicksWhenShown allowAll([](CFilePrivDlog* d) {
    return std::vector<std::pair<Point, bool>>{{ViewPoint(d, 4), true}, {ViewPoint(d, 1), true}};
  });
  // This run reads what the first one wrote, since files keeps its record between runs.
  EXPECT_EQ(Run(allowAll), 100);
  EXPECT_TRUE(files.removed);
  EXPECT_TRUE(files.onFile.empty());

  // Cancel writes nothing.
  files.onFile = want;
  ClicksWhenShown cancel([](CFilePrivDlog* d) {
    return std::vector<std::pair<Point, bool>>{{CellPoint(d->GetTable(), {0, 1}), false}, {ViewPoint(d, 2), true}};
  });
  // The earlier runs have already written, so Cancel is checked against the count so far and not
  // against 0.
  int writes = files.writes;
  EXPECT_EQ(Run(cancel), 101);
  EXPECT_EQ(files.writes, writes);
}

TEST_F(FilePrivDlogTest, AMissingFileOrAnotherUserOpensNothing) {
  files.exists = false;
  ClicksWhenShown never([](CFilePrivDlog*) { return std::vector<std::pair<Point, bool>>{}; });
  EXPECT_EQ(FailCode([&] { Run(never); }), -43);
  EXPECT_FALSE(never.posted) << "failed before the dialog showed";

  files.exists = true;
  users.GetUserBySN(2)->SetAttr(kUserAttrAdministrator, true);  // someone else is the administrator
  // A user who is not the administrator gets the same result as after Cancel, without a failure.
  // The chore can be used again because it has not clicked yet.
  EXPECT_EQ(Run(never), 101);
  EXPECT_FALSE(never.posted);
  CFilePrivUsers privsToWrite("Prices");
  // Writing checks the right by itself, so going past the dialog does not get a record into the
  // file.
  EXPECT_FALSE(privs.SetFilesUserPrivs(file, FourCC("Cust"), &privsToWrite));
  EXPECT_EQ(files.writes, 0);
}

}  // namespace c_file_priv_dlog_test
