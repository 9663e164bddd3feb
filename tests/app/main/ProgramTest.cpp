#include <gtest/gtest.h>

#include <cairo.h>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "app/main/VendiquillMain.h"
#include "tests/app/main/QuietStart.h"
#include "platform/clock/Ticks.h"
#include "platform/draw/Screen.h"
#include "platform/events/Events.h"
#include "platform/files/PreferencesFolder.h"

namespace program_test {

TEST(Program, EndsCleanlyOnQuit) {
  plat::UseManualClock(true);
  plat::FlushEvents();
  plat::PostEvent({.eventClass = plat::kEventClassMouse, .kind = plat::kEventMouseDown, .where = {100, 100}});
  plat::PostEvent({.eventClass = plat::kEventClassApplication, .kind = plat::kEventAppQuit});
  quietstart::QuietDialogs dialogs;
  RunOptions options;
  options.host.headless = true;
  options.homeFolder = quietstart::Home();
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
  quietstart::QuietDialogs dialogs;
  RunOptions options;
  options.host.headless = true;
  options.homeFolder = quietstart::Home();
  EXPECT_EQ(VendiquillMain(options), 0);
  plat::SetEventPump(nullptr);
  EXPECT_FALSE(waitedForInput) << "the first key was dropped";
  EXPECT_EQ(plat::PendingEventCount(), 0u);
}

// The program started as a user starts it, from a folder of the test's own.
class ProgramRun : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "vq-run-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder = pattern;
    // The program's home folder is the one that holds it: a copy of its
    // own keeps the files a run makes inside the test's folder.
    std::filesystem::create_directories(folder / "app");
    program = folder / "app" / "vendiquill";
    std::error_code ec;
    std::filesystem::create_hard_link(VQ_PROGRAM, program, ec);
    if (ec) std::filesystem::copy_file(VQ_PROGRAM, program, ec);
    ASSERT_FALSE(ec) << ec.message();
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }

  struct Ran {
    int status = -1;
    std::string out;  // standard output and error together
  };
  // `environment` and `arguments` as the shell takes them.
  Ran Run(const std::string& environment, const std::string& arguments = "",
          const std::filesystem::path& other = {}) {
    const std::filesystem::path& run = other.empty() ? program : other;
    return Shell("env " + environment + " '" + run.string() + "' " + arguments);
  }
  // Runs `command` in the test's folder.
  Ran Shell(const std::string& command) {
    const std::string line = "cd '" + folder.string() + "' && " + command + " 2>&1";
    Ran ran;
    FILE* out = ::popen(line.c_str(), "r");
    if (!out) return ran;
    char buf[256];
    while (std::fgets(buf, sizeof buf, out)) ran.out += buf;
    const int status = ::pclose(out);
    ran.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return ran;
  }
  static void ExpectDefaultScreen(const std::filesystem::path& png) {
    cairo_surface_t* image = cairo_image_surface_create_from_png(png.c_str());
    EXPECT_EQ(cairo_surface_status(image), CAIRO_STATUS_SUCCESS) << png;
    EXPECT_EQ(cairo_image_surface_get_width(image), plat::kDefaultScreenWidth);
    EXPECT_EQ(cairo_image_surface_get_height(image), plat::kDefaultScreenHeight);
    cairo_surface_destroy(image);
  }

  std::filesystem::path folder;
  std::filesystem::path program;
};

TEST_F(ProgramRun, HeadlessRunWritesTheScreenAndQuits) {
  // The program as `make run` starts it on a machine without a display:
  // the picture goes into the folder the user is in.
  const std::filesystem::path beside = program.parent_path() / "screen.png";
  std::filesystem::remove(beside);
  const Ran ran = Run("-u DISPLAY -u WAYLAND_DISPLAY -u VENDIQUILL_HEADLESS -u VENDIQUILL_SCREEN");
  EXPECT_EQ(ran.status, 0) << ran.out;
  EXPECT_NE(ran.out.find("no display; running headless"), std::string::npos) << ran.out;
  const std::filesystem::path png = folder / "screen.png";
  EXPECT_NE(ran.out.find(png.string()), std::string::npos) << ran.out;
  ExpectDefaultScreen(png);
  EXPECT_FALSE(std::filesystem::exists(beside)) << "nothing is written beside the program";
}

