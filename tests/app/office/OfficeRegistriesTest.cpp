// The registries' operations: loading on first use, a moved customer file,
// the matching of registered files by name, finding a lost file (without
// a dialog where one file answers, through the chooser where the user must
// choose), and the default layouts of a first start.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/core/CException.h"
#include "framework/core/PStrings.h"
#include "platform/resources/Resources.h"
#include "prefs/CUserPrefs.h"
#include "prefs/PrefsIds.h"
#include "tests/app/office/OfficeFixture.h"
#include "ui/dialogs/CDialog.h"
#include "ui/dialogs/DialogFields.h"

namespace officetest {
namespace office_registries_test {

using plat::FourCC;

// Records the notices of a provider.
class Notices : public CCollaborator {
 public:
  // Only the reason is kept, in order of arrival. The provider is not recorded, so an observer
  // should depend on one registry if its notices are to be told apart.
  void ProviderChanged(CCollaborator*, long reason, void*) override { reasons.push_back(reason); }
  std::vector<long> reasons;
};

std::string P(const unsigned char* s) { return std::string(plat::PStringView(s)); }

// Makes a Pascal string that can be passed straight to a call. The bytes live inside the object,
// so with a temporary the pointer is good only until the end of the full expression; to use it
// longer, give the object a name.
struct PName {
  explicit PName(std::string_view text) { plat::SetPString(bytes, text); }
  Str255 bytes = {};
  operator const unsigned char*() const { return bytes; }
};

// Adds helpers that work the chooser while the search that opened it is still waiting for an
// answer. Their steps are queued in chore.phases, so they have to be called before the search and
// not after it.
class OfficeRegistriesTest : public OfficeTest {
 protected:
  // The chooser's question, its rows, and a choice of a row (0: Cancel).
  struct Shown {
    // The starting values mean that no chooser was seen; with -1 rows, a chooser that never came
    // up differs from one with an empty list.
    bool shown = false;
    std::string question;
    long rows = -1;
  };
  // Queues one visit to the chooser: the first phase records the question and the number of rows
  // and then selects, the second confirms. Rows count from 1 here because 0 stands for Cancel. The
  // phases write through the pointer later, so the record must outlive the search.
  void ChooseRow(Shown* seen, short row) {
    chore.phases.push_back([this, seen, row] {
      CChooseDir* dir = FrontChooser();
      ASSERT_NE(dir, nullptr) << "the chooser shows";
      seen->shown = true;
      seen->question = static_cast<const char*>(GetFieldCString(dir->GetWindow(), 4));
      CChooseFileRef* list = ListOf(dir);
      ASSERT_NE(list, nullptr);
      seen->rows = list->GetRowCount();
      // Cancel ends the visit at once. No confirming phase may be queued, since there would be no
      // chooser left for it to click.
      if (row == 0) {
        ClickItem(dir, 3);  // Cancel
        return;
      }
      // ClickRow counts from 0, so row 2 of a case becomes 1 here.
      ClickRow(list, row - 1);
      chore.phases.push_back([] { ClickItem(FrontChooser(), 1); });
    });
  }
  // Fails the test when a chooser comes up, and closes it.
  void NoChooser() {
    // Each run of this phase queues the next, so the watch covers all searches until the test sets
    // done. A chooser that does come up is cancelled as well as reported, so that the search
    // returns and the test can finish.
    chore.phases.push_back([this] {
      if (CChooseDir* dir = FrontChooser()) {
        ADD_FAILURE() << "no chooser was expected";
        dir->DoCommand(cmdCancel);
      }
      if (!done) NoChooser();
    });
  }
  // Stops the watch of NoChooser. The test sets it after its last search; every test has its own
  // fixture object and so starts with false.
  bool done = false;
};

// ---- Registries loaded on first use; which registry a notice came from.

TEST_F(OfficeRegistriesTest, TheRegistriesAreScannedOnFirstUseOnly) {
  // The two loaders are held as function pointers so that both go through the same steps, each
  // with the registry it must return.
  struct Case {
    const char* what;
    CArray* (*load)();
    CArray* expected;
  };
  const Case cases[] = {{"customers", GetLoadCustFiles, app->GetCustomerFiles()},
                        {"groups", GetLoadCustGroupFiles, app->GetGroupFiles()}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // One flag stands for all the registries. Loading the customers sets it, so without this line
    // the groups would count as scanned already.
    app->SetFoldersScanned(false);
    office.scans.clear();
    EXPECT_EQ(c.load(), c.expected);
    EXPECT_EQ(office.scans, std::vector<short>{1}) << "scanned with the first-use message";
    EXPECT_EQ(c.load(), c.expected);
    EXPECT_EQ(office.scans, std::vector<short>{1}) << "not again once scanned";
  }
  // Without an office application the registries are answered as they are.
  SetOfficeApplication(nullptr);
  // Cleared again, so that it is the absent office application and not an earlier scan that keeps
  // the loader from scanning.
  app->SetFoldersScanned(false);
  EXPECT_EQ(GetLoadCustFiles(), app->GetCustomerFiles());
}

TEST_F(OfficeRegistriesTest, ChangeNoticesNameTheirRegistry) {
  // An array with the same kind of entries as a registry, but not one of them: what counts is
  // which object sent the notice, not what it holds.
  CArray other(long(sizeof(FileRef)), 3);
  struct Case {
    CCollaborator* provider;
    long reason;
    RegistryChange expected;
  };
  // Insertions, deletions and changes name the registry they came from. Moving or disposing does
  // not count, nor does any notice from the folder and alias registries, from a foreign array or
  // from no provider at all.
  const Case cases[] = {
      {app->GetCustomerFiles(), kArrInserted, RegistryChange::kCustomerFiles},
      {app->GetCustomerFiles(), kArrDeleted, RegistryChange::kCustomerFiles},
      {app->GetCustomerFiles(), kArrChanged, RegistryChange::kCustomerFiles},
      {app->GetGroupFiles(), kArrInserted, RegistryChange::kGroupFiles},
      {app->GetGroupFiles(), kArrChanged, RegistryChange::kGroupFiles},
      {app->GetUsefulFiles(), kArrDeleted, RegistryChange::kUsefulFiles},
      {app->GetCustomerFiles(), kArrMoved, RegistryChange::kNone},
      {app->GetGroupFiles(), kArrDisposed, RegistryChange::kNone},
      {app->GetScanFolders(), kArrInserted, RegistryChange::kNone},
      {app->GetFolderAliases(), kArrInserted, RegistryChange::kNone},
      {&other, kArrInserted, RegistryChange::kNone},
      {nullptr, kArrInserted, RegistryChange::kNone},
  };
  // The loop variable refers to the array element itself, so the difference of the addresses is
  // the index of the failing case. A copy of the case would make it meaningless.
  for (const Case& c : cases)
    EXPECT_EQ(RegistryChangeOf(c.provider, c.reason), c.expected) << &c - cases;
}

// ---- Entries.

TEST_F(OfficeRegistriesTest, UsefulEntriesAreTheSameOnlyWithTypeAndFileBothEqual) {
  // Each variant below differs from this entry in one respect only, so a wrong answer points at
  // the field that was compared wrongly.
  UsefulFileEntry base;
  base.ref = MakeFile("Shared/Prices.pls");
  base.type = FourCC("PLst");
  UsefulFileEntry otherType = base;
  otherType.type = FourCC("CtLg");
  UsefulFileEntry otherFile = base;
  otherFile.ref = MakeFile("Shared/Old.pls");
  UsefulFileEntry otherCase = base;
  plat::SetPString(otherCase.ref.name, "PRICES.PLS");
  // The two functions answer as comparisons do, with 0 for equal, so the expected 0 and 1 read the
  // other way round from true and false.
  struct Case {
    const char* what;
    const UsefulFileEntry* other;
    long same;  // 0 the same
    long sameFile;
  };
  // Only the second row tells the two functions apart: the same file with another type is a
  // different entry to the first and the same to the second.
  const Case cases[] = {{"itself", &base, 0, 0},
                        {"another type", &otherType, 1, 0},
                        {"another file", &otherFile, 1, 1},
                        {"the name in other case", &otherCase, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(FindUsefulFileRef(&base, c.other), c.same);
    EXPECT_EQ(FindFileAndTypeInList(&base, c.other), c.sameFile) << "the older search compares the file alone";
  }
  // As the search of the registry.
  app->GetUsefulFiles()->Add(&otherType);
  app->GetUsefulFiles()->Add(&base);
  // Positions count from 1 and -1 means not found. The entry of the other type stands first on
  // purpose: a search by file alone would stop there with 1, while this one has to go on to 2.
  EXPECT_EQ(app->GetUsefulFiles()->Search(&base, FindUsefulFileRef), 2);
  EXPECT_EQ(app->GetUsefulFiles()->Search(&otherFile, FindUsefulFileRef), -1);
}

TEST_F(OfficeRegistriesTest, AMovedCustomerFileKeepsItsEntry) {
  CustFileEntry entry;
  entry.ref = MakeFile("Customers/Smith.cus");
  // Larger than 2,147,483,647, the highest signed 32-bit value, so a date that passed through a
  // signed number on its way would come back changed.
  entry.modDate = 3'000'000'000u;
  entry.label = 5;
  CArray* files = app->GetCustomerFiles();
  // Jones is registered first, so that Smith is at position 2 and the change has to find its entry
  // and cannot simply take the first.
  const FileRef jones = Customer("Customers/Jones.cus");
  files->Add(&entry);
  Notices notices;
  // Attached only after both files are in, so the insertions of the preparation are not among the
  // recorded reasons.
  notices.DependUpon(files);

  const FileRef moved = MakeFile("Archive/Smith 2.cus");
  CustFileChanged(&entry.ref, &moved);
  ASSERT_EQ(files->GetNumItems(), 2);
  CustFileEntry now;
  files->GetArrayItem(&now, 2);
  EXPECT_EQ(Where(now.ref), "Archive/Smith 2.cus");
  EXPECT_EQ(now.modDate, 3'000'000'000u) << "date and label stay";
  EXPECT_EQ(now.label, 5);
  // Exactly one change notice: the entry is rewritten where it stands. Deleting and inserting it
  // would send other notices and lose the date and the label.
  EXPECT_EQ(notices.reasons, std::vector<long>{kArrChanged});

  // A file the registry does not hold (a group file's customer) changes nothing.
  notices.reasons.clear();
  const FileRef unknown = MakeFile("Elsewhere/Brown.cus");
  CustFileChanged(&unknown, &jones);
  EXPECT_TRUE(notices.reasons.empty());
  // Jones was given as the new place of an unknown file, so his own entry is checked too; it must
  // be neither replaced nor moved.
  files->GetArrayItem(&now, 1);
  EXPECT_EQ(Where(now.ref), "Customers/Jones.cus");
}

// ---- Matching registered files by name.

TEST_F(OfficeRegistriesTest, MatchingFilesByNameTypeAndExistence) {
  // Names with and without extension are registered side by side, because a name matches in both
  // directions: Smith.cus finds Smith, and Smith finds Smith.cus.
  Customer("Customers/Smith.cus");
  Customer("Customers/josé.cus");
  Customer("Old/Smith");
  const FileRef gone = Customer("Old/Gone.cus");
  // Deleted after it was registered, so the record remains while the file does not. The match has
  // to look at the disk as well as at the name.
  std::filesystem::remove(root / "Old/Gone.cus");
  Group("Groups/Trade.cgp");
  Useful("Shared/Spring.cat", FourCC("CtLg"));
  Useful("Shared/Prices.pls", FourCC("PLst"));
  Useful("Shared/Autumn.cat", FourCC("CtLg"));
  Useful("Shared/Spring", FourCC("PLst"));
  (void)gone;

  struct Case {
    const char* name;
    OSType type;
    std::vector<std::string> expected;
  };
  // The type decides where to look: Trade is found as a group and not as a customer. Matches come
  // in the order of registration, as the empty name shows by giving Spring before Autumn.
  const Case cases[] = {
      {"Smith.cus", FourCC("Cust"), {"Customers/Smith.cus", "Old/Smith"}},  // the name, and the main name
      {"Smith", FourCC("Cust"), {"Customers/Smith.cus", "Old/Smith"}},      // the name with its extension
      {"SMITH.CUS", FourCC("Cust"), {"Customers/Smith.cus", "Old/Smith"}},  // case does not count
      {"JOSÉ.CUS", FourCC("Cust"), {"Customers/josé.cus"}},
      {"Jose.cus", FourCC("Cust"), {}},  // accents count
      {"Gone.cus", FourCC("Cust"), {}},  // registered, but no longer there
      {"Trade", FourCC("CLot"), {"Groups/Trade.cgp"}},
      {"Trade", FourCC("Cust"), {}},
      {"Spring.cat", FourCC("CtLg"), {"Shared/Spring.cat"}},
      {"Spring.cat", FourCC("PLst"), {"Shared/Spring"}},  // another type: only the main name matches
      {"", FourCC("CtLg"), {"Shared/Spring.cat", "Shared/Autumn.cat"}},
      {"", FourCC("QtLt"), {}},
  };
  CArray list(long(sizeof(FileRef)), 3);
  FileRef stale = MakeFile("Stale.txt");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The list still holds the matches of the case before, and this entry makes sure it is never
    // empty on entry, even after a case without a match.
    list.Add(&stale);  // emptied first
    BuildMatchFileList(&list, PName(c.name), c.type);
    std::vector<std::string> found;
    for (long i = 1; i <= list.GetNumItems(); ++i) {
      FileRef ref;
      list.GetArrayItem(&ref, i);
      found.push_back(Where(ref));
    }
    EXPECT_EQ(found, c.expected);
  }
}

TEST_F(OfficeRegistriesTest, MoreThanFiftyMatchesCountAsNone) {
  // Fifty files of one name, each in its own folder, are exactly the limit and must all be listed.
  for (int i = 1; i <= 50; ++i) Useful("Branch " + std::to_string(i) + "/Prices.pls", FourCC("PLst"));
  CArray list(long(sizeof(FileRef)), 3);
  BuildMatchFileList(&list, PName("Prices.pls"), FourCC("PLst"));
  EXPECT_EQ(list.GetNumItems(), 50);
  BuildMatchFileList(&list, PName(""), FourCC("PLst"));
  EXPECT_EQ(list.GetNumItems(), 50) << "an empty name lists every file, up to the limit";

  // One file more and the list is empty, not cut off at fifty: a shortened list would hide from
  // the caller that the wanted file may be missing from it.
  Useful("Branch 51/Prices.pls", FourCC("PLst"));
  BuildMatchFileList(&list, PName("Prices.pls"), FourCC("PLst"));
  EXPECT_EQ(list.GetNumItems(), 0);
  BuildMatchFileList(&list, PName(""), FourCC("PLst"));
  EXPECT_EQ(list.GetNumItems(), 0);

  // Through the lost-file search: with 51 none is offered, and nothing asks.
  done = false;
  NoChooser();
  FileRef found;
  // Marked as scanned, so that the search works with the 51 records at hand and starts no scan of
  // its own.
  app->SetFoldersScanned(true);
  EXPECT_FALSE(FindLostFile(PName("Prices.pls"), &found, FourCC("PLst"), nullptr, 0, nullptr));
  done = true;
}

// ---- Finding a lost file.

TEST_F(OfficeRegistriesTest, EachKindScansWithItsOwnMessageWhenNotScannedYet) {
  struct Case {
    OSType type;
    short icon, message;
  };
  // Three of the types share icon 133 and message 2. The last two have neither, but the search
  // must still scan for them, with 0 as the message.
  const Case cases[] = {{FourCC("Cust"), 141, 1}, {FourCC("CLot"), 145, 1}, {FourCC("CtLg"), 131, 20},
                        {FourCC("PLst"), 130, 19}, {FourCC("QPop"), 137, 31}, {FourCC("QtLt"), 133, 2},
                        {FourCC("VQTm"), 133, 2},  {FourCC(".vqt"), 133, 2},  {FourCC("RBld"), 0, 0},
                        {FourCC("Todo"), 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(&c - cases));
    const LostFileKind kind = LostFileKindOf(c.type);
    EXPECT_EQ(kind.icon, c.icon);
    EXPECT_EQ(kind.scanMessage, c.message);
    office.scans.clear();
    app->SetFoldersScanned(false);
    FileRef found;
    // No file has this name, so both searches fail without a choice to offer, and the only trace
    // they leave is the scan.
    EXPECT_FALSE(FindLostFile(PName("Nothing by this name"), &found, c.type, nullptr, 0, nullptr));
    EXPECT_EQ(office.scans, std::vector<short>{c.message});
    EXPECT_FALSE(FindLostFile(PName("Nothing by this name"), &found, c.type, nullptr, 0, nullptr));
    EXPECT_EQ(office.scans.size(), 1u) << "scanned once";
  }
}

// The registry is empty when the search begins and the folders do not count as scanned. A search
// that looked first and scanned afterwards would find nothing.
TEST_F(OfficeRegistriesTest, TheScanComesBeforeTheSearch) {
  // The file is registered only by the scan the search starts.
  office.onScan = [this] { Useful("Shared/Prices.pls", FourCC("PLst")); };
  FileRef found;
  NoChooser();
  // Asking is allowed here, yet no chooser may appear: the scan brings in a single match, and that
  // one is the answer.
  ASSERT_TRUE(FindLostFile(PName("Prices"), &found, FourCC("PLst"), nullptr, kLostFileAsk, nullptr));
  done = true;
  EXPECT_EQ(Where(found), "Shared/Prices.pls");
}

TEST_F(OfficeRegistriesTest, OneCandidateAnswersWithoutADialogAndSeveralOnlyWhenAsked) {
  app->SetFoldersScanned(true);
  Useful("Shared/Spring.cat", FourCC("CtLg"));
  const FileRef a = Useful("North/Prices.pls", FourCC("PLst"));
  const FileRef b = Useful("South/Prices.pls", FourCC("PLst"));
  CArray excludeA(long(sizeof(FileRef)), 3);
  // Add takes a pointer to a non-const item, hence the cast; the same is done for the lists below.
  excludeA.Add(const_cast<FileRef*>(&a));
  CArray excludeBoth(long(sizeof(FileRef)), 3);
  excludeBoth.Add(const_cast<FileRef*>(&a));
  excludeBoth.Add(const_cast<FileRef*>(&b));
  CArray excludeNone(long(sizeof(FileRef)), 3);

  struct Case {
    const char* what;
    const char* name;
    OSType type;
    short flags;
    CArray* exclude;
    const char* expected;  // null: false
  };
  // What counts is the number of matches left after the exclusions. Two price lists less one leave
  // one, which is the answer even when asking is allowed; two less both leave none. With an empty
  // name the only catalogue is not taken unasked, although it is the single match.
  const Case cases[] = {
      {"one, asked", "Spring.cat", FourCC("CtLg"), kLostFileAsk, nullptr, "Shared/Spring.cat"},
      {"one, not asked", "Spring", FourCC("CtLg"), 0, nullptr, "Shared/Spring.cat"},
      {"two, not asked", "Prices.pls", FourCC("PLst"), 0, nullptr, nullptr},
      {"two, one excluded, asked", "Prices.pls", FourCC("PLst"), kLostFileAsk, &excludeA, "South/Prices.pls"},
      {"two, both excluded", "Prices.pls", FourCC("PLst"), 0, &excludeBoth, nullptr},
      {"an empty exclusion list", "Prices.pls", FourCC("PLst"), 0, &excludeNone, nullptr},
      {"none", "Winter.cat", FourCC("CtLg"), kLostFileAsk, nullptr, nullptr},
      {"no name, not asked", "", FourCC("CtLg"), 0, nullptr, nullptr},
  };
  // One watch covers all the cases, which is why done is set only after the loop.
  NoChooser();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FileRef found;
    const bool answered = FindLostFile(PName(c.name), &found, c.type, nullptr, c.flags, c.exclude);
    EXPECT_EQ(answered, c.expected != nullptr);
    if (answered && c.expected) {
      EXPECT_EQ(Where(found), c.expected);
    }
  }
  done = true;
  EXPECT_TRUE(office.scans.empty()) << "already scanned";
}

TEST_F(OfficeRegistriesTest, TheUserChoosesAmongSeveralUnderTheQuestionOfTheName) {
  app->SetFoldersScanned(true);
  Useful("North/Prices.pls", FourCC("PLst"));
  Useful("South/Prices.pls", FourCC("PLst"));
  Useful("West/Prices.pls", FourCC("PLst"));
  const FileRef east = Useful("East/Prices.pls", FourCC("PLst"));
  // Of the four files of the name this one is left out, so three rows are expected in every case,
  // also in the one that lists all files of the type.
  CArray exclude(long(sizeof(FileRef)), 3);
  exclude.Add(const_cast<FileRef*>(&east));

  // The question with a name is a text from the alert list with the name put in for its parameter;
  // without a name another text of the same list is used.
  const std::string named = ReplaceParam(plat::IndString(prefs::kAlertList, 44), "Prices.pls", 0);
  const std::string unnamed = plat::IndString(prefs::kAlertList, 47);
  // If the resource were missing, the expected question would be empty, and an empty question in
  // the chooser would pass for the right one.
  ASSERT_FALSE(unnamed.empty());
  struct Case {
    const char* what;
    const char* name;
    const char* prompt;  // null: none
    short row;           // 0: Cancel
    std::string question;
    long rows;
    const char* expected;
  };
  const Case cases[] = {
      {"the second row", "Prices.pls", nullptr, 2, named, 3, "South/Prices.pls"},
      {"cancelled", "Prices.pls", nullptr, 0, named, 3, nullptr},
      {"the caller's prompt", "Prices.pls", "Which price list?", 1, "Which price list?", 3, "North/Prices.pls"},
      {"no name: every file of the type", "", nullptr, 3, unnamed, 3, "West/Prices.pls"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Shown seen;
    // Queued before the search, because FindLostFile returns only when the chooser has been
    // answered.
    ChooseRow(&seen, c.row);
    FileRef found;
    // Two separate calls, since a PName cannot be made from a null prompt: building a string view
    // from a null pointer is undefined.
    const bool answered = c.prompt ? FindLostFile(PName(c.name), &found, FourCC("PLst"), PName(c.prompt),
                                                  kLostFileAsk, &exclude)
                                   : FindLostFile(PName(c.name), &found, FourCC("PLst"), nullptr, kLostFileAsk,
                                                  &exclude);
    EXPECT_TRUE(seen.shown);
    EXPECT_EQ(seen.question, c.question);
    EXPECT_EQ(seen.rows, c.rows) << "the excluded file is not offered";
    EXPECT_EQ(answered, c.expected != nullptr);
    if (answered && c.expected) {
      EXPECT_EQ(Where(found), c.expected);
    }
    EXPECT_EQ(FrontChooser(), nullptr) << "the chooser is gone";
  }
}

TEST_F(OfficeRegistriesTest, TheChoosersRescanListsTheMatchesAgain) {
  app->SetFoldersScanned(true);
  Useful("North/Prices.pls", FourCC("PLst"));
  Useful("South/Prices.pls", FourCC("PLst"));
  // The third file is registered only by a scan, so it can reach the list only if Scan Again both
  // scans and matches anew.
  office.onScan = [this] { Useful("New/Prices.pls", FourCC("PLst")); };
  long rows = 0;
  chore.phases.push_back([] { ClickItem(FrontChooser(), 5); });  // Scan Again
  // A phase of its own after the one that scans again, so the list is read when it has been filled
  // anew. Row 2 counts from 0 and is the third row, the file the scan added last.
  chore.phases.push_back([&] {
    rows = ListOf(FrontChooser())->GetRowCount();
    ClickRow(ListOf(FrontChooser()), 2);
  });
  chore.phases.push_back([] { ClickItem(FrontChooser(), 1); });
  FileRef found;
  ASSERT_TRUE(FindLostFile(PName("Prices.pls"), &found, FourCC("PLst"), nullptr, kLostFileAsk, nullptr));
  // The folders counted as scanned, so the search itself started no scan; the single one recorded
  // is that of the button.
  EXPECT_EQ(office.scans, std::vector<short>{19}) << "with the price lists' message";
  EXPECT_EQ(rows, 3);
  EXPECT_EQ(Where(found), "New/Prices.pls");
}

// Two matches with asking allowed force the search to open the chooser, which is the step that is
// made to fail.
TEST_F(OfficeRegistriesTest, AFailureOfTheChooserPassesOnToTheCaller) {
  app->SetFoldersScanned(true);
  Useful("North/Prices.pls", FourCC("PLst"));
  Useful("South/Prices.pls", FourCC("PLst"));
  // The chooser cannot be made without its dialog.
  plat::RemoveResource(FourCC("DLOG"), 1111);
  FileRef found;
  short failure = 0;
  // Caught by hand because the code is wanted and not only the fact that something was thrown; a
  // normal return leaves it 0 and fails the check below.
  try {
    FindLostFile(PName("Prices.pls"), &found, FourCC("PLst"), nullptr, kLostFileAsk, nullptr);
  } catch (const CException& e) {
    failure = e.Code();
  }
  EXPECT_NE(failure, 0) << "the failure reaches the caller (and the candidates are freed: the leak check)";
  EXPECT_EQ(FrontChooser(), nullptr);
}

TEST_F(OfficeRegistriesTest, FindingADocumentByItsPlainName) {
  app->SetFoldersScanned(true);
  Group("Groups/Trade.cgp");
  Group("Groups/Retail.cgp");
  Group("Old/Retail.cgp");
  plat::FSSpec spec;
  NoChooser();
  // Found without its extension, as in the search for lost files. The result is an FSSpec and not
  // a registry record, so it is turned into a path before it is compared.
  ASSERT_TRUE(FindDocByName("Trade", FourCC("CLot"), &spec, false));
  fs::path path;
  ASSERT_EQ(plat::FSSpecToPath(spec, &path), plat::noErr);
  EXPECT_EQ(path, root / "Groups/Trade.cgp");
  EXPECT_FALSE(FindDocByName("Retail.cgp", FourCC("CLot"), &spec, false)) << "two, and not asked";
  done = true;
  // Setting done only stops the watch from queueing itself again. The phase already waiting would
  // still report and cancel the chooser the next part needs, so it is removed.
  chore.phases.clear();

  Shown seen;
  // The matches keep the order of registration, so the second row is the file in Old.
  ChooseRow(&seen, 2);
  ASSERT_TRUE(FindDocByName("Retail.cgp", FourCC("CLot"), &spec, true));
  EXPECT_EQ(seen.question, "Retail.cgp") << "the name is the question";
  ASSERT_EQ(plat::FSSpecToPath(spec, &path), plat::noErr);
  EXPECT_EQ(path, root / "Old/Retail.cgp");
}

// ---- Default layouts at a first start.

TEST_F(OfficeRegistriesTest, DefaultLayoutsAreFoundByNameWhereMissing) {
  app->SetFoldersScanned(true);
  auto name = [](short index) { return plat::IndString(prefs::kDefaultFileNames, index); };
  // An empty name would match every file of the type, as the matching test shows, and a missing
  // text could then pass for a layout that was found.
  for (short index = 5; index <= 16; ++index) ASSERT_FALSE(name(index).empty()) << index;
  const FileRef kept = Useful("Layouts/Mine.lyt", FourCC("QtLt"));
  Useful("Layouts/" + name(5) + ".lyt", FourCC("QtLt"));   // the quote's
  Useful("Layouts/" + name(12) + ".lyt", FourCC("QtLt"));  // the invoice's, by its older name only
  Useful("Moved/Gone.lyt", FourCC("QtLt"));                 // the supplier order's default, moved
  Useful("Layouts/" + name(8) + ".lyt", FourCC("RBld"));   // a report of the name, not a layout
  Useful("Layouts/" + name(9) + ".lyt", FourCC("QtLt"));
  // Made to get a record and deleted at once: a default that points at a file no longer there. A
  // layout of the same name is registered in another folder, which is where it must be found
  // again.
  const FileRef gone = MakeFile("Layouts/Gone.lyt");
  fs::remove(root / "Layouts/Gone.lyt");
  const FileRef lost = MakeFile("Layouts/Lost.lyt");  // nothing of its name is left
  fs::remove(root / "Layouts/Lost.lyt");

  // Three situations are set up: kind 6 has a default whose file exists, kinds 5 and 8 have one
  // whose file is gone, and the others checked below have none.
  CUserPrefs user;
  user.SetDefaultLayout(&kept, 6);
  user.SetDefaultLayout(&gone, 5);
  user.SetDefaultLayout(&lost, 8);
  CheckDefTemplates(&user);
  EXPECT_TRUE(office.scans.empty());

  struct Case {
    short kind;
    std::string expected;  // empty: no default
  };
  // Kinds 3 and 4 had no default and get one by name, kind 5 is found at its new place, and kind 6
  // keeps the user's own choice. Kind 7 stays empty, because the type has to fit as well as the
  // name.
  const Case cases[] = {
      {3, "Layouts/" + name(5) + ".lyt"},
      {4, "Layouts/" + name(12) + ".lyt"},
      {5, "Moved/Gone.lyt"},    // found again under its own name
      {6, "Layouts/Mine.lyt"},  // its file exists: left alone
      {7, ""},                  // only a file of another type has the name
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    FileRef now;
    const bool has = user.GetDefaultLayout(&now, c.kind);
    EXPECT_EQ(has, !c.expected.empty());
    if (has) {
      EXPECT_EQ(Where(now), c.expected);
    }
  }
  // A missing default is looked for by its own name only: the default
  // names are not tried for it, and it stays as it was.
  FileRef eighth;
  ASSERT_TRUE(user.GetDefaultLayout(&eighth, 8));
  EXPECT_TRUE(EqualFileRef(eighth, lost));
}

}  // namespace office_registries_test
}  // namespace officetest
