/*
 * Gives each test a fresh temporary directory, points the preferences folder into it before
 * building the application object, and takes these down in reverse order, with helpers to plant or
 * read back the stored file.
 */
#pragma once
// A machine-preferences test: the application object's lower half with
// its registries, a home folder and a Preferences folder of the test's own.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/CKeelixApp.h"
#include "platform/files/PreferencesFolder.h"
#include "prefs/CApplPrefs.h"
#include "tests/prefs/PrefsFixture.h"

namespace prefstest {

class ApplPrefsTest : public PrefsTest {
 protected:
  void SetUp() override {
    PrefsTest::SetUp();
    std::string pattern = (std::filesystem::temp_directory_path() / "vq-prefs-XXXXXX").string();
    // mkdtemp rewrites the X's in place, so pattern afterwards names the directory made.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root = std::filesystem::canonical(pattern);
    home = root / "home";
    std::filesystem::create_directories(home);
    plat::SetPreferencesFolder(root / "config" / "vendiquill");
    app = std::make_unique<CKeelixApp>();
    app->SetHomeFolder(home);
  }
  void TearDown() override {
    app.reset();
    plat::SetPreferencesFolder({});
    std::error_code ec;
    // With an error code a failed removal doesn't throw, so the base class's teardown still runs.
    std::filesystem::remove_all(root, ec);
    PrefsTest::TearDown();
  }
  std::filesystem::path PrefsFile() const { return root / "config" / "vendiquill" / "Vendiquill Preferences"; }
  std::string FileBytes(const std::filesystem::path& path) const {
    // A missing file reads as an empty string.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  void WriteFile(const std::filesystem::path& path, const std::string& bytes) const {
    std::filesystem::create_directories(path.parent_path());
    // The temporary stream closes as the statement ends, so the bytes are written out before a
    // test loads them.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
  }

  std::filesystem::path root, home;
  std::unique_ptr<CKeelixApp> app;
};

}  // namespace prefstest
