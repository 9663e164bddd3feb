// The mail store: made on first use beside the properties file (or found
// where the machine and the registries say), opened rather than made again
// by a second program, its folders' stored form, order and visibility, and
// the folder changes the preferences make, with those other users made
// meanwhile left alone.

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/core/CException.h"
#include "mail/records/CEMail.h"
#include "platform/files/Aliases.h"
#include "prefs/CUserPrefs.h"
#include "platform/text/Utf8.h"
#include "tests/mail/records/RecordingMailServices.h"
#include "tests/mail/records/MailStoreFixture.h"
#include "tests/store/objects/ObjectTestSupport.h"
#include "util/files/FileRefs.h"
#include "util/files/FileRegistries.h"

namespace mailtest {
namespace c_mail_centre_test {

using namespace objtest;
using prefstest::kMe;
using Order = std::vector<std::string>;

// Must differ from kMe, which is 5. A private folder sits at 100 plus the user's number, so this
// user's is 107, and the order test below spells out both 105 and 107.
constexpr unsigned long kOtherUser = 7;

// Yields 0 when stat fails, so a missing file never matches a real one. A file updated in place
// keeps its number, while one replaced by a new file normally gets another.
ino_t InodeOf(const fs::path& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// Adds two helpers to the shared fixture: one plants a store file under a chosen name, the other
// tells which file an open store came from. Together they let the lookup test see which candidate
// was picked.
class MailCentreTest : public MailStoreTest {
 protected:
  // A store written at `name` by a store of its own, with one extra folder
  // so that it can be told from others.
  void WriteStoreAt(const std::string& name, const char* mark) {
    // Built on the stack, apart from the one GetMailCentre keeps, so GetExisting can still be null
    // afterwards.
    CMailCentre store;
    store.GetEMailFolderList()->Append(new CEMailFolder(1234, mark));
    plat::FSSpec spec = Spec(name);
    // A failed ASSERT leaves just this helper. The calling test runs on, so look here first when a
    // later lookup finds no file.
    ASSERT_TRUE(store.DoSaveAs(&spec));
  }
  // Gives the bare file name without its folder, which is enough because the tests here use
  // distinct names.
  static std::string FileOf(CMailCentre* store) {
    plat::FSSpec spec;
    store->GetFile()->GetFSSpec(&spec);
    return std::string(plat::PStringView(spec.name));
  }
};

// ---- Made on first use, found, opened

TEST_F(MailCentreTest, FirstUseWritesTheStoreBesideThePropertiesFileWithTheStandardAndOwnPrivateFolders) {
  // GetExisting looks without making anything, so null here shows that the store and file seen
  // below come from the GetMailCentre call.
  ASSERT_EQ(CMailCentre::GetExisting(), nullptr);
  CMailCentre* store = CMailCentre::GetMailCentre();
  ASSERT_NE(store, nullptr);
  EXPECT_EQ(CMailCentre::GetExisting(), store);
  EXPECT_EQ(CMailCentre::GetMailCentre(), store) << "one store per program";
  // Saved at once: another program reads the folders from the file.
  EXPECT_EQ(FoldersOnDisk(DefaultStore()), (FolderMap{{1, "Drafts"},
                                                      {2, "Received"},
                                                      {3, "Outbox"},
                                                      {4, "Sent"},
                                                      {5, "Trash"},
                                                      {6, "Filed"},
                                                      {100 + kMe, "Mine"}}));
  EXPECT_FALSE(store->GetChanged());
  // Display order is not location order: Received (2) leads, Trash (5) closes the standard
  // folders, and the private folder follows them.
  EXPECT_EQ(ListOrder(store), (Order{"2 Received", "1 Drafts", "3 Outbox", "4 Sent", "6 Filed", "5 Trash", "105 Mine"}));
}

TEST_F(MailCentreTest, ASecondProgramOpensTheStoreAndAddsOnlyItsOwnPrivateFolder) {
  CMailCentre::GetMailCentre();
  // Taken before the store is disposed of, so it can be compared once the second user has opened
  // the file.
  const ino_t made = InodeOf(DefaultStore());
  // Plays the first program's exit: the store in memory goes and the file stays. Without it the
  // next GetMailCentre would hand back the same object.
  CMailCentre::DisposeMailCentre();
  ASSERT_EQ(CMailCentre::GetExisting(), nullptr);

  // Has to come before GetMailCentre, which adds the private folder for whoever is the local user
  // at that moment, here at 107.
  CMultiUserDoc::SetLocalUserNumber(kOtherUser);
  CMailCentre* store = CMailCentre::GetMailCentre();
  EXPECT_EQ(InodeOf(DefaultStore()), made) << "opened, not made again";
  long records = 0;
  const FolderMap onDisk = FoldersOnDisk(DefaultStore(), &records);
  // The raw record count matters because the map is keyed by location and would hide a second copy
  // of a standard folder. Six standard and two private folders make 8.
  EXPECT_EQ(records, 8) << "six standard folders once, and two private folders";
  EXPECT_EQ(onDisk.at(100 + kOtherUser), "Mine");
  EXPECT_EQ(onDisk.at(100 + kMe), "Mine");
  // The first user's private folder is not this user's to see.
  EXPECT_EQ(store->GetNumDisplayFolders(), 7);
  // Display indexes start at 1 and -1 means not shown. With 105 hidden, the six standard folders
  // take 1 to 6 and this user's own folder takes 7.
  EXPECT_EQ(store->GetDisplayIndexByLocationID(100 + kMe), -1);
  EXPECT_EQ(store->GetDisplayIndexByLocationID(100 + kOtherUser), 7);
}

TEST_F(MailCentreTest, TheStoreIsFoundThroughTheMachinesAliasThenTheDefaultFileThenTheRegistry) {
  // Both planted stores use location 1234 but different names, so a test can tell them apart by
  // that folder.
  WriteStoreAt("Aliased.mlc", "by alias");
  WriteStoreAt("Registered.mlc", "by registry");
  CApplPrefs* machinePrefs = machine.get();

  // An alias that resolves wins over everything.
  plat::AliasRecord alias;
  ASSERT_EQ(plat::NewAlias(Spec("Aliased.mlc"), &alias), plat::noErr);
  machinePrefs->SetMailCentreFile(&alias);
  EXPECT_EQ(FileOf(CMailCentre::GetMailCentre()), "Aliased.mlc");
  EXPECT_NE(CMailCentre::GetExisting()->FindEMailFolderByLocationID(1234), nullptr);
  // Each lookup needs the current store gone first, as GetMailCentre returns an existing one
  // without searching.
  CMailCentre::DisposeMailCentre();

  // An alias that leads nowhere is passed by; with no default file the
  // registry's first existing 'QMal' file is opened.
  fs::remove(folder / "Aliased.mlc");
  // Three entries to choose from: one of the right type whose file is gone, one of another type,
  // and last the one that fits on both counts. Opening the last shows that the search passes over
  // the other two.
  UsefulFileEntry missing, other, registered;
  FSSpec2FileRef(Spec("Gone.mlc"), &missing.ref);
  missing.type = kMailCentreFileType;
  FSSpec2FileRef(Spec("Office Properties"), &other.ref);
  other.type = FourCC("QPop");
  FSSpec2FileRef(Spec("Registered.mlc"), &registered.ref);
  registered.type = kMailCentreFileType;
  for (UsefulFileEntry* entry : {&missing, &other, &registered}) app->GetUsefulFiles()->Add(entry);
  EXPECT_EQ(FileOf(CMailCentre::GetMailCentre()), "Registered.mlc");
  CMailCentre::DisposeMailCentre();

  // The default file beside the properties file comes before the registry.
  WriteStoreAt("Mail Centre.mlc", "by default");
  // The registry entries added above are still in place, so the default file really is chosen over
  // a usable rival.
  EXPECT_EQ(FileOf(CMailCentre::GetMailCentre()), "Mail Centre.mlc");
  // The planted name proves that the file was read, since a freshly made store has no folder 1234.
  EXPECT_EQ(StdString(CMailCentre::GetExisting()->FindEMailFolderByLocationID(1234)->GetName()), "by default");
}

TEST_F(MailCentreTest, ABuildThatFailsLeavesNoStoreAndTheNextUseTriesAgain) {
  // Nowhere to write a new store: no properties file and no home folder.
  app->SetPropsDoc(nullptr);
  app->SetHomeFolder({});
  EXPECT_EQ(FailureOf([] { CMailCentre::GetMailCentre(); }), kFailCancelled);
  // The failed attempt must not leave a half-built store behind, or the next call would return it
  // instead of trying again.
  EXPECT_EQ(CMailCentre::GetExisting(), nullptr);
  // Without a properties file a store goes to the home folder.
  app->SetHomeFolder(folder / "home");
  CMailCentre* store = CMailCentre::GetMailCentre();
  ASSERT_NE(store, nullptr);
  // Seven is the six standard folders plus the user's private one, the same set as beside a
  // properties file.
  EXPECT_EQ(FoldersOnDisk(folder / "home" / "Mail Centre.mlc").size(), 7u);
}

// ---- Folders

TEST_F(MailCentreTest, AFolderStoresItsRecordPartAndLocationAndReadsBackWithoutItsCount) {
  CEMailFolder folder(1042, "Suppliers");
  folder.SetResTimeStamp(0x01020304);
  folder.SetUnreadCount(9);
  const Bytes stored = Stored(folder);
  // The name and then the location close the record. The unread count of 9 appears nowhere, so it
  // is not kept in the file.
  EXPECT_EQ(stored, Cat({Tag(16978), Word(0x01020304), Hex("00 02"), Tag(16978), Z("Suppliers"), Word(1042)}));
  CEMailFolder read;
  // Set beforehand so that the 0 expected after loading shows LoadDB clearing the count, not
  // merely leaving a new folder's value alone.
  read.SetUnreadCount(3);
  auto s = Reading(kStreamVersion, stored);
  read.LoadDB(s.get());
  EXPECT_EQ(read.GetLocationID(), 1042);
  EXPECT_EQ(StdString(read.GetName()), "Suppliers");
  EXPECT_EQ(read.GetUnreadCount(), 0);
  // A record cut short fails and is no folder of the list's.
  CEMailFolder cut;
  // The location is the last field, so dropping two bytes ends the stream in the middle of it. The
  // check asks for some failure, not a particular code.
  auto shortStream = Reading(kStreamVersion, Bytes(stored.begin(), stored.end() - 2));
  EXPECT_NE(FailureOf([&] { cut.LoadDB(shortStream.get()); }), 0);

  // 9 - 20 would be -11 and is held at 0. The next call gives 0 + 2 = 2, so the held value is what
  // was stored and no debt is carried over.
  EXPECT_EQ(folder.AdjustUnreadCount(-20), 0) << "never below 0";
  EXPECT_EQ(folder.AdjustUnreadCount(2), 2);
  // Reserved locations run from 1 to 999. The values tried include both ends and their neighbours
  // 0 and 1000, where 0 stands for a folder not yet given a location.
  for (long location : {1L, 6L, 105L, 999L}) EXPECT_TRUE(CEMailFolder(location, "").GetIsReserved()) << location;
  for (long location : {0L, 1000L, 5000L}) EXPECT_FALSE(CEMailFolder(location, "").GetIsReserved()) << location;
}

TEST_F(MailCentreTest, FoldersShowInPriorityThenNameOrderAndOtherUsersPrivateFoldersNever) {
  CMailCentre store;
  CObjectList* list = store.GetEMailFolderList();
  // Added in an order of their own; user folders compared without case.
  for (auto [location, name] : std::initializer_list<std::pair<long, const char*>>{
           {1500, "beta"}, {5, "Trash"}, {107, "Theirs"}, {1400, "Alpha"}, {6, "Filed"}, {105, "Mine"},
           {4, "Sent"}, {1300, ""}, {3, "Outbox"}, {1, "Drafts"}, {2, "Received"}, {1200, "Zed"}})
    list->Append(new CEMailFolder(location, name));
  // Append leaves folders where they land, so the list must be sorted before display indexes mean
  // anything.
  store.SortEMailFolders();
  // "Zed" after "beta" is what shows case being ignored, since a byte comparison would put capital
  // Z before small b. The folder with an empty name sorts ahead of the named ones.
  EXPECT_EQ(ListOrder(&store), (Order{"2 Received", "1 Drafts", "3 Outbox", "4 Sent", "6 Filed", "5 Trash",
                                       "105 Mine", "107 Theirs", "1300 ", "1400 Alpha", "1500 beta", "1200 Zed"}));
  // Twelve folders are in the list and 107 belongs to another user, which leaves 11.
  EXPECT_EQ(store.GetNumDisplayFolders(), 11);
  struct Case {
    long location;
    long displayIndex;
    bool anotherUsers;
  };
  // Hidden folders take no index: 1300 is ninth in the list but shows as 8 because 107 is skipped.
  // Locations 100 to 999 other than the user's own 105 count as another user's even when no such
  // folder exists, as 100 and 999 show, while 99 and 1000 fall outside the range.
  const Case cases[] = {{2, 1, false},   {5, 6, false},     {105, 7, false},   {107, -1, true},
                        {1300, 8, false}, {1200, 11, false}, {999, -1, true},   {100, -1, true},
                        {99, -1, false},  {1000, -1, false}, {7, -1, false},    {0, -1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.location);
    EXPECT_EQ(store.GetDisplayIndexByLocationID(c.location), c.displayIndex);
    EXPECT_EQ(store.IsAnotherUsersPrivateLocation(c.location), c.anotherUsers);
    if (c.displayIndex > 0) {
      // The two lookups must be inverses for shown folders, so an index taken from a location
      // leads back to it.
      EXPECT_EQ(store.GetEMailFolderByDisplayIndex(c.displayIndex)->GetLocationID(), c.location);
    }
  }
  // Valid indexes here are 1 to 11. Just outside either end the answer is null, so callers must
  // check before using it.
  EXPECT_EQ(store.GetEMailFolderByDisplayIndex(0), nullptr);
  EXPECT_EQ(store.GetEMailFolderByDisplayIndex(12), nullptr);
  EXPECT_TRUE(store.ValidLocation(107)) << "another user's folder exists, unseen";
  EXPECT_FALSE(store.ValidLocation(7));
  EXPECT_EQ(store.GetPrivateFolderLocationID(), 100 + long(kMe));
}

TEST_F(MailCentreTest, NewFoldersGetLocationsAbove999EachOfItsOwn) {
  CMailCentre store;
  // Occupies the lowest ordinary location, so a numbering that simply began at 1000 would collide.
  store.GetEMailFolderList()->Append(new CEMailFolder(1000, "Taken"));
  auto* first = new CEMailFolder(0, "One");
  auto* second = new CEMailFolder(0, "Two");
  // Location 0 asks the store to assign one, which can be read from the folder as soon as the call
  // returns.
  store.AddEMailFolder(first);
  store.AddEMailFolder(second);
  EXPECT_GE(first->GetLocationID(), 1000);
  EXPECT_GE(second->GetLocationID(), 1000);
  EXPECT_NE(first->GetLocationID(), 1000);
  EXPECT_NE(first->GetLocationID(), second->GetLocationID());
  EXPECT_TRUE(store.GetChanged());
}

TEST_F(MailCentreTest, RenamingAndDeletingReachTheFileAtTheNextSaveAndAMissingLocationChangesNothing) {
  CMailCentre* store = CMailCentre::GetMailCentre();
  store->SetEMailFolderName(4321, "Nobody");
  store->DeleteEMailFolder(4321);
  EXPECT_FALSE(store->GetChanged());

  auto* mine = new CEMailFolder(0, "Projects");
  store->AddEMailFolder(mine);
  // Kept as a number because the folder is looked up again after its deletion, when the pointer
  // should no longer be used.
  const long projects = mine->GetLocationID();
  // Puts the new folder into the file first, so its absence later is the work of the deletion. It
  // also saves the earlier change, so the changed flag checked below comes from the rename and
  // delete.
  ASSERT_TRUE(store->DoSave());
  store->SetEMailFolderName(6, "Archive");
  store->DeleteEMailFolder(projects);
  EXPECT_TRUE(store->GetChanged());
  EXPECT_EQ(store->FindEMailFolderByLocationID(projects), nullptr) << "a deleted folder is gone at once";
  EXPECT_EQ(store->GetDisplayIndexByLocationID(projects), -1);
  ASSERT_TRUE(store->DoSave());
  const FolderMap onDisk = FoldersOnDisk(DefaultStore());
  EXPECT_EQ(onDisk.at(6), "Archive");
  EXPECT_EQ(onDisk.count(projects), 0u);
  // Back to the original seven: the rename replaced the record of folder 6 and did not add
  // another.
  EXPECT_EQ(onDisk.size(), 7u);
}

TEST_F(MailCentreTest, OfFoldersSharingALocationOnlyTheLastStaysAndTheStoreIsSaved) {
  CMailCentre* store = CMailCentre::GetMailCentre();
  // Append takes the location as given, unlike AddEMailFolder, which is how two folders come to
  // share 1100.
  store->GetEMailFolderList()->Append(new CEMailFolder(1100, "Older"));
  store->GetEMailFolderList()->Append(new CEMailFolder(1100, "Newer"));
  ASSERT_TRUE(store->DoSave());
  ASSERT_EQ(FoldersOnDisk(DefaultStore()).size(), 8u);
  long records = 0;
  FoldersOnDisk(DefaultStore(), &records);
  // Seven original folders plus two at 1100 give 9 records, while the map above merges the pair
  // and counts 8.
  ASSERT_EQ(records, 9);

  store->PurgeDuplicateFolders();
  // No DoSave follows the purge, so the clear flag and the 8 records in the file show that the
  // purge saves by itself.
  EXPECT_FALSE(store->GetChanged());
  FoldersOnDisk(DefaultStore(), &records);
  EXPECT_EQ(records, 8);
  EXPECT_EQ(FoldersOnDisk(DefaultStore()).at(1100), "Newer");
  EXPECT_EQ(StdString(store->FindEMailFolderByLocationID(1100)->GetName()), "Newer");
}

// What the preferences' e-mail page hands the store: its copy as it was
// made (`shown`) and as the user left it (`edited`).
TEST_F(MailCentreTest, PageEditsRenameAddAndDeleteOnlyFoldersThePagesCopyHeld) {
  CMailCentre* store = CMailCentre::GetMailCentre();
  // Another user's private folder; once the page's copy was made, another
  // user adds a folder and renames one the page shows.
  store->GetEMailFolderList()->Append(new CEMailFolder(100 + kOtherUser, "Theirs"));
  store->GetEMailFolderList()->Append(new CEMailFolder(1001, "Old"));
  ASSERT_TRUE(store->DoSave());
  // Must be taken after the folders above and before the changes below. Those later changes are
  // then unknown to the page, as when another user makes them while it is open.
  const std::vector<EMailFolderEdit> shown = PageCopy(store);
  const std::vector<EMailFolderEdit>& copy = shown;
  store->GetEMailFolderList()->Append(new CEMailFolder(1777, "Added meanwhile"));
  store->SetEMailFolderName(kLocationOutbox, "To go");
  ASSERT_TRUE(store->DoSave());

  // Nothing edited: nothing changes, nothing is written.
  const auto before = fs::last_write_time(DefaultStore());
  // The copy already differs from the store: it lacks 1777 and has the Outbox's old name. Edits
  // are found by comparing the two lists with each other, so equal lists mean no work. Comparing
  // with the store would delete 1777 and undo the rename.
  EXPECT_FALSE(store->ApplyEMailFolderEdits(copy, shown));
  EXPECT_EQ(fs::last_write_time(DefaultStore()), before);

  // "sent" differs from "Sent" byte for byte; "Old" removed; two new
  // folders (a third the user added and removed again never reaches the
  // store).
  std::vector<EMailFolderEdit> edited;
  for (const EMailFolderEdit& e : copy) {
    // Leaving a folder out of the edited list is how the page asks for its deletion.
    if (e.location == 1001) continue;
    edited.push_back(e);
    if (e.location == 4) edited.back().name = "sent";
  }
  // Location 0 marks a folder the user added. Two with the same name must both arrive, so new
  // folders may not be matched or merged by name.
  edited.push_back({0, "Quotes"});
  edited.push_back({0, "Quotes"});
  EXPECT_TRUE(store->ApplyEMailFolderEdits(edited, shown));
  // The edits are already saved when the call returns, so the file can be read without a DoSave.
  EXPECT_FALSE(store->GetChanged());

  const FolderMap onDisk = FoldersOnDisk(DefaultStore());
  EXPECT_EQ(onDisk.at(4), "sent");
  EXPECT_EQ(onDisk.at(kLocationOutbox), "To go") << "a name the user left alone is not put back";
  EXPECT_EQ(onDisk.count(1001), 0u);
  EXPECT_EQ(onDisk.at(1777), "Added meanwhile") << "not in the page's copy, so not the page's to delete";
  EXPECT_EQ(onDisk.at(100 + kOtherUser), "Theirs");
  std::vector<long> added;
  // Searched by name because the store picks the new locations and the test cannot know them
  // beforehand.
  for (const auto& [location, name] : onDisk)
    if (name == "Quotes") added.push_back(location);
  ASSERT_EQ(added.size(), 2u);
  EXPECT_NE(added[0], added[1]);
  EXPECT_GE(added[0], 1000);
  EXPECT_GE(added[1], 1000);
  // Sorted for the menus and tabs.
  EXPECT_EQ(StdString(store->GetEMailFolderByDisplayIndex(8)->GetName()), "Added meanwhile");
  // Six standard folders and "Mine" fill 1 to 7, and "Theirs" is hidden. The user's folders then
  // follow by name: "Added meanwhile" at 8 and the two "Quotes" at 9 and 10.
  EXPECT_EQ(StdString(store->GetEMailFolderByDisplayIndex(10)->GetName()), "Quotes");
}

TEST_F(MailCentreTest, ClosingSavesTheStoreAndForgetsIt) {
  CMailCentre* store = CMailCentre::GetMailCentre();
  // Left unsaved on purpose, so the new name can reach the file only through Close.
  store->SetEMailFolderName(2, "Inbox");
  EXPECT_TRUE(store->Close(false));
  EXPECT_EQ(CMailCentre::GetExisting(), nullptr);
  EXPECT_EQ(FoldersOnDisk(DefaultStore()).at(2), "Inbox");
}

}  // namespace c_mail_centre_test
}  // namespace mailtest

namespace mail_centre_new_test {

using mailtest::MailStoreTest;
using mailtest::MailStoreUserTest;
using prefstest::kMe;

// Gives the message tests a default account with known sender details. Account changes the user's
// preferences in place and returns that same account, so a test can go on altering it.
class NewEMailTest : public MailStoreUserTest {
 protected:
  CEMailAccount* Account(const char* address, const char* name, const char* signature) {
    CEMailAccount* account = userPrefs->GetDefaultEMailAccount();
    account->address = address;
    account->name = name;
    account->signature = signature;
    return account;
  }
};

TEST_F(NewEMailTest, ANewMessageFromTheUserIsTheLocalUsersAtFullDepthFromTheDefaultAccount) {
  Account("me@office.se", "Mia Berg", "Mia\rOffice");
  // Turns off the preference that puts the signature above the text, as the cases of the next test
  // show, so the expected message does not hang on its initial value.
  userPrefs->SetPrefAttr(3, 0x4000, false);
  CMailCentre* store = CMailCentre::GetMailCentre();
  // With false the message is not shown and belongs to the caller, hence the unique_ptr.
  std::unique_ptr<CEMail> mail(store->MakeNewEMailFromUser(false));
  ASSERT_NE(mail, nullptr);
  EXPECT_EQ(mail->GetLoadDepth(), kEMailFullDepth);
  EXPECT_EQ(mail->GetSalesmanNum(), kMe);
  EXPECT_EQ(StdString(mail->GetFromAddress()->GetEMail()), "me@office.se");
  EXPECT_EQ(StdString(mail->GetFromAddress()->GetFirstName()), "Mia");
  EXPECT_EQ(StdString(mail->GetFromAddress()->GetLastName()), "Berg");
  // The text is empty, yet the return that parts it from the signature is still there. The one
  // inside the signature is kept too.
  EXPECT_EQ(StdString(mail->GetMessage()), "\rMia\rOffice");
  // The sender does not count as an address here, so a new message still reports none.
  EXPECT_FALSE(mail->HasAddresses());
}

TEST_F(NewEMailTest, TheSignatureGoesAboveOnlyWhenThePreferenceSaysSoAndNotWhenAskedBelow) {
  struct Case {
    bool above;
    unsigned char below;
    const char* text;
  };
  // The signature goes on top when the preference is on and below is 0. A nonzero below overrides
  // the preference. Placed above, it has a return on both sides, which leaves an empty first line.
  const Case cases[] = {
      {false, 0, "Hello\rSig"},
      {true, 0, "\rSig\rHello"},
      {true, 1, "Hello\rSig"},
  };
  CEMailAccount* account = Account("me@office.se", "Mia", "Sig");
  CMailCentre* store = CMailCentre::GetMailCentre();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    userPrefs->SetPrefAttr(3, 0x4000, c.above);
    // A new message for each case, since SetEMailFromAddress adds to the text and a reused one
    // could carry the previous signature.
    std::unique_ptr<CEMail> mail(store->MakeNewEMail());
    mail->SetMessage("Hello");
    store->SetEMailFromAddress(mail.get(), account, c.below);
    EXPECT_EQ(StdString(mail->GetMessage()), c.text);
  }
  // An account without an address changes nothing, the signature neither.
  account->address = "";
  std::unique_ptr<CEMail> mail(store->MakeNewEMail());
  mail->SetMessage("Hello");
  // Name and signature are still filled in, so it is the empty address alone that makes the call
  // leave the message as it was.
  store->SetEMailFromAddress(mail.get(), account, 0);
  EXPECT_EQ(StdString(mail->GetMessage()), "Hello");
  EXPECT_TRUE(mail->GetFromAddress()->GetEMail().IsEmpty());
}

TEST_F(NewEMailTest, ShowingAMessageWithoutAWindowFailsAndLeavesItToTheCaller) {
  CMailCentre* store = CMailCentre::GetMailCentre();
  ASSERT_FALSE(CEMail::CanDisplayInfoDoc());
  // The delete matters only if the call wrongly returns a message. When it throws as expected,
  // there is no pointer to delete.
  EXPECT_THROW(delete store->MakeNewEMailFromUser(true), CException);
  // Creating this object is what makes showing possible, so it has to come after the failing case
  // above.
  mailtest::RecordingMailServices services;
  EXPECT_TRUE(CEMail::CanDisplayInfoDoc());
  CEMail* made = store->MakeNewEMailFromUser(true);
  ASSERT_EQ(services.shown.size(), 1u);
  // The recorder holds the shown message in a smart pointer, so the test must not delete it as
  // well.
  EXPECT_EQ(services.shown[0].get(), made);
}

}  // namespace mail_centre_new_test
