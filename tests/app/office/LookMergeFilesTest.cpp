/*
 * Drives office::LookMergeFiles over a home folder of the test's own and checks what it leaves
 * behind: the folder id in the preferences, the merge-file registry, the count of menu rebuilds
 * and the folders-scanned flag. The tests pass true for a look-up at start-up and false for a
 * later one. Preferences and application keep their state between look-ups, so a test that loops
 * over cases must first clear whatever would let the next look-up stop early.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <fstream>

#include "app/office/OfficeFolderScan.h"
#include "platform/files/PreferencesFolder.h"
#include "platform/memory/Memory.h"
#include "tests/app/office/OfficeFolderFixture.h"

namespace officetest {
namespace look_merge_files_test {

class LookMergeFilesTest : public OfficeFolderTest {
 protected:
  // The preferences folder is set through a free function, not held by the fixture, so a test's
  // setting would carry over to the next one unless it is emptied here.
  void TearDown() override {
    plat::SetPreferencesFolder({});
    OfficeFolderTest::TearDown();
  }
  fs::path MergeFolder() const { return home / "Merge Templates"; }
  // Gives the folder id without its volume; 0 means that no merge folder is known.
  long KnownMergeFolder() const {
    short vol = 0;
    long dir = 0;
    prefs->GetMergeFolder(&vol, &dir);
    return dir;
  }
  // Shifts the date from its present value, so the folder surely counts as changed even when the
  // test's writes fall within the same moment.
  void Touch(const fs::path& folder, int seconds) {
    fs::last_write_time(folder, fs::last_write_time(folder) + std::chrono::seconds(seconds));
  }
};

TEST_F(LookMergeFilesTest, AtStartUpTheFolderOfOlderVersionsTakesTheCurrentName) {
  struct Case {
    short region;
    const char* oldName;
    bool renamed;
  };
  // The region decides which old name is recognised: 1 goes with Merge Files and 6 with
  // Kopplingsfiler. The crossed pairs must leave the folder alone.
  const Case cases[] = {
      {1, "Merge Files", true},
      {6, "Kopplingsfiler", true},
      {1, "Kopplingsfiler", false},
      {6, "Merge Files", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.region << " " << c.oldName);
    // A case leaves its folder under either the old or the current name; a leftover Merge
    // Templates would be found at once by the next case.
    for (const char* name : {"Merge Templates", "Merge Files", "Kopplingsfiler"}) fs::remove_all(home / name);
    Write(home / c.oldName / "Letter.rtf");
    prefs->SetRegion(c.region);
    // The id and date of the case before would make its folder count as known and already listed.
    prefs->SetMergeFolder(0, 0);
    prefs->SetMergeFolderDate(0);
    app->GetMergeFiles()->DeleteItems();
    // Scanned already: a folder not found is not looked for further.
    app->SetFoldersScanned(true);
    app->mergeMenus = 0;

    office::LookMergeFiles(true);

    // For region 6 with Kopplingsfiler, the folder becomes Merge Templates, Letter.rtf is listed,
    // the menu is built once and the id is kept. For region 1 with the same folder, nothing moves,
    // the list stays empty and the id stays 0.
    EXPECT_EQ(fs::is_directory(MergeFolder()), c.renamed);
    EXPECT_EQ(fs::is_directory(home / c.oldName), !c.renamed);
    EXPECT_EQ(MergeNames(app->GetMergeFiles()), c.renamed ? Names{"Letter.rtf"} : Names{});
    EXPECT_EQ(app->mergeMenus, c.renamed ? 1 : 0);
    EXPECT_EQ(KnownMergeFolder(), c.renamed ? FolderRef(MergeFolder()).dirID : 0);
  }
  // Later look-ups rename nothing.
  fs::remove_all(MergeFolder());
  // This pair was renamed in the first case above, so only the false argument can keep the old
  // name here.
  Write(home / "Merge Files" / "Letter.rtf");
  prefs->SetRegion(1);
  office::LookMergeFiles(false);
  EXPECT_TRUE(fs::is_directory(home / "Merge Files"));
}

TEST_F(LookMergeFilesTest, AFolderUnchangedSinceItWasListedIsNotWalkedAgain) {
  Write(MergeFolder() / "A.rtf");
  office::LookMergeFiles(false);
  // Must hold before going on: an empty list after the second look-up proves nothing if the first
  // listed no file.
  ASSERT_EQ(MergeNames(app->GetMergeFiles()), Names{"A.rtf"});
  ASSERT_EQ(app->mergeMenus, 1);

  // Same date: the registry is not looked at (the emptied list shows it).
  app->GetMergeFiles()->DeleteItems();
  office::LookMergeFiles(false);
  EXPECT_EQ(MergeNames(app->GetMergeFiles()), Names{});
  EXPECT_EQ(app->mergeMenus, 1);

  // A later date: listed again, a file gone dropped.
  Write(MergeFolder() / "B.htm");
  fs::remove(MergeFolder() / "A.rtf");
  Touch(MergeFolder(), 10);
  office::LookMergeFiles(false);
  EXPECT_EQ(MergeNames(app->GetMergeFiles()), Names{"B.htm"});
  EXPECT_EQ(app->mergeMenus, 2);
}

TEST_F(LookMergeFilesTest, WithoutAKnownFolderTheOfficeIsScannedForOne) {
  // The merge folder lies in an office folder that the home folder links to;
  // a folder registered by an earlier run is forgotten at start-up.
  Write(root / "office" / "Merge Templates" / "Form.rtf");
  // The walk has to follow this link, and the id expected below is that of the real folder behind
  // it.
  fs::create_symlink(root / "office", home / "Office");
  fs::create_directories(root / "old office");
  RegisterFolder(root / "old office");
  waiter.reset();

  office::LookMergeFiles(true);

  EXPECT_TRUE(app->GetFoldersScanned());
  // The text is noted each time the walk asks for the results folder's name; the set folds repeats
  // into one.
  EXPECT_EQ(office.waiterMessages,
            std::set<std::string>{plat::IndString(kWaitMessagesList, office::kScanForMergeFolder)});
  EXPECT_FALSE(FolderRegistered(root / "old office"));
  EXPECT_EQ(KnownMergeFolder(), FolderRef(root / "office" / "Merge Templates").dirID);
  EXPECT_EQ(MergeNames(app->GetMergeFiles()), Names{"Form.rtf"});
}

// The same start-up call as in the test before, but with the scanned flag set: the registered
// folder is forgotten only when a scan is due.
TEST_F(LookMergeFilesTest, OnceScannedAMissingFolderIsNotLookedForAndRegistriesStay) {
  fs::create_directories(root / "old office");
  RegisterFolder(root / "old office");
  app->SetFoldersScanned(true);
  office::LookMergeFiles(true);
  EXPECT_TRUE(FolderRegistered(root / "old office"));
  EXPECT_EQ(KnownMergeFolder(), 0);
  EXPECT_EQ(app->mergeMenus, 0);
}

TEST_F(LookMergeFilesTest, AnAliasInTheHomeFolderLeadsToTheFolder) {
  struct Case {
    bool targetExists;
    bool listed;
  };
  const Case cases[] = {{true, true}, {false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.targetExists);
    fs::remove_all(root / "shared");
    // Removes the link itself, not what it points to; in the second case the new link leads
    // nowhere.
    fs::remove(MergeFolder());
    if (c.targetExists) Write(root / "shared" / "Templates here" / "Label.lbl");
    fs::create_symlink(root / "shared" / "Templates here", MergeFolder());
    prefs->SetMergeFolder(0, 0);
    app->SetFoldersScanned(false);
    app->GetMergeFiles()->DeleteItems();

    office::LookMergeFiles(false);

    EXPECT_EQ(MergeNames(app->GetMergeFiles()), c.listed ? Names{"Label.lbl"} : Names{});
    // FolderRef itself expects the folder to exist, so it is called only when the target does.
    EXPECT_EQ(KnownMergeFolder(), c.listed ? FolderRef(root / "shared" / "Templates here").dirID : 0);
    EXPECT_FALSE(app->GetFoldersScanned()) << "a target that cannot be found ends the look-up";
  }
}

TEST_F(LookMergeFilesTest, TheFolderAnEarlierRunKeptIsTakenOverAtStartUp) {
  // The machine preferences of an earlier run, written with the folder it
  // knew, which is not in the home folder.
  const fs::path kept = root / "server" / "Merge Templates";
  Write(kept / "Reminder.txt");
  fs::create_directories(root / "config");
  plat::SetPreferencesFolder(root / "config");
  const fs::path stored = prefs->PrefsFilePath();
  DirRef folder = FolderRef(kept);
  prefs->SetMergeFolder(SpecOf(kept).vRefNum, folder.dirID);
  prefs->StorePrefs();
  prefs.reset();
  std::ifstream in(stored, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), {});
  ASSERT_FALSE(bytes.empty());
  prefs = std::make_unique<CApplPrefs>();
  // The office object holds a plain pointer, which must follow the replacement or it would lead to
  // the destroyed preferences.
  office.prefs = prefs.get();
  Handle data = plat::NewHandle(plat::Size(bytes.size()));
  std::memcpy(*data, bytes.data(), bytes.size());
  prefs->LoadPrefs(data);
  // After loading, the folder is present only as an alias; its id stays 0 until the look-up
  // resolves it.
  ASSERT_NE(prefs->GetMergeFolderAlias(), nullptr);
  ASSERT_EQ(KnownMergeFolder(), 0);

  office::LookMergeFiles(true);

  EXPECT_EQ(KnownMergeFolder(), folder.dirID);
  EXPECT_EQ(prefs->GetMergeFolderAlias(), nullptr) << "taken over once";
  EXPECT_EQ(MergeNames(app->GetMergeFiles()), Names{"Reminder.txt"});
  EXPECT_FALSE(app->GetFoldersScanned()) << "a known folder needs no scan";
}

TEST_F(LookMergeFilesTest, EveryFailureIsSwallowedAndTheListStays) {
  struct Case {
    const char* what;
    long cancelAtLevel;
    bool keepOneCopy;
  };
  // A level of 0 makes the waiter throw at that stage, while -1 lets the walk reach the two files
  // of one name.
  const Case cases[] = {
      {"the scan's waiter cancelled", 0, true},
      {"the copies' dialog cancelled", -1, false},
  };
  Write(home / "Office.prp");
  Write(home / "Copy" / "Office.prp");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // With the flag still set there would be no scan, and so no failure to swallow.
    app->SetFoldersScanned(false);
    app->mergeMenus = 0;
    waiter->cancelAtLevel = c.cancelAtLevel;
    dialogs.deleteAnswer = c.keepOneCopy;
    EXPECT_NO_THROW(office::LookMergeFiles(false));
    EXPECT_FALSE(app->GetFoldersScanned());
    EXPECT_EQ(app->mergeMenus, 0);
    EXPECT_EQ(gWaiter, waiter.get());
  }
}

}  // namespace look_merge_files_test
}  // namespace officetest
