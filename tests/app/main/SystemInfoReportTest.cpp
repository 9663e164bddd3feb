// The report of the installation that a user sends to support: asked for
// in a save dialog, listing the program's files and every registry of the
// office as it stands, with the local user's rights; never a secret; and
// on a failure the text so far in a window of its own.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "app/main/ProgramBuild.h"
#include "documents/base/CTextEditor.h"
#include "documents/office/CPropsDoc.h"
#include "documents/office/PropsIds.h"
#include "documents/privileges/CFilePrivUsers.h"
#include "framework/core/CArray.h"
#include "framework/core/CException.h"
#include "framework/windows/CDesktop.h"
#include "framework/windows/WindowGlobals.h"
#include "platform/dialogs/StandardFile.h"
#include "platform/files/Files.h"
#include "platform/memory/Memory.h"
#include "platform/text/Utf8.h"
#include "prefs/CEMailAccount.h"
#include "prefs/CUserPrefs.h"
#include "tests/app/main/OwnCustomerFiles.h"
#include "tests/app/main/QuoteStartFixture.h"
#include "ui/text/SpecialFields.h"
#include "util/files/FileRefs.h"
#include "util/files/FileRegistries.h"
#include "util/files/Folders.h"

namespace programtest {
namespace system_info_report_test {

namespace fs = std::filesystem;
using plat::FourCC;

class SystemInfoReportTest : public QuoteStartTest {
 protected:
  void SetUp() override {
    QuoteStartTest::SetUp();
    plat::ClearFileDialogScript();
  }
  void TearDown() override {
    plat::ClearFileDialogScript();
    QuoteStartTest::TearDown();
  }

  static std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  static void Write(const fs::path& p) {
    fs::create_directories(p.parent_path());
    std::ofstream(p) << "x";
  }
  static plat::FSSpec Spec(const fs::path& p) {
    plat::FSSpec spec;
    EXPECT_EQ(plat::PathToFSSpec(p, &spec), plat::noErr) << p;
    return spec;
  }
  static FileRef Ref(const fs::path& p) {
    FileRef ref;
    FSSpec2FileRef(Spec(p), &ref);
    return ref;
  }
  static long FolderID(const fs::path& p) {
    plat::SInt32 id = 0;
    EXPECT_EQ(GetFolderID(Spec(p), &id), plat::noErr) << p;
    return id;
  }
  // The line the report writes for an existing file or folder.
  static std::string PathLine(const fs::path& p) {
    return p.string() + " parId=" + std::to_string(FolderID(p.parent_path()));
  }
  static std::string VolumeOf(const fs::path& p) { return std::string(plat::PStringView(Ref(p).vName)); }

