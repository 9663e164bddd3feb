// The user-privileges dialog driven as the administrator uses it: clicks on
// its boxes, OK, then the bytes the privileges record is written with.

#include "documents/privileges/CUserPrivDlog.h"

#include <memory>
#include <string>
#include <vector>

#include "framework/app/CApplication.h"
#include "framework/app/CChore.h"
#include "framework/views/ViewGlobals.h"
#include "framework/windows/CWindow.h"
#include "platform/windows/Windows.h"
#include "documents/privileges/CPropsPrivileges.h"
#include "documents/office/CUser.h"
#include "documents/privileges/CUserPrivTable.h"
#include "documents/office/PropsIds.h"
#include "tests/documents/PropsFixture.h"
#include "tests/ui/dialogs/DialogFixture.h"
#include "tests/ui/dialogs/ScreenPoints.h"

namespace c_user_priv_dlog_test {

using propstest::Bytes;

// Clicks posted once the dialog's own loop runs with its window in front.
struct UserClick {
  Point where;
  bool tracked = false;  // buttons follow the mouse after the press
};
class ClicksWhenShown : public CChore {
 public:
  explicit ClicksWhenShown(std::vector<UserClick> points) : points(std::move(points)) {}
  void Perform(long* /*sleep*/) override {
    if (posted) return;
    CWindow* front = WindowOfMacWindow(plat::FrontWindow());
    if (!front || !dynamic_cast<CUserPrivDlog*>(front->GetDirector()) || !front->IsActive()) return;
    posted = true;
    std::vector<plat::MouseSample> line;
    for (const UserClick& c : points) {
      if (c.tracked) {
        line.push_back({c.where, true});
        line.push_back({c.where, false});
      }
      plat::PostEvent({.eventClass = plat::kEventClassMouse, .kind = plat::kEventMouseDown, .where = c.where});
      plat::PostEvent({.eventClass = plat::kEventClassMouse, .kind = plat::kEventMouseUp, .where = c.where});
    }
    plat::ScriptMouse(std::move(line));
  }
  std::vector<UserClick> points;
  bool posted = false;
};

// The file's privileges record: each save reads it afresh and writes it.
class FileRecord : public PropsRecordStore {
 public:
  void UpdateRecord(CDBResObject* record, const std::function<bool()>& change) override {
    if (!change()) return;
    CDBStream out(kStreamVersion);
    record->StoreDB(&out);
    written = Bytes(out);
  }
  std::vector<unsigned char> written;
};

class UserPrivDlogTest : public uitest::DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    for (const char* file : {"/resources/fields.json", "/resources/privileges.json", "/resources/waiting.json"})
      ASSERT_EQ(plat::LoadResourceFile(std::string(VQ_SOURCE_DIR) + file), plat::noErr);
    for (unsigned long n : {1UL, 2UL}) users.GetUserList()->Append(new CUser(&users, n));
    users.SetLocalUser(1);
    privs.SetAdministrator(true);
  }
  static Point CellPoint(CUserPrivTable* table, Point cell) {
    const Rect r = uitest::CellOnScreen(table, cell);
    // Inside the check box at the cell's left edge.
    return Point{short(r.top + 7), short(r.left + 5)};
  }
  static Point ViewPoint(CUserPrivDlog* d, long id) {
    return uitest::PaneCentreOnScreen(dynamic_cast<CPane*>(d->GetWindow()->FindViewByID(id)));
  }
  long Run(CUserPrivDlog* d, const std::vector<UserClick>& clicks) {
    ClicksWhenShown user(clicks);
    gApplication->AssignIdleChore(&user);
    long command = d->Go();
    gApplication->CancelIdleChore(&user);
    return command;
  }

  CPropsUserList users;
  FileRecord record;
  CPropsPrivileges privs{&users, &record};
};

