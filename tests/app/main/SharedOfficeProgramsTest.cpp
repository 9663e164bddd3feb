// Two installations of one office, each with its own Preferences and home
// folder, whose homes hold one alias of the shared office folder: their
// first runs one after the other, then both at once opening their contact
// lists on the office's group file at their first idle.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "contacts/records/CContactList.h"
#include "contacts/records/CCustGroupDoc.h"
#include "contacts/records/CCustInfo.h"
#include "contacts/records/CCustomer.h"
#include "documents/office/CPropsDoc.h"
#include "documents/office/CPropsUserList.h"
#include "documents/shared/CMultiUserDoc.h"
#include "framework/app/AppGlobals.h"
#include "platform/files/Aliases.h"
#include "platform/files/Files.h"
#include "platform/files/PreferencesFolder.h"
#include "prefs/CApplPrefs.h"
#include "prefs/CUserPrefs.h"
#include "store/objects/CIdleListDispose.h"
#include "tests/app/main/QuoteStartFixture.h"
#include "todo/records/CTodoDoc.h"

namespace programtest {
namespace shared_office_programs_test {

namespace fs = std::filesystem;

class SharedOfficePrograms : public QuoteStartTest {
 protected:
  void SetUp() override {
    QuoteStartTest::SetUp();
    office = folder / "shared office";
    fs::create_directories(office);
    std::ofstream(folder / "answers.txt") << "dialog 2115\n  item 6 off\n";
    for (const fs::path& install : installs()) {
      fs::create_directories(install / "app");
      std::error_code ec;
      fs::create_hard_link(VQ_PROGRAM, install / "app/vendiquill", ec);
      if (ec) fs::copy_file(VQ_PROGRAM, install / "app/vendiquill");
      fs::create_directory_symlink(office, install / "app/Office");
    }
  }
  void TearDown() override {
    CQuoteApp::DisposePendingLists();
    QuoteStartTest::TearDown();
  }
  std::vector<fs::path> installs() const { return {folder / "one", folder / "two"}; }
  // The shell line of a headless run of the installation, which writes its
  // exit status beside it.
  std::string RunLine(const fs::path& install, bool answers) const {
    const std::string i = "'" + install.string() + "'";
    return "(cd " + i + " && env HOME=" + i + "/home XDG_CONFIG_HOME=" + i +
           "/config VENDIQUILL_HEADLESS=1 VENDIQUILL_SCREEN=" + i +
           (answers ? " VENDIQUILL_ANSWERS='" + (folder / "answers.txt").string() + "'" : std::string()) +
           " timeout 120 " + i + "/app/vendiquill > " + i + "/out.txt 2>&1; echo $? > " + i + "/status)";
  }
  static void ExpectRanAndQuit(const fs::path& install) {
    std::ifstream status(install / "status");
    int code = -1;
    status >> code;
    std::ifstream out(install / "out.txt");
    const std::string said((std::istreambuf_iterator<char>(out)), std::istreambuf_iterator<char>());
    EXPECT_EQ(code, 0) << install << ": " << said;
    EXPECT_TRUE(fs::is_regular_file(install / "screen.png")) << install << " reached its loop: " << said;
  }
  // The application in-process as the installation, on its own folders.
  short StartAs(const fs::path& install) {
    home = install / "app";
    prefsFolder = install / "config/vendiquill";
    plat::SetPreferencesFolder(prefsFolder);
    return Start();
  }
  fs::path Spec(const fs::path& path, plat::FSSpec* spec) {
    (void)plat::PathToFSSpec(path, spec);
    return path;
  }
  // A to-do file in the installation's home folder owned by user `n`.
  void MakeTodoFile(const fs::path& path, unsigned long n) {
    const unsigned long local = CMultiUserDoc::LocalUserNumber();
    CMultiUserDoc::SetLocalUserNumber(n);
    std::unique_ptr<CTodoDoc> doc(new CTodoDoc);
    plat::FSSpec spec;
    Spec(path, &spec);
    EXPECT_TRUE(doc->DoSaveAs(&spec));
    CMultiUserDoc::SetLocalUserNumber(local);
  }
  // The office's group file with a customer in each of `names`' sub-files.
  void MakeGroupFile(const std::vector<std::string>& names) {
    const OSType signature = gSignature;
    gSignature = kCustCreator;
    plat::FSSpec spec;
    Spec(GroupFile(), &spec);
    {
      CMultiUserDoc group(0, 0, kGroupFileType);
      group.SetBuildsWindow(false);
      ASSERT_TRUE(group.DoSaveAs(&spec));
    }
    long sub = 1;
    for (const std::string& name : names) {
      auto* customer = new CCustomer(nullptr, sub++, false);
      CCustInfo doc(customer, kLoadMaskAll, false, true, true);
      customer->SetName(name.c_str());
      ASSERT_TRUE(doc.DoSaveAs(&spec));
    }
    gSignature = signature;
  }
  fs::path GroupFile() const { return office / "Team.cgp"; }
  fs::path SharedProps() const { return office / "Office Properties.prp"; }

