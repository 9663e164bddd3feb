// The properties file on a shared file that two programs hold open: quote
// and invoice numbers never given twice, numbers given back, names-only
// users numbered from the file, and each user's property switches kept.

#include "documents/office/CPropsDoc.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "framework/menus/CBartender.h"
#include "platform/clock/Ticks.h"
#include "documents/privileges/CFilePrivUsers.h"
#include "documents/office/CLabelColour.h"
#include "documents/office/CUser.h"
#include "documents/office/PropsIds.h"
#include "store/recordfile/FileLock.h"
#include "tests/documents/office/CustPropFixture.h"
#include "tests/documents/MultiUserDocFixture.h"
#include "tests/documents/OtherProgramLock.h"
#include "tests/documents/PeerLines.h"
#include "tests/documents/PropsFileFixture.h"
#include "tests/documents/PropsFixture.h"
#include "tests/util/system/RecordingURLOpener.h"

namespace c_props_doc_test {

using namespace mutest;
using propstest::FailCode;

// The price preferences as their layer stores them: record part, last
// invoice number, the office's taxes, the price types, last quote number,
// width, currencies.
constexpr unsigned short kTagPriceType = 122;
// A named object with a number, serving as price type, tax and currency alike. The lists rebuild
// entries through MakePriceType, so the tag stored by the base class has to remain the one that
// function knows.
class TestPriceType : public CDBEventObj {
 public:
  TestPriceType() : CDBEventObj(kTagPriceType, FourCC("nada"), false, true) {}
  void StoreDB(CDBStream* s) override {
    CDBEventObj::StoreDB(s);
    s->StoreLong(id);
  }
  void LoadDB(CDBStream* s) override {
    CDBEventObj::LoadDB(s);
    s->LoadLong(&id);
  }
  long id = 0;
};
// Answers null for a foreign tag, so a list given this maker cannot create anything but
// TestPriceType.
CDBObject* MakePriceType(unsigned short tag, long) { return tag == kTagPriceType ? new TestPriceType : nullptr; }

// Keeps the numbers and lists in memory and stores them in the field order described above. The
// document reaches it through CPricePrefsBase, the tests through Prices().
class TestPricePrefs : public CPricePrefsBase {
 public:
  TestPricePrefs() {
    for (CObjectList* list : {&types, &taxes, &currencies}) list->SetMasterProc(MakePriceType);
  }
  long GetLastInvoiceNum() override { return lastInvoice; }
  void SetLastInvoiceNum(long n) override { lastInvoice = n; }
  long GetLastQuoteNum() override { return lastQuote; }
  void SetLastQuoteNum(long n) override { lastQuote = n; }
  short GetNumberWidth() override { return width; }
  long CountPriceTypes() override { return types.GetNumItems(); }
  // Gives the id of the first exact match, counting items from 1. Zero means not found, so a price
  // type must not have id 0.
  long FindPriceTypeByName(const char* name) override {
    for (long i = 1; i <= types.GetNumItems(); ++i) {
      auto* type = static_cast<TestPriceType*>(types.NthItem(i));
      if (std::string(static_cast<const char*>(type->GetName())) == name) return type->id;
    }
    return 0;
  }
  long CountOfficeTaxes() override { return taxes.GetNumItems(); }
  void MakeDefaults() override {
    auto* type = new TestPriceType;
    type->SetName("Retail");
    type->id = 1;
    types.Append(type);
  }
  CDBObject* FindCurrency(const char* code) override {
    for (long i = 1; i <= currencies.GetNumItems(); ++i)
      if (std::string(static_cast<const char*>(static_cast<TestPriceType*>(currencies.NthItem(i))->GetName())) == code)
        return currencies.NthItem(i);
    return nullptr;
  }
  // Adds without looking for the code first, so the caller has to try FindCurrency before. The
  // object returned is the one in the list, which lets tests compare pointers to see whether it
  // was replaced.
  CDBObject* AddCurrency(const char* code) override {
    auto* currency = new TestPriceType;
    currency->SetName(code);
    currencies.Append(currency);
    return currency;
  }
  // The order here is the file format and has to match LoadDB step by step. The current form is
  // written in full, without version tests.
  void StoreDB(CDBStream* s) override {
    CDBResObject::StoreDB(s);
    s->StoreLong(lastInvoice);
    taxes.StoreDB(s);
    types.StoreDB(s);
    s->StoreLong(lastQuote);
    s->StoreShort(width);
    currencies.StoreDB(s);
  }
  void LoadDB(CDBStream* s) override {
    CDBResObject::LoadDB(s);
    s->LoadLong(&lastInvoice);
    taxes.LoadDB(s);
    types.LoadDB(s);
    // Older streams end before these fields. Reading them anyway would run into whatever follows
    // the record, so the quote number stays 0 and the width 4. The currencies joined later, at
    // version 66.
    if (s->GetVersionNum() >= 61) {
      s->LoadLong(&lastQuote);
      s->LoadShort(&width);
    }
    if (s->GetVersionNum() >= 66) currencies.LoadDB(s);
  }
  long lastInvoice = 0;
  long lastQuote = 0;
  // The width is the least number of digits shown, not the limit: with 4, numbers run up to 99999
  // before they start again at 1.
  short width = 4;
  CObjectList taxes{true, false, false, false};
  CObjectList types{true, false, false, false};
  CObjectList currencies{true, false, false, false};
};

// The cast holds because SetUp installs a maker that returns TestPricePrefs before a test makes
// its first document.
TestPricePrefs* Prices(CPropsDoc& doc) { return static_cast<TestPricePrefs*>(doc.GetPricePrefs()); }

// Another program: its own descriptor and lock.
class OwnPropsDoc : public propstest::PropsFile {
 public:
  std::vector<short> failures;

