// A page's controls lie wholly within their window, at the size the window
// opens with and at the smallest size it allows, on the usual screen and on
// an 800×600 one.

#include <gtest/gtest.h>

#include <string>

#include "app/main/CQuoteApp.h"
#include "contacts/window/CCustAddress.h"
#include "contacts/window/CCustWindow.h"
#include "contacts/window/CSalespersonField.h"
#include "framework/app/AppGlobals.h"
#include "platform/draw/Screen.h"
#include "platform/windows/Windows.h"
#include "tests/app/main/DriveHelpers.h"
#include "tests/app/main/QuoteStartFixture.h"
#include "ui/controls/CBroadcastPop.h"

namespace programtest {
namespace clipped_controls_drive_test {

Rect Content(CWindow* window) {
  Rect content{};
  plat::GetWindowBounds(window->GetMacWindow(), plat::kWindowContentRgn, &content);
  return content;
}

Rect PaneOnScreen(CPane* pane) {
  LongRect frame{};
  pane->GetFrame(&frame);
  return uitest::OnScreen(pane, frame);
}

// The first view under `view`, depth first, of the class.
template <class T>
T* FindView(CView* view, short classId) {
  if (!view) return nullptr;
  if (void* found = view->GetBasedOn(classId)) return static_cast<T*>(found);
  CList<CView>* subviews = view->GetSubviews();
  for (long i = 1; subviews && i <= subviews->GetNumItems(); ++i)
    if (T* found = FindView<T>(subviews->NthItem(i), classId)) return found;
  return nullptr;
}

class ClippedControlsDriveTest : public ScreenDriveTest {
 protected:
  // The window made as small as it allows.
  void Smallest(CWindow* window) {
    const Rect limits = window->GetSizeRect();
    window->ChangeSize(limits.left, limits.top);
    RunWith([] {});
  }
};

// The salesperson's popup on a new customer's address page, with the
// history beside it as a first start has it, is wholly within the window,
// at the window's first size and at its smallest. It sat below the bottom
// edge when the page grew for the profiles twice, once with the window.
TEST_F(ClippedControlsDriveTest, TheSalespersonPopupLiesWithinTheCustomerWindow) {
  for (const auto& [width, height] : {std::pair{plat::kDefaultScreenWidth, plat::kDefaultScreenHeight},
                                      std::pair{800, 600}}) {
    SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
    StartOn(width, height, false);
    CCustWindow* window = NewContact();
    ASSERT_NE(window, nullptr) << Said();
    CCustAddress* page = window->GetLink()->GetAddressPage();
    ASSERT_NE(page, nullptr);
    auto* field = FindView<CSalespersonField>(page, kClassCSalespersonField);
    ASSERT_NE(field, nullptr);
    ASSERT_NE(field->GetPopup(), nullptr);
    for (bool smallest : {false, true}) {
      SCOPED_TRACE(smallest ? "smallest" : "first size");
      if (smallest) Smallest(window);
      const Rect content = Content(window);
      EXPECT_TRUE(Within(PaneOnScreen(field), content)) << Show(PaneOnScreen(field)) << " in " << Show(content);
      EXPECT_TRUE(Within(PaneOnScreen(field->GetPopup()), content))
          << Show(PaneOnScreen(field->GetPopup())) << " in " << Show(content);
      Snap(window, ("vq-salesperson-" + std::to_string(width) + (smallest ? "-smallest" : "") + ".png").c_str());
    }
    RunAndExit();
  }
}

}  // namespace clipped_controls_drive_test
}  // namespace programtest
