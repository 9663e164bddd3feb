// The contact list over customer files on disk: building the list from the
// office's registries, customers whose volume is away (limbo customers)
// coming back or being dropped, the clean-up of a build that fails, the
// table held while groups join, the inactivity chore that writes the
// index, and removing a deleted property's values from the customers.

#include "contacts/records/CContactList.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "contacts/records/CCheckContactFiles.h"
#include "contacts/records/CCustGroupDoc.h"
#include "contacts/records/CCustInfo.h"
#include "contacts/records/CLimboCustomer.h"
#include "contacts/records/ContactIndexForm.h"
#include "documents/office/CUser.h"
#include "documents/office/PropsIds.h"
#include "documents/privileges/CFilePrivUsers.h"
#include "documents/privileges/SharedFilePrivs.h"
#include "contacts/records/CustListTable.h"
#include "framework/app/CSwitchboard.h"
#include "framework/app/WindowLayer.h"
#include "framework/views/CPane.h"
#include "framework/views/CScrollPane.h"
#include "framework/windows/DesktopWindowLayer.h"
#include "platform/clock/Ticks.h"
#include "platform/dialogs/Alerts.h"
#include "platform/draw/Screen.h"
#include "platform/events/Events.h"
#include "platform/files/Files.h"
#include "platform/text/Utf8.h"
#include "platform/windows/Windows.h"
#include "tests/contacts/records/CustomerListFixture.h"
#include "todo/records/CTodoDoc.h"
#include "ui/controls/UserPreferences.h"
#include "ui/dialogs/CWaitStatus.h"
#include "ui/dialogs/StandardDialogs.h"
#include "util/files/FileRefs.h"
#include "util/files/FileRegistries.h"
#include "util/files/Folders.h"

namespace recordstest {
namespace c_contact_list_test {

namespace fs = std::filesystem;

// The application with its home folder where the test says.
class HomeApp : public CKeelixApp {
 public:
  // Can be called again for another folder: the chore list is made only the first time. The
  // directory and volume ids change only when both lookups succeed, so the folder must exist by
  // then; otherwise they keep their earlier values while homeFolder has already moved on.
  void SetHome(const fs::path& folder) {
    // What start-up makes: the list of inactivity chores.
    if (!inactiveChores) inactiveChores = std::make_unique<CPtrArray<CChore>>(3);
    homeFolder = folder;
    plat::FSSpec home{};
    plat::SInt32 dirID = 0;
    if (plat::PathToFSSpec(folder, &home) == plat::noErr && GetFolderID(home, &dirID) == plat::noErr) {
      homeDirID = dirID;
      homeVRefNum = home.vRefNum;
    }
  }
};

// The table as the list sees it: what it holds and counts.
class HoldingTable : public CPane, public CCustListTable {
 public:
  // The document is kept in a member of this class too, because GetDisplayList reads the customer
  // list through it.
  HoldingTable(CView* enclosure, CCustomerDoc* doc)
      : CPane(enclosure, doc, 300, 100, 0, 0, sizELASTIC, sizELASTIC), doc(doc) {}
  CPane* GetPane() override { return this; }
  // The table has no rows of its own: it hands out the document's list, so adding or removing a
  // customer there needs no work in the two methods below.
  CObjectList* GetDisplayList() override { return doc->GetCustList(); }
  void AddCustomer(CCustomer*) override {}
  void RemoveCustomer(CCustomer*) override {}
  void DefineColumns(short, const PopTableColDef*) override {}
  void GetColDefs(short, PopTableColDef*) override {}
  // Gives back whatever SortByColumn stored last. A save and a reopening can thus be compared
  // through sortColumn and sortFlag; before any sort the answer is -1 and 1.
  void GetSaveSortColumn(short* column, unsigned char* flag) override {
    *column = sortColumn;
    *flag = sortFlag;
  }
  std::vector<CCustomer*> GetSelectedCustomers() override { return {}; }
  bool DragIsValid(Point, CDragCats*) override { return false; }
  void DragNotValid(CDragCats*) override {}
  long GetDropRow() override { return 0; }
  long RowAtPoint(Point) override { return 0; }
  void ClearDropRow() override {}
  bool GetSuspendSort() override { return sortHeld; }
  // Counts a resort only when a held table is let go. Calls of true, true, false, false add one to
  // resorts, not two, so a test can tell a real release from a repeated one.
  void SetSuspendSort(bool suspend) override {
    if (sortHeld && !suspend) ++resorts;
    sortHeld = suspend;
  }
  void SetSuspendCount(bool suspend) override { countHeld = suspend; }
  // Counts the calls only; no number of customers is worked out or shown.
  void UpdateItemCount() override { ++countsShown; }
  void SortByColumn(short column, unsigned char flag) override {
    sortColumn = column;
    sortFlag = flag;
  }

