#include "util/files/OfficeScan.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "framework/app/AppGlobals.h"
#include "framework/core/CException.h"
#include "platform/files/Files.h"
#include "tests/util/files/OfficeScanFixture.h"

namespace scantest {
namespace office_scan_test {

namespace fs = std::filesystem;

// The tree mixes files that count with ones that must not: a name starting with a dot, a document
// of no interest, and customer files inside a package, the manual folder and the attachments
// folder. Of these only Smith.cus may reach the customers.
TEST_F(OfficeScanTest, AnOfficeTreeFillsTheRegistriesAndEachFolderIsScannedOncePerPass) {
  Write(office / "Customers" / "Smith.cus");
  Write(office / "Customers" / ".Hidden.cus");
  Write(office / "Customers" / "notes.doc");
  Write(office / "Groups" / "Friends.cgp");
  Write(office / "Shared" / "Office.prp");
  Write(office / "Shared" / "Prices.pls");
  Write(office / "Shared" / "Spring.cat");
  Write(office / "Shared" / "Autumn.cat");
  Write(office / "Templates" / "Offer.vqe");
  Write(office / "Shared" / "Offer.vqe");  // only templates take e-mail templates
  Write(office / "Labels" / "Mailing Labels.lbl");
  Write(office / "Tools.app" / "Inside.cus");
  Write(office / "manual" / "Manual.cus");
  Write(office / "Attachments" / "Copy.cus");
  // Shared can now be reached by its own name and through the link. Its files must still be
  // entered once, although the link gets its own entry among the aliases.
  fs::create_symlink(office / "Shared", office / "Shared link");

  Registries r;
  Scan(r, office);
  EXPECT_EQ(RefNames(r.customers.get()), Names{"Smith.cus"});
  EXPECT_EQ(RefNames(r.groups.get()), Names{"Friends.cgp"});
  EXPECT_EQ(RefNames(r.useful.get()), (Names{"Autumn.cat", "Offer.vqe", "Office.prp", "Prices.pls", "Spring.cat"}));
  EXPECT_EQ(RefNames(r.aliases.get()), Names{"Shared link"}) << "the link itself is listed";
  // Spring.cat was written before Autumn.cat, so the winner cannot come from the order of
  // creation.
  EXPECT_EQ(app.defaultCatalogue, "Autumn.cat") << "the first catalogue found";
  EXPECT_EQ(app.labelTemplate, "Mailing Labels.lbl");
  const auto [custVol, custDir] = Folder(office / "Customers");
  // The last customer folder is the one holding Smith.cus, not the office folder where the scan
  // began.
  EXPECT_EQ(gLastCustSaveDirID, custDir);
  EXPECT_EQ(gLastCustSaveVRefNum, custVol);
  // Office, Customers, Groups, Labels, Shared (once, though reached twice), Templates.
  EXPECT_EQ(r.folders->GetNumItems(), 6);
  EXPECT_EQ(standard.questions.size(), 0u);

  // Progress went to the waiter at depth 0 for the office's own items.
  ASSERT_FALSE(dialogs.stages.empty());
  EXPECT_EQ(dialogs.stages.front().level, 0);
  EXPECT_EQ(dialogs.stages.front().position, 1);

  // The same pass again finds every folder marked and adds nothing.
  Write(office / "Customers" / "Jones.cus");
  Scan(r, office);
  EXPECT_EQ(RefNames(r.customers.get()), Names{"Smith.cus"});

  // A new pass (marks reset) takes in the new file, without repeating the old.
  for (long i = 1; i <= r.folders->GetNumItems(); ++i) {
    DirRef d;
    r.folders->GetArrayItem(&d, i);
    d.mark = 0;
    r.folders->SetArrayItem(&d, i);
  }
  Scan(r, office);
  EXPECT_EQ(RefNames(r.customers.get()), (Names{"Jones.cus", "Smith.cus"}));
  // Five again: reading every folder a second time has repeated none of the shared files.
  EXPECT_EQ(RefNames(r.useful.get()).size(), 5u);
}

TEST_F(OfficeScanTest, ACustomerEntryIsUpdatedOnlyWhenItsDateOrLabelChanged) {
  Write(office / "Smith.cus");
  Write(office / "Jones.cus");
  Registries r;
  // Scanning without the folders registry lets each call below read the office folder again
  // without any marks to reset.
  Scan(r, office, false);
  ASSERT_EQ(r.customers->GetNumItems(), 2);
  CustFileEntry before[2];
  for (long i = 1; i <= 2; ++i) r.customers->GetArrayItem(&before[i - 1], i);

  const auto smith = office / "Smith.cus";
  // Moving the date back 48 hours makes the file older than its entry, so the test covers any
  // change of date and not just a newer file. The entry must then differ by 48 * 3600 = 172800
  // seconds.
  fs::last_write_time(smith, fs::last_write_time(smith) - std::chrono::hours(48));
  Scan(r, office, false);
  ASSERT_EQ(r.customers->GetNumItems(), 2) << "no second entry for a changed file";
  // Entries are compared by position, so this also requires an update to happen in place. An entry
  // removed and added again could land at another index.
  for (long i = 1; i <= 2; ++i) {
    CustFileEntry now;
    r.customers->GetArrayItem(&now, i);
    const bool isSmith = plat::PStringView(now.ref.name) == "Smith.cus";
    if (isSmith)
      EXPECT_EQ(now.modDate + 48 * 3600, before[i - 1].modDate);
    else
      EXPECT_EQ(now.modDate, before[i - 1].modDate);
  }

  // A finder label (where the file system keeps finder information).
  plat::FInfo info;
  info.fdType = FourCC("Cust");
  info.fdCreator = gSignature;
  // The label sits in the finder flags one bit up from the bottom, so 3 << 1 stores 6 there and
  // the scan must read it back as 3.
  info.fdFlags = 3 << 1;
  // The date checks have already run by now, so only the label part is skipped where finder
  // information cannot be written.
  if (plat::FSpSetFInfo(SpecOf(smith), info) != plat::noErr) GTEST_SKIP() << "no finder information here";
  Scan(r, office, false);
  // Without this flag the loop would pass silently if Smith.cus had vanished from the array.
  bool seen = false;
  for (long i = 1; i <= r.customers->GetNumItems(); ++i) {
    CustFileEntry now;
    r.customers->GetArrayItem(&now, i);
    if (plat::PStringView(now.ref.name) != "Smith.cus") continue;
    seen = true;
    EXPECT_EQ(now.label, 3);
  }
  EXPECT_TRUE(seen);
}

TEST_F(OfficeScanTest, ABrokenLinkAsksOnceAndARefusalStopsLaterLinks) {
  Write(office / "Elsewhere" / "Far.cus");
  Write(office / "Near.cus");
  // The link names put the broken one first, so the good link is still ahead when the question is
  // refused. Its target lies outside the office, so Remote.cus can be found only by following it.
  fs::create_symlink(docs / "Gone", office / "A broken");
  fs::create_symlink(docs / "Far", office / "B far");
  fs::create_directories(docs / "Far");
  WriteText(docs / "Far" / "Remote.cus", "x");

  standard.confirmAnswer = false;
  Registries r;
  Scan(r, office);
  ASSERT_EQ(standard.questions.size(), 1u);
  EXPECT_NE(standard.questions[0].find("A broken"), std::string::npos) << standard.questions[0];
  EXPECT_NE(standard.questions[0].find('\r'), std::string::npos) << "the failure's explanation follows";
  EXPECT_EQ(standard.titles[0], (std::pair<short, short>{4, 64}));
  EXPECT_FALSE(gResolveAliases);
  EXPECT_EQ(RefNames(r.customers.get()), (Names{"Far.cus", "Near.cus"})) << "the later link is not followed";
  // Neither link is listed: one could not be resolved and the other was not followed.
  EXPECT_EQ(r.aliases->GetNumItems(), 0);

  // Declined stays declined for later scans of the run: no question, no link.
  Registries again;
  Scan(again, office);
  EXPECT_EQ(standard.questions.size(), 1u);
  EXPECT_EQ(RefNames(again.customers.get()), (Names{"Far.cus", "Near.cus"}));

  // Going on follows the good link after the broken one.
  gResolveAliases = true;
  standard.confirmAnswer = true;
  Registries third;
  Scan(third, office);
  // The total counts all three scans: one question from the first, none from the second and one
  // from the third.
  EXPECT_EQ(standard.questions.size(), 2u);
  EXPECT_TRUE(gResolveAliases);
  EXPECT_EQ(RefNames(third.customers.get()), (Names{"Far.cus", "Near.cus", "Remote.cus"}));
  EXPECT_EQ(RefNames(third.aliases.get()), Names{"B far"});
}

// With no folders registry there are no marks to stop a loop, so the scan must end by other means
// and still enter Smith.cus once, though several paths lead to it.
TEST_F(OfficeScanTest, LinkLoopsEndWithoutAFoldersRegistry) {
  Write(office / "Sub" / "Smith.cus");
  fs::create_symlink(office, office / "Sub" / "Up");       // back to an enclosing folder
  fs::create_symlink(office / "Sub", office / "Sub again");  // a folder reached twice
  fs::create_symlink(office / "Ring 2", office / "Ring 1");  // a chain that loops
  fs::create_symlink(office / "Ring 1", office / "Ring 2");
  standard.confirmAnswer = true;

  Registries r;
  Scan(r, office, false);
  EXPECT_EQ(RefNames(r.customers.get()), Names{"Smith.cus"});
  // Ring 1 and Ring 2 point at each other and never reach a folder, so each fails to resolve. Up
  // and "Sub again" do resolve and raise no question.
  EXPECT_EQ(standard.questions.size(), 2u) << "each looping link is an alias failure";
  EXPECT_TRUE(gResolveAliases);

  // GetDir walks the same tree without being given any registry, so it has to end the loops as
  // well.
  auto found = std::make_unique<CArray>(long(sizeof(plat::FSSpec)), 4);
  auto [vol, dir] = Folder(office);
  GetDir(found.get(), dir, vol, FourCC("Cust"), 0, 0);
  EXPECT_EQ(SpecNames(found.get()), Names{"Smith.cus"});
}

// Zero marks an unused type. Jones.CUS shows that the extension matches in capitals too, readme
// has no type and is left out even when all three are zero, and the package and the manual folder
// are not entered.
TEST_F(OfficeScanTest, GetDirTakesFilesByTypeOrExtension) {
  Write(office / "Smith.cus");
  Write(office / "Deep" / "Jones.CUS");
  Write(office / "Deep" / "Prices.pls");
  Write(office / "Deep" / "readme");
  Write(office / "Tools.app" / "Inside.cus");
  Write(office / "manual" / "Manual.pls");
  struct Case {
    OSType t1, t2, t3;
    Names names;
  };
  const Case cases[] = {
      {FourCC("Cust"), 0, 0, {"Jones.CUS", "Smith.cus"}},
      {FourCC("PLst"), FourCC("Cust"), 0, {"Jones.CUS", "Prices.pls", "Smith.cus"}},
      {0, 0, 0, {"Jones.CUS", "Prices.pls", "Smith.cus"}},  // every file with a type
      {FourCC("TEXT"), 0, 0, {}},
  };
  auto [vol, dir] = Folder(office);
  for (const Case& c : cases) {
    auto found = std::make_unique<CArray>(long(sizeof(plat::FSSpec)), 4);
    GetDir(found.get(), dir, vol, c.t1, c.t2, c.t3);
    // The array already holds the first call's results, so a file added without a check for
    // repeats would show up twice in the names.
    GetDir(found.get(), dir, vol, c.t1, c.t2, c.t3);  // each file once
    EXPECT_EQ(SpecNames(found.get()), c.names) << c.t1;
  }
}

TEST_F(OfficeScanTest, MergeTemplatesAreSortedByKindAndTheirFolderIsRemembered) {
  const auto folder = office / "Merge Templates";
  // Seven files for six expected entries: Photo.jpg is no kind of merge template and must be
  // dropped.
  for (const char* name : {"Labels.lbl", "Page.htm", "Layout.vqt", "Letter.rtf", "Note.txt", "Mail.vqe", "Photo.jpg"})
    Write(folder / name);
  Write(office / "Merge Results" / "Old result.cus");

  Registries r;
  Scan(r, office);
  struct Case {
    const char* name;
    unsigned char kind;
  };
  const Case cases[] = {{"Labels.lbl", kMergeLabelTemplate}, {"Layout.vqt", kMergeLayoutTemplate},
                        {"Letter.rtf", kMergeRichText},      {"Mail.vqe", kMergePlainText},
                        {"Note.txt", kMergePlainText},       {"Page.htm", kMergeHTML}};
  // The right count together with a match for every name leaves no room for an extra entry.
  // Mail.vqe and Note.txt share the plain text kind.
  ASSERT_EQ(r.merges->GetNumItems(), long(std::size(cases)));
  for (const Case& c : cases) {
    bool seen = false;
    for (long i = 1; i <= r.merges->GetNumItems(); ++i) {
      MergeFileEntry e;
      r.merges->GetArrayItem(&e, i);
      if (plat::PStringView(e.spec.name) != c.name) continue;
      seen = true;
      EXPECT_EQ(e.kind, c.kind) << c.name;
    }
    EXPECT_TRUE(seen) << c.name;
  }
  const auto [vol, dir] = Folder(folder);
  EXPECT_EQ(app.templatesDir, dir);
  EXPECT_EQ(app.templatesVol, vol);
  // The merge-results folder is not scanned, but becomes the user's.
  EXPECT_EQ(r.customers->GetNumItems(), 0);
  EXPECT_EQ(app.mergeResultsName, "Merge Results");
}

TEST_F(OfficeScanTest, ACancelOfTheWaiterStopsTheScanWithErrorOneKeepingWhatWasFound) {
  Write(office / "A" / "Adams.cus");
  Write(office / "B" / "Baker.cus");
  Write(office / "C" / "Clark.cus");
  Write(office / "B" / "Locked" / "Hidden.cus");
  // Taking away all permissions makes the folder unreadable for an ordinary user. Root can read it
  // regardless, hence the two accepted results below.
  fs::permissions(office / "B" / "Locked", fs::perms::none);
  // A folder that cannot be read ends its own part of the scan quietly.
  {
    Registries all;
    Scan(all, office);
    const Names names = RefNames(all.customers.get());
    EXPECT_TRUE(names == (Names{"Adams.cus", "Baker.cus", "Clark.cus"}) ||
                names == (Names{"Adams.cus", "Baker.cus", "Clark.cus", "Hidden.cus"}));  // as root
  }
  // The folder is opened again so that the next scan meets no obstacle except the cancel. The
  // count returns to 0 because the scan above has already added to it.
  fs::permissions(office / "B" / "Locked", fs::perms::owner_all);
  dialogs.waits = 0;
  dialogs.cancelAtWait = 3;  // the office, A, then B
  Registries r;
  auto [vol, dir] = Folder(office);
  short depth = 0;
  try {
    // Called directly because only customers and folders are wanted. The null registries also show
    // that the scan runs without the others.
    GetDirFiles(r.customers.get(), nullptr, dir, vol, r.folders.get(), nullptr, nullptr, nullptr, &depth);
    // Reached only if the scan returns normally, which would mean that the cancel had been
    // swallowed.
    FAIL() << "the cancel passes out";
  } catch (const CException& e) {
    // The waiter raises 18, but the exception that leaves the scan must carry 1.
    EXPECT_EQ(e.Code(), 1);
  }
  // The third wait comes before anything in B is taken, so Adams.cus is in and Baker.cus is not.
  EXPECT_EQ(RefNames(r.customers.get()), Names{"Adams.cus"});
}

TEST_F(OfficeScanTest, DuplicateCopiesOfTheSharedFile) {
  Write(office / "One" / "Office.prp");
  Write(office / "Two" / "Office.prp");
  auto refOf = [&](const fs::path& p) {
    FileRef ref;
    FSSpec2FileRef(SpecOf(p), &ref);
    return ref;
  };
  const FileRef one = refOf(office / "One" / "Office.prp"), two = refOf(office / "Two" / "Office.prp"),
                gone = refOf(office / "One" / "Gone.prp");
  // The same file as the first copy except for its volume name, so only the missing volume can
  // cause it to be dropped.
  FileRef unmounted = one;
  plat::SetPString(unmounted.vName, "NoSuchVolume:");

  // One list of copies with the state of the office around it, and what must be left after the
  // call.
  struct Case {
    const char* what;
    bool away, propsOpen, deleteAnswer;
    std::vector<FileRef> copies;
    long shown;  // copies the dialog showed; -1 no dialog
    bool quits;
    long left;
  };
  // The list is cleaned before anyone is asked. In the first case the missing file, the repeated
  // copy and the unmounted one go, so five entries become two and the dialog shows 2. In the third
  // only one remains, so there is no dialog.
  const Case cases[] = {
      {"cancel quits", false, true, false, {one, gone, two, one, unmounted}, 2, true, 2},
      {"deleted down to one", false, true, true, {one, two}, 2, false, 2},
      {"one left after cleaning", false, true, true, {one, gone, one}, -1, false, 1},
      {"away without the properties", true, false, true, {one, two}, -1, false, 2},
      {"away with the properties", true, true, true, {one, two}, 2, false, 2},
  };
  for (const Case& c : cases) {
    // A fresh value clears the recorded commands and quits from the case before, and the object
    // stays at the address that SetUp installed.
    app = TestOfficeApp{};
    app.away = c.away;
    app.propsOpen = c.propsOpen;
    dialogs.shownCopies = -1;
    dialogs.deleteAnswer = c.deleteAnswer;
    CArray copies(long(sizeof(FileRef)), 4);
    for (FileRef ref : c.copies) copies.Add(&ref);
    short failure = 0;
    try {
      DeleteFileFromList(&copies);
    } catch (const CException& e) {
      failure = e.Code();
    }
    EXPECT_EQ(dialogs.shownCopies, c.shown) << c.what;
    EXPECT_EQ(app.quits, c.quits ? 1 : 0) << c.what;
    // A cancelled dialog must both ask the application to quit and raise error 1.
    EXPECT_EQ(failure, c.quits ? 1 : 0) << c.what;
    EXPECT_EQ(copies.GetNumItems(), c.left) << c.what;
    // The index is not reset between cases, so it says something only when this case showed the
    // dialog.
    if (c.shown > 0) {
      EXPECT_EQ(dialogs.messageIndex, 68) << c.what;
    }
    // Away from the office with the properties open, command 2102 is sent and the dialog still
    // appears.
    EXPECT_EQ(app.commands, c.away && c.propsOpen ? std::vector<long>{2102} : std::vector<long>{}) << c.what;
    // The flag is not reset between cases. The last case follows one that set it, so it also
    // checks that the call clears the flag.
    EXPECT_EQ(gDuplicatePropsSoSynch, c.away && !c.propsOpen) << c.what;
  }
}

}  // namespace office_scan_test
}  // namespace scantest
