#pragma once
// An office of the test's own: a home folder and whatever folders a test
// builds beside it, the application object's lower half with its
// registries, the machine preferences, and stand-ins for the office
// questions, the scan dialogs, the standard dialogs and the progress
// waiter, so the scans run without a window.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/CKeelixApp.h"
#include "app/office/OfficeFolderScan.h"
#include "framework/core/CArray.h"
#include "framework/core/CException.h"
#include "framework/core/Failures.h"
#include "platform/clock/Ticks.h"
#include "platform/files/Files.h"
#include "platform/resources/Resources.h"
#include "prefs/CApplPrefs.h"
#include "tests/platform/files/FileTestFolder.h"
#include "tests/util/files/OfficeScanFixture.h"
#include "ui/dialogs/CProgressStatus.h"
#include "util/files/FileRefs.h"
#include "util/files/FileRegistries.h"
#include "util/files/FileTypes.h"
#include "util/files/Folders.h"
#include "util/files/OfficeScan.h"

namespace officetest {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

class ScanApp : public CKeelixApp {
 public:
  bool GetPropsFileSpec(plat::FSSpec* spec) const override {
    if (!props) return false;
    *spec = *props;
    return true;
  }
  void BuildMergeMenu() override { ++mergeMenus; }

  std::optional<plat::FSSpec> props;
  int mergeMenus = 0;
};

// The merge-files folder lives in the machine preferences, as the
// application keeps it; what the scan's waiter said while the walk asked
// its questions is noted.
class OfficeApp : public scantest::TestOfficeApp {
 public:
  void GetMergeTemplatesFolder(plat::SInt16* v, plat::SInt32* d) override {
    short vol = 0;
    long dir = 0;
    if (prefs) prefs->GetMergeFolder(&vol, &dir);
    *v = vol;
    *d = plat::SInt32(dir);
  }
  void SetMergeTemplatesFolder(plat::SInt16 v, plat::SInt32 d) override {
    if (prefs) prefs->SetMergeFolder(v, d);
  }
  void GetMergeResultsFolderName(StringPtr name) override {
    if (gWaiter) waiterMessages.insert(gWaiter->GetMessageText());
    TestOfficeApp::GetMergeResultsFolderName(name);
  }

  CApplPrefs* prefs = nullptr;
  std::set<std::string> waiterMessages;
};

// The progress dialog as a scan drives it, without its window.
class RecordingWaiter : public CProgressStatus {
 public:
  RecordingWaiter() : CProgressStatus(short(1), 3, false, 0) {}
  void MakeStatusDialogue() override {}
  void DoWait() override {
    if (++waits == cancelAtWait) Failure(kFailCancelledByUser, 0);
  }
  void SetStage(long level, long position, long maximum) override {
    stages.push_back({level, position, maximum});
    if (level == cancelAtLevel) Failure(kFailCancelledByUser, 0);
    DoWait();
  }
  void SetOffset(long offset, long maximum) override { offsets.push_back({offset, maximum}); }

  struct Stage {
    long level, position, maximum;
    bool operator==(const Stage&) const = default;
  };
  std::vector<Stage> stages;
  std::vector<std::pair<long, long>> offsets;
  int waits = 0, cancelAtWait = -1;
  long cancelAtLevel = -1;
};

class OfficeFolderTest : public FileTestFolder {
 protected:
  void SetUp() override {
    FileTestFolder::SetUp();
    ASSERT_EQ(plat::LoadResourceFolder(plat::ApplicationResourceFolder()), plat::noErr);
    // The waiter's dialog never comes due: its time does not pass.
    plat::UseManualClock(true);
    InstallFileTypeResolver();
    gResolveAliases = true;
    gDuplicatePropsSoSynch = false;
    gLastCustSaveVRefNum = 0;
    gLastCustSaveDirID = 0;
    home = root / "home";
    fs::create_directories(home);
    app = std::make_unique<ScanApp>();
    app->SetHomeFolder(home);
    prefs = std::make_unique<CApplPrefs>();
    office.prefs = prefs.get();
    SetOfficeApplication(&office);
    SetOfficeScanDialogs(&dialogs);
    SetStandardDialogService(&standard);
    waiter = std::make_unique<RecordingWaiter>();
    gWaiter = waiter.get();
  }
  void TearDown() override {
    waiter.reset();
    SetWaiterService(nullptr);
    SetOfficeApplication(nullptr);
    SetOfficeScanDialogs(nullptr);
    SetStandardDialogService(nullptr);
    prefs.reset();
    app.reset();
    gResolveAliases = true;
    gDuplicatePropsSoSynch = false;
    plat::UseManualClock(false);
    FileTestFolder::TearDown();
  }

  void Write(const fs::path& path, const std::string& text = "x") {
    fs::create_directories(path.parent_path());
    WriteText(path, text);
  }
  FileRef RefOf(const fs::path& path) {
    FileRef ref;
    FSSpec2FileRef(SpecOf(path), &ref);
    return ref;
  }
  DirRef FolderRef(const fs::path& path) {
    DirRef ref;
    const plat::FSSpec spec = SpecOf(path);
    VRef2VolName(spec.vRefNum, ref.vName);
    EXPECT_EQ(GetFolderID(spec, &ref.dirID), plat::noErr) << path;
    return ref;
  }
  void Register(CArray* registry, const fs::path& path) {
    FileRef ref = RefOf(path);
    registry->Add(&ref);
  }
  void RegisterCustomer(const fs::path& path) {
    CustFileEntry entry;
    entry.ref = RefOf(path);
    app->GetCustomerFiles()->Add(&entry);
  }
  void RegisterTyped(const fs::path& path, OSType type) {
    UsefulFileEntry entry;
    entry.ref = RefOf(path);
    entry.type = type;
    app->GetUsefulFiles()->Add(&entry);
  }
  void RegisterFolder(const fs::path& path) {
    DirRef ref = FolderRef(path);
    app->GetScanFolders()->Add(&ref);
  }
  bool FolderRegistered(const fs::path& path) {
    DirRef ref = FolderRef(path);
    return app->GetScanFolders()->Search(&ref, FindDirRefInList) >= 0;
  }

  // The names of a registry's entries, which begin with a FileRef (or, for
  // the merge files, a file specification), sorted.
  static Names RefNames(CArray* registry) {
    Names names;
    std::vector<char> entry(std::size_t(registry->GetElementSize()));
    for (long i = 1; i <= registry->GetNumItems(); ++i) {
      registry->GetArrayItem(entry.data(), i);
      names.emplace_back(plat::PStringView(reinterpret_cast<FileRef*>(entry.data())->name));
    }
    std::sort(names.begin(), names.end());
    return names;
  }
  static Names MergeNames(CArray* registry) {
    Names names;
    for (long i = 1; i <= registry->GetNumItems(); ++i) {
      MergeFileEntry entry;
      registry->GetArrayItem(&entry, i);
      names.emplace_back(plat::PStringView(entry.spec.name));
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  // How often a folder holding `items` items had its items walked: the
  // walker reports each folder's first item as position 1 of their count
  // (a count no registry of the test reaches).
  long WalksOfFolderWith(long items) const {
    return std::count_if(waiter->stages.begin(), waiter->stages.end(), [&](const RecordingWaiter::Stage& s) {
      return s.position == 1 && s.maximum == items;
    });
  }

  fs::path home;
  std::unique_ptr<ScanApp> app;
  std::unique_ptr<CApplPrefs> prefs;
  OfficeApp office;
  scantest::TestScanDialogs dialogs;
  scantest::TestStandardDialogs standard;
  std::unique_ptr<RecordingWaiter> waiter;
};

}  // namespace officetest