  CCustomerDoc* doc;
  bool sortHeld = false;
  bool countHeld = false;
  int resorts = 0;
  int countsShown = 0;
  short sortColumn = -1;
  unsigned char sortFlag = 1;
};

// Gives the list a HoldingTable in place of a real table and remembers the latest one, so that
// tests can look into it. A second opening replaces made, so read it again after reopening.
class HoldingMaker : public CCustListTableMaker {
 public:
  CCustListTable* MakeCustListTable(CView*, CScrollPane* scroll, CCustomerDoc* doc) override {
    made = new HoldingTable(scroll, doc);
    return made;
  }
  HoldingTable* made = nullptr;
};

// A list whose reading of customers fails, to show a build's clean-up.
class FailingList : public CContactList {
 public:
  // The state is noted before Failure, because control does not come back from that call. The
  // tests read the three flags afterwards to see what the build had set up at the moment it
  // failed.
  void CheckToLoadCustFiles() override {
    building = IsBuilding();
    // The table is asked for first because a list whose window was not opened has none.
    heldWhileBuilding = GetTable() && GetTable()->GetSuspendSort();
    waiterWhileBuilding = gWaiter != nullptr;
    Failure(kFailCancelled, 0);
  }
  bool building = false;
  bool heldWhileBuilding = false;
  bool waiterWhileBuilding = false;
};

// Each test gets its own temporary home folder, an application with registries the test fills
// itself, a clock that is set by hand, and a maker that supplies the recording table.
class ContactListTest : public CustomerListTest {
 protected:
  void SetUp() override {
    // Must come first: home is null until MakeApp has run, and it is used a few lines below.
    CustomerListTest::SetUp();
    SetPackedEntryMaker([] { return new CCustHandle; });
    // The creator code is a global, so the earlier value is kept here and put back in TearDown.
    signature = gSignature;
    gSignature = kCustCreator;
    std::string pattern = (fs::temp_directory_path() / "vq-contactlist-XXXXXX").string();
    // mkdtemp writes the real name over the X's in the buffer, so pattern names the new folder
    // only after this call has succeeded.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder = pattern;
    home->SetHome(folder);
    // The office folders count as scanned: the registries are the test's.
    app->SetFoldersScanned(true);
    // With the clock set by hand, the tests on inactivity and scan times can compare exact tick
    // values.
    plat::UseManualClock(true);
    plat::SetTicks(1000);
    plat::InitScreen(800, 600);
    plat::FlushEvents();
    plat::InitWindows();
    InstallDesktopWindowLayer();
    TheWindowLayer().MakeDesktop();
    TheWindowLayer().MakeDecorator();
    // Has to be in place before a list opens its window, since that is when the table is asked
    // for.
    SetCustListTableMaker(&maker);
    plat::ClearAlertsShown();
    // Opening does not scan the disk by default here, so a test sees only what it registered. The
    // test of the no-scan switch turns this on itself.
    gScanOnOpenContactlist = false;
  }
  void TearDown() override {
    // The list goes first, while the table maker, the window layer and the application it was
    // opened with are still there.
    list.reset();
    // Destroying a list that has limbo customers leaves them in this chore, so it can be deleted
    // only after the list. With no such chore the pointer is null and nothing happens.
    delete gDisposeCustLimbosChore;
    SetCustListTableMaker(nullptr);
    RemoveDesktopWindowLayer();
    plat::InitWindows();
    plat::FlushEvents();
    plat::DisposeScreen();
    plat::UseManualClock(false);
    gLastUserActionTicks = 0;
    gSignature = signature;
    gScanOnOpenContactlist = true;
    // The base class goes after the windows and globals are put back; home must not be used from
    // here on.
    CustomerListTest::TearDown();
    std::error_code ignored;
    // The form with an error code does not throw, so a folder that cannot be removed does not
    // break the clean-up.
    fs::remove_all(folder, ignored);
  }

