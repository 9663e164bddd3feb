// A contact-group file as the user meets it: its window with the user's
// own settings kept in the file, customers dropped onto it, a new customer
// and a new group file, the open customer documents it shares customers
// with, and the full reading again after other users' changes.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "contacts/records/CCustGroupDoc.h"
#include "contacts/records/CustListForms.h"
#include "contacts/records/CustomerMoves.h"
#include "contacts/records/CustomerRegistry.h"
#include "contacts/records/NewCustomer.h"
#include "documents/links/CFileHotLink.h"
#include "framework/app/WindowLayer.h"
#include "framework/windows/CWindow.h"
#include "framework/windows/DesktopWindowLayer.h"
#include "platform/clock/Ticks.h"
#include "platform/draw/Screen.h"
#include "platform/events/Events.h"
#include "platform/windows/Windows.h"
#include "store/objects/CObjectList.h"
#include "tests/contacts/records/CustomerFilesAppFixture.h"
#include "tests/contacts/records/StandInTable.h"
#include "ui/dialogs/CWaitStatus.h"
#include "ui/drag/CDragCats.h"

namespace recordstest {
namespace c_cust_group_doc_window_test {

constexpr OSType kIndexType = FourCC("CNdx");

// The contact windows' form for a new group: it names (and, as the real
// one does, makes) the file, or is cancelled.
class NewGroupForm : public CCustListForms {
 public:
  bool SaveContactWhere(plat::FSSpec*, bool*, bool*) override { return false; }
  // Counts the question before looking at the answer, so a cancelled form is counted too. The spec
  // is written only on acceptance; on a cancel the caller's spec stays as it was.
  bool SaveNewContactGroup(plat::FSSpec* spec) override {
    ++asked;
    if (!answer) return false;
    *spec = chosen;
    if (make) {
      // An empty document of the group type is saved without a window. It is a local, so it is
      // gone before the caller gets the spec back and goes on with the file.
      CMultiUserDoc group(0, 0, kGroupFileType);
      group.SetBuildsWindow(false);
      if (!group.DoSaveAs(spec)) return false;
    }
    return true;
  }
  bool ChooseSalesperson(long*, bool*) override { return false; }

  bool answer = true;
  bool make = true;
  plat::FSSpec chosen{};
  int asked = 0;
};

// Moves the dropped customers as if the user answered "Move", noting whom
// it was asked about.
class MovingGroupDoc : public CCustGroupDoc {
 public:
  std::vector<std::string> asked;

 protected:
  // Takes the place of the question to the user and goes straight on to the step that follows a
  // "Move" answer. The list counts from 1, and the cast relies on it holding nothing but
  // customers.
  void MoveDroppedCustomers(CObjectList* list, plat::FSSpec* here) override {
    // The names are noted before the move, because moving a customer can delete its object.
    for (long i = 1; i <= list->GetNumItems(); ++i)
      asked.push_back(static_cast<const char*>(static_cast<CCustomer*>(list->NthItem(i))->GetName()));
    MoveCustListToAnswered(list, here, true, true);
  }
};

// The contact list as far as a group file opened by the user tells it.
class AnnouncedList : public CCustomerDoc {
 public:
  AnnouncedList() : CCustomerDoc(false, 0, kIndexType) {}
  // Keeps bare pointers without owning them. They serve for comparison only, since a group
  // document may be gone while its pointer is still here.
  void CustGroupOpened(CCustGroupDoc* group) override { announced.push_back(group); }
  std::vector<CCustGroupDoc*> announced;
};

class CustGroupWindowTest : public CustomerFilesAppTest {
 protected:
  void SetUp() override {
    CustomerFilesAppTest::SetUp();
    plat::UseManualClock(true);
    plat::SetTicks(1000);
    plat::InitScreen(800, 600);
    plat::FlushEvents();
    plat::InitWindows();
    InstallDesktopWindowLayer();
    TheWindowLayer().MakeDesktop();
    TheWindowLayer().MakeDecorator();
    SetCustListTableMaker(&maker);
    // The contact list, as far as the group file deals with it.
    index = std::make_unique<AnnouncedList>();
    // The global is only borrowed from the unique_ptr, so whoever resets index has to clear the
    // global first.
    gCustomerDoc = index.get();
    MakeGroupFile("Team");
    AddGroupCustomer("Team", 7, "Beta");
    AddGroupCustomer("Team", 9, "Gamma");
  }
  // Undoes SetUp. The form pointer goes first, since it may still name a local of the test body
  // that has already ended. The global contact list is cleared before its object is deleted, and
  // the user number is put back because a test may have changed it.
  void TearDown() override {
    SetCustListForms(nullptr);
    gCustomerDoc = nullptr;
    index.reset();
    SetCustListTableMaker(nullptr);
    RemoveDesktopWindowLayer();
    plat::InitWindows();
    plat::FlushEvents();
    plat::DisposeScreen();
    plat::UseManualClock(false);
    CMultiUserDoc::SetLocalUserNumber(kLocalUser);
    CustomerFilesAppTest::TearDown();
  }

