// The commands of a customer list window on real customer files, with a
// stand-in for the table the contact windows make and scripted answers to
// the contact windows' questions: the table held and restored around every
// command that changes several customers, labels, import and export
// rights, where customers go, and the change of salesperson.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/CKeelixApp.h"
#include "contacts/records/CAddress.h"
#include "contacts/records/CCustHandle.h"
#include "contacts/records/CCustHeader.h"
#include "contacts/records/CCustomerDoc.h"
#include "contacts/records/CMemo.h"
#include "contacts/records/ContactRecords.h"
#include "contacts/records/CustListForms.h"
#include "contacts/records/CustListTable.h"
#include "contacts/records/CustomerDocCommands.h"
#include "contacts/records/CustomerMoves.h"
#include "documents/links/FileLabels.h"
#include "documents/office/CChangeLog.h"
#include "documents/office/CLogList.h"
#include "documents/office/CLogRecord.h"
#include "documents/office/CPropsDoc.h"
#include "documents/office/CPropsDocDefs.h"
#include "documents/office/CUser.h"
#include "documents/office/PropsIds.h"
#include "framework/app/WindowLayer.h"
#include "framework/core/CBureaucrat.h"
#include "framework/views/CPane.h"
#include "framework/views/CScrollPane.h"
#include "framework/windows/DesktopWindowLayer.h"
#include "platform/clock/Ticks.h"
#include "platform/dialogs/Alerts.h"
#include "platform/dialogs/StandardFile.h"
#include "platform/draw/Screen.h"
#include "platform/events/Events.h"
#include "platform/windows/Windows.h"
#include "prefs/PrefsRegistration.h"
#include "store/objects/CObjectList.h"
#include "tests/contacts/records/ChangeLogReading.h"
#include "tests/contacts/records/CustomerFilesFixture.h"
#include "tests/store/objects/ObjectTestSupport.h"
#include "ui/dialogs/CWaitStatus.h"
#include "ui/dialogs/StandardDialogs.h"
#include "ui/menus/LabelMenus.h"
#include "util/files/FileRegistries.h"

namespace recordstest {
namespace customer_doc_commands_test {

constexpr OSType kIndexType = FourCC("CNdx");
constexpr unsigned long kAnn = 7;  // the local user
constexpr unsigned long kBob = 8;

// The menu number goes above the low 16 bits, the item number into them, and the sum is negated:
// menu 100, item 3 gives -(100 * 65536 + 3) = -6553603. The sign keeps these apart from the
// positive command numbers such as 2050.
long MenuItemCommand(short menu, short item) { return -(long(menu) * 65536 + item); }

// The table as the commands see it: the document's list, the selection the
// test sets, and what was held and released in order.
class HoldingTable : public CPane, public CCustListTable {
 public:
  HoldingTable(CView* enclosure, CCustomerDoc* doc)
      : CPane(enclosure, doc, 300, 100, 0, 0, sizELASTIC, sizELASTIC), doc(doc) {}
  CPane* GetPane() override { return this; }
  CObjectList* GetDisplayList() override { return doc->GetCustList(); }
  void AddCustomer(CCustomer*) override {}
  // Takes the customer out of the selection as well, so that a customer removed and then deleted
  // leaves no dangling pointer in it. One that is not selected changes nothing.
  void RemoveCustomer(CCustomer* c) override { std::erase(selected, c); }
  void DefineColumns(short, const PopTableColDef*) override {}
  void GetColDefs(short, PopTableColDef*) override {}
  void GetSaveSortColumn(short* column, unsigned char* flag) override {
    *column = -1;
    *flag = 1;
  }
  // Returned by value: a command can walk its copy while RemoveCustomer or ClearSelection changes
  // the member underneath.
  std::vector<CCustomer*> GetSelectedCustomers() override { return selected; }
  bool DragIsValid(Point, CDragCats*) override { return false; }
  void DragNotValid(CDragCats*) override {}
  long GetDropRow() override { return 0; }
  long RowAtPoint(Point) override { return 0; }
  void ClearDropRow() override {}
  // Each call is recorded, even one that repeats the present state, so a double hold or a double
  // release shows up as an extra event.
  void SetSuspendSort(bool on) override {
    sortHeld = on;
    events.push_back(on ? "sort held" : "sort back");
  }
  void SetSuspendFilter(bool on) override {
    filterHeld = on;
    events.push_back(on ? "filter held" : "filter back");
  }
  void ClearSelection() override { selected.clear(); }
  // True only while both sort and filter are held. Between the two calls of a hold or a release it
  // is false.
  bool Held() const { return sortHeld && filterHeld; }

