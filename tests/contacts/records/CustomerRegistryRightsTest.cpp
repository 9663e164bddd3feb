// Deleting a customer against the rights records of real customer and
// contact-group files, read through the properties document's own shared
// file rights: the local user's entry on the file the customer is stored
// in decides.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/CKeelixApp.h"
#include "contacts/records/CCustHandle.h"
#include "contacts/records/CCustHeader.h"
#include "contacts/records/CCustomerDoc.h"
#include "contacts/records/ContactRecords.h"
#include "contacts/records/CustomerRegistry.h"
#include "documents/office/CPropsDoc.h"
#include "documents/office/CUser.h"
#include "documents/office/PropsIds.h"
#include "documents/privileges/CFilePrivUsers.h"
#include "documents/privileges/SharedFilePrivs.h"
#include "framework/core/Failures.h"
#include "platform/dialogs/Alerts.h"
#include "prefs/PrefsRegistration.h"
#include "tests/contacts/records/CustomerFilesFixture.h"
#include "ui/dialogs/StandardDialogs.h"
#include "util/files/FileRegistries.h"

namespace recordstest {
namespace customer_registry_rights_test {

// Runs custregistry::DeleteCustomer with the pieces it depends on in place: an application, a
// properties document with two users, a contact index in gCustomerDoc, and customer files on disk.
// A test makes a file, writes its rights record through GrantLocalUser, lists the customer in the
// index and then deletes it. The outcome is checked in the places a deletion touches, namely the
// file or its records, the index, the application's register of customer files and the alerts
// shown. A refusal must leave these as they were and end in kFailCancelled. The last test puts an
// open document in the way, to see that it is used in place of a second open.
constexpr OSType kIndexType = FourCC("CNdx");
// A second user with full rights, there to show that somebody else's entry does not help the local
// user.
constexpr unsigned long kOtherUser = 3;

class CustomerRegistryRightsTest : public CustomerFilesTest {
 protected:
  // The order matters: the signature is set after the application is constructed, because the
  // constructor resets it, and the users are in the list before one of them is made the local
  // user.
  void SetUp() override {
    CustomerFilesTest::SetUp();
    RegisterContactRecords();
    RegisterPrefsClasses();
    app = std::make_unique<CKeelixApp>();
    // A new application forgets the program's signature; the files are
    // still made as this program makes them.
    gSignature = kCustCreator;
    props = std::make_unique<CPropsDoc>();
    for (unsigned long n : {kOtherUser, kLocalUser}) props->Users()->GetUserList()->Append(new CUser(props->Users(), n));
    props->Users()->SetLocalUser(kLocalUser);
    app->SetPropsDoc(props.get());
    // The refusal comes as the plain alert, which the test reads.
    plat::RemoveResource(FourCC("DLOG"), kAlertDLOG);
    // Starts the record of alerts empty, since the tests count what it holds.
    plat::ClearAlertsShown();
  }
  // Pointers are cleared before what they point to is freed: gCustomerDoc before the index, and
  // the application's properties document before props. The waiting list-disposal chores are
  // deleted while the application still exists.
  void TearDown() override {
    gCustomerDoc = nullptr;
    index.reset();
    for (CIdleListDispose* chore : gDisposeCustListChore) delete chore;
    app->SetPropsDoc(nullptr);
    props.reset();
    app.reset();
    SetUserPrefsMaker({});
    CustomerFilesTest::TearDown();
  }

  // Writes the file's rights record as the administrator's dialog does:
  // the local user gets `rights`, another user everything.
  void GrantLocalUser(const std::string& name, OSType type, unsigned char rights) {
    // The checked cast proves the kind of object once; the tests use a plain static_cast after it.
    // ASSERT_NE leaves only this helper, so on failure the calling test carries on without a
    // rights record.
    auto* files = dynamic_cast<CSharedFilePrivs*>(props->Privileges()->GetFiles());
    ASSERT_NE(files, nullptr) << "the properties document's own shared file rights";
    CFilePrivUsers privs;
    // Replaces the whole list of entries, so a second grant on the same file does not add to the
    // first.
    privs.Entries() = {{.rights = kRightSee | kRightChange | kRightDelete, .user = kOtherUser},
                       {.rights = rights, .user = kLocalUser}};
    files->WriteFilePrivs(Ref(name), type, &privs, false);
  }

