#pragma once
// The application's lower half running (not its loop) over a home folder of
// the test's own, with the framework's desktop and the program's dialogs,
// so the file chooser can be driven by posted clicks; an office application
// that records the scans asked of it and answers the chooser's rescan with
// the registries' own matching.

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "app/CKeelixApp.h"
#include "app/office/OfficeRegistries.h"
#include "framework/app/CApplication.h"
#include "framework/core/CArray.h"
#include "framework/menus/BartenderLayer.h"
#include "framework/views/CScrollPane.h"
#include "framework/windows/CDesktop.h"
#include "framework/windows/WindowGlobals.h"
#include "platform/files/Files.h"
#include "platform/resources/Resource.h"
#include "platform/text/Utf8.h"
#include "tests/framework/app/AppFixture.h"
#include "tests/ui/UiFixture.h"
#include "tests/ui/dialogs/ChooserDriver.h"
#include "tests/ui/dialogs/PhaseChore.h"
#include "tests/util/files/OfficeScanFixture.h"
#include "ui/dialogs/CChooseDir.h"
#include "ui/tables/CChooseFileRef.h"
#include "util/files/FileRefs.h"
#include "util/files/FileRegistries.h"

namespace officetest {

namespace fs = std::filesystem;
using uitest::chooser::ClickItem;
using uitest::chooser::ClickRow;
using uitest::chooser::FrontChooser;
using uitest::chooser::ListOf;

// Without the program's cursors: the framework's helpers only.
class OfficeTestApp : public CKeelixApp {
 public:
  void MakeHelpers() override { CApplication::MakeHelpers(); }
};

// Records the scans; a scan may run a test's action and marks the folders
// scanned, as the real one does.
class RecordingOfficeApp : public scantest::TestOfficeApp {
 public:
  void ScanAppFolder(short kind) override {
    scantest::TestOfficeApp::ScanAppFolder(kind);
    if (onScan) onScan();
    if (gKeelixApp) gKeelixApp->SetFoldersScanned(true);
  }
  void BuildMatchFileList(CArray* list, ConstStringPtr name, OSType type) override {
    ::BuildMatchFileList(list, name, type);
  }
  std::function<void()> onScan;
};

class OfficeTest : public uitest::UiTest {
 protected:
  void SetUp() override {
    StartScreen(kScreenWidth, kScreenHeight, false);
    AddStartUpResources();
    for (const char* file : {"/resources/dialogs.json", "/resources/controls.json", "/resources/officefiles.json",
                             "/resources/fields.json", "/resources/waiting.json"})
      ASSERT_EQ(plat::LoadResourceFile(std::string(VQ_SOURCE_DIR) + file), plat::noErr);
    plat::AddResource({FourCC("MBAR"), 1, "", {{"menus", {1}}}});
    plat::AddResource({FourCC("MENU"), 1, "", {{"title", "File"}, {"items", {{{"text", "Quit#1"}}}}}});
    plat::ClearAlertsShown();
    plat::SetAlertPresenter(nullptr);
    SetMenuBarLayer(&menuBar);
    std::string pattern = (fs::temp_directory_path() / "vq-office-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root = fs::canonical(pattern);
    app = std::make_unique<OfficeTestApp>();
    app->SetHomeFolder(root / "home");
    app->IApplication(0, 4096, 1024, 512);
    gApplication->AssignIdleChore(&chore);
    SetOfficeApplication(&office);
  }
  void TearDown() override {
    SetOfficeApplication(nullptr);
    if (gApplication) gApplication->CancelIdleChore(&chore);
    app.reset();
    SetMenuBarLayer(nullptr);
    plat::ClearAlertsShown();
    std::error_code ec;
    fs::remove_all(root, ec);
    UiTest::TearDown();
  }

  // A file made below the test's folder, and its reference.
  FileRef MakeFile(const fs::path& relative) { return uitest::chooser::MakeFileRef(root / relative); }
  FileRef Customer(const fs::path& relative) {
    CustFileEntry entry;
    entry.ref = MakeFile(relative);
    app->GetCustomerFiles()->Add(&entry);
    return entry.ref;
  }
  FileRef Group(const fs::path& relative) {
    FileRef ref = MakeFile(relative);
    app->GetGroupFiles()->Add(&ref);
    return ref;
  }
  FileRef Useful(const fs::path& relative, OSType type) {
    UsefulFileEntry entry;
    entry.ref = MakeFile(relative);
    entry.type = type;
    app->GetUsefulFiles()->Add(&entry);
    return entry.ref;
  }
  // Where a reference leads, relative to the test's folder.
  std::string Where(const FileRef& ref) const {
    plat::FSSpec spec;
    fs::path path;
    if (!FileRef2FSSpec(ref, &spec) || plat::FSSpecToPath(spec, &path) != plat::noErr) return "?";
    return path.lexically_relative(root).string();
  }


  BartenderLayer menuBar;
  fs::path root;
  std::unique_ptr<OfficeTestApp> app;
  RecordingOfficeApp office;
  uitest::PhaseChore chore;
};

}  // namespace officetest