  // Runs the report, saved as the user confirms the proposed name.
  std::string Report() {
    plat::PushFileDialogAnswer(plat::FileDialogAnswer::Choose(home / "Vendiquill System Info.txt"));
    EXPECT_TRUE(quote->DisplaySystemInfo());
    EXPECT_FALSE(plat::FileDialogsShown().empty());
    if (!plat::FileDialogsShown().empty()) {
      EXPECT_EQ(plat::FileDialogsShown().back().kind, plat::FileDialogKind::save);
      EXPECT_EQ(plat::FileDialogsShown().back().defaultName, "Vendiquill System Info.txt");
    }
    return Read(home / "Vendiquill System Info.txt");
  }
  // The lines that change with the day and the build, masked.
  static std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    static const std::regex masked("^(Built|Build|Today's date): .+$");
    for (std::string line; std::getline(in, line);) lines.push_back(std::regex_replace(line, masked, "$1: *"));
    return lines;
  }
};

TEST_F(SystemInfoReportTest, ListsTheProgramsFilesAndEveryRegistryAsItStands) {
  AnswerFirstStartChoice();
  ASSERT_EQ(Start(), 0) << Said();
  CPropsDoc* props = quote->GetPropsDoc();
  ASSERT_NE(props, nullptr);

  // The office as the test lays it out, in place of what the scan found.
  for (CArray* registry : {quote->GetMergeFiles(), quote->GetCustomerFiles(), quote->GetGroupFiles(),
                           quote->GetUsefulFiles(), quote->GetFolderAliases(), quote->GetScanFolders()})
    registry->DeleteItems();
  const fs::path letter = home / "Merge" / "Letter.rtf";
  Write(letter);
  MergeFileEntry merge;
  merge.spec = Spec(letter);
  merge.kind = 1;
  quote->GetMergeFiles()->Add(&merge);

  // A customer whose file lets the local user see it only; one whose file
  // was deleted; one on a volume that is not mounted.
  fs::create_directories(home / "Contacts");
  SaveOwnCustomerFiles(home / "Contacts", {"Smith.cus"});
  CFilePrivUsers onlySee;
  onlySee.Entries().push_back(FilePrivEntry{kRightSee, 0, props->Users()->GetLocalUser()});
  ASSERT_TRUE(props->Privileges()->SetFilesUserPrivs(Ref(home / "Contacts" / "Smith.cus"), FourCC("Cust"), &onlySee));
  // The rights as a user without administrator rights has them.
  HandAdministrationToAnotherUser();
  Write(home / "Contacts" / "Gone.cus");
  CustFileEntry smith, gone, far;
  smith.ref = Ref(home / "Contacts" / "Smith.cus");
  gone.ref = Ref(home / "Contacts" / "Gone.cus");
  fs::remove(home / "Contacts" / "Gone.cus");
  plat::SetPString(far.ref.vName, "Nowhere:");
  far.ref.parID = 77;
  plat::SetPString(far.ref.name, "Far.cus");
  for (CustFileEntry* entry : {&smith, &gone, &far}) quote->GetCustomerFiles()->Add(entry);

  const fs::path group = home / "North-East.cgp";
  Write(group);
  FileRef groupRef = Ref(group);
  quote->GetGroupFiles()->Add(&groupRef);
  const fs::path layout = home / "Layouts" / "Quote.lyt";
  Write(layout);
  UsefulFileEntry useful;
  useful.ref = Ref(layout);
  useful.type = FourCC("QtLt");
  quote->GetUsefulFiles()->Add(&useful);

  // An alias that leads to a folder, one whose folder was deleted, and one
  // on a volume that is not mounted.
  fs::create_directories(home / "Prices");
  fs::create_directories(home / "Old Prices");
  fs::create_directory_symlink(home / "Prices", home / "Prices alias");
  fs::create_directory_symlink(home / "Old Prices", home / "Old Prices alias");
  fs::remove(home / "Old Prices");
  FileRef pricesAlias = Ref(home / "Prices alias"), oldAlias = Ref(home / "Old Prices alias"), farAlias = far.ref;
  for (FileRef* ref : {&pricesAlias, &oldAlias, &farAlias}) quote->GetFolderAliases()->Add(ref);

  // The home folder, a folder that is gone and one on a volume not mounted.
  fs::create_directories(home / "Archive");
  DirRef homeDir, archive, farDir;
  VRef2VolName(Spec(home).vRefNum, homeDir.vName);
  homeDir.dirID = FolderID(home);
  archive = homeDir;
  archive.dirID = FolderID(home / "Archive");
  fs::remove(home / "Archive");
  plat::SetPString(farDir.vName, "Nowhere:");
  farDir.dirID = 99;
  for (DirRef* ref : {&homeDir, &archive, &farDir}) quote->GetScanFolders()->Add(ref);

  // Secrets the report must never carry: the program password and a mail
  // account's login and password.
  quote->GetUserPrefsRecord()->SetPassword("Sesame-Program-42");
  CEMailAccount* account = quote->GetUserPrefsRecord()->GetDefaultEMailAccount();
  ASSERT_NE(account, nullptr);
  account->receiveUser = "smith-login";
  account->receivePassword = "Mail-Secret-77";
  account->sendPassword = "Send-Secret-78";

  const std::string text = Report();
  const std::string volume = VolumeOf(home);
  // Three question marks stand for the folders of a missing file.
  const std::string kUnknown = "???";
  const std::string prefix = "--- Customer files --- * Global Contacts Privilege: ";
  const std::vector<std::string> expected = {
      "Vendiquill Pro",
      ProgramPlatform(),
      std::string("Version: ") + VQ_VERSION,
      "Built: *",
      "Build: *",
      "Today's date: *",
      "Admin login: Never",
      "",
      "--- Preferences ---",
      PathLine(PrefsFile()),
      "",
      "--- Shared resources ---",
      PathLine(PropsFile()),
      "",
      "--- Todo Doc ---",
      PathLine(TodoFile()),
      "",
      "--- Merge files ---",
      PathLine(letter),
      "",
      prefix + "Allowed",
      PathLine(home / "Contacts" / "Smith.cus") + " Privs: See, Not change, Not delete ",
      volume + "/" + kUnknown + "/Gone.cus parId=" + std::to_string(FolderID(home / "Contacts")) +
          " Privs: Not see, Not change, Not delete ",
      "Nowhere:/" + kUnknown + "/Far.cus parId=77 Privs: Could not resolve fRef",
      "",
      "--- Customer group files ---",
      PathLine(group) + " Privs: Not see, Not change, Not delete ",
      "",
      "--- Other files ---",
      PathLine(layout),
      "",
      "--- Aliases ---",
      PathLine(home / "Prices alias"),
      " => " + PathLine(home / "Prices"),
      PathLine(home / "Old Prices alias"),
      " ERROR=-43",
      "Nowhere:/" + kUnknown + "/Far.cus parId=77",
      " <Not found>",
      "",
      "--- Directories ---",
      PathLine(home) + " dirId=" + std::to_string(homeDir.dirID),
      "Can't get folder name",
      "Can't get dir volume",
      "",
      "--- Completed ---",
  };
  EXPECT_EQ(Lines(text), expected) << text;
  EXPECT_EQ(text.back(), '\n') << "every line ends in a line feed";
  for (const char* secret : {"Sesame-Program-42", "Mail-Secret-77", "Send-Secret-78", "smith-login"})
    EXPECT_EQ(text.find(secret), std::string::npos) << secret;
  plat::FInfo info;
  ASSERT_EQ(plat::FSpGetFInfo(Spec(home / "Vendiquill System Info.txt"), &info), plat::noErr);
  EXPECT_EQ(info.fdType, FourCC("TEXT"));
  EXPECT_EQ(info.fdCreator, FourCC("ttxt"));
  RunAndExit();
}

TEST_F(SystemInfoReportTest, ACancelWritesNothingAndAPathTooLongShowsTheTextSoFar) {
  AnswerFirstStartChoice();
  ASSERT_EQ(Start(), 0) << Said();
  plat::PushFileDialogAnswer(plat::FileDialogAnswer::Cancel());
  EXPECT_FALSE(quote->DisplaySystemInfo());
  EXPECT_FALSE(fs::exists(home / "Vendiquill System Info.txt"));

  // An earlier report stays as it was when the new one fails.
  std::ofstream(home / "Vendiquill System Info.txt") << "earlier";
  fs::path deep = home;
  while (deep.string().size() <= 300) deep /= std::string(40, 'd');
  const fs::path letter = deep / "Letter.rtf";
  Write(letter);
  quote->GetMergeFiles()->DeleteItems();
  MergeFileEntry merge;
  merge.spec = Spec(letter);
  merge.kind = 1;
  quote->GetMergeFiles()->Add(&merge);

  plat::PushFileDialogAnswer(plat::FileDialogAnswer::Choose(home / "Vendiquill System Info.txt"));
  short failure = 0;
  try {
    quote->DisplaySystemInfo();
  } catch (const CException& e) {
    failure = e.Code();
  }
  EXPECT_EQ(failure, plat::bdNamErr) << "the failure is passed on";
  EXPECT_EQ(Read(home / "Vendiquill System Info.txt"), "earlier");

  CWindow* front = gDesktop ? gDesktop->GetTopWindow() : nullptr;
  ASSERT_NE(front, nullptr);
  auto* editor = dynamic_cast<CTextEditor*>(front->GetSupervisor());
  ASSERT_NE(editor, nullptr) << "the error window is in front";
  Handle h = editor->GetTextField()->GetTextHandle();
  const std::string shown(*h, std::size_t(plat::GetHandleSize(h)));
  EXPECT_EQ(shown.rfind("Vendiquill Pro\r", 0), 0u) << shown;
  const std::string tail = "--- Merge files ---\rError creating system info file: " + std::to_string(plat::bdNamErr);
  ASSERT_GE(shown.size(), tail.size());
  EXPECT_EQ(shown.substr(shown.size() - tail.size()), tail) << shown;
  RunAndExit();
}

}  // namespace system_info_report_test
}  // namespace programtest