  // The customer as the contact index lists it, listed there.
  CCustomer* ListedInIndex(const std::string& file, long sub, const std::string& name) {
    // The index is made on first use and shared by later calls, so customers from earlier cases of
    // a loop stay listed in it.
    if (!index) {
      index = std::make_unique<CCustomerDoc>(false, 0, kIndexType);
      gCustomerDoc = index.get();
    }
    return ListCustomerEntry(index.get(), app.get(), Ref(file), sub, name);
  }
  bool Registered(const std::string& file) {
    // The search compares by file, so a probe with nothing but its reference filled in is enough.
    // Positions count from 1, and a result above zero means found.
    CustFileEntry probe;
    SetFileRef(&probe.ref, Ref(file));
    return app->GetCustomerFiles()->Search(&probe, FindCustSpecInList) > 0;
  }
  bool Listed(CCustomer* customer) { return index->HasCustomer(customer); }

  std::unique_ptr<CKeelixApp> app;
  std::unique_ptr<CPropsDoc> props;
  std::unique_ptr<CCustomerDoc> index;
};

// Seeing and changing are not enough to delete, alone or together. Each case uses a group file of
// its own with records 7 and 9, and only 7 is ever deleted, so 9 shows that the neighbour
// survives.
TEST_F(CustomerRegistryRightsTest, AGroupCustomerGoesOnlyWithTheDeleteRightOnItsGroupFile) {
  struct Case {
    const char* group;
    unsigned char rights;
    bool deleted;
  };
  const Case cases[] = {
      {"Change only", kRightChange, false},
      {"See and change", kRightSee | kRightChange, false},
      {"Delete", kRightSee | kRightChange | kRightDelete, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.group);
    plat::ClearAlertsShown();
    MakeGroupFile(c.group);
    AddGroupCustomer(c.group, 7, "Beta");
    AddGroupCustomer(c.group, 9, "Gamma");
    GrantLocalUser(c.group, kGroupFileType, c.rights);
    CCustomer* beta = ListedInIndex(c.group, 7, "Beta");
    CCustomer* gamma = ListedInIndex(c.group, 9, "Gamma");
    // Counted anew in each case because refused customers stay in the shared index: it is 2, then
    // 4, then 6, and the allowed deletion brings it to 5.
    const long listed = index->GetCustList()->GetNumItems();
    if (c.deleted) {
      custregistry::DeleteCustomer(beta);
      EXPECT_TRUE(plat::AlertsShown().empty());
      EXPECT_EQ(RecordIDs(c.group, kSubFileRecordType), std::vector<long>{9});
      EXPECT_EQ(index->GetCustList()->GetNumItems(), listed - 1);
    } else {
      EXPECT_EQ(FailureOf([&] { custregistry::DeleteCustomer(beta); }), kFailCancelled) << "the silent cancel";
      ASSERT_EQ(plat::AlertsShown().size(), 1u) << "the refusal is told once";
      EXPECT_NE(plat::AlertsShown()[0].params[0].find(c.group), std::string::npos) << "naming the group file";
      // Both records are still in the group file, so the refusal came before anything was written.
      EXPECT_EQ(RecordIDs(c.group, kSubFileRecordType), (std::vector<long>{7, 9}));
      EXPECT_TRUE(Listed(beta));
    }
    EXPECT_TRUE(Listed(gamma));
    // Customers inside a group file add nothing to the register of customer files, whatever the
    // outcome.
    EXPECT_EQ(app->GetCustomerFiles()->GetNumItems(), 0);
  }
  auto* files = static_cast<CSharedFilePrivs*>(props->Privileges()->GetFiles());
  EXPECT_GT(files->OpenedHere(), 0) << "the closed group files were opened for their rights";
}

// The third case writes no rights record at all, and the deletion goes through: for a customer's
// own file, a missing record means no restriction. With a record, the delete right is required.
TEST_F(CustomerRegistryRightsTest, ACustomerFileOfItsOwnIsGuardedOnlyByARightsRecordOfItsOwn) {
  struct Case {
    const char* file;
    bool record;
    unsigned char rights;
    bool deleted;
  };
  const Case cases[] = {
      {"Guarded", true, kRightSee | kRightChange, false},
      {"Allowed", true, kRightSee | kRightChange | kRightDelete, true},
      {"Open to all", false, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    plat::ClearAlertsShown();
    MakeOwnFile(c.file);
    if (c.record) GrantLocalUser(c.file, kCustFileType, c.rights);
    // Sub-record 0 stands for a customer with a file to itself; group customers are listed with
    // their record id, such as 7.
    CCustomer* customer = ListedInIndex(c.file, 0, c.file);
    if (c.deleted) {
      custregistry::DeleteCustomer(customer);
      EXPECT_TRUE(plat::AlertsShown().empty());
      // Here deletion removes the file itself, not a record within it, and takes its entry out of
      // the register.
      EXPECT_FALSE(fs::exists(folder / c.file));
      EXPECT_FALSE(Registered(c.file));
    } else {
      EXPECT_EQ(FailureOf([&] { custregistry::DeleteCustomer(customer); }), kFailCancelled) << "the silent cancel";
      ASSERT_EQ(plat::AlertsShown().size(), 1u) << "the refusal is told once";
      EXPECT_TRUE(fs::exists(folder / c.file));
      EXPECT_TRUE(Registered(c.file));
      EXPECT_TRUE(Listed(customer));
    }
  }
  EXPECT_EQ(index->GetCustList()->GetNumItems(), 1) << "only the guarded customer stays listed";
}


// The program's open documents, as the application finds them.
class OpenGroupDocs : public CDocumentServices {
 public:
  bool GetNewFileName(ConstStringPtr, OSType, plat::FSSpec*) override { return false; }
  bool ChooseTypeFile(OSType, plat::FSSpec*) override { return false; }
  // Answers only for the one group file set in openSpec, and null for any other file or type. The
  // document is borrowed, not owned.
  CDocument* MatchDirectorDoc(const plat::FSSpec& spec, OSType type) override {
    return open && type == kGroupFileType && EqualFSSpec(spec, openSpec) ? open : nullptr;
  }
  bool GetToolBarRect(Rect*) override { return false; }
  CDocument* open = nullptr;
  plat::FSSpec openSpec{};
};

TEST_F(CustomerRegistryRightsTest, AnOpenGroupFileIsAskedThroughItsOwnDocument) {
  MakeGroupFile("Team");
  AddGroupCustomer("Team", 7, "Beta");
  AddGroupCustomer("Team", 9, "Gamma");
  GrantLocalUser("Team", kGroupFileType, kRightSee | kRightChange);
  CCustomerDoc window(false, 0, kGroupFileType);
  window.SetBuildsWindow(false);
  plat::FSSpec spec = Spec("Team");
  // The document is opened before the replacement services are installed, and those must know the
  // same spec, since matching goes by file.
  window.OpenFSFile(&spec);
  OpenGroupDocs docs;
  docs.open = &window;
  docs.openSpec = spec;
  // The application's own services are kept and put back at the end, because docs and window are
  // locals that vanish with the test.
  CDocumentServices* application = DocumentServices();
  SetDocumentServices(&docs);
  auto* files = static_cast<CSharedFilePrivs*>(props->Privileges()->GetFiles());
  // Taken after the first grant, so that only opens made from here on would change the count.
  const long opened = files->OpenedHere();
  CCustomer* beta = ListedInIndex("Team", 7, "Beta");
  EXPECT_EQ(FailureOf([&] { custregistry::DeleteCustomer(beta); }), kFailCancelled);
  EXPECT_EQ(files->OpenedHere(), opened) << "no second open of a file the program holds";
  EXPECT_TRUE(Listed(beta));

  // The right is widened while the document stays open, and the same customer that was just
  // refused can now be deleted. The earlier refusal is therefore not remembered; the new rights
  // record counts at once.
  GrantLocalUser("Team", kGroupFileType, kRightSee | kRightChange | kRightDelete);
  custregistry::DeleteCustomer(beta);
  EXPECT_EQ(files->OpenedHere(), opened);
  EXPECT_EQ(RecordIDs("Team", kSubFileRecordType), std::vector<long>{9});
  SetDocumentServices(application);
}

}  // namespace customer_registry_rights_test
}  // namespace recordstest
