/*
 * Checks how files named at launch are turned into one open-documents event, and how those that
 * cannot be opened are reported. Some tests post the event and then drain the queue through a
 * recording handler; others call the launch check directly, run the whole program inside this
 * process, or start the built program from a shell. The event queue, the alerts shown, the clock
 * mode and the recorded names outlive a single test, so the fixture resets them before the next
 * one relies on them.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "app/main/CQuoteApp.h"
#include "app/main/VendiquillMain.h"
#include "tests/app/main/QuietStart.h"
#include "platform/appleevents/AEManager.h"
#include "platform/clock/Ticks.h"
#include "platform/dialogs/Alerts.h"
#include "platform/dialogs/ModalDialog.h"
#include "platform/draw/Screen.h"
#include "platform/events/Events.h"
#include "platform/files/Files.h"
#include "platform/text/Utf8.h"
#include "store/objects/CIdleListDispose.h"

namespace launch_files_test {

namespace fs = std::filesystem;
using plat::FourCC;
using plat::Rect;
using plat::SInt16;

// The names in each open-documents event handled, in order.
std::vector<std::vector<std::string>> gOpened;

// Stands in for the program's own open handler: it takes the list from the event's direct object
// and keeps just the file names, so no document is opened.
plat::OSErr RecordOpen(const plat::AppleEvent* event, plat::AppleEvent*, plat::SInt32) {
  plat::AEDescList list;
  if (plat::OSErr err = plat::AEGetParamDesc(event, plat::keyDirectObject, plat::typeAEList, &list)) return err;
  plat::SInt32 count = 0;
  plat::AECountItems(&list, &count);
  std::vector<std::string> names;
  // Apple event lists count from 1, so the last item is count itself.
  for (plat::SInt32 i = 1; i <= count; ++i) {
    plat::FSSpec spec;
    plat::Size size = 0;
    plat::AEGetNthPtr(&list, i, plat::typeFSS, nullptr, nullptr, &spec, sizeof spec, &size);
    names.emplace_back(plat::PStringView(spec.name));
  }
  plat::AEDisposeDesc(&list);
  // One entry per event, even an empty one, lets a test tell three files in one event from three
  // events of one file.
  gOpened.push_back(names);
  return plat::noErr;
}

class LaunchFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::UseManualClock(true);
    plat::FlushEvents();
    plat::ClearAlertsShown();
    gOpened.clear();
    std::string pattern = (fs::temp_directory_path() / "vq-launch-XXXXXX").string();
    // mkdtemp writes the real name over the X's in place, so the folder is taken from pattern only
    // afterwards.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder = pattern;
    for (const char* name : {"a.cdx", "b.cdx"}) std::ofstream(folder / name) << "x";
  }
  void TearDown() override {
    // The contact list the index files opened leaves its customers to idle
    // chores the ended program no longer runs; deleting a chore finishes it.
    CQuoteApp::DisposePendingLists();
    plat::FlushEvents();
    plat::ClearAlertsShown();
    plat::UseManualClock(false);
    // With an error code, remove_all reports failure without throwing out of the teardown.
    std::error_code ec;
    fs::remove_all(folder, ec);
  }
  // Handles every queued open-documents event with the recorder.
  static void HandleQueued() {
    plat::AEInstallEventHandler(FourCC("aevt"), FourCC("odoc"), RecordOpen, 0, false);
    plat::Event e;
    // A wait of 0 ends the loop as soon as the queue is empty.
    while (plat::ReceiveNextEvent(e, 0)) {
      plat::EventRecord record;
      if (plat::ConvertEventRefToEventRecord(&e, &record)) plat::AEProcessAppleEvent(&record);
    }
    // Taken out again so that the recorder does not answer events of a later run in the same
    // process.
    plat::AERemoveEventHandler(FourCC("aevt"), FourCC("odoc"), RecordOpen, false);
  }
  // Runs the program in this process until it has settled and quit, and returns its exit status.
  // The alerts stay readable afterwards through AlertsShown.
  int Run(std::vector<fs::path> files) {
    RunOptions options;
    options.host.headless = true;
    options.settleAndQuit = true;
    options.screenshot = folder / "screen.png";
    options.files = std::move(files);
    options.homeFolder = quietstart::Home();
    return VendiquillMain(options);
  }

  fs::path folder;
  quietstart::QuietDialogs dialogs;
};

// Four paths go in: three come out as names in a single event, and the one whose parent folder is
// missing comes back in unnamed with dirNFErr.
TEST_F(LaunchFiles, TheFilesGoInOneEventInTheOrderGiven) {
  std::vector<UnnamedFile> unnamed;
  const std::vector<fs::path> files = {folder / "b.cdx", folder / "gone.txt", folder / "no-folder" / "c.txt",
                                       folder / "a.cdx"};
  EXPECT_EQ(PostOpenDocuments(files, &unnamed), plat::noErr);
  HandleQueued();
  // A file that is not there still goes: opening it tells the user.
  EXPECT_EQ(gOpened, (std::vector<std::vector<std::string>>{{"b.cdx", "gone.txt", "a.cdx"}}));
  // Asserted, because the next lines index the first element.
  ASSERT_EQ(unnamed.size(), 1u);
  EXPECT_EQ(unnamed[0].path, folder / "no-folder" / "c.txt");
  EXPECT_EQ(unnamed[0].err, plat::dirNFErr);
}

TEST_F(LaunchFiles, NoFilesNoEvent) {
  struct Case {
    const char* what;
    std::vector<fs::path> files;
  };
  const Case cases[] = {{"none", {}}, {"none that can be named", {"/no/such/folder/x.txt"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<UnnamedFile> unnamed;
    EXPECT_EQ(PostOpenDocuments(c.files, &unnamed), plat::noErr);
    // Counted before HandleQueued, which would empty the queue and hide a stray event.
    EXPECT_EQ(plat::PendingEventCount(), 0u);
    HandleQueued();
    EXPECT_TRUE(gOpened.empty());
  }
}

// Five files give three alerts, in the order of the command line. The screenshot proves that the
// run went on to its end after the refusals.
TEST_F(LaunchFiles, EachRefusedFileIsNamedWithItsReasonAndTheRunGoesOn) {
  fs::create_directory(folder / "sub");
  ASSERT_EQ(Run({folder / "a.cdx", folder / "gone.txt", folder / "no-folder" / "x.txt", folder / "sub",
                 folder / "b.cdx"}),
            kExitFileRefused);
  std::vector<std::string> said;
  for (const plat::AlertShown& a : plat::AlertsShown()) said.push_back(a.params[0]);
  const auto quoted = [](const fs::path& p) { return "\u201C" + p.string() + "\u201D"; };
  EXPECT_EQ(said, (std::vector<std::string>{quoted(folder / "gone.txt") + " could not be found.",
                                            quoted(folder / "no-folder" / "x.txt") + " could not be found.",
                                            quoted(folder / "sub") + " is a folder, not a file."}));
  EXPECT_TRUE(fs::exists(folder / "screen.png"));
}

// Both results keep the given order: b.cdx and a.cdx are accepted, while the folder and then the
// empty path are refused.
TEST_F(LaunchFiles, OnlyTheFilesThatCanBeOpenedAreHandedOn) {
  fs::create_directory(folder / "sub");
  std::vector<RefusedFile> refused;
  const std::vector<fs::path> accepted =
      CheckLaunchFiles({folder / "b.cdx", folder / "sub", "", folder / "a.cdx"}, &refused);
  EXPECT_EQ(accepted, (std::vector<fs::path>{folder / "b.cdx", folder / "a.cdx"}));
  ASSERT_EQ(refused.size(), 2u);
  EXPECT_EQ(refused[0].path, folder / "sub");
  EXPECT_EQ(refused[1].reason, "\u201C\u201D could not be found.");
}

TEST_F(LaunchFiles, HeadlessTheProgramTellsStandardErrorAndItsStatus) {
  // The program as a user starts it from a shell without a display. A copy
  // of its own: its start scans the folder that holds it, which must not be
  // the build tree where other tests come and go.
  fs::create_directory(folder / "sub");
  fs::create_directory(folder / "app");
  const fs::path program = folder / "app" / "vendiquill";
  std::error_code ec;
  // A hard link saves copying the program but cannot cross file systems; then copy_file takes over
  // and sets ec anew, so the check below judges the last attempt.
  fs::create_hard_link(VQ_PROGRAM, program, ec);
  if (ec) fs::copy_file(VQ_PROGRAM, program, ec);
  ASSERT_FALSE(ec) << ec.message();
  // Changing into the folder lets the files be given by bare name, which is how the messages must
  // quote them. The order of the redirections matters: standard error joins the pipe first, then
  // standard output alone is dropped.
  const std::string command = "cd '" + folder.string() + "' && env -u DISPLAY -u WAYLAND_DISPLAY '" +
                              program.string() + "' a.cdx gone.txt sub 2>&1 >/dev/null";
  FILE* out = ::popen(command.c_str(), "r");
  ASSERT_NE(out, nullptr);
  std::string text;
  char buf[256];
  while (std::fgets(buf, sizeof buf, out)) text += buf;
  const int status = ::pclose(out);
  // WEXITSTATUS has a meaning only after a normal exit.
  ASSERT_TRUE(WIFEXITED(status)) << text;
  EXPECT_EQ(WEXITSTATUS(status), kExitFileRefused) << text;
  EXPECT_NE(text.find("vendiquill: \u201Cgone.txt\u201D could not be found.\n"), std::string::npos) << text;
  EXPECT_NE(text.find("vendiquill: \u201Csub\u201D is a folder, not a file.\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("a.cdx"), std::string::npos) << text;
}

TEST_F(LaunchFiles, TheAlertShowsALongPathWhole) {
  // Six long folder names and a file name beyond ASCII: the alert grows
  // until the user reads why the file was refused.
  fs::path path = folder;
  for (const char* name : {"Customers in the northern region", "Quotes sent in the spring", "Second round of offers",
                           "Drafts not yet approved", "Kept for the auditors", "Older material from 2019"})
    path /= name;
  path /= "Älteste Angebote für Müller & Söhne.vq";
  plat::SetDialogPresentation(plat::DialogPresentation::drawn);
  int shown = 0;
  // Called while the alert is up: it measures the drawn window, then posts the key that closes it.
  plat::SetModalDialogHook([&](plat::WindowRef w) {
    ++shown;
    Rect content;
    plat::GetWindowBounds(w, plat::kWindowContentRgn, &content);
    EXPECT_GT(content.Height(), 130) << "taller than its resource";
    EXPECT_LE(content.bottom, plat::ScreenBounds().bottom);
    // The message's last line ("could not be found.") is drawn just above
    // the OK button, which moved down with the alert's bottom.
    auto dark = [&](int top, int bottom, int left, int right) {
      // Counts pixels whose lowest colour byte is below 0x60; one that cannot be read counts as
      // white.
      int n = 0;
      for (int v = content.top + top; v < content.top + bottom; ++v)
        for (int h = content.left + left; h < content.left + right; ++h)
          if ((plat::ScreenPixel(h, v).value_or(0xFFFFFF) & 0xFF) < 0x60) ++n;
      return n;
    };
    // Bands are measured from the bottom edge: with a height of 200, the last line is sought from
    // 140 to 156 and the button from 166 to 186.
    const int bottom = content.Height();
    EXPECT_GT(dark(bottom - 44 - 16, bottom - 44, 70, 340), 30) << "the last line";
    EXPECT_GT(dark(bottom - 34, bottom - 14, 270, 340), 30) << "the OK button";
    // Saved outside the test's own folder, which the teardown deletes.
    EXPECT_EQ(plat::SaveScreenPNG(fs::path(::testing::TempDir()) / "launch-alert-long-path.png",
                                  Rect{SInt16(content.top - 3), SInt16(content.left - 3), SInt16(content.bottom + 3),
                                       SInt16(content.right + 3)}),
              plat::noErr);
    // Return (0x0D) dismisses the alert, so the run can continue.
    plat::PostEvent({.eventClass = plat::kEventClassKeyboard, .kind = plat::kEventRawKeyDown, .character = 0x0D});
  });
  EXPECT_EQ(Run({path}), kExitFileRefused);
  // The hook holds a reference to the local shown, so it must go before this test returns.
  plat::SetModalDialogHook(nullptr);
  plat::SetDialogPresentation(plat::DialogPresentation::automatic);
  EXPECT_EQ(shown, 1);
}

TEST_F(LaunchFiles, ARunWithOnlyGoodFilesOrNoneReportsNothing) {
  for (const std::vector<fs::path>& files : {std::vector<fs::path>{}, {folder / "a.cdx", folder / "b.cdx"}}) {
    // Cleared per round, as the setup does so only once for both runs.
    plat::ClearAlertsShown();
    ASSERT_EQ(Run(files), 0);
    EXPECT_TRUE(plat::AlertsShown().empty());
  }
}

}  // namespace launch_files_test
