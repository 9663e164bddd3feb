/*
 * Checks the packed customer entry: one block of bytes with a fixed head, strings, property
 * values, address records and links, reached through offsets and counts in the head. The tests
 * pack a sample entry with Write, which also tells where each section starts, and hand the bytes
 * to CCustHandle directly or through a database stream. Damaged blocks must be dropped whole,
 * since every later read follows the offsets. The remaining tests ask a good block for its texts,
 * numbers, flags, properties and links, and an entry without a block for its fallback answers.
 */
#include "contacts/records/CCustHandle.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "framework/core/CException.h"
#include "prefs/CLocale.h"
#include "store/stream/CDBStream.h"
#include "tests/contacts/records/PackedEntryBytes.h"

namespace c_cust_handle_test {

using namespace packedtest;

// Turns the text into a std::string, so that EXPECT_EQ compares characters and not pointers.
std::string S(const CString& s) { return static_cast<const char*>(s); }

// Passes over the answer of SetBlock. A refused block comes back as an entry without data, which
// HasData tells.
CCustHandle Take(const std::vector<unsigned char>& bytes) {
  CCustHandle entry;
  entry.SetBlock(bytes);
  return entry;
}

// The stored form: a 32-bit size, then the block.
std::vector<unsigned char> Stored(const std::vector<unsigned char>& block, long version) {
  // The stream puts its version word in front by itself, so the result is version, size and block,
  // ready for Loaded to read.
  CDBStream out(version);
  out.StoreUnsignedLong(static_cast<unsigned long>(block.size()));
  if (!block.empty()) out.StorePart(block.data(), long(block.size()));
  const auto* bytes = reinterpret_cast<const unsigned char*>(*out.GetDBHandle());
  // The bytes are copied out here, because the stream and its handle end with this function.
  return {bytes, bytes + out.GetStoredLength()};
}

// A block that is refused must still be read past, or whatever follows it in a file would be read
// from the wrong place. The check is an EXPECT because an ASSERT cannot be used in a function that
// returns a value.
CCustHandle Loaded(const std::vector<unsigned char>& stream) {
  CCustHandle entry;
  CDBStream in(reinterpret_cast<const char*>(stream.data()), long(stream.size()));
  entry.LoadDB(&in);
  EXPECT_EQ(in.GetLoadPosition(), long(stream.size())) << "the whole block is consumed, kept or not";
  return entry;
}

TEST(CustHandle, EveryBrokenOffsetCountAndTerminatorDropsTheBlock) {
  // Besides the bytes, Write gives the start of each section, so the cases can set an offset
  // exactly one byte wrong.
  const Written good = Write(SampleEntry());
  ASSERT_TRUE(CCustHandle::IsValidBlock(good.bytes.data(), good.bytes.size()));
  const long size = long(good.bytes.size());
  struct Case {
    const char* what;
    std::function<void(std::vector<unsigned char>&)> damage;
  };
  // The head is 46 bytes long. It holds the offsets of the values at 22, the links at 34 and the
  // address records at 42, and the counts of addresses at 12, values at 16 (a 16-bit number) and
  // links at 30. Each case breaks one rule: the sections lie in the order values, address records,
  // links, inside the block, and each count fits its section.
  const Case cases[] = {
      {"shorter than the head", [](auto& b) { b.resize(45); }},
      {"values before the head's end", [](auto& b) { Put32(b, 22, 45); }},
      {"values past the end", [&](auto& b) { Put32(b, 22, size + 1); }},
      {"values after the address records", [&](auto& b) { Put32(b, 22, good.addresses + 1); }},
      {"address records before the values", [&](auto& b) { Put32(b, 42, good.values - 1); }},
      {"address records after the links", [&](auto& b) { Put32(b, 42, good.links + 1); }},
      {"links past the end", [&](auto& b) { Put32(b, 34, size + 1); }},
      {"links before the address records", [&](auto& b) { Put32(b, 34, good.addresses - 1); }},
      {"negative links offset", [](auto& b) { Put32(b, 34, -5); }},
      {"negative links offset without address records", [](auto& b) { Put32(b, 42, 0); Put32(b, 34, -5); }},
      {"links inside the strings without address records",
       [&](auto& b) { Put32(b, 42, 0); Put32(b, 34, good.values - 2); }},
      {"no links section but links counted", [](auto& b) { Put32(b, 34, 0); }},
      {"negative address count", [](auto& b) { Put32(b, 12, -1); }},
      {"negative value count", [](auto& b) { Put16(b, 16, -1); }},
      {"negative link count", [](auto& b) { Put32(b, 30, -1); }},
      {"more addresses than records", [](auto& b) { Put32(b, 12, 4); }},
      {"huge address count", [](auto& b) { Put32(b, 12, 0x7FFFFFFF); }},
      {"a string without its terminator", [&](auto& b) { b[good.values - 1] = 'x'; }},
      {"more values than records", [](auto& b) { Put16(b, 16, 5); }},
      {"a value's code without terminator", [&](auto& b) {
         // Overwrites the whole value section, so that no zero byte is left to end the code before
         // the address records begin.
         for (long i = good.values; i < good.addresses; ++i) b[i] = 'x';
       }},
      {"a number value cut by the address records",
       [&](auto& b) { Put32(b, 42, good.addresses - 1); Put32(b, 34, good.links - 1); b.erase(b.begin() + good.addresses - 1); }},
      {"more links than records", [](auto& b) { Put32(b, 30, 3); }},
      {"a link name without terminator", [](auto& b) { b.back() = 'x'; }},
      {"a link file name running off the end", [&](auto& b) { b.erase(b.end() - 8, b.end()); }},
  };
  for (const Case& c : cases) {
    // Each case damages a fresh copy, so one fault cannot hide another.
    std::vector<unsigned char> bytes = good.bytes;
    c.damage(bytes);
    EXPECT_FALSE(CCustHandle::IsValidBlock(bytes.data(), bytes.size())) << c.what;
    CCustHandle entry;
    EXPECT_FALSE(entry.SetBlock(bytes)) << c.what;
    EXPECT_FALSE(entry.HasData()) << c.what;
    // Stored as version 80, whose blocks are kept when sound, so the refusal is due to the damage
    // and not to the version.
    EXPECT_FALSE(Loaded(Stored(bytes, 80)).HasData()) << c.what << ": read from a file";
  }
}

TEST(CustHandle, MissingSectionsAtOffsetZeroAreAccepted) {
  Entry e = SampleEntry();
  // The links have to go from the entry as well: an offset of 0 is accepted only while the link
  // count is 0 too.
  e.links.clear();
  Written w = Write(e);
  Put32(w.bytes, 34, 0);  // no link section
  EXPECT_TRUE(CCustHandle::IsValidBlock(w.bytes.data(), w.bytes.size()));
  // Unlike the links, the addresses are still counted here. The block is accepted all the same,
  // and the strings of each address remain readable.
  Put32(w.bytes, 42, 0);  // nor address records: addresses answer empty records
  CCustHandle entry = Take(w.bytes);
  ASSERT_TRUE(entry.HasData());
  EXPECT_EQ(entry.GetAddressStruct(1), CustAddressRecord{});
  EXPECT_EQ(S(entry.GetStringData(kEntryPhone, 2)), "Phone 2");
  EXPECT_GE(entry.GetPropStartPos("SEEN", 0), w.values) << "the values run on to the end of the block";
}

TEST(CustHandle, StoredFormKeepsTheBlockFromVersion80Only) {
  const Written w = Write(SampleEntry());
  CCustHandle current = Loaded(Stored(w.bytes, 80));
  ASSERT_TRUE(current.HasData());
  EXPECT_EQ(current.Block(), w.bytes);
  // The very same bytes are dropped one version earlier, so the version alone decides.
  EXPECT_FALSE(Loaded(Stored(w.bytes, 79)).HasData()) << "older entries are packed again";
  EXPECT_FALSE(Loaded(Stored({}, 80)).HasData());

  CDBStream out(80);
  // Storing what was loaded must give the same bytes again, version word and size included.
  current.StoreDB(&out);
  const auto* bytes = reinterpret_cast<const unsigned char*>(*out.GetDBHandle());
  EXPECT_EQ(std::vector<unsigned char>(bytes, bytes + out.GetStoredLength()), Stored(w.bytes, 80));
  CDBStream empty(80);
  CCustHandle().StoreDB(&empty);
  EXPECT_EQ(empty.GetStoredLength(), 8) << "the version word and a size of 0";
}

TEST(CustHandle, FieldsOfTheAddressesByIndexAndRegion) {
  CCustHandle entry = Take(Write(SampleEntry()).bytes);
  // The entry is never handed this object, so the region it sets is shared state. Each case sets
  // its own region before asking.
  CLocale locale;
  struct Case {
    short region;
    long field, index;
    const char* answer;
  };
  // Index 1 and up picks an address, 0 the default one and -1 the delivery one, which are 2 and 3
  // in the sample: phone 0 gives "Phone 2" and phone -1 "Phone 3". An index out of range, such as
  // 4 or -2, and an unknown field give the fixed text "1001\t1002\r". In region 1 the town is
  // answered as the state, and the town field is empty.
  const Case cases[] = {
      {2, kEntryPhone, 2, "Phone 2"},     {2, kEntryPhone, 0, "Phone 2"},   {2, kEntryPhone, -1, "Phone 3"},
      {2, kEntryPhone, 4, "1001\t1002\r"}, {2, kEntryPhone, -2, "1001\t1002\r"}, {2, kEntryFirstName, 1, "First 1"},
      {2, kEntryWebSite, 3, "Web 3"},     {2, kEntryTown, 2, "Town 2"},     {2, kEntryState, 2, "State 2"},
      {2, kEntryWholeContact, 2, "First 2 Last 2"}, {2, kEntryTitleWholeName, 0, "Title 2 First 2 Last 2"},
      {2, kEntryTitleLastName, -1, "Title 3 Last 3"}, {2, 8, 1, "1001\t1002\r"}, {2, 40, 1, "1001\t1002\r"},
      {2, 69, 1, "1001\t1002\r"},          {2, kEntryCode, 0, "ACME"},       {2, kEntryName, 0, "Acme Ltd"},
      {2, kEntryLastText, 0, "Called"},   {2, kEntryPendingText, 0, "Visit"}, {2, kEntryDomains, 0, "acme.com"},
      {1, kEntryTown, 2, ""},             {1, kEntryState, 2, "Town 2"},    {1, kEntryState, -1, "Town 3"},
      {1, kEntryPhone, 1, "Phone 1"},
  };
  for (const Case& c : cases) {
    locale.SetRegion(c.region);
    EXPECT_EQ(S(entry.GetStringData(c.field, c.index)), c.answer)
        << "field " << c.field << " index " << c.index << " region " << c.region;
  }
  locale.SetRegion(1);
  EXPECT_TRUE(entry.GetFlag2(kEntryHasState)) << "region 1 always has a state line";
  locale.SetRegion(2);
  EXPECT_FALSE(entry.GetFlag2(kEntryHasState));
}

TEST(CustHandle, NumbersFlagsAndAddressRecords) {
  Entry e = SampleEntry();
  // Above the largest signed 32-bit number, so it comes back right only if it is read as unsigned.
  e.lastTime = 0xF0000001;
  e.pendingTime = 77;
  e.flags = kEntryHasQuotes | kEntryHasInvoices;
  e.flags2 = kEntryDontLinkEMails;
  CCustHandle entry = Take(Write(e).bytes);
  EXPECT_EQ(*static_cast<const unsigned long*>(entry.GetData(kEntryLastTime, 0)), 0xF0000001ul);
  EXPECT_EQ(entry.GetNumber(kEntryPendingTime), 77);
  EXPECT_EQ(entry.GetNumber(kEntryDefaultID), 12);
  EXPECT_EQ(entry.GetNumber(kEntryDefaultIndex), 2);
  EXPECT_EQ(entry.GetNumber(kEntryDeliveryID), 13);
  EXPECT_EQ(entry.GetNumber(kEntryDeliveryIndex), 3);
  EXPECT_EQ(entry.GetNumber(kEntryFlags), kEntryHasQuotes | kEntryHasInvoices);
  EXPECT_TRUE(entry.GetFlag(kEntryHasQuotes | kEntryHasInvoices));
  EXPECT_FALSE(entry.GetFlag(kEntryHasQuotes | kEntryHasMemos)) << "every bit of the mask";
  // One bit is set and another cleared; the invoices bit, which neither call names, must survive
  // both.
  entry.SetFlag(kEntryHasMemos, true);
  entry.SetFlag(kEntryHasQuotes, false);
  EXPECT_EQ(entry.GetNumber(kEntryFlags), kEntryHasInvoices | kEntryHasMemos);
  EXPECT_TRUE(entry.GetFlag2(kEntryDontLinkEMails));

  EXPECT_EQ(entry.GetNumAddresses(), 3);
  // An address record holds its id first and its own index last, here 13 and 3.
  EXPECT_EQ(entry.GetAddressStruct(3), (CustAddressRecord{13, 103, 3}));
  EXPECT_EQ(entry.GetAddressStruct(0), (CustAddressRecord{12, 102, 2})) << "the default address";
  EXPECT_EQ(entry.GetAddressStruct(4), CustAddressRecord{});
  EXPECT_EQ(entry.GetAddressStruct(-1), CustAddressRecord{});
  // Answers are values: many asked at once all stay true.
  CustAddressRecord held[7];
  // The index runs 1, 2, 3 and round again, so items 0 and 6 both hold address 1 with id 11. An
  // answer kept in a reused buffer would have changed the earlier ones.
  for (long i = 0; i < 7; ++i) held[i] = entry.GetAddressStruct(i % 3 + 1);
  EXPECT_EQ(held[0].id, 11);
  EXPECT_EQ(held[6].id, 11);
  EXPECT_EQ(entry.GetAddrIndexByID(13), 3);
  EXPECT_EQ(entry.GetAddrIndexByID(99), 2) << "the default index when none has it";
  EXPECT_EQ(entry.GetAddrIndexByID(0), 2);

  CCustHandle none;
  // An entry without a block still counts one address, and looking up an id answers index 1.
  EXPECT_EQ(none.GetNumAddresses(), 1);
  EXPECT_EQ(none.GetAddrIndexByID(13), 1);
  // An empty mask would be met by any flags, so the false comes from the missing block.
  EXPECT_FALSE(none.GetFlag(0));
  EXPECT_EQ(S(none.GetStringData(kEntryName, 0)), "");
  // Without a block the answer is 0; a block that lacks the code answers -1.
  EXPECT_EQ(none.GetPropStartPos("VIP", 0), 0);
  try {
    // GetStringData answers an empty text without a block, but GetData returns a pointer and has
    // nothing to point to, so it fails with code 39.
    none.GetData(kEntryName, 0);
    ADD_FAILURE() << "no block";
  } catch (const CException& e) {
    EXPECT_EQ(e.Code(), 39);
  }
}

TEST(CustHandle, PropertyValuesByCodeAndAddress) {
  CCustHandle entry = Take(Write(SampleEntry()).bytes);
  // The answer is a position in the block, which the other value calls then take. It is above 0
  // when found, as the head comes first.
  const long vip = entry.GetPropStartPos("VIP", 0);
  ASSERT_GT(vip, 0);
  EXPECT_EQ(entry.GetPropType(vip), 1);
  EXPECT_TRUE(entry.GetBoolValue(vip));
  EXPECT_EQ(entry.GetNumValue(vip), 0) << "a yes/no value has no number";
  EXPECT_EQ(S(entry.GetValueName(vip)), "Yes");

  // The value is stored for address 12, the default one, so asking for 11 finds nothing while 0
  // and 12 lead to the same place.
  EXPECT_EQ(entry.GetPropStartPos("NOTE", 11), -1) << "stored for another address";
  const long note = entry.GetPropStartPos("NOTE", 0);
  ASSERT_GT(note, 0) << "address 0 finds the default address's value";
  EXPECT_EQ(entry.GetPropStartPos("NOTE", 12), note);
  EXPECT_EQ(entry.GetPropType(note), 4);
  EXPECT_EQ(S(entry.GetValueName(note)), "hello");

  const long size = entry.GetPropStartPos("SIZE", 0);
  // The text has no fixed length, so finding SIZE behind it shows that the search steps over it
  // correctly.
  ASSERT_GT(size, note) << "the record after a text value starts right after its type";
  EXPECT_EQ(entry.GetNumValue(size), 12.5);
  const long seen = entry.GetPropStartPos("SEEN", 0);
  EXPECT_EQ(entry.GetDateValue(seen), 0xD9000001) << "type 5 is read as a date";
  EXPECT_EQ(entry.GetPropStartPos("MISSING", 0), -1);

  Entry none = SampleEntry();
  none.values.clear();
  // The block is there but has no values, so this is "not found" at -1 and not the 0 of an entry
  // without a block.
  EXPECT_EQ(Take(Write(none).bytes).GetPropStartPos("VIP", 0), -1);
}

TEST(CustHandle, LinksByFileNameAndID) {
  CCustHandle entry = Take(Write(SampleEntry()).bytes);
  CString name;
  // A null file stands for the entry's own file.
  EXPECT_TRUE(entry.HasChildLink(nullptr, 7, name));
  EXPECT_EQ(S(name), "Sister");
  FileRef group;
  // The name is a length byte followed by the characters, without a terminator.
  group.name[0] = 5;
  std::memcpy(group.name + 1, "Group", 5);
  group.parID = 999;  // another folder: only the name counts
  EXPECT_TRUE(entry.HasChildLink(&group, 8, name));
  EXPECT_EQ(S(name), "Cousin");
  EXPECT_FALSE(entry.HasChildLink(nullptr, 8, name)) << "not of the own file";
  EXPECT_FALSE(entry.HasChildLink(&group, 7, name));
  // The five characters are still in place and only the length byte has changed, so comparing the
  // bytes of "Grou" alone would wrongly match.
  group.name[0] = 4;  // "Grou": the length counts too
  EXPECT_FALSE(entry.HasChildLink(&group, 8, name));
}

TEST(CustHandle, CopiesOwnTheirBlock) {
  auto* entry = new CCustHandle(Take(Write(SampleEntry()).bytes));
  CCustHandle* copy = entry->Copy();
  // The original goes before the copy is read, so a copy that shared its block would be left
  // without one. The caller owns the copy and deletes it.
  delete entry;
  EXPECT_EQ(S(copy->GetStringData(kEntryName, 0)), "Acme Ltd");
  delete copy;
}

}  // namespace c_cust_handle_test