 protected:
  // Collects the codes instead of passing them on, so a test can tell a reported failure from one
  // that was passed over.
  void ReportFailure(short code, long) override { failures.push_back(code); }
};

class Holders : public InvoiceNumberHolders {
 public:
  std::set<std::string> HeldNumbers(bool) override {
    // The callback runs at the moment the document asks, which lets a test look at the file's lock
    // just then. The same set is returned for invoices and quotes.
    if (asked) asked();
    return held;
  }
  std::set<std::string> held;
  std::function<void()> asked;
};

class PropsDocTest : public MultiDocTest {
 protected:
  void SetUp() override {
    MultiDocTest::SetUp();
    for (const char* file : {"/resources/privileges.json"})
      ASSERT_EQ(plat::LoadResourceFile(std::string(VQ_SOURCE_DIR) + file), plat::noErr);
    // Documents get their price preferences from this maker, so it has to be in place before the
    // first one is made.
    SetPricePrefsMaker([] { return new TestPricePrefs; });
    CPropsDoc::ForgetVersionQuestion();
  }
  // These settings outlive a test. Putting them back here rather than at the end of each test also
  // covers one that an ASSERT ends early.
  void TearDown() override {
    SetPricePrefsMaker({});
    SetUserPrefsMaker({});
    SetCustPropMaker({});
    SetSentMessageMaker({});
    SetPasswordIterations(kDefaultPasswordIterations);
    plat::UseManualClock(false);
    MultiDocTest::TearDown();
  }
  // Creates the file by saving a new document under the name, and returns that document still open
  // on it.
  std::unique_ptr<OwnPropsDoc> NewProps(const std::string& name) {
    auto doc = std::make_unique<OwnPropsDoc>();
    plat::FSSpec spec = Spec(name);
    EXPECT_TRUE(doc->DoSaveAs(&spec));
    return doc;
  }
  // Opens the same file with a separate document. Nothing is shared in memory with the first, so
  // it sees just what was written.
  std::unique_ptr<OwnPropsDoc> OpenProps(const std::string& name) {
    auto doc = std::make_unique<OwnPropsDoc>();
    plat::FSSpec spec = Spec(name);
    doc->OpenFSFile(&spec);
    return doc;
  }
  static std::string S(const CString& s) { return std::string(static_cast<const char*>(s)); }
};

TEST_F(PropsDocTest, NumberingCases) {
  struct Case {
    short width;
    long last;
    bool invoice;
    std::vector<std::string> held;
    const char* want;
    long storedLast;
  };
  // In the first row 99999 + 1 reaches 10^5, the limit for width 4, so counting starts again at 1.
  // In the last, 7 and 8 are held under their padded names, so 9 is given and stored.
  const Case cases[] = {
      {4, 99999, true, {}, "0001", 1},  // wraps at 10^(width+1)
      {4, 9999, true, {}, "10000", 10000},
      {4, 41, false, {}, "0042", 42},
      {0, 9, true, {}, "1", 1},  // width 0 wraps at 10, without zeros
      {0, 4, false, {}, "5", 5},
      {4, -1, true, {}, "", -1},  // numbering off: nothing changes
      {3, 6, true, {"007", "008"}, "009", 9},  // numbers a customer holds are skipped
  };
  auto a = NewProps("props");
  for (const Case& c : cases) {
    // The starting values have to be in the file, not just in memory, because the next number is
    // counted from what the file holds.
    a->UpdateRecord(a->GetPricePrefs(), [&] {  // as the preferences window saves them
      Prices(*a)->width = c.width;
      if (c.invoice) Prices(*a)->lastInvoice = c.last;
      else Prices(*a)->lastQuote = c.last;
      return true;
    });
    Holders holders;
    holders.held.insert(c.held.begin(), c.held.end());
    EXPECT_EQ(S(a->GetNextInvoiceQuoteNum(&holders, c.invoice)), c.want) << c.width << " " << c.last;
    auto b = OpenProps("props");  // what the file holds now
    EXPECT_EQ(c.invoice ? Prices(*b)->lastInvoice : Prices(*b)->lastQuote, c.storedLast) << c.last;
  }
}

// Taking a number used to read the file's price preferences over this
// program's: a currency just added (and still held by its caller) was
// thrown away and freed. And the customers were asked under the file's
// exclusive lock, so that other users waited past their limit.
TEST_F(PropsDocTest, TakingANumberTouchesOnlyTheNumbersAndAsksTheHoldersFirst) {
  auto a = NewProps("props");
  a->UpdateRecord(a->GetPricePrefs(), [] { return true; });  // the file holds them, as once opened
  // The currency exists in this document's memory and is not yet saved. The pointer is kept to see
  // whether the same object survives both the taking and the giving back.
  CDBObject* nok = a->GetCurrencyByCode("NOK");
  Holders holders;
  holders.held = {"0001"};
  bool lockFree = false;
  holders.asked = [&] {
    CRecordFile other;  // another program's descriptor and lock
    FailRecordStatus(other.OpenFile((folder / "props").string(), true));
    // Without a wait the attempt fails at once if the document holds the file, so lockFree tells
    // the state at the moment of asking.
    other.SetLockWait(0);
    lockFree = other.HoldFile(recfile::LockKind::exclusive).Ok();
    (void)other.ReleaseFile();
  };
  // The count starts at 0 and 0001 is held, so 0002 is given. Giving it back below leaves 1 as the
  // last number, which the final line of the test finds in the file.
  EXPECT_EQ(S(a->GetNextInvoiceQuoteNum(&holders, true)), "0002");
  EXPECT_TRUE(lockFree) << "no holder is asked while the file is locked";
  EXPECT_EQ(a->GetPricePrefs()->FindCurrency("NOK"), nok) << "the caller's currency is still the live one";
  EXPECT_TRUE(a->GetPricePrefs()->GetResState(kResStateChanged)) << "and still to be saved";
  EXPECT_TRUE(a->TrySetBackInvNum("0002"));
  EXPECT_EQ(a->GetPricePrefs()->FindCurrency("NOK"), nok);
  EXPECT_EQ(Prices(*OpenProps("props"))->currencies.GetNumItems(), 0) << "taking a number wrote only the number";
  ASSERT_TRUE(a->SavePricePrefs());
  auto b = OpenProps("props");
  EXPECT_NE(b->GetPricePrefs()->FindCurrency("NOK"), nullptr);
  EXPECT_EQ(Prices(*b)->lastInvoice, 1);
}

TEST_F(PropsDocTest, TwoProgramsNeverTakeTheSameNumber) {
  auto a = NewProps("props");
  auto b = OpenProps("props");
  std::vector<std::string> taken;
  for (int i = 0; i < 5; ++i) {
    taken.push_back(S(a->GetNextInvoiceQuoteNum(nullptr, true)));
    // The two documents take turns, so each one's remembered number is out of date at its next
    // call. Counting from memory would give 0001 twice.
    taken.push_back(S(b->GetNextInvoiceQuoteNum(nullptr, true)));  // b never looked at the file in between
  }
  const std::vector<std::string> want = {"0001", "0002", "0003", "0004", "0005",
                                         "0006", "0007", "0008", "0009", "0010"};
  EXPECT_EQ(taken, want);

  // Giving back: only the last number issued, by whoever issued it.
  EXPECT_FALSE(a->TrySetBackInvNum("0009"));
  EXPECT_FALSE(a->TrySetBackInvNum(""));
  // The loop gave 0010 to b, yet a may return it: what counts is that it is the file's last
  // number. That becomes 9 again, and b's next call gives 0010 a second time.
  EXPECT_TRUE(a->TrySetBackInvNum("0010"));
  EXPECT_EQ(S(b->GetNextInvoiceQuoteNum(nullptr, true)), "0010");
  EXPECT_EQ(S(a->GetNextInvoiceQuoteNum(nullptr, false)), "0001") << "quotes count on their own";
}

TEST_F(PropsDocTest, UsersAndSwitchesOfTwoProgramsDoNotOverwriteEachOther) {
  auto a = NewProps("props");
  auto b = OpenProps("props");
  CUser* fromA = a->Users()->AddCustomUser("Imported A");
  // The number has to come from the file: by its own list b would take 4000000000, which a's user
  // already has.
  CUser* fromB = b->Users()->AddCustomUser("Imported B");  // b has not seen a's user
  EXPECT_EQ(fromA->GetUserNum(), 4000000000UL);
  EXPECT_EQ(fromB->GetUserNum(), 4000000001UL);
  auto c = OpenProps("props");
  EXPECT_EQ(S(c->Users()->GetUsersName(4000000000UL)), "Imported A");
  EXPECT_EQ(S(c->Users()->GetUsersName(4000000001UL)), "Imported B");

  a->SetPropAttr(kPropAttrLog, true);
  ASSERT_TRUE(a->SavePropPrefs());
  // Each document changed a different switch. Saving has to bring b's change together with the
  // bits in the file, as writing b's old set whole would turn a's log switch off.
  b->SetPropAttr(kPropAttrPasswords, true);  // b still holds the old bits
  ASSERT_TRUE(b->SavePropPrefs());
  auto d = OpenProps("props");
  EXPECT_TRUE(d->GetPropAttr(kPropAttrLog | kPropAttrPasswords)) << "b's save kept a's switch";
}

// A password an older version kept in the clear stayed in the file until
// its user next logged in, and saving that user again wrote it back so.
TEST_F(PropsDocTest, OpeningHashesEveryClearPasswordAndNoSaveWritesOneAgain) {
  // A low iteration count keeps the hashing in this test quick. TearDown sets the default again.
  SetPasswordIterations(20);
  NewProps("props");
  const std::vector<char> old = propstest::OldUserRecord(72, true);
  {
    // The old record is put in through the record file itself, since saving a CUser would hash the
    // password. The scope ends this access before a document opens the file.
    CRecordFile file;
    FailRecordStatus(file.OpenFile((folder / "props").string(), true));
    ObjRecord r;
    Handle h = plat::NewHandle(plat::Size(old.size()));
    std::copy(old.begin(), old.end(), *h);
    file.MakeRecord(&r, kRecUser, 900, h);
    FailRecordStatus(file.AddRecord(&r));
    ForgetRecord(&r);
  }
  // Reads the record's raw bytes from the file, so the checks see what is stored and not what a
  // loaded user would answer.
  auto onFile = [&] {
    CRecordFile file;
    FailRecordStatus(file.OpenFile((folder / "props").string(), false));
    ObjRecord r;
    FailRecordStatus(file.GetRecordCopy(&r, kRecUser, 900));
    std::string bytes(*r.data, std::size_t(plat::GetHandleSize(r.data)));
    ForgetRecord(&r);
    return bytes;
  };
  // Makes sure the clear text is there to begin with. Without this, its absence after opening
  // would prove nothing.
  ASSERT_NE(onFile().find("oldsecret"), std::string::npos);

  auto a = OpenProps("props");
  std::string stored = onFile();
  EXPECT_EQ(stored.find("oldsecret"), std::string::npos) << "opening leaves no clear password in the file";
  EXPECT_NE(stored.find("$pbkdf2-sha256-lc$"), std::string::npos);
  CUser* ann = a->Users()->GetUserBySN(12);
  ASSERT_NE(ann, nullptr);
  // The order of these checks matters. The stored hash ignores case, so OldSecret passes, and that
  // success replaces it with a hash of the text as typed. After that oldsecret is refused.
  EXPECT_TRUE(ann->CheckPassword("OldSecret")) << "checked as the clear text was, without case";
  EXPECT_TRUE(IsPasswordHash(ann->GetStoredPassword()));
  EXPECT_EQ(S(ann->GetStoredPassword()).rfind("$pbkdf2-sha256$", 0), 0u) << "the login put the typed text's hash";
  EXPECT_FALSE(ann->CheckPassword("oldsecret")) << "from now on case counts";

  // A user read in the clear is written hashed by any save, opened or not.
  std::vector<char> bytes = propstest::OldUserRecord(74, true);
  CDBStream in(bytes.data(), long(bytes.size()));
  CUser reread(a->Users(), static_cast<unsigned char>(true));
  reread.LoadDB(&in);
  // Loading alone keeps the clear text in memory; it is StoreDB that must not let it out. The last
  // check shows that the user can still log in without regard to case.
  ASSERT_EQ(S(reread.GetStoredPassword()), "oldsecret");
  CDBStream out(kStreamVersion);
  reread.StoreDB(&out);
  const std::string written(*out.GetDBHandle(), std::size_t(out.GetStoredLength()));
  EXPECT_EQ(written.find("oldsecret"), std::string::npos);
  EXPECT_TRUE(reread.CheckPassword("OLDSECRET"));
}

// A switch or the labels changed, then a save or the close of the window,
// used to answer true while the file kept the old defaults record.
TEST_F(PropsDocTest, SavingOrClosingWritesTheDefaultsRecord) {
  struct Case {
    const char* what;
    bool labels;
    bool close;
  };
  const Case cases[] = {
      {"a switch, saved", false, false},
      {"a switch, closed", false, true},
      {"the labels, saved", true, false},
      {"the labels, closed", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto a = NewProps("props");
    if (c.labels) {
      CObjectList labels(true, false, false, false);
      // The new list gets a copy, so that it does not share a label object with the list the
      // document still holds.
      labels.Append(a->GetLabelByIndex(2)->Copy());
      a->SetLabelColours(&labels);
    } else {
      a->SetPropAttr(kPropAttrLog, true);
    }
    // Both ways have to write a change that was made in memory alone. The answer is not enough, so
    // a second document then reads the file.
    EXPECT_TRUE(c.close ? a->Close(false) : a->DoSave());
    auto other = OpenProps("props");
    if (c.labels)
      EXPECT_EQ(other->GetNumLabels(), 1);
    else
      EXPECT_TRUE(other->GetPropAttr(kPropAttrLog));
    // Both documents are let go before the file is removed, and each row starts with a new file
    // that holds nothing from the row before.
    other.reset();
    a.reset();
    fs::remove(folder / "props");
  }
}

TEST_F(PropsDocTest, LabelColoursAndSingleObjects) {
  auto a = NewProps("props");
  ASSERT_EQ(a->GetNumLabels(), 7) << "the system's labels";
  // Starts as something other than black, so the call has to write the colour for index 0, which
  // stands for no label.
  RGBColor black{1, 1, 1};
  a->GetLabelColourByIndex(0, &black);
  EXPECT_EQ(black, RGBColor{});
  EXPECT_EQ(S(a->GetLabelNameByIndex(0)), "");
  EXPECT_EQ(S(a->GetLabelNameByIndex(1)), "Essential");
  EXPECT_EQ(S(a->GetLabelNameByIndex(99)), "Essential") << "out of range is label 1";
  EXPECT_EQ(S(a->GetLabelNameByIndex(-3)), "Essential");

  CObjectList mine(true, false, false, false);
  // The new list replaces the seven system labels instead of adding to them, so the reopened file
  // has one label, at index 1.
  mine.Append(new CLabelColour(RGBColor{0xFFFF, 0, 0}, "Urgent"));
  a->SetLabelColours(&mine);
  ASSERT_TRUE(a->SavePropPrefs());
  auto b = OpenProps("props");
  EXPECT_EQ(b->GetNumLabels(), 1);
  RGBColor red;
  b->GetLabelColourByIndex(1, &red);
  EXPECT_EQ(red, (RGBColor{0xFFFF, 0, 0}));
  EXPECT_EQ(S(b->GetLabelNameByIndex(1)), "Urgent");

  // A single object is looked up by its tag, and the answer has to be the document's own live
  // object, not a copy. A tag without such an object gives null.
  EXPECT_EQ(a->FindSingleObject(kTagPropsDefs, 0), a->GetDefaults());
  EXPECT_EQ(a->FindSingleObject(kTagPricePrefs, 0), a->GetPricePrefs());
  EXPECT_EQ(a->FindSingleObject(kTagPrivList, 0), a->Privileges()->GetPrivList());
  EXPECT_EQ(a->FindSingleObject(86, 0), nullptr);
  EXPECT_EQ(Prices(*b)->CountPriceTypes(), 1) << "default price preferences made and saved";
}

TEST_F(PropsDocTest, PriceTypesAreFoundByTheirStoredNames) {
  // The returned document is dropped at once, leaving a file without price types. The next opening
  // adds Retail and saves it, and the third reads it, so the search works on a name that has been
  // through the file.
  NewProps("props");
  OpenProps("props");  // makes and saves the default price preferences
  auto b = OpenProps("props");
  CPricePrefsBase* prices = b->GetPricePrefs();
  EXPECT_EQ(prices->FindPriceTypeByName("Retail"), 1) << "the default price type, as read back";
  EXPECT_EQ(prices->FindPriceTypeByName("retail"), 0) << "names are compared exactly";
  EXPECT_EQ(prices->FindPriceTypeByName("Trade"), 0);
  EXPECT_EQ(prices->FindPriceTypeByName(""), 0);
}

// A rights record whose count claims entries that are not there.
class DamagedPrivs : public CDBResObject {
 public:
  // Bears the tag and record type of a real rights record, so it is found and read as one. Reading
  // then fails at the entries, because nothing follows the count.
  DamagedPrivs() : CDBResObject(kTagPrivList, FourCC("nada"), kRecPrivileges, false, false) {}
  void StoreDB(CDBStream* s) override {
    CDBResObject::StoreDB(s);
    s->StoreUnsignedLong(50);
  }
};

TEST_F(PropsDocTest, ADataFilesRightsAsReadFromIt) {
  auto props = NewProps("props");
  // The rights are checked for the local user, so user 2 is added and made local before the first
  // check.
  props->Users()->GetUserList()->Append(new CUser(props->Users(), 2UL));
  props->Users()->SetLocalUser(2);
  auto cards = NewFile("cards", {"r1"});
  auto check = [&](unsigned char rights) { return props->GetAndCheckFileHasUserPrivs(cards.get(), rights, false); };
  EXPECT_TRUE(check(kRightsAll)) << "no record: everyone may do everything";

  CFilePrivUsers privs;
  privs.Entries().push_back({.rights = kRightSee, .user = 2});
  // Both records are written under the same id, so the damaged one takes the place of the good one
  // instead of standing beside it.
  auto write = [&](CDBResObject* record) {
    cards->OpenSharedFile(3);
    cards->AddOrEdit1Object(record, kFilePrivsID, true);
    cards->CloseSharedFile();
  };
  write(&privs);
  EXPECT_TRUE(check(kRightSee));
  // A set of rights is granted just when every right in it is held: seeing alone passes, seeing
  // and changing together does not.
  EXPECT_FALSE(check(kRightSee | kRightChange));
  CFilePrivUsers back;
  EXPECT_EQ(props->GetFilesUserPrivs(cards.get(), &back), FilePrivsState::read);
  EXPECT_EQ(S(back.GetFileName()), "cards");

  DamagedPrivs damaged;
  write(&damaged);
  // Damaged is told apart from a missing record on purpose. No record allows everything, while a
  // record that cannot be read has to refuse, or damage would open the file to everyone.
  EXPECT_EQ(props->GetFilesUserPrivs(cards.get(), &back), FilePrivsState::damaged);
  EXPECT_FALSE(check(kRightSee)) << "a record that cannot be read refuses";
  props->Privileges()->SetAdministrator(true);
  EXPECT_TRUE(check(kRightsAll)) << "except for the administrator";
}

TEST_F(PropsDocTest, DefaultsRecordOfEveryVersion) {
  // Tells which parts a version's record contains. The record is built by hand in stored order:
  // rectangle, word and switches, old users, invoice number, labels.
  struct Case {
    long version;
    bool rectOnly;
    bool word;
    long oldUserBytes;  // 0: none
    bool invoice;
    bool labelList;
  };
  const Case cases[] = {
      {43, true, false, 0, false, false},  {46, false, false, 268, true, false},
      {55, false, false, 272, false, false}, {61, false, true, 272, false, false},
      {78, false, true, 0, false, false},  {80, false, true, 0, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    OwnPropsDoc doc;
    CDBStream s(c.version);
    s.StoreBlockStart(kTagPropsDefs);
    s.StoreUnsignedLong(5);
    s.StoreShort(0);
    s.StoreBlockStart(kTagPropsDefs);
    if (c.rectOnly) {
      Rect r{1, 2, 3, 4};
      s.StoreRect(&r);
    }
    if (c.word) {
      s.StoreLong(77);
      s.StoreUnsignedLong(kPropAttrPasswords);
    }
    if (c.oldUserBytes) {
      s.StoreUnsignedLong(1);
      std::vector<unsigned char> entry(std::size_t(c.oldUserBytes), 0);
      // An old user entry starts with a four-byte number, high byte first, so setting byte 3 to 9
      // makes user 9. Byte 4 is the name's length, 3, and the name follows from byte 5.
      entry[3] = 9;
      entry[4] = 3;
      std::copy_n("Ida", 3, entry.begin() + 5);
      s.StorePart(entry.data(), c.oldUserBytes);
    }
    if (c.invoice) s.StoreLong(1234);
    if (c.labelList) {
      CObjectList labels(true, false, false, false);
      labels.Append(new CLabelColour(RGBColor{1, 2, 3}, "Mine"));
      labels.StoreDB(&s);
    }
    // Marks the end of the record. Loading has to stop exactly here: a field too many would
    // swallow the -99, and a field too few would leave other bytes in front of it.
    s.StoreLong(-99);  // nothing more is read
    const char* p = *s.GetDBHandle();
    std::vector<char> bytes(p, p + s.GetStoredLength());
    CDBStream in(bytes.data(), long(bytes.size()));
    doc.GetDefaults()->LoadDB(&in);
    long next = 0;
    in.LoadLong(&next);
    EXPECT_EQ(next, -99);
    EXPECT_EQ(doc.Users()->GetPropsWindowRect(), c.rectOnly ? (Rect{1, 2, 3, 4}) : Rect{});
    // A version without the word has to leave it at -1, which tells "not stored" apart from a
    // stored value.
    EXPECT_EQ(doc.GetDefaults()->word, c.word ? 77 : -1);
    EXPECT_EQ(doc.GetPropAttr(kPropAttrPasswords), c.word);
    EXPECT_EQ(doc.Users()->GetNumUsers(), c.oldUserBytes ? 1 : 0);
    if (c.oldUserBytes) {
      EXPECT_EQ(S(doc.Users()->GetUsersName(9)), "Ida");
    }
    EXPECT_EQ(doc.GetChanged(), c.oldUserBytes != 0) << "old users are saved as records";
    EXPECT_EQ(Prices(doc)->lastInvoice, c.invoice ? 1234 : 0);
    if (!c.rectOnly) {
      EXPECT_EQ(S(doc.GetLabelNameByIndex(1)), c.labelList ? "Mine" : "Essential");
    }
    // Cut anywhere before its end, the record fails and reads nothing past
    // the bytes it has.
    for (std::size_t cut = 4; cut + 4 < bytes.size(); ++cut) {
      // Each cut gets a new document, so nothing half loaded by the previous one can affect the
      // result.
      OwnPropsDoc damaged;
      CDBStream part(bytes.data(), long(cut));
      EXPECT_NE(FailCode([&] { damaged.GetDefaults()->LoadDB(&part); }), 0) << cut;
    }
  }
}

TEST_F(PropsDocTest, TwoProcessesTakingNumbersAtOnceHoldEachOnce) {
  CMultiUserDoc::SetLockWaitTicks(20'000'000);  // wait for the other's write rather than call the file busy
  auto a = NewProps("props");
  a->SetAlerts(false);
  // The forked process fills its own copy of this pointer; here in A it remains null.
  std::unique_ptr<OwnPropsDoc> bDoc;  // in B's process
  // The other program: a forked process with its own open of the
  // properties file.
  peerlines::Peer b([&](const std::string& line) -> std::string {
    std::istringstream words(line);
    std::string verb;
    long n = 0;
    words >> verb >> n;
    if (verb == "open") {
      // Opening waits for the command, so it happens after the fork and B has a descriptor of its
      // own. A descriptor inherited from A would not put the locking between two programs to the
      // test.
      bDoc = OpenProps("props");
      bDoc->SetAlerts(false);
      return "ok";
    }
    if (verb == "take") {
      // The numbers go back as one line with a space after each, which A splits again at the
      // spaces.
      std::string taken;
      for (long i = 0; i < n; ++i) taken += S(bDoc->GetNextInvoiceQuoteNum(nullptr, true)) + " ";
      return taken;
    }
    if (verb == "user") return std::to_string(bDoc->Users()->AddCustomUser("From B")->GetUserNum());
    // An unknown command still gets an answer, so that A does not wait for one in vain.
    return "what";
  });
  b.Send("open");
  ASSERT_EQ(b.Answer(), "ok");

  constexpr long kEach = 150;
  b.Send("take " + std::to_string(kEach));  // B starts at once, while A takes its own
  std::vector<std::string> all;
  // B's answer is not read until A has finished, so both loops can run at the same time and
  // compete for the file.
  for (long i = 0; i < kEach; ++i) all.push_back(S(a->GetNextInvoiceQuoteNum(nullptr, true)));
  std::istringstream fromB(b.Answer());
  for (std::string number; fromB >> number;) all.push_back(number);
  ASSERT_EQ(all.size(), std::size_t(2 * kEach));
  // Up to 300 the numbers all have four digits, so sorting as text is sorting by value. A number
  // given twice or left out moves the rest, and the comparison fails at the first wrong place.
  std::sort(all.begin(), all.end());
  for (long i = 0; i < 2 * kEach; ++i) {
    char want[8];
    std::snprintf(want, sizeof want, "%04ld", i + 1);
    ASSERT_EQ(all[std::size_t(i)], want) << "every number from 1 to " << 2 * kEach << " once";
  }

  b.Send("user");
  // Either process may come first, so the test does not ask who gets which number, just that they
  // differ and that the smaller is not below the range for names-only users.
  const unsigned long mine = a->Users()->AddCustomUser("From A")->GetUserNum();
  const unsigned long theirs = std::stoul(b.Answer());
  EXPECT_NE(mine, theirs);
  EXPECT_GE(std::min(mine, theirs), kFirstNamesOnlyUser);
}

// User preferences with a fixed name. The mailbox test expects to find "Me" as the name of the
// user made from them.
class TestUserPrefs : public CUserPrefsBase {
 public:
  CString GetUserName() override { return name; }
  bool GetPrefAttr(unsigned char, unsigned long) override { return false; }
  CString name = "Me";
};
using custproptest::TestCustProp;

TEST_F(PropsDocTest, ObjectsOfHigherLayersComeFromTheirMakers) {
  SetUserPrefsMaker([] { return new TestUserPrefs; });
  SetCustPropMaker([] { return new TestCustProp; });
  {
    OwnPropsDoc doc;
    // The preferences are found by the local user's number, so it is set before the lookup. The
    // number is 0 again before the test ends.
    CMultiUserDoc::SetLocalUserNumber(7);
    CDBResObject* prefs = doc.FindSingleObject(kTagUserPrefs, 7);
    ASSERT_EQ(prefs, doc.GetUserPrefs());
    EXPECT_EQ(prefs->GetResID(), 7) << "the user's number is the record id";
    EXPECT_EQ(doc.FindSingleObject(kTagUserPrefs, 8), nullptr) << "another user's record is not this one";
    CMultiUserDoc::SetLocalUserNumber(0);
    EXPECT_EQ(doc.FindSingleObject(kTagUserPrefs, 7), nullptr) << "no user, no record of one";
    EXPECT_EQ(doc.GetObjsList(kTagCustProp), doc.GetPropList());
    CDBObject* made = doc.GetPropList()->CopyMasterObject(kTagCustProp);
    ASSERT_NE(made, nullptr);
    EXPECT_NE(made->GetBasedOn(kClassCDBResObject), nullptr);
    // CopyMasterObject hands over a new object that belongs to no list, so the caller deletes it.
    delete made;
    EXPECT_EQ(doc.GetPropList()->CopyMasterObject(kTagUser), nullptr) << "each list makes only its own tag";
    EXPECT_EQ(doc.Users()->GetUserList()->CopyMasterObject(kTagCustProp), nullptr);
    EXPECT_EQ(doc.GetDefaults()->GetLabels()->CopyMasterObject(kTagUser), nullptr);
  }
  SetUserPrefsMaker({});
  SetCustPropMaker({});
  // A document made without makers has to work all the same, answering null for the objects it
  // cannot create.
  OwnPropsDoc without;
  EXPECT_EQ(without.FindSingleObject(kTagUserPrefs, 7), nullptr);
  EXPECT_EQ(without.GetPropList()->CopyMasterObject(kTagCustProp), nullptr);
}

TEST_F(PropsDocTest, ASwitchThatCouldNotBeSavedIsReportedAndSavedLater) {
  auto a = NewProps("props");
  a->SetAlerts(false);
  OtherProgramLock busy(folder / "props");
  ASSERT_TRUE(busy.Held());
  // Keeps the wait for the busy file short, as the first save is meant to run out of time.
  CMultiUserDoc::SetLockWaitTicks(30);
  a->SetPropAttr(kPropAttrLog, true);
  EXPECT_FALSE(a->SavePropPrefs());
  EXPECT_EQ(a->failures.size(), 1u) << "the failure is reported, not swallowed";
  EXPECT_TRUE(a->GetDefaults()->GetResState(kResStateChanged)) << "kept for the next save";
  busy.Release();
  // The switch is not set again. The change mark left by the failed save is what makes this one
  // write, and the new document confirms it.
  EXPECT_TRUE(a->SavePropPrefs());
  auto b = OpenProps("props");
  EXPECT_TRUE(b->GetPropAttr(kPropAttrLog));
}

// A text message without a to-do, stored as its sender and then its text. LoadDB has to read the
// two in that order.
class TextMessage : public CSentMessageBase {
 public:
  TextMessage() = default;
  TextMessage(const char* t, unsigned long from) : text(t), sender(from) {}
  bool IsTextMessage() override { return true; }
  CString GetText() override { return text; }
  unsigned long GetSender() override { return sender; }
  CTodoBase* GetTodo() override { return nullptr; }
  bool GetNotifyBack() override { return false; }
  // Takes over the to-do it is given and deletes it at once, since this message does not keep one.
  void SetTodo(CTodoBase* todo, bool, unsigned long) override { delete todo; }
  void SetText(const CString& t, unsigned long from) override {
    text = t;
    sender = from;
  }
  void StoreDB(CDBStream* s) override {
    CDBObject::StoreDB(s);
    s->StoreUnsignedLong(sender);
    s->StoreCString(text);
  }
  void LoadDB(CDBStream* s) override {
    CDBObject::LoadDB(s);
    s->LoadUnsignedLong(&sender);
    s->LoadCString(text);
  }
  CString text;
  unsigned long sender = 0;
};

class Shown : public MailDelivery {
 public:
  void AppendTodo(CTodoBase* todo) override { delete todo; }
  void OpenSticky(CTodoBase*) override {}
  void ShowMessage(const CString& text) override {
    // The callback comes first, then the failure, and the text is recorded last. A failed delivery
    // therefore leaves nothing in texts, and the message has to come again.
    if (during) during();
    if (fail) Failure(-36, 0);
    texts.push_back(static_cast<const char*>(text));
  }
  std::vector<std::string> texts;
  std::function<void()> during;
  bool fail = false;
};

TEST_F(PropsDocTest, MailboxesDeliverInOrderAndNeverLoseAMessage) {
  // With the manual clock the mailbox's waiting time passes just when the test moves it on, so the
  // result does not depend on the speed of the machine.
  plat::UseManualClock(true);
  SetSentMessageMaker([] { return new TextMessage; });
  auto a = NewProps("props");
  a->Users()->SetLocalUser(1);
  auto b = OpenProps("props");
  b->Users()->SetLocalUser(5);
  Shown shown;
  EXPECT_FALSE(b->DeliverMail(&shown)) << "no mailbox yet";
  a->SendMessage(new TextMessage("one", 1), 5);
  EXPECT_EQ(RecordIDs("props", kRecMailbox), std::vector<long>{5}) << "made with the user's number";
  a->SendMessage(new TextMessage("two", 1), 5);
  plat::AdvanceTicks(1200);  // when the mailbox is looked at again

  shown.fail = true;  // the to-do file could not be saved, say
  // The failure has to reach the caller and leave "one" in the mailbox. Had the message been
  // removed before it was shown, the list checked below would start with "two".
  EXPECT_EQ(FailCode([&] { b->DeliverMail(&shown); }), -36);
  shown.fail = false;
  // Another user sends while this one delivers: that message stays.
  shown.during = [&] {
    // Sent while "one" is being shown, so b's removal of that message must not write back a
    // mailbox read before "three" came in.
    a->SendMessage(new TextMessage("three", 1), 5);
    shown.during = nullptr;
  };
  // Each pass delivers one message and answers true: one, two, three. The fourth finds the mailbox
  // empty and answers false.
  EXPECT_TRUE(b->DeliverMail(&shown));
  EXPECT_TRUE(b->DeliverMail(&shown));
  EXPECT_TRUE(b->DeliverMail(&shown));
  EXPECT_FALSE(b->DeliverMail(&shown));
  EXPECT_EQ(shown.texts, (std::vector<std::string>{"one", "two", "three"})) << "one a pass, in order";

  // A message is waiting this time, so the false below comes from the missing local user and not
  // from an empty mailbox.
  a->SendMessage(new TextMessage("to nobody", 1), 5);
  b->Users()->SetLocalUser(0);
  EXPECT_FALSE(b->DeliverMail(&shown)) << "without a local user nothing is read";
  SetSentMessageMaker({});
}

TEST_F(PropsDocTest, TheFirstLookAtTheMailboxRefreshesTheUser) {
  SetUserPrefsMaker([] { return new TestUserPrefs; });
  auto a = NewProps("props");
  auto b = OpenProps("props");
  Shown shown;
  b->Users()->SetLocalUser(0);
  EXPECT_FALSE(b->DeliverMail(&shown));
  EXPECT_EQ(b->Users()->GetUserBySN(0), nullptr) << "no local user, nothing refreshed";
  b->Users()->SetLocalUser(6);
  // There is no mail, so the answer is false, yet this first look adds user 6 under the name from
  // the preferences and writes the record to the file.
  EXPECT_FALSE(b->DeliverMail(&shown));
  CUser* me = b->Users()->GetUserBySN(6);
  ASSERT_NE(me, nullptr);
  EXPECT_EQ(S(me->GetName()), "Me");
  auto c = OpenProps("props");
  ASSERT_NE(c->Users()->GetUserBySN(6), nullptr) << "written to the file";
}

TEST_F(PropsDocTest, CurrenciesTaxesAndClosingOnlyTheWindow) {
  int severalTaxes = 0;
  // Counts the calls instead of setting anything. The count rises when a file with several taxes
  // is opened, not when taxes are added.
  SetSeveralTaxesSetter([&] { ++severalTaxes; });
  {
    auto a = NewProps("props");
    // A new file starts without price types, and closing this document leaves it so. The default
    // appears at the next opening.
    EXPECT_EQ(Prices(*a)->CountPriceTypes(), 0);
  }
  auto a = OpenProps("props");
  EXPECT_EQ(Prices(*a)->CountPriceTypes(), 1) << "default price preferences when there is no price type";
  EXPECT_EQ(severalTaxes, 0) << "no taxes";
  objtest::Recorder listener;
  listener.DependUpon(a.get());

  EXPECT_TRUE(a->ContainsCurrencyCode(""));
  EXPECT_FALSE(a->ContainsCurrencyCode("EUR"));
  // An empty code counts as contained but has no object. Asking for it makes none, while asking
  // for an unknown code such as EUR adds that currency.
  EXPECT_EQ(a->GetCurrencyByCode(""), nullptr);
  CDBObject* euro = a->GetCurrencyByCode("EUR");
  ASSERT_NE(euro, nullptr);
  EXPECT_EQ(a->GetCurrencyByCode("EUR"), euro) << "made once";
  EXPECT_TRUE(a->ContainsCurrencyCode("EUR"));
  EXPECT_TRUE(a->GetPricePrefs()->GetResState(kResStateChanged));
  EXPECT_NE(listener.Count(2051), 0) << "changes are told";

  // Two taxes in the file: the flag is set when opened.
  Prices(*a)->taxes.Append(new TestPriceType);
  // The taxes go straight into the list. The currency above has already marked the preferences as
  // changed, so closing writes the taxes along with it.
  Prices(*a)->taxes.Append(new TestPriceType);
  // Closing saves and keeps the document open.
  EXPECT_TRUE(a->Close(false));
  EXPECT_FALSE(a->GetPricePrefs()->GetResState(kResStateChanged));
  EXPECT_TRUE(a->ContainsCurrencyCode("EUR")) << "the document is still there";
  // The listener and the document are separated before either is destroyed at the end of the test.
  listener.CancelDependency(a.get());

  auto b = OpenProps("props");
  EXPECT_TRUE(b->ContainsCurrencyCode("EUR")) << "saved with the price preferences";
  EXPECT_EQ(severalTaxes, 1);
  auto c = OpenProps("props");
  EXPECT_EQ(severalTaxes, 2) << "set at every opening of a file with several taxes";
  // The setter refers to a counter local to this test, so it has to be removed before the counter
  // goes.
  SetSeveralTaxesSetter({});
}

// Notes which commands are switched on or off, without building real menus.
class MenuRecorder : public CBartender {
 public:
  MenuRecorder() : CBartender(0) {}
  void EnableCmd(long command) override { enabled.insert(command); }
  void DisableCmd(long command) override { disabled.insert(command); }
  std::set<long> enabled, disabled;
};

TEST_F(PropsDocTest, MenusHelpAndNewProperty) {
  MenuRecorder bar;
  CBartender* saved = gBartender;
  // UpdateMenus works on the global menu bar. The recorder is a local object, so the old bar is
  // put back right after the call.
  gBartender = &bar;
  OwnPropsDoc doc;
  doc.UpdateMenus();
  gBartender = saved;
  EXPECT_TRUE(bar.enabled.count(2000)) << "New Property";
  EXPECT_TRUE(bar.disabled.count(2073));

  // Help opens the manual at custom variables, general (here the web
  // manual: the test program's folder holds no manual).
  ASSERT_EQ(plat::LoadResourceFile(std::string(VQ_SOURCE_DIR) + "/resources/help.json"), plat::noErr);
  {
    // Catches the address in place of a browser, so it has to exist before the command is given.
    RecordingURLOpener addresses;
    doc.DoCommand(1998);
    ASSERT_FALSE(WebManualAddressResource().empty());
    EXPECT_EQ(addresses.opened,
              (std::vector<std::string>{WebManualAddressResource() + "?chapter=Custom_Variables&section=General"}));
  }

  // New Property makes a yes/no definition and hands it to the definition
  // dialog; one the dialog did not add to the list is not kept.
  custproptest::TestLayers layers;
  short editedType = 0;
  // The type is read while the dialog is open, because a definition that was not added to the list
  // is gone once the command returns.
  layers.onEdit = [&](CCustPropBase* p) { editedType = p->GetPropType(); };
  layers.editAnswer = 101;
  doc.DoCommand(2000);
  ASSERT_EQ(layers.edited.size(), 1u);
  EXPECT_EQ(editedType, 1) << "a yes/no property is made and edited";
  EXPECT_EQ(doc.GetNumProperties(), 0);
}

}  // namespace c_props_doc_test
