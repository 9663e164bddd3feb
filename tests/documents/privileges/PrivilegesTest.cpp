/*
 * Checks the privilege rules without a dialog or a real file: the stored form of both records, who
 * may do what, who may edit, how edits are saved, and how a click changes a row and its group.
 * Most tests work as local user 2 of two users and read alerts and failures from lists instead of
 * the screen. Saving goes through a fake store that reads the record, applies the change and
 * writes it back. Rights are bits: see is 1, change 2 and delete 4, so 7 is everything.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "documents/privileges/CFilePrivUsers.h"
#include "documents/privileges/CPrivList.h"
#include "documents/privileges/CPropsPrivileges.h"
#include "documents/office/CUser.h"
#include "documents/privileges/PrivilegeTable.h"
#include "documents/office/PropsIds.h"
#include "tests/documents/PropsFixture.h"

namespace privileges_test {

using namespace propstest;

// Privileges whose alerts and failure reports are written down.
class SeenPrivileges : public CPropsPrivileges {
 public:
  using CPropsPrivileges::CPropsPrivileges;
  // Alerts in the order they were raised; a check asked to stay silent must add nothing here.
  std::vector<std::string> shown;
  std::vector<short> failures;

 protected:
  void ShowCant(const std::string& text) override { shown.push_back(text); }
  void ReportFailure(short code, long) override { failures.push_back(code); }
};

// The file's record as another administrator left it, and writes that may
// fail.
class FakeRecordStore : public PropsRecordStore {
 public:
  // Follows the order a save depends on: read the file's current record, let the caller apply its
  // changes to that, then write the result if the caller returns true. A set failCode stops the
  // call before the record is read or changed, yet the attempt is still counted. With onFile null,
  // the change runs on the record as it stands.
  void UpdateRecord(CDBResObject* record, const std::function<bool()>& change) override {
    ++updates;
    if (failCode) Failure(failCode, 0);
    if (onFile) Transfer(onFile, record);  // read afresh
    if (change() && onFile) Transfer(record, onFile);  // written back
  }
  // Copies by storing and loading, so the two lists share nothing and the entries pass through the
  // same byte form as in a file. Loading replaces the target's entries instead of adding to them.
  static void Transfer(CDBResObject* from, CDBResObject* to) {
    CDBStream out(kStreamVersion);
    from->StoreDB(&out);
    auto bytes = Bytes(out);
    CDBStream in(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
    to->LoadDB(&in);
  }
  // Owned by the test, which must keep it alive as long as the store is used.
  CPrivList* onFile = nullptr;
  short failCode = 0;
  int updates = 0;
};

// Users 1 and 2 exist and neither holds the administrator attribute, so a test starts with the
// installation's setting deciding who may edit. User 2 is the local one, whose rights the checks
// read.
class PrivilegesTest : public PropsTest {
 protected:
  void SetUp() override {
    PropsTest::SetUp();
    for (unsigned long n : {1UL, 2UL}) users.GetUserList()->Append(new CUser(&users, n));
    users.SetLocalUser(2);
  }
  CUser* User(unsigned long n) { return users.GetUserBySN(n); }
  CPropsUserList users;
};

// After the record part comes a four-byte count, high byte first, then ten bytes for each function
// entry: id, rights, a zero byte and user. So 1001 is stored as 00 00 03 E9 and -2 as FF FF FF FE.
// The replaced entry keeps its first place and takes the new rights, 3. A file entry has no id and
// takes six bytes.
TEST_F(PrivilegesTest, StoredBytesOfBothRecords) {
  CPrivList privs;
  privs.Set(1001, 5, 0x01020304);
  privs.Set(-2, 7, 9);
  privs.Set(1001, 3, 0x01020304);  // replaces, one entry per id and user
  CDBStream out(kStreamVersion);
  privs.StoreDB(&out);
  const std::vector<unsigned char> want = {0, 0, 0, 2,  0, 0, 0x03, 0xE9, 3, 0, 1, 2, 3, 4,
                                           0xFF, 0xFF, 0xFF, 0xFE, 7, 0, 0, 0, 0, 9};
  EXPECT_EQ(AfterRecordPart(out), want);
  auto all = Bytes(out);
  CDBStream in(reinterpret_cast<const char*>(all.data()), long(all.size()));
  CPrivList back;
  back.Set(55, 1, 1);  // reading replaces what was there
  back.LoadDB(&in);
  EXPECT_EQ(back.Entries(), privs.Entries());
  EXPECT_EQ(back.GetResID(), kFunctionPrivsID);

  CFilePrivUsers file("Customers");
  file.Entries().push_back({.rights = 3, .user = 0x0A0B0C0D});
  CDBStream fileOut(kStreamVersion);
  file.StoreDB(&fileOut);
  const std::vector<unsigned char> fileWant = {0, 0, 0, 1, 3, 0, 0x0A, 0x0B, 0x0C, 0x0D};
  EXPECT_EQ(AfterRecordPart(fileOut), fileWant);
  EXPECT_EQ(file.GetResID(), kFilePrivsID);

  // Damaged: a count the data cannot hold, or cut short, fails with 7 and
  // keeps what was read before.
  for (std::size_t cut : {all.size() - 1, std::size_t(4 + 10 + 4 + 3)}) {
    // The full data is 38 bytes: 14 of record part, 4 of count and two entries of 10. The cuts
    // leave 37, which lacks the last byte of the second entry, and 21, which ends three bytes into
    // the first.
    CDBStream part(reinterpret_cast<const char*>(all.data()), long(cut));
    CPrivList damaged;
    // This entry shows that loading does not clear or half fill the list before it has read
    // everything.
    damaged.Set(55, 1, 1);
    EXPECT_EQ(FailCode([&] { damaged.LoadDB(&part); }), kFailEndOfData) << cut;
    EXPECT_EQ(damaged.Entries().size(), 1u);
  }
  // The record part takes bytes 0 to 13, so byte 14 is the high byte of the count. Changing it
  // turns 1 into 0x7F000001, with data for one entry behind it.
  std::vector<unsigned char> huge = Bytes(fileOut);
  huge[14] = 0x7F;  // a count of two billion entries
  CDBStream hugeIn(reinterpret_cast<const char*>(huge.data()), long(huge.size()));
  CFilePrivUsers hugeBack;
  EXPECT_EQ(FailCode([&] { hugeBack.LoadDB(&hugeIn); }), kFailEndOfData);
}

TEST_F(PrivilegesTest, FunctionChecksReadTheLocalUsersRights) {
  SeenPrivileges privs(&users, nullptr);
  // Without this the SetUserPrivs calls below would be refused and the cases would all see full
  // rights.
  privs.SetAdministrator(true);  // no user holds the attribute yet: this installation edits
  ASSERT_TRUE(privs.IsMasterUser());
  privs.SetUserPrivs(1001, kRightSee, 2);
  privs.SetUserPrivs(1002, 0, 2);
  privs.SetUserPrivs(1003, 0, 1);  // another user's entry
  privs.SetUserPrivs(1000, 0, 2);
  privs.SetUserPrivs(2000, kRightSee | kRightChange, 2);
  privs.SetUserPrivs(3000, kRightSee | kRightDelete, 2);
  struct Case {
    long id;
    bool see, change, del;
  };
  // Id 100 stands over 1000, 2000 and 3000, which hold 0, 3 and 5 here. See is found in 2000 and
  // 3000 and change in 2000, and one is enough for either. Delete is only in 3000, and since it
  // needs all three it is refused.
  const Case cases[] = {
      {1001, true, false, false},
      {1002, false, false, false},
      {1003, true, true, true},  // no entry of this user: every right
      {4000, true, true, true},
      {100, true, true, false},  // see and change: some of 1000, 2000, 3000; delete: all three
  };
  for (const Case& c : cases) {
    EXPECT_EQ(privs.CanSee(c.id, false), c.see) << c.id;
    EXPECT_EQ(privs.CanChange(c.id, false), c.change) << c.id;
    EXPECT_EQ(privs.CanDelete(c.id, false), c.del) << c.id;
  }
  EXPECT_TRUE(privs.shown.empty());
  EXPECT_EQ(privs.GetUserPriv(1001, 2), kRightSee);
  EXPECT_EQ(privs.GetUserPriv(1001, 1), kRightsAll);

  // The second argument asks for an alert on refusal. Its text joins the refused right with the
  // name of the id, and the group id 100 has a name of its own.
  EXPECT_FALSE(privs.CanChange(1001, true));
  EXPECT_FALSE(privs.CanDelete(100, true));
  EXPECT_FALSE(privs.CanSee(1002, true));
  const std::vector<std::string> want = {"You do not have the right to change Addresses and contacts.",
                                         "You do not have the right to delete customer data.",
                                         "You do not have the right to see History."};
  EXPECT_EQ(privs.shown, want);
  privs.SetUserPrivs(1000, kRightsAll, 2);
  EXPECT_FALSE(privs.CanDelete(100, false)) << "2000 still lacks delete";
  privs.SetUserPrivs(2000, kRightsAll, 2);
  EXPECT_TRUE(privs.CanDelete(100, true)) << "all three now allow it";
}

// Two sources decide who may edit. As long as a live user holds the administrator attribute, the
// local user must hold it; only when nobody does is the installation's setting asked. The steps
// walk through both, including the hand-over from one to the other.
TEST_F(PrivilegesTest, OnlyTheAdministratorEditsRights) {
  SeenPrivileges privs(&users, nullptr);
  EXPECT_FALSE(privs.IsMasterUser()) << "no attribute and not the administrator's installation";
  EXPECT_FALSE(privs.SetUserPrivs(1001, 0, 1));
  privs.SetAdministrator(true);
  // The hand-over takes effect at once: this call is allowed by the installation's setting, and by
  // giving user 1 the attribute it shuts out local user 2, so the next edits fail.
  EXPECT_TRUE(privs.SetUserAdministrator(1, true)) << "the installation's setting names the first administrator";
  EXPECT_FALSE(privs.IsMasterUser()) << "user 1 now holds the bit, and the local user is 2";
  EXPECT_FALSE(privs.SetUserPrivs(1001, 0, 2));
  EXPECT_FALSE(privs.SetUserAdministrator(2, true));
  EXPECT_FALSE(privs.SavePrivs());
  users.SetLocalUser(1);
  EXPECT_TRUE(privs.IsMasterUser());
  EXPECT_TRUE(privs.SetUserPrivs(1001, 0, 2));
  // The deleted user stays in the list with the attribute still set, so the search for an
  // administrator has to skip deleted users.
  User(1)->SetResState(kResStateDeleted, true);
  EXPECT_TRUE(privs.IsMasterUser()) << "no live user holds the bit: the installation decides again";
  // With no live holder and no setting nobody is left who may edit, although the local user's own
  // attribute was never cleared.
  privs.SetAdministrator(false);
  EXPECT_FALSE(privs.IsMasterUser());
}

TEST_F(PrivilegesTest, SavingRewritesTheFilesRecordWithOnlyThisUsersChanges) {
  FakeRecordStore store;
  CPrivList onFile;
  onFile.Set(2001, 1, 1);  // another administrator saved this meanwhile
  store.onFile = &onFile;
  SeenPrivileges privs(&users, &store);
  privs.SetAdministrator(true);
  // Changed in memory only; the file's list still has just the entry for 2001.
  privs.SetUserPrivs(1001, 3, 2);
  EXPECT_TRUE(privs.GetPrivList()->GetResState(kResStateChanged));

  store.failCode = -36;
  EXPECT_FALSE(privs.SavePrivs());
  EXPECT_EQ(privs.failures, std::vector<short>{-36}) << "the failure is reported";
  // A failed save must lose neither the edit nor the marks that it is pending, or the next
  // SavePrivs would find nothing to write.
  EXPECT_TRUE(privs.HasUnsavedPrivs());
  EXPECT_TRUE(privs.GetPrivList()->GetResState(kResStateChanged)) << "kept for the next try";
  EXPECT_EQ(privs.GetUserPriv(1001, 2), 3);

  // The retry reads the file's list first and puts the pending entry into it. Writing the list
  // from memory instead would have dropped the entry for 2001.
  store.failCode = 0;
  EXPECT_TRUE(privs.SavePrivs());
  EXPECT_FALSE(privs.HasUnsavedPrivs());
  EXPECT_FALSE(privs.GetPrivList()->GetResState(kResStateChanged));
  ASSERT_NE(onFile.Find(2001, 1), nullptr) << "the other administrator's entry survives";
  ASSERT_NE(onFile.Find(1001, 2), nullptr);
  EXPECT_EQ(onFile.Find(1001, 2)->rights, 3);
  EXPECT_TRUE(privs.SavePrivs()) << "nothing to write";
  // The failed try and the successful one make two; the last call had nothing pending and returned
  // true without touching the store.
  EXPECT_EQ(store.updates, 2);
}

// File rights read a missing entry the other way round from function rights: once a file has a
// list, a user who is not in it may do nothing. A file without a list is open to everyone, and a
// damaged one is closed to all but the administrator, even if the record at hand would grant the
// right.
TEST_F(PrivilegesTest, FileRightsNeedEveryAskedBit) {
  SeenPrivileges privs(&users, nullptr);
  CFilePrivUsers record("Prices");
  record.Entries().push_back({.rights = kRightSee, .user = 2});
  record.Entries().push_back({.rights = kRightsAll, .user = 1});
  CFilePrivUsers noEntry("Stock");
  noEntry.Entries().push_back({.rights = kRightsAll, .user = 1});
  struct Case {
    FilePrivsState state;
    CFilePrivUsers* privs;
    unsigned char asked;
    bool administrator;
    bool want;
  };
  const Case cases[] = {
      {FilePrivsState::none, nullptr, kRightsAll, false, true},
      {FilePrivsState::read, &record, kRightSee, false, true},
      {FilePrivsState::read, &record, kRightSee | kRightChange, false, false},  // either is not enough
      {FilePrivsState::read, &record, kRightDelete, false, false},
      {FilePrivsState::read, &noEntry, kRightSee, false, false},
      {FilePrivsState::damaged, &record, kRightSee, false, false},
      {FilePrivsState::damaged, &record, kRightsAll, true, true},
      {FilePrivsState::read, &noEntry, kRightsAll, true, true},
  };
  for (const Case& c : cases) {
    // No user holds the administrator attribute in this test, so the setting alone makes local
    // user 2 the administrator or not, case by case.
    privs.SetAdministrator(c.administrator);
    EXPECT_EQ(privs.FileHasUserPrivs(c.state, c.privs, c.asked, false), c.want)
        << int(c.state) << " " << int(c.asked);
  }
  privs.SetAdministrator(false);
  EXPECT_TRUE(privs.shown.empty());
  // This form takes just the record: a null one counts as a file without a list and allows
  // everything. The alert names the file by the name given to the record.
  EXPECT_FALSE(privs.FileHasUserPrivs(&record, kRightChange, true));
  EXPECT_EQ(privs.shown, std::vector<std::string>{"You do not have the right to change Prices."});
  EXPECT_TRUE(privs.FileHasUserPrivs(nullptr, kRightsAll, true));
}

// The second number in a row tells a heading, 0, from a member, 1, and a group runs from its
// heading to the next one, which is why the last heading keeps its 7. Change and delete bring see
// with them, and losing see empties a row. In the last case change turns 2002 from 0 into 3, and
// heading 2000 drops from 7 to the union of 1 and 3, which is 3.
TEST(PrivilegeClicks, RowRulesAndGroups) {
  struct Case {
    const char* what;
    std::vector<PrivRow> rows;
    std::size_t row;
    unsigned char right;
    std::vector<unsigned char> want;
  };
  const Case cases[] = {
      {"delete on an empty row gives delete and see", {{1001, 1, 0}}, 0, 4, {5}},
      {"see again empties it", {{1001, 1, 5}}, 0, 1, {0}},
      {"clearing change keeps the rest", {{1001, 1, 7}}, 0, 2, {5}},
      {"a see-only row ignores change", {{1005, 1, 1}}, 0, 2, {1}},
      {"see off on a heading empties its members",
       {{4000, 0, 7}, {4001, 1, 7}, {4002, 1, 3}, {4006, 1, 1}, {5000, 0, 7}},
       0,
       1,
       {0, 0, 0, 0, 7}},
      {"delete off on a heading clears it where set",
       {{4000, 0, 7}, {4001, 1, 7}, {4002, 1, 3}, {5000, 0, 7}},
       0,
       4,
       {3, 3, 3, 7}},
      {"delete on a heading adds it with see, not to see-only rows",
       {{1000, 0, 0}, {1001, 1, 0}, {1005, 1, 0}, {2000, 0, 0}},
       0,
       4,
       {5, 5, 0, 0}},
      {"a member sets its heading to the group's union",
       {{2000, 0, 7}, {2001, 1, 1}, {2002, 1, 0}, {3000, 0, 7}},
       2,
       2,
       {3, 1, 3, 7}},
  };
  for (const Case& c : cases) {
    std::vector<PrivRow> rows = c.rows;
    // The rows are edited in place, so each case works on its own copy.
    ClickPrivRow(rows, c.row, c.right);
    std::vector<unsigned char> got;
    for (const PrivRow& r : rows) got.push_back(r.rights);
    EXPECT_EQ(got, c.want) << c.what;
  }
}

// An unknown id gives an empty name. GetCanDoText names one right even when several are asked,
// taking see before change before delete, so 7 gives see and 6 gives change. MakePrivRows takes
// each row's rights straight from the function it is given, headings included: 3000 becomes 0
// while the others stay at 7.
TEST_F(PropsTest, PrivilegeNamesAndRows) {
  EXPECT_EQ(GetPrivName(1000), "Customers");
  EXPECT_EQ(GetPrivName(2001), "Quotes");
  EXPECT_EQ(GetPrivName(4006), "Costs");
  EXPECT_EQ(GetPrivName(100), "customer data");
  EXPECT_EQ(GetPrivName(999), "");
  EXPECT_EQ(GetCanDoText(kRightsAll), "see");
  EXPECT_EQ(GetCanDoText(kRightChange | kRightDelete), "change");
  EXPECT_EQ(GetCanDoText(kRightDelete), "delete");
  auto rows = MakePrivRows([](long id) { return id == 3000 ? 0 : 7; });
  ASSERT_EQ(rows.size(), 25u);
  EXPECT_EQ(rows[13], (PrivRow{3000, 0, 0}));
  EXPECT_EQ(rows[20], (PrivRow{4006, 1, 7}));
}

}  // namespace privileges_test
