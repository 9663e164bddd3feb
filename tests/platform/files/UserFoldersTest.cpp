// The program's own file and its home folder: the folder that holds the
// running program (a build folder, or a copy kept with the office's files),
// unless the program is installed among the system's programs.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/files/UserFolders.h"

namespace user_folders_test {

namespace fs = std::filesystem;

TEST(UserFolders, TheHomeFolderIsTheFolderOfTheRunningProgramItself) {
  const fs::path program = plat::ProgramFile();
  ASSERT_FALSE(program.empty());
  EXPECT_TRUE(fs::equivalent(program, "/proc/self/exe"));
  EXPECT_EQ(plat::ProgramFolder(), program.parent_path());
  // The tests run from the build folder, which is the program's own.
  EXPECT_EQ(plat::ApplicationHomeFolder(), program.parent_path());
  EXPECT_FALSE(plat::IsSystemFolder(program.parent_path()));
  EXPECT_TRUE(plat::IsSystemFolder("/usr/local/bin"));
  EXPECT_TRUE(plat::IsSystemFolder(""));
}

// The cache folder and the folders made in it are the user's alone; what
// stands there already is taken as it is, and a file in a folder's place
// is an error, not something to write through.
TEST(UserFolders, TheCacheFolderIsMadePrivateWhereTheDesktopSaysAndNothingInItsPlaceIsTaken) {
  const fs::path base = fs::path(std::getenv("HOME")) / "cache-base";
  ::setenv("XDG_CACHE_HOME", base.c_str(), 1);
  EXPECT_EQ(plat::UserCacheFolder(), base / "vendiquill");
  fs::path made;
  ASSERT_EQ(plat::MakeUserCacheFolder(&made, "help"), plat::noErr);
  EXPECT_EQ(made, base / "vendiquill" / "help");
  for (const fs::path& folder : {base / "vendiquill", made}) {
    struct stat st {};
    ASSERT_EQ(::stat(folder.c_str(), &st), 0) << folder;
    EXPECT_EQ(st.st_mode & 07777, 0700u) << folder;
  }
  // Made again: the same folders, whatever rights the user gave them since.
  fs::permissions(made, fs::perms::owner_all | fs::perms::group_read);
  ASSERT_EQ(plat::MakeUserCacheFolder(&made, "help"), plat::noErr);
  EXPECT_EQ(fs::status(made).permissions(), fs::perms::owner_all | fs::perms::group_read);
  fs::path whole;
  ASSERT_EQ(plat::MakeUserCacheFolder(&whole), plat::noErr);
  EXPECT_EQ(whole, base / "vendiquill");

  std::ofstream(base / "vendiquill" / "pages") << "a file";
  fs::path untouched = "unchanged";
  EXPECT_EQ(plat::MakeUserCacheFolder(&untouched, "pages"), plat::dupFNErr);
  EXPECT_EQ(untouched, "unchanged");

  // Without the variable, or with a relative one, the desktop's default.
  for (const char* value : {"", "relative/cache"}) {
    ::setenv("XDG_CACHE_HOME", value, 1);
    EXPECT_EQ(plat::UserCacheFolder(), fs::path(std::getenv("HOME")) / ".cache" / "vendiquill") << value;
  }
  ::setenv("XDG_CACHE_HOME", (fs::path(std::getenv("HOME")) / ".cache").c_str(), 1);
}

}  // namespace user_folders_test
