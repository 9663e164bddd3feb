// The profile and links pages of the customer window as they stand before
// their tables: each builds from its own item list as a hidden page of the
// window, and the profile placed inside another page takes the rectangle
// and colour it is given.

#include <gtest/gtest.h>

#include <string>

#include "contacts/window/CCustProfile.h"
#include "contacts/window/CLinkInfoPane.h"
#include "tests/layout/records/DisplayPaneReading.h"
#include "tests/ui/text/PagedWindowFixture.h"
#include "ui/controls/PanelColours.h"

namespace contactswindowtest {
namespace cust_pages_test {

class CustPagesTest : public pagedtest::PagedWindowTest {
 protected:
  void SetUp() override {
    PagedWindowTest::SetUp();
    ASSERT_EQ(plat::LoadResourceFile(std::string(VQ_SOURCE_DIR) + "/resources/custprint.json"), plat::noErr);
  }
};

TEST_F(CustPagesTest, ThePagesAreHiddenPagesOfTheWindowUntilShown) {
  CToggleWind* w = Make(4, true, pagedtest::kResizeDialog);
  auto* profile = new CCustProfile(w);
  auto* links = new CLinkInfoPane(w);
  for (CCustPane* page : {static_cast<CCustPane*>(profile), static_cast<CCustPane*>(links)}) {
    EXPECT_FALSE(page->ReallyVisible());
    EXPECT_EQ(page->GetBasedOn(kClassCCustPane), page);
    EXPECT_EQ(page->GetCustObject(), nullptr) << "no customer document behind this window";
  }
  EXPECT_EQ(profile->GetBasedOn(kClassCCustProfile), profile);
  EXPECT_EQ(links->GetBasedOn(kClassCLinkInfoPane), links);
  EXPECT_FALSE(profile->IsEmbedded());
  EXPECT_TRUE(profile->PaneValidate());
  EXPECT_TRUE(links->PaneValidate());
}

TEST_F(CustPagesTest, TheProfileInsideAnotherPageTakesItsRectangleAndColour) {
  CToggleWind* w = Make(1, true, pagedtest::kResizeDialog);
  auto* page = new CTogglePane(w, pagedtest::kPageItems);
  Rect place{200, 10, 258, 280};
  RGBColor tint{0xE000, 0xF000, 0xE000};
  auto* company = new CCustProfile(page, &place, &tint);
  EXPECT_TRUE(company->IsEmbedded());
  EXPECT_EQ(displaytest::PaneFrame(company), place);
  EXPECT_EQ(company->GetPanelColour(), tint);
  company->SetAddressID(0);
  EXPECT_EQ(company->GetAddressID(), 0);

  Rect below{260, 10, 298, 280};
  auto* person = new CCustProfile(page, &below, nullptr);
  EXPECT_EQ(displaytest::PaneFrame(person), below);
  EXPECT_EQ(person->GetPanelColour(), gPanelGrey) << "no colour given: the panel grey";
  EXPECT_EQ(person->GetAddressID(), 1) << "until the address page sets it";
}

}  // namespace cust_pages_test
}  // namespace contactswindowtest
