// The operations on the user's record: switches, loading and storing
// through the properties file (a damaged record, a busy file, Shift held,
// another program's changes), the notices, accounts, terms, layouts, due
// dates, plug-ins and the program password.

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "documents/shared/MultiUserDocFile.h"
#include "framework/core/CException.h"
#include "platform/clock/Ticks.h"
#include "prefs/CEMailAccount.h"
#include "store/objects/CObjectList.h"
#include "store/recordfile/FileLock.h"
#include "store/stream/CDBStream.h"
#include "tests/documents/OtherProgramLock.h"
#include "tests/prefs/PrefsFixture.h"
#include "tests/prefs/ScriptedPrefsDialogs.h"
#include "tests/prefs/UserPrefsFixture.h"
#include "util/system/SystemServices.h"
#include "util/text/Passwords.h"

namespace prefstest {
namespace c_user_prefs_ops_test {

// Adds scripted preference dialogs to the base fixture, and two helpers around the file "props".
// LoadedPrefs makes the file and gives the record in memory, while StoredName opens the file
// again, so a test can tell what was stored from what was only changed in memory.
class UserPrefsOpsTest : public UserPrefsTest {
 protected:
  // The date source and the manual clock are set through free functions and outlast a test. The
  // due date test leaves a source that refers to its own local table, so it has to be dropped
  // here.
  void TearDown() override {
    SetDateTimeSource({});
    plat::UseManualClock(false);
    UserPrefsTest::TearDown();
  }
  // The current user's record of a new properties file, loaded.
  CUserPrefs* LoadedPrefs(propstest::PropsFile** docOut = nullptr) {
    propstest::PropsFile* doc = NewProps("props");
    CUserPrefs* prefs = PrefsOf(doc);
    // The new file holds no record for kMe yet, so this load ends with the defaults and the
    // system's user name.
    prefs->LoadPrefs(kMe);
    if (docOut) *docOut = doc;
    return prefs;
  }
  // What the file holds as the record of `user`, read afresh.
  std::string StoredName(const std::string& file, long user) {
    // A second document on the same file makes the answer come from the file and not from a record
    // in memory. Read1Object reports a missing record, where LoadPrefs would fill in the defaults.
    propstest::PropsFile* doc = OpenProps(file);
    CUserPrefs reader;
    reader.SetResID(user);
    if (!doc->Read1Object(&reader)) return "<none>";
    return std::string(reader.GetUserName());
  }