TEST_F(ProgramRun, AHeadlessRunAskedForSaysSoAndWritesWhereItIsTold) {
  std::filesystem::create_directory(folder / "shots");
  const Ran ran = Run("VENDIQUILL_HEADLESS=1 VENDIQUILL_SCREEN='" + (folder / "shots").string() + "'");
  EXPECT_EQ(ran.status, 0) << ran.out;
  EXPECT_NE(ran.out.find("running headless"), std::string::npos) << ran.out;
  EXPECT_EQ(ran.out.find("no display"), std::string::npos) << "a display may well be there: " << ran.out;
  EXPECT_NE(ran.out.find((folder / "shots" / "screen.png").string()), std::string::npos) << ran.out;
  ExpectDefaultScreen(folder / "shots" / "screen.png");
  EXPECT_FALSE(std::filesystem::exists(folder / "screen.png"));
}

TEST_F(ProgramRun, AnUnreachableDisplayFallsBackToTheHeadlessRun) {
  // DISPLAY names a server that is not there: the program must neither hang
  // nor run on with a window nobody sees. `timeout` only keeps a regression
  // from stalling the suite.
  const Ran ran = Run("-u WAYLAND_DISPLAY -u VENDIQUILL_HEADLESS -u VENDIQUILL_SCREEN DISPLAY=:987 timeout 60");
  EXPECT_EQ(ran.status, 0) << ran.out;
  EXPECT_NE(ran.out.find("no window could be opened on the display \u201C:987\u201D; running headless"),
            std::string::npos)
      << ran.out;
  EXPECT_NE(ran.out.find((folder / "screen.png").string()), std::string::npos) << ran.out;
}

TEST_F(ProgramRun, TheCommandLineFollowsTheUsualConventions) {
  struct Case {
    const char* arguments;
    int status;
    std::vector<std::string> says;
    bool starts = false;  // the program itself runs (and writes its screen)
  };
  const Case cases[] = {
      {"--help", 0, {"Usage: vendiquill [FILE\u2026]", "VENDIQUILL_HEADLESS", "--version",
                     (folder / "home/.local/share/vendiquill/dirids").string(),
                     (folder / "home/.local/state/vendiquill/errors.log").string(),
                     (folder / "home/.config/vendiquill").string() + "\n      the machine preferences"}},
      {"-h", 0, {"Usage: vendiquill"}},
      {"--version", 0, {"vendiquill " VQ_VERSION "\n"}},
      {"--frobnicate", 2, {"unknown option \u201C--frobnicate\u201D", "vendiquill --help"}},
      {"-x some.file", 2, {"unknown option \u201C-x\u201D"}},
      // After "--" a name that begins with "-" is a file like any other.
      {"-- -x", 2, {"\u201C-x\u201D could not be found."}, true},
  };
  for (const Case& c : cases) {
    const Ran ran =
        Run("-u XDG_DATA_HOME -u XDG_STATE_HOME -u XDG_CONFIG_HOME VENDIQUILL_HEADLESS=1 HOME='" +
                (folder / "home").string() + "'",
            c.arguments);
    EXPECT_EQ(ran.status, c.status) << c.arguments << ": " << ran.out;
    for (const std::string& text : c.says) EXPECT_NE(ran.out.find(text), std::string::npos) << c.arguments << ": " << ran.out;
    EXPECT_EQ(ran.out.find("running headless") != std::string::npos, c.starts) << c.arguments << ": " << ran.out;
    EXPECT_EQ(std::filesystem::exists(folder / "screen.png"), c.starts) << c.arguments;
    std::filesystem::remove(folder / "screen.png");
  }
}

