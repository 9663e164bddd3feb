// Compaction: when it runs, and that it moves blocks in place so that other
// users keep the very file they have open.

#include <sys/stat.h>

#include "store/recordfile/CRecordFile.h"
#include "tests/store/recordfile/RecordFileTestSupport.h"

namespace c_record_file_compaction_test {

using namespace rftest;

// Index length of the built files: a 12-byte header and room for 50 entries of 16 bytes, 12 + 16 *
// 50 = 812. Data blocks start right behind it.
constexpr std::int32_t L = 812;

struct ThresholdCase {
  const char* what;
  std::vector<RecordIndex> entries;
  // Percentage of the data area that must be free before blocks are moved; -1 turns off both
  // moving and shrinking.
  std::int16_t threshold;
  bool compacted;
  std::size_t fileLength;  // after the call
};

// In the first row the blocks span L to L + 1000 and use 501 bytes, so 499 are free, 49.9 percent:
// nothing moves, and the file is cut to the last block's end plus 1,000. In the second, 500 free
// bytes reach 50 percent: the index grows to 12 + 16 * 52 = 844 bytes and the file ends at 844 +
// 500 + 1000 = 2344.
const ThresholdCase thresholdCases[] = {
    {"499 free bytes of 1,000 are not enough", {{1, kCust, L, 251}, {2, kCust, L + 750, 250}}, 50, false,
     L + 1000 + 1000},
    {"500 free bytes of 1,000 are", {{1, kCust, L, 250}, {2, kCust, L + 750, 250}}, 50, true,
     12 + 16 * 52 + 500 + 1000},
    {"a threshold of -1 neither compacts nor shrinks", {{1, kCust, L, 250}, {2, kCust, L + 750, 250}}, -1, false,
     8000},
    {"no entries: only shrunk", {}, 50, false, L + 1000},
    {"an empty data area: only shrunk", {{1, kCust, L, 0}}, 50, false, L + 1000},
    {"a lower threshold compacts sooner", {{1, kCust, L, 600}, {2, kCust, L + 700, 300}}, 10, true,
     12 + 16 * 52 + 900 + 1000},
};

class Compaction : public ScratchDir {};

TEST_F(Compaction, RunsWhenTheGapsReachTheThreshold) {
  for (const ThresholdCase& c : thresholdCases) {
    const std::string path = PathOf("c");
    // The file starts at 8,000 bytes, longer than any expected result, so shrinking shows in its
    // length.
    Bytes bytes = BuildFile(80, L, c.entries, 8000);
    for (const RecordIndex& e : c.entries) {
      const Bytes p = Payload(e.recordID, 1, std::size_t(e.length));
      // The zero-length entry gets no payload; the read-back loop below skips it by the same
      // limit.
      if (e.length >= 16) std::copy(p.begin(), p.end(), bytes.begin() + e.offset);
    }
    WriteFile(path, bytes);
    CRecordFile file;
    ASSERT_TRUE(file.OpenFile(path, true).Ok());
    file.SetCompactionThreshold(c.threshold);
    ASSERT_TRUE(file.CompactFile().Ok()) << c.what;
    file.CloseFile();

    const OnDisk d = Decode(ReadFile(path));
    EXPECT_EQ(d.fileLength, c.fileLength) << c.what;
    EXPECT_EQ(d.count, std::int32_t(c.entries.size())) << c.what;
    if (c.compacted) {
      // Packed blocks follow the index without gaps, in the order of their entries.
      std::int32_t at = std::int32_t(d.indexLength);
      for (const RecordIndex& e : d.entries) {
        EXPECT_EQ(e.offset, at) << c.what;
        at += e.length;
      }
    } else if (!c.entries.empty()) {
      // Shrinking alone must leave the ids, types, offsets and lengths as they were.
      EXPECT_EQ(d.entries, c.entries) << c.what;
    }
    // A fresh object has to take everything from the disk, so nothing the first one kept in memory
    // can hide a bad move.
    CRecordFile again;
    ASSERT_TRUE(again.OpenFile(path, false).Ok());
    for (const RecordIndex& e : c.entries) {
      if (e.length < 16) continue;
      Rec r;
      ASSERT_TRUE(again.GetRecordCopy(&r, e.recordType, e.recordID).Ok());
      EXPECT_EQ(BytesOf(r), Payload(e.recordID, 1, std::size_t(e.length))) << c.what;
    }
    std::filesystem::remove(path);
  }
}

TEST_F(Compaction, HappensInPlaceSoOtherUsersKeepWritingTheSameFile) {
  const std::string path = PathOf("shared");
  CRecordFile me, other;
  ASSERT_TRUE(me.CreateFile(path).Ok());
  ASSERT_TRUE(other.OpenFile(path, true).Ok());
  for (int i = 0; i < 40; ++i) {
    Rec r(kCust, i, Payload(i, 1, 50 + 13 * i));
    ASSERT_TRUE(me.AddRecord(&r).Ok());
  }
  struct stat before {};
  ASSERT_EQ(stat(path.c_str(), &before), 0);
  // Removing most records makes compaction due; it runs when the file is let go.
  ASSERT_TRUE(me.HoldFile(CRecordFile::LockKind::exclusive).Ok());
  for (int i = 0; i < 40; ++i) {
    // Ten records stay, 0, 4 and so on to 36. They hold 2,840 of the 12,140 bytes added, so about
    // three quarters of the data is gaps.
    if (i % 4 == 0) continue;
    ASSERT_TRUE(me.RemoveRecord(kCust, i).Ok());
  }
  ASSERT_TRUE(me.ReleaseFile().Ok());
  const OnDisk d = Decode(ReadFile(path));
  ASSERT_EQ(d.entries.front().offset, std::int32_t(d.indexLength)) << "not compacted";

  // The other user's open file is still the file: its change reaches me.
  Rec theirs(kNote, 1, Payload(1, 9, 300));
  ASSERT_TRUE(other.AddRecord(&theirs).Ok());
  struct stat after {};
  ASSERT_EQ(stat(path.c_str(), &after), 0);
  // Writing a packed copy and renaming it over the old file would change the inode, and the other
  // user would go on writing to a file nobody else opens.
  EXPECT_EQ(after.st_ino, before.st_ino);
  Rec seen;
  ASSERT_TRUE(me.GetRecordCopy(&seen, kNote, 1).Ok());
  EXPECT_EQ(BytesOf(seen), Payload(1, 9, 300));
  // The blocks moved after the other user opened the file, so it must find them at their new
  // offsets.
  for (int i = 0; i < 40; i += 4) {
    Rec r;
    ASSERT_TRUE(other.GetRecordCopy(&r, kCust, i).Ok());
    EXPECT_EQ(BytesOf(r), Payload(i, 1, 50 + 13 * i)) << i;
  }
}

struct PackCase {
  const char* what;
  std::vector<std::size_t> sizes;  // records added in this order
  std::vector<int> removed;        // by their position in `sizes`
};
// In the second row the first gap is 100 bytes and the block behind it 200, so that block cannot
// move down without overlapping its old place. The removed records there hold 700 of 1,350 bytes,
// just over half.
const PackCase packCases[] = {
    {"every other record gone", {40, 300, 41, 302, 42, 304, 43, 306, 44, 308, 45, 310}, {1, 3, 5, 7, 9, 11}},
    {"a first gap too small for what follows it", {100, 200, 50, 300, 50, 300, 50, 300}, {0, 3, 5}},
    {"a large gap in front of small blocks", {3000, 20, 2000, 20, 20}, {0, 2}},
    {"many small records", std::vector<std::size_t>(300, 20), {}},  // filled in below
};

TEST_F(Compaction, KeepsEveryRecordWhateverTheLayout) {
  // Taken by value because an empty removal list is filled in here. Two of every three records go,
  // so the number of sizes must not leave a remainder of 1 when divided by 3, or i + 1 would run
  // past the end; 300 is fine.
  for (PackCase c : packCases) {
    if (c.removed.empty())
      for (int i = 0; i < int(c.sizes.size()); i += 3) c.removed.push_back(i), c.removed.push_back(i + 1);
    const std::string path = PathOf("p");
    CRecordFile file;
    ASSERT_TRUE(file.CreateFile(path).Ok());
    // One hold around all the changes leaves compaction to the release, where it meets the
    // complete pattern of gaps.
    ASSERT_TRUE(file.HoldFile(CRecordFile::LockKind::exclusive).Ok());
    for (std::size_t i = 0; i < c.sizes.size(); ++i) {
      Rec r(kCust, std::int32_t(i), Payload(std::int32_t(i), 1, c.sizes[i]));
      ASSERT_TRUE(file.AddRecord(&r).Ok());
    }
    for (int i : c.removed) ASSERT_TRUE(file.RemoveRecord(kCust, i).Ok());
    ASSERT_TRUE(file.ReleaseFile().Ok());
    file.CloseFile();

    const OnDisk d = Decode(ReadFile(path));
    std::int64_t at = d.indexLength, total = 0;
    for (const RecordIndex& e : d.entries) {
      EXPECT_EQ(e.offset, at) << c.what;
      at = e.End();
      total += e.length;
    }
    EXPECT_EQ(d.fileLength, std::size_t(d.indexLength + total + 1000)) << c.what;
    CRecordFile again;
    ASSERT_TRUE(again.OpenFile(path, false).Ok());
    for (std::size_t i = 0; i < c.sizes.size(); ++i) {
      Rec r;
      ASSERT_TRUE(again.GetRecordCopy(&r, kCust, std::int32_t(i)).Ok());
      const bool gone = std::find(c.removed.begin(), c.removed.end(), int(i)) != c.removed.end();
      if (gone) {
        // Asking for a missing record is not an error: the call succeeds and leaves the data null.
        EXPECT_EQ(r.data, nullptr) << c.what << " " << i;
      } else {
        EXPECT_EQ(BytesOf(r), Payload(std::int32_t(i), 1, c.sizes[i])) << c.what << " " << i;
      }
    }
    std::filesystem::remove(path);
  }
}

TEST_F(Compaction, GrowsASmallIndexFirst) {
  const std::string path = PathOf("g");
  // An index of 44 bytes is 12 + 16 * 2, full with its two entries. Growing it to 844 bytes runs
  // over both blocks, at 44 and at 150, so they must be moved out of the way before the index is
  // written there.
  Bytes bytes = BuildFile(80, 44, {{1, kCust, 44, 20}, {2, kCust, 150, 20}}, 300);
  const Bytes a = Payload(1, 1, 20), b = Payload(2, 1, 20);
  std::copy(a.begin(), a.end(), bytes.begin() + 44);
  std::copy(b.begin(), b.end(), bytes.begin() + 150);
  WriteFile(path, bytes);
  CRecordFile file;
  ASSERT_TRUE(file.OpenFile(path, true).Ok());
  ASSERT_TRUE(file.CompactFile().Ok());
  const OnDisk d = Decode(ReadFile(path));
  EXPECT_EQ(d.indexLength, 12u + 16 * 52);
  ASSERT_EQ(d.count, 2);
  EXPECT_EQ(d.entries[0].offset, std::int32_t(d.indexLength));
  EXPECT_EQ(d.entries[1].offset, std::int32_t(d.indexLength) + 20);
  Rec r;
  // Read through the same object, whose own view of the offsets must have followed the move.
  ASSERT_TRUE(file.GetRecordCopy(&r, kCust, 2).Ok());
  EXPECT_EQ(BytesOf(r), b);
}

TEST_F(Compaction, LeavesTheFileSlackBehindTheLastBlock) {
  struct Case {
    const char* what;
    bool heldThroughout;
  };
  const Case cases[] = {{"each change on its own", false}, {"all under one hold", true}};
  for (const Case& c : cases) {
    const std::string path = PathOf("slack");
    // Both cases use the same path, so the file of the first must be gone before the second
    // creates its own.
    std::filesystem::remove(path);
    CRecordFile file;
    ASSERT_TRUE(file.CreateFile(path).Ok());
    if (c.heldThroughout) {
      ASSERT_TRUE(file.HoldFile(CRecordFile::LockKind::exclusive).Ok());
    }
    Rec a(kCust, 1, Payload(1, 1, 500)), b(kCust, 2, Payload(2, 1, 500));
    ASSERT_TRUE(file.AddRecord(&a).Ok());
    ASSERT_TRUE(file.AddRecord(&b).Ok());
    // Half the data area is free once the first is gone: compaction runs
    // when the file is let go.
    ASSERT_TRUE(file.RemoveRecord(kCust, 1).Ok());
    // In the case without a hold there is no matching HoldFile call, and the release must still
    // report success.
    ASSERT_TRUE(file.ReleaseFile().Ok());
    const OnDisk d = Decode(ReadFile(path));
    ASSERT_EQ(d.count, 1) << c.what;
    EXPECT_EQ(d.indexLength, 12u + 16 * 51) << c.what;
    EXPECT_EQ(d.entries[0].offset, std::int32_t(d.indexLength)) << c.what;
    // 828 bytes of index, the remaining block of 500 and 1,000 bytes of slack.
    EXPECT_EQ(d.fileLength, 2328u) << c.what;
    Rec r;
    ASSERT_TRUE(file.GetRecordCopy(&r, kCust, 2).Ok());
    EXPECT_EQ(BytesOf(r), Payload(2, 1, 500)) << c.what;
  }
}

}  // namespace c_record_file_compaction_test
