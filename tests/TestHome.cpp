// Every test program runs with its own home, XDG and temporary folders
// (made empty by ctest before the program's tests start), set here before
// any test runs, so that no test reads or writes the user's own: the folder
// registry, preferences, logs and temporary files all land in the build
// tree. Programs the tests start inherit the same folders.

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

struct TestHome {
  TestHome() {
    const std::filesystem::path home = VQ_TEST_HOME;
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
      const std::filesystem::path path = home / f.sub;
      std::error_code ec;
      std::filesystem::create_directories(path, ec);
      ::setenv(f.name, path.c_str(), 1);
    }
    std::error_code ec;
    std::filesystem::permissions(home / "run", std::filesystem::perms::owner_all, ec);
  }
};

const TestHome gTestHome;

}  // namespace