  ScriptedPrefsDialogs dialogs;
};

// A record of the user's type whose data ends too early.
class CutShortRecord : public CUserPrefsBase {
 public:
  CString GetUserName() override { return ""; }
  bool GetPrefAttr(unsigned char, unsigned long) override { return false; }
  void StoreDB(CDBStream* stream) override {
    // The beginning agrees with a whole record: the header, a zero long and the user's name. The
    // data stops where the next of the user's details should follow, so a reader runs out there.
    CDBResObject::StoreDB(stream);
    stream->StoreLong(0);
    stream->StoreCString("Half");
  }
};

// GetPrefAttr is true only when all bits of the mask are set. Word 1 of a new record, 0x0969A004,
// has 0x2000 and 0x8000 but not 0x1, so the first mask passes and the second fails although one of
// its bits is set.
TEST_F(UserPrefsOpsTest, SwitchesAreWordsOneToThreeAndTheToolBarModeSpansTwo) {
  CUserPrefs prefs;
  prefs.CreateNewPrefs();
  EXPECT_TRUE(prefs.GetPrefAttr(1, 0x2000 | 0x8000));
  EXPECT_FALSE(prefs.GetPrefAttr(1, 0x2000 | 0x1));
  EXPECT_FALSE(prefs.GetPrefAttr(4, 1));
  // An empty mask would pass an all-bits test on a real word, so false here shows that the word
  // number itself is refused.
  EXPECT_FALSE(prefs.GetPrefAttr(0, 0));
  // Writing to words 0 and 4 must leave all three words alone; words 1 to 3 sit at indexes 0 to 2
  // of the array.
  prefs.SetPrefAttr(4, 0xFFFFFFFF, true);
  prefs.SetPrefAttr(0, 0xFFFFFFFF, true);
  EXPECT_EQ(prefs.Fields().prefAttr, (std::array<unsigned long, 3>{0x0969A004, 0x00014860, 0x00186026}));
  prefs.SetPrefAttr(2, 0x8 | 0x100, true);
  EXPECT_TRUE(prefs.GetPrefAttr(2, 0x8 | 0x100));
  prefs.SetPrefAttr(2, 0x8, false);
  EXPECT_FALSE(prefs.GetPrefAttr(2, 0x8));
  EXPECT_TRUE(prefs.GetPrefAttr(2, 0x100));

  // The mode is made of two bits: 0x2 of word 2 counts 2 and 0x2000 of word 3 counts 1. A new
  // record has only the second one set, in 0x00186026, hence 1.
  EXPECT_EQ(prefs.GetPrefToolMode(), 1) << "a new record";
  // Taking the modes in order also checks that bits are cleared: from 1 to 2, word 3 must lose its
  // bit while word 2 gains one.
  for (short mode : {0, 1, 2, 3}) {
    prefs.SetPrefToolMode(mode);
    EXPECT_EQ(prefs.GetPrefToolMode(), mode);
    EXPECT_EQ(prefs.GetPrefAttr(2, 0x2), (mode & 2) != 0);
    EXPECT_EQ(prefs.GetPrefAttr(3, 0x2000), (mode & 1) != 0);
  }
}

TEST_F(UserPrefsOpsTest, ARecordIsStoredUnderTheUsersNumberAndLoadedAgain) {
  propstest::PropsFile* doc = nullptr;
  CUserPrefs* prefs = LoadedPrefs(&doc);
  EXPECT_TRUE(prefs->IsLoaded());
  EXPECT_EQ(prefs->GetResID(), kMe);
  EXPECT_STREQ(prefs->GetUserName(), GetUserString()) << "no record yet: the defaults";
  prefs->Fields().myDetails[0] = "Ann";
  prefs->Fields().storedUserLevel = 3;
  prefs->StorePrefs();
  EXPECT_EQ(StoredName("props", kMe), "Ann");

  // Another document on the file, so that the values must have travelled through the file.
  propstest::PropsFile* again = OpenProps("props");
  CUserPrefs* read = PrefsOf(again);
  read->LoadPrefs(kMe);
  EXPECT_STREQ(read->GetUserName(), "Ann");
  EXPECT_EQ(read->GetUserLevel(), 3) << "the stored level is the one in force";

  // An empty name takes the system's.
  read->Fields().myDetails[0] = "";
  // The name is looked at only after storing and loading, so the test leaves open which of the two
  // steps puts the system's name in.
  read->StorePrefs();
  CUserPrefs* third = PrefsOf(OpenProps("props"));
  third->LoadPrefs(kMe);
  EXPECT_STREQ(third->GetUserName(), GetUserString());
}

// Two failures are kept apart. Data that ends early is swallowed and gives the defaults; another
// failure, such as a busy file, is thrown and leaves the fields as they were, because defaults
// taken then could later be stored over a good record.
TEST_F(UserPrefsOpsTest, ADamagedRecordGivesTheDefaultsAndABusyFileFailsWithoutTouchingTheRecord) {
  propstest::PropsFile* doc = NewProps("props");
  CutShortRecord cut;
  // StorePrefs would write a whole record, so the cut one is put in directly, with the file taken
  // for writing before the call and let go after it.
  bool took = multidoc::TakeFile(doc, plat::fsRdWrPerm);
  doc->AddOrEdit1Object(&cut, kMe, true);
  multidoc::LetGo(doc, took);
  CUserPrefs* prefs = PrefsOf(doc);
  prefs->CreateNewPrefs();
  // A name that is neither the system's nor the cut record's shows that the load really replaced
  // it.
  prefs->Fields().myDetails[0] = "Before";
  prefs->LoadPrefs(kMe);
  EXPECT_STREQ(prefs->GetUserName(), GetUserString()) << "damaged data: the defaults and the system's name";
  EXPECT_TRUE(prefs->IsLoaded());

  // A good record now takes the place of the damaged one, so the next load can't fail for lack of
  // data, and the last check has a name to find.
  prefs->Fields().myDetails[0] = "Mine";
  prefs->StorePrefs();
  doc->SetAlerts(false);
  OtherProgramLock busy(folder / "props");
  ASSERT_TRUE(busy.Held());
  // The wait for the lock is kept short, at 30 ticks, so that the load gives up soon.
  CMultiUserDoc::SetLockWaitTicks(30);
  prefs->Fields().myDetails[0] = "Unsaved";
  // Stays 0 if nothing is thrown, which the first check below then reports.
  short code = 0;
  try {
    prefs->LoadPrefs(kMe);
  } catch (const CException& e) {
    code = e.Code();
  }
  EXPECT_NE(code, 0) << "the failure reaches the caller";
  EXPECT_NE(code, kFailEndOfData);
  EXPECT_STREQ(prefs->GetUserName(), "Unsaved") << "nothing replaced by defaults";
  // The lock has to go first, because StoredName opens and reads the same file.
  busy.Release();
  EXPECT_EQ(StoredName("props", kMe), "Mine");
}

TEST_F(UserPrefsOpsTest, WithShiftHeldTheUserMayStartAgainWithNewPreferences) {
  {
    CUserPrefs* prefs = LoadedPrefs();
    prefs->Fields().myDetails[0] = "Kept";
    prefs->StorePrefs();
  }
  // The machine's file must be on disk before the user asks for new preferences, so that there is
  // one to keep under the name ending in "(old)".
  machine->StorePrefs();
  machine->SetShiftAtStart(true);
  struct Case {
    short button;  // 1 continue, 2 new preferences
    const char* name;
    bool newMachineFile;
  };
  // The order matters. Continuing changes nothing, so "Kept" is still there for the second case;
  // with the cases swapped, the record would be gone and the "(old)" file would already exist.
  const Case cases[] = {{1, "Kept", false}, {2, nullptr, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    std::string asked;
    // The step is queued before LoadPrefs because the question is asked and answered inside that
    // call. The text is read before the click, while the window is still open.
    user.steps.push_back([&](CWindow* w) {
      asked = Text(w, 3);
      ClickItem(w, c.button);
    });
    CUserPrefs* prefs = PrefsOf(OpenProps("props"));
    prefs->LoadPrefs(kMe);
    EXPECT_EQ(asked, ListText(2002, 78));
    EXPECT_STREQ(prefs->GetUserName(), c.name ? c.name : static_cast<const char*>(GetUserString()));
    std::filesystem::path kept = machine->PrefsFilePath();
    // The += adds to the file name itself, without a separator, so the path names a sibling of the
    // preferences file and not something inside it.
    kept += " (old)";
    EXPECT_EQ(std::filesystem::exists(kept), c.newMachineFile);
  }
}

TEST_F(UserPrefsOpsTest, AnotherProgramsChangeOfItsOwnRecordLeavesThisUsersRecord) {
  propstest::PropsFile* mine = nullptr;
  CUserPrefs* prefs = LoadedPrefs(&mine);
  prefs->Fields().myDetails[0] = "Me";
  prefs->StorePrefs();
  struct Case {
    long writer;  // whose record the other program stores
    const char* seen;
  };
  // The same user elsewhere changes this record; another user only theirs.
  const Case cases[] = {{kMe + 1, "Me"}, {kMe, "Me, elsewhere"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.writer);
    propstest::PropsFile* other = OpenProps("props");
    CUserPrefs theirs;
    theirs.SetPropsDoc(other);
    // The number decides whose record StorePrefs writes. It is set before CreateNewPrefs, which
    // must leave it alone for the check of the other user's record to hold.
    theirs.SetResID(c.writer);
    theirs.CreateNewPrefs();
    theirs.Fields().myDetails[0] = c.writer == kMe ? "Me, elsewhere" : "Other";
    theirs.StorePrefs();
    // The first document learns of the other one's change at this call, and its loaded record is
    // brought up to date in place: prefs is the same pointer throughout.
    mine->CheckSharedObjects();
    EXPECT_STREQ(prefs->GetUserName(), c.seen);
    // Taking in a change must not turn this record into the writer's.
    EXPECT_EQ(prefs->GetResID(), kMe);
  }
  EXPECT_EQ(StoredName("props", kMe + 1), "Other") << "the other user's record is theirs";
}

TEST_F(UserPrefsOpsTest, TheRecordPassesTheLocalesNoticesOnAndTellsItsOwn) {
  CUserPrefs prefs;
  prefs.CreateNewPrefs();
  Notices heard;
  heard.DependUpon(&prefs);
  machine->SetCurrentEnvironment(true);
  // A new record is already at level 2, so of these three calls only the second changes anything,
  // and 2009 is heard once.
  prefs.SetUserLevel(2);
  prefs.SetUserLevel(3);
  prefs.SetUserLevel(3);
  EXPECT_EQ(heard.reasons, (std::vector<long>{2005, 2009})) << "2009 only when the level changes";
  EXPECT_EQ(prefs.GetUserLevel(), 3);
}

TEST_F(UserPrefsOpsTest, TheAcceptedPreferencesWindowStoresTheRecordAndTells2008) {
  CUserPrefs* prefs = LoadedPrefs();
  Notices heard;
  heard.DependUpon(prefs);
  // The window's own bits are joined with 1 for "accepted": 4 and 1 give the 5 expected below.
  dialogs.windowBits = 4;
  // Runs while the window is open. The inner ShowDialogue must return without opening another, so
  // the count of windows stays 1.
  dialogs.duringWindow = [&] {
    prefs->ShowDialogue();  // a second window is not opened
    prefs->Fields().myDetails[0] = "Edited";
  };
  prefs->ShowDialogue();
  EXPECT_EQ(dialogs.windows, 1);
  EXPECT_EQ(heard.reasons, std::vector<long>{kUserPrefsAccepted});
  EXPECT_EQ(prefs->prefsChanged, 5u) << "accepted, and the list font changed";
  EXPECT_EQ(StoredName("props", kMe), "Edited");

  // After a cancel neither a notice nor a write may follow. Only the file is checked, so the test
  // says nothing about the name left in memory.
  dialogs.accept = false;
  dialogs.duringWindow = [&] { prefs->Fields().myDetails[0] = "Cancelled"; };
  prefs->ShowDialogue();
  EXPECT_EQ(heard.reasons.size(), 1u);
  EXPECT_EQ(StoredName("props", kMe), "Edited");
}

TEST_F(UserPrefsOpsTest, AccountsAreFoundByIdAndPositionAndNewOnesGetIdsOfTheirOwn) {
  // With the clock standing still, new ids can't differ by the time alone.
  plat::UseManualClock(true);
  plat::SetTicks(1000);
  CUserPrefs prefs;
  prefs.CreateNewPrefs();
  prefs.Fields().myDetails[0] = "Ann";
  prefs.Fields().myDetails[7] = "ann@example.com";
  CObjectList* accounts = prefs.GetEMailAccountList();
  // A new record comes with one account. Without it, GetDefaultEMailAccount has to make one from
  // details 0 and 7, the name and the address, and put it in the list, where it is later found at
  // position 1.
  accounts->DisposeItems();
  CEMailAccount* first = prefs.GetDefaultEMailAccount();
  EXPECT_STREQ(first->name, "Ann");
  EXPECT_STREQ(first->address, "ann@example.com");
  first->address = "";
  EXPECT_STREQ(prefs.GetDefaultEMailAccount()->address, "ann@example.com") << "an empty address takes the user's";

  // Asking for the next id does not use it up: the account made next gets this same number.
  const long next = prefs.GetNextEMailAccountID();
  // Neither new account is in the list yet, so they belong to the test, and looking through the
  // list would not be enough to keep their ids apart.
  std::unique_ptr<CEMailAccount> a(prefs.GetNewEMailAccount());
  std::unique_ptr<CEMailAccount> b(prefs.GetNewEMailAccount());
  EXPECT_EQ(a->GetID(), next);
  EXPECT_NE(a->GetID(), b->GetID()) << "two made in one tick differ";
  EXPECT_NE(a->GetID(), first->GetID());
  b->address = "Bob@Example.com";
  // Kept now, because release() leaves b null when the account is handed to the list.
  const long bID = b->GetID();
  accounts->Append(b.release());

  struct Case {
    long id;
    long index;
  };
  // Positions count from 1. An id that is not found gives -1, and so does 0, which is also what
  // GetEMailAccountIDByIndex returns for a position outside the list.
  const Case cases[] = {{first->GetID(), 1}, {bID, 2}, {0, -1}, {424242, -1}};
  for (const Case& c : cases) EXPECT_EQ(prefs.GetEMailAccountIndexByID(c.id), c.index) << c.id;
  EXPECT_EQ(prefs.GetEMailAccountIDByIndex(2), bID);
  EXPECT_EQ(prefs.GetEMailAccountIDByIndex(3), 0);
  EXPECT_EQ(prefs.GetEMailAccountIDByIndex(0), 0);
  // The stored address and the one asked for differ only in case, so the match must ignore it.
  EXPECT_EQ(prefs.GetMatchingEMailAccount("bob@EXAMPLE.com"), accounts->NthItem(2));
  EXPECT_EQ(prefs.GetMatchingEMailAccount("nobody@example.com"), nullptr);
  EXPECT_EQ(prefs.GetBestEMailAccountByID(bID), accounts->NthItem(2));
  EXPECT_EQ(prefs.GetBestEMailAccountByID(424242), first) << "else the default account";
}

TEST_F(UserPrefsOpsTest, TermsLayoutsAndDueDates) {
  CUserPrefs prefs;
  prefs.CreateNewPrefs();
  // The call returns a reference, so the assignment fills the record's own list. The flag picks
  // which of the two lists is meant.
  prefs.GetFinanceTerms(true) = {{12, 0.05}, {24, 0.06}, {36, 0.07}};
  prefs.GetFinanceTerms(false) = {{48, 0.08}};
  struct TermCase {
    short term;
    bool which;
    short closest;
    double rate;
  };
  // The closest term is the longest one not above the term asked for: 40 gives 36, and 11 gives 0
  // because the shortest is 12. A rate needs an exact match, so 40 has the rate 0 although a
  // closest term exists.
  const TermCase terms[] = {{40, true, 36, 0}, {24, true, 24, 0.06}, {11, true, 0, 0}, {40, false, 0, 0},
                            {48, false, 48, 0.08}};
  for (const TermCase& c : terms) {
    EXPECT_EQ(prefs.GetClosestTerm(c.term, c.which), c.closest) << c.term;
    EXPECT_EQ(prefs.GetTermRate(c.term, c.which), c.rate) << c.term;
  }

  FileRef layout{};
  // The names in a FileRef carry their length in the first byte: 5 for "Disk:", with the text from
  // index 1.
  layout.vName[0] = 5;
  std::memcpy(layout.vName + 1, "Disk:", 5);
  layout.name[0] = 1;
  layout.name[1] = 'L';
  FileRef got{};
  // Kinds 2 and 9 lie just outside the range; 3 and 8, its two ends, are accepted below.
  for (short kind : {2, 9}) {
    prefs.SetDefaultLayout(&layout, kind);
    EXPECT_FALSE(prefs.GetDefaultLayout(&got, kind)) << kind;
  }
  prefs.UserChoseLayout(&layout, 3);
  ASSERT_TRUE(prefs.GetDefaultLayout(&got, 3));
  EXPECT_EQ(got.name[1], 'L');
  FileRef other = layout;
  other.name[1] = 'M';
  prefs.UserChoseLayout(&other, 3);
  prefs.GetDefaultLayout(&got, 3);
  EXPECT_EQ(got.name[1], 'L') << "a chosen layout does not replace a default";
  prefs.SetDefaultLayout(&other, 8);
  prefs.GetDefaultLayout(&got, 8);
  EXPECT_EQ(got.name[1], 'M');

  struct PayCase {
    int y, m, d;
    short payDays, dayOfMonth;
    LongDateTime expected;
  };
  // Pay days above 0 win and count from today: 5 December and 10 give the 15th. Otherwise the day
  // of the month is taken in the next month, so 5 December and 30 give 30 January of the next
  // year. With both at 0 payment is due today. The time of day, 9:15, is kept.
  const PayCase pays[] = {
      {2023, 1, 15, 0, 30, LongDateToSeconds(2023, 3, 2, 9, 15)},  // 30 February runs over
      {2024, 1, 15, 0, 30, LongDateToSeconds(2024, 3, 1, 9, 15)},
      {2024, 12, 5, 0, 30, LongDateToSeconds(2025, 1, 30, 9, 15)},
      {2024, 12, 5, 10, 30, LongDateToSeconds(2024, 12, 15, 9, 15)},
      {2024, 12, 5, 0, 0, LongDateToSeconds(2024, 12, 5, 9, 15)},
  };
  for (const PayCase& c : pays) {
    // The source of the last case, 5 December 2024 at 9:15, stays in force after the loop, and the
    // three checks that follow it count from that date.
    SetDateTimeSource([&] { return LongDateToSeconds(c.y, c.m, c.d, 9, 15); });
    prefs.Fields().invoicePayDays = c.payDays;
    prefs.Fields().invoicePayDayOfMonth = c.dayOfMonth;
    EXPECT_EQ(prefs.GetInvoicePayementDate(), c.expected) << c.y << "-" << c.m << " " << c.payDays;
  }
  EXPECT_EQ(prefs.GetQuoteReminderDate(), LongDateToSeconds(2024, 12, 19, 9, 15)) << "14 days on";
  // Unlike the reminder, the offset drops the time of day and gives midnight.
  EXPECT_EQ(prefs.GetDueTimeOffset(2), LongDateToSeconds(2024, 12, 7));
  EXPECT_EQ(prefs.GetDueScrollMax(), 365) << "twelve months ahead";
}

TEST_F(UserPrefsOpsTest, DueDatesAreNamedInYearsMonthsWeeksAndDays) {
  // 10:30 on Wednesday 10 April 2024.
  SetDateTimeSource([] { return LongDateToSeconds(2024, 4, 10, 10, 30); });
  CUserPrefs prefs;
  struct Case {
    int y, m, d, hour;
    const char* text;
    short days;
  };
  // Differences go by calendar date, not by hours, so midnight this morning is still "Today". For
  // 5 May, one month less 5 days borrows 30 days and becomes 25 days, or 3 weeks and 4 days. The
  // scroll value is the plain number of days, and 0 for dates gone by.
  const Case cases[] = {
      {2024, 4, 10, 0, "Today", 0},
      {2024, 4, 10, 23, "Today", 0},
      {2024, 4, 11, 0, "1 day", 1},
      {2024, 4, 24, 0, "2 weeks", 14},
      {2024, 5, 5, 0, "3 weeks, 4 days", 25},  // April lends its 30 days
      {2024, 6, 10, 0, "2 months", 61},
      {2025, 4, 25, 0, "1 year, 2 weeks, 1 day", 380},
      {2026, 7, 19, 0, "2 years, 3 months, 1 week, 2 days", 830},
      {2024, 4, 9, 12, "Overdue, 1 day", 0},
      {2024, 2, 29, 0, "Overdue, 1 month, 1 week, 5 days", 0},  // March lends 31
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const LongDateTime date = LongDateToSeconds(c.y, c.m, c.d, c.hour);
    EXPECT_EQ(prefs.QuoteDueStr(date), c.text);
    EXPECT_EQ(prefs.QuoteDueScrollVal(date), c.days);
  }
}

TEST_F(UserPrefsOpsTest, TheDefaultPluginIsTheRememberedTheOnlyOrTheChosenOne) {
  struct Case {
    const char* what;
    std::vector<std::pair<const char*, unsigned short>> plugins;
    const char* remembered;
    bool mayAsk;
    long choice;  // the dialog's answer
    bool remember;
    bool found;
    const char* name;
    bool asked;
    const char* rememberedAfter;
  };
  // Only plug-ins of the fax kind count, so "Mail" with kinds 6 is passed over and "Fax A" is the
  // only one. A sole plug-in is used without being remembered; a choice is remembered only if the
  // box stays on. In the cases without asking, choice 1 stands ready but must not be used.
  const Case cases[] = {
      {"the remembered one", {{"Fax A", 1}, {"Fax B", 1}}, "Fax B", true, 0, true, true, "Fax B", false, "Fax B"},
      {"the only one", {{"Fax A", 1}, {"Mail", 6}}, "", false, 0, true, true, "Fax A", false, ""},
      {"gone, two left, chosen", {{"Fax A", 1}, {"Fax B", 1}}, "Fax C", true, 2, true, true, "Fax B", true, "Fax B"},
      {"chosen, not remembered", {{"Fax A", 1}, {"Fax B", 1}}, "", true, 1, false, true, "Fax A", true, ""},
      {"the choice cancelled", {{"Fax A", 1}, {"Fax B", 1}}, "", true, 0, true, false, "", true, ""},
      {"two, not asked", {{"Fax A", 1}, {"Fax B", 1}}, "", false, 1, true, false, "", false, ""},
      {"none, not asked", {{"Mail", 6}}, "", false, 1, true, false, "", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The list of plug-ins is shared by the whole program, so those of the case before would be
    // counted too.
    ClearPrintPlugIns();
    for (const auto& [name, kinds] : c.plugins) RegisterPrintPlugin(name, nullptr, kinds, 10, 0);
    CUserPrefs prefs;
    prefs.Fields().phoneText7 = c.remembered;
    // A list that is not empty is how the test knows that the dialog was shown, so it is cleared
    // for each case.
    dialogs.offered.clear();
    dialogs.choice = c.choice;
    dialogs.rememberChoice = c.remember;
    PrinterPlugBlock block;
    // The block must be overwritten even when no plug-in is found: those cases expect an empty
    // name.
    block.SetName("stale");
    EXPECT_EQ(prefs.GetDefaultFaxPlugin(&block, c.mayAsk), c.found);
    EXPECT_EQ(block.Name(), c.name);
    EXPECT_EQ(!dialogs.offered.empty(), c.asked);
    if (c.asked) {
      EXPECT_EQ(dialogs.offered, (std::vector<std::string>{"Fax A", "Fax B"}));
      EXPECT_TRUE(dialogs.rememberShown) << "the remember box starts on";
    }
    EXPECT_STREQ(prefs.Fields().phoneText7, c.rememberedAfter);
  }

  // No plug-in of the kind, asked: the user is told.
  ClearPrintPlugIns();
  // The plug-in has kind 1 and the call asks for 4, so nothing fits and the message comes up
  // instead of a choice.
  RegisterPrintPlugin("Fax A", nullptr, 1, 10, 0);
  std::string told;
  user.steps.push_back([&](CWindow* w) {
    told = Text(w, 2);
    PostReturn();
  });
  CUserPrefs prefs;
  PrinterPlugBlock block;
  CString remembered;
  EXPECT_FALSE(prefs.GetDefaultPlugin(&block, &remembered, 4, true));
  EXPECT_NE(told.find("send or receive"), std::string::npos) << told;
}

TEST_F(UserPrefsOpsTest, TheProgramPasswordIsAHashAndAnOlderFormIsReplacedOnceAccepted) {
  CUserPrefs prefs;
  prefs.CreateNewPrefs();
  EXPECT_TRUE(prefs.CheckPassword(false, nullptr)) << "no password";
  EXPECT_TRUE(dialogs.prompts.empty()) << "nothing asked";

  prefs.SetPassword("Secret");
  EXPECT_TRUE(IsPasswordHash(prefs.GetPassword()));
  struct Case {
    std::vector<std::string> typed;
    bool accepted;
  };
  // Case counts, and there are three tries: the last case has the right password in fourth place,
  // which is never reached.
  const Case cases[] = {{{"Secret"}, true},
                        {{"secret", "SECRET", "Secret"}, true},
                        {{"secret", "SECRET", "nope", "Secret"}, false}};
  for (const Case& c : cases) {
    dialogs.typed = c.typed;
    // Starts the scripted answers again from the first one.
    dialogs.next = 0;
    EXPECT_EQ(prefs.CheckPassword(false, nullptr), c.accepted) << c.typed.size();
  }
  EXPECT_EQ(dialogs.prompts.back(), std::string(prefs.GetUserName())) << "the prompt names the user";

  // An older program's password, read from its scrambled form: accepted as
  // its lower case once, then kept as the hash of what was typed.
  machine->SetStoredPassword("secret");
  dialogs.typed = {"SECRET"};
  dialogs.next = 0;
  EXPECT_TRUE(prefs.CheckPassword(false, nullptr));
  EXPECT_TRUE(IsPasswordHash(prefs.GetPassword()));
  // The pair shows what was hashed: the text as typed is accepted, while the lower case that
  // matched the older form is now refused.
  EXPECT_EQ(CheckPassword(prefs.GetPassword(), "SECRET"), PasswordResult::accepted);
  EXPECT_EQ(CheckPassword(prefs.GetPassword(), "secret"), PasswordResult::refused);

  // A stored form given by the caller is checked, not replaced.
  const CString userHash = HashPassword("Mine");
  dialogs.typed = {"Mine"};
  dialogs.next = 0;
  EXPECT_TRUE(prefs.CheckPassword(false, userHash));
  // The record's own password is still the one from the step before, so checking the caller's hash
  // has not touched it.
  EXPECT_EQ(CheckPassword(prefs.GetPassword(), "SECRET"), PasswordResult::accepted);
}

TEST_F(UserPrefsOpsTest, WithoutAPasswordTheUserIsOfferedOneAndChangingItAsksForTheOldOne) {
  CUserPrefs prefs;
  prefs.CreateNewPrefs();
  std::vector<std::string> seen;
  // Steps are used up in order, one for each window: the offer, the new password typed twice, then
  // the confirmation. Return takes the default button.
  user.steps.push_back([&](CWindow* w) {
    seen.push_back(Text(w, 2));
    PostReturn();
  });
  user.steps.push_back([&](CWindow*) {
    PostText("First1");
    PostKey('\t');
    PostText("First1");
    PostReturn();
  });
  user.steps.push_back([&](CWindow*) { PostReturn(); });  // "password changed"
  EXPECT_TRUE(prefs.CheckPassword(true, nullptr));
  // Stops the test here if no window came, since front() on an empty vector is undefined.
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.front(), ListText(2002, 82));
  EXPECT_EQ(CheckPassword(prefs.GetPassword(), "First1"), PasswordResult::accepted);

  // With a password in force the window starts with a field for the old one, so three texts are
  // typed where the first time took two.
  user.steps.push_back([&](CWindow*) {
    PostText("First1");
    PostKey('\t');
    PostText("Second2");
    PostKey('\t');
    PostText("Second2");
    PostReturn();
  });
  user.steps.push_back([&](CWindow*) { PostReturn(); });
  prefs.ChangePassword(false);
  EXPECT_EQ(CheckPassword(prefs.GetPassword(), "Second2"), PasswordResult::accepted);
}

}  // namespace c_user_prefs_ops_test
}  // namespace prefstest