  // The application, with a home folder of the test's own.
  std::unique_ptr<CKeelixApp> MakeApp() override {
    auto made = std::make_unique<HomeApp>();
    // A plain pointer beside the owning one that is returned, so the tests can reach SetHome,
    // which the base type does not offer.
    home = made.get();
    return made;
  }
  // Also used for files that do not exist yet: MakeOwnFile passes the result to DoSaveAs, which
  // creates the file. The lookup's result is therefore not checked here.
  plat::FSSpec Spec(const std::string& name) {
    plat::FSSpec spec{};
    plat::PathToFSSpec(folder / name, &spec);
    return spec;
  }
  FileRef Ref(const std::string& name) {
    FileRef ref{};
    FSSpec2FileRef(Spec(name), &ref);
    return ref;
  }
  // A customer file of its own, saved as the program saves a customer, and
  // registered as the office-folder scan registers it.
  void MakeOwnFile(const std::string& name, const std::string& town = "") {
    auto* customer = new CCustomer(false);
    CCustInfo doc(customer, kLoadMaskAll, false, true, true);
    customer->SetName(name.c_str());
    customer->SetContactLast(("Contact of " + name).c_str(), 1);
    // The first address becomes the default one; the opening test later expects a default address
    // id other than 0 in the list entry.
    customer->SetDefaultAddrID(customer->GetAddrIDByIndex(1));
    if (!town.empty()) customer->GetAddressByIndex(1)->SetTown(town.c_str());
    plat::FSSpec spec = Spec(name);
    // A failed ASSERT leaves only this helper: the file is then not registered, but the calling
    // test carries on.
    ASSERT_TRUE(doc.DoSaveAs(&spec));
    Register(name);
  }
  // A contact-group file, registered, with customers in sub-files.
  void MakeGroupFile(const std::string& name) {
    CMultiUserDoc group(0, 0, kGroupFileType);
    group.SetBuildsWindow(false);
    plat::FSSpec spec = Spec(name);
    ASSERT_TRUE(group.DoSaveAs(&spec));
    // The reference is taken after the save, when the file is on disk.
    FileRef ref = Ref(name);
    app->GetGroupFiles()->Add(&ref);
  }
  // Saves into an existing group file under the sub-file id given. Nothing is registered and no
  // open list is told, so it can also play another user's change while a list is open.
  void AddGroupCustomer(const std::string& group, long sub, const std::string& name) {
    auto* customer = new CCustomer(nullptr, sub, false);
    CCustInfo doc(customer, kLoadMaskAll, false, true, true);
    customer->SetName(name.c_str());
    customer->SetContactLast(("Contact of " + name).c_str(), 1);
    customer->SetDefaultAddrID(customer->GetAddrIDByIndex(1));
    plat::FSSpec spec = Spec(group);
    ASSERT_TRUE(doc.DoSaveAs(&spec));
  }
  void Register(const std::string& name) {
    CustFileEntry entry;
    entry.ref = Ref(name);
    // The date is read at registration. A file saved again later has to be registered again if its
    // entry is to match.
    entry.modDate = ModDate(name);
    app->GetCustomerFiles()->Add(&entry);
    // The count has to move with the registry, because the list keeps it as the stamp of what it
    // was built against.
    app->SetCustFilesChanged(app->GetCustFilesChanged() + 1);
  }
  plat::UInt32 ModDate(const std::string& name) {
    plat::CatInfo info;
    // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in a
    // function that returns one.
    EXPECT_EQ(plat::GetCatInfo(Spec(name), &info), plat::noErr);
    return info.modDate;
  }
  CContactList* Open() {
    // Reset list before opening a second time. The assignment makes the new list before it
    // destroys the old one, so two would be alive at once, and the end of a list clears
    // gCustomerDoc.
    list = std::make_unique<CContactList>();
    list->SetHidden(true);
    list->OpenWindow();
    return list.get();
  }
  // Sorted, so the tests do not depend on the order of the list. Duplicates stay in, so a customer
  // listed twice makes the comparison fail.
  std::vector<std::string> Names() {
    std::vector<std::string> names;
    CCustomerList* customers = list->GetCustList();
    for (long i = 1; i <= customers->GetNumItems(); ++i)
      names.push_back(StdString(static_cast<CCustomer*>(customers->NthItem(i))->GetName()));
    std::sort(names.begin(), names.end());
    return names;
  }
  // Gives the first match or null. The customer belongs to the list, so the pointer must not be
  // used once the list is reset.
  CCustomer* Named(const std::string& name) {
    CCustomerList* customers = list->GetCustList();
    for (long i = 1; i <= customers->GetNumItems(); ++i) {
      auto* c = static_cast<CCustomer*>(customers->NthItem(i));
      if (StdString(c->GetName()) == name) return c;
    }
    return nullptr;
  }

