// The contact list's customers whose volume is away: their stored form in
// both time widths, their copies, and when they are too old to trust.

#include "contacts/records/CLimboCustomer.h"

#include <gtest/gtest.h>

#include <limits>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/files/Volumes.h"
#include "tests/contacts/records/CustomerListFixture.h"

namespace recordstest {
namespace c_limbo_customer_test {

// Still below 2^32 (4,294,967,296), so in the eight-byte form its upper four bytes are zero, while
// a signed 32-bit field would turn it negative.
constexpr LongDateTime kWhen = 3'900'000'000LL;  // a time past 2^31, in 2027
// Written straight after the object under test. A reader that takes too few or too many bytes does
// not get this value back.
constexpr long kSentinel = 0x5EA1ED;

class LimboTest : public CustomerListTest {};

// The bytes do not set the depth of the new stream, so it is set here before anything is loaded. A
// test that wrote at another depth must set that depth on the result itself.
std::unique_ptr<CDBStream> ReadBack(const CDBStream& out) {
  auto in = std::make_unique<CDBStream>(static_cast<const char*>(*out.GetDBHandle()), out.GetStoredLength());
  in->SetDataDepth(kCustDepthListEntry);
  return in;
}

TEST_F(LimboTest, TheListEntryAndItsTimeReadBackAndTheReaderEndsWhereTheWriterDid) {
  auto full = Full("Harbour Tools", {{"Ann", "Lee", "0113 555"}}, "HT1");
  CLimboCustomer gone(*Listed(full.get(), "harbour", 12), kWhen);
  CDBStream out(kStreamVersion);
  out.SetDataDepth(kCustDepthListEntry);
  gone.StoreDB(&out);
  out.StoreLong(kSentinel);
  // The time is the last 8 bytes before the sentinel, big-endian.
  const auto* bytes = reinterpret_cast<const unsigned char*>(static_cast<const char*>(*out.GetDBHandle()));
  LongDateTime stored = 0;
  // With a stored length L the sentinel fills L-4 to L-1 and the time L-12 to L-5. The bytes 00 00
  // 00 00 E8 75 47 00 shift together, high byte first, into 3,900,000,000.
  for (long i = out.GetStoredLength() - 12; i < out.GetStoredLength() - 4; ++i) stored = (stored << 8) | bytes[i];
  EXPECT_EQ(stored, kWhen);

  auto in = ReadBack(out);
  CLimboCustomer read;
  read.LoadDB(in.get());
  long after = 0;
  // Reading on from where LoadDB stopped shows that it used exactly the bytes StoreDB wrote, which
  // the fields checked below could not show alone.
  in->LoadLong(&after);
  EXPECT_EQ(after, kSentinel);
  EXPECT_EQ(read.GetLimboTime(), kWhen);
  EXPECT_EQ(read.GetDataDepth(), kCustDepthListEntry);
  EXPECT_STREQ(static_cast<const char*>(read.GetName()), "Harbour Tools");
  EXPECT_EQ(read.GetSubFileIndexID(), 12);
}

TEST_F(LimboTest, OlderStreamsHoldAFourByteUnsignedTime) {
  // Held at a depth that stores only the customer's record part, whose
  // form is the same in these versions: what is tested is the time's width.
  auto full = Full("Old Mill", {{"Cy", "Roe", "2"}});
  // Both versions take the narrow form, so they share the same expectations.
  for (const long version : {54L, 73L}) {
    SCOPED_TRACE(version);
    CDBStream out(version);
    out.SetDataDepth(kCustDepthPartial);
    // An ordinary customer is stored and the time added by hand, which builds the older layout
    // without relying on the limbo customer's own writer.
    full->StoreDB(&out);
    // The top bit is set: 0xF0000000 is 4,026,531,840 unsigned, but would become -268,435,456 if
    // the reader extended the sign.
    out.StoreUnsignedLong(0xF0000000UL);
    out.StoreLong(kSentinel);
    auto in = ReadBack(out);
    // Replaces the list entry depth set by ReadBack. It must match the depth used for writing, or
    // the reader would look for the time in the wrong place.
    in->SetDataDepth(kCustDepthPartial);
    CLimboCustomer read;
    read.LoadDB(in.get());
    long after = 0;
    in->LoadLong(&after);
    EXPECT_EQ(after, kSentinel) << "four bytes read, not eight";
    EXPECT_EQ(read.GetLimboTime(), 0xF0000000LL) << "unsigned, the high half 0";
  }
}

TEST_F(LimboTest, ACutTimeFailsTheRead) {
  CCustomer* bare = Bare("cut");
  CDBStream out(kStreamVersion);
  out.SetDataDepth(kCustDepthListEntry);
  bare->StoreDB(&out);
  // The eight-byte time has only these four bytes to read, so the data ends in the middle of it.
  out.StoreLong(1);  // half a time
  auto in = ReadBack(out);
  CLimboCustomer read;
  EXPECT_ANY_THROW(read.LoadDB(in.get()));
}

TEST_F(LimboTest, ACopyKeepsItsTimeAndListData) {
  auto full = Full("Moor Farm", {{"Bo", "Dale", "1"}});
  CLimboCustomer gone(*Listed(full.get(), "moor"), kWhen);
  // The copy is returned as a plain CCustomer that the caller owns. The cast below proves that its
  // real type survived.
  std::unique_ptr<CCustomer> copy(gone.Copy());
  auto* limbo = dynamic_cast<CLimboCustomer*>(copy.get());
  ASSERT_NE(limbo, nullptr);
  EXPECT_EQ(limbo->GetLimboTime(), kWhen);
  EXPECT_STREQ(static_cast<const char*>(limbo->GetName()), "Moor Farm");
  EXPECT_NE(limbo->GetListData(), gone.GetListData()) << "an entry of its own";
}

// The limit itself still counts as fresh: an age of exactly kLimboKeepSeconds passes and one
// second more does not. A time later than now is out of date however small the difference.
TEST_F(LimboTest, OutDatedAfterEightDaysOrInTheFuture) {
  // Subtracting this from kWhen would give more than a LongDateTime can hold, so the age cannot be
  // found by a plain subtraction for every time.
  constexpr LongDateTime kMin = std::numeric_limits<LongDateTime>::min();
  constexpr LongDateTime kMax = std::numeric_limits<LongDateTime>::max();
  const struct {
    LongDateTime time;
    bool outDated;
  } cases[] = {
      {kWhen, false},                              // gone just now
      {kWhen - kLimboKeepSeconds, false},          // exactly eight days
      {kWhen - kLimboKeepSeconds - 1, true},       // a second more
      {kWhen + 1, true},                           // the clock was put back
      {kMin, true},                                // damaged: no overflow
      {kMax, true},
  };
  for (const auto& c : cases) {
    CLimboCustomer limbo;
    limbo.SetLimboTime(c.time);
    EXPECT_EQ(limbo.OutDated(kWhen), c.outDated) << c.time;
  }
}

class LimboListTest : public LimboTest {
 protected:
  // A limbo customer of `file` whose file was dated `modDate`.
  CLimboCustomer* Away(const char* file, unsigned long modDate, LongDateTime when, long sub = 0) {
    // This full customer is destroyed when the helper returns, while the limbo customer stays in
    // use in the list.
    auto full = Full(file, {{"Di", file, "3"}});
    CCustomer* listed = Listed(full.get(), file, sub);
    // Set before the limbo customer is built from the listed one, as this is the date that
    // TakeBack is later asked to match.
    listed->SetModDate(modDate);
    auto* limbo = new CLimboCustomer(*listed, when);
    limbos.Append(limbo);
    return limbo;
  }
  CLimboList limbos;
};

// A matching file uses up its limbo customer whatever its date. With 501 against 500 nothing comes
// back, yet the list still falls from two to one.
TEST_F(LimboListTest, AFileThatReturnsComesBackListedOnlyWithItsOldDate) {
  const struct {
    const char* what;
    const char* file;
    unsigned long modDate;
    bool comesBack;
    long limbosLeft;
  } cases[] = {
      {"the same date", "mill", 500, true, 1},
      {"another date: read again", "mill", 501, false, 1},
      {"no limbo customer of that file", "other", 500, false, 2},
      {"only a sub-file of that group file", "group", 500, false, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The list is a member and lasts through the loop, so it is emptied to let each case start
    // from exactly two limbo customers.
    limbos.DisposeItems();
    Away("mill", 500, kWhen);
    Away("group", 500, kWhen, 4);
    std::unique_ptr<CCustomer> back(limbos.TakeBack(RefNamed(c.file), c.modDate));
    EXPECT_EQ(back != nullptr, c.comesBack);
    EXPECT_EQ(limbos.GetNumItems(), c.limbosLeft);
    // The "mill" entry must be gone in both cases that ask for it, and must remain when "other" or
    // "group" was asked for.
    EXPECT_EQ(limbos.FindByRef(RefNamed("mill"), 0) != nullptr, std::string(c.file) != "mill");
    if (!back) continue;
    EXPECT_EQ(dynamic_cast<CLimboCustomer*>(back.get()), nullptr) << "an ordinary listed customer";
    EXPECT_EQ(back->GetDataDepth(), kCustDepthListEntry);
    EXPECT_STREQ(static_cast<const char*>(back->GetName()), "mill");
    EXPECT_EQ(back->GetModDate(), 500u);
  }
}

// Both entries name the same file, so only the sub-file number separates them. An unknown number,
// 5, gives null and does not fall back to the file's own entry.
TEST_F(LimboListTest, FindByRefTellsSubFilesApart) {
  CLimboCustomer* own = Away("group", 1, kWhen);
  CLimboCustomer* inside = Away("group", 1, kWhen, 4);
  EXPECT_EQ(limbos.FindByRef(RefNamed("group"), 0), own);
  EXPECT_EQ(limbos.FindByRef(RefNamed("group"), 4), inside);
  EXPECT_EQ(limbos.FindByRef(RefNamed("group"), 5), nullptr);
}

TEST_F(LimboListTest, OnlyAStandAloneListedCustomerOnAVolumeAwayIsKept) {
  const std::vector<plat::VolumeInfo> volumes = plat::GetVolumes();
  // The mounted case below uses the first volume's name, so the list must not be empty.
  ASSERT_FALSE(volumes.empty());
  auto full = Full("Quay Stores", {{"Ed", "Quay", "4"}});
  auto onVolume = [&](const std::string& volume, long sub) {
    CCustomer* c = Listed(full.get(), "quay", sub);
    FileRef ref = RefNamed("quay");
    const std::string name = volume + ":";
    // The name is a Pascal string, a length byte and then the characters: "Away Server:" gives 12,
    // with the colon counted.
    ref.vName[0] = static_cast<unsigned char>(name.size());
    std::memcpy(ref.vName + 1, name.data(), name.size());
    c->SetFileSpec(&ref, sub);
    return c;
  };
  const struct {
    const char* what;
    CCustomer* customer;
    bool kept;
  } cases[] = {
      {"a volume away", onVolume("Away Server", 0), true},
      {"a mounted volume: the file was deleted", onVolume(volumes.front().name, 0), false},
      {"inside a group file", onVolume("Away Server", 3), false},
      {"known by its file only", Bare("bare"), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    limbos.DisposeItems();
    EXPECT_EQ(limbos.KeepIfVolumeAway(*c.customer, kWhen), c.kept);
    // Stops the test before NthItem(1), which counts from 1, is asked for an entry that is not
    // there.
    ASSERT_EQ(limbos.GetNumItems(), c.kept ? 1 : 0);
    if (!c.kept) continue;
    auto* limbo = static_cast<CLimboCustomer*>(limbos.NthItem(1));
    EXPECT_NE(limbo, c.customer) << "a copy";
    EXPECT_EQ(limbo->GetLimboTime(), kWhen);
    EXPECT_STREQ(static_cast<const char*>(limbo->GetName()), "Quay Stores");
  }
}

// Three days is within the eight that are kept and nine is beyond them. The entry dated one day
// ahead goes too, so a single pass covers both ends.
TEST_F(LimboListTest, OutDatedLimboCustomersAreDropped) {
  CLimboCustomer* fresh = Away("fresh", 1, kWhen - 3 * kSecondsPerDay);
  Away("old", 1, kWhen - 9 * kSecondsPerDay);
  Away("future", 1, kWhen + kSecondsPerDay);
  limbos.DropOutDated(kWhen);
  ASSERT_EQ(limbos.GetNumItems(), 1);
  EXPECT_EQ(limbos.NthItem(1), fresh);
}

}  // namespace c_limbo_customer_test
}  // namespace recordstest
