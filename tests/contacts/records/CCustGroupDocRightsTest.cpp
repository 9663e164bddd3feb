// Opening a contact-group file against its rights record: without the
// right to see the file the opening fails with 35, with the message only
// when the document wants a window.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/CKeelixApp.h"
#include "contacts/records/CCustGroupDoc.h"
#include "contacts/records/ContactRecords.h"
#include "documents/office/CPropsDoc.h"
#include "documents/office/CUser.h"
#include "documents/office/PropsIds.h"
#include "documents/privileges/CFilePrivUsers.h"
#include "documents/privileges/SharedFilePrivs.h"
#include "platform/dialogs/Alerts.h"
#include "prefs/PrefsRegistration.h"
#include "tests/contacts/records/CustomerFilesFixture.h"
#include "ui/dialogs/StandardDialogs.h"

namespace recordstest {
namespace c_cust_group_doc_rights_test {

// The second user keeps every right in each record that GrantLocalUser writes, so what the tests
// change is the local user's rights alone.
constexpr unsigned long kAdminUser = 3;

// The fixture owns both the application and the properties document; the application is handed
// only a raw pointer to the latter. The two users are appended before SetLocalUser names one of
// them by number, and GrantLocalUser then writes a rights record for "Team" that the tests check
// by opening the file.
class CustGroupDocRightsTest : public CustomerFilesTest {
 protected:
  void SetUp() override {
    CustomerFilesTest::SetUp();
    RegisterContactRecords();
    RegisterPrefsClasses();
    app = std::make_unique<CKeelixApp>();
    gSignature = kCustCreator;
    props = std::make_unique<CPropsDoc>();
    for (unsigned long n : {kAdminUser, kLocalUser}) props->Users()->GetUserList()->Append(new CUser(props->Users(), n));
    props->Users()->SetLocalUser(kLocalUser);
    app->SetPropsDoc(props.get());
    plat::RemoveResource(FourCC("DLOG"), kAlertDLOG);
    // Emptied here so that a later look at AlertsShown() sees only what the test itself brought
    // up.
    plat::ClearAlertsShown();
    MakeGroupFile("Team");
    AddGroupCustomer("Team", 7, "Beta");
  }
  // The application lets go of the properties document before that is destroyed, so it never holds
  // a pointer to a deleted object. The base class comes last, as it was set up first.
  void TearDown() override {
    app->SetPropsDoc(nullptr);
    props.reset();
    app.reset();
    SetUserPrefsMaker({});
    CustomerFilesTest::TearDown();
  }
  // Writes the whole record again with both users, so a second call in a test changes the rights
  // in force. It returns nothing because ASSERT_NE can only be used in a void function.
  void GrantLocalUser(unsigned char rights) {
    auto* files = dynamic_cast<CSharedFilePrivs*>(props->Privileges()->GetFiles());
    ASSERT_NE(files, nullptr);
    CFilePrivUsers privs;
    privs.Entries() = {{.rights = kRightSee | kRightChange | kRightDelete, .user = kAdminUser},
                       {.rights = rights, .user = kLocalUser}};
    files->WriteFilePrivs(Ref("Team"), kGroupFileType, &privs, false);
  }

  std::unique_ptr<CKeelixApp> app;
  std::unique_ptr<CPropsDoc> props;
};

TEST_F(CustGroupDocRightsTest, WithoutTheRightToSeeTheFileTheOpeningFailsWith35) {
  // The right to change is given without the right to see, which shows that one does not stand in
  // for the other.
  GrantLocalUser(kRightChange);
  plat::FSSpec spec = Spec("Team");
  {
    CCustGroupDoc quiet;
    EXPECT_EQ(FailureOf([&] { quiet.OpenNoLoad(&spec); }), kErrGroupNoSeeRight);
    EXPECT_TRUE(plat::AlertsShown().empty()) << "the contact list skips the file quietly";
  }
  {
    auto* doc = new CCustGroupDoc;
    doc->SetBuildsWindow(false);
    EXPECT_EQ(FailureOf([&] { doc->OpenFSFile(&spec); }), kErrGroupNoSeeRight);
    EXPECT_TRUE(doc->GetCustList()->IsEmpty()) << "nothing is read";
    delete doc;
  }
  // The right to see is enough for reading: the same file now opens and customer 7 can be found by
  // its sub-file number.
  GrantLocalUser(kRightSee);
  CCustGroupDoc doc;
  doc.SetBuildsWindow(false);
  doc.OpenFSFile(&spec);
  ASSERT_NE(doc.FindCustomerBySubID(7), nullptr);
  EXPECT_STREQ(static_cast<const char*>(doc.FindCustomerBySubID(7)->GetName()), "Beta");
}

TEST_F(CustGroupDocRightsTest, LosingTheRightToSeeTheFileTakesItsCustomersOffTheContactList) {
  AddGroupCustomer("Team", 9, "Gamma");
  GrantLocalUser(kRightSee);
  CCustomerDoc contactList(false, 0, FourCC("CNdx"));
  // The global points at a local object, so it has to be set back to null before the test ends.
  gCustomerDoc = &contactList;
  CCustGroupDoc doc;
  doc.SetBuildsWindow(false);
  plat::FSSpec spec = Spec("Team");
  doc.OpenFSFile(&spec);
  doc.SetUsedByContactList(true);
  // Items are numbered from 1. The contact list receives the same customer objects that the
  // group's own list holds, not copies.
  for (long i = 1; i <= doc.GetCustList()->GetNumItems(); ++i)
    contactList.AddCustomer(static_cast<CCustomer*>(doc.GetCustList()->NthItem(i)));
  ASSERT_EQ(contactList.GetCustList()->GetNumItems(), 2);
  // Cleared after the filling, so the checks below see only changes made by FindSingleObject.
  contactList.SetChangedCustomer(false);

  // Another user's change of the privileges record while the right stays.
  EXPECT_EQ(FailureOf([&] { doc.FindSingleObject(kTagGroupPrivileges, 1); }), 0);
  EXPECT_EQ(contactList.GetCustList()->GetNumItems(), 2);
  EXPECT_FALSE(contactList.GetChangedCustomer());

  // The user is left with a right, but not the one to see. The same call that passed with 0 must
  // now fail, empty the contact list, mark it changed and end the group's use by it.
  GrantLocalUser(kRightChange);
  EXPECT_EQ(FailureOf([&] { doc.FindSingleObject(kTagGroupPrivileges, 1); }), kErrGroupNoSeeRight);
  EXPECT_TRUE(contactList.GetCustList()->IsEmpty()) << "the group's customers leave the contact list";
  EXPECT_TRUE(contactList.GetChangedCustomer());
  EXPECT_FALSE(doc.GetUsedByContactList());
  EXPECT_TRUE(plat::AlertsShown().empty()) << "the contact list lets go quietly";
  gCustomerDoc = nullptr;
}

}  // namespace c_cust_group_doc_rights_test
}  // namespace recordstest
