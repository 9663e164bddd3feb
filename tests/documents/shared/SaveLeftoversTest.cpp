// The leftovers of Save As runs killed before their rename: which files a
// save removes from the folder it saves to, and which it must leave because
// a running program may still be building them.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "documents/shared/SaveLeftovers.h"

namespace save_leftovers_test {

namespace fs = std::filesystem;

class SaveLeftoversTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = fs::path(::testing::TempDir()) / "vq-save-leftovers";
    fs::remove_all(folder);
    fs::create_directories(folder);
    // The name this process gives a save under way tells this machine's.
    const std::string own = saveleftovers::TemporaryBeside(folder / "Cards").filename().string();
    const std::string tail = "-" + std::to_string(::getpid()) + "-";
    host = own.substr(std::string("~vq-save-").size(), own.rfind(tail) - std::string("~vq-save-").size());
  }
  void TearDown() override { fs::remove_all(folder); }
  fs::path Make(const std::string& name, std::chrono::hours age = std::chrono::hours(0)) {
    const fs::path path = folder / name;
    std::ofstream(path) << "half a save";
    fs::last_write_time(path, fs::file_time_type::clock::now() - age);
    return path;
  }
  // A process of this machine that has ended.
  static long EndedProcess() {
    const pid_t child = fork();
    if (child == 0) _exit(0);
    int status = 0;
    waitpid(child, &status, 0);
    return long(child);
  }
  fs::path folder;
  std::string host;
};

TEST_F(SaveLeftoversTest, TheNameOfASaveUnderWayNamesThisMachineAndProcessAndIsFree) {
  const fs::path first = saveleftovers::TemporaryBeside(folder / "Cards");
  EXPECT_EQ(first.parent_path(), folder);
  EXPECT_FALSE(host.empty());
  EXPECT_EQ(host.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-"),
            std::string::npos)
      << host;
  std::ofstream(first) << "taken";
  EXPECT_NE(saveleftovers::TemporaryBeside(folder / "Cards"), first);
}

TEST_F(SaveLeftoversTest, OnlyTheLeftoversNoRunningProgramCanBeWritingGo) {
  const std::string ended = std::to_string(EndedProcess());
  const std::string running = std::to_string(::getpid());
  const auto old = saveleftovers::kAbandonedAfter + std::chrono::hours(1);
  struct Case {
    std::string name;
    std::chrono::hours age;
    bool goes;
  };
  const Case cases[] = {
      {"~vq-save-" + host + "-" + ended + "-1", std::chrono::hours(1), true},
      // Another machine of the same name may be writing it this minute.
      {"~vq-save-" + host + "-" + ended + "-2", std::chrono::hours(0), false},
      {"~vq-save-" + host + "-" + running + "-7", old, false},
      {"~vq-save-othermachine-" + ended + "-1", std::chrono::hours(1), false},
      {"~vq-save-othermachine-" + ended + "-2", old, true},
      {"~vq-save-" + ended + "-3", std::chrono::hours(1), false},
      {"~vq-save-" + ended + "-4", old, true},
      {"~vq-save-notes.txt", old, false},
      {"~vq-save-" + host + "-" + ended + "-1x", old, false},
      {"~vq-save--" + ended + "-1", old, false},
      {"Cards", old, false},
  };
  for (const Case& c : cases) Make(c.name, c.age);
  // Nor is anything that is not a plain file: a folder, or a link that
  // would lead the removal elsewhere.
  fs::create_directory(folder / ("~vq-save-" + host + "-" + ended + "-9"));
  const fs::path elsewhere = fs::path(::testing::TempDir()) / "vq-save-leftovers-target";
  std::ofstream(elsewhere) << "someone's file";
  fs::create_symlink(elsewhere, folder / ("~vq-save-" + host + "-" + ended + "-8"));
  fs::create_directories(folder / "below");
  Make("below/~vq-save-" + host + "-" + ended + "-1");

  int going = 0;
  for (const Case& c : cases) going += c.goes;
  EXPECT_EQ(saveleftovers::RemoveAbandoned(folder), going);
  for (const Case& c : cases) EXPECT_EQ(fs::exists(folder / c.name), !c.goes) << c.name;
  EXPECT_TRUE(fs::is_directory(folder / ("~vq-save-" + host + "-" + ended + "-9")));
  EXPECT_TRUE(fs::is_symlink(folder / ("~vq-save-" + host + "-" + ended + "-8")));
  EXPECT_TRUE(fs::exists(elsewhere));
  EXPECT_TRUE(fs::exists(folder / "below" / ("~vq-save-" + host + "-" + ended + "-1")));
  fs::remove(elsewhere);
  // A folder that cannot be read is passed over.
  EXPECT_EQ(saveleftovers::RemoveAbandoned(folder / "missing"), 0);
}

}  // namespace save_leftovers_test
