// Two installations of one office start at the same moment: two processes
// of the real program, each with its own Preferences folder and home
// folder and its own to-do file (owned by users 1 and 2), both naming one
// properties file in a shared office folder.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "documents/office/CPropsDoc.h"
#include "documents/office/CPropsUserList.h"
#include "documents/shared/CMultiUserDoc.h"
#include "platform/files/Files.h"
#include "prefs/CUserPrefs.h"
#include "tests/app/main/QuoteStartFixture.h"
#include "todo/records/CTodoDoc.h"

namespace programtest {
namespace two_programs_start_test {

namespace fs = std::filesystem;

using TwoProgramsStart = QuoteStartTest;

TEST_F(TwoProgramsStart, BothReachTheirLoopAsTheirOwnUsersAndThePropertiesFileStaysWhole) {
  // The office, made by a first run here: its properties file knows users
  // 1 and 2, and each installation gets its to-do file owned by its user.
  const fs::path installs[] = {folder / "one", folder / "two"};
  FirstRun([&] {
    CPropsUserList* users = quote->GetPropsDoc()->Users();
    users->RefreshUser(1, "One");
    users->RefreshUser(2, "Two");
    for (unsigned long n = 1; n <= 2; ++n) {
      const fs::path app = installs[n - 1] / "app";
      fs::create_directories(app);
      CMultiUserDoc::SetLocalUserNumber(n);
      std::unique_ptr<CTodoDoc> doc(new CTodoDoc);
      plat::FSSpec spec;
      plat::PathToFSSpec(app / "To Do.tdo", &spec);
      ASSERT_TRUE(doc->DoSaveAs(&spec));
    }
    CMultiUserDoc::SetLocalUserNumber(101);
    // The start-up record names no to-do file: each installation finds its
    // own in its home folder.
    quote->GetUserPrefsRecord()->Fields().todoFileAlias.reset();
  });
  for (const fs::path& install : installs) {
    // The machine file of the office, not asking for the region again.
    fs::create_directories(install / "config/vendiquill");
    fs::copy_file(PrefsFile(), install / "config/vendiquill/Vendiquill Preferences");
    std::error_code ec;
    fs::create_hard_link(VQ_PROGRAM, install / "app/vendiquill", ec);
    if (ec) fs::copy_file(VQ_PROGRAM, install / "app/vendiquill");
  }

  // Both at once; each writes its exit status beside it.
  std::string command;
  for (const fs::path& install : installs) {
    const std::string i = "'" + install.string() + "'";
    command += "(cd " + i + " && env HOME=" + i + " XDG_CONFIG_HOME=" + i + "/config VENDIQUILL_HEADLESS=1 " +
               "VENDIQUILL_SCREEN=" + i + " timeout 120 " + i + "/app/vendiquill > " + i + "/out.txt 2>&1; echo $? > " +
               i + "/status) & ";
  }
  command += "wait";
  ASSERT_EQ(std::system(command.c_str()), 0);
  for (const fs::path& install : installs) {
    std::ifstream status(install / "status");
    int code = -1;
    status >> code;
    std::ifstream out(install / "out.txt");
    const std::string said((std::istreambuf_iterator<char>(out)), std::istreambuf_iterator<char>());
    EXPECT_EQ(code, 0) << install << ": " << said;
    EXPECT_TRUE(fs::is_regular_file(install / "screen.png")) << "the loop ran: " << said;
  }

  // Each stored its own record at its quit, under its own number, and the
  // file opens whole.
  ASSERT_EQ(Start(), 0) << Said();
  for (long n = 1; n <= 2; ++n) {
    CUserPrefs record;
    record.SetResID(n);
    EXPECT_TRUE(quote->GetPropsDoc()->Read1Object(&record)) << "the record of user " << n;
  }
}

}  // namespace two_programs_start_test
}  // namespace programtest
