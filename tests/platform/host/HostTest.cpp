// Where the host window opens and how small it may get, from the display's
// work area and the window manager's frame, as the host decides before it
// asks the display for the window.

#include <gtest/gtest.h>

#include "platform/host/Host.h"

namespace host_test {

using plat::HostArea;
using plat::HostFrame;

TEST(HostPlacement, TheFirstWindowFitsTheWorkArea) {
  struct Case {
    const char* what;
    HostArea workArea;
    HostFrame frame;
    HostArea expected;
  };
  const Case cases[] = {
      {"a large display: the default size, centred", {0, 0, 1920, 1080}, {}, {448, 156, 1024, 768}},
      {"800 × 600 without a window manager: the whole display", {0, 0, 800, 600}, {}, {0, 0, 800, 600}},
      {"800 × 600 with a title bar: the frame fits too", {0, 0, 800, 600}, {20, 1, 5, 1}, {1, 20, 798, 575}},
      {"1280 × 800 with a panel at the top", {0, 30, 1280, 770}, {20, 1, 5, 1}, {128, 50, 1024, 745}},
      {"a work area to the right of a side panel", {64, 0, 736, 600}, {}, {64, 0, 736, 600}},
      {"a display smaller than the least size", {0, 0, 400, 300}, {}, {0, 0, 400, 300}},
  };
  for (const Case& c : cases) {
    const HostArea place = plat::PlaceHostWindow(c.workArea, c.frame, 1024, 768);
    EXPECT_EQ(place, c.expected) << c.what << ": " << place.x << "," << place.y << " " << place.width << "×"
                                 << place.height;
    // Never above or left of the area, never past it, frame included.
    EXPECT_GE(place.x - c.frame.left, c.workArea.x) << c.what;
    EXPECT_GE(place.y - c.frame.top, c.workArea.y) << c.what;
    EXPECT_LE(place.x + place.width + c.frame.right, c.workArea.x + c.workArea.width) << c.what;
    EXPECT_LE(place.y + place.height + c.frame.bottom, c.workArea.y + c.workArea.height) << c.what;
  }
}

TEST(HostPlacement, TheLeastSizeKeepsTheMenuBarAndATitleBarUsable) {
  struct Case {
    HostArea workArea;
    HostFrame frame;
    int width, height;
  };
  const Case cases[] = {
      {{0, 0, 1280, 800}, {20, 1, 5, 1}, plat::kMinHostWidth, plat::kMinHostHeight},
      {{0, 0, 800, 600}, {}, 480, 320},
      // A display below the least size: the window may take all of it, no more.
      {{0, 0, 400, 300}, {20, 1, 5, 1}, 398, 275},
  };
  for (const Case& c : cases) {
    int width = 0, height = 0;
    plat::HostMinimumSize(c.workArea, c.frame, &width, &height);
    EXPECT_EQ(width, c.width) << c.workArea.width;
    EXPECT_EQ(height, c.height) << c.workArea.height;
  }
}

}  // namespace host_test
