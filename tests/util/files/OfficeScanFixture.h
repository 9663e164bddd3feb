#pragma once
// An office tree in a temporary folder, with test stand-ins for the
// application, the scan dialogs and the standard dialogs.

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/CArray.h"
#include "framework/core/Failures.h"
#include "platform/files/FileTestFolder.h"
#include "platform/resources/Resources.h"
#include "platform/text/Utf8.h"
#include "util/files/FileRefs.h"
#include "util/files/FileRegistries.h"
#include "util/files/FileTypes.h"
#include "util/files/Folders.h"
#include "util/files/OfficeScan.h"
#include "util/services/OfficeApplication.h"
#include "util/services/OfficeScanDialogs.h"
#include "util/services/StandardDialogService.h"
#include "util/services/WaiterService.h"

namespace scantest {

// Keeps its whole state in plain fields, so a test can assign a fresh TestOfficeApp over it and
// start again while the installed pointer stays valid.
class TestOfficeApp : public COfficeApplication {
 public:
  bool UserPrefsExist() override { return prefsExist; }
  bool GetMergeResultsFolder(plat::FSSpec* folder) override {
    if (!hasMergeResults) return false;
    *folder = mergeResults;
    return true;
  }
  void GetMergeResultsFolderName(StringPtr name) override { plat::SetPString(name, mergeResultsName); }
  // The folder's name is kept as well, so a test can tell which folder was adopted without
  // comparing ids.
  bool SetMergeResultsFolder(const plat::FSSpec& folder) override {
    mergeResults = folder;
    hasMergeResults = true;
    mergeResultsName = std::string(plat::PStringView(folder.name));
    return true;
  }
  bool SaveMergeResultsAutomatically() override { return automatic; }
  // Turns true once SetDefaultCatalogue has stored a name.
  bool HasDefaultCatalogue() override { return !defaultCatalogue.empty(); }
  void SetDefaultCatalogue(const plat::FSSpec& file) override {
    defaultCatalogue = std::string(plat::PStringView(file.name));
  }
  void SetLabelTemplate(const FileRef& file) override { labelTemplate = std::string(plat::PStringView(file.name)); }
  void GetMergeTemplatesFolder(plat::SInt16* v, plat::SInt32* d) override {
    *v = templatesVol;
    *d = templatesDir;
  }
  void SetMergeTemplatesFolder(plat::SInt16 v, plat::SInt32 d) override {
    templatesVol = v;
    templatesDir = d;
  }
  // The folder id comes first here, while the merge templates pair above takes the volume first.
  void GetHomeFolder(plat::SInt32* d, plat::SInt16* v) override {
    *d = homeDir;
    *v = homeVol;
  }
  bool AwayFromOffice() override { return away; }
  bool PropertiesDocOpen() override { return propsOpen; }
  bool DoingReturnSync() override { return returnSync; }
  void DoCommand(long command) override { commands.push_back(command); }
  void Quit() override { ++quits; }
  void ScanAppFolder(short kind) override { scans.push_back(kind); }
  void BuildMatchFileList(CArray*, ConstStringPtr, OSType) override {}
  // Answers for one command number only. The starting value of -1 stands for no template set up.
  bool GetMergeTemplate(long command, plat::FSSpec* file) override {
    if (command != mergeCommand) return false;
    *file = mergeTemplate;
    return true;
  }

  bool prefsExist = true, automatic = false, away = false, propsOpen = true, returnSync = false;
  bool hasMergeResults = false;
  plat::FSSpec mergeResults;
  std::string mergeResultsName, defaultCatalogue, labelTemplate;
  plat::SInt16 templatesVol = 0, homeVol = 0;
  plat::SInt32 templatesDir = 0, homeDir = 0;
  long mergeCommand = -1;
  plat::FSSpec mergeTemplate;
  std::vector<long> commands;
  std::vector<short> scans;
  int quits = 0;
};

// One object plays both the scan dialogs and the waiter, so SetUp installs it twice and a test
// finds waits, stages and dialog answers in one place.
class TestScanDialogs : public COfficeScanDialogs, public CWaiterService {
 public:
  void DoWait() override {
    // The count rises before the comparison, so cancelAtWait = 3 lets two waits pass and fails on
    // the third, and -1 never matches. A test that has already scanned must set waits back to 0
    // first.
    if (++waits == cancelAtWait) Failure(18, 0);
  }
  void SetStage(long level, long position, long maximum) override {
    stages.push_back({level, position, maximum});
  }
  // Records how many copies it was shown but removes none, so the array keeps its length even when
  // the answer is true.
  bool DeleteSurplusCopies(CArray* copies, short, short index) override {
    shownCopies = copies->GetNumItems();
    messageIndex = index;
    return deleteAnswer;
  }
  // The name and the chosen file are filled in only when saveAnswer is true. On a refusal both
  // stay as the caller had them.
  bool AskSaveFile(const char*, StringPtr name, const plat::FSSpec* start, plat::FSSpec* chosen) override {
    ++saveDialogs;
    startedIn = start != nullptr;
    if (!saveAnswer) return false;
    *chosen = saveChoice;
    plat::SetPString(name, plat::PStringView(saveChoice.name));
    return true;
  }