TEST_F(ProgramRun, TheInstalledProgramFindsItsResourcesAndKeepsToTheUsersFolders) {
  // `make install PREFIX=…` into a prefix of the test's own.
  const std::filesystem::path prefix = folder / "prefix";
  const Ran installed = Shell(std::string("'") + VQ_CMAKE + "' --install '" + VQ_BINARY_DIR + "' --prefix '" +
                              prefix.string() + "'");
  ASSERT_EQ(installed.status, 0) << installed.out;
  const std::filesystem::path program = prefix / "bin/vendiquill";
  for (const std::filesystem::path& file :
       {program, prefix / "share/vendiquill/resources/menus.json", prefix / "share/vendiquill/resources/vendiquill.png",
        prefix / "share/applications/vendiquill.desktop", prefix / "share/icons/hicolor/128x128/apps/vendiquill.png",
        prefix / "share/icons/hicolor/scalable/apps/vendiquill.svg"})
    EXPECT_TRUE(std::filesystem::is_regular_file(file)) << file;

  // The desktop's menus start it by name with the files the user chose.
  std::ifstream entryFile(prefix / "share/applications/vendiquill.desktop");
  const std::string entry((std::istreambuf_iterator<char>(entryFile)), std::istreambuf_iterator<char>());
  for (const char* line : {"[Desktop Entry]\n", "\nType=Application\n", "\nName=Vendiquill\n",
                           "\nExec=vendiquill %F\n", "\nIcon=vendiquill\n", "\nTerminal=false\n"})
    EXPECT_NE(entry.find(line), std::string::npos) << line << entry;

  // Its resources are the installed ones, and an installed program keeps
  // the office's files in the user's data folder, never in PREFIX/bin.
  const std::string home = "-u XDG_DATA_HOME -u XDG_STATE_HOME HOME='" + (folder / "home").string() + "'";
  const Ran help = Run(home, "--help", program);
  EXPECT_EQ(help.status, 0) << help.out;
  EXPECT_NE(help.out.find("  " + (prefix / "share/vendiquill/resources").string() + "\n"), std::string::npos)
      << help.out;
  EXPECT_NE(help.out.find("  " + (folder / "home/.local/share/vendiquill").string() + "\n      the office folder"),
            std::string::npos)
      << help.out;

  const Ran run = Run(home + " VENDIQUILL_HEADLESS=1", "", program);
  EXPECT_EQ(run.status, 0) << run.out;
  ExpectDefaultScreen(folder / "screen.png");
  EXPECT_FALSE(std::filesystem::exists(prefix / "bin/screen.png"));
}

// `make run` on a fresh account: a first run answered from a file, then a
// run that asks nothing, then one whose properties file is unreadable.
TEST_F(ProgramRun, TheStartMakesTheOfficesFilesAndAFailedStartEndsWithStatusOne) {
  std::filesystem::path prefs;
  ASSERT_EQ(plat::FindPreferencesFolder(&prefs), plat::noErr);
  const std::filesystem::path app = program.parent_path();
  {
    std::ofstream answers(folder / "answers.txt");
    answers << "# the region dialog, not to be asked again\ndialog 2115\n  item 6 off\n"
               "# the first start's word of welcome\ndialog 1030\n  button 1\n"
               "# the personal details, accepted as they are\ndialog 1200\n  button 2\n"
               "# the e-mail accounts, left for later\ndialog 1200\n  button 3\n";
  }
  const std::string headless = "VENDIQUILL_HEADLESS=1 VENDIQUILL_SCREEN='" + folder.string() + "'";
  const Ran first = Run(headless + " VENDIQUILL_ANSWERS='" + (folder / "answers.txt").string() + "'");
  EXPECT_EQ(first.status, 0) << first.out;
  EXPECT_NE(first.out.find((folder / "screen.png").string()), std::string::npos) << first.out;
  ExpectDefaultScreen(folder / "screen.png");
  EXPECT_TRUE(std::filesystem::is_regular_file(prefs / "Vendiquill Preferences")) << prefs;
  EXPECT_TRUE(std::filesystem::is_regular_file(app / "Office Properties.prp"));
  EXPECT_TRUE(std::filesystem::is_regular_file(app / "To Do.tdo"));
  EXPECT_EQ(first.out.find("answers:"), std::string::npos) << "every answer met its dialog: " << first.out;

  const Ran second = Run(headless);
  EXPECT_EQ(second.status, 0) << second.out;
  EXPECT_EQ(second.out.find("could not"), std::string::npos) << second.out;
  EXPECT_EQ(second.out.find("answers:"), std::string::npos) << second.out;

  { std::ofstream(app / "Office Properties.prp", std::ios::trunc) << std::string(600, 'Z'); }
  const Ran failed = Run(headless);
  EXPECT_EQ(failed.status, 1) << failed.out;
  EXPECT_NE(failed.out.find("could not start"), std::string::npos) << failed.out;
}

// The pixels below the menu bar that differ between two screens of the
// same size.
long PixelsThatDiffer(const std::filesystem::path& a, const std::filesystem::path& b) {
  constexpr int kBelowMenuBar = 24;
  cairo_surface_t* one = cairo_image_surface_create_from_png(a.c_str());
  cairo_surface_t* two = cairo_image_surface_create_from_png(b.c_str());
  long differ = -1;
  if (cairo_surface_status(one) == CAIRO_STATUS_SUCCESS && cairo_surface_status(two) == CAIRO_STATUS_SUCCESS &&
      cairo_image_surface_get_width(one) == cairo_image_surface_get_width(two) &&
      cairo_image_surface_get_height(one) == cairo_image_surface_get_height(two)) {
    differ = 0;
    const int width = cairo_image_surface_get_width(one);
    for (int y = kBelowMenuBar; y < cairo_image_surface_get_height(one); ++y) {
      const auto* rowA = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(one) +
                                                           y * cairo_image_surface_get_stride(one));
      const auto* rowB = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(two) +
                                                           y * cairo_image_surface_get_stride(two));
      for (int x = 0; x < width; ++x) differ += rowA[x] != rowB[x];
    }
  }
  cairo_surface_destroy(one);
  cairo_surface_destroy(two);
  return differ;
}