  CCustomerDoc* doc;
  // Plain pointers, not owned. The selection stays from one command to the next until a test sets
  // it again or the document removes or clears it.
  std::vector<CCustomer*> selected;
  std::vector<std::string> events;
  bool sortHeld = false;
  bool filterHeld = false;
};

class HoldingMaker : public CCustListTableMaker {
 public:
  // Keeps a plain pointer to the last table made, which is how SetUp gets hold of it. The fixture
  // does not delete the table itself.
  CCustListTable* MakeCustListTable(CView*, CScrollPane* scroll, CCustomerDoc* doc) override {
    made = new HoldingTable(scroll, doc);
    return made;
  }
  HoldingTable* made = nullptr;
};

// The contact windows' answers, scripted.
class ScriptedForms : public CCustListForms {
 public:
  // The preset is written down before any answer is stored, so the record shows what the caller
  // passed in. A cancelled dialog returns with all three arguments as they were.
  bool SaveContactWhere(plat::FSSpec* spec, bool* ownFiles, bool* existingGroup) override {
    asked.push_back(std::string("where, own files preset ") + (*ownFiles ? "on" : "off"));
    if (!whereAccepted) return false;
    *ownFiles = chooseOwnFiles;
    *existingGroup = existing;
    // The spec is filled only for an existing group. For a new group or own files the caller has
    // to get its destination elsewhere.
    if (existing) *spec = group;
    return true;
  }
  bool SaveNewContactGroup(plat::FSSpec* spec) override {
    asked.push_back("new group");
    if (!newGroupAccepted) return false;
    *spec = newGroup;
    return true;
  }
  // As with the other questions, a cancel returns before the arguments are written, so a caller
  // that ignores the result works on with its own starting values.
  bool ChooseSalesperson(long* userIndex, bool* withHistory) override {
    asked.push_back("salesperson");
    if (!salesAccepted) return false;
    *userIndex = salesIndex;
    *withHistory = salesHistory;
    return true;
  }
  std::vector<std::string> asked;
  bool whereAccepted = true, chooseOwnFiles = false, existing = false, newGroupAccepted = true;
  plat::FSSpec group{}, newGroup{};
  bool salesAccepted = true, salesHistory = false;
  // A position in the user list, not a user number: 2 picks Bob, whom SetUp appends second and
  // whose number is 8.
  long salesIndex = 0;
};

// The rest of the chain of command: what the document passed on, and
// whether the table was held then.
class ChainAbove : public CBureaucrat {
 public:
  // With no supervisor of its own, this is the top of the chain: a command that gets here is
  // recorded and goes no further.
  ChainAbove() : CBureaucrat(nullptr) {}
  void DoCommand(long command) override {
    passed.push_back(command);
    // Pushed together with the command, so that heldThen[i] belongs to passed[i]. Without a table
    // the entry is false.
    heldThen.push_back(table && table->Held());
  }
  std::vector<long> passed;
  std::vector<bool> heldThen;
  HoldingTable* table = nullptr;
};

// The document with its export dialog replaced by a record of what it was
// given.
class ExportingDoc : public CCustomerDoc {
 public:
  ExportingDoc() : CCustomerDoc(false, 0, kIndexType) {}
  // The real ExportList runs first and the customers are read afterwards, so foundAfter shows the
  // found address as the export left it. Reading before the call would show the value the test had
  // set.
  void ExportList(CObjectList* list) override {
    CCustomerDoc::ExportList(list);
    std::vector<std::string> names;
    for (long i = 1; i <= list->GetNumItems(); ++i) {
      auto* c = static_cast<CCustomer*>(list->NthItem(i));
      names.push_back(static_cast<const char*>(c->GetName()));
      foundAfter.push_back(c->GetFoundAddr());
    }
    // One list of names for each call, whereas foundAfter runs on over all calls without a break.
    exported.push_back(names);
  }
  std::vector<std::vector<std::string>> exported;
  std::vector<long> foundAfter;
};

class CustomerDocCommandsTest : public CustomerFilesTest {
 protected:
  void SetUp() override {
    CustomerFilesTest::SetUp();
    RegisterContactRecords();
    RegisterPrefsClasses();
    app = std::make_unique<CKeelixApp>();
    gSignature = kCustCreator;
    props = std::make_unique<CPropsDoc>();
    // Ann is appended before Bob, and the tests count on it: the scripted salesperson is chosen by
    // position in this list.
    for (auto [number, name] : {std::pair{kAnn, "Ann"}, std::pair{kBob, "Bob"}}) {
      auto* user = new CUser(props->Users(), number);
      user->SetName(name);
      props->Users()->GetUserList()->Append(user);
    }
    props->Users()->SetLocalUser(kAnn);
    // Nobody holds the administrator attribute: this installation is the
    // master user's.
    props->Privileges()->SetAdministrator(true);
    app->SetPropsDoc(props.get());
    // Refusals come as the plain alert, which the test reads.
    plat::RemoveResource(FourCC("DLOG"), kAlertDLOG);
    plat::ClearAlertsShown();

    plat::UseManualClock(true);
    plat::SetTicks(1000);
    plat::InitScreen(800, 600);
    plat::FlushEvents();
    plat::InitWindows();
    InstallDesktopWindowLayer();
    TheWindowLayer().MakeDesktop();
    TheWindowLayer().MakeDecorator();
    // The maker has to be in place before BuildWindow, for that is when the table is made. The
    // table pointer is taken from the maker straight after.
    SetCustListTableMaker(&maker);
    SetCustListForms(&forms);
    doc = std::make_unique<ExportingDoc>();
    gCustomerDoc = doc.get();
    doc->BuildWindow(nullptr);
    table = maker.made;
    // A fatal failure here ends SetUp, so the lines below can rely on a table.
    ASSERT_NE(table, nullptr);
    chain.table = table;
    // The document's own supervisor is kept before the recording chain takes its place. TearDown
    // puts it back, so that the document is not destroyed with the test's chain above it.
    owner = doc->GetSupervisor();
    doc->IBureaucrat(&chain);
    fs::create_directory(folder / "Other");
  }
  void TearDown() override {
    gCustomerDoc = nullptr;
    // Its owner lets go of it as it goes.
    if (doc) doc->IBureaucrat(owner);
    // The document goes while the forms, the table maker, the window layer, the properties and the
    // application are still there. Those are taken down after it.
    doc.reset();
    for (CIdleListDispose* chore : gDisposeCustListChore) delete chore;
    SetCustListForms(nullptr);
    SetCustListTableMaker(nullptr);
    RemoveDesktopWindowLayer();
    plat::InitWindows();
    plat::FlushEvents();
    plat::DisposeScreen();
    plat::UseManualClock(false);
    // The application lets go of the properties document before it is deleted, so it holds no
    // dangling pointer in between.
    app->SetPropsDoc(nullptr);
    props.reset();
    app.reset();
    SetUserPrefsMaker({});
    plat::ClearAlertsShown();
    CustomerFilesTest::TearDown();
  }