  fs::path folder;
  HomeApp* home = nullptr;
  HoldingMaker maker;
  std::unique_ptr<CContactList> list;
  OSType signature = 0;
};

TEST_F(ContactListTest, OpeningBuildsTheListFromTheRegistriesAndWritesTheIndex) {
  MakeOwnFile("Acme", "Leeds");
  MakeOwnFile("Brill", "York");
  Open();
  EXPECT_EQ(gCustomerDoc, list.get());
  EXPECT_EQ(ContactList(), list.get());
  EXPECT_EQ(Names(), (std::vector<std::string>{"Acme", "Brill"}));
  CCustomer* acme = Named("Acme");
  ASSERT_NE(acme, nullptr);
  // The build leaves customers at the depth of a list entry, not fully loaded; the town checked
  // next is part of what such an entry holds.
  EXPECT_EQ(acme->GetDataDepth(), kCustDepthListEntry);
  EXPECT_EQ(StdString(acme->GetTown(0)), "Leeds");
  EXPECT_EQ(acme->GetModDate(), ModDate("Acme")) << "the file's date is recorded, so it is not read again";
  EXPECT_NE(acme->GetDefaultAddrID(), 0);
  EXPECT_TRUE(list->GetWindowOpened());
  EXPECT_FALSE(list->IsBuilding());
  ASSERT_NE(maker.made, nullptr);
  EXPECT_FALSE(maker.made->sortHeld) << "the build lets the table sort again";
  EXPECT_EQ(gWaiter, nullptr);
  ASSERT_NE(list->GetCheckChore(), nullptr);
  EXPECT_TRUE(app->GetInactiveChores()->Includes(list->GetCheckChore()));
  EXPECT_FALSE(list->GetChangedCustomer()) << "a new list is written at once";

  // Opened again, the index alone gives the list, and the window carries
  // the title of the contact list.
  list.reset();
  // The end of the list clears the global, so nobody is left holding a document that is gone.
  EXPECT_EQ(gCustomerDoc, nullptr);
  EXPECT_EQ(app->GetInactiveChores()->GetNumItems(), 0) << "the chore leaves with the list";
  Open();
  EXPECT_EQ(Names(), (std::vector<std::string>{"Acme", "Brill"}));
  Str255 title;
  list->GetWindow()->GetTitle(title);
  EXPECT_EQ(std::string(plat::PStringView(title)), plat::IndString(kContactListTitleList, kContactListTitleIndex));
}

TEST_F(ContactListTest, TheIndexRecordsTheRegistriesAsTheyAreWhenWritten) {
  MakeOwnFile("Acme");
  Open();
  // If the stamp is 7 here, the count is raised to 57 below: the index on disk must then say 57,
  // while the list in memory still says 7.
  const unsigned long built = list->GetRegistryStamp();
  EXPECT_EQ(built, app->GetCustFilesChanged());
  // The registries change after the build; the index is written.
  app->SetCustFilesChanged(built + 50);
  list->SetChangedCustomer(true);
  ASSERT_TRUE(list->SaveMyFile());
  EXPECT_EQ(list->GetRegistryStamp(), built) << "the list still knows what it was built against";
  list.reset();
  // Never given a window and never built, so its stamp can come only from the index file. The
  // first list is gone before this one is made.
  CContactList reread;
  ASSERT_TRUE(reread.DoOpenFile());
  EXPECT_EQ(reread.GetRegistryStamp(), built + 50);
}

TEST_F(ContactListTest, ScanningTheDiskListsAFileTheRegistriesDidNotKnow) {
  MakeOwnFile("Acme");
  Open();
  MakeOwnFile("Brill");
  // Items count from 1 and Brill was registered second, so this removes Brill's entry. The file
  // stays on disk, where only the scan can find it.
  app->GetCustomerFiles()->DeleteItem(2);  // as if the scan had not seen it yet
  // Differs from the 1000 of SetUp, so the time checked below can only be that of this scan.
  plat::SetTicks(4321);
  list->ScanDisk();
  EXPECT_EQ(Names(), (std::vector<std::string>{"Acme", "Brill"}));
  EXPECT_EQ(list->GetLastScanTime(), 4321u);
  EXPECT_FALSE(maker.made->sortHeld);
}

TEST_F(ContactListTest, AnIndexUnderAnOlderNameIsRenamedAndRead) {
  MakeOwnFile("Acme");
  Open();
  list.reset();
  const fs::path current = folder / contactindex::IndexFileName();
  ASSERT_TRUE(fs::exists(current));
  // The first opening wrote the index under its current name; after this the folder holds only one
  // with an older name, which the next opening has to find.
  fs::rename(current, folder / "Kontaktlista");
  Open();
  EXPECT_TRUE(fs::exists(current));
  EXPECT_FALSE(fs::exists(folder / "Kontaktlista"));
  EXPECT_EQ(Names(), std::vector<std::string>{"Acme"});
}

TEST_F(ContactListTest, AFileGoneFromAMountedVolumeLeavesTheListWithoutLimbo) {
  MakeOwnFile("Acme");
  MakeOwnFile("Brill");
  Open();
  // File and registry entry both go and the count is raised, as after a scan that no longer finds
  // Brill. The volume is still mounted, and that is what keeps Brill out of limbo.
  fs::remove(folder / "Brill");
  app->GetCustomerFiles()->DeleteItem(2);
  app->SetCustFilesChanged(app->GetCustFilesChanged() + 1);
  list->BuildCustList(true);
  EXPECT_EQ(Names(), std::vector<std::string>{"Acme"});
  EXPECT_EQ(list->GetLimboList()->GetNumItems(), 0) << "a deleted file is no server away";
}

// The user's preferences with the switch that keeps the list from looking
// at the disk when it opens.
class NoScanPrefs : public UserPreferences {
 public:
  CCollaborator* GetPrefsProvider() override { return nullptr; }
  Point GetWaitDialogPosition() override { return {}; }
  void SetWaitDialogPosition(Point) override {}
  CChore* GetSyncProgressChore() override { return nullptr; }
  // Answers yes for this one word and mask and no for any other preference, so the switch alone
  // makes the difference.
  bool GetPrefAttr(short word, unsigned long mask) override {
    return word == kNoContactScanWord && mask == kNoContactScanMask;
  }
};

TEST_F(ContactListTest, WithTheNoScanSwitchOpeningLeavesTheFilesAlone) {
  MakeOwnFile("Acme");
  Open();
  list.reset();
  MakeOwnFile("Brill");  // registered since: a check would list it
  // Both changes would show if the opening looked: Acme would leave and Brill would appear. The
  // expected list of Acme alone can come only from the index.
  fs::remove(folder / "Acme");
  NoScanPrefs prefs;
  UserPreferences* before = gUserPreferences;
  gUserPreferences = &prefs;
  // Turned on so that the preference is what stops the scan, not the default from SetUp.
  gScanOnOpenContactlist = true;
  Open();
  // prefs lives on this function's stack, so the global has to point elsewhere before the test
  // ends.
  gUserPreferences = before;
  EXPECT_EQ(Names(), std::vector<std::string>{"Acme"}) << "neither gone nor new files were looked for";
  EXPECT_TRUE(gScanOnOpenContactlist) << "the next opening without the switch still scans";
}

TEST_F(ContactListTest, TheToDoDocumentKeepsToDosOfCustomersTheListStillKnows) {
  EXPECT_TRUE(CTodoDoc::CustomerStillKnown(Ref("Gone"), 0)) << "without a contact list nothing can be told";
  MakeOwnFile("Acme");
  Open();
  auto full = Full("Away", {{"A", "Away", "1"}});
  const FileRef away = RefNamed("Away");
  // Put into the limbo list only, not among the listed customers, so a yes for it further down
  // shows that limbo is looked at too.
  CCustomer listed(&away, 0, true);
  Listed(full.get(), "Away", 0, &listed);
  listed.SetFileSpec(&away, 0);
  list->GetLimboList()->Append(new CLimboCustomer(listed, FixedNow()));
  EXPECT_TRUE(CTodoDoc::CustomerStillKnown(Ref("Acme"), 0));
  EXPECT_TRUE(CTodoDoc::CustomerStillKnown(away, 0)) << "a server away keeps its customers' to-dos";
  EXPECT_FALSE(CTodoDoc::CustomerStillKnown(Ref("Gone"), 0));
  EXPECT_FALSE(CTodoDoc::CustomerStillKnown(Ref("Acme"), 4)) << "another sub-file is another customer";
}

// A customer whose file lay on a server that is away, as the list keeps it.
struct LimboCase {
  // Shown with a failing check, since all rows run in one test.
  const char* what;
  LongDateTime missingFor;  // seconds before now; negative: in the future
  bool sameDate;
  bool comesBackFromLimbo;
};

TEST_F(ContactListTest, LimboCustomersComeBackWithinEightDaysWithTheSameDateOnly) {
  // Both conditions have to hold: at most eight days away and an unchanged file date. Each of the
  // last three rows breaks just one rule, so a failure points to that rule.
  const LimboCase cases[] = {
      {"back after a day, same date", kSecondsPerDay, true, true},
      {"back after a day, file changed meanwhile", kSecondsPerDay, false, false},
      {"back after nine days", 9 * kSecondsPerDay, true, false},
      {"dated in the future", -kSecondsPerDay, true, false},
  };
  for (const LimboCase& c : cases) {
    SCOPED_TRACE(c.what);
    app->GetCustomerFiles()->DeleteItems();
    fs::remove_all(folder);
    fs::create_directory(folder);
    // The folder was removed and made again, so its directory id may differ and has to be looked
    // up anew.
    home->SetHome(folder);
    MakeOwnFile("Acme");
    // Made without opening its window, so that the limbo list can be filled before the first
    // build.
    list = std::make_unique<CContactList>();
    // What the list remembered of the customer while its server was away:
    // another name than the file's, so the test sees where it came from.
    auto full = Full("Remembered", {{"A", "Remembered", "1"}});
    const FileRef ref = Ref("Acme");
    CCustomer listed(&ref, 0, true);
    Listed(full.get(), "Acme", 0, &listed);
    listed.SetFileSpec(&ref, 0);
    listed.SetModDate(c.sameDate ? ModDate("Acme") : ModDate("Acme") + 60);
    // The limbo time is now less the time missing. One day gives yesterday; minus one day gives
    // tomorrow, which the build must refuse although the date of the file matches.
    list->GetLimboList()->Append(new CLimboCustomer(listed, FixedNow() - c.missingFor));

    list->BuildCustList(true);
    EXPECT_EQ(list->GetLimboList()->GetNumItems(), 0) << "a limbo customer goes once its file is listed or too old";
    // Remembered means the entry was taken from limbo, Acme that the file was read afresh. In both
    // cases exactly one customer is listed.
    EXPECT_EQ(Names(), std::vector<std::string>{c.comesBackFromLimbo ? "Remembered" : "Acme"});
    list.reset();
  }
}

TEST_F(ContactListTest, OnlyACustomerOnAVolumeAwayBecomesALimboCustomer) {
  list = std::make_unique<CContactList>();
  auto full = Full("Away", {{"A", "Away", "1"}});
  FileRef away = RefNamed("Away");
  // A Pascal string: the length byte 0x0b is 11, for the eleven characters of "NoSuchDisk:" with
  // its colon. Twelve bytes are copied, so the closing zero of the literal is left out.
  std::memcpy(away.vName, "\x0bNoSuchDisk:", 12);
  auto* onServer = new CCustomer(&away, 0, true);
  Listed(full.get(), "Away", 0, onServer);
  onServer->SetFileSpec(&away, 0);
  list->AddCustomer(onServer);
  MakeOwnFile("Here");
  auto* local = new CCustomer(false);
  // This file lies in the test's folder, on a mounted volume, so its customer is dropped and not
  // kept in limbo.
  const FileRef here = Ref("Here");
  local->SetFileSpec(&here, 0);
  list->AddCustomer(local);

  list->ConvertCustToLimbo(onServer);
  list->ConvertCustToLimbo(local);
  EXPECT_EQ(list->GetCustList()->GetNumItems(), 0) << "both leave the list";
  ASSERT_EQ(list->GetLimboList()->GetNumItems(), 1);
  CLimboCustomer* kept = list->FindLimboCustomerByRef(&away, 0);
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->GetLimboTime(), FixedNow());
  EXPECT_EQ(list->FindLimboCustomerByRef(&here, 0), nullptr);

