#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "app/office/OfficeFolderScan.h"
#include "platform/files/DirRegistry.h"
#include "tests/app/office/OfficeFolderFixture.h"

namespace officetest {
namespace concurrent_scans_test {

using Clock = std::chrono::steady_clock;

// Two copies of the program (two processes, each with its own folder ids,
// as on two computers) scan one office folder over and over while this
// process adds, renames and deletes customer files, group files and
// folders in it; once the changes stop, each scans once more.
class ConcurrentScansTest : public OfficeFolderTest {
 protected:
  void TearDown() override {
    for (pid_t child : children) {
      if (child <= 0) continue;
      ::kill(child, SIGKILL);
      ::waitpid(child, nullptr, 0);
    }
    OfficeFolderTest::TearDown();
  }

  fs::path Scans(int n) const { return root / ("scans " + std::to_string(n)); }
  fs::path Result(int n) const { return root / ("result " + std::to_string(n)); }
  fs::path Stop() const { return root / "stop"; }

  // The child's whole life: scans until told to stop, one scan more, then
  // its registries' names, one a line ("c " customer, "g " group).
  [[noreturn]] void RunScanner(int n) {
    int status = 0;
    try {
      plat::UseDirRegistryFolder(root / ("folder ids " + std::to_string(n)));
      for (;;) {
        const bool last = fs::exists(Stop());
        waiter->stages.clear();
        office::ScanAppFolder(office::kScanFirstUse);
        std::ofstream(Scans(n), std::ios::app) << '.';
        if (last) break;
      }
      std::ofstream out(Result(n).string() + ".part");
      for (const std::string& name : RefNames(app->GetCustomerFiles())) out << "c " << name << '\n';
      for (const std::string& name : RefNames(app->GetGroupFiles())) out << "g " << name << '\n';
      out.close();
      fs::rename(Result(n).string() + ".part", Result(n));
    } catch (...) {
      status = 1;
    }
    ::_exit(status);
  }

  std::size_t ScansDone(int n) const {
    std::error_code ec;
    const auto size = fs::file_size(Scans(n), ec);
    return ec ? 0 : std::size_t(size);
  }

  // The office's files as the scans must end up listing them.
  Names Present() const {
    Names names;
    for (const auto& item : fs::recursive_directory_iterator(home)) {
      const std::string name = item.path().filename().string();
      if (!item.is_regular_file() || name[0] == '.') continue;
      if (item.path().extension() == ".cus") names.push_back("c " + name);
      if (item.path().extension() == ".cgp") names.push_back("g " + name);
    }
    std::sort(names.begin(), names.end());
    return names;
  }
  Names ResultOf(int n) const {
    Names names;
    std::ifstream in(Result(n));
    for (std::string line; std::getline(in, line);) names.push_back(line);
    std::sort(names.begin(), names.end());
    return names;
  }

  pid_t children[2] = {0, 0};
};

TEST_F(ConcurrentScansTest, BothScansEndAndThenListExactlyTheFilesPresent) {
  for (int i = 0; i < 20; ++i) Write(home / "Customers" / ("Customer " + std::to_string(i) + ".cus"));
  Write(home / "Groups" / "Team.cgp");
  Write(home / "Regions" / "North" / "Far.cus");

  for (int n = 0; n < 2; ++n) {
    children[n] = ::fork();
    ASSERT_GE(children[n], 0);
    if (children[n] == 0) RunScanner(n);
  }

  // The changes go on until both copies have scanned a good many times
  // while they were made, within a generous bound.
  const auto deadline = Clock::now() + std::chrono::minutes(3);
  int round = 0;
  while ((ScansDone(0) < 50 || ScansDone(1) < 50 || round < 1000) && Clock::now() < deadline) {
    ++round;
    const fs::path customers = home / "Customers";
    const std::string r = std::to_string(round);
    Write(customers / ("New " + r + ".cus"));
    std::error_code ec;
    fs::rename(customers / ("Customer " + std::to_string(round % 20) + ".cus"),
               customers / ("Renamed " + r + ".cus"), ec);
    fs::rename(customers / ("Renamed " + std::to_string(round - 1) + ".cus"),
               customers / ("Customer " + std::to_string((round - 1) % 20) + ".cus"), ec);
    // New files do not pile up: the walks stay short however fast this goes.
    fs::remove(customers / ("New " + std::to_string(round - 3) + ".cus"), ec);
    // The group file comes and goes under other names; a folder of
    // customers is moved about and removed.
    fs::rename(home / "Groups" / (round % 2 ? "Team.cgp" : "Team B.cgp"),
               home / "Groups" / (round % 2 ? "Team B.cgp" : "Team.cgp"), ec);
    if (round % 5 == 0) {
      fs::remove_all(home / "Regions" / "South", ec);
      Write(home / "Regions" / "South" / ("South " + r + ".cus"));
    }
    if (round % 7 == 0) fs::rename(home / "Regions" / "North", home / "Regions" / "North moved", ec);
    if (round % 7 == 3) fs::rename(home / "Regions" / "North moved", home / "Regions" / "North", ec);
  }
  ASSERT_LT(Clock::now(), deadline) << "the copies scanned " << ScansDone(0) << " and " << ScansDone(1) << " times";
  Write(Stop());

  for (int n = 0; n < 2; ++n) {
    int status = -1;
    pid_t done = 0;
    const auto end = Clock::now() + std::chrono::minutes(2);
    while ((done = ::waitpid(children[n], &status, WNOHANG)) == 0 && Clock::now() < end)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_EQ(done, children[n]) << "copy " << n << " is still scanning";
    children[n] = 0;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "copy " << n << " failed";
  }
  const Names present = Present();
  EXPECT_GT(present.size(), 20u);
  EXPECT_EQ(ResultOf(0), present);
  EXPECT_EQ(ResultOf(1), present);
}

}  // namespace concurrent_scans_test
}  // namespace officetest
