// The program's start and links over the office's registries: the
// properties file found among the office's files, the default layouts of a
// first start, the registries' changes reaching the application, and a
// link's choice mode deciding whether the user is asked.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "framework/core/CArray.h"
#include "framework/core/LogWindow.h"
#include "framework/core/PStrings.h"
#include "platform/files/Aliases.h"
#include "platform/files/Files.h"
#include "platform/resources/Resources.h"
#include "platform/text/Utf8.h"
#include "prefs/CApplPrefs.h"
#include "prefs/CUserPrefs.h"
#include "prefs/PrefsIds.h"
#include "tests/app/main/HeadlessProgram.h"
#include "tests/app/main/QuoteStartFixture.h"
#include "tests/ui/dialogs/ChooserDriver.h"
#include "util/dates/DateTime.h"
#include "util/files/FileRefs.h"
#include "util/files/FileRegistries.h"
#include "util/files/Folders.h"
#include "util/files/OfficeScan.h"

namespace programtest {
namespace office_registries_start_test {

namespace fs = std::filesystem;
using plat::FourCC;

// The menus' state is the application's own; the test reads it here, and
// the scans asked of the application.
class ProbeApp : public CQuoteApp {
 public:
  using CQuoteApp::catPriceMenuStale;
  using CQuoteApp::groupMenuStale;
  using CQuoteApp::reportMenuStale;
  void ScanAppFolder(short kind) override {
    scans.push_back(kind);
    CQuoteApp::ScanAppFolder(kind);
  }
  std::vector<short> scans;
};

class OfficeRegistriesStartTest : public QuoteStartTest {
 protected:
  void TearDown() override {
    SetDateTimeSource({});
    QuoteStartTest::TearDown();
  }
  short StartProbe() {
    const short code = Start<ProbeApp>();
    probe = static_cast<ProbeApp*>(quote);
    return code;
  }
  ProbeApp* probe = nullptr;
};

TEST_F(OfficeRegistriesStartTest, AFirstStartFindsThePropertiesFileAmongTheOfficesFiles) {
  FirstRun();
  // The office's file moved into a folder of the office, and this machine
  // starts afresh.
  const fs::path shared = home / "Shared" / PropsFile().filename();
  fs::create_directories(shared.parent_path());
  fs::rename(PropsFile(), shared);
  fs::remove_all(prefsFolder);
  AnswerFirstStartChoice();
  ASSERT_EQ(Start(), 0) << Said();
  ASSERT_NE(quote->GetApplPrefs()->GetPropFile(), nullptr);
  EXPECT_EQ(fs::path(quote->GetApplPrefs()->GetPropFile()->path), shared);
  EXPECT_FALSE(fs::exists(PropsFile())) << "no second properties file is made";
  RunAndExit();
}

TEST_F(OfficeRegistriesStartTest, AFirstStartTakesTheLayoutsOfTheDefaultNames) {
  const std::string quoteName = plat::IndString(prefs::kDefaultFileNames, 5) + ".lyt";
  const std::string invoiceOld = plat::IndString(prefs::kDefaultFileNames, 12) + ".lyt";
  fs::create_directories(home / "Layouts");
  std::ofstream(home / "Layouts" / quoteName) << "x";
  std::ofstream(home / "Layouts" / invoiceOld) << "x";
  AnswerFirstStartChoice();
  ASSERT_EQ(Start(), 0) << Said();
  CUserPrefs* prefs = quote->GetUserPrefsRecord();
  struct Case {
    short kind;
    std::string expected;  // empty: none
  };
  const Case cases[] = {{3, quoteName}, {4, invoiceOld}, {5, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    FileRef ref;
    const bool has = prefs->GetDefaultLayout(&ref, c.kind);
    EXPECT_EQ(has, !c.expected.empty());
    if (has) {
      EXPECT_EQ(plat::PStringView(ref.name), c.expected);
      EXPECT_TRUE(FileRefExists(ref));
    }
  }
  RunAndExit();

  // A later start leaves the defaults to the user.
  fs::remove(home / "Layouts" / quoteName);
  std::ofstream(home / "Layouts" / "Other" ) << "x";
  ASSERT_EQ(Start(), 0) << Said();
  FileRef ref;
  ASSERT_TRUE(quote->GetUserPrefsRecord()->GetDefaultLayout(&ref, 3));
  EXPECT_EQ(plat::PStringView(ref.name), quoteName) << "not looked for again after the first start";
  RunAndExit();
}

TEST_F(OfficeRegistriesStartTest, RegistryChangesStampTheTimeAndMarkTheMenusThatListThem) {
  AnswerFirstStartChoice();
  ASSERT_EQ(StartProbe(), 0) << Said();
  const LongDateTime now = LongDateToSeconds(2026, 3, 14, 9, 30, 0);
  SetDateTimeSource([now] { return now; });

  CustFileEntry customer;
  customer.ref = uitest::chooser::MakeFileRef(home / "Customers" / "Smith.cus");
  FileRef group = uitest::chooser::MakeFileRef(home / "Groups" / "Trade.cgp");
  UsefulFileEntry useful;
  useful.ref = uitest::chooser::MakeFileRef(home / "Shared" / "Prices.pls");
  useful.type = FourCC("PLst");
  DirRef folder;
  CArray* customers = quote->GetCustomerFiles();
  CArray* groups = quote->GetGroupFiles();
  CArray* usefuls = quote->GetUsefulFiles();

  struct Case {
    const char* what;
    std::function<void()> change;
    bool stamped, group, lists;
  };
  const Case cases[] = {
      {"customer added", [&] { customers->Add(&customer); }, true, false, false},
      {"customer changed", [&] { customers->SetArrayItem(&customer, customers->GetNumItems()); }, true, false, false},
      {"customer removed", [&] { customers->DeleteItem(customers->GetNumItems()); }, true, false, false},
      {"group added", [&] { groups->Add(&group); }, true, true, false},
      {"group removed", [&] { groups->DeleteItem(groups->GetNumItems()); }, true, true, false},
      {"useful file added", [&] { usefuls->Add(&useful); }, false, false, true},
      {"useful file changed", [&] { usefuls->SetArrayItem(&useful, usefuls->GetNumItems()); }, false, false, true},
      {"folder added", [&] { quote->GetScanFolders()->Add(&folder); }, false, false, false},
      {"alias added", [&] { quote->GetFolderAliases()->Add(&group); }, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    quote->SetCustFilesChanged(0);
    probe->groupMenuStale = probe->reportMenuStale = probe->catPriceMenuStale = false;
    c.change();
    EXPECT_EQ(quote->GetLastCustFileArrayMod(), c.stamped ? (unsigned long)now : 0ul);
    EXPECT_EQ(probe->groupMenuStale, c.group);
    EXPECT_EQ(probe->reportMenuStale, c.lists);
    EXPECT_EQ(probe->catPriceMenuStale, c.lists);
  }
  RunAndExit();
}

TEST_F(OfficeRegistriesStartTest, AnotherCopyOfThePropertiesFileOrAnAwayCopyScansAgainOnceTheFileIsOpen) {
  FirstRun();
  const fs::path away = home / plat::IndString(prefs::kFolderNames, 13) / plat::IndString(prefs::kFolderNames, 22);
  struct Case {
    const char* what;
    bool duplicate, away;
    bool rescanned;
  };
  const Case cases[] = {{"neither", false, false, false},
                        {"another copy met", true, false, true},
                        {"away from the office", false, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.away) fs::create_directories(away);
    gDuplicatePropsSoSynch = c.duplicate;
    ASSERT_EQ(StartProbe(), 0) << Said();
    const bool rescanned = std::find(probe->scans.begin(), probe->scans.end(), 21) != probe->scans.end();
    EXPECT_EQ(rescanned, c.rescanned);
    EXPECT_FALSE(gDuplicatePropsSoSynch) << "cleared by the rescan";
    RunAndExit();
    std::error_code ec;
    fs::remove_all(home / plat::IndString(prefs::kFolderNames, 13), ec);
    user.met_.clear();
  }
}

TEST_F(OfficeRegistriesStartTest, ALinksChoiceModeDecidesWhetherTheUserChooses) {
  for (const char* file : {"North/Jones.cus", "South/Jones.cus"}) {
    fs::create_directories((home / file).parent_path());
    std::ofstream(home / file) << "x";
  }
  FirstRun();
  ASSERT_EQ(Start(), 0) << Said();
  Str255 name = {};
  plat::SetPString(name, "Jones.cus");
  plat::FSSpec found;
  EXPECT_FALSE(quote->FindLostFile(name, FourCC("Cust"), 1, &found));
  EXPECT_TRUE(user.met_.empty()) << "mode 1 does not ask: " << Said();

  // Cancel.
  user.answers.push_back([](CWindow* dialog) {
    auto* pane = dynamic_cast<CPane*>(dialog->FindViewByID(3));
    ASSERT_NE(pane, nullptr);
    const Point at = uitest::PaneCentreOnScreen(pane);
    plat::ScriptMouse({{at, true}, {at, false}});
    plat::PostEvent({.eventClass = plat::kEventClassMouse, .kind = plat::kEventMouseDown, .where = at});
    plat::PostEvent({.eventClass = plat::kEventClassMouse, .kind = plat::kEventMouseUp, .where = at});
  });
  EXPECT_FALSE(quote->FindLostFile(name, FourCC("Cust"), 3, &found)) << "cancelled";
  ASSERT_EQ(user.met_.size(), 1u) << Said();
  EXPECT_EQ(user.met_[0].message, ReplaceParam(plat::IndString(2002, 44), "Jones.cus", 0));
  RunAndExit();
}

// The error log's entries while the test lives.
class LogEntries : public LogWindowSink {
 public:
  LogEntries() { SetLogWindowSink(this); }
  ~LogEntries() override { SetLogWindowSink(nullptr); }
  void Open() override {}
  void Append(std::string_view entry, std::string_view) override { entries.emplace_back(entry); }
  std::vector<std::string> entries;
};

DirRef FolderRecord(const fs::path& folder) {
  plat::FSSpec spec;
  EXPECT_EQ(plat::PathToFSSpec(folder, &spec), plat::noErr) << folder;
  DirRef ref;
  VRef2VolName(spec.vRefNum, ref.vName);
  plat::SInt32 dirID = 0;
  EXPECT_EQ(GetFolderID(spec, &dirID), plat::noErr) << folder;
  ref.dirID = dirID;
  return ref;
}

bool Registered(CArray* folders, DirRef ref) {
  ref.mark = 0;
  return folders->Search(&ref, FindDirRefInList) >= 0;
}

// A branch office's folder was registered by an earlier run and has been
// deleted since: the next scan drops it and the error log says so, while a
// registered folder still there keeps its record and its files.
TEST_F(OfficeRegistriesStartTest, ARegisteredFolderThatHasGoneIsDroppedWithANoteOnTheErrorLog) {
  const fs::path branch = folder / "Branch", kept = folder / "Kept";
  for (const fs::path& f : {branch / "Far.cus", kept / "Near.cus"}) {
    fs::create_directories(f.parent_path());
    std::ofstream(f) << "x";
  }
  // With its merge folder in place the start keeps the stored registry
  // rather than scanning the office afresh.
  fs::create_directories(home / plat::IndString(kFolderNamesList, kMergeTemplatesFolder));
  const DirRef branchRecord = FolderRecord(branch), keptRecord = FolderRecord(kept);
  FirstRun([&] {
    for (DirRef record : {branchRecord, keptRecord}) quote->GetScanFolders()->Add(&record);
  });
  fs::remove_all(branch);

  ASSERT_EQ(Start(), 0) << Said();
  ASSERT_TRUE(Registered(quote->GetScanFolders(), branchRecord)) << "the registry as the last run stored it";
  LogEntries log;
  quote->ScanAppFolder(office::kScanFirstUse);
  EXPECT_FALSE(Registered(quote->GetScanFolders(), branchRecord)) << "the folder that has gone";
  EXPECT_TRUE(Registered(quote->GetScanFolders(), keptRecord));
  std::vector<std::string> customers;
  for (long i = 1; i <= quote->GetCustomerFiles()->GetNumItems(); ++i) {
    CustFileEntry entry;
    quote->GetCustomerFiles()->GetArrayItem(&entry, i);
    customers.emplace_back(plat::PStringView(entry.ref.name));
  }
  EXPECT_EQ(customers, std::vector<std::string>{"Near.cus"});
  ASSERT_EQ(log.entries.size(), 1u);
  EXPECT_NE(log.entries[0].find("no longer there"), std::string::npos) << log.entries[0];
  EXPECT_NE(log.entries[0].find(std::to_string(branchRecord.dirID)), std::string::npos) << log.entries[0];
  RunAndExit();

  // Dropped for good: the next start's registry no longer holds it.
  ASSERT_EQ(Start(), 0) << Said();
  EXPECT_FALSE(Registered(quote->GetScanFolders(), branchRecord));
  EXPECT_TRUE(Registered(quote->GetScanFolders(), keptRecord));
  RunAndExit();
}

// Run from the build, the program's office is the folder that holds it and
// its scan walks all below it: no test's home, with its office, lies there.
TEST(ProgramFolderTest, NoTestsHomeLiesInTheFolderThatHoldsTheProgram) {
  const fs::path programFolder = fs::weakly_canonical(fs::path(VQ_PROGRAM).parent_path());
  const char* ownHome = std::getenv("HOME");
  ASSERT_NE(ownHome, nullptr);
  for (const fs::path& testFolder : {fs::path(VQ_TEST_HOME), fs::path(ownHome)}) {
    const fs::path inside = fs::weakly_canonical(testFolder);
    const auto programEnd =
        std::mismatch(programFolder.begin(), programFolder.end(), inside.begin(), inside.end()).first;
    EXPECT_NE(programEnd, programFolder.end()) << inside << " lies below the program's folder " << programFolder;
  }
}

// The user's own program, run from a copy of the build in a folder of the
// test's with a home of the user's, as `make run` runs it after `make test`.
class UsersProgram : public headlessprogram::HeadlessProgramTest {
 public:
  void TestBody() override {}
  using HeadlessProgramTest::folder;
  using HeadlessProgramTest::Run;
  using HeadlessProgramTest::SetUp;
  using HeadlessProgramTest::TearDown;
};

// Every file below `root` whose bytes hold `text`. The program's own copy
// is among them, hundreds of megabytes under the sanitizers: each file is
// read in one call, not a character at a time.
std::vector<fs::path> FilesHolding(const fs::path& root, const std::string& text) {
  std::vector<fs::path> found;
  std::error_code ec;
  for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    std::ifstream in(it->path(), std::ios::binary);
    std::string bytes(std::size_t(it->file_size(ec)), '\0');
    in.read(bytes.data(), std::streamsize(bytes.size()));
    bytes.resize(std::size_t(in.gcount()));
    if (bytes.find(text) != std::string::npos) found.push_back(it->path());
  }
  return found;
}

// A test's office, made by a start like every test's, stays the test's: the
// program the user runs afterwards from the build, with the user's own
// home, starts cleanly, and none of its files (its folder registry, its
// office, its preferences and log) names the test's folders.
TEST_F(OfficeRegistriesStartTest, AProgramRunAfterTheTestsKnowsNoneOfTheirFolders) {
  FirstRun();
  ASSERT_TRUE(fs::exists(PropsFile()));
  UsersProgram user;
  user.SetUp();
  ASSERT_FALSE(::testing::Test::HasFatalFailure());
  std::string said;
  EXPECT_EQ(user.Run("", &said), 0) << said;
  EXPECT_EQ(said.find("-43"), std::string::npos) << said;
  EXPECT_TRUE(fs::exists(user.folder / "app" / "Office Properties.prp")) << "the user's office is the program's folder";
  // The test's office, and the folder of everything its start wrote.
  for (const fs::path& test : {home, folder}) {
    const std::vector<fs::path> naming = FilesHolding(user.folder, test.string());
    EXPECT_TRUE(naming.empty()) << naming.front() << " names " << test;
  }
  user.TearDown();
}

}  // namespace office_registries_start_test
}  // namespace programtest
