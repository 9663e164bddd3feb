/*
 * Checks how user records are read, written, looked up, numbered, replaced and deleted, and who
 * may change administrator rights. A test fills a CPropsUserList, often over a FakeUserStore that
 * counts writes and can run a hook while the list works with it, then looks at the list's state
 * and the store. Record tests pass bytes through CDBStream, whose version selects the layout to
 * read. Many steps build on the list as earlier steps left it, so the order inside a test matters.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "documents/office/CPropsUserList.h"
#include "documents/office/CUser.h"
#include "documents/office/PropsIds.h"
#include "framework/core/CString.h"
#include "store/objects/StoreIds.h"
#include "tests/documents/PropsFixture.h"

namespace c_user_test {

using namespace propstest;

TEST_F(PropsTest, UserStoredFormsOfEveryVersion) {
  CPropsUserList list;
  // User 12 is the number in the old records. Making it the local user is what lets loading the
  // record move the list's window.
  list.SetLocalUser(12);
  struct Case {
    long version;
    const char* password;
    long long time;
    unsigned char attr;
    long nextLong;  // what is left to read: the record was read exactly
  };
  const Case cases[] = {
      {74, "oldsecret", 3000000000LL, 3, 0x55AA55AA},
      {72, "oldsecret", 3000000000LL, 3, 0x55AA55AA},
      {71, "oldsecret", 3000000000LL, 3, 0x55AA55AA},  // no reserved byte
      {70, "oldsecret", 3000000000LL, 3, 0x55AA55AA},
      {69, "", 0, 1, 0x55AA55AA},  // nothing after the name
      {40, "", 0, 1, 0x55AA55AA},
  };
  for (const Case& c : cases) {
    auto bytes = OldUserRecord(c.version, true);
    CDBStream in(bytes.data(), long(bytes.size()));
    // The cast picks the constructor that takes a flag. An unsigned long in the same place, as in
    // later tests, is a user number.
    CUser user(&list, static_cast<unsigned char>(true));
    // Clearing the rectangle for each version makes the window check below prove that this load
    // set it, not an earlier one.
    list.SetPropsWindowRect(Rect{});
    user.LoadDB(&in);
    EXPECT_EQ(user.GetUserNum(), 12u) << c.version;
    EXPECT_EQ(StdString(user.GetName()), "Ann Smith") << c.version;
    EXPECT_EQ(StdString(user.GetStoredPassword()), c.password) << c.version;
    EXPECT_EQ(user.GetRefreshTime(), c.time) << c.version;
    EXPECT_TRUE(user.GetAttr(c.attr)) << c.version;
    EXPECT_EQ(user.GetResTimeStamp(), 77u);
    EXPECT_EQ(StdString(user.GetUsername()), "u_12") << "no login name before 75";
    EXPECT_EQ(list.GetPropsWindowRect(), (Rect{10, 20, 110, 220})) << "the local user's record places the window";
    // The next long is a marker behind the record. Reading one byte too many or too few in any
    // layout would give another value here.
    long next = 0;
    in.LoadLong(&next);
    EXPECT_EQ(next, c.nextLong) << c.version;
  }
}

TEST_F(PropsTest, UserCurrentFormRoundTripsWithItsBytes) {
  CPropsUserList list;
  // A number above 2147483647 does not fit a signed 32-bit long, so this also checks that the
  // number stays unsigned on the way out and back.
  CUser user(&list, 4000000007UL);
  user.SetName("Bea");
  user.SetUsername("BeA.Jones");
  user.SetPassword("Pass Word");
  user.SetWindowRect(Rect{1, 2, 3, 4});
  user.SetRefreshTime(123456789);
  user.SetAttr(kUserAttrAdministrator, true);
  CDBStream out(kStreamVersion);
  user.StoreDB(&out);
  auto all = Bytes(out);
  // version, tag, stamp, flags, tag, the name, then the user's own fields
  std::vector<unsigned char> head(all.begin() + 14, all.begin() + 14 + 4 + 4 + 8 + 4);
  // The name and its zero byte come first, then the number with its high byte first: 4000000007 is
  // 0xEE6B2807. The rectangle follows as four two-byte values, 1, 2, 3 and 4.
  const std::vector<unsigned char> want = {'B', 'e', 'a', 0, 0xEE, 0x6B, 0x28, 0x07, 0, 1, 0, 2, 0, 3, 0, 4, 0, 0, 0, 0};
  EXPECT_EQ(head, want);
  // The attributes are the next to last byte, and a zero byte closes the record.
  EXPECT_EQ(all[all.size() - 2], kUserAttrDefault | kUserAttrAdministrator);
  EXPECT_EQ(all.back(), 0);

  CDBStream in(reinterpret_cast<const char*>(all.data()), long(all.size()));
  CUser back(&list, static_cast<unsigned char>(false));
  back.LoadDB(&in);
  EXPECT_EQ(back.GetUserNum(), 4000000007UL);
  EXPECT_EQ(StdString(back.GetName()), "Bea");
  // The login name was set as "BeA.Jones" and comes back in lower case, while the display name
  // keeps its capitals.
  EXPECT_EQ(StdString(back.GetUsername()), "bea.jones");
  EXPECT_EQ(back.GetWindowRect(), (Rect{1, 2, 3, 4}));
  EXPECT_EQ(back.GetRefreshTime(), 123456789);
  EXPECT_TRUE(back.GetAttr(kUserAttrAdministrator));
  EXPECT_TRUE(back.CheckPassword("Pass Word"));
  EXPECT_FALSE(back.CheckPassword("pass word"));
  // The typed text must not be readable in the stored password, even in part.
  EXPECT_EQ(StdString(back.GetStoredPassword()).find("Pass"), std::string::npos);

  // Cut anywhere, the record fails with 7.
  for (std::size_t cut = 0; cut < all.size(); cut += 3) {
    // The cuts run 0, 3, 6 and so on, below the full length, so an empty stream is tried as well.
    // A new user is loaded for each cut.
    CDBStream part(reinterpret_cast<const char*>(all.data()), long(cut));
    CUser damaged(&list, static_cast<unsigned char>(true));
    EXPECT_NE(FailCode([&] { damaged.LoadDB(&part); }), 0) << cut;
  }
}

TEST_F(PropsTest, UserNamesAndPasswords) {
  FakeUserStore store;
  CPropsUserList list(&store);
  // The login name is built from the number, here "u_7", and not from the name "Carl". Renaming
  // the user later therefore leaves it alone.
  CUser* user = list.RefreshUser(7, "Carl");
  EXPECT_EQ(StdString(user->GetUsername()), "u_7");
  user->SetName("Changed");
  EXPECT_EQ(StdString(user->GetUsername()), "u_7") << "kept once made";
  user->SetUsername("\xC3\x89MILE");  // ÉMILE
  EXPECT_EQ(StdString(user->GetUsername()), "\xC3\xA9mile");
  // The lookup folds case too, beyond ASCII: the capital É matches the stored é.
  EXPECT_EQ(list.GetUserByUsername("\xC3\x89mile"), user);
  EXPECT_FALSE(user->HasPassword());
  // With no password set, the empty text passes the check.
  EXPECT_TRUE(user->CheckPassword(""));

  // A password an older version kept: accepted once as the typed text
  // lower-cased, then replaced by the hash of the text as typed.
  auto bytes = OldUserRecord(74, true);
  CDBStream in(bytes.data(), long(bytes.size()));
  auto* old = new CUser(&list, static_cast<unsigned char>(true));
  old->LoadDB(&in);
  old->SetResID(99);
  list.GetUserList()->Append(old);
  int writes = store.writes;
  // A failed check must leave the old form in place and write nothing. Only a match may trigger
  // the replacement by a hash.
  EXPECT_FALSE(old->CheckPassword("oldsecre"));
  EXPECT_EQ(store.writes, writes);
  // Lower-cased, "OldSecret" equals the kept "oldsecret", so it passes. The hash is then made from
  // "OldSecret" with its capitals, which is why "oldsecret" fails afterwards.
  EXPECT_TRUE(old->CheckPassword("OldSecret"));
  EXPECT_EQ(store.writes, writes + 1) << "the hash is saved at once";
  EXPECT_TRUE(old->GetResState(kResStateChanged));
  EXPECT_TRUE(IsPasswordHash(old->GetStoredPassword()));
  EXPECT_FALSE(old->CheckPassword("oldsecret")) << "the plain form is gone; case now counts";
  EXPECT_TRUE(old->CheckPassword("OldSecret"));
  // Once the hash is in place, a successful check has nothing to convert and causes no further
  // write.
  EXPECT_EQ(store.writes, writes + 1);
}

TEST_F(PropsTest, UserLookupsAndNumbers) {
  FakeUserStore store;
  CPropsUserList list(&store);
  CObjectList* users = list.GetUserList();
  auto add = [&](unsigned long n, const char* name, bool deleted) {
    auto* u = new CUser(&list, n);
    u->SetName(name);
    u->SetResState(kResStateDeleted, deleted);
    users->Append(u);
    return u;
  };
  // Two users share number 12, the deleted one first, so a lookup that took the first match would
  // return the wrong one.
  add(12, "Old twelve", true);
  CUser* twelve = add(12, "Twelve", false);
  add(4000000000UL, "Names only", false);
  add(4000000001UL, "Names only 2", false);
  add(4000000003UL, "Gone", true);
  add(5, "Five", false);
  add(3000000000UL, "Three billion", false);
  add(1, "One", false);

  EXPECT_EQ(list.GetUserBySN(12), twelve) << "the deleted one is skipped";
  EXPECT_EQ(list.GetUserBySN(4000000003UL), nullptr);
  // Number 0 stands for no user and has its own text, while an unknown number such as 6 gives an
  // empty name.
  EXPECT_EQ(StdString(list.GetUsersName(0)), "No salesperson");
  EXPECT_EQ(StdString(list.GetUsersName(5)), "Five");
  EXPECT_EQ(StdString(list.GetUsersName(6)), "");
  // The count and the index include deleted users, and the index starts at 1: the live user 12
  // stands behind the deleted one, at 2.
  EXPECT_EQ(list.GetNumUsers(), 8);
  EXPECT_EQ(list.GetUserIndex(twelve), 2);

  CUser* added = list.AddCustomUser("Dora");
  // The lowest names-only number without a live user is taken. 4000000000 and 4000000001 are in
  // use, so this is 4000000002; the next is 4000000003, held only by a deleted user.
  EXPECT_EQ(added->GetUserNum(), 4000000002UL);
  EXPECT_TRUE(added->GetResState(kResStateChanged));
  CUser* again = list.AddCustomUser("Emil");
  EXPECT_EQ(again->GetUserNum(), 4000000003UL) << "a deleted user's number is free again";
  EXPECT_EQ(list.GetOrCreateUserByName("dORA"), added) << "case does not count";
  EXPECT_EQ(list.GetOrCreateUserByName("Fritz")->GetUserNum(), 4000000004UL);

  list.SortUsers();
  std::vector<unsigned long> order;
  for (long i = 1; i <= list.GetNumUsers(); ++i) order.push_back(list.GetUserByIndex(i)->GetUserNum());
  // Eight users plus the three added make eleven. The order is by unsigned number; compared as
  // signed 32-bit values, 3000000000 would be negative and come before 1.
  const std::vector<unsigned long> want = {1, 5, 12, 12, 3000000000UL, 4000000000UL, 4000000001UL,
                                           4000000002UL, 4000000003UL, 4000000003UL, 4000000004UL};
  EXPECT_EQ(order, want);

  list.SetUsersName(5, "Fiona");
  EXPECT_EQ(StdString(list.GetUsersName(5)), "Fiona");
  int writes = store.writes;
  // Naming an unknown number must not create a user for it.
  list.SetUsersName(6, "Nobody");
  EXPECT_EQ(list.GetUserBySN(6), nullptr);
  EXPECT_TRUE(list.DeleteUser(5));
  EXPECT_EQ(list.GetUserBySN(5), nullptr);
  // A second deletion finds no live user 5 and reports false.
  EXPECT_FALSE(list.DeleteUser(5));
  EXPECT_GE(store.writes, writes + 2);

  // Clearing empties the name and password but keeps the user and its number in the list.
  list.ClearUserSlot(twelve);
  EXPECT_EQ(StdString(twelve->GetName()), "");
  EXPECT_FALSE(twelve->HasPassword());
  EXPECT_EQ(twelve->GetUserNum(), 12u);
}

TEST_F(PropsTest, NumbersAreChosenFromTheFileNotFromMemory) {
  // Another machine added a names-only user after this one last read the
  // file: the number is chosen after the store has taken that in.
  FakeUserStore store;
  CPropsUserList list(&store);
  store.others = [&] {
    // The hook can run again for the later call, so it adds the other machine's user once. The
    // lock must be held whenever it runs; otherwise another machine could take the same number
    // between reading and writing.
    if (!list.GetUserBySN(4000000000UL)) list.GetUserList()->Append(new CUser(&list, 4000000000UL));
    EXPECT_TRUE(store.locked);
  };
  EXPECT_EQ(list.AddCustomUser("Mine")->GetUserNum(), 4000000001UL);
  EXPECT_EQ(list.RefreshUser(3, "Me")->GetUserNum(), 3u);
  EXPECT_EQ(list.GetNumUsers(), 3);
}

TEST_F(PropsTest, CopyBackUsersKeepsAnOfficeWithUsersAtEveryWrite) {
  FakeUserStore store;
  CPropsUserList list(&store);
  auto* stored = new CUser(&list, 1UL);
  stored->SetResID(501);
  list.GetUserList()->Append(stored);
  // Having no record in the store, this user can be dropped outright. A stored user has to be
  // written as deleted first.
  list.GetUserList()->Append(new CUser(&list, 2UL));  // never stored
  auto* namesOnly = new CUser(&list, 4000000000UL);
  namesOnly->SetResID(502);
  list.GetUserList()->Append(namesOnly);

  CObjectList replacements(true, false, false, false);
  auto* r1 = new CUser(nullptr, 1UL);
  r1->SetResID(501);
  r1->SetName("One again");
  r1->SetAttr(kUserAttrAdministrator, true);  // not this way
  replacements.Append(r1);
  replacements.Append(new CUser(nullptr, 3UL));
  replacements.Append(new CUser(nullptr, 4000000009UL));  // names-only users are not copied

  std::vector<std::string> atWrite;
  store.atWrite = [&] {
    for (long i = 1; i <= list.GetNumUsers(); ++i) {
      CUser* u = list.GetUserByIndex(i);
      // Each entry reads number, "d" if deleted, then record id, taken at the moment of writing:
      // "1d/501" is the old user 1, going out under its own record.
      atWrite.push_back(std::to_string(u->GetUserNum()) + (u->GetResState(kResStateDeleted) ? "d" : "") + "/" +
                        std::to_string(u->GetResID()));
    }
  };
  EXPECT_TRUE(list.CopyBackUsersForChange(&replacements));
  EXPECT_EQ(store.writes, 1) << "one write";
  // The new user 1 has id 0 although its source carried 501, so it becomes a separate record.
  // Deletions and additions share the single write, so no write leaves the office without users.
  const std::vector<std::string> want = {"1d/501", "4000000000/502", "1/0", "3/0"};
  EXPECT_EQ(atWrite, want);
  EXPECT_EQ(StdString(list.GetUserBySN(1)->GetName()), "One again");
  // The source users had no owner; the copies belong to this list.
  EXPECT_EQ(list.GetUserBySN(1)->GetOwner(), &list);
  EXPECT_FALSE(list.GetUserBySN(1)->GetAttr(kUserAttrAdministrator)) << "the bit is not copied in";
}

// A user of an installation marked administrator used to delete the
// office's administrator user, after which that installation's setting made
// them administrator, free to change everyone's rights.
TEST_F(PropsTest, OnlyTheAdministratorDeletesOrReplacesUsersAndTheLastOneStays) {
  FakeUserStore store;
  CPropsUserList list(&store);
  for (unsigned long n : {1UL, 2UL, 3UL, 4UL}) list.GetUserList()->Append(new CUser(&list, n));
  CPropsPrivileges privileges(&list, nullptr);
  list.SetRights(&privileges);
  privileges.SetAdministrator(true);
  // The installation's setting and the user's own bit are separate. Here the setting is on for
  // whoever is local, but only user 1 has the bit.
  list.GetUserBySN(1)->SetAttr(kUserAttrAdministrator, true);

  struct Case {
    const char* what;
    unsigned long local;
    unsigned long deleted;
    bool done;
  };
  // The cases share one list and run in order: user 3 survives the second case and is deleted in
  // the third.
  const Case cases[] = {
      {"a user of an administrator's installation deletes the administrator", 2, 1, false},
      {"nor any other user", 2, 3, false},
      {"the administrator deletes a user", 1, 3, true},
      {"the last administrator is not deleted, not even by itself", 1, 1, false},
  };
  for (const Case& c : cases) {
    list.SetLocalUser(c.local);
    EXPECT_EQ(list.DeleteUser(c.deleted), c.done) << c.what;
    EXPECT_EQ(list.GetUserBySN(c.deleted) == nullptr, c.done) << c.what;
  }
  list.SetLocalUser(2);
  // The installation's setting does not make user 2 a master user while user 1 holds the bit.
  EXPECT_FALSE(privileges.IsMasterUser());

  // Replacing the users is deleting them too.
  CObjectList withoutOne(true, false, false, false);
  withoutOne.Append(new CUser(nullptr, 2UL));
  withoutOne.Append(new CUser(nullptr, 4UL));
  CObjectList withOne(true, false, false, false);
  withOne.Append(new CUser(nullptr, 1UL));
  withOne.Append(new CUser(nullptr, 2UL));
  EXPECT_FALSE(list.CopyBackUsersForChange(&withOne)) << "not the administrator";
  list.SetLocalUser(1);
  EXPECT_FALSE(list.CopyBackUsersForChange(&withoutOne)) << "the last administrator would go";
  ASSERT_NE(list.GetUserBySN(1), nullptr);
  EXPECT_NE(list.GetUserBySN(4), nullptr) << "a refused replacement changes nothing";
  EXPECT_TRUE(list.CopyBackUsersForChange(&withOne));
  EXPECT_EQ(list.GetUserBySN(4), nullptr);
  // The replacement for user 1 came without the bit, so it is carried over from the user it
  // replaces.
  EXPECT_TRUE(list.GetUserBySN(1)->GetAttr(kUserAttrAdministrator));

  // With a second administrator the first may go.
  EXPECT_TRUE(privileges.SetUserAdministrator(2, true));
  EXPECT_TRUE(list.DeleteUser(1));
  list.SetLocalUser(2);
  EXPECT_TRUE(privileges.IsMasterUser());
}

// The office's maker becomes its first administrator, a joining
// installation a user of its own, and the administrator bit moves only
// through an administrator, never off the last one.
TEST_F(PropsTest, TheOfficesMakerAdministersItAndTheBitNeverLeavesTheLastAdministrator) {
  FakeUserStore store;
  CPropsUserList list(&store);
  CPropsPrivileges privileges(&list, nullptr);
  list.SetRights(&privileges);
  EXPECT_FALSE(list.HasRealUsers());
  ASSERT_TRUE(list.TakeFirstAdministrator(101));
  ASSERT_NE(list.GetUserBySN(101), nullptr) << "made when missing";
  EXPECT_TRUE(list.GetUserBySN(101)->GetAttr(kUserAttrAdministrator));
  // A refused call must not leave user 102 behind; the joining user below relies on that number
  // being free.
  EXPECT_FALSE(list.TakeFirstAdministrator(102)) << "the office has an administrator";
  EXPECT_EQ(list.GetUserBySN(102), nullptr);

  EXPECT_EQ(list.AddJoiningUser(101), 102UL);
  list.GetUserList()->Append(new CUser(&list, 150UL));
  list.SetLocalUser(101);
  ASSERT_TRUE(list.DeleteUser(150));
  // The deleted 150 still counts, so the result is 151 and not the free 103. Names-only numbers
  // differ: there a deleted user's number is given out again.
  EXPECT_EQ(list.AddJoiningUser(101), 151UL) << "a deleted user's number stays in its records";
  EXPECT_FALSE(list.GetUserBySN(151)->GetAttr(kUserAttrAdministrator));

  struct Case {
    const char* what;
    unsigned long local, user;
    bool on, done;
  };
  // Each case starts from the rights the one before left. After the third both 101 and 102 are
  // administrators, so the fourth may take the bit from 101.
  const Case cases[] = {
      {"a user makes itself administrator", 102, 102, true, false},
      {"the last administrator gives it up", 101, 101, false, false},
      {"the administrator makes another user administrator", 101, 102, true, true},
      {"the new administrator takes the first's", 102, 101, false, true},
      {"and now is the last", 102, 102, false, false},
      {"a names-only user", 102, kFirstNamesOnlyUser, true, false},
  };
  // This gives the last case an existing user, so its refusal is due to the user being names-only
  // and not to a missing number.
  list.AddCustomUser("Walk-in");
  for (const Case& c : cases) {
    list.SetLocalUser(c.local);
    EXPECT_EQ(privileges.SetUserAdministrator(c.user, c.on), c.done) << c.what;
  }
  EXPECT_FALSE(list.GetUserBySN(101)->GetAttr(kUserAttrAdministrator));
  EXPECT_TRUE(list.GetUserBySN(102)->GetAttr(kUserAttrAdministrator));
  EXPECT_TRUE(list.IsLastAdministrator(102));
}

TEST_F(PropsTest, OldUserEntries) {
  struct Case {
    long version;
    long entryBytes;
  };
  // Entries have a fixed size that depends on the version: 272 bytes from 54 on, 268 at 53. A
  // wrong size would shift the second entry and the 42 behind it.
  const Case cases[] = {{61, 272}, {54, 272}, {53, 268}};
  for (const Case& c : cases) {
    CDBStream s(c.version);
    s.StoreUnsignedLong(2);
    for (unsigned long n : {3UL, 0x01020304UL}) {
      // The filler leaves non-zero bytes after the name, so reading past the length byte would
      // show up in the name.
      std::vector<unsigned char> entry(std::size_t(c.entryBytes), 0xEE);
      entry[0] = static_cast<unsigned char>(n >> 24);
      entry[1] = static_cast<unsigned char>(n >> 16);
      entry[2] = static_cast<unsigned char>(n >> 8);
      entry[3] = static_cast<unsigned char>(n);
      std::string name = "User " + std::to_string(n);
      entry[4] = static_cast<unsigned char>(name.size());
      std::memcpy(entry.data() + 5, name.data(), name.size());
      s.StorePart(entry.data(), c.entryBytes);
    }
    s.StoreLong(42);
    auto all = Bytes(s);
    CDBStream in(reinterpret_cast<const char*>(all.data()), long(all.size()));
    CPropsUserList list;
    EXPECT_EQ(list.ReadOldUserEntries(&in), 2) << c.version;
    long next = 0;
    in.LoadLong(&next);
    EXPECT_EQ(next, 42) << c.version;
    ASSERT_EQ(list.GetNumUsers(), 2);
    CUser* second = list.GetUserByIndex(2);
    // Four different bytes reveal a wrong byte order. In decimal the number is 16909060, as in the
    // name below.
    EXPECT_EQ(second->GetUserNum(), 0x01020304UL);
    EXPECT_EQ(StdString(second->GetName()), "User 16909060");
    EXPECT_TRUE(second->GetAttr(kUserAttrDefault));
    EXPECT_FALSE(second->GetAttr(kUserAttrAdministrator)) << "old entries give no one the administrator's bit";
    EXPECT_TRUE(second->GetResState(kResStateChanged)) << "so that they are saved as records";

    // A count the data cannot hold, or an entry cut short: 7, nothing added.
    for (std::size_t cut : {all.size() - 10, std::size_t(4 + 4 + 100)}) {
      CDBStream part(reinterpret_cast<const char*>(all.data()), long(cut));
      CPropsUserList empty;
      EXPECT_EQ(FailCode([&] { empty.ReadOldUserEntries(&part); }), kFailEndOfData);
      EXPECT_EQ(empty.GetNumUsers(), 0);
    }
  }
}

}  // namespace c_user_test
