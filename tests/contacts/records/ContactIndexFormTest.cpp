// The contact index's content in the order each version holds it, and what
// a damaged index still gives: the table of damaged forms checks that
// nothing is read outside the data and that only the damaged part is lost.

#include "contacts/records/ContactIndexForm.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "contacts/records/CLimboCustomer.h"
#include "framework/core/CException.h"
#include "store/objects/StoreIds.h"
#include "tests/contacts/records/CustomerFilesFixture.h"
#include "tests/contacts/records/CustomerListFixture.h"

namespace recordstest {
namespace contact_index_form_test {

using contactindex::Content;
using contactindex::GroupEntry;

// Above 2^31, so it compares equal only if the stamp is read back as unsigned.
constexpr unsigned long kStamp = 0xC0FFEE01;
constexpr LongDateTime kGone = 3'900'000'000LL;

// The length is passed explicitly because the stored bytes contain zeros, at which a plain C
// string would end.
std::string Bytes(const CDBStream& s) {
  return {static_cast<const char*>(*s.GetDBHandle()), std::size_t(s.GetStoredLength())};
}

class IndexFormTest : public CustomerListTest {
 protected:
  void SetUp() override {
    // The base fixture is set up first, since Full is one of its helpers.
    CustomerListTest::SetUp();
    full = Full("Dale Joinery", {{"Al", "Dale", "0113"}}, "DJ");
  }
  // An index of two customers, the groups "north" and "south", and one
  // limbo customer.
  std::unique_ptr<CDBStream> Written() {
    CCustomerList customers;
    customers.Append(Listed(full.get(), "dale"));
    // The second customer is sub-file 5 of "north", so the index holds both a stand-alone customer
    // and one inside a group file.
    customers.Append(Listed(full.get(), "north", 5));
    CLimboList limbos;
    limbos.Append(new CLimboCustomer(*Listed(full.get(), "away"), kGone));
    auto out = std::make_unique<CDBStream>(contactindex::kIndexVersion);
    contactindex::StoreContent(out.get(), &customers, {{RefNamed("north"), 11}, {RefNamed("south"), 12}}, &limbos,
                               kStamp);
    customers.DeleteItems();
    return out;
  }
  std::unique_ptr<CCustomer> full;
};


// Holds the results that must outlast the lists, which are local to ReadIndex. The zeros are what
// a test sees when a part was not read.
struct Read {
  Content content;
  long customers = 0;
  long limbos = 0;
  LongDateTime limboTime = 0;
};

Read ReadIndex(const std::string& bytes) {
  CDBStream in(bytes.data(), long(bytes.size()));
  CCustomerList customers;
  CLimboList limbos;
  Read r;
  r.content = contactindex::LoadContent(&in, &customers, &limbos);
  r.customers = customers.GetNumItems();
  r.limbos = limbos.GetNumItems();
  // Items count from 1 and the first is fetched only if there is one. Otherwise the time stays 0.
  if (r.limbos) r.limboTime = static_cast<CLimboCustomer*>(limbos.NthItem(1))->GetLimboTime();
  return r;
}

// A file reference in the form of versions 54 to 77: the volume's name in
// a field of 32 bytes, the folder, the name and an empty path.
void StoreMiddleRef(CDBStream* s, const char* name) {
  // A Pascal string of length 3; the initialiser fills the rest of the 32 bytes with zeros, so the
  // field keeps its fixed width.
  unsigned char volume[32] = {3, 'V', 'q', ':'};
  s->StorePart(reinterpret_cast<char*>(volume), sizeof volume);
  s->StoreLong(7);
  // The length goes in front and no terminator follows: "north" is a 5 and then five letters.
  s->StoreChar(static_cast<unsigned char>(std::strlen(name)));
  s->StorePart(name, long(std::strlen(name)));
  s->StoreShort(0);
}

// An empty list as `version` holds it: before 35 a list's record part
// holds an old id of 4 bytes before its end mark.
void StoreEmptyList(CDBStream* s, CObjectList* list, long version) {
  CDBStream part(kStreamVersion);
  list->StoreDB(&part);
  // Drops the four bytes of version that the helper stream opens with, as the stream being built
  // already has its own at the start.
  std::string bytes = Bytes(part).substr(4);
  // The end mark is the last two bytes, so four zeros placed just before it stand where the old id
  // was. Version 29 gets them and 53 does not.
  if (version < kObjectFormVersion) bytes.insert(bytes.size() - 2, 4, '\0');
  s->StorePart(bytes.data(), long(bytes.size()));
}

// An index of an older version with no customers: an empty list of each
// kind, the stamp and, from 54, one group "north" (from 74 before the limbo
// list, before that after the stamp).
std::string Older(long version) {
  CDBStream out(version);
  out.SetDataDepth(kCustDepthListEntry);
  CCustomerList customers;
  CLimboList limbos;
  // A count of one, the file reference and the group's stamp. It is kept apart because its place
  // in the index depends on the version.
  auto groups = [&] {
    out.StoreLong(1);
    StoreMiddleRef(&out, "north");
    out.StoreUnsignedLong(11);
  };
  StoreEmptyList(&out, &customers, version);
  if (version >= contactindex::kGroupsFirstVersion) groups();
  StoreEmptyList(&out, &limbos, version);
  out.StoreUnsignedLong(kStamp);
  // The two conditions exclude each other, so the groups are written at most once. Version 73
  // gives customers, limbos, stamp, groups; 74 gives customers, groups, limbos, stamp; 53 has no
  // groups at all.
  if (version >= contactindex::kFirstGroupsVersion && version < contactindex::kGroupsFirstVersion) groups();
  return Bytes(out);
}

TEST_F(IndexFormTest, WhatIsWrittenReadsBackWholeWithTheGroupsInTheirOrder) {
  const Read r = ReadIndex(Bytes(*Written()));
  EXPECT_EQ(r.customers, 2);
  ASSERT_EQ(r.content.groups.size(), 2u);
  // "north" and "south" both have five letters, so it is the stamps 11 and 12 below that prove the
  // order.
  EXPECT_EQ(r.content.groups[0].file.name[0], 5);
  EXPECT_EQ(r.content.groups[0].stamp, 11u);
  EXPECT_EQ(r.content.groups[1].stamp, 12u);
  EXPECT_EQ(r.limbos, 1);
  EXPECT_EQ(r.limboTime, kGone);
  EXPECT_EQ(r.content.registryStamp, kStamp);
  EXPECT_FALSE(r.content.groupsDamaged);
}

TEST_F(IndexFormTest, OlderVersionsReadTheirOwnOrder) {
  // The versions stand on both sides of each change in layout: 53 and 54 where groups begin, 73
  // and 74 where they move.
  const struct {
    long version;
    size_t groups;
  } cases[] = {{29, 0}, {53, 0}, {54, 1}, {73, 1}, {74, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.version);
    const Read r = ReadIndex(Older(c.version));
    EXPECT_EQ(r.content.registryStamp, kStamp);
    // Stops here on a wrong count, so that the first group is not looked at when there is none.
    ASSERT_EQ(r.content.groups.size(), c.groups);
    if (c.groups) {
      EXPECT_EQ(r.content.groups[0].stamp, 11u);
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(r.content.groups[0].file.name + 1), 5), "north");
    }
    EXPECT_FALSE(r.content.groupsDamaged);
  }
}

