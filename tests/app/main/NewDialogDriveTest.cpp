// File › New's dialog offers only the kinds the program can make: the
// others are dimmed and a click leaves them off.

#include <gtest/gtest.h>

#include <string>

#include "app/main/CQuoteApp.h"
#include "framework/views/CControl.h"
#include "platform/controls/Controls.h"
#include "tests/app/main/DriveHelpers.h"
#include "tests/app/main/QuoteStartFixture.h"
#include "tests/ui/dialogs/ScreenPoints.h"

namespace programtest {
namespace new_dialog_drive_test {

using NewDialogDriveTest = RunningProgramTest;

CControl* Kind(CWindow* dialog, long item) { return dynamic_cast<CControl*>(dialog->FindViewByID(item)); }

TEST_F(NewDialogDriveTest, KindsThatMakeNothingAreDimmedAndStayOffWhenClicked) {
  struct Case {
    long item;
    const char* kind;
    bool offered;
  };
  const Case cases[] = {
      {10, "Contact", true},       {11, "Contact Group", true}, {16, "Price List", true},
      {13, "Label Layout", false}, {14, "Tag Template", false}, {17, "Catalogue", false},
      {18, "Print Layout", false}, {19, "Report Definition", false},
  };
  user.answers.push_back([&cases](CWindow* dialog) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.kind);
      CControl* kind = Kind(dialog, c.item);
      ASSERT_NE(kind, nullptr);
      Str255 title;
      kind->GetTitle(title);
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(title + 1), title[0]), c.kind);
      EXPECT_EQ(plat::IsControlActive(kind->GetMacControl()), c.offered);
    }
    Snap(dialog, "vq-new-dialog.png");
    // A click on a dimmed kind, as a user tries it.
    uitest::ClickAt(uitest::PaneCentreOnScreen(Kind(dialog, 17)));
  });
  bool checked = false;
  user.answers.push_back([&checked](CWindow* dialog) {
    checked = true;
    EXPECT_EQ(Kind(dialog, 17)->GetValue(), 0) << "the catalogue stays off";
    EXPECT_EQ(Kind(dialog, 10)->GetValue(), 1) << "the contact stays chosen";
    // An offered kind still takes the click.
    uitest::ClickAt(uitest::PaneCentreOnScreen(Kind(dialog, 16)));
  });
  user.answers.push_back([](CWindow* dialog) {
    EXPECT_EQ(Kind(dialog, 16)->GetValue(), 1) << "the price list chosen";
    DialogAnswerer::PostKey(0x1B, plat::kEscapeKeyCode);
  });
  RunWith([] { PostCommandKey('N'); });
  EXPECT_TRUE(checked) << Said();
  EXPECT_TRUE(user.answers.empty()) << Said();
  RunAndExit();
}

}  // namespace new_dialog_drive_test
}  // namespace programtest
