// The real program's start over an office whose data lies on another disk
// than its properties file: it stops, with the failed start's status,
// before the user's record is loaded; without that data it starts again.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/app/main/HeadlessProgram.h"

namespace shared_data_start_test {

namespace fs = std::filesystem;

class SharedDataStart : public headlessprogram::HeadlessProgramTest {
 protected:
  void TearDown() override {
    std::error_code ec;
    if (!other.empty()) fs::remove_all(other, ec);
    HeadlessProgramTest::TearDown();
  }
  static bool SameDisk(const fs::path& a, const fs::path& b) {
    struct stat sa {}, sb {};
    return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev;
  }
  fs::path other;
};

TEST_F(SharedDataStart, GroupFilesOnAnotherDiskStopTheStartWhileThePropertiesFileIsLocal) {
  // A second mount of the machine's own, as a server's share would be.
  std::string pattern = "/dev/shm/vq-shared-XXXXXX";
  if (!fs::is_directory("/dev/shm") || !::mkdtemp(pattern.data())) GTEST_SKIP() << "no second mount to use";
  other = pattern;
  if (SameDisk(other, folder)) GTEST_SKIP() << "the test's folder is on that mount already";

  std::string said;
  ASSERT_EQ(Run("", &said), 0) << "the first run makes the office: " << said;
  ASSERT_TRUE(fs::exists(folder / "app" / "Office Properties.prp"));
  fs::remove(folder / "screen.png");

  // The office reaches a folder of group files on the other disk through
  // a link; nothing named like the properties file lies on its way there.
  fs::create_directories(other / "Groups");
  std::ofstream(other / "Groups" / "Trade.cgp") << "x";
  fs::create_directory_symlink(other / "Groups", folder / "app" / "Shared");
  said.clear();
  EXPECT_EQ(Run("", &said), 1) << said;
  EXPECT_FALSE(fs::exists(folder / "screen.png")) << "the run stopped before its loop: " << said;

  // The link gone, the office starts again.
  fs::remove(folder / "app" / "Shared");
  said.clear();
  EXPECT_EQ(Run("", &said), 0) << said;
}

}  // namespace shared_data_start_test