TEST_F(UserPrivDlogTest, ClicksThenOKWriteTheUsersRights) {
  privs.SetUserPrivs(2002, kRightSee, 2);  // saved before: the dialog starts from it
  ASSERT_TRUE(privs.SavePrivs());
  auto d = std::make_unique<CUserPrivDlog>(&privs, 2, "Bea");
  Str255 title;
  d->GetWindow()->GetTitle(title);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(title + 1), title[0]), "Privileges of “Bea”");
  CUserPrivTable* table = d->GetTable();
  ASSERT_EQ(table->GetRows().size(), 25u);
  EXPECT_EQ(table->GetRows()[8], (PrivRow{2002, 1, kRightSee}));

  const std::vector<UserClick> clicks = {
      {CellPoint(table, {14, 1})},  // see off on heading 4000: 4001 to 4006 emptied
      {CellPoint(table, {1, 3})},   // delete off on 1001
      {CellPoint(table, {5, 2})},   // change on the see-only 1005: ignored
      {CellPoint(table, {13, 3})},  // delete off on 3000, a heading without members
      {CellPoint(table, {13, 3})},  // and on again: with see
      {CellPoint(table, {24, 1})},  // see off on 5003: its heading becomes the union
      {ViewPoint(d.get(), 1), true},
  };
  EXPECT_EQ(Run(d.get(), clicks), 100);

  // The entry saved before keeps its place; the others follow in the
  // table's order.
  std::vector<long> ids = {2002};
  for (const PrivIdInfo& info : PrivIdTable())
    if (info.id != 2002) ids.push_back(info.id);
  std::vector<unsigned char> want = {0, 0, 0, 25};
  for (long privID : ids) {
    unsigned char rights = kRightsAll;
    if (privID >= 4000 && privID <= 4006) rights = 0;
    if (privID == 1001) rights = kRightSee | kRightChange;
    if (privID == 2002) rights = kRightSee;
    if (privID == 5003) rights = 0;
    const unsigned long id = static_cast<unsigned long>(privID);
    for (unsigned char b : {static_cast<unsigned char>(id >> 24), static_cast<unsigned char>(id >> 16),
                            static_cast<unsigned char>(id >> 8), static_cast<unsigned char>(id), rights,
                            static_cast<unsigned char>(0), static_cast<unsigned char>(0),
                            static_cast<unsigned char>(0), static_cast<unsigned char>(0),
                            static_cast<unsigned char>(2)})
      want.push_back(b);
  }
  ASSERT_GE(record.written.size(), 14u);
  std::vector<unsigned char> entries(record.written.begin() + 14, record.written.end());
  EXPECT_EQ(entries, want);
  EXPECT_EQ(privs.GetUserPriv(4003, 2), 0);
  EXPECT_EQ(privs.GetUserPriv(5000, 2), kRightsAll) << "5001 and 5002 still hold everything";
}

TEST_F(UserPrivDlogTest, CancelAndAllowAllAndOnlyTheAdministrator) {
  auto d = std::make_unique<CUserPrivDlog>(&privs, 2, "Bea");
  CUserPrivTable* table = d->GetTable();
  EXPECT_EQ(Run(d.get(), {{CellPoint(table, {0, 1})}, {ViewPoint(d.get(), 2), true}}), 101);
  EXPECT_TRUE(record.written.empty()) << "Cancel writes nothing";
  EXPECT_EQ(privs.GetUserPriv(1000, 2), kRightsAll);

  table->SetRows(MakePrivRows([](long) { return 0; }));
  d->DoCommand(cmdAllowAll);
  for (const PrivRow& row : table->GetRows()) EXPECT_EQ(row.rights, kRightsAll) << row.id;

  // Another user holds the administrator's bit: this installation's user
  // may not edit rights, whatever the installation's setting says.
  users.GetUserBySN(2)->SetAttr(kUserAttrAdministrator, true);
  EXPECT_EQ(d->Go(), 101);
  EXPECT_TRUE(record.written.empty());
}

}  // namespace c_user_priv_dlog_test
