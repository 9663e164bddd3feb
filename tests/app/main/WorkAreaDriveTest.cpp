// Windows open, and zoom, within the part of the screen they can use: below
// the menu bar and the floating tool bar, and on a small screen no taller
// than it, so the title bar and the size box stay within reach.

#include <gtest/gtest.h>

#include <string>

#include "app/main/CQuoteApp.h"
#include "contacts/window/CCustWindow.h"
#include "framework/app/AppGlobals.h"
#include "platform/draw/Screen.h"
#include "platform/windows/Windows.h"
#include "tests/app/main/DriveHelpers.h"
#include "tests/app/main/QuoteStartFixture.h"

namespace programtest {
namespace work_area_drive_test {

Rect Frame(CWindow* window) {
  Rect frame{};
  plat::GetWindowBounds(window->GetMacWindow(), plat::kWindowStructureRgn, &frame);
  return frame;
}

using WorkAreaDriveTest = ScreenDriveTest;

// On the usual screen and on an 800×600 one, a new customer's window lies
// wholly within the work area, which starts below the tool bar; zoomed from
// its zoom box it still does.
TEST_F(WorkAreaDriveTest, ACustomerWindowOpensAndZoomsBelowTheToolBarAndWithinTheScreen) {
  for (const auto& [width, height] : {std::pair{plat::kDefaultScreenWidth, plat::kDefaultScreenHeight},
                                      std::pair{800, 600}}) {
    SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
    StartOn(width, height, true);
    ASSERT_NE(quote->GetToolBarWindow(), nullptr) << "the tool bar shows at the start";
    const Rect bar = Frame(quote->GetToolBarWindow());
    const Rect area = plat::GetWindowWorkArea();
    EXPECT_GE(area.top, bar.bottom) << "work area " << Show(area) << ", tool bar " << Show(bar);

    CCustWindow* window = NewContact();
    ASSERT_NE(window, nullptr) << Said();
    EXPECT_TRUE(Within(Frame(window), area)) << Show(Frame(window)) << " in " << Show(area);
    Snap(window, ("vq-work-area-" + std::to_string(width) + ".png").c_str());

    Rect zoomBox{};
    plat::GetWindowBounds(window->GetMacWindow(), plat::kWindowZoomBoxRgn, &zoomBox);
    const Point at = uitest::Centre(zoomBox);
    RunWith([at] { PostClick(at); });
    EXPECT_TRUE(plat::IsWindowInStandardState(window->GetMacWindow())) << "the zoom box zoomed it";
    EXPECT_TRUE(Within(Frame(window), area)) << "zoomed: " << Show(Frame(window)) << " in " << Show(area);
    RunAndExit();
  }
}

}  // namespace work_area_drive_test
}  // namespace programtest