  // Opens a file of the test folder in a new document that the caller owns. The template parameter
  // lets a test open its own subclass, such as MovingGroupDoc.
  template <class Doc = CCustGroupDoc>
  std::unique_ptr<Doc> Open(const std::string& name, bool window) {
    auto doc = std::make_unique<Doc>();
    // Has to come before OpenFSFile, since opening is the step that builds the window.
    doc->SetBuildsWindow(window);
    plat::FSSpec spec = Spec(name);
    doc->OpenFSFile(&spec);
    return doc;
  }
  // Gives the names sorted, so that comparisons do not depend on the order in which the list holds
  // its customers.
  static std::vector<std::string> Names(CCustomerDoc* doc) {
    std::vector<std::string> names;
    for (long i = 1; i <= doc->GetCustList()->GetNumItems(); ++i)
      names.push_back(static_cast<const char*>(static_cast<CCustomer*>(doc->GetCustList()->NthItem(i))->GetName()));
    std::sort(names.begin(), names.end());
    return names;
  }
  // Another program's change: the customer of sub-file `sub` renamed.
  void Rename(long sub, const char* name) {
    FileRef team = Ref("Team");
    CCustInfo other(new CCustomer(&team, sub, true), kLoadMaskAll, false, true, true);
    plat::FSSpec spec = Spec("Team");
    other.OpenFSFile(&spec);
    other.GetCustObject()->SetName(name);
    ASSERT_TRUE(other.DoSave());
  }
  // The customer as the contact list shows it.
  CCustomer* Listed(const std::string& file, long sub, const std::string& name) {
    // A scratch customer that carries just the name. CCustHandle packs it into the short form that
    // becomes the listed customer's data.
    CCustomer full(false);
    full.GetHeader()->SetName(name.c_str());
    const FileRef ref = Ref(file);
    auto* customer = new CCustomer(&ref, sub, true);
    customer->SetListData(new CCustHandle(&full));
    // The depth has to match the data given: there is a list entry here, not a fully read
    // customer.
    customer->SetDataDepth(kCustDepthListEntry);
    index->AddCustomer(customer);
    return customer;
  }
  // A drag of customers as the list windows make it: a hot link to each
  // customer's file and sub-file.
  static void AddLink(CDBStream* stream, const FileRef& file, long sub) {
    CFileHotLink link;
    FileRef ref = file;
    link.SetFileSpec(&ref, sub);
    link.GetClipData(stream);
  }