  // The customer as the contact list holds it, listed there.
  CCustomer* InList(const std::string& file, long sub, const std::string& name) {
    // A sub number of 0 stands for a customer with its own file, another number for an entry in a
    // group file, as 7 for Beta in Group. No file needs to exist: Lost is listed without one.
    return ListCustomerEntry(doc.get(), app.get(), Ref(file), sub, name);
  }
  short FileLabel(const std::string& name) {
    // Starts at -1, which no test expects, so a label that is never filled in cannot pass for 0,
    // no label.
    short label = -1;
    unsigned long created = 0, modified = 0;
    plat::FSSpec spec = Spec(name);
    GetFileDateLabelInfo(&spec, &label, &created, &modified);
    return label;
  }
  // The whole customer of a file, read back.
  struct Read {
    std::vector<unsigned long> addressSalespeople;
    std::vector<unsigned long> memoSalespeople;
  };
  // Opens the file afresh into a customer of its own, so the numbers come from what was saved and
  // not from what the contact list holds in memory.
  Read ReadBack(const std::string& name) {
    plat::FSSpec spec = Spec(name);
    FileRef ref = Ref(name);
    // This customer lives on the stack and the last argument of its CCustInfo is false.
    // MakeWithSalespeople pairs a customer from new, which it does not delete, with true. Keep the
    // pairs together.
    CCustomer listed(&ref, 0, true);
    CCustInfo info(&listed, kLoadMaskAll, false, true, false);
    info.OpenFSFile(&spec);
    Read read;
    CObjectList* addresses = info.GetCustObject()->GetAddressList();
    for (long i = 1; i <= addresses->GetNumItems(); ++i)
      read.addressSalespeople.push_back(static_cast<CAddress*>(addresses->NthItem(i))->GetSalesmanNum());
    CObjectList* memos = info.GetCustObject()->GetMemoList();
    for (long i = 1; i <= memos->GetNumItems(); ++i)
      read.memoSalespeople.push_back(static_cast<CMemo*>(memos->NthItem(i))->GetSalesmanNum());
    // The memos are kept newest first: compare them as a set.
    std::sort(read.memoSalespeople.begin(), read.memoSalespeople.end());
    return read;
  }
  // A customer file whose addresses and memos carry these salespeople.
  void MakeWithSalespeople(const std::string& name, const std::vector<unsigned long>& addresses,
                           const std::vector<unsigned long>& memos) {
    auto* customer = new CCustomer(false);
    CCustInfo info(customer, kLoadMaskAll, false, true, true);
    customer->SetName(name.c_str());
    for (std::size_t i = 0; i < addresses.size(); ++i) {
      // A new customer already has its first address, so appending starts with the second. For
      // {kAnn, kBob} the first pass fills address 1 with Contact 1 and 7, the second appends
      // address 2 and fills it with Contact 2 and 8. Addresses count from 1.
      if (i > 0) customer->AppendAddress(new CAddress);
      customer->SetContactLast(("Contact " + std::to_string(i + 1)).c_str(), long(i + 1));
      customer->SetSalesmanNum(addresses[i], long(i + 1));
    }
    for (unsigned long number : memos) {
      auto* memo = new CMemo;
      // All memos of one customer share this text, and the change log shows it: "Memo of Acme"
      // tells whose memo changed, not which one.
      memo->SetNotes(("Memo of " + name).c_str());
      memo->SetSalesmanNum(number);
      customer->AppendMemo(memo);
    }
    plat::FSSpec spec = Spec(name);
    // ASSERT_TRUE returns from this helper only. The calling test is marked as failed but runs on.
    ASSERT_TRUE(info.DoSaveAs(&spec));
  }