  // The limbo customers outlive the list in an idle chore.
  list.reset();
  // The customers that are away are handed on when the list ends, so a later list can still get
  // them back.
  ASSERT_NE(gDisposeCustLimbosChore, nullptr);
  EXPECT_EQ(gDisposeCustLimbosChore->GetList()->GetNumItems(), 1);
}

TEST_F(ContactListTest, AFailedBuildCleansUpAndPassesTheFailureOn) {
  MakeOwnFile("Acme");
  auto* failing = new FailingList;
  // list owns the object; failing is kept beside it to reach the three flags, and stays good while
  // list is not reset.
  list.reset(failing);
  failing->SetHidden(true);
  // Opening the window starts the build, so the failure has to come out through OpenWindow with
  // its code unchanged.
  EXPECT_EQ(FailureOf([&] { failing->OpenWindow(); }), kFailCancelled);
  EXPECT_TRUE(failing->building);
  EXPECT_TRUE(failing->heldWhileBuilding);
  EXPECT_TRUE(failing->waiterWhileBuilding);
  EXPECT_FALSE(failing->IsBuilding());
  ASSERT_NE(maker.made, nullptr);
  EXPECT_FALSE(maker.made->sortHeld);
  EXPECT_EQ(gWaiter, nullptr) << "the waiter the build made goes";

  // A waiter the caller made stays the caller's.
  auto own = std::make_unique<CWaitStatus>(short(1), 0, false, 0);
  // With gWaiter already set, the build must use it and leave it alone. Clearing it on failure
  // would take away a waiter the caller still shows.
  gWaiter = own.get();
  EXPECT_EQ(FailureOf([&] { failing->BuildCustList(false); }), kFailCancelled);
  EXPECT_EQ(gWaiter, own.get());
  own.reset();
}

TEST_F(ContactListTest, TheTableIsHeldOnlyByASuspendThatAnsweredTrue) {
  list = std::make_unique<CContactList>();
  EXPECT_FALSE(list->SuspendScreenUpdate(true)) << "no table yet";
  list->SetHidden(true);
  list->OpenWindow();
  HoldingTable* table = maker.made;
  ASSERT_NE(table, nullptr);
  // The build on opening has already held and released the table, so resorts is compared with this
  // starting value.
  const int resorts = table->resorts;

  ASSERT_TRUE(list->SuspendScreenUpdate(true));
  EXPECT_TRUE(table->sortHeld);
  EXPECT_TRUE(table->countHeld);
  // The false tells the caller that it did not get the hold. If it resumed anyway, the table would
  // sort while the first holder is still adding customers.
  EXPECT_FALSE(list->SuspendScreenUpdate(true)) << "held already: a second holder must not resume";
  EXPECT_TRUE(list->SuspendScreenUpdate(false));
  EXPECT_FALSE(table->sortHeld);
  EXPECT_FALSE(table->countHeld);
  EXPECT_EQ(table->resorts, resorts + 1);
  // Counted from the table's creation, so this also shows that opening alone does not call
  // UpdateItemCount.
  EXPECT_EQ(table->countsShown, 1);
}

TEST_F(ContactListTest, TheStoredSortIsTheTablesOnOpening) {
  MakeOwnFile("Acme");
  Open();
  // Both values differ from the -1 and 1 a new table starts with, so finding them after reopening
  // proves they went through the index.
  maker.made->sortColumn = 4;
  maker.made->sortFlag = 0;
  list->SetChangedCustomer(true);
  ASSERT_TRUE(list->SaveMyFile());
  list.reset();
  Open();
  EXPECT_EQ(maker.made->sortColumn, 4);
  EXPECT_EQ(maker.made->sortFlag, 0);
}

TEST_F(ContactListTest, AGroupFileThatCannotBeReadIsLeftOut) {
  // A known user, whom a file without a rights record lets see it.
  props->Users()->GetUserList()->Append(new CUser(props->Users(), kLocalUser));
  props->Users()->SetLocalUser(kLocalUser);
  MakeOwnFile("Acme");
  {
    CMultiUserDoc group(0, 0, kGroupFileType);
    group.SetBuildsWindow(false);
    plat::FSSpec made = Spec("Team");
    ASSERT_TRUE(group.DoSaveAs(&made));
  }
  {
    auto* files = dynamic_cast<CSharedFilePrivs*>(props->Privileges()->GetFiles());
    ASSERT_NE(files, nullptr);
    CFilePrivUsers privs;
    // The local user gets the right to see the file, so it is the damaged version and not a
    // missing right that keeps the group out.
    privs.Entries() = {{.rights = kRightSee | kRightChange | kRightDelete, .user = kLocalUser}};
    files->WriteFilePrivs(Ref("Team"), kGroupFileType, &privs, false);
  }
  {
    // Written by a newer program: its format version is past this one's.
    std::fstream file(folder / "Team", std::ios::in | std::ios::out | std::ios::binary);
    // Opening for both reading and writing keeps the file's contents; only the byte at offset 3 is
    // replaced. The rights were written before this, while the file could still be read.
    file.seekp(3);
    file.put(char(99));
  }
  FileRef team = Ref("Team");
  app->GetGroupFiles()->Add(&team);
  // The plain alert, which the test reads.
  plat::RemoveResource(FourCC("DLOG"), kAlertDLOG);
  Open();
  EXPECT_EQ(Names(), std::vector<std::string>{"Acme"}) << "the list is built without it";
  EXPECT_TRUE(list->GetGroupDocs().empty());
  // Its rights cannot be read from it either, which counts as no right to
  // see it: left out without a message.
  EXPECT_TRUE(plat::AlertsShown().empty());
}

// When the inactivity chore writes the index.
struct ChoreCase {
  const char* what;
  bool userActed;
  bool changed;
  bool building;
  bool written;
};

TEST_F(ContactListTest, TheCheckChoreWritesAChangedIndexOnceTheUserHasActed) {
  // The index is written only when the user has acted since the last check and something has
  // changed. The second and third rows each take away one of the two.
  const ChoreCase cases[] = {
      {"acted, changed", true, true, false, true},
      {"acted, unchanged", true, false, false, false},
      {"not acted since the last check", false, true, false, false},
  };
  for (const ChoreCase& c : cases) {
    SCOPED_TRACE(c.what);
    MakeOwnFile("Acme");
    plat::SetTicks(1000);
    gLastUserActionTicks = 0;
    Open();
    CCheckContactFiles* chore = list->GetCheckChore();
    ASSERT_NE(chore, nullptr);
    const fs::path index = folder / contactindex::IndexFileName();
    const auto before = fs::last_write_time(index);
    // Dated an hour back, so that a write shows even where file times are coarse. The date is then
    // read back, as the file system may round what it was given.
    fs::last_write_time(index, before - std::chrono::hours(1));
    const auto old = fs::last_write_time(index);
    list->SetChangedCustomer(c.changed);
    // An action at 2000 lies between the opening at 1000 and the check at 3000; without it the
    // last action stays at 0, before the list was opened.
    if (c.userActed) gLastUserActionTicks = 2000;
    plat::SetTicks(3000);
    // Starts at the upper limit, so the value checked below must have been set by the chore.
    long sleep = kChoreNoSleepLimit;
    chore->Perform(&sleep);
    EXPECT_EQ(sleep, CCheckContactFiles::kCheckInterval);
    EXPECT_EQ(fs::last_write_time(index) != old, c.written);
    EXPECT_FALSE(list->GetChangedCustomer() && c.written);
    list.reset();
    // MakeOwnFile registers Acme again in the next round, so the old entry has to go first.
    app->GetCustomerFiles()->DeleteItems();
  }
}

TEST_F(ContactListTest, TheCheckChoreWritesWhatAChangedGroupFileBrought) {
  props->Users()->GetUserList()->Append(new CUser(props->Users(), kLocalUser));
  // Group files are shown only to a user with the right to see them, so a known local user is
  // needed before the list opens.
  props->Users()->SetLocalUser(kLocalUser);
  MakeGroupFile("Team");
  {
    auto* files = dynamic_cast<CSharedFilePrivs*>(props->Privileges()->GetFiles());
    ASSERT_NE(files, nullptr);
    CFilePrivUsers privs;
    privs.Entries() = {{.rights = kRightSee | kRightChange | kRightDelete, .user = kLocalUser}};
    files->WriteFilePrivs(Ref("Team"), kGroupFileType, &privs, false);
  }
  AddGroupCustomer("Team", 7, "Beta");
  Open();
  ASSERT_EQ(Names(), std::vector<std::string>{"Beta"});
  ASSERT_EQ(list->GetGroupDocs().size(), 1u);
  // The flag has to be clear here, or the check after Gamma arrives would prove nothing.
  ASSERT_FALSE(list->GetChangedCustomer());

  // Another user adds a customer to the group; the group's check of the
  // file's history brings it in, and the list with it.
  AddGroupCustomer("Team", 9, "Gamma");
  // Called directly in place of the group's own regular check. The new customer must reach the
  // list and also mark it as changed, or the index would not be written.
  list->GetGroupDocs()[0]->LoadChangedObjects();
  EXPECT_EQ(Names(), (std::vector<std::string>{"Beta", "Gamma"}));
  EXPECT_TRUE(list->GetChangedCustomer());

  // The user worked, then left the program alone: the index is written.
  gLastUserActionTicks = 2000;
  // One tick past the limit since the last action at 2000, the earliest moment at which the chores
  // may run.
  plat::SetTicks(2001 + CKeelixApp::kUserInactiveTicks);
  app->DoUserInactive();
  EXPECT_FALSE(list->GetChangedCustomer());
  list.reset();
  // Reads the index without a build and without opening the group, so Gamma can come only from
  // what the chore wrote.
  CContactList reread;
  ASSERT_TRUE(reread.DoOpenFile());
  std::vector<std::string> names;
  for (long i = 1; i <= reread.GetCustList()->GetNumItems(); ++i)
    names.push_back(StdString(static_cast<CCustomer*>(reread.GetCustList()->NthItem(i))->GetName()));
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"Beta", "Gamma"})) << "the index holds what the group brought";
}

