// Help opens the manual installed in the home folder at the topic asked
// for, through a copy of its index page in the user's cache folder, or the
// manual on the web when none is installed; a local manual that fails is
// reported with the offer of the web manual, and nothing reaches the caller.

#include "util/help/HelpLauncher.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/files/FileSizeLimit.h"
#include "platform/files/UserFolders.h"
#include "util/files/OfficeScanFixture.h"
#include "util/help/HelpTopics.h"
#include "tests/util/system/RecordingURLOpener.h"

namespace help_launcher_test {

namespace fs = std::filesystem;

// Runs GoToHelp against a temporary home folder and looks at three results: the addresses opened,
// the index copy in the cache folder and the questions asked. With a manual installed, chapter 0
// opens its index directly, while another chapter first writes a copy with the topic filled in.
// With none installed, the web manual opens with the topic in its query. If the copy can't be
// written, a question comes first and the answer decides. The fixture registers the office object
// and the dialogs globally, and TearDown withdraws both before the base class cleans up.
constexpr const char* kWebManual = "https://www.vendiquill.com/manual/pro/index.html";

// The manual's frame page: both placeholders, the contents one twice.
constexpr const char* kIndexPage =
    "<html><head><title>Manual</title></head>\n"
    "<frameset cols=\"30%,70%\"><frame src=\"contents.html#n\">"
    "<frame src=\"/cgi-local/counter.pl?manual=true&page=man\"></frameset>\n"
    "<noframes><a href=\"contents.html#n\">Contents</a></noframes></html>\n";

class AskedDialogs : public CStandardDialogService {
 public:
  void AlertDialog(ConstStringPtr message) override { alerts.emplace_back(plat::PStringView(message)); }
  void AlertDialogString(short, short) override {}
  // Stores the text of the question and gives the answer set in confirm, so a test can play both a
  // yes and a no.
  bool ConfirmDialog(ConstStringPtr message, short, short, short) override {
    confirmations.emplace_back(plat::PStringView(message));
    return confirm;
  }
  std::vector<std::string> alerts, confirmations;
  bool confirm = true;
};

class HelpLauncher : public FileTestFolder {
 protected:
  void SetUp() override {
    // Has to come first, because the home folder is created below the root that the base class
    // prepares.
    FileTestFolder::SetUp();
    for (const char* file : {"/resources/fields.json", "/resources/help.json"})
      ASSERT_EQ(plat::LoadResourceFile(std::string(VQ_SOURCE_DIR) + file), plat::noErr) << file;
    home = root / "home";
    manual = home / "manual" / "pro";
    fs::create_directories(manual);
    WriteText(manual / "index.html", kIndexPage);
    // The home folder is given to the office object as a volume and a folder id, not as a path.
    office.homeVol = SpecOf(home).vRefNum;
    ASSERT_EQ(GetFolderID(SpecOf(home), &office.homeDir), plat::noErr);
    SetOfficeApplication(&office);
    SetStandardDialogService(&dialogs);
    // Only the path is worked out here. Whether the file exists is what several tests check.
    cacheCopy = plat::UserCacheFolder() / "help" / "index2.html";
  }
  void TearDown() override {
    SetStandardDialogService(nullptr);
    SetOfficeApplication(nullptr);
    FileTestFolder::TearDown();
  }
  std::string FileAddress(const fs::path& path) {
    const CString url = MakeFileURL(SpecOf(path));
    return static_cast<const char*>(url);
  }

