// Clearing a customer of a contact-group file from its table needs the
// right to delete in that file: without it nothing is asked and nothing is
// deleted.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/CKeelixApp.h"
#include "contacts/CCustListPane.h"
#include "contacts/records/CCustGroupDoc.h"
#include "contacts/records/ContactRecords.h"
#include "documents/office/CPropsDoc.h"
#include "documents/office/CUser.h"
#include "documents/office/PropsIds.h"
#include "documents/privileges/CFilePrivUsers.h"
#include "documents/privileges/SharedFilePrivs.h"
#include "framework/app/WindowLayer.h"
#include "framework/menus/CBartender.h"
#include "framework/windows/DesktopWindowLayer.h"
#include "platform/clock/Ticks.h"
#include "platform/dialogs/Alerts.h"
#include "platform/draw/Screen.h"
#include "platform/events/Events.h"
#include "platform/windows/Windows.h"
#include "prefs/PrefsRegistration.h"
#include "tests/contacts/CustListScreen.h"
#include "tests/contacts/records/CustomerFilesFixture.h"
#include "tests/store/objects/ObjectTestSupport.h"
#include "ui/dialogs/StandardDialogs.h"
#include "platform/resources/Resources.h"

namespace recordstest {
namespace c_cust_list_pane_rights_test {

// Checks that clearing a customer in the table stops at the file's privileges before anything is
// asked or changed. The fixture builds an application with a properties document holding this
// administrator and the local user, then a group file with one customer. The test writes the local
// user's rights for the file, opens it, tries the clear through its table, and looks at the
// failure code, the open document, the stored records and the alerts.
constexpr unsigned long kAdminUser = 3;

class CustListPaneRightsTest : public CustomerFilesTest {
 protected:
  void SetUp() override {
    CustomerFilesTest::SetUp();
    RegisterContactRecords();
    RegisterPrefsClasses();
    app = std::make_unique<CKeelixApp>();
    gSignature = kCustCreator;
    props = std::make_unique<CPropsDoc>();
    // Both users join the list before one of them is named the local user.
    for (unsigned long n : {kAdminUser, kLocalUser}) props->Users()->GetUserList()->Append(new CUser(props->Users(), n));
    props->Users()->SetLocalUser(kLocalUser);
    // The application gets a plain pointer while the fixture keeps ownership, so TearDown takes it
    // back before the document is destroyed.
    app->SetPropsDoc(props.get());
    screen.Start();
    // The refusal shows as the system's plain alert, which the test reads.
    plat::RemoveResource(FourCC("DLOG"), kAlertDLOG);
    plat::ClearAlertsShown();
    MakeGroupFile("Team");
    AddGroupCustomer("Team", 7, "Beta");
  }
  void TearDown() override {
    // The document and its window go first, while the screen, the application and the properties
    // still exist.
    doc.reset();
    for (CIdleListDispose* chore : gDisposeCustListChore) delete chore;
    screen.Stop();
    app->SetPropsDoc(nullptr);
    props.reset();
    app.reset();
    SetUserPrefsMaker({});
    plat::ClearAlertsShown();
    CustomerFilesTest::TearDown();
  }
  // Writes rights for the group file alone. The administrator gets all three, the local user only
  // what the test passes.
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
  CustListScreen screen;
  std::unique_ptr<CCustGroupDoc> doc;
};

TEST_F(CustListPaneRightsTest, WithoutTheRightToDeleteNothingIsAskedOrDeleted) {
  // See and change are granted, so the file opens as usual and only the missing right to delete
  // can stop the clear.
  GrantLocalUser(kRightSee | kRightChange);
  doc = std::make_unique<CCustGroupDoc>();
  plat::FSSpec spec = Spec("Team");
  doc->OpenFSFile(&spec);
  auto* pane = dynamic_cast<CCustListPane*>(doc->GetTable());
  ASSERT_NE(pane, nullptr);
  CCustomer* beta = doc->FindCustomerBySubID(7);
  ASSERT_NE(beta, nullptr);
  // Drops any alert raised while the file was opened, so that the one counted below comes from the
  // clear.
  plat::ClearAlertsShown();

  EXPECT_EQ(FailureOf([&] { pane->DoObjectClear(beta); }), kFailCancelled);
  EXPECT_EQ(doc->FindCustomerBySubID(7), beta) << "still listed";
  // Read from the file and not from the open document, so a deletion made in only one of the two
  // would be noticed.
  EXPECT_EQ(RecordIDs("Team", kSubFileRecordType), (std::vector<long>{7})) << "still in the file";
  ASSERT_EQ(plat::AlertsShown().size(), 1u) << "the refusal is said, and no question asked";
  EXPECT_EQ(plat::AlertsShown()[0].params[0].find("Delete"), std::string::npos) << plat::AlertsShown()[0].params[0];
}

}  // namespace c_cust_list_pane_rights_test
}  // namespace recordstest