  fs::path office;
};

TEST_F(SharedOfficePrograms, FirstRunsShareOnePropertiesFileAndBothListTheOfficeAtOnce) {
  // The first runs, one after the other: the first makes the properties
  // file in the office folder its alias leads to, the second finds it.
  for (const fs::path& install : installs()) {
    ASSERT_EQ(std::system(RunLine(install, true).c_str()), 0);
    ExpectRanAndQuit(install);
  }
  ASSERT_TRUE(fs::is_regular_file(SharedProps()));
  for (const fs::path& install : installs())
    EXPECT_FALSE(fs::exists(install / "app/Office Properties.prp")) << "no second properties file";

  // The office gets its users and its group file. Choosing who works at
  // an installation is the preferences window's; here each installation
  // gets a to-do file of its own user, as that window leaves it.
  ASSERT_EQ(StartAs(installs()[0]), 0) << Said();
  CPropsUserList* users = quote->GetPropsDoc()->Users();
  users->RefreshUser(1, "One");
  users->RefreshUser(2, "Two");
  MakeTodoFile(installs()[0] / "app/To Do one.tdo", 1);
  MakeTodoFile(installs()[1] / "app/To Do.tdo", 2);
  // The start-up record names no to-do file: each finds its own at home.
  quote->GetUserPrefsRecord()->Fields().todoFileAlias.reset();
  MakeGroupFile({"Acme Ltd", "Brill & Co"});
  RunAndExit();
  fs::rename(installs()[0] / "app/To Do one.tdo", installs()[0] / "app/To Do.tdo");

  // Both at once: each opens its contact list at the first idle and quits.
  std::string both;
  for (const fs::path& install : installs()) both += RunLine(install, false) + " & ";
  both += "wait";
  ASSERT_EQ(std::system(both.c_str()), 0);
  for (const fs::path& install : installs()) {
    ExpectRanAndQuit(install);
    // The list's index, written when the run quit, holds the group's customers.
    std::ifstream index(install / "app/Contact List.cdx", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(index)), std::istreambuf_iterator<char>());
    EXPECT_NE(bytes.find("Acme Ltd"), std::string::npos) << install;
    EXPECT_NE(bytes.find("Brill & Co"), std::string::npos) << install;
  }

  // Each machine file names the one properties file, which holds both
  // users' records; the group file opens whole.
  for (const fs::path& install : installs()) {
    SCOPED_TRACE(install);
    ASSERT_EQ(StartAs(install), 0) << Said();
    ASSERT_NE(quote->GetApplPrefs()->GetPropFile(), nullptr);
    EXPECT_EQ(fs::path(quote->GetApplPrefs()->GetPropFile()->path), SharedProps());
    for (long n = 1; n <= 2; ++n) {
      CUserPrefs record;
      record.SetResID(n);
      EXPECT_TRUE(quote->GetPropsDoc()->Read1Object(&record)) << "the record of user " << n;
    }
    RunAndExit();
  }
  ASSERT_EQ(StartAs(installs()[0]), 0) << Said();
  {
    CCustGroupDoc group;
    group.SetBuildsWindow(false);
    plat::FSSpec spec;
    Spec(GroupFile(), &spec);
    group.OpenFSFile(&spec);
    for (long sub : {1L, 2L}) EXPECT_NE(group.FindCustomerBySubID(sub), nullptr) << sub;
  }
  RunAndExit();
}

}  // namespace shared_office_programs_test
}  // namespace programtest
