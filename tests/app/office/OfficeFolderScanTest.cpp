#include "app/office/OfficeFolderScan.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <thread>

#include "framework/core/ThreadSafe.h"
#include "tests/app/office/OfficeFolderFixture.h"

namespace officetest {
namespace office_folder_scan_test {

// A registry record on a volume no machine has.
FileRef Unmounted(const char* name) {
  FileRef ref;
  plat::SetPString(ref.vName, "Nowhere Server:");
  ref.parID = 1234;
  plat::SetPString(ref.name, name);
  return ref;
}

// Turns a CException into its code so that a cancel can be compared like a number; 0 means the run
// returned normally. Other exception types pass through and fail the test.
short CancelCode(const std::function<void()>& run) {
  try {
    run();
  } catch (const CException& e) {
    return e.Code();
  }
  return 0;
}

TEST_F(OfficeFolderTest, AScanLeavesTheRegistriesHoldingExactlyTheOfficesFiles) {
  // The home folder comes from the fixture, the office root is registered by hand below, and
  // elsewhere is never registered, so the files in it must lose their records.
  const fs::path officeRoot = root / "office", shared = officeRoot / "Shared", elsewhere = root / "elsewhere";
  Write(home / "Smith.cus");
  Write(home / "Prices.pls");
  // The manual folder is left out of the scan: Hidden.cus must not show among the customers, nor
  // the folder among the registered ones.
  Write(home / "manual" / "Hidden.cus");
  Write(home / "Merge Templates" / "Letter.rtf");
  // The merge folder is treated differently by kind: this customer file is ignored there, while
  // the price list next to it is taken up.
  Write(home / "Merge Templates" / "Inside.cus");
  Write(home / "Merge Templates" / "Offer.pls");
  Write(officeRoot / "Jones.cus");
  Write(shared / "Spring.cat");
  Write(shared / "Team.cgp");
  Write(shared / "Office.prp");
  // Thirteen items, a count nothing else has: how often the folder was
  // walked shows in the waiter's reports.
  for (int i = 1; i <= 9; ++i) Write(shared / ("note" + std::to_string(i) + ".txt"));
  // The thirteenth item: three typed files, nine notes and this link. It points at the parent of
  // its own folder, so a scan that followed links without remembering where it had been would go
  // round in circles.
  fs::create_symlink(officeRoot, shared / "Back to the office");
  fs::create_symlink(officeRoot, home / "Office link");
  Write(elsewhere / "Moved.cus");
  Write(elsewhere / "Old.pls");
  fs::create_directories(root / "links");
  fs::create_symlink(elsewhere / "Moved.cus", root / "links" / "File alias");

  // What earlier runs left: the shared folder registered on its own, the
  // office twice, a server not mounted now, a customer file moved out of
  // the office folders, a price list outside them, an alias to a file.
  RegisterFolder(shared);
  // The volume name is an array and has to be copied as bytes. The folder cannot be reached, so
  // its record must be gone after the scan.
  DirRef server;
  std::memcpy(server.vName, Unmounted("").vName, sizeof server.vName);
  server.dirID = 99;
  app->GetScanFolders()->Add(&server);
  RegisterFolder(officeRoot);
  RegisterFolder(officeRoot);
  CustFileEntry onServer;
  onServer.ref = Unmounted("Far.cus");
  app->GetCustomerFiles()->Add(&onServer);
  // This file exists on disk, so its record could still be resolved; it has to go because no
  // office folder contains it.
  RegisterCustomer(elsewhere / "Moved.cus");
  RegisterTyped(elsewhere / "Old.pls", FourCC("PLst"));
  Register(app->GetFolderAliases(), root / "links" / "File alias");

  EXPECT_EQ(office::ScanAppFolder(office::kScanFirstUse), 0);

  EXPECT_EQ(RefNames(app->GetCustomerFiles()), (Names{"Jones.cus", "Smith.cus"}));
  EXPECT_EQ(RefNames(app->GetGroupFiles()), Names{"Team.cgp"});
  EXPECT_EQ(RefNames(app->GetUsefulFiles()), (Names{"Offer.pls", "Office.prp", "Prices.pls", "Spring.cat"}))
      << "a typed file in the merge folder stays though the folder is not registered";
  EXPECT_EQ(RefNames(app->GetFolderAliases()), (Names{"Back to the office", "Office link"}))
      << "the links to folders; the alias to a file is dropped";
  EXPECT_EQ(MergeNames(app->GetMergeFiles()), Names{"Letter.rtf"});
  EXPECT_EQ(app->mergeMenus, 1) << "the merge files changed";
  // Of the four records added above, the server and one copy of the office go, which leaves two;
  // the home folder makes three.
  EXPECT_EQ(app->GetScanFolders()->GetNumItems(), 3) << "home, the office and its shared folder, once each";
  EXPECT_TRUE(FolderRegistered(home));
  EXPECT_TRUE(FolderRegistered(officeRoot));
  EXPECT_TRUE(FolderRegistered(shared));
  EXPECT_FALSE(FolderRegistered(home / "manual"));
  EXPECT_FALSE(FolderRegistered(home / "Merge Templates"));
  EXPECT_EQ(WalksOfFolderWith(13), 1) << "registered, inside the office and behind two links: walked once";
  EXPECT_TRUE(app->GetFoldersScanned());
  EXPECT_TRUE(standard.questions.empty());
  // The scan also stores the merge folder in the preferences, and the directory ID there must be
  // the one the folder has on disk.
  short vol = 0;
  long dir = 0;
  prefs->GetMergeFolder(&vol, &dir);
  EXPECT_EQ(dir, FolderRef(home / "Merge Templates").dirID);

  // Typed files come back sorted by name.
  Names order;
  // Registry positions start at 1. The entries are read one by one because their position is what
  // is being checked here.
  for (long i = 1; i <= app->GetUsefulFiles()->GetNumItems(); ++i) {
    UsefulFileEntry entry;
    app->GetUsefulFiles()->GetArrayItem(&entry, i);
    order.emplace_back(plat::PStringView(entry.ref.name));
  }
  EXPECT_EQ(order, (Names{"Offer.pls", "Office.prp", "Prices.pls", "Spring.cat"}));

  // A second scan finds the same, and nothing changed, so no rebuild.
  EXPECT_EQ(office::ScanAppFolder(office::kScanFirstUse), 0);
  EXPECT_EQ(RefNames(app->GetCustomerFiles()), (Names{"Jones.cus", "Smith.cus"}));
  EXPECT_EQ(app->GetScanFolders()->GetNumItems(), 3);
  // The counter was not reset after the first scan, so a 1 here means that the second scan rebuilt
  // nothing.
  EXPECT_EQ(app->mergeMenus, 1);
}

// Each case changes the folder the previous one left behind, so the order of the table matters and
// the cases cannot run alone.
TEST_F(OfficeFolderTest, AScanRebuildsTheMergeMenuWheneverTheMergeDocumentsChangedNotOnlyTheirCount) {
  const fs::path merges = home / "Merge Templates";
  Write(merges / "Letter.rtf");
  Write(merges / "Memo.rtf");
  office::ScanAppFolder(office::kScanFirstUse);
  ASSERT_EQ(MergeNames(app->GetMergeFiles()), (Names{"Letter.rtf", "Memo.rtf"}));
  struct Case {
    const char* what;
    std::function<void()> change;
    int rebuilds;
  };
  // The folder goes from Letter and Memo to Offer and Memo, then Offer and memo, then Agenda is
  // added and Offer removed, which leaves Agenda and memo. The number of documents after each case
  // is 2, 2, 2, 3, 2, so a comparison of counts would miss both renames.
  const Case cases[] = {
      {"nothing changed", [] {}, 0},
      {"one replaced by another", [&] { fs::rename(merges / "Letter.rtf", merges / "Offer.rtf"); }, 1},
      {"renamed in case only", [&] { fs::rename(merges / "Memo.rtf", merges / "memo.rtf"); }, 1},
      {"one added", [&] { Write(merges / "Agenda.rtf"); }, 1},
      {"one removed", [&] { fs::remove(merges / "Offer.rtf"); }, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Cleared before each case, so that a rebuild is charged to the change that caused it and not
    // to the first scan.
    app->mergeMenus = 0;
    c.change();
    office::ScanAppFolder(office::kScanFirstUse);
    EXPECT_EQ(app->mergeMenus, c.rebuilds);
  }
  EXPECT_EQ(MergeNames(app->GetMergeFiles()), (Names{"Agenda.rtf", "memo.rtf"}));
}

TEST_F(OfficeFolderTest, ACustomerFileChangedSinceTheLastScanHasItsRecordRewritten) {
  Write(home / "Smith.cus");
  office::ScanAppFolder(office::kScanFirstUse);
  CustFileEntry before;
  app->GetCustomerFiles()->GetArrayItem(&before, 1);
  // The date is moved by a whole hour instead of writing the file again, because a second write
  // within the same second could leave a date that looks unchanged. The registry counts in
  // seconds, hence the 3600 below.
  fs::last_write_time(home / "Smith.cus", fs::last_write_time(home / "Smith.cus") + std::chrono::hours(1));
  office::ScanAppFolder(office::kScanFirstUse);
  // Still one record: the changed file must update the entry it has and not gain a second one.
  ASSERT_EQ(app->GetCustomerFiles()->GetNumItems(), 1);
  CustFileEntry after;
  app->GetCustomerFiles()->GetArrayItem(&after, 1);
  EXPECT_EQ(after.modDate, before.modDate + 3600);

  // The opposite change: once the file is gone from disk, the next scan has to drop its record.
  fs::remove(home / "Smith.cus");
  office::ScanAppFolder(office::kScanFirstUse);
  EXPECT_EQ(app->GetCustomerFiles()->GetNumItems(), 0);
}

TEST_F(OfficeFolderTest, TwoPropertiesFilesAreOfferedForDeletionOnceTheUserIsKnown) {
  struct Case {
    bool userKnown;
    bool keepOne;  // the dialog's answer
    short failure;
    long shownCopies;
    int quits;
    bool scanned, awaitingSync;
  };
  const Case cases[] = {
      // Early in the start-up: the start-up scans again once the file is open.
      {false, true, 0, -1, 0, true, true},
      {true, true, 0, 2, 0, true, false},
      // Cancel quits the program.
      {true, false, kFailCancelled, 2, 1, false, false},
  };
  // Both files serve all three cases. The last case expects two copies again, so they must both
  // still be there after the second.
  Write(home / "Office.prp");
  Write(home / "Copies" / "Office.prp");
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.userKnown << c.keepOne);
    // The scan sets this flag and the one below itself, and both outlive the call. Without the
    // reset a case would see the answer of the one before it.
    app->SetFoldersScanned(false);
    gDuplicatePropsSoSynch = false;
    office.prefsExist = c.userKnown;
    office.quits = 0;
    dialogs.deleteAnswer = c.keepOne;
    dialogs.shownCopies = -1;
    EXPECT_EQ(CancelCode([] { office::ScanAppFolder(office::kScanFirstUse); }), c.failure);
    EXPECT_EQ(dialogs.shownCopies, c.shownCopies);
    // The message is only compared where the dialog came up; in the first case there is none to
    // look at.
    if (c.shownCopies > 0) {
      EXPECT_EQ(dialogs.messageIndex, 68);
    }
    EXPECT_EQ(office.quits, c.quits);
    EXPECT_EQ(app->GetFoldersScanned(), c.scanned);
    EXPECT_EQ(gDuplicatePropsSoSynch, c.awaitingSync);
    EXPECT_EQ(gWaiter, waiter.get()) << "the waiter the scan found stays";
  }
}

TEST_F(OfficeFolderTest, TheScanShowsItsStagesAndAWaiterOnlyWhenNoneShows) {
  Write(home / "Smith.cus");
  office::ScanAppFolder(office::kScanFirstUse);
  // Only the top-level stages out of 10 or 6 are kept; the reports of the single folders would
  // make the sequence depend on what the folders contain.
  std::vector<RecordingWaiter::Stage> main;
  for (const auto& s : waiter->stages)
    if (s.level == 0 && (s.maximum == 10 || s.maximum == 6)) main.push_back(s);
  // Four steps out of 10 come first, 0 to 3, and then step 5 out of 6. A single offset of 4 and 6
  // has to go with them.
  const std::vector<RecordingWaiter::Stage> expected = {{0, 0, 10}, {0, 1, 10}, {0, 2, 10}, {0, 3, 10}, {0, 5, 6}};
  EXPECT_EQ(main, expected);
  EXPECT_EQ(waiter->offsets, (std::vector<std::pair<long, long>>{{4, 6}}));
  EXPECT_TRUE(office.waiterMessages.count(waiter->GetMessageText())) << "the scan spoke through the waiter it found";

  // Without a waiter the scan shows its own with its message, and removes it.
  waiter.reset();
  // Destroying the fixture's waiter must clear the global as well, or the scan below would still
  // find one and never make its own.
  ASSERT_EQ(gWaiter, nullptr);
  office.waiterMessages.clear();
  office::ScanAppFolder(office::kScanAtStartup);
  // The argument of the scan is also the index of its message in the list. The set was emptied
  // above, so equality means this message showed and no other did.
  EXPECT_EQ(office.waiterMessages, std::set<std::string>{plat::IndString(kWaitMessagesList, office::kScanAtStartup)});
  EXPECT_EQ(gWaiter, nullptr);
}

TEST_F(OfficeFolderTest, ACancelEndsTheScanAndKeepsTheFolderItWasWalking) {
  Write(root / "office" / "Jones.cus");
  RegisterFolder(root / "office");
  // The office folder's items are reported at level 2.
  waiter->cancelAtLevel = 2;
  // The cancel arrives in the middle of the office folder's walk and leaves the scan as an
  // exception. Either cancel code will do.
  const short code = CancelCode([] { office::ScanAppFolder(office::kScanFirstUse); });
  EXPECT_TRUE(code == kFailCancelled || code == kFailCancelledByUser) << code;
  EXPECT_FALSE(app->GetFoldersScanned());
  // A walk that was cut short proves nothing about the folder, so its record must survive;
  // dropping it would leave the folder out of later scans.
  EXPECT_TRUE(FolderRegistered(root / "office"));
  EXPECT_EQ(gWaiter, waiter.get());
}

TEST_F(OfficeFolderTest, ALinkChainLongerThanTheLimitIsAnAliasErrorAndDoesNotLoopTheScan) {
  // A chain that ends in a folder but has more links than a chain may have,
  // and two links that point at each other.
  const fs::path officeDir = root / "office";
  fs::create_directories(officeDir / "Target");
  fs::create_directories(home);
  fs::path next = officeDir / "Target";
  // Every new link points at the one before, so chain1 needs one step to reach Target and chain3
  // needs three. The last link is two steps over the limit, although the folder at the end does
  // exist.
  for (int i = 1; i <= plat::kMaxAliasChain + 2; ++i) {
    const fs::path link = officeDir / ("chain" + std::to_string(i));
    fs::create_symlink(next, link);
    next = link;
  }
  // A symbolic link may be made before its target exists, so this one dangles until the next line
  // closes the loop.
  fs::create_symlink(officeDir / "loop b", officeDir / "loop a");
  fs::create_symlink(officeDir / "loop a", officeDir / "loop b");
  RegisterFolder(officeDir);
  // Every question is answered with going on. A refusal would switch alias resolving off after the
  // first one, and the other broken links would not be reported.
  standard.confirmAnswer = true;
  office::ScanAppFolder(office::kScanFirstUse);
  EXPECT_TRUE(app->GetFoldersScanned());
  // The longest link of the chain, and both loop links (the shorter links
  // of the chain resolve and reach the target folder).
  ASSERT_GE(standard.questions.size(), 3u);
  for (const std::string& q : standard.questions)
    EXPECT_NE(q.find("could not be found"), std::string::npos) << q;
  // The quotation marks around the name make the search exact, so that a shorter link such as
  // chain1 cannot pass for chain12.
  bool longest = false;
  for (const std::string& q : standard.questions)
    longest = longest || q.find("“chain" + std::to_string(plat::kMaxAliasChain + 2) + "”") != std::string::npos;
  EXPECT_TRUE(longest);
  EXPECT_TRUE(gResolveAliases);

  // The same chain kept in the alias registry is reported when it is resolved.
  const std::string longestName = "chain" + std::to_string(plat::kMaxAliasChain + 2);
  // Emptied of what the scan put there, so that the single question expected below can only come
  // from the one alias registered next.
  app->GetFolderAliases()->DeleteItems();
  Register(app->GetFolderAliases(), officeDir / longestName);
  standard.questions.clear();
  office::OpenAliases();
  ASSERT_EQ(standard.questions.size(), 1u);
  // Searching backwards from position 0 can only match at the very start, so this checks that the
  // question begins with the text.
  EXPECT_EQ(standard.questions.front().rfind("The alias “" + longestName + "” could not be found.", 0), 0u);
  // An alias that cannot be resolved keeps its record, unlike one that resolves to a file, which
  // is dropped.
  EXPECT_EQ(app->GetFolderAliases()->GetNumItems(), 1);
}

TEST_F(OfficeFolderTest, TheRegistriesChangeOnlyOnTheMainThread) {
  Write(home / "Smith.cus");
  short code = 0;
  // The exception has to be caught inside the thread, since one that leaves a thread function ends
  // the program. The code is read only after the join, so the two threads do not race for it.
  std::thread other([&] { code = CancelCode([] { office::ScanAppFolder(office::kScanFirstUse); }); });
  other.join();
  EXPECT_EQ(code, plat::paramErr);
  // Nothing may have been registered: the refusal must come before the first change and not
  // halfway through.
  EXPECT_EQ(app->GetCustomerFiles()->GetNumItems(), 0);
  EXPECT_FALSE(app->GetFoldersScanned());
}

// ---- Aliases.

TEST_F(OfficeFolderTest, AliasesToFoldersBecomeTheFirstOfficeFoldersAndOthersLeave) {
  const fs::path a = root / "A", b = root / "B", links = home / "links";
  fs::create_directories(a);
  fs::create_directories(b);
  fs::create_directories(links);
  Write(root / "props" / "Office.prp");
  Write(root / "file.txt");
  // A plain file registered as if it were an alias; like the link to a file, it must lose its
  // record.
  Write(links / "Plain file");
  fs::create_symlink(a, links / "To A");
  fs::create_symlink(b, links / "To B");
  fs::create_symlink(root / "file.txt", links / "To a file");
  RegisterFolder(home);
  RegisterFolder(b);
  for (const char* name : {"To A", "To B", "To a file", "Plain file"}) Register(app->GetFolderAliases(), links / name);
  app->props = SpecOf(root / "props" / "Office.prp");

  // The registered aliases are taken from the last to the first, and each folder found goes to the
  // front. To B puts B before home, then To A puts A before both, which gives the order checked
  // below.
  office::OpenAliases();

  // Home and B were registered before. A and the folder of the properties file are added, while B
  // is moved and not entered twice, so two become four.
  ASSERT_EQ(app->GetScanFolders()->GetNumItems(), 4);
  DirRef first, second;
  app->GetScanFolders()->GetArrayItem(&first, 1);
  app->GetScanFolders()->GetArrayItem(&second, 2);
  EXPECT_TRUE(EqualDirRef(first, FolderRef(a))) << "the first alias is resolved last";
  EXPECT_TRUE(EqualDirRef(second, FolderRef(b))) << "moved up from where it was";
  EXPECT_TRUE(FolderRegistered(root / "props")) << "the properties file's folder";
  EXPECT_EQ(RefNames(app->GetFolderAliases()), (Names{"To A", "To B"}));
  EXPECT_TRUE(standard.questions.empty());
}

TEST_F(OfficeFolderTest, AnAliasThatCannotBeResolvedAsksWhetherToGoOn) {
  struct Case {
    bool goOn;
    std::size_t questions;
  };
  // Going on leads to a question for each alias, a refusal stops after the first. The refusal has
  // to be the last case, because the check after the loop needs resolving to be switched off.
  const Case cases[] = {{true, 2}, {false, 1}};
  fs::create_directories(home / "links");
  fs::create_symlink(root / "gone 1", home / "links" / "Lost one");
  fs::create_symlink(root / "gone 2", home / "links" / "Lost two");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.goOn);
    app->GetFolderAliases()->DeleteItems();
    Register(app->GetFolderAliases(), home / "links" / "Lost one");
    Register(app->GetFolderAliases(), home / "links" / "Lost two");
    // A refusal clears this flag for the rest of the run, so it is set again for each case.
    gResolveAliases = true;
    standard.questions.clear();
    standard.titles.clear();
    standard.confirmAnswer = c.goOn;
    office::OpenAliases();
    ASSERT_EQ(standard.questions.size(), c.questions);
    const std::string& q = standard.questions.front();
    EXPECT_EQ(q.rfind("The alias “Lost two” could not be found.", 0), 0u) << q << " (the last alias first)";
    EXPECT_NE(q.find("\rError "), std::string::npos) << q << " (with the error's explanation)";
    EXPECT_EQ(standard.titles.front(), (std::pair<short, short>{4, 64}));
    EXPECT_EQ(gResolveAliases, c.goOn);
    EXPECT_EQ(app->GetFolderAliases()->GetNumItems(), 2) << "the records stay for a later run";
  }
  // Once refused, aliases are left alone for the rest of the run.
  standard.questions.clear();
  office::OpenAliases();
  office::ScanAppFolder(office::kScanFirstUse);
  EXPECT_TRUE(standard.questions.empty());
}

}  // namespace office_folder_scan_test
}  // namespace officetest