  scantest::TestOfficeApp office;
  AskedDialogs dialogs;
  RecordingURLOpener opener;
  fs::path home, manual, cacheCopy;
};

TEST_F(HelpLauncher, EveryTopicHasItsAnchorNameAndOtherIdsNone) {
  // Ids 1 to 227 have names. 0 and 228 lie just outside that range, and -32768 is the lowest value
  // a short can hold.
  const struct {
    short id;
    const char* name;
  } cases[] = {
      {1, "Introduction"},    {5, "General"},           {36, "Quote"},
      {88, "Invoice-Order"},  {170, "Exporting_Data"},  {213, "Preferences"},
      {227, "Users_Administrator_only"},                {0, ""},
      {-1, ""},               {228, ""},                {-32768, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(GetHelpIndexText(c.id), c.name) << c.id;
  // Names become file names and anchors.
  for (short id = 1; id <= 227; ++id) {
    const std::string_view name = GetHelpIndexText(id);
    ASSERT_FALSE(name.empty()) << id;
    // A slash, a hash or a space in a name would change the meaning of the file name or address
    // built from it.
    EXPECT_EQ(name.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-"),
              std::string_view::npos)
        << id << " " << name;
  }
}

TEST_F(HelpLauncher, TheManualsOwnStartOpensItselfAndWritesNothing) {
  GoToHelp(0, 0, 0);
  EXPECT_EQ(opener.opened, (std::vector<std::string>{FileAddress(manual / "index.html")}));
  EXPECT_FALSE(fs::exists(cacheCopy));
  // The folder still holds nothing but its index page.
  EXPECT_EQ(std::distance(fs::directory_iterator(manual), fs::directory_iterator()), 1);
  EXPECT_TRUE(dialogs.confirmations.empty());
}

TEST_F(HelpLauncher, ATopicOpensACopyOfTheIndexPointingAtItsContentsAndPage) {
  const struct {
    short chapter, section, subsection;
    const char* contents;
    // For 36, 77, 78 the contents frame gets "Quote_toc.html#Quote" and the page frame
    // "Quote.html#Costs_mode-Whole_Discount". Without a section the anchor stays "n", and a
    // subsection given alone is ignored. In the contents anchor the underscore of "Exporting_Data"
    // becomes a space, while the file name keeps it.
    const char* page;
  } cases[] = {
      {213, 214, 0, "Preferences_toc.html#Preferences", "Preferences.html#General_mode"},
      {36, 77, 0, "Quote_toc.html#Quote", "Quote.html#Costs_mode"},
      {36, 77, 78, "Quote_toc.html#Quote", "Quote.html#Costs_mode-Whole_Discount"},
      {36, 0, 0, "Quote_toc.html#Quote", "Quote.html#n"},
      {36, 0, 78, "Quote_toc.html#Quote", "Quote.html#n"},
      {170, 171, 0, "Exporting_Data_toc.html#Exporting Data", "Exporting_Data.html#Translators"},
      // Unknown ids are empty names: the launcher still runs.
      {300, 77, 0, "_toc.html#", ".html#Costs_mode"},
  };
  // The copy lies in the cache folder, so its relative links need a base that points back to the
  // manual. The closing slash matters: without it a browser would drop the last folder name when
  // it resolves a link.
  const std::string base = "<base href=\"" + FileAddress(manual) + "/\">";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.page);
    opener.opened.clear();
    GoToHelp(c.chapter, c.section, c.subsection);
    // The contents address is expected twice, in the frame and in the noframes link, so both
    // places must be replaced.
    const std::string expected = std::string("<html><head>") + base +
                                 "<title>Manual</title></head>\n"
                                 "<frameset cols=\"30%,70%\"><frame src=\"" +
                                 c.contents + "\"><frame src=\"" + c.page +
                                 "\"></frameset>\n"
                                 "<noframes><a href=\"" +
                                 c.contents + "\">Contents</a></noframes></html>\n";
    EXPECT_EQ(ReadText(cacheCopy), expected);
    EXPECT_EQ(opener.opened, (std::vector<std::string>{FileAddress(cacheCopy)}));
  }
  EXPECT_TRUE(dialogs.confirmations.empty());
  EXPECT_EQ(std::distance(fs::directory_iterator(manual), fs::directory_iterator()), 1)
      << "nothing is written beside the manual";
  EXPECT_EQ(std::distance(fs::directory_iterator(cacheCopy.parent_path()), fs::directory_iterator()), 1)
      << "no temporary file is left";
  // Only the user may read, write or enter the folder that holds the copy.
  EXPECT_EQ(fs::status(cacheCopy.parent_path()).permissions(), fs::perms::owner_all);
}

TEST_F(HelpLauncher, TheBaseGoesRightAfterTheHeadElementWhereverItIs) {
  const struct {
    const char* page;
    // The head is found in capitals and with attributes, and "<header>" is not taken for it. A
    // page without a head gets the base at the very start.
    const char* before;  // what precedes the base in the copy
  } cases[] = {
      {"<HTML><HEAD lang=\"en\">\n<title>x</title>", "<HTML><HEAD lang=\"en\">"},
      {"<html><header>x</header><head><title>", "<html><header>x</header><head>"},
      {"<frameset><frame src=\"contents.html#n\">", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.page);
    WriteText(manual / "index.html", c.page);
    GoToHelp(213, 214, 0);
    const std::string copy = ReadText(cacheCopy);
    // The offset must equal the length of the text before it: 22 for the first page, 0 for the
    // last.
    EXPECT_EQ(copy.find("<base href="), std::string(c.before).size()) << copy;
    EXPECT_EQ(copy.rfind("<base href="), copy.find("<base href=")) << "one base only";
  }
}

TEST_F(HelpLauncher, WithoutALocalManualTheWebManualOpensAtTheTopicWithoutAMessage) {
  const struct {
    const char* missing;  // below the home folder
    short chapter, section, subsection;
    const char* query;
  } cases[] = {
      {"manual/pro/index.html", 213, 224, 0, "?chapter=Preferences&section=Folders"},
      {"manual/pro", 213, 0, 0, "?chapter=Preferences"},
      {"manual", 36, 77, 78, "?chapter=Quote&section=Costs_mode&sub=Whole_Discount"},
      {"manual", 36, 0, 78, "?chapter=Quote"},
      {"manual", 0, 0, 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.query);
    // The case before may have removed any part of the manual, so it is rebuilt in full before the
    // next part is taken away.
    fs::create_directories(manual);
    WriteText(manual / "index.html", kIndexPage);
    fs::remove_all(home / c.missing);
    plat::FSSpec found;
    EXPECT_FALSE(FindManualRootDir(&found));
    opener.opened.clear();
    GoToHelp(c.chapter, c.section, c.subsection);
    // Only the levels that lead down without a gap go into the query: 36, 0, 78 gives the chapter
    // alone, and chapter 0 adds nothing to the address.
    EXPECT_EQ(opener.opened, (std::vector<std::string>{std::string(kWebManual) + c.query}));
  }
  // A folder where the page should be is no manual either.
  fs::create_directories(manual / "index.html");
  plat::FSSpec found;
  EXPECT_FALSE(FindManualRootDir(&found));
  EXPECT_TRUE(dialogs.confirmations.empty());
  EXPECT_TRUE(dialogs.alerts.empty());
  EXPECT_FALSE(fs::exists(cacheCopy));
}

// A copy that cannot be written: the user is told why and offered the web
// manual, without a topic; an older copy stays as it was.
TEST_F(HelpLauncher, ACopyThatCannotBeWrittenOffersTheWebManualInstead) {
  enum class Damage { ReadOnlyCache, FileInTheFoldersPlace, NoRoom };
  const struct {
    const char* what;
    Damage damage;
  } cases[] = {
      {"read-only cache folder", Damage::ReadOnlyCache},
      {"a file where the help folder goes", Damage::FileInTheFoldersPlace},
      {"no room for the copy", Damage::NoRoom},
  };
  const fs::path cache = plat::UserCacheFolder();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::error_code ec;
    // An earlier case may have left the folder read-only, and it could not be emptied like that.
    // The error code keeps a folder that is absent from throwing.
    fs::permissions(cache, fs::perms::owner_all, ec);
    fs::remove_all(cache, ec);
    fs::create_directories(cache, ec);
    if (c.damage == Damage::ReadOnlyCache) {
      // Root writes anywhere: there the case cannot be set up.
      if (::geteuid() == 0) continue;
      // The folder can still be entered and listed, but nothing new can be created in it.
      fs::permissions(cache, fs::perms::owner_read | fs::perms::owner_exec);
    } else if (c.damage == Damage::FileInTheFoldersPlace) {
      // A plain file already has the name "help", so no folder of that name can be made.
      WriteText(cache / "help", "not a folder");
    } else {
      fs::create_directories(cacheCopy.parent_path());
      WriteText(cacheCopy, "the older copy");
    }
    for (bool confirm : {true, false}) {
      dialogs.confirmations.clear();
      dialogs.confirm = confirm;
      opener.opened.clear();
      {
        std::unique_ptr<FileSizeLimit> limit;
        // The limit ends with the inner block, before the test goes on to write files of its own.
        if (c.damage == Damage::NoRoom) limit = std::make_unique<FileSizeLimit>(64);
        GoToHelp(213, 214, 0);
      }
      ASSERT_EQ(dialogs.confirmations.size(), 1u);
      const std::string& said = dialogs.confirmations[0];
      // Searching backwards from position 0 can only match at the start, so this tests the
      // beginning of the message. The error number after it may differ with the cause.
      EXPECT_EQ(said.rfind(std::string("The manual on this computer could not be opened. Open the manual on the web (") +
                               kWebManual + ") instead?\rError ",
                           0),
                0u)
          << said;
      // The web manual opens at its front page even though a topic was asked for. After a no,
      // nothing opens.
      EXPECT_EQ(opener.opened, confirm ? std::vector<std::string>{kWebManual} : std::vector<std::string>{});
    }
    if (c.damage == Damage::NoRoom) {
      EXPECT_EQ(ReadText(cacheCopy), "the older copy");
      // The older copy is alone in its folder, so the failed attempt has left no partial file
      // behind.
      EXPECT_EQ(std::distance(fs::directory_iterator(cacheCopy.parent_path()), fs::directory_iterator()), 1);
    }
    // Gives back the write permission, so that the folder can be cleared later.
    fs::permissions(cache, fs::perms::owner_all, ec);
  }
  EXPECT_TRUE(dialogs.alerts.empty());
}

}  // namespace help_launcher_test
