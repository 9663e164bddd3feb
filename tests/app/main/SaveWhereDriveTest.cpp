// The where-to-save dialog of a new contact as a new user meets it, with
// no contact group made yet: its heading, the choice it proposes, where
// its OK goes, and what its Cancel tells.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/main/CQuoteApp.h"
#include "contacts/CSaveWhere.h"
#include "contacts/records/CContactList.h"
#include "contacts/records/CCustInfo.h"
#include "contacts/records/ContactFolder.h"
#include "contacts/window/CCustAddress.h"
#include "contacts/window/CCustWindow.h"
#include "contacts/window/CustAddressItems.h"
#include "framework/app/AppGlobals.h"
#include "framework/views/CControl.h"
#include "platform/dialogs/StandardFile.h"
#include "tests/app/main/DriveHelpers.h"
#include "tests/app/main/QuoteStartFixture.h"
#include "ui/dialogs/CTextPane.h"
#include "ui/dialogs/DialogFields.h"
#include "platform/draw/Screen.h"

namespace programtest {
namespace save_where_drive_test {

namespace fs = std::filesystem;

class SaveWhereDriveTest : public CustomerDriveTest {
 protected:
  void SetUp() override {
    CustomerDriveTest::SetUp();
    FirstRun();
    ForgetDefContactFolder();
    ASSERT_EQ(Start(), 0) << Said();
    gStartupActionsDone = true;
    CustomerPagesApart();
  }
  void TearDown() override {
    plat::ClearFileDialogScript();
    ForgetDefContactFolder();
    gLastChosenGroup.clear();
    quote = nullptr;
    app.reset();
    CQuoteApp::DisposePendingLists();
    CustomerDriveTest::TearDown();
  }
  // File › New's contact from the contact list, named; its document.
  CCustInfo* NewNamedContact(const std::string& name) {
    RunWith([] { gApplication->DoCommand(kCmdShowContactList); });
    user.answers.push_back(DialogAnswerer::ClickThenReturn(10));
    RunWith([] { PostCommandKey('N'); });
    user.met_.clear();
    CCustWindow* window = OnlyCustomerWindow();
    if (!window) return nullptr;
    window->Select();
    RunWith([] {});
    ClickView(window->GetLink()->GetAddressPage()->FindMyViewByID(cust_address::kPageCompany));
    Type(name);
    return static_cast<CCustInfo*>(window->GetDirector()->GetBasedOn(kClassCCustInfo));
  }
  static bool On(CWindow* dialog, short item) {
    auto* control = dynamic_cast<CControl*>(dialog->FindViewByID(item));
    return control && control->IsVisible() && control->GetValue() != 0;
  }
};

// Dark pixels of the pane on the screen: text drawn there.
int DarkPixels(CPane* pane) {
  LongRect frame;
  pane->GetFrame(&frame);
  const Rect r = uitest::OnScreen(pane, frame);
  int n = 0;
  for (int v = r.top; v < r.bottom; ++v)
    for (int h = r.left; h < r.right; ++h)
      if ((plat::ScreenPixel(h, v).value_or(0xFFFFFF) & 0xFF) < 0x60) ++n;
  return n;
}

// With no contact group made yet: the dialog asks its question in a
// heading and proposes a new group, whose OK goes on to the save dialog
// that names it.
TEST_F(SaveWhereDriveTest, WithNoGroupYetTheDialogProposesANewOneAndItsOKGoesOnWithTheSave) {
  CCustInfo* doc = NewNamedContact("Westward Tiles");
  ASSERT_NE(doc, nullptr) << Said();
  std::string heading;
  int headingInk = 0;
  std::vector<short> on;
  user.answers.push_back([&](CWindow* dialog) {
    for (short item : {CSaveWhere::kOwnFileItem, CSaveWhere::kExistingGroupItem, CSaveWhere::kNewGroupItem})
      if (On(dialog, item)) on.push_back(item);
    dialog->Update();
    if (auto* label = dynamic_cast<CTextPane*>(dialog->FindViewByID(CSaveWhere::kHeadingItem))) {
      heading = static_cast<const char*>(label->GetString());
      headingInk = label->IsVisible() ? DarkPixels(label) : 0;
    }
    Snap(dialog, "vq-save-where-no-group.png");
    DialogAnswerer::PostKey('\r');
  });
  plat::PushFileDialogAnswer(plat::FileDialogAnswer::Choose(home / "Customers" / "West.cgp"));
  RunWith([] { PostCommandKey('S'); });
  EXPECT_EQ(heading, "Where should the contacts be saved?");
  EXPECT_GT(headingInk, 40) << "the heading is drawn";
  EXPECT_EQ(on, std::vector<short>{CSaveWhere::kNewGroupItem});
  ASSERT_EQ(plat::FileDialogsShown().size(), 1u);
  EXPECT_EQ(plat::FileDialogsShown()[0].kind, plat::FileDialogKind::save) << plat::FileDialogsShown()[0].title;
  EXPECT_EQ(user.met_.size(), 1u) << Said();
  EXPECT_NE(doc->GetFile(), nullptr) << "saved";
  EXPECT_TRUE(fs::exists(home / "Customers" / "West.cgp"));
}

// Cancel in the dialog: the user is told the contact was not saved, and it
// stays as it was, changed and without a file.
TEST_F(SaveWhereDriveTest, CancelSaysTheContactWasNotSaved) {
  CCustInfo* doc = NewNamedContact("Westward Tiles");
  ASSERT_NE(doc, nullptr) << Said();
  user.answers.push_back(DialogAnswerer::Escape());
  RunWith([] { PostCommandKey('S'); });
  ASSERT_EQ(user.met_.size(), 2u) << Said();
  EXPECT_EQ(user.met_[0].title, "Save Contacts Where");
  EXPECT_NE(user.met_[1].message.find("“Westward Tiles” was not saved"), std::string::npos) << Said();
  EXPECT_TRUE(plat::FileDialogsShown().empty());
  EXPECT_EQ(doc->GetFile(), nullptr);
  EXPECT_TRUE(doc->GetChanged()) << "Save stays offered";
}

}  // namespace save_where_drive_test
}  // namespace programtest
