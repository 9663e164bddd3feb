// The program's own file and its home folder: the folder that holds the
// running program (a build folder, or a copy kept with the office's files),
// unless the program is installed among the system's programs.

#include <gtest/gtest.h>

#include <filesystem>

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

}  // namespace user_folders_test
