// A new customer made from the contact list with automatic numbering on
// takes the next number that no listed customer holds as its code, and the
// office's last number follows it.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "app/main/CQuoteApp.h"
#include "contacts/records/CContactList.h"
#include "contacts/records/CCustInfo.h"
#include "contacts/records/CCustomer.h"
#include "contacts/records/ContactFolder.h"
#include "contacts/window/CCustAddress.h"
#include "contacts/window/CCustWindow.h"
#include "contacts/window/CustAddressItems.h"
#include "documents/office/CPropsDoc.h"
#include "documents/office/CPropsDocDefs.h"
#include "documents/shared/CMultiUserDoc.h"
#include "framework/app/AppGlobals.h"
#include "platform/files/Files.h"
#include "prefs/CUserPrefs.h"
#include "tests/app/main/ContactGroups.h"
#include "tests/app/main/DriveHelpers.h"
#include "tests/app/main/QuoteStartFixture.h"
#include "platform/memory/Memory.h"
#include "ui/text/CAbstractText.h"
#include "util/files/FileRefs.h"

namespace programtest {
namespace customer_number_drive_test {

namespace fs = std::filesystem;

class CustomerNumberDrive : public CustomerDriveTest {
 protected:
  void SetUp() override {
    CustomerDriveTest::SetUp();
    FirstRun();
    WriteContactGroup(home / "Numbered.cgp", {{"North Ltd", "", "", "", "", "121"}, {"South Ltd", "", "", "", "", "122"}});
    // The contact folder is remembered for the program's life: one an
    // earlier test's office scan settled is not this home's.
    ForgetDefContactFolder();
    ASSERT_EQ(Start(), 0) << Said();
    gStartupActionsDone = true;
    CustomerPagesApart();
  }
  void TearDown() override {
    ForgetDefContactFolder();
    quote = nullptr;
    app.reset();
    CQuoteApp::DisposePendingLists();
    CustomerDriveTest::TearDown();
  }
  // The office's last customer number as the properties file holds it.
  long OfficeLast() {
    CPropsDocDefs onFile(quote->GetPropsDoc());
    quote->GetPropsDoc()->Read1Object(&onFile);
    return onFile.word;
  }
  void SetOfficeLast(long last) {
    CPropsDocDefs onFile(quote->GetPropsDoc());
    quote->GetPropsDoc()->UpdateRecord(&onFile, [&] {
      onFile.word = last;
      return true;
    });
  }
  CCustWindow* NewCustomerWindow() {
    CPtrArray<CDirector>* all = gApplication->GetDirectors();
    for (long i = 1; all && i <= all->GetNumItems(); ++i)
      if (auto* doc = static_cast<CCustInfo*>(all->NthItem(i)->GetBasedOn(kClassCCustInfo)); doc && !doc->GetFile())
        return dynamic_cast<CCustWindow*>(doc->GetWindow());
    return nullptr;
  }
};

TEST_F(CustomerNumberDrive, ANewCustomerSkipsTheNumbersTheListedCustomersHold) {
  gUserPrefs->Fields().lastCustNum = 99;
  SetOfficeLast(120);
  // Window › Contact List, then New with the list in front.
  RunWith([] { gApplication->DoCommand(kCmdShowContactList); });
  ASSERT_NE(ContactList(), nullptr) << Said();
  ASSERT_EQ(ContactList()->GetCustList()->GetNumItems(), 2) << "both customers of the group are listed";
  RunWith([] { PostCommandKey('N'); });
  CCustWindow* window = NewCustomerWindow();
  ASSERT_NE(window, nullptr) << Said();
  CCustAddress* page = window->GetLink()->GetAddressPage();
  ASSERT_NE(page, nullptr);
  CView* code = page->FindMyViewByID(cust_address::kPageCode);
  auto* text = code ? static_cast<CAbstractText*>(code->GetBasedOn(kClassCAbstractText)) : nullptr;
  ASSERT_NE(text, nullptr);
  Handle h = text->GetTextHandle();
  EXPECT_EQ(h && *h ? std::string(*h, plat::GetHandleSize(h)) : std::string(), "123");
  EXPECT_EQ(OfficeLast(), 123) << "the number taken is the office's last";
  EXPECT_EQ(gUserPrefs->Fields().lastCustNum, 123);
}

}  // namespace customer_number_drive_test
}  // namespace programtest
