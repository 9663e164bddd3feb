// Every test runs with home, XDG and temporary folders of its own, made
// fresh as it starts and removed once it has passed (a failed test's stay
// for a look), so no test reads or writes the user's own files (the folder
// registry, preferences, logs) and no two tests meet in a file, whatever
// runs beside them. Programs a test starts inherit its folders: a process
// that finds VQ_TEST_FOLDER already set is such a program and keeps them.
//
// The folders lie below $VQ_TEST_ROOT (set by ctest for each suite's
// process), else below the program's own folder in the build tree.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/files/DirRegistry.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kFolderVariable = "VQ_TEST_FOLDER";

// Points HOME, the XDG folders and TMPDIR into `home`, made as needed.
void UseHome(const fs::path& home) {
  const struct {
    const char* name;
    const char* sub;
  } folders[] = {
      {"HOME", ""},
      {"XDG_DATA_HOME", ".local/share"},
      {"XDG_STATE_HOME", ".local/state"},
      {"XDG_CONFIG_HOME", ".config"},
      {"XDG_CACHE_HOME", ".cache"},
      {"XDG_RUNTIME_DIR", "run"},
      {"TMPDIR", "tmp"},
  };
  for (const auto& f : folders) {
    const fs::path path = home / f.sub;
    std::error_code ec;
    fs::create_directories(path, ec);
    ::setenv(f.name, path.c_str(), 1);
  }
  // The runtime folder must be private, as the desktop's is.
  std::error_code ec;
  fs::permissions(home / "run", fs::perms::owner_all, ec);
  ::setenv(kFolderVariable, home.c_str(), 1);
}

fs::path Root() {
  if (const char* root = std::getenv("VQ_TEST_ROOT"); root && root[0] == '/') return root;
  return VQ_TEST_HOME;
}

// A folder name from a test's name: its characters that are safe in a
// path, cut so that deep paths stay well inside the system's limits.
std::string FolderName(const testing::TestInfo& test) {
  std::string name = std::string(test.test_suite_name()) + "." + test.name();
  for (char& c : name)
    if (c == '/' || c == ' ' || c == '\\') c = '_';
  if (name.size() > 100) name.resize(100);
  return name;
}

class TestFolders : public testing::EmptyTestEventListener {
 public:
  explicit TestFolders(fs::path root) : root(std::move(root)) {}

  void OnTestStart(const testing::TestInfo& test) override {
    current = root / FolderName(test);
    std::error_code ec;
    fs::remove_all(current, ec);
    UseHome(current);
    // The registry of folder ids is made over the home on first use; each
    // test starts with its own, as a program started in that home would.
    plat::UseDirRegistryFolder(plat::DirRegistry::DefaultFolder());
  }

  void OnTestEnd(const testing::TestInfo& test) override {
    UseHome(root / "between");
    plat::UseDirRegistryFolder(plat::DirRegistry::DefaultFolder());
    if (test.result()->Failed()) return;
    std::error_code ec;
    fs::remove_all(current, ec);
  }

  // The folder between tests goes too, and the suite's own when nothing
  // failed in it.
  void OnTestProgramEnd(const testing::UnitTest&) override {
    std::error_code ec;
    fs::remove_all(root / "between", ec);
    fs::remove(root, ec);
  }

 private:
  fs::path root;
  fs::path current;
};

struct TestHome {
  TestHome() {
    if (std::getenv(kFolderVariable)) return;  // a program a test started
    const fs::path root = Root();
    UseHome(root / "between");
    testing::UnitTest::GetInstance()->listeners().Append(new TestFolders(root));
  }
};

const TestHome gTestHome;

}  // namespace