TEST_F(IndexFormTest, VersionsNeverWrittenAreRefused) {
  // 28 is just below 29, the oldest version read above. The refusal must come as a CException with
  // this code, and a normal return counts as a failure.
  for (const long version : {28L, 81L}) {
    CDBStream out(version);
    out.StoreLong(0);
    CDBStream in(static_cast<const char*>(*out.GetDBHandle()), out.GetStoredLength());
    CCustomerList customers;
    CLimboList limbos;
    try {
      contactindex::LoadContent(&in, &customers, &limbos);
      ADD_FAILURE() << version << " was read";
    } catch (const CException& e) {
      EXPECT_EQ(e.Code(), kFailEndOfData);
    }
  }
}

// Where the fields of the written index begin, found by writing its parts.
TEST_F(IndexFormTest, DamagedIndexesLoseOnlyTheDamagedPartAndReadNothingOutside) {
  const std::string whole = Bytes(*Written());
  // The group count follows the customers: find it as the first place the
  // bytes 00 00 00 02 follow an end of list.
  CCustomerList customers;
  customers.Append(Listed(full.get(), "dale"));
  customers.Append(Listed(full.get(), "north", 5));
  // Writes the same customers at the same version and depth as the index does, so the length of
  // this stream is the offset of the group count.
  CDBStream head(contactindex::kIndexVersion);
  head.SetDataDepth(kCustDepthListEntry);
  customers.StoreDB(&head);
  customers.DeleteItems();
  const size_t countAt = size_t(head.GetStoredLength());
  // Confirms the offset against the known count of two before any damage is made there.
  ASSERT_EQ(whole.substr(countAt, 4), std::string("\0\0\0\2", 4));
  // The limbo list begins after the two group entries.
  CDBStream groups(contactindex::kIndexVersion);
  for (const char* name : {"north", "south"}) {
    const FileRef ref = RefNamed(name);
    groups.StoreFileRef(&ref);
    groups.StoreUnsignedLong(0);
  }
  // Skips the four bytes of the count, then adds the length of two entries. The helper stream's
  // own version, four bytes, is taken off because the index has it only at its start.
  const size_t limboAt = countAt + 4 + size_t(groups.GetStoredLength() - 4);

  // Swaps the four count bytes and leaves the rest alone, so the count is the only thing wrong.
  auto withCount = [&](std::string count) { return whole.substr(0, countAt) + count + whole.substr(countAt + 4); };
  // The counts are 4096, 2,147,483,647 and, read as signed, -1. Cutting at limboAt - 3 leaves one
  // byte of the second group's stamp, so the first group is kept. With the final stamp cut, the
  // limbo list is whole in the data but still expected to come back empty.
  const struct {
    const char* what;
    std::string bytes;
    size_t groups;
    bool damaged;
    long limbos;
    unsigned long stamp;
  } cases[] = {
      {"a group count past the data", withCount(std::string("\0\0\x10\0", 4)), 0, true, 0, 0},
      {"a huge group count", withCount("\x7F\xFF\xFF\xFF"), 0, true, 0, 0},
      {"a negative group count", withCount("\xFF\xFF\xFF\xFF"), 0, true, 0, 0},
      {"the second group entry cut", whole.substr(0, limboAt - 3), 1, true, 0, 0},
      {"a cut limbo list", whole.substr(0, limboAt + 6), 2, false, 0, 0},
      {"the stamp cut", whole.substr(0, whole.size() - 2), 2, false, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Read r = ReadIndex(c.bytes);
    EXPECT_EQ(r.customers, 2) << "the customers are kept";
    EXPECT_EQ(r.content.groups.size(), c.groups);
    // Damage after the groups does not mark them. When they are damaged themselves, the place
    // where the limbo list starts is lost, so the limbos and the stamp are given up too.
    EXPECT_EQ(r.content.groupsDamaged, c.damaged);
    EXPECT_EQ(r.limbos, c.limbos);
    EXPECT_EQ(r.content.registryStamp, c.stamp) << "0 makes the next build check every file";
  }
}

TEST_F(IndexFormTest, ACutCustomerListFailsAndLeavesNoCustomer) {
  const std::string whole = Bytes(*Written());
  // Only 60 bytes are offered, which ends the data inside the customer list. Unlike damage further
  // on, this throws, and customers already read must not be left in the list.
  CDBStream in(whole.data(), 60);
  CCustomerList customers;
  CLimboList limbos;
  EXPECT_ANY_THROW(contactindex::LoadContent(&in, &customers, &limbos));
  EXPECT_EQ(customers.GetNumItems(), 0);
}

class OlderIndexNameTest : public CustomerFilesTest {
 protected:
  // Each file holds its own name as text, so after a rename the content still tells which file it
  // was.
  void Make(const char* name) { std::ofstream(folder / name) << name; }
  bool Renamed() {
    // Only the volume and folder of this reference are used, and no file called "probe" is made.
    const plat::FSSpec probe = Spec("probe");
    return contactindex::RenameOlderIndex(probe.vRefNum, probe.parID);
  }
  std::string IndexText() {
    std::ifstream in(folder / contactindex::IndexFileName());
    // If the index file does not exist, the stream yields no characters and the result is the
    // empty text that the table expects.
    return {std::istreambuf_iterator<char>(in), {}};
  }
};

TEST_F(OlderIndexNameTest, TheFirstOlderNameFoundBecomesTheIndexName) {
  EXPECT_EQ(contactindex::IndexFileName(), "Contact List.cdx");
  // Both "Contact List" and "Kontaktlista" are preferred to "Contact summary", though it is
  // created first. A file that already has the current name stops any rename, and its content
  // stays as it was.
  const struct {
    std::vector<const char*> files;
    bool renamed;
    const char* index;  // what the index file then holds ("" none)
  } cases[] = {
      {{"Kontaktlista"}, true, "Kontaktlista"},
      {{"Contact summary", "Kontaktlista"}, true, "Kontaktlista"},
      {{"Contact summary", "Contact List"}, true, "Contact List"},
      {{"Contact List.cdx", "Kontaktlista"}, false, "Contact List.cdx"},
      {{"Other"}, false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index);
    // The folder is cleared for each case, because an index left by the one before would block the
    // next rename.
    for (const auto& entry : fs::directory_iterator(folder)) fs::remove(entry.path());
    for (const char* name : c.files) Make(name);
    EXPECT_EQ(Renamed(), c.renamed);
    EXPECT_EQ(IndexText(), c.index);
  }
}

TEST(ReadAgain, WhichListedCustomersAreReadFromTheirFiles) {
  using contactindex::ReadAgainFacts;
  constexpr long kNow = contactindex::kIndexVersion;
  // The file's version, the last fact, matters only when the index is older: version 70 is left
  // alone under a current index, while 79 is read again under index 73. A missing file is not read
  // even when everything is rebuilt, and a customer inside a group file is not read for its
  // version.
  const struct {
    const char* what;
    ReadAgainFacts facts;
    long indexVersion;
    bool loadAll;
    bool read;
  } cases[] = {
      {"known by its file only", {kCustDepthReference, 5, 0, true, 80}, kNow, false, true},
      {"known by its file only, file gone", {kCustDepthReference, 5, 0, false, -1}, kNow, false, false},
      {"rebuilding from the files", {kCustDepthListEntry, 5, 0, true, 80}, kNow, true, true},
      {"rebuilding, file gone", {kCustDepthListEntry, 5, 0, false, -1}, kNow, true, false},
      {"never dated", {kCustDepthListEntry, 0, 0, true, 80}, kNow, false, true},
      {"listed and dated", {kCustDepthListEntry, 5, 0, true, 70}, kNow, false, false},
      {"older index, older file", {kCustDepthListEntry, 5, 0, true, 79}, 73, false, true},
      {"older index, unreadable file", {kCustDepthListEntry, 5, 0, true, -1}, 73, false, true},
      {"older index, current file", {kCustDepthListEntry, 5, 0, true, 80}, 73, false, false},
      {"older index, inside a group file", {kCustDepthListEntry, 5, 4, true, 60}, 73, false, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(contactindex::MustReadAgain(c.facts, c.indexVersion, c.loadAll), c.read) << c.what;
}

TEST_F(OlderIndexNameTest, AFileFormatVersionIsItsFirstFourBytes) {
  // The bytes are big-endian: 00 00 00 50 is 80 and 00 00 01 02 is 258. Lengths are given
  // explicitly because the texts begin with zeros. Fewer than four bytes give -1, the same answer
  // as for a missing file.
  const struct {
    std::string bytes;
    long version;
  } cases[] = {
      {std::string("\0\0\0\x50rest", 8), 80},
      {std::string("\0\0\x01\x02", 4), 258},
      {std::string("\0\0\0", 3), -1},
      {"", -1},
  };
  for (const auto& c : cases) {
    // The temporary stream closes at the end of this statement, so the bytes are in the file
    // before it is read. Opening it again replaces what the case before wrote.
    std::ofstream(folder / "cust", std::ios::binary) << c.bytes;
    EXPECT_EQ(contactindex::FileFormatVersion(Spec("cust")), c.version) << c.bytes.size();
  }
  EXPECT_EQ(contactindex::FileFormatVersion(Spec("missing")), -1);
}

}  // namespace contact_index_form_test
}  // namespace recordstest