  int waits = 0, cancelAtWait = -1;
  struct Stage {
    long level, position, maximum;
  };
  std::vector<Stage> stages;
  // Stays at -1 until the dialog is shown, which sets "no dialog" apart from a dialog with an
  // empty list.
  long shownCopies = -1;
  short messageIndex = 0;
  bool deleteAnswer = true;
  int saveDialogs = 0;
  bool startedIn = false, saveAnswer = false;
  plat::FSSpec saveChoice;
};

class TestStandardDialogs : public CStandardDialogService {
 public:
  void AlertDialog(ConstStringPtr message) override { alerts.emplace_back(plat::PStringView(message)); }
  // The "#" marks an alert given by string index, so index 5 is recorded as "#5" beside alerts
  // recorded by their text.
  void AlertDialogString(short, short index) override { alerts.push_back("#" + std::to_string(index)); }
  bool ConfirmDialog(ConstStringPtr message, short ok, short cancel, short) override {
    questions.emplace_back(plat::PStringView(message));
    titles.push_back({ok, cancel});
    return confirmAnswer;
  }
  std::vector<std::string> alerts, questions;
  std::vector<std::pair<short, short>> titles;
  // Questions are refused unless a test says otherwise.
  bool confirmAnswer = false;
};

class OfficeScanTest : public FileTestFolder {
 protected:
  void SetUp() override {
    FileTestFolder::SetUp();
    for (const char* file : {"/resources/officefiles.json", "/resources/fields.json", "/resources/dates.json", "/resources/alerts.json"})
      ASSERT_EQ(plat::LoadResourceFile(std::string(VQ_SOURCE_DIR) + file), plat::noErr) << file;
    InstallFileTypeResolver();
    // A refused question during a scan turns this off and it stays off, so it is set again here
    // and in TearDown to keep one test's refusal out of the next.
    gResolveAliases = true;
    gLastCustSaveVRefNum = 0;
    gLastCustSaveDirID = 0;
    gDuplicatePropsSoSynch = false;
    SetOfficeApplication(&app);
    SetOfficeScanDialogs(&dialogs);
    SetWaiterService(&dialogs);
    SetStandardDialogService(&standard);
    office = docs / "Office";
    std::filesystem::create_directories(office);
  }
  void TearDown() override {
    // The installed pointers refer to members of this fixture, so they must be withdrawn before
    // the fixture is destroyed.
    SetOfficeApplication(nullptr);
    SetOfficeScanDialogs(nullptr);
    SetWaiterService(nullptr);
    SetStandardDialogService(nullptr);
    gResolveAliases = true;
    FileTestFolder::TearDown();
  }

  // Volume and id of a folder.
  std::pair<plat::SInt16, plat::SInt32> Folder(const std::filesystem::path& path) {
    plat::FSSpec spec = SpecOf(path);
    plat::SInt32 dirID = 0;
    // A failure is noted without stopping, because an ASSERT cannot be used in a function that
    // returns a value. The id is then whatever the failed call left.
    EXPECT_EQ(GetFolderID(spec, &dirID), plat::noErr) << path;
    return {spec.vRefNum, dirID};
  }
  void Write(const std::filesystem::path& path, const std::string& text = "x") {
    std::filesystem::create_directories(path.parent_path());
    WriteText(path, text);
  }

  // Owns one array for each kind of result. Passing the same set to Scan again continues from its
  // contents, including the marks on its folders, while a new set starts empty.
  struct Registries {
    std::unique_ptr<CArray> customers{NewCustFileRegistry()}, groups{NewFileRefRegistry()},
        folders{NewDirRefRegistry()}, aliases{NewFileRefRegistry()}, merges{NewMergeFileRegistry()},
        useful{NewUsefulFileRegistry()};
  };
  // Without the folders registry there are no marks to remember, so a repeated scan goes through
  // the tree again.
  void Scan(Registries& r, const std::filesystem::path& folder, bool withFolders = true) {
    auto [vol, dir] = Folder(folder);
    short depth = 0;
    GetDirFiles(r.customers.get(), r.groups.get(), dir, vol, withFolders ? r.folders.get() : nullptr,
                r.aliases.get(), r.merges.get(), r.useful.get(), &depth);
    EXPECT_EQ(depth, 0) << "the depth comes back as it went in";
  }

  // The names of an array's entries, which begin with a FileRef.
  static std::vector<std::string> RefNames(CArray* a) {
    std::vector<std::string> names;
    // The buffer takes the array's own element size, so entries larger than a FileRef fit whole
    // and the cast reads only their beginning. Array items count from 1.
    std::vector<char> entry(std::size_t(a->GetElementSize()));
    for (long i = 1; i <= a->GetNumItems(); ++i) {
      a->GetArrayItem(entry.data(), i);
      names.emplace_back(plat::PStringView(reinterpret_cast<FileRef*>(entry.data())->name));
    }
    // Sorting frees the tests from the order in which entries were added.
    std::sort(names.begin(), names.end());
    return names;
  }
  // The same reading for arrays whose entries begin with an FSSpec, such as those GetDir fills.
  static std::vector<std::string> SpecNames(CArray* a) {
    std::vector<std::string> names;
    std::vector<char> entry(std::size_t(a->GetElementSize()));
    for (long i = 1; i <= a->GetNumItems(); ++i) {
      a->GetArrayItem(entry.data(), i);
      names.emplace_back(plat::PStringView(reinterpret_cast<plat::FSSpec*>(entry.data())->name));
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  TestOfficeApp app;
  TestScanDialogs dialogs;
  TestStandardDialogs standard;
  std::filesystem::path office;
};

using Names = std::vector<std::string>;

}  // namespace scantest