  // Members are destroyed from the last to the first, so should TearDown not have reset them, the
  // document still goes before the chain, forms, properties and application it refers to.
  std::unique_ptr<CKeelixApp> app;
  std::unique_ptr<CPropsDoc> props;
  HoldingMaker maker;
  ScriptedForms forms;
  ChainAbove chain;
  std::unique_ptr<ExportingDoc> doc;
  HoldingTable* table = nullptr;
  CBureaucrat* owner = nullptr;
};

// The holds are nested: sort is held first and given back last. The tests compare the whole
// sequence, so a missing, repeated or swapped call fails.
const std::vector<std::string> kHeldAndBack = {"sort held", "filter held", "filter back", "sort back"};

TEST_F(CustomerDocCommandsTest, CommandsOverSeveralCustomersHoldTheTableAndRestoreItOnEveryPath) {
  MakeOwnFile("Acme");
  MakeOwnFile("Bolt");
  CCustomer* acme = InList("Acme", 0, "Acme");
  CCustomer* bolt = InList("Bolt", 0, "Bolt");
  CCustomer* lost = InList("Lost", 0, "Lost");  // its file is gone
  // Bob, so that the salesperson case gets past its dialog and fails later, at the missing file,
  // with the table already held.
  forms.salesIndex = 2;
  struct Case {
    const char* what;
    long command;
    std::vector<CCustomer*> selection;
    bool fails;
  };
  const Case cases[] = {
      {"no label", cmdNoLabel, {acme, bolt}, false},
      {"a label from the menu", MenuItemCommand(kLabelMenu, 5), {acme, bolt}, false},
      {"a label on a file that is gone", MenuItemCommand(kLabelMenu, 5), {acme, lost, bolt}, true},
      {"an import", 2050, {}, false},
      {"a merge file", MenuItemCommand(100, 3), {acme}, false},
      {"a salesperson for a file that is gone", 2069, {acme, lost}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Cleared for each case, unlike chain.passed, which gathers over all six and is checked once
    // after the loop.
    table->events.clear();
    table->selected = c.selection;
    // Catches the failure a command raises, so that the checks below also run for the failing
    // cases. Those are the ones that show whether the restoring is done on the way out of an
    // error.
    const short failure = FailureOf([&] { doc->DoCommand(c.command); });
    EXPECT_EQ(failure != 0, c.fails) << failure;
    EXPECT_EQ(table->events, kHeldAndBack);
    EXPECT_FALSE(props->GetChangeLog()->GetSuspendLogging()) << "logging resumed";
    EXPECT_EQ(gWaiter, nullptr) << "no progress window left";
  }
  // A merge command with no template behind it does nothing more.
  EXPECT_EQ(chain.passed, std::vector<long>{2050}) << "the import passed on up the chain";
  // One entry for six commands: the other five were not passed on. The true shows that the hold is
  // still on while the import is handled further up the chain.
  EXPECT_EQ(chain.heldThen, std::vector<bool>{true}) << "with the table held";
}

TEST_F(CustomerDocCommandsTest, LabelCommandsGiveTheMenuItemLessTwoAndNoLabelGivesNone) {
  MakeOwnFile("Acme");
  MakeGroupFile("Group");
  AddGroupCustomer("Group", 7, "Beta");
  CCustomer* acme = InList("Acme", 0, "Acme");
  CCustomer* beta = InList("Group", 7, "Beta");
  struct Case {
    long command;
    short label;
  };
  // Item 3 gives 3 - 2 = 1 and item 9 gives 7. No label comes last, so it has a real label to take
  // away, and it leaves both customers at 0 for the check after the loop.
  const Case cases[] = {{MenuItemCommand(kLabelMenu, 3), 1}, {MenuItemCommand(kLabelMenu, 9), 7}, {cmdNoLabel, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    table->selected = {acme, beta};
    doc->DoCommand(c.command);
    EXPECT_EQ(acme->GetLabel(), c.label);
    EXPECT_EQ(beta->GetLabel(), c.label);
    EXPECT_EQ(FileLabel("Acme"), c.label) << "on the file";
    // Read from the group file again after each command, because the label must reach the stored
    // entry and not just the customer in the list.
    auto summary = ReadSummary("Group", 7);
    ASSERT_NE(summary, nullptr);
    EXPECT_EQ(summary->GetLabel(), c.label) << "on the group entry";
  }
  // Item 4 would give label 2. Beta still has 0 from the last case, so any other value means the
  // command went beyond the selection.
  table->selected = {acme};
  doc->DoCommand(MenuItemCommand(kLabelMenu, 4));
  EXPECT_EQ(beta->GetLabel(), 0) << "only the selection";
}

TEST_F(CustomerDocCommandsTest, ImportNeedsSixRightsAskedInOrderAndExportTheRightToSee) {
  // The alert each single refusal shows, to tell which right was asked
  // first when two are refused.
  auto refusal = [&](std::set<long> refused, long command) {
    // All nine rights are set anew on each call, so a refusal from one call does not carry over
    // into the next.
    for (long f : {100L, 1000L, 1001L, 1002L, 1003L, 1004L, 1005L, 2000L, 3000L})
      props->Privileges()->SetUserPrivs(f, refused.count(f) ? 0 : kRightsAll, kAnn);
    plat::ClearAlertsShown();
    chain.passed.clear();
    table->events.clear();
    doc->DoCommand(command);
    std::vector<std::string> texts;
    for (const plat::AlertShown& a : plat::AlertsShown()) texts.push_back(a.params[0]);
    return texts;
  };
  EXPECT_TRUE(refusal({}, 2056).empty());
  EXPECT_EQ(chain.passed, std::vector<long>{2056}) << "every right held: the import dialog's turn";
  for (long f : {1000L, 1001L, 1002L, 1004L, 1003L}) {
    SCOPED_TRACE(f);
    const auto shown = refusal({f}, 2050);
    EXPECT_EQ(shown.size(), 1u) << "the check reports the refusal itself";
    EXPECT_TRUE(chain.passed.empty()) << "and the import ends";
    EXPECT_TRUE(table->events.empty()) << "before the table is touched";
  }
  // Works because the check stops at the first refusal: with both refused, the one alert shown
  // must be the one for 1002 alone. Were 1003 asked first, its alert would appear instead.
  EXPECT_EQ(refusal({1002, 1003}, 2050), refusal({1002}, 2050)) << "1002 is asked before 1003";
  EXPECT_EQ(refusal({1004, 1003}, 2050), refusal({1004}, 2050)) << "1004 is asked before 1003";

  MakeOwnFile("Acme");
  CCustomer* acme = InList("Acme", 0, "Acme");
  // A found address other than the default, so that the 0 expected after the export proves a
  // reset.
  acme->SetFoundAddr(2);
  EXPECT_EQ(refusal({1005}, 2052).size(), 1u);
  EXPECT_TRUE(doc->exported.empty()) << "no export without the right to see 1005";
  EXPECT_TRUE(refusal({}, 2600).empty());
  ASSERT_EQ(doc->exported.size(), 1u) << "without a selection the shown list, unasked";
  EXPECT_EQ(doc->exported[0], std::vector<std::string>{"Acme"});
  EXPECT_EQ(doc->foundAfter, std::vector<long>{0}) << "exported from the default address";
  // Set again, since the export just before put it back to 0.
  acme->SetFoundAddr(2);
  EXPECT_TRUE(refusal({}, 2650).empty());
  EXPECT_EQ(chain.passed, std::vector<long>{2650}) << "a translator's export goes on up";
  EXPECT_EQ(acme->GetFoundAddr(), 0);
}

TEST_F(CustomerDocCommandsTest, WhereCustomersGo) {
  MakeGroupFile("Group");
  MakeGroupFile("Made");
  plat::CatInfo other;
  // The folder's own directory number is needed below to recognise it as the destination.
  ASSERT_EQ(plat::GetCatInfo(Spec("Other"), &other), plat::noErr);
  struct Case {
    const char* what;
    bool whereAccepted, ownFiles, existing, newGroupAccepted;
    const char* folderAnswer;  // null: the folder dialog cancelled
    bool picked, toGroup;
    std::string dest;  // the group file, or "" for the folder Other
    std::vector<std::string> asked;
  };
  const std::string preset = "where, own files preset off";
  const Case cases[] = {
      {"cancelled", false, false, false, true, nullptr, false, false, "", {preset}},
      {"an existing group", true, false, true, true, nullptr, true, true, "Group", {preset}},
      {"a new group", true, false, false, true, nullptr, true, true, "Made", {preset, "new group"}},
      {"a new group cancelled", true, false, false, false, nullptr, false, false, "", {preset, "new group"}},
      {"own files in a folder", true, true, false, true, "Other", true, false, "", {preset}},
      {"own files, no folder chosen", true, true, false, true, nullptr, false, false, "", {preset}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears the answers and the record of questions. The object itself stays where it is, so the
    // pointer given to SetCustListForms remains good.
    forms = ScriptedForms{};
    forms.whereAccepted = c.whereAccepted;
    forms.chooseOwnFiles = c.ownFiles;
    forms.existing = c.existing;
    forms.group = Spec("Group");
    forms.newGroupAccepted = c.newGroupAccepted;
    forms.newGroup = Spec("Made");
    // An answer is queued only where the folder dialog is expected. One left unused would be taken
    // by a later case.
    if (c.ownFiles)
      plat::PushFileDialogAnswer(c.folderAnswer ? plat::FileDialogAnswer::Choose(folder / c.folderAnswer)
                                                : plat::FileDialogAnswer::Cancel());
    plat::FSSpec dest{};
    // Starts as the opposite of the expected value, so a call that forgets to set it fails.
    bool toGroup = !c.toGroup;
    EXPECT_EQ(PickMoveToDest(&dest, &toGroup), c.picked);
    EXPECT_EQ(forms.asked, c.asked);
    // After a cancel only the result and the questions count. What is left in dest and toGroup is
    // not checked.
    if (!c.picked) continue;
    EXPECT_EQ(toGroup, c.toGroup);
    if (c.toGroup) {
      EXPECT_TRUE(EqualFSSpec(dest, Spec(c.dest)));
    } else {
      EXPECT_EQ(dest.parID, other.dirID) << "the folder itself";
      EXPECT_EQ(dest.name[0], 0) << "with no name";
    }
  }
}

TEST_F(CustomerDocCommandsTest, TheSalespersonChangeRewritesWhatDiffersAndLogsEachChange) {
  plat::FSSpec propsSpec = Spec("Props");
  ASSERT_TRUE(props->DoSaveAs(&propsSpec));
  props->SetPropAttr(kPropAttrLog, true);
  // Measured against Bob, three things differ: Acme's first address, one of Acme's memos and
  // Bolt's memo. Bolt's address is already his, so an addresses-only change leaves Bolt alone.
  MakeWithSalespeople("Acme", {kAnn, kBob}, {kAnn, kBob});
  MakeWithSalespeople("Bolt", {kBob}, {kAnn});
  CCustomer* acme = InList("Acme", 0, "Acme");
  CCustomer* bolt = InList("Bolt", 0, "Bolt");
  auto logged = [&] {
    std::vector<std::string> out = LoggedChanges(props.get());
    // Sorted, so the test does not depend on the order in which changes are logged.
    std::sort(out.begin(), out.end());
    return out;
  };

  // Cancelled, even with a user chosen in the dialog: nothing changes.
  table->selected = {acme, bolt};
  forms.salesAccepted = false;
  forms.salesIndex = 2;
  doc->DoCommand(2069);
  EXPECT_EQ(forms.asked, std::vector<std::string>{"salesperson"});
  EXPECT_EQ(ReadBack("Acme").addressSalespeople, (std::vector<unsigned long>{kAnn, kBob}));
  // The question comes before the hold: a cancelled dialog leaves the table untouched.
  EXPECT_TRUE(table->events.empty());
  EXPECT_TRUE(logged().empty());

  // Bob, addresses only: the one address already Bob's stays, unlogged.
  forms.salesAccepted = true;
  doc->DoCommand(2069);
  EXPECT_EQ(ReadBack("Acme").addressSalespeople, (std::vector<unsigned long>{kBob, kBob}));
  EXPECT_EQ(ReadBack("Acme").memoSalespeople, (std::vector<unsigned long>{kAnn, kBob})) << "history untouched";
  EXPECT_EQ(ReadBack("Bolt").addressSalespeople, std::vector<unsigned long>{kBob});
  EXPECT_EQ(logged(), std::vector<std::string>{"2 0/32 Acme: Contact 1"});
  // From here on acme is only a value to compare, not to be followed, as the customer behind it
  // has been replaced. The new one is looked up by name.
  EXPECT_FALSE(doc->HasCustomer(acme)) << "the listed customer was replaced";
  CCustomer* newAcme = doc->FindCustByNames("Acme", nullptr);
  ASSERT_NE(newAcme, nullptr);
  EXPECT_EQ(newAcme->GetDataDepth(), kCustDepthListEntry);
  EXPECT_TRUE(doc->HasCustomer(bolt)) << "a customer with nothing to change is left as it is";

  // With the history: the memos that differ change, each logged.
  forms.salesHistory = true;
  // The selection has to be set anew, because the listed Acme is now another object.
  table->selected = {newAcme, bolt};
  doc->DoCommand(2069);
  EXPECT_EQ(ReadBack("Acme").memoSalespeople, (std::vector<unsigned long>{kBob, kBob}));
  EXPECT_EQ(ReadBack("Bolt").memoSalespeople, std::vector<unsigned long>{kBob});
  // The log adds up: the first line is from the earlier command. No address line is new, since all
  // addresses were Bob's by then.
  EXPECT_EQ(logged(), (std::vector<std::string>{"2 0/32 Acme: Contact 1", "3 0/1 Acme: Memo of Acme",
                                                "3 0/1 Bolt: Memo of Bolt"}));

  // Only the master user may change salespeople.
  props->Privileges()->SetAdministrator(false);
  CUser* admin = new CUser(props->Users(), 9UL);
  props->Users()->GetUserList()->Append(admin);
  // With another user as administrator and the administrator privilege switched off, Ann no longer
  // counts as the master user.
  admin->SetAttr(kUserAttrAdministrator, 1);
  forms.asked.clear();
  doc->DoCommand(2069);
  // An empty record shows that the refusal comes before the dialog is put up.
  EXPECT_TRUE(forms.asked.empty());
}

TEST_F(CustomerDocCommandsTest, AMatchingNumberShowingAnotherNameIsRewrittenAndAnEmptyNameIsNoDifference) {
  // The four addresses cover the four cases for Bob: number matches with no name set, matches with
  // another name, matches with his name, and a different number.
  MakeWithSalespeople("Acme", {kBob, kBob, kBob, kAnn}, {});
  FileRef ref = Ref("Acme");
  CCustomer listed(&ref, 0, true);
  CCustInfo info(&listed, kLoadMaskFull, false, false, false);
  plat::FSSpec spec = Spec("Acme");
  info.OpenFSFile(&spec);
  CObjectList* addresses = info.GetCustObject()->GetAddressList();
  ASSERT_EQ(addresses->GetNumItems(), 4);
  // By the contact each was saved with: the file keeps its own order.
  auto address = [&](long k) -> CAddress* {
    const std::string wanted = "Contact " + std::to_string(k);
    for (long i = 1; i <= addresses->GetNumItems(); ++i) {
      auto* a = static_cast<CAddress*>(addresses->NthItem(i));
      if (std::string(static_cast<const char*>(a->GetWholeContact())) == wanted) return a;
    }
    ADD_FAILURE() << wanted;
    // After reporting the failure it returns the first address, so callers need no null check. The
    // count of 4 asserted above makes sure there is one.
    return static_cast<CAddress*>(addresses->NthItem(1));
  };
  address(2)->SetSalesmanName("Someone Else");  // as an older file shows it
  address(3)->SetSalesmanName("Bob");
  // Called directly on an opened file, without document or table. The result says that something
  // was changed.
  EXPECT_TRUE(GiveSalesperson(&info, props.get(), kBob, "Bob", false));
  std::vector<bool> changed;
  for (long i = 1; i <= 4; ++i) changed.push_back(address(i)->GetResState(kResStateChanged));
  // Address 3 stays unmarked although its name was set above, so setting a name does not raise the
  // flag by itself. The marks on 2 and 4 come from GiveSalesperson.
  EXPECT_EQ(changed, (std::vector<bool>{false, true, false, true}));
  EXPECT_STREQ(address(2)->GetSalesmanName(), "Bob");
  EXPECT_EQ(address(4)->GetSalesmanNum(), kBob);
  EXPECT_TRUE(info.GetChanged());
}

}  // namespace customer_doc_commands_test
}  // namespace recordstest