// `make run` once the office's files exist: the start-up windows of the
// user's switches open at the first idle, by default the contact list.
TEST_F(ProgramRun, ASecondRunShowsTheContactListWindow) {
  namespace fs = std::filesystem;
  const fs::path app = program.parent_path();
  std::ofstream(folder / "answers.txt") << "dialog 2115\n  item 6 off\n";
  const std::string headless = "HOME='" + folder.string() + "/home' XDG_CONFIG_HOME='" + folder.string() +
                               "/config' VENDIQUILL_HEADLESS=1 VENDIQUILL_SCREEN='" + folder.string() + "'";
  const Ran first = Run(headless + " VENDIQUILL_ANSWERS='" + (folder / "answers.txt").string() + "'");
  ASSERT_EQ(first.status, 0) << first.out;
  fs::rename(folder / "screen.png", folder / "first.png");
  EXPECT_FALSE(fs::exists(app / "Contact List.cdx")) << "a first run opens no start-up window";

  const Ran second = Run(headless);
  ASSERT_EQ(second.status, 0) << second.out;
  ExpectDefaultScreen(folder / "screen.png");
  // A window of a few hundred pixels each way stands on the desktop the
  // first run left bare.
  EXPECT_GT(PixelsThatDiffer(folder / "first.png", folder / "screen.png"), 300L * 100L);
  EXPECT_TRUE(fs::is_regular_file(app / "Contact List.cdx")) << "the list wrote its index when the run quit";
}

// A first run killed (SIGKILL) as each of its files appears: what is left
// is whole, and the next start makes what is missing and reaches its loop.
TEST_F(ProgramRun, AFirstRunKilledAsEachFileAppearsIsFinishedByTheNextStart) {
  namespace fs = std::filesystem;
  struct Case {
    const char* name;
    std::string file;  // relative to the case's folder
  };
  const Case cases[] = {
      {"the machine file", "config/vendiquill/Vendiquill Preferences"},
      {"the properties file", "app/Office Properties.prp"},
      {"the to-do file", "app/To Do.tdo"},
  };
  {
    std::ofstream answers(folder / "answers.txt");
    answers << "dialog 2115\n  item 6 off\n";
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path here = folder / ("kill-" + std::to_string(&c - cases));
    fs::create_directories(here / "app");
    std::error_code ec;
    fs::create_hard_link(program, here / "app/vendiquill", ec);
    if (ec) fs::copy_file(program, here / "app/vendiquill");
    const std::string env = "HOME=" + here.string() + "/home XDG_CONFIG_HOME=" + here.string() + "/config " +
                            "VENDIQUILL_HEADLESS=1 VENDIQUILL_SCREEN=" + here.string() +
                            " VENDIQUILL_ANSWERS=" + (folder / "answers.txt").string();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::chdir(here.c_str());
      const std::string line = "exec env " + env + " " + (here / "app/vendiquill").string() + " >/dev/null 2>&1";
      ::execl("/bin/sh", "sh", "-c", line.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    // Watch for the file; the run is killed the moment it shows.
    int status = 0;
    bool ended = false;
    for (int polls = 0; polls < 600000 && !ended; ++polls) {
      if (fs::exists(here / c.file)) {
        ::kill(child, SIGKILL);
        break;
      }
      ended = ::waitpid(child, &status, WNOHANG) == child;
    }
    if (!ended) ::waitpid(child, &status, 0);
    // The next start finishes the first run and quits as usual; the one
    // after it finds everything whole.
    for (int run = 0; run < 2; ++run) {
      const Ran again = Shell("cd '" + here.string() + "' && env " + env + " '" + (here / "app/vendiquill").string() + "'");
      EXPECT_EQ(again.status, 0) << run << ": " << again.out;
    }
    for (const Case& each : cases) EXPECT_TRUE(fs::is_regular_file(here / each.file)) << each.file;
  }
}

}  // namespace program_test
