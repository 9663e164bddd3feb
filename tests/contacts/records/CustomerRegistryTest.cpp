// What saving, adding, deleting and closing a customer does to the
// office's registries and to the open customer lists, and the delete
// right that guards deleting.

#include "contacts/records/CustomerRegistry.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "documents/privileges/CFilePrivUsers.h"
#include "documents/shared/CMultiUserDoc.h"
#include "documents/office/PropsIds.h"
#include "platform/dialogs/Alerts.h"
#include "ui/dialogs/StandardDialogs.h"
#include "platform/files/Files.h"
#include "store/recordfile/FileLock.h"
#include "tests/contacts/records/CustomerListFixture.h"
#include "tests/documents/OtherProgramLock.h"
#include "util/files/FileRefs.h"
#include "util/files/FileRegistries.h"

namespace recordstest {
namespace customer_registry_test {

namespace fs = std::filesystem;
// Runs the custregistry functions on stand-alone customers with real files in a temporary folder
// and on group customers known by a file ref and a sub number. After a call the tests compare the
// application's customer and group registries, the contents of the open lists and `gone`, the
// count of destroyed customers, which tells whether a customer was kept or disposed of. A Rights
// object stands behind the office's privileges, so a test decides what reading a rights record
// answers. `docs` owns the open lists while gCustomerDoc merely points at one, so the global is
// cleared before the lists are destroyed.
constexpr OSType kIndexType = FourCC("CNdx");

// Counts the changes an array tells its dependents of.
class Watcher : public CCollaborator {
 public:
  // The message and its argument are ignored, so a test learns how many changes were told, not
  // which; it sets the count to 0 before the step it measures.
  void ProviderChanged(CCollaborator*, long, void*) override { ++changes; }
  int changes = 0;
};

// The rights records of the office's files, as the test sets them.
class Rights : public FilePrivsFiles {
 public:
  bool FileExists(const FileRef&) override { return true; }
  // The type and the count are noted before the answer is chosen, so a test can see what was asked
  // even when there is no record. Without a record the entries stay empty and the answer is
  // `none`; otherwise a single entry carries the test's bits for kLocalUser.
  FilePrivsState ReadFilePrivs(const FileRef&, unsigned long type, CFilePrivUsers* privs) override {
    askedType = type;
    ++asked;
    privs->SetFileName(name.c_str());
    if (!record) return FilePrivsState::none;
    privs->Entries().push_back(FilePrivEntry{rights, 0, kLocalUser});
    return FilePrivsState::read;
  }
  void WriteFilePrivs(const FileRef&, unsigned long, CFilePrivUsers*, bool) override {}
  bool record = true;
  // The file name written into the record; the delete test sets it to the name of the customer's
  // file.
  std::string name;
  unsigned char rights = 7;
  unsigned long askedType = 0;
  int asked = 0;
};

class CustomerRegistryTest : public CustomerListTest {
 protected:
  void SetUp() override {
    CustomerListTest::SetUp();
    // mkdtemp overwrites the trailing X characters in place, so the path has to sit in a
    // modifiable string, and `folder` is taken from it only after the call has succeeded.
    std::string pattern = (fs::temp_directory_path() / "custregXXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder = pattern;
    // The record's one entry names kLocalUser, so the office has to know the same user as the
    // local one for the entry's bits to count.
    props->Users()->SetLocalUser(kLocalUser);
    props->Privileges()->SetFiles(&rights);
    // A file another program holds must be found busy at once, whatever
    // wait an earlier test of this process left.
    CMultiUserDoc::SetLockWaitTicks(recfile::kDefaultLockWaitTicks);
    // The refusal comes as the plain alert, which the test reads.
    plat::RemoveResource(FourCC("DLOG"), kAlertDLOG);
    // The tests expect exactly one alert, so the list has to start empty.
    plat::ClearAlertsShown();
  }
  void TearDown() override {
    // The global goes first, or it would point at a destroyed document while docs.clear() runs.
    if (gCustomerDoc) gCustomerDoc = nullptr;
    docs.clear();
    // The office was given the address of a fixture member, so it is detached while props still
    // exists, before the base class tears down.
    props->Privileges()->SetFiles(nullptr);
    CustomerListTest::TearDown();
    std::error_code ignored;
    fs::remove_all(folder, ignored);
  }
  // A customer file of this program on disk, and its customer.
  CCustomer* OnDisk(const std::string& name, unsigned long modDate = 100, short label = 1) {
    // The unnamed stream closes at the end of this statement, so the file is complete on disk
    // before its spec is looked up.
    std::ofstream(folder / name) << "customer";
    plat::FSSpec spec;
    EXPECT_EQ(plat::PathToFSSpec(folder / name, &spec), plat::noErr);
    plat::FInfo info{};
    info.fdType = FourCC("Cust");
    info.fdCreator = FourCC("vCus");
    EXPECT_EQ(plat::FSpSetFInfo(spec, info), plat::noErr);
    FileRef ref{};
    FSSpec2FileRef(spec, &ref);
    auto* c = new CountedCustomer(&ref, 0, &gone);
    auto full = Full(name, {{"A", name, "1"}});
    Listed(full.get(), name, 0, c);
    // Set after Listed, so that the customer ends up with the ref of the file on disk, together
    // with the date and label the test asked for.
    c->SetFileSpec(&ref, 0);
    c->SetModDate(modDate);
    c->SetLabel(label);
    return c;
  }
  // Writes no file itself. Two calls with the same group and different `sub`, such as 5 and 6,
  // give two customers of one group file.
  CCustomer* InGroup(const std::string& group, long sub) {
    const FileRef ref = RefNamed(group);
    auto* c = new CountedCustomer(&ref, sub, &gone);
    auto full = Full(group, {{"A", group, "1"}});
    return Listed(full.get(), group, sub, c);
  }
  // `docs` keeps ownership; the returned pointer is good until the list is erased or `docs` is
  // cleared.
  CCustomerDoc* OpenList(OSType type) {
    docs.push_back(std::make_unique<CCustomerDoc>(false, 0, type));
    return docs.back().get();
  }
  // Puts the entry into the registry directly, so a test can start from a registered customer
  // without relying on the functions it is testing.
  void Register(CCustomer* c) {
    CustFileEntry entry;
    long sub = 0;
    c->GetFileSpec(&entry.ref, &sub);
    entry.modDate = plat::UInt32(c->GetModDate());
    entry.label = c->GetLabel();
    app->GetCustomerFiles()->Add(&entry);
  }
  // The probe carries nothing but the file ref, so an entry is found whatever its date and label.
  // Positions count from 1 and anything below means not found, in which case `found` is left as it
  // was.
  bool Registered(CCustomer* c, CustFileEntry* found = nullptr) {
    CustFileEntry probe;
    long sub = 0;
    c->GetFileSpec(&probe.ref, &sub);
    const long at = app->GetCustomerFiles()->Search(&probe, FindCustSpecInList);
    if (at > 0 && found) app->GetCustomerFiles()->GetArrayItem(found, at);
    return at > 0;
  }

  fs::path folder;
  Rights rights;
  std::vector<std::unique_ptr<CCustomerDoc>> docs;
  int gone = 0;
};

TEST_F(CustomerRegistryTest, SavingACustomerRefreshesItsEntryOnlyWhenSomethingChanged) {
  Watcher watcher;
  watcher.DependUpon(app->GetCustomerFiles());
  CCustomer* saved = OnDisk("saved", 100, 1);
  Register(saved);
  struct Case {
    unsigned long modDate;
    short label;
    int changes;
  };
  // The cases build on one another, as the same customer passes through all of them: 100/1 equals
  // the registered entry, 200 changes the date, 3 changes the label, and the repeated 200/3 has
  // nothing left to change.
  const Case cases[] = {{100, 1, 0}, {200, 1, 1}, {200, 3, 1}, {200, 3, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.modDate << " " << c.label);
    saved->SetModDate(c.modDate);
    saved->SetLabel(c.label);
    watcher.changes = 0;
    custregistry::UpdateCustRec(saved);
    EXPECT_EQ(watcher.changes, c.changes);
    CustFileEntry entry;
    ASSERT_TRUE(Registered(saved, &entry));
    EXPECT_EQ(entry.modDate, c.modDate);
    EXPECT_EQ(entry.label, c.label);
  }
  // A group customer and one without an entry get none.
  watcher.changes = 0;
  CCustomer* grouped = InGroup("Team", 5);
  custregistry::UpdateCustRec(grouped);
  CCustomer* loose = OnDisk("loose");
  custregistry::UpdateCustRec(loose);
  EXPECT_EQ(watcher.changes, 0);
  // Still the one entry of `saved`: updating refreshes an entry that exists and does not create
  // one.
  EXPECT_EQ(app->GetCustomerFiles()->GetNumItems(), 1);
  watcher.CancelDependency(app->GetCustomerFiles());
  // These customers were put in no list and updating does not take them over, so the test frees
  // them.
  for (CCustomer* c : {saved, grouped, loose}) delete c;
}

TEST_F(CustomerRegistryTest, AddingAStandAloneCustomer) {
  CCustomer* unlisted = OnDisk("unlisted", 300, 2);
  // With no list open the customer is destroyed inside the call, so the pointer must not be used
  // afterwards; the entry of its file stays registered all the same.
  custregistry::AddCustomer(unlisted, true);
  EXPECT_EQ(gone, 1) << "handed over, taken by nothing, shown by nothing";
  EXPECT_EQ(app->GetCustomerFiles()->GetNumItems(), 1);

  CCustomerDoc* contacts = OpenList(kIndexType);
  gCustomerDoc = contacts;
  CCustomer* kept = OnDisk("kept", 400, 3);
  custregistry::AddCustomer(kept, true);
  EXPECT_EQ(gone, 1);
  EXPECT_TRUE(contacts->HasCustomer(kept));
  CustFileEntry entry;
  ASSERT_TRUE(Registered(kept, &entry));
  EXPECT_EQ(entry.modDate, 400u);
  EXPECT_EQ(entry.label, 3);
  // The same pointer is offered twice. Disposing of it as surplus would leave the list holding a
  // destroyed customer.
  custregistry::AddCustomer(kept, true);
  EXPECT_EQ(gone, 1) << "saved again while listed, it stays";
  EXPECT_EQ(contacts->GetCustList()->GetNumItems(), 1) << "listed once";
  EXPECT_EQ(app->GetCustomerFiles()->GetNumItems(), 2) << "registered once";
}

TEST_F(CustomerRegistryTest, AddingGroupCustomersRegistersTheGroupFileOnceAndOffersThemToTheIndex) {
  CCustomerDoc* index = OpenList(kIndexType);
  CCustomerDoc* other = OpenList(FourCC("CLot"));  // another group file's window
  CCustomer* first = InGroup("Team", 5);
  CCustomer* second = InGroup("Team", 6);
  // The two calls differ in the flag, yet the index takes both customers, and the second call
  // finds the group file already registered.
  custregistry::AddCustomer(first, true);
  custregistry::AddCustomer(second, false);
  EXPECT_EQ(app->GetGroupFiles()->GetNumItems(), 1);
  EXPECT_EQ(app->GetCustomerFiles()->GetNumItems(), 0) << "group customers have no entry of their own";
  EXPECT_TRUE(index->HasCustomer(first));
  EXPECT_TRUE(index->HasCustomer(second));
  EXPECT_FALSE(other->HasCustomer(first));
  EXPECT_EQ(gone, 0);

  CCustomer* stray = InGroup("Team", 7);
  // Takes `second` out without destroying it, so that it outlives the index and can stand for a
  // customer whose window is still open.
  index->RemoveCustomerCore(second);
  docs.erase(docs.begin());  // the index closes
  custregistry::AddCustomer(stray, true);
  EXPECT_EQ(gone, 1) << "nothing took it";
  custregistry::CustWindClosed(second);
  EXPECT_EQ(gone, 2) << "its window closed and no list holds it";
  // Closing the index left `first` waiting in a disposal chore. Deleting the chores destroys it,
  // which makes three after `stray` and `second`.
  for (CIdleListDispose* chore : gDisposeCustListChore) delete chore;
  EXPECT_EQ(gone, 3) << "the closed index's customer";
}

TEST_F(CustomerRegistryTest, DeletingNeedsTheDeleteRight) {
  struct Case {
    const char* name;
    bool record;
    unsigned char rights;
    bool deleted;
  };
  const Case cases[] = {
      {"everything", true, kRightSee | kRightChange | kRightDelete, true},
      {"change only", true, kRightSee | kRightChange, false},
      {"no record", false, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CCustomerDoc* contacts = OpenList(kIndexType);
    gCustomerDoc = contacts;
    CCustomer* customer = OnDisk(c.name);
    Register(customer);
    contacts->AddCustomer(customer);
    const fs::path file = folder / c.name;
    rights.record = c.record;
    rights.name = c.name;
    rights.rights = c.rights;
    // `gone` runs on through the cases, so a case is measured against the count at its own start.
    const int before = gone;
    if (c.deleted) {
      custregistry::DeleteCustomer(customer);
      EXPECT_FALSE(fs::exists(file));
      EXPECT_TRUE(contacts->GetCustList()->IsEmpty());
      EXPECT_EQ(app->GetCustomerFiles()->GetNumItems(), 0);
      EXPECT_EQ(gone, before + 1);
    } else {
      EXPECT_EQ(FailureOf([&] { custregistry::DeleteCustomer(customer); }), kFailCancelled);
      ASSERT_EQ(plat::AlertsShown().size(), 1u) << "the refusal is told once";
      EXPECT_NE(plat::AlertsShown()[0].params[0].find(c.name), std::string::npos);
      EXPECT_TRUE(fs::exists(file));
      EXPECT_TRUE(contacts->HasCustomer(customer));
      EXPECT_TRUE(Registered(customer));
      EXPECT_EQ(gone, before);
      // A refused delete leaves the entry in place; it is removed here so that the next case can
      // expect an empty registry.
      app->GetCustomerFiles()->DeleteItems();
    }
    EXPECT_EQ(rights.askedType, FourCC("Cust"));
    gCustomerDoc = nullptr;
    docs.clear();
  }
}

TEST_F(CustomerRegistryTest, AGroupCustomerNeedsTheDeleteRightOnItsGroupFile) {
  CCustomerDoc* index = OpenList(kIndexType);
  CCustomer* member = InGroup("Team", 9);
  index->AddCustomer(member);
  rights.rights = kRightSee | kRightChange;
  EXPECT_EQ(FailureOf([&] { custregistry::DeleteCustomer(member); }), kFailCancelled);
  EXPECT_EQ(plat::AlertsShown().size(), 1u);
  // The rights are asked for under the group file's type, not the `Cust` used for a customer with
  // its own file.
  EXPECT_EQ(rights.askedType, FourCC("CLot"));
  EXPECT_TRUE(index->HasCustomer(member));
  EXPECT_EQ(gone, 0);
}

TEST_F(CustomerRegistryTest, AFileThatStaysKeepsTheCustomerListed) {
  CCustomerDoc* contacts = OpenList(kIndexType);
  gCustomerDoc = contacts;
  CCustomer* held = OnDisk("held");
  Register(held);
  contacts->AddCustomer(held);
  {
    OtherProgramLock other(folder / "held");
    ASSERT_TRUE(other.Held());
    // The lock lasts until the end of this block. The checks after it hold only if the file is
    // deleted before the list and the registry are touched.
    const short failure = FailureOf([&] { custregistry::DeleteCustomer(held); });
    EXPECT_NE(failure, 0);
    EXPECT_NE(failure, kFailCancelled) << "reported, not a silent cancel";
  }
  EXPECT_TRUE(fs::exists(folder / "held"));
  EXPECT_TRUE(contacts->HasCustomer(held));
  EXPECT_TRUE(Registered(held));
  EXPECT_EQ(gone, 0);

  // A file that is gone already no longer keeps it.
  fs::remove(folder / "held");
  // The failed attempt left `held` alive, so the pointer can be used again; this call destroys it.
  custregistry::DeleteCustomer(held);
  EXPECT_TRUE(contacts->GetCustList()->IsEmpty());
  EXPECT_EQ(app->GetCustomerFiles()->GetNumItems(), 0);
  EXPECT_EQ(gone, 1);
}

}  // namespace customer_registry_test
}  // namespace recordstest