TEST_F(ContactListTest, TheInactivityChoresRunOnlyAfterFiveMinutesWithoutTheUser) {
  MakeOwnFile("Acme");
  Open();
  const fs::path index = folder / contactindex::IndexFileName();
  fs::last_write_time(index, fs::last_write_time(index) - std::chrono::hours(1));
  const auto old = fs::last_write_time(index);
  gLastUserActionTicks = 2000;
  list->SetChangedCustomer(true);
  // The time since the last action equals the limit exactly. The comparison is strict, so nothing
  // runs until one tick later.
  plat::SetTicks(2000 + CKeelixApp::kUserInactiveTicks);
  app->DoUserInactive();
  EXPECT_EQ(fs::last_write_time(index), old) << "exactly five minutes is not yet inactive";
  plat::SetTicks(2000 + CKeelixApp::kUserInactiveTicks + 1);
  app->DoUserInactive();
  EXPECT_NE(fs::last_write_time(index), old);
  EXPECT_FALSE(list->GetChangedCustomer());
}

TEST_F(ContactListTest, NewContactOpensAnEmptyCustomerOfItsOwnFile) {
  MakeOwnFile("Acme", "Leeds");
  Open();
  // Other directors may be open already, so the new one is found by position: it is added at the
  // end, at before + 1, counting from 1.
  const long before = app->GetDirectors()->GetNumItems();
  list->DoCommand(kCmdCustListNew);
  ASSERT_EQ(app->GetDirectors()->GetNumItems(), before + 1);
  auto* made = dynamic_cast<CCustInfo*>(app->GetDirectors()->NthItem(before + 1));
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->GetSubFileID(), 0) << "not a customer of a contact group";
  EXPECT_EQ(made->GetCustObject()->GetDataDepth(), kCustDepthFull);
  EXPECT_EQ(Names(), (std::vector<std::string>{"Acme"})) << "listed only once saved";
  // Closed without having been saved, so no file is left behind and the list stays as it was.
  made->Close(false);
}

}  // namespace c_contact_list_test
}  // namespace recordstest
