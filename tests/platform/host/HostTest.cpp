// Where the host window opens and how small it may get, from the display's
// work area and the window manager's frame, as the host decides before it
// asks the display for the window.

#include <gtest/gtest.h>

#include <cairo.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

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

TEST(HostIcon, TheWindowShowsTheApplicationsOwnIcon) {
  plat::HostIcon icon;
  ASSERT_TRUE(plat::LoadHostIcon(plat::HostIconFile(), &icon)) << plat::HostIconFile();
  EXPECT_EQ(icon.width, icon.height);
  EXPECT_GE(icon.width, 48) << "sharp in a task bar";
  ASSERT_EQ(icon.pixels.size(), std::size_t(icon.width * icon.height));
  EXPECT_EQ(icon.pixels.front() >> 24, 0u) << "a rounded square: its corners are clear";
  EXPECT_EQ(icon.pixels[std::size_t(icon.width * icon.height / 2 + icon.width / 2)] >> 24, 0xFFu) << "solid inside";

  plat::HostIcon none;
  EXPECT_FALSE(plat::LoadHostIcon(plat::HostIconFile().parent_path() / "menus.json", &none));
  EXPECT_TRUE(none.pixels.empty());
}

TEST(HostIcon, HalfClearPixelsKeepTheirWholeColour) {
  // The display takes the icon's colours without alpha multiplied in.
  const std::filesystem::path png = std::filesystem::temp_directory_path() / "vq-host-icon.png";
  cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 3, 1);
  cairo_t* cr = cairo_create(image);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  const double colours[3][4] = {{1, 0, 0, 0.5}, {0.2, 0.4, 0.6, 1}, {0, 0, 1, 0}};
  for (int x = 0; x < 3; ++x) {
    cairo_set_source_rgba(cr, colours[x][0], colours[x][1], colours[x][2], colours[x][3]);
    cairo_rectangle(cr, x, 0, 1, 1);
    cairo_fill(cr);
  }
  cairo_destroy(cr);
  ASSERT_EQ(cairo_surface_write_to_png(image, png.c_str()), CAIRO_STATUS_SUCCESS);
  cairo_surface_destroy(image);

  plat::HostIcon icon;
  ASSERT_TRUE(plat::LoadHostIcon(png, &icon));
  std::filesystem::remove(png);
  ASSERT_EQ(icon.pixels.size(), 3u);
  EXPECT_NEAR(double(icon.pixels[0] >> 24), 128, 1);
  EXPECT_EQ(icon.pixels[0] & 0xFFFFFF, 0xFF0000u) << std::hex << icon.pixels[0];
  EXPECT_EQ(icon.pixels[1], 0xFF336699u) << std::hex << icon.pixels[1];
  EXPECT_EQ(icon.pixels[2], 0u) << "wholly clear";
}

// A program that must not go on stops at once with its status, what it
// wrote already out; the files beside it are the caller's to look at.
TEST(HostExit, ExitToShellEndsTheProcessWithItsStatusAndFlushedOutput) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        plat::StartHost(plat::HostOptions{});
        std::fprintf(stderr, "said before the end");
        plat::ExitToShell(3);
      },
      ::testing::ExitedWithCode(3), "said before the end");
}

}  // namespace host_test
