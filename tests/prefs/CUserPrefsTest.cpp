// The user's preference record: a new record's defaults, its stored bytes
// and their round trip, what only the current user's own record writes,
// the caller log's order, the older versions still read, and damaged
// records that give the defaults without reading past their data.

#include "prefs/CUserPrefs.h"

#include <cstdint>
#include <cstring>

#include "documents/base/CBaseDoc.h"
#include "framework/core/CException.h"
#include "platform/clock/Ticks.h"
#include "platform/draw/Screen.h"
#include "prefs/CEMailAccount.h"
#include "prefs/CEMailRule.h"
#include "store/objects/CObjectList.h"
#include "store/objects/CRecentFile.h"
#include "store/stream/CDBStream.h"
#include "tests/prefs/UserPrefsFixture.h"
#include "ui/controls/PanelColours.h"
#include "util/system/SystemServices.h"

namespace prefstest {
namespace c_user_prefs_test {

// Stored fields spelled out, big-endian.
struct Bytes {
  // The calls return the object itself, so that a record can be written as one chain in stored
  // order. Everything goes through u8, which makes the byte order the same on every machine.
  std::string s;
  Bytes& u8(unsigned v) {
    s += char(v);
    return *this;
  }
  // The high byte comes first: 0x1234 gives 12 34. The wider numbers are built from this in the
  // same order.
  Bytes& u16(unsigned v) { return u8((v >> 8) & 0xFF).u8(v & 0xFF); }
  Bytes& u32(unsigned long v) { return u16((v >> 16) & 0xFFFF).u16(v & 0xFFFF); }
  Bytes& u64(std::uint64_t v) { return u32((v >> 32) & 0xFFFFFFFF).u32(v & 0xFFFFFFFF); }
  Bytes& dbl(double d) {
    std::uint64_t bits = 0;
    // Copies the bit pattern; reading the double through an integer pointer would be undefined.
    std::memcpy(&bits, &d, sizeof bits);
    return u64(bits);
  }
  // No length is stored, only a closing zero, so an empty text takes one byte.
  Bytes& str(const std::string& t) {
    s += t;
    s += '\0';
    return *this;
  }
  // The order is top, left, bottom, right. The casts turn negative coordinates into their 16-bit
  // pattern.
  Bytes& rect(const Rect& r) { return u16(std::uint16_t(r.top)).u16(std::uint16_t(r.left)).u16(std::uint16_t(r.bottom)).u16(std::uint16_t(r.right)); }
  Bytes& rgb(const RGBColor& c) { return u16(c.red).u16(c.green).u16(c.blue); }
  // A missing alias takes four zero bytes but a missing file reference only one, so the two can't
  // be exchanged without shifting all that follows.
  Bytes& noAlias() { return u32(0); }
  Bytes& noRef() { return u8(0); }
  // A count of 10, then field and width at four bytes each: 82 bytes for a block.
  Bytes& cols(const std::array<PopTableColDef, 10>& block) {
    u16(10);
    for (const PopTableColDef& c : block) u32(std::uint32_t(c.fieldIndex)).u32(std::uint32_t(c.width));
    return *this;
  }
};

class UserRecordTest : public UserPrefsTest {
 protected:
  // CreateNewPrefs and the tests themselves change the global panel colour, and one test switches
  // to the manual clock. Both are put back so that no test depends on the one before.
  void TearDown() override {
    plat::UseManualClock(false);
    gPanelGrey = kPanelGrey;
    UserPrefsTest::TearDown();
  }
  static std::unique_ptr<CDBStream> Stored(CUserPrefs& prefs) {
    // The stream is given the current version, which decides the layout and is stored in front of
    // the record.
    auto out = std::make_unique<CDBStream>(kStreamVersion);
    prefs.StoreDB(out.get());
    return out;
  }
  static std::string BytesOf(const CDBStream& s) {
    // The handle is a pointer to the data pointer. The length is passed because the data contains
    // zero bytes, which would end a plain C string.
    return std::string(*s.GetDBHandle(), std::size_t(s.GetStoredLength()));
  }
  // No version is given here: it is read from the first four bytes, which is how the tests below
  // present older and unknown versions.
  static CDBStream Over(const std::string& bytes) { return CDBStream(bytes.data(), long(bytes.size())); }
};

TEST_F(UserRecordTest, ANewRecordTakesItsSwitchesFromTheRegionAndItsPlacesFromTheScreen) {
  struct Case {
    short region;
    unsigned long word1;
  };
  // Region flag 1 adds 0x4 and flag 2 0x200000 to word 1.
  const Case cases[] = {{0, 0x0969A004}, {1, 0x0969A004}, {2, 0x0949A004}, {6, 0x0969A000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.region);
    machine->SetRegion(c.region);
    machine->InitLocalVars();
    CUserPrefs prefs;
    prefs.CreateNewPrefs();
    EXPECT_EQ(prefs.Fields().prefAttr[0], c.word1);
    EXPECT_EQ(prefs.Fields().prefAttr[1], 0x00014860u);
    EXPECT_EQ(prefs.Fields().prefAttr[2], 0x00186026u);
  }

  plat::ResizeScreen(1024, 768);
  // Both globals get values unlike their defaults, so that the checks below can see them being
  // set.
  gPanelGrey = {1, 2, 3};
  gPrefContext = 3;
  CUserPrefs prefs;
  // Set by the constructor already, as CreateNewPrefs has not been called yet.
  EXPECT_EQ(gPrefContext, 20) << "the preferences window starts at its first page";
  prefs.CreateNewPrefs();
  UserPrefsData& d = prefs.Fields();
  // Places are top, left, bottom, right. On a screen 1024 wide the e-mail window starts at 565,
  // just right of the first window's edge at 560, and the mail window below runs from 10 to 1014,
  // which leaves 10 on each side.
  EXPECT_EQ(d.custWindowRect, (Rect{60, 10, 480, 560}));
  EXPECT_EQ(d.emailWindowRect, (Rect{60, 565, 480, 1015}));
  EXPECT_EQ(d.mailWindowRect, (Rect{506, 10, 666, 1014}));
  EXPECT_EQ(d.priceInfoRect, (Rect{})) << "no place from the screen";
  EXPECT_EQ(gPanelGrey, kPanelGrey) << "a new record sets the global colours";
  EXPECT_EQ(gAddressColour, (RGBColor{65535, 60672, 53248}));
  EXPECT_EQ(std::string(d.myDetails[0]), std::string(GetUserString()));
  // Checked with ASSERT because the next line casts the first item and uses it.
  ASSERT_EQ(d.emailAccounts->GetNumItems(), 1) << "one account";
  auto* account = static_cast<CEMailAccount*>(d.emailAccounts->NthItem(1));
  EXPECT_FALSE(account->GetAttr(kAccountNoMailCheck));
  EXPECT_NE(account->GetID(), 0);
  EXPECT_TRUE(d.recentFiles->IsEmpty());

  // Columns: fields 1 to 10, five shown, then the blocks' own.
  auto fields = [](const std::array<PopTableColDef, 10>& block) {
    std::vector<int> f;
    for (const PopTableColDef& c : block) f.push_back(int(c.fieldIndex));
    return f;
  };
  EXPECT_EQ(fields(d.findColDefs[0]), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  EXPECT_EQ(fields(d.findColDefs[1]), (std::vector<int>{1, 3, 7, 2, 5, 6, 7, 8, 9, 10}));
  EXPECT_EQ(fields(d.findColDefs[2]), (std::vector<int>{4, 6, 5, 4, 5, 6, 7, 8, 9, 10}));
  EXPECT_EQ(fields(d.findColDefs[3]), fields(d.findColDefs[0]));
  EXPECT_EQ(fields(d.mailColDefs), (std::vector<int>{1, 2, 5, 6, 10, 6, 7, 8, 9, 10}));
  EXPECT_EQ(d.mailColDefs[0].width, 70);
  EXPECT_EQ(d.mailColDefs[1].width, 150);
  // The sixth slot still has a field number; it is the width of 0 that hides the column.
  EXPECT_EQ(d.findColDefs[0][5].width, 0) << "hidden";

  // A rectangle of zeros must come out when there is no screen to measure, instead of places taken
  // from the earlier one.
  plat::DisposeScreen();
  CUserPrefs without;
  without.CreateNewPrefs();
  EXPECT_EQ(without.Fields().custWindowRect, (Rect{})) << "no screen, no places";
}

TEST_F(UserRecordTest, ANewRecordIsStoredFieldByFieldAndReadsBackTheSame) {
  // The screen size and the date both go into a new record, as window places and creation time, so
  // they are fixed before it is made.
  plat::ResizeScreen(1024, 768);
  SetDateTimeSource([] { return LongDateToSeconds(2024, 4, 10, 10, 30); });
  CUserPrefs prefs;
  prefs.CreateNewPrefs();
  prefs.SetResID(9);  // another user's: no ticks, its own colours
  UserPrefsData& d = prefs.Fields();
  d.myDetails[0] = "Ann";
  auto* account = static_cast<CEMailAccount*>(d.emailAccounts->NthItem(1));
  account->name = "Ann";
  // A new account gets an id of its own making, so a known one replaces it to make the bytes
  // predictable.
  account->SetID(0x1234);

  Bytes b;
  b.u16(16965).u32(0).u16(0).u16(16965);  // record header
  b.u32(0).str("Ann");
  // Six empty details follow the name. The eighth one, the address, is stored apart from them,
  // after the commission rate.
  for (int i = 0; i < 6; ++i) b.str("");
  b.dbl(0.1).str("").u8(1).u32(36000).u32(3600).u32(3600).str("").u32(0).noAlias().u16(4);
  b.u32(28800).u32(64800).u32(3600);
  for (const RGBColor& c : d.todoColours) b.rgb(c);
  b.u16(2).u16(12).u32(0x0969A004).u32(0x00014860).u32(0x00186026).u16(3).u16(12).u32(0xFFFFFFFF);
  // The default layouts and then the label layout, none of them set.
  for (int i = 0; i < 7; ++i) b.noRef();
  for (const auto& block : d.findColDefs) b.cols(block);
  b.u32(0).u32(0);                     // finance terms
  b.noAlias().str("").u8(1).u8(0);     // default catalogue, pulse dialling
  b.str("Modem Port").str("ATZ").str("").str("").str("").u8(0).dbl(0).u16(90).u16(250);
  b.rect({60, 10, 480, 560}).rect({}).rect({}).u16(286);
  b.noAlias().noRef().str("").noAlias().str("").str("").str("").str("");
  b.rect({60, 565, 480, 1015}).u32(0).str("").rect({}).str("").str("");
  b.rect({506, 10, 666, 1014}).u16(0xFFFF).u8(0).cols(d.mailColDefs).str("> ");
  b.rgb({0, 32000, 0}).rgb({32000, 0, 0}).rgb({0, 0, 32000});
  // The account takes its name from here and not from the record, so "Ann" and the id 0x1234 set
  // above both appear in this part.
  b.u16(67).u16(16962).str("").str("Ann").str("").u32(0x1234).u16(12);
  b.str("Vendiquill POP").str("").str("").str("").u16(1).str("Vendiquill SMTP").str("").str("").str("").u16(0);
  b.str("").u16(60).u16(67).u16(0);     // e-mail text, check interval, rules
  b.rgb({61440, 60416, 59648}).rgb({65535, 60672, 53248});
  b.u16(67).u16(0);                     // recent files
  b.u64(std::uint64_t(LongDateToSeconds(2024, 4, 10, 10, 30)));
  b.u16(14).u16(0).u16(30).u16(3).u16(11);

  auto out = Stored(prefs);
  const std::string bytes = BytesOf(*out);
  // The stream puts its version in front, so the record itself starts at byte 4. The version is
  // checked on its own line: 0x50, or 80.
  EXPECT_EQ(bytes.substr(4), b.s);
  EXPECT_EQ(bytes.substr(0, 4), std::string("\0\0\0\x50", 4));

  CUserPrefs read;
  // The reader gets the same foreign number. As kMe it would store the current ticks and the
  // global colours, and the bytes could differ.
  read.SetResID(9);
  CDBStream in = Over(bytes);
  read.LoadDB(&in);
  // Storing the read record again compares all stored fields at once, without naming them one by
  // one.
  EXPECT_EQ(BytesOf(*Stored(read)), bytes) << "every field read back";
  EXPECT_TRUE(read.IsLoaded());
  // This fixture's TearDown does not reset the date source, so the test does it.
  SetDateTimeSource({});
}

TEST_F(UserRecordTest, OnlyTheUsersOwnRecordWritesTheTickCountAndTheGlobalColours) {
  plat::UseManualClock(true);
  plat::SetTicks(777);
  gPanelGrey = {100, 200, 300};
  struct Case {
    long id;
    unsigned long ticks;
    RGBColor panel;
  };
  // For kMe the clock's 777 and the global colour are written. For another user's record the 42 it
  // already held and its own colour stay, because this machine's values say nothing about that
  // user.
  const Case cases[] = {{kMe, 777, {100, 200, 300}}, {kMe + 1, 42, {61440, 60416, 59648}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    CUserPrefs prefs;
    prefs.CreateNewPrefs();
    // CreateNewPrefs has just set the global colour back to its default, so it has to be changed
    // again before storing.
    gPanelGrey = {100, 200, 300};
    prefs.Fields().lastStoreTicks = 42;
    prefs.SetResID(c.id);
    auto out = Stored(prefs);
    CUserPrefs read;
    CDBStream in(*out->GetDBHandle(), out->GetStoredLength());
    read.LoadDB(&in);
    EXPECT_EQ(read.Fields().lastStoreTicks, c.ticks);
    // The tick count written is also kept in the record in memory, so both sides agree after
    // storing.
    EXPECT_EQ(prefs.Fields().lastStoreTicks, c.ticks) << "kept";
    EXPECT_EQ(read.Fields().panelColour, c.panel);
  }
}

TEST_F(UserRecordTest, TheCallerLogIsStoredLastEntryFirstAndReadsBackInOrder) {
  CUserPrefs prefs;
  prefs.CreateNewPrefs();
  prefs.SetResID(9);
  for (unsigned char n : {1, 2, 3}) {
    CallerLogEntry entry{};
    // The first byte numbers the entry, which is enough to recognise the order later.
    entry[0] = n;
    FileRef ref{};
    // The literal is split because a hex escape takes in all hex digits after it: written
    // together, the D of "Disk:" would become part of the number. Six bytes are the length and the
    // five letters.
    std::memcpy(ref.vName, "\x05" "Disk:", 6);
    ref.name[0] = 1;
    ref.name[1] = 'a' + n;
    // Inside an entry the file reference is kept in the old fixed form, at its own offset.
    OldRecordFromFileRef(ref, entry.data() + kCallerEntryFileRef);
    prefs.Fields().callerLog.push_back(entry);
  }
  auto out = Stored(prefs);
  const std::string bytes = BytesOf(*out);
  // The count is four bytes, 00 00 00 03, and the 03 after it is the first byte of entry three.
  // Stored in list order, an 01 would stand there.
  const std::size_t first = bytes.find(std::string("\0\0\0\x03\x03", 5));
  ASSERT_NE(first, std::string::npos) << "count 3, then the third entry";
  CUserPrefs read;
  CDBStream in = Over(bytes);
  read.LoadDB(&in);
  ASSERT_EQ(read.Fields().callerLog.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    // Reading turns the order round again, so entry i has the number i + 1 as it did before
    // storing.
    EXPECT_EQ(read.Fields().callerLog[i][0], i + 1);
    // In the old form 32 bytes of volume, 4 of folder id and 1 of name length come first, so the
    // first letter of the name is at 37: "b" for entry 1.
    EXPECT_EQ(read.Fields().callerLog[i][kCallerEntryFileRef + 37], 'a' + i + 1) << "its file reference";
  }
}

// An empty file reference as versions before 78 stored it: a 32-byte
// volume field, the folder id and a name length of 0.
void StoreOldEmptyRef(CDBStream* s) {
  // 37 bytes in all. With a length of 0, no letters of a name follow.
  const char zeros[32] = {};
  s->StorePart(zeros, sizeof zeros);
  s->StoreLong(0);
  s->StoreChar(0);
}

// The layout of an older record, as programs of that version wrote it
// (empty file references).
std::string OlderRecord(long v, CUserPrefs& from, const char* mailPlugin, const plat::AliasRecord* folder) {
  UserPrefsData& d = from.Fields();
  CDBStream s(v);
  // Before 78 the reference passed in is ignored and an empty one is written, so a test can't
  // carry a layout through those versions.
  const auto storeRef = [&](const FileRef* ref) {
    if (v < 78) StoreOldEmptyRef(&s);
    else s.StoreFileRef(ref);
  };
  // Calls the base class by name, since the record's own StoreDB would write the current layout.
  // Only the header comes from here, and the fields follow by hand.
  from.CUserPrefsBase::StoreDB(&s);
  s.StoreLong(0);
  for (int i = 0; i < 7; ++i) s.StoreCString(d.myDetails[std::size_t(i)]);
  s.StoreDouble(d.commissionRate);
  s.StoreCString(d.myDetails[7]);
  s.StoreChar(d.weekStart);
  for (unsigned long n : {d.defApptTime, d.defTodoWarning, d.defTodoDuration}) s.StoreUnsignedLong(n);
  s.StoreCString(d.alarmSound);
  s.StoreUnsignedLong(0);
  s.StoreAlias(nullptr);
  s.StoreShort(d.autoTodoType);
  for (unsigned long n : d.dayTodoHours) s.StoreUnsignedLong(n);
  for (const RGBColor& c : d.todoColours) s.StoreRGBColor(&c);
  s.StoreShort(d.storedUserLevel);
  s.StoreShort(d.dueScrollMonths);
  for (unsigned long w : d.prefAttr) s.StoreUnsignedLong(w);
  s.StoreShort(d.listFont);
  s.StoreShort(d.listFontSize);
  s.StoreLong(d.lastCustNum);
  for (const FileRef& r : d.defaultLayouts) storeRef(&r);
  storeRef(&d.labelLayoutRef);
  for (const auto& block : d.findColDefs) s.StoreColDefs(block.data(), 10);
  s.StoreUnsignedLong(0);
  s.StoreUnsignedLong(0);
  s.StoreAlias(nullptr);
  s.StoreCString("");
  s.StoreBoolean(1);
  s.StoreBoolean(0);
  for (const char* t : {"Modem Port", "ATZ", "", "", ""}) s.StoreCString(t);
  s.StoreChar(0);
  s.StoreDouble(0);
  s.StorePoint(d.catItemSize);
  for (int i = 0; i < 3; ++i) s.StoreRect(&d.priceInfoRect);
  s.StoreShort(d.custSplitWidth);
  s.StoreAlias(nullptr);
  // The place of the new contact folder is the same in both forms, but before 78 it holds an
  // alias, which the reader has to resolve.
  if (v < 78) s.StoreAlias(folder);
  else s.StoreFileRef(&d.newContactFolderRef);
  s.StoreCString("");
  s.StoreAlias(nullptr);
  for (int i = 0; i < 4; ++i) s.StoreCString("");
  s.StoreRect(&d.emailWindowRect);
  s.StoreLong(0);
  s.StoreCString("");
  s.StoreRect(&d.toolBarRect);
  s.StoreCString("");
  // Before 78 this place holds the mail plug-in for all accounts; from 78 on it is read into
  // phoneText7.
  s.StoreCString(mailPlugin);
  s.StoreRect(&d.mailWindowRect);
  s.StoreShort(-1);
  s.StoreBoolean(0);
  s.StoreColDefs(d.mailColDefs.data(), 10);
  s.StoreCString("> ");
  for (const RGBColor& c : d.emailColours) s.StoreRGBColor(&c);
  // Each account in the list stores itself, so the caller must have filled it with OldAccount
  // objects for versions before 78.
  d.emailAccounts->StoreDB(&s);  // older accounts: address, name, signature
  s.StoreCString("");
  // These parts came in one after the other: check interval and rules from 78, creation time from
  // 76, the last five numbers from 79. A reader has to skip each of them by the same limits.
  if (v >= 78) {
    s.StoreShort(15);
    d.emailRules->StoreDB(&s);
  }
  s.StoreRGBColor(&d.panelColour);
  s.StoreRGBColor(&d.addressColour);
  d.recentFiles->StoreDB(&s);
  if (v >= 76) s.StoreTime(1234);
  if (v >= 79) {
    // The first number is the quote reminder in days and the last the e-mail font size; the test
    // expects 7 and 10 back.
    for (short n : {7, 3, 0, 4, 10}) s.StoreShort(n);
  }
  return std::string(*s.GetDBHandle(), std::size_t(s.GetStoredLength()));
}

// An account as versions before 78 stored it.
class OldAccount : public CEMailAccount {
 public:
  void StoreDB(CDBStream* s) override {
    // Goes straight to CDBObject for the header, because CEMailAccount's own StoreDB would add the
    // newer fields.
    CDBObject::StoreDB(s);
    s->StoreCString(address);
    s->StoreCString(name);
    s->StoreCString(signature);
  }
};

TEST_F(UserRecordTest, OlderRecordsAreReadByTheirVersionsRules) {
  const std::filesystem::path folderPath = folder / "New Contacts";
  // The folder must really exist, because an alias is made from it and has to lead back to it when
  // the record is read.
  std::filesystem::create_directories(folderPath);
  plat::FSSpec folderSpec;
  ASSERT_EQ(plat::PathToFSSpec(folderPath, &folderSpec), plat::noErr);
  plat::AliasRecord folderAlias;
  ASSERT_EQ(plat::NewAlias(folderSpec, &folderAlias), plat::noErr);
  // Version 75 stores no creation time and gets today's date, so the date has to be a known one.
  SetDateTimeSource([] { return LongDateToSeconds(2024, 4, 10); });
  struct Case {
    long version;
    bool oldMail;        // accounts without ids, the plug-in in the record
    long checkMinutes;   // 60 when not stored
    LongDateTime created;
    short reminderDays, fontSize;
  };
  // Where a version lacks a field, its default is expected: 60 minutes before 78, 14 days and size
  // 12 before 79. From then on the values written by OlderRecord must come back: 15, then 7 and
  // 10.
  const Case cases[] = {
      {75, true, 60, LongDateToSeconds(2024, 4, 10), 14, 12},
      {77, true, 60, 1234, 14, 12},
      {78, false, 15, 1234, 14, 12},
      {79, false, 15, 1234, 7, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    CUserPrefs source;
    source.CreateNewPrefs();
    UserPrefsData& d = source.Fields();
    d.myDetails[0] = "Bob";
    d.myDetails[7] = "bob@example.com";
    // Word 3 is written without 0x4000, so finding that bit after the load shows that the reader
    // added it.
    d.prefAttr[2] = 0x8 | 0x10;
    d.emailAccounts->DisposeItems();
    for (const char* address : {"", "two@example.com"}) {
      CEMailAccount* account = c.oldMail ? new OldAccount : new CEMailAccount;
      account->address = address;
      // The old form has no id, so those accounts must get theirs while being read. The newer ones
      // are stored with 500 and, set below, 501.
      account->SetID(c.oldMail ? 0 : 500);
      d.emailAccounts->Append(account);
    }
    if (!c.oldMail) {
      static_cast<CEMailAccount*>(d.emailAccounts->NthItem(2))->SetID(501);
      d.emailRules->Append(new CEMailRule);
    }
    const std::string bytes = OlderRecord(c.version, source, "Old Mail", &folderAlias);

    CUserPrefs read;
    CDBStream in = Over(bytes);
    // Caught so that a failure tells how far the reader got in the record. FAIL also leaves the
    // test at once.
    try {
      read.LoadDB(&in);
    } catch (const CException& e) {
      FAIL() << "failed with " << e.Code() << " at " << in.GetLoadPosition() << " of " << bytes.size();
    }
    const UserPrefsData& r = read.Fields();
    EXPECT_EQ((r.prefAttr[2] & 0x4000) != 0, c.oldMail) << "word 3 gains 0x4000 before 78";
    EXPECT_EQ(r.mailCheckMinutes, c.checkMinutes);
    EXPECT_EQ(r.emailRules->GetNumItems(), c.oldMail ? 0 : 1);
    EXPECT_EQ(r.prefsCreated, c.created);
    EXPECT_EQ(r.quoteReminderDays, c.reminderDays);
    EXPECT_EQ(r.emailFontSize, c.fontSize);
    ASSERT_EQ(r.emailAccounts->GetNumItems(), 2);
    auto* first = static_cast<CEMailAccount*>(r.emailAccounts->NthItem(1));
    auto* second = static_cast<CEMailAccount*>(r.emailAccounts->NthItem(2));
    EXPECT_NE(first->GetID(), 0);
    EXPECT_NE(second->GetID(), 0);
    EXPECT_NE(first->GetID(), second->GetID()) << "ids given in one tick differ";
    if (c.oldMail) {
      // The record's one mail plug-in is given to each account, for both receiving and sending.
      EXPECT_STREQ(first->receivePlugin, "Old Mail");
      EXPECT_STREQ(first->sendPlugin, "Old Mail");
      EXPECT_FALSE(first->GetAttr(kAccountNoMailCheck)) << "the first account checks mail";
      EXPECT_TRUE(first->GetAttr(kAccountPluginFlag) && first->GetAttr(kAccountAfterFetchCommand));
      EXPECT_TRUE(second->GetAttr(kAccountNoMailCheck)) << "the others wait until they are set up";
      EXPECT_TRUE(r.phoneText7.IsEmpty()) << "the place held the mail plug-in";
      // The buffer starts as zeros, so the name copied by its length byte ends as a C string.
      char name[64] = {};
      std::memcpy(name, r.newContactFolderRef.name + 1, r.newContactFolderRef.name[0]);
      EXPECT_STREQ(name, "New Contacts") << "the alias became a file reference";
    } else {
      EXPECT_EQ(first->GetID(), 500);
      EXPECT_STREQ(r.phoneText7, "Old Mail");
    }
  }
  SetDateTimeSource({});
}

TEST_F(UserRecordTest, AnOlderRecordWithoutAccountsGetsOneFromTheUsersDetails) {
  CUserPrefs source;
  source.CreateNewPrefs();
  source.Fields().myDetails[0] = "Cy";
  source.Fields().myDetails[7] = "cy@example.com";
  // With the list empty, the reader has to build the account from details 0 and 7.
  source.Fields().emailAccounts->DisposeItems();
  const std::string bytes = OlderRecord(77, source, "", nullptr);
  CUserPrefs read;
  CDBStream in = Over(bytes);
  read.LoadDB(&in);
  ASSERT_EQ(read.Fields().emailAccounts->GetNumItems(), 1);
  auto* account = static_cast<CEMailAccount*>(read.Fields().emailAccounts->NthItem(1));
  EXPECT_STREQ(account->name, "Cy");
  EXPECT_STREQ(account->address, "cy@example.com");
  EXPECT_STREQ(account->receivePlugin, "") << "no mail plug-in was stored";
}

// Cut at every byte, a record fails with 7 and changes nothing; versions
// whose layout is not known here fail the same way.
TEST_F(UserRecordTest, DamagedRecordsFailWithoutReadingPastTheirData) {
  // The finance terms, caller log, rule and recent file are filled in so that cuts also fall
  // inside their entries, not only in the fixed fields.
  CUserPrefs source;
  source.CreateNewPrefs();
  source.SetResID(9);
  source.Fields().myDetails[0] = "Dee";
  source.Fields().financeTermsA = {{12, 0.05}, {24, 0.06}};
  source.Fields().callerLog.push_back(CallerLogEntry{});
  auto* rule = new CEMailRule;
  rule->SetName("r");
  source.Fields().emailRules->Append(rule);
  CRecentFile* recent = new CRecentFile;
  recent->name = "Recent";
  source.Fields().recentFiles->Append(recent);
  // The first record has the current layout. The second is written as version 77, which is why the
  // accounts and recent files are exchanged before it is made.
  std::vector<std::string> records = {BytesOf(*Stored(source))};
  source.Fields().emailAccounts->DisposeItems();
  source.Fields().emailAccounts->Append(new OldAccount);
  source.Fields().recentFiles->DisposeItems();  // its file reference has the newer form
  records.push_back(OlderRecord(77, source, "m", nullptr));

  CUserPrefs target;
  // One target goes through all the failed loads. Its name must survive each of them, so a load
  // may not change the record before all data has been read.
  target.CreateNewPrefs();
  target.Fields().myDetails[0] = "Kept";
  for (const std::string& whole : records) {
    CUserPrefs whole1;
    CDBStream all = Over(whole);
    // If the whole record did not read, the failures below would prove nothing about the cuts.
    ASSERT_NO_THROW(whole1.LoadDB(&all)) << "the uncut record reads";
    // Starts at 4 so that the version is complete, and ends one byte short of the whole record.
    for (std::size_t cut = 4; cut < whole.size(); ++cut) {
      CDBStream part = Over(whole.substr(0, cut));
      short code = 0;
      try {
        target.LoadDB(&part);
      } catch (const CException& e) {
        code = e.Code();
      }
      // ASSERT stops at the first bad cut instead of reporting each later one as well.
      ASSERT_EQ(code, kFailEndOfData) << "cut at " << cut << " of " << whole.size();
      ASSERT_STREQ(target.Fields().myDetails[0], "Kept") << "cut at " << cut;
    }
  }
  // A caller log claiming more entries than there are bytes.
  std::string huge = records[0];
  // A count of 1 with 404 zero bytes after it finds the one blank entry in the log.
  const std::size_t log = huge.find(std::string("\0\0\0\x01", 4) + std::string(404, '\0'));
  ASSERT_NE(log, std::string::npos);
  // The count becomes 0x00100000, over a million entries. The length 4 is given because the text
  // contains zeros. The reader must fail, and must not trust the number.
  huge.replace(log, 4, std::string("\x00\x10\x00\x00", 4));
  CDBStream in = Over(huge);
  EXPECT_THROW(target.LoadDB(&in), CException);
  for (unsigned long version : {52ul, 62ul, 70ul, 74ul, 81ul}) {
    std::string other = records[0];
    // The version is stored high byte first, so these small numbers fit in the fourth byte. The
    // data behind it is a good record of version 80, so the refusal comes from the number; 81 is
    // one above the current version.
    other.replace(0, 4, std::string{char(0), char(0), char(0), char(version)});
    CDBStream s = Over(other);
    short code = 0;
    try {
      target.LoadDB(&s);
    } catch (const CException& e) {
      code = e.Code();
    }
    EXPECT_EQ(code, kFailEndOfData) << version;
  }
  EXPECT_STREQ(target.Fields().myDetails[0], "Kept");
}

}  // namespace c_user_prefs_test
}  // namespace prefstest
