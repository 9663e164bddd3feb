#include <gtest/gtest.h>

#include <cairo.h>
#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/wait.h>

#include "app/VendiquillMain.h"
#include "platform/clock/Ticks.h"
#include "platform/draw/Screen.h"
#include "platform/events/Events.h"

namespace program_test {

TEST(Program, EndsCleanlyOnQuit) {
  plat::UseManualClock(true);
  plat::FlushEvents();
  plat::PostEvent({.eventClass = plat::kEventClassMouse, .kind = plat::kEventMouseDown, .where = {100, 100}});
  plat::PostEvent({.eventClass = plat::kEventClassApplication, .kind = plat::kEventAppQuit});
  RunOptions options;
  options.host.headless = true;
  EXPECT_EQ(VendiquillMain(options), 0);
  EXPECT_EQ(plat::PendingEventCount(), 0u);
  EXPECT_FALSE(plat::ScreenExists());
  plat::UseManualClock(false);
}

TEST(Program, TheFirstKeyAfterStartIsNotLost) {
  // Ctrl+Q pressed the moment the window shows, before the program has
  // settled: the host queues it (and a click) ahead of the loop.
  plat::FlushEvents();
  plat::PostEvent({.eventClass = plat::kEventClassMouse, .kind = plat::kEventMouseDown, .where = {300, 300}});
  plat::PostEvent({.eventClass = plat::kEventClassKeyboard,
                   .kind = plat::kEventRawKeyDown,
                   .modifiers = plat::cmdKey,
                   .character = 'q',
                   .keyCode = 0x0C});
  // Were the key dropped, the program would wait on an empty queue: the
  // host's pump then quits for it and says so.
  bool waitedForInput = false;
  plat::SetEventPump([&waitedForInput](int) {
    if (plat::PendingEventCount() > 0 || waitedForInput) return;
    waitedForInput = true;
    plat::PostEvent({.eventClass = plat::kEventClassApplication, .kind = plat::kEventAppQuit});
  });
  RunOptions options;
  options.host.headless = true;
  EXPECT_EQ(VendiquillMain(options), 0);
  plat::SetEventPump(nullptr);
  EXPECT_FALSE(waitedForInput) << "the first key was dropped";
  EXPECT_EQ(plat::PendingEventCount(), 0u);
}

TEST(Program, HeadlessRunWritesTheScreenAndQuits) {
  // The program as `make run` starts it on a machine without a display.
  auto dir = std::filesystem::path(VQ_PROGRAM).parent_path();
  auto png = dir / "screen.png";
  std::filesystem::remove(png);
  std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY '" + std::string(VQ_PROGRAM) + "' 2>&1";
  FILE* out = ::popen(command.c_str(), "r");
  ASSERT_NE(out, nullptr);
  std::string text;
  char buf[256];
  while (std::fgets(buf, sizeof buf, out)) text += buf;
  int status = ::pclose(out);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << text;
  EXPECT_NE(text.find("no display"), std::string::npos) << text;
  EXPECT_NE(text.find(png.string()), std::string::npos) << text;
  cairo_surface_t* image = cairo_image_surface_create_from_png(png.c_str());
  ASSERT_EQ(cairo_surface_status(image), CAIRO_STATUS_SUCCESS);
  EXPECT_EQ(cairo_image_surface_get_width(image), plat::kDefaultScreenWidth);
  EXPECT_EQ(cairo_image_surface_get_height(image), plat::kDefaultScreenHeight);
  cairo_surface_destroy(image);
}

TEST(Program, AnUnreachableDisplayFallsBackToTheHeadlessRun) {
  // DISPLAY names a server that is not there: the program must neither hang
  // nor run on with a window nobody sees. `timeout` only keeps a regression
  // from stalling the suite.
  auto png = std::filesystem::path(VQ_PROGRAM).parent_path() / "screen.png";
  std::string command = "env -u WAYLAND_DISPLAY -u VENDIQUILL_HEADLESS DISPLAY=:987 timeout 60 '" +
                        std::string(VQ_PROGRAM) + "' 2>&1";
  FILE* out = ::popen(command.c_str(), "r");
  ASSERT_NE(out, nullptr);
  std::string text;
  char buf[256];
  while (std::fgets(buf, sizeof buf, out)) text += buf;
  int status = ::pclose(out);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << text;
  EXPECT_NE(text.find("no window could be opened on the display \u201C:987\u201D; running headless"), std::string::npos)
      << text;
  EXPECT_NE(text.find(png.string()), std::string::npos) << text;
}

}  // namespace program_test
