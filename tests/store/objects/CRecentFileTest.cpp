/*
 * Checks how a recent-file entry is written to a stream and read back, alone and inside a list.
 * Entry builds the objects, Stored turns them into bytes and Reading wraps those bytes for LoadDB,
 * while one fixed byte string pins the layout itself. The list test then cuts the bytes short to
 * see what a failed load leaves behind.
 */
#include "store/objects/CRecentFile.h"

#include <gtest/gtest.h>

#include <memory>

#include "ObjectTestSupport.h"
#include "store/objects/CObjectList.h"

namespace c_recent_file_test {

using namespace objtest;

// Hands back a heap object that the caller must take over.
CRecentFile* Entry(const char* name, OSType type, long sub, long kind) {
  auto* e = new CRecentFile;
  e->name = name;
  e->fileType = type;
  e->subContactID = sub;
  e->windowKind = kind;
  return e;
}

TEST(RecentFiles, StoredFormAndRoundTrip) {
  std::unique_ptr<CRecentFile> entry(Entry("Ann", FourCC("Cust"), 7, -1));
  // Tag 16966, no file, the type's portable code ".cus", sub-contact 7,
  // window kind -1, the name.
  const Bytes golden = Hex("42 46 00 2E 63 75 73 00 00 00 07 FF FF FF FF 41 6E 6E 00");
  EXPECT_EQ(ToHex(Stored(*entry)), ToHex(golden));

  struct Case {
    OSType type;
    const char* why;
  };
  const Case cases[] = {{FourCC("Cust"), "a type with an extension code"},
                        {FourCC("Zzzz"), "a type the table does not know comes back as it was"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    std::unique_ptr<CRecentFile> out(Entry("Bob’s quote", c.type, 0, 3));
    auto s = Reading(kStreamVersion, Stored(*out));
    CRecentFile in;
    in.LoadDB(s.get());
    EXPECT_EQ(in.fileType, c.type);
    EXPECT_EQ(in.subContactID, 0);
    EXPECT_EQ(in.windowKind, 3);
    EXPECT_STREQ(static_cast<const char*>(in.name), "Bob’s quote");
  }
}

TEST(RecentFiles, ADamagedEntryFailsWithSevenAndKeepsTheEntriesBefore) {
  std::unique_ptr<CObjectList> source(NewRecentList());
  source->Append(Entry("first", FourCC("TEXT"), 0, 1));
  source->Append(Entry("second", FourCC("TEXT"), 4, 2));
  const Bytes whole = Stored(*source);
  const Bytes cut(whole.begin(), whole.end() - 6);  // inside the second name

  std::unique_ptr<CObjectList> loaded(NewRecentList());
  auto s = Reading(kStreamVersion, cut);
  EXPECT_EQ(FailureOf([&] { loaded->LoadDB(s.get()); }), kFailEndOfData);
  // Whether the half-read second entry is in the list is left open; this check also guards
  // NthItem(1) below.
  ASSERT_GE(loaded->GetNumItems(), 1);
  EXPECT_STREQ(static_cast<const char*>(static_cast<CRecentFile*>(loaded->NthItem(1))->name), "first");

  // The same bytes uncut load both entries, so the failure above comes from the cut.
  std::unique_ptr<CObjectList> whole2(NewRecentList());
  auto s2 = Reading(kStreamVersion, whole);
  whole2->LoadDB(s2.get());
  ASSERT_EQ(whole2->GetNumItems(), 2);
  EXPECT_EQ(static_cast<CRecentFile*>(whole2->NthItem(2))->subContactID, 4);
}

}  // namespace c_recent_file_test