  // Its field made leads to the table of the window built last, so tests read it again after
  // opening another window.
  StandInMaker maker;
  std::unique_ptr<AnnouncedList> index;
};

TEST_F(CustGroupWindowTest, EachUsersSettingsAreKeptInTheFileAndComeBackWithTheWindow) {
  auto first = Open("Team", true);
  EXPECT_EQ(index->announced, std::vector<CCustGroupDoc*>{first.get()}) << "the contact list is told";
  ASSERT_NE(first->GetWindow(), nullptr);
  ASSERT_NE(maker.made, nullptr);
  EXPECT_TRUE(first->GetWindow()->IsVisible()) << "selected and shown";
  EXPECT_EQ(maker.made->storedColumn, -1) << "no record yet: the default, unsorted";
  // Opening the window alone writes nothing; the record first appears with SaveResPrefs.
  EXPECT_TRUE(RecordIDs("Team", kRecGroupUserPrefs).empty());

  // The user sorts by the table's column 2, downwards, and widens column 1.
  maker.made->cols[0] = PopTableColDef{9, 80};
  EXPECT_TRUE(first->SaveResPrefs());
  EXPECT_TRUE(first->SaveResPrefs()) << "written again in place";
  // The record's id is the user's number. Two saves still leave one id, so the second one found
  // the first one's record instead of adding another.
  EXPECT_EQ(RecordIDs("Team", kRecGroupUserPrefs), std::vector<long>{long(kLocalUser)});
  // The first document is gone before the file is opened again, so the settings below can only
  // come from the file.
  first.reset();

  auto again = Open("Team", true);
  EXPECT_EQ(again->GetSortColumn(), 2);
  EXPECT_EQ(again->GetSortFlag(), 0);
  EXPECT_EQ(maker.made->storedColumn, 2) << "the table sorts as stored";
  EXPECT_EQ(maker.made->storedFlag, 0);
  EXPECT_EQ(maker.made->cols[0].fieldIndex, 9);
  EXPECT_EQ(maker.made->cols[0].width, 80);
  EXPECT_EQ(again->GetCustList()->GetNumItems(), 2);
  again.reset();

  // Another user of the same file has no settings of their own yet.
  CMultiUserDoc::SetLocalUserNumber(kLocalUser + 1);
  auto other = Open("Team", false);
  EXPECT_FALSE(other->LoadResPrefs());
  EXPECT_FALSE(other->SaveResPrefs()) << "without a window nothing is written";
  EXPECT_EQ(RecordIDs("Team", kRecGroupUserPrefs), std::vector<long>{long(kLocalUser)});
}

TEST_F(CustGroupWindowTest, DroppedCustomersOfOtherFilesMoveInAndTheGroupsOwnAddNothing) {
  MakeOwnFile("Acme");
  MakeGroupFile("Other");
  // The same sub-file number as Beta has in "Team". Delta therefore cannot keep its 7 on moving in
  // and needs a free number there.
  AddGroupCustomer("Other", 7, "Delta");
  Listed("Acme", 0, "Acme");
  Listed("Other", 7, "Delta");
  auto team = Open<MovingGroupDoc>("Team", true);
  StandInTable* table = maker.made;
  ASSERT_NE(table, nullptr);

  CDragCats contacts;
  contacts.AddClipType(kContactDragFlavour);
  // This call must come before InstallClones: it is where the document learns that the drag
  // carries contacts, and the drop relies on that.
  EXPECT_TRUE(team->DragIsValid(Point{5, 5}, &contacts));
  EXPECT_EQ(table->dragAsked, 0) << "a drag of contacts is the group's own business";

  CDBStream out(kStreamVersion);
  AddLink(&out, Ref("Acme"), 0);
  AddLink(&out, Ref("Other"), 7);
  AddLink(&out, Ref("Team"), 9);  // already here
  // The links are read back from the raw stored bytes, as a drop would receive them.
  CDBStream in(static_cast<const char*>(*out.GetDBHandle()), out.GetStoredLength());
  // The last argument tells a drop from a paste: 1 here, 0 for the paste further down.
  team->InstallClones(&in, Point{5, 5}, 1L);

  EXPECT_EQ(team->asked, (std::vector<std::string>{"Acme", "Delta"})) << "in the order dropped";
  // Team starts with 2 sub-files; of the three links, Acme and Delta add one each and Gamma is
  // passed over, which gives 4.
  EXPECT_EQ(RecordIDs("Team", kSubFileRecordType).size(), 4u) << "two moved in, none twice";
  EXPECT_FALSE(fs::exists(folder / "Acme")) << "moved, not copied";
  EXPECT_TRUE(RecordIDs("Other", kSubFileRecordType).empty());
  // The table notes each switch of the hold. True followed by false means it was taken once and
  // released once.
  EXPECT_EQ(table->sortHeld, (std::vector<bool>{true, false})) << "sorting held during the move";
  EXPECT_TRUE(team->GetChangedCustomer());
  EXPECT_EQ(team->GetPendingDrops(), nullptr);

  // A paste after the drop is no drag of contacts: nothing is moved.
  MakeOwnFile("Bolt");
  // Bolt is listed, so it could be found. The refusal below therefore comes from the paste and not
  // from a failed lookup.
  Listed("Bolt", 0, "Bolt");
  CDBStream pasted(kStreamVersion);
  AddLink(&pasted, Ref("Bolt"), 0);
  CDBStream pastedIn(static_cast<const char*>(*pasted.GetDBHandle()), pasted.GetStoredLength());
  EXPECT_EQ(FailureOf([&] { team->InstallClones(&pastedIn, Point{5, 5}, 0L); }), kFailCancelled);
  EXPECT_TRUE(fs::exists(folder / "Bolt"));

  // A group file opened again lists what was moved in.
  auto reread = Open("Team", false);
  // A second document reads the file for itself, which shows that the moves were stored and are
  // not just in the first document's memory.
  EXPECT_EQ(Names(reread.get()), (std::vector<std::string>{"Acme", "Beta", "Delta", "Gamma"}));
}

TEST_F(CustGroupWindowTest, ADroppedCustomerNoOneCanFindFailsAndMovesNothing) {
  MakeGroupFile("Far");
  AddGroupCustomer("Far", 3, "Omega");
  MakeOwnFile("Acme");
  Listed("Acme", 0, "Acme");
  auto team = Open<MovingGroupDoc>("Team", true);
  StandInTable* table = maker.made;
  CDragCats contacts;
  contacts.AddClipType(kContactDragFlavour);
  team->DragIsValid(Point{5, 5}, &contacts);
  CDBStream out(kStreamVersion);
  // Acme can be found and stands first, so moving the links one by one would already have taken it
  // before the failure at Far.
  AddLink(&out, Ref("Acme"), 0);
  AddLink(&out, Ref("Far"), 3);  // listed nowhere and no program to open it
  CDBStream in(static_cast<const char*>(*out.GetDBHandle()), out.GetStoredLength());
  // The failure is that of a missing file, and it reaches the caller instead of the drop quietly
  // skipping the link.
  EXPECT_EQ(FailureOf([&] { team->InstallClones(&in, Point{5, 5}, 1L); }), plat::fnfErr);
  EXPECT_TRUE(fs::exists(folder / "Acme")) << "nothing moves before every customer is found";
  EXPECT_EQ(RecordIDs("Team", kSubFileRecordType).size(), 2u);
  EXPECT_EQ(table->sortHeld, (std::vector<bool>{true, false})) << "sorting resumes on failure too";
  EXPECT_EQ(team->GetPendingDrops(), nullptr);

  // Without the contact flavour the links are not taken as customers.
  CDragCats files;
  files.AddClipType(FourCC("FLnk"));
  // The new drag replaces what the document noted about the earlier one. Without the contact
  // flavour the drop is treated as an ordinary one, which needs a row under the point even though
  // Acme is listed.
  team->DragIsValid(Point{5, 5}, &files);
  CDBStream plain(kStreamVersion);
  AddLink(&plain, Ref("Acme"), 0);
  CDBStream plainIn(static_cast<const char*>(*plain.GetDBHandle()), plain.GetStoredLength());
  EXPECT_NE(FailureOf([&] { team->InstallClones(&plainIn, Point{5, 5}, 1L); }), 0) << "no row under the drop";
  EXPECT_TRUE(fs::exists(folder / "Acme"));
}

TEST_F(CustGroupWindowTest, ANewCustomerGoesIntoANewSubFileOfTheGroup) {
  auto team = Open("Team", false);
  // The new document joins the end of the application's director list, so it is found at before +
  // 1 in a list that counts from 1.
  const long before = app->GetDirectors()->GetNumItems();
  team->DoCommand(kCmdCustListNew);
  ASSERT_EQ(app->GetDirectors()->GetNumItems(), before + 1);
  auto* made = dynamic_cast<CCustInfo*>(app->GetDirectors()->NthItem(before + 1));
  ASSERT_NE(made, nullptr);
  // Until the first save the customer carries a reserved number in place of a real sub-file id,
  // while its file is already the group's.
  EXPECT_EQ(made->GetSubFileID(), kNewCustSubFileID);
  FileRef ref{};
  long sub = 0;
  made->GetMasterObject()->GetFileSpec(&ref, &sub);
  EXPECT_TRUE(EqualFileRef(ref, Ref("Team")));
  EXPECT_EQ(sub, kNewCustSubFileID);
  EXPECT_EQ(made->GetCustObject()->GetDataDepth(), kCustDepthFull);

  made->GetCustObject()->SetName("Zeta");
  ASSERT_TRUE(made->DoSave()) << "saved into the group without asking for a file";
  const std::vector<long> subs = RecordIDs("Team", kSubFileRecordType);
  ASSERT_EQ(subs.size(), 3u);
  // The save replaced the reserved number with a real one, which has to be among the file's three
  // sub-files: the two from SetUp and this one.
  const long id = made->GetSubFileID();
  EXPECT_GT(id, 0);
  EXPECT_NE(std::find(subs.begin(), subs.end(), id), subs.end());
  EXPECT_FALSE(fs::exists(folder / "Zeta")) << "no file of its own";

  // The group's window learns of it as of another user's change.
  CDBResObject* added = team->HistAddObject(team->GetCustList(), kTagGroupSubFile, false, "", id, id);
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(Names(team.get()), (std::vector<std::string>{"Beta", "Gamma", "Zeta"}));
  // The document was made by the command and belongs to no unique_ptr here, so it is closed by
  // hand.
  made->Close(false);
}

TEST_F(CustGroupWindowTest, ANewGroupFileIsNamedByTheFormAndSavedEmpty) {
  NewGroupForm form;
  form.chosen = Spec("Fresh");
  {
    auto cancelled = std::make_unique<CCustGroupDoc>();
    // With no form installed there is no one to name the file, which counts as a cancel. The same
    // document is then asked again, so a cancelled NewFile must leave it usable.
    EXPECT_EQ(FailureOf([&] { cancelled->NewFile(); }), kFailCancelled) << "no form: cancelled";
    SetCustListForms(&form);
    form.answer = false;
    EXPECT_EQ(FailureOf([&] { cancelled->NewFile(); }), kFailCancelled);
    EXPECT_EQ(cancelled->GetWindow(), nullptr);
    EXPECT_FALSE(fs::exists(folder / "Fresh"));
  }
  form.answer = true;
  auto fresh = std::make_unique<CCustGroupDoc>();
  fresh->NewFile();
  // The first attempt had no form to ask, so only the refused and the accepted one count.
  EXPECT_EQ(form.asked, 2);
  ASSERT_NE(fresh->GetWindow(), nullptr);
  EXPECT_TRUE(fresh->GetWindow()->IsVisible());
  ASSERT_NE(maker.made, nullptr);
  EXPECT_EQ(fresh->GetGopher(), static_cast<CBureaucrat*>(maker.made)) << "the table is the target";
  EXPECT_TRUE(fs::exists(folder / "Fresh"));
  fresh.reset();
  auto reread = Open("Fresh", false);
  EXPECT_TRUE(reread->GetCustList()->IsEmpty());
}

TEST_F(CustGroupWindowTest, AnOpenCustomerDocumentSharesItsCustomerWithTheList) {
  plat::FSSpec spec = Spec("Team");
  // The customer's document is opened before the group, so the group meets an object that is
  // already in use while it reads its list.
  CCustInfo* gamma = FindOrOpenSubContactDoc(spec, 9);
  ASSERT_NE(gamma, nullptr);
  auto team = Open("Team", false);
  EXPECT_EQ(team->FindCustomerBySubID(9), gamma->GetMasterObject()) << "one object for both";
  ASSERT_NE(team->FindCustomerBySubID(7), nullptr);
  EXPECT_EQ(team->GetCustList()->GetNumItems(), 2);
  // A customer of another file with the same sub-file id is not taken.
  MakeGroupFile("Other");
  AddGroupCustomer("Other", 7, "Delta");
  CCustInfo* delta = FindOrOpenSubContactDoc(Spec("Other"), 7);
  ASSERT_NE(delta, nullptr);
  // Both files have a sub-file 7 and both are now open. The match has to go by file as well as by
  // number, or Team's Beta would be replaced by Delta.
  team->AddOpenCustFiles();
  EXPECT_NE(team->FindCustomerBySubID(7), delta->GetMasterObject());
  EXPECT_EQ(team->FindCustomerBySubID(9), gamma->GetMasterObject());
  // The group goes first, and the documents whose customers it shared are closed after it.
  team.reset();
  delta->Close(false);
  gamma->Close(false);
}

TEST_F(CustGroupWindowTest, AFullReloadReadsOtherUsersChangesAndHandsThemToTheContactList) {
  auto team = Open("Team", false);
  // Both changes go past the open group document: one customer is new and one has another name, so
  // the reading has to add as well as refresh.
  AddGroupCustomer("Team", 13, "Epsilon");
  Rename(9, "Gamma Ltd");
  team->LoadChangedObjects();
  EXPECT_EQ(Names(team.get()), (std::vector<std::string>{"Beta", "Epsilon", "Gamma Ltd"}));
  // The contact list starts out empty and this test lists nothing itself, so its three entries
  // come from the group's reading.
  EXPECT_EQ(index->GetCustList()->GetNumItems(), 3) << "the contact list takes the group's customers";
  // The wait display and the repairing mark last only as long as the reading; a leftover of either
  // would affect whatever runs next.
  EXPECT_EQ(gWaiter, nullptr);
  EXPECT_FALSE(team->GetRepairing());

  // A file gone from under it: the failure passes, the waiter goes too.
  fs::remove(folder / "Team");
  EXPECT_NE(FailureOf([&] { team->LoadChangedObjects(); }), 0);
  EXPECT_EQ(gWaiter, nullptr);
  EXPECT_FALSE(team->GetRepairing());
}

TEST_F(CustGroupWindowTest, CustomersAddedOrMovedInElsewhereAreListedFromTheFilesHistory) {
  auto team = Open("Team", false);
  team->CheckSharedObjects();  // from here on it follows the history
  AddGroupCustomer("Team", 13, "Epsilon");
  MakeOwnFile("Acme");
  const FileRef acmeFile = Ref("Acme");
  auto* acme = new CCustomer(&acmeFile, 0, true);  // the move deletes it with its file
  plat::FSSpec here = Spec("Team");
  Move1CustTo(acme, &here, true, true);
  // Reads only what the history gained since the first call: one customer made in the group and
  // one moved in from its own file. With Beta and Gamma that makes four.
  team->CheckSharedObjects();
  EXPECT_EQ(Names(team.get()), (std::vector<std::string>{"Acme", "Beta", "Epsilon", "Gamma"}));
  for (long i = 1; i <= team->GetCustList()->GetNumItems(); ++i)
    EXPECT_FALSE(static_cast<CCustomer*>(team->GetCustList()->NthItem(i))->GetItalicMark())
        << "the copy is read once it is whole";
}

TEST_F(CustGroupWindowTest, TheGroupAndTwoOfItsCustomersOpenTogetherReadAndSaveInTurn) {
  AddGroupCustomer("Team", 11, "Delta");
  auto team = Open("Team", true);
  plat::FSSpec spec = Spec("Team");
  CCustInfo* beta = FindOrOpenSubContactDoc(spec, 7);
  CCustInfo* gamma = FindOrOpenSubContactDoc(spec, 9);
  ASSERT_NE(beta, nullptr);
  ASSERT_NE(gamma, nullptr);
  // The name is set on the customer and not through its document, so the document is marked as
  // changed by hand before it is saved.
  auto saveAs = [](CCustInfo* doc, const std::string& name) {
    doc->GetCustObject()->SetName(name.c_str());
    doc->SetChanged(true);
    return doc->DoSave();
  };
  // Reads the summary stored in the file, not the open documents. A missing one answers "(none)",
  // so it shows as a wrong name instead of a null access.
  auto summaryName = [&](long sub) {
    auto summary = ReadSummary("Team", sub);
    return summary ? std::string(static_cast<const char*>(
                         static_cast<CCustHandle*>(summary->GetHeader())->GetStringData(kEntryName, 0)))
                   : std::string("(none)");
  };
  for (int round = 1; round <= 5; ++round) {
    SCOPED_TRACE(round);
    const std::string r = std::to_string(round);
    // The ASSERT returns from the lambda only, and FailureOf then still answers 0. A save that is
    // refused is thus reported by the ASSERT, one that throws by the outer check, and the round
    // goes on in both cases.
    EXPECT_EQ(FailureOf([&] { ASSERT_TRUE(saveAs(beta, "Beta " + r)); }), 0);
    EXPECT_EQ(FailureOf([&] { team->CheckSharedObjects(); }), 0);
    EXPECT_EQ(FailureOf([&] { ASSERT_TRUE(team->SaveResPrefs()); }), 0);
    EXPECT_EQ(FailureOf([&] { ASSERT_TRUE(saveAs(gamma, "Gamma " + r)); }), 0);
    EXPECT_EQ(FailureOf([&] { team->LoadCusts(); }), 0);
    // Each document reads the file again between the others' writes.
    EXPECT_EQ(FailureOf([&] { ASSERT_TRUE(saveAs(beta, "Beta " + r + "b")); }), 0);
    EXPECT_EQ(FailureOf([&] { team->CheckSharedObjects(); }), 0);

    EXPECT_EQ(summaryName(7), "Beta " + r + "b");
    EXPECT_EQ(summaryName(9), "Gamma " + r);
    EXPECT_EQ(summaryName(11), "Delta") << "the group's third customer is untouched";
    // In round 1 Beta is saved as "Beta 1" and then "Beta 1b", Gamma as "Gamma 1". The group has
    // to show the last of each, next to Delta, which no one writes.
    EXPECT_EQ(Names(team.get()), (std::vector<std::string>{"Beta " + r + "b", "Delta", "Gamma " + r}));
    std::vector<long> subs = RecordIDs("Team", kSubFileRecordType);
    // Sorted because the order in which the file gives its records is not what is being checked.
    // The same three ids in every round mean that saving neither adds nor renumbers sub-files.
    std::sort(subs.begin(), subs.end());
    EXPECT_EQ(subs, (std::vector<long>{7, 9, 11}));
    EXPECT_EQ(RecordIDs("Team", kRecGroupUserPrefs), std::vector<long>{long(kLocalUser)});
    EXPECT_EQ(team->GetPlaceholderCount(), 0);
  }
  // Read afresh, the documents hold what was saved.
  beta->Close(false);
  gamma->Close(false);
  auto reread = Open("Team", false);
  EXPECT_EQ(Names(reread.get()), (std::vector<std::string>{"Beta 5b", "Delta", "Gamma 5"}));
  EXPECT_EQ(reread->GetPlaceholderCount(), 0);
  // Gamma's document was closed above, so this call has to open it from the file again.
  CCustInfo* again = FindOrOpenSubContactDoc(spec, 9);
  ASSERT_NE(again, nullptr);
  EXPECT_STREQ(static_cast<const char*>(again->GetCustObject()->GetName()), "Gamma 5");
  again->Close(false);
}

}  // namespace c_cust_group_doc_window_test
}  // namespace recordstest
