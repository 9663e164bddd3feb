// Files large enough to keep an index log: the room a writer grows the file
// by ahead of its blocks, what readers and the writer itself read meanwhile,
// free runs found far into a long index, and a save as one commit.

#include <cstdint>
#include <string>
#include <vector>

#include "store/recordfile/CRecordFile.h"
#include "tests/store/recordfile/RecordFileTestSupport.h"

namespace c_record_file_large_test {

using namespace rftest;

class LargeFile : public ScratchDir {
 protected:
  // Checks that the record reads back as written, through `file`'s own lock.
  static void ExpectRecord(CRecordFile& file, std::int32_t id, std::uint32_t version, std::size_t length,
                           const char* who) {
    Rec r;
    ASSERT_TRUE(file.GetRecordCopy(&r, kCust, id).Ok()) << who << " " << id;
    ASSERT_NE(r.data, nullptr) << who << " " << id;
    EXPECT_EQ(BytesOf(r), Payload(id, version, length)) << who << " " << id;
  }
};

// A writer that grows the file while a reader keeps it open: both read every
// new record at once, although it lies past the length either saw when it
// last loaded the index, and the closed file is the plain layout again with
// exactly the slack behind its last block.
TEST_F(LargeFile, RecordsPastTheLengthLastSeenAreReadAndCloseLeavesThePlainLayout) {
  const std::string path = PathOf("large");
  constexpr std::int32_t kFirst = 1100;  // enough entries that commits go to the log
  {
    CRecordFile writer;
    ASSERT_TRUE(writer.CreateFile(path).Ok());
    for (std::int32_t id = 1; id <= kFirst; ++id) {
      Rec r(kCust, id, Payload(id, 1, 100));
      ASSERT_TRUE(writer.AddRecord(&r).Ok()) << id;
    }
  }
  CRecordFile writer, reader;
  ASSERT_TRUE(writer.OpenFile(path, true).Ok());
  ASSERT_TRUE(reader.OpenFile(path, false).Ok());
  ExpectRecord(reader, 1, 1, 100, "reader");
  ExpectRecord(writer, 2, 1, 100, "writer");
  const std::size_t lengthBefore = ReadFile(path).size();
  bool grewAhead = false;
  for (std::int32_t id = kFirst + 1; id <= kFirst + 400; ++id) {
    Rec r(kCust, id, Payload(id, 1, 200));
    ASSERT_TRUE(writer.AddRecord(&r).Ok()) << id;
    ExpectRecord(writer, id, 1, 200, "writer");
    ExpectRecord(reader, id, 1, 200, "reader");
    const OnDisk d = Decode(ReadFile(path));
    grewAhead |= d.fileLength > lengthBefore + 400 * 200 + 1000;
  }
  // Edits move records behind the others, into the room grown ahead.
  for (std::int32_t id = 1; id <= 50; ++id) {
    Rec r(kCust, id, Payload(id, 2, 300));
    ASSERT_TRUE(writer.UpdateRecord(&r).Ok()) << id;
    ExpectRecord(reader, id, 2, 300, "reader");
  }
  EXPECT_TRUE(reader.HoldFile(CRecordFile::LockKind::shared).Ok());
  ExpectRecord(reader, kFirst + 400, 1, 200, "holding reader");
  EXPECT_TRUE(reader.ReleaseFile().Ok());
  writer.CloseFile();
  reader.CloseFile();

  const Bytes bytes = ReadFile(path);
  const OnDisk d = Decode(bytes);
  ASSERT_EQ(d.count, kFirst + 400);
  EXPECT_EQ(d.fileLength, std::size_t(d.entries.back().End()) + 1000);
  for (std::size_t i = 0; i < d.entries.size(); ++i) {
    const RecordIndex& e = d.entries[i];
    if (i > 0) {
      ASSERT_LE(d.entries[i - 1].End(), e.offset);
    }
    const auto parsed = ParsePayload(bytes.data() + e.offset, std::size_t(e.length));
    ASSERT_TRUE(parsed) << e.recordID;
    EXPECT_EQ(parsed->id, e.recordID);
    EXPECT_EQ(parsed->version, e.recordID <= 50 ? 2u : 1u) << e.recordID;
  }
  // Growing ahead is what the writer did on the way; the closed file keeps none of it.
  EXPECT_TRUE(grewAhead);
}

// Gaps large enough for new blocks only far into the index, behind many
// that are too small: every new block finds one, rather than going behind
// the last block.
TEST_F(LargeFile, FirstFitReachesGapsFarIntoALongIndex) {
  // Blocks of 150 bytes with a 150-byte gap behind every ninth, then blocks
  // of 300 bytes with 300-byte gaps alike; spare slots for the new entries.
  constexpr std::int32_t kSlots = 4000;
  const std::uint32_t indexLength = 12 + 16 * kSlots;
  std::vector<RecordIndex> entries;
  std::vector<Bytes> blocks;
  std::int32_t at = std::int32_t(indexLength);
  for (std::int32_t id = 1; id <= kSlots; ++id) {
    const std::int32_t length = id <= 3000 ? 150 : 300;
    if (id % 10 != 0) {
      entries.push_back({.recordID = id, .recordType = kCust, .offset = at, .length = length});
      blocks.push_back(Payload(id, 1, std::size_t(length)));
    }
    at += length;
  }
  const std::int64_t lastEnd = entries.back().End();
  Bytes image = BuildFile(80, indexLength, entries, std::size_t(lastEnd) + 1000);
  for (std::size_t i = 0; i < entries.size(); ++i)
    std::copy(blocks[i].begin(), blocks[i].end(), image.begin() + entries[i].offset);
  const std::string path = PathOf("gaps");
  WriteFile(path, image);

  CRecordFile file;
  ASSERT_TRUE(file.OpenFile(path, true).Ok());
  file.SetCacheSizes(1000, 1000, 1000);  // the index keeps its spare slots
  constexpr std::int32_t kNew = 60;
  for (std::int32_t id = 5001; id <= 5000 + kNew; ++id) {
    Rec r(kCust, id, Payload(id, 1, 250));
    ASSERT_TRUE(file.AddRecord(&r).Ok()) << id;
  }
  file.CloseFile();

  const Bytes bytes = ReadFile(path);
  const OnDisk after = Decode(bytes);
  ASSERT_EQ(after.count, std::int32_t(entries.size()) + kNew);
  int behind = 0;
  for (const RecordIndex& e : after.entries) {
    if (e.recordID > 5000 && e.End() > lastEnd) ++behind;
    const auto parsed = ParsePayload(bytes.data() + e.offset, std::size_t(e.length));
    ASSERT_TRUE(parsed) << e.recordID;
    EXPECT_EQ(parsed->id, e.recordID);
  }
  EXPECT_EQ(behind, 0) << "new blocks placed behind the last instead of in the gaps";
}

int gIndexWrites = 0;
int gLogFlushes = 0;
void CountSteps(int, CRecordFile::CommitStep step) {
  if (step == CRecordFile::CommitStep::indexWritten) ++gIndexWrites;
  if (step == CRecordFile::CommitStep::journalWritten) ++gLogFlushes;
}

// A document's save into a file another writer closed: a thousand changed
// records, of every size change, go to the disk in one commit with one flush,
// the index area untouched until the file is closed; and every record reads
// back afterwards.
TEST_F(LargeFile, ASaveOfAThousandRecordsIsOneCommit) {
  struct Case {
    const char* what;
    std::int32_t records;
  };
  const Case cases[] = {{"a thousand records", 1000}, {"twenty thousand records", 20000}};
  for (const Case& c : cases) {
    const std::string path = PathOf(std::string("save") + std::to_string(c.records));
    {
      CRecordFile writer;
      ASSERT_TRUE(writer.CreateFile(path).Ok());
      ASSERT_TRUE(writer.BeginChanges().Ok());
      for (std::int32_t id = 1; id <= c.records; ++id) {
        Rec r(kCust, id, Payload(id, 1, 100 + std::size_t(id) % 200));
        ASSERT_TRUE(writer.AddRecord(&r).Ok()) << id;
      }
      ASSERT_TRUE(writer.CommitChanges().Ok());
    }
    CRecordFile file;
    ASSERT_TRUE(file.OpenFile(path, true).Ok());
    ExpectRecord(file, 1, 1, 101, c.what);
    gIndexWrites = gLogFlushes = 0;
    CRecordFile::SetCommitHook(CountSteps);
    ASSERT_TRUE(file.BeginChanges().Ok());
    auto sizeOf = [](std::int32_t id) { return std::size_t(50 + id % 3 * 100); };
    for (std::int32_t id = 1; id <= 1000; ++id) {
      Rec r(kCust, id, Payload(id, 2, sizeOf(id)));
      ASSERT_TRUE(file.UpdateRecord(&r).Ok()) << id;
    }
    const RecordStatus committed = file.CommitChanges();
    CRecordFile::SetCommitHook(nullptr);
    ASSERT_TRUE(committed.Ok()) << c.what;
    EXPECT_EQ(gLogFlushes, 1) << c.what;
    EXPECT_EQ(gIndexWrites, 0) << c.what;
    ASSERT_TRUE(file.ReleaseFile().Ok());
    CRecordFile reader;
    ASSERT_TRUE(reader.OpenFile(path, false).Ok());
    for (std::int32_t id = 1; id <= 1000; id += 37) ExpectRecord(reader, id, 2, sizeOf(id), c.what);
    file.CloseFile();
    for (std::int32_t id = 1; id <= c.records; id += 97)
      ExpectRecord(reader, id, id <= 1000 ? 2 : 1, id <= 1000 ? sizeOf(id) : 100 + std::size_t(id) % 200, c.what);
  }
}

// A save keeps its records' bytes back until its commit: within the save
// they read back as changed, blocks moved aside for a growing index keep
// them, the commit leaves every record as last written, and a save given up
// after a failed change leaves the file as it was before the save.
TEST_F(LargeFile, RecordsKeptBackByASaveReadAndMoveAsWritten) {
  struct Case {
    const char* what;
    std::int32_t records;  // in the file before the save
    bool fail;             // a change of a record that is not there ends the save
  };
  const Case cases[] = {
      {"a small file", 60, false},
      {"a file with a log", 1100, false},
      {"a small file, save given up", 60, true},
      {"a file with a log, save given up", 1100, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = PathOf(std::string("kept") + std::to_string(c.records) + (c.fail ? "f" : ""));
    {
      CRecordFile writer;
      ASSERT_TRUE(writer.CreateFile(path).Ok());
      for (std::int32_t id = 1; id <= c.records; ++id) {
        Rec r(kCust, id, Payload(id, 1, 80));
        ASSERT_TRUE(writer.AddRecord(&r).Ok()) << id;
      }
    }
    CRecordFile file;
    ASSERT_TRUE(file.OpenFile(path, true).Ok());
    ASSERT_TRUE(file.BeginChanges().Ok());
    for (std::int32_t id = 1; id <= c.records; id += 2) {
      Rec r(kCust, id, Payload(id, 2, 40 + std::size_t(id) % 3 * 60));
      ASSERT_TRUE(file.UpdateRecord(&r).Ok()) << id;
    }
    ExpectRecord(file, 1, 2, 40 + 1 % 3 * 60, "within the save");
    // New records past the index's spare slots move the first blocks,
    // some of them just kept back, behind the longer index.
    const std::int32_t added = 200;
    for (std::int32_t id = c.records + 1; id <= c.records + added; ++id) {
      Rec r(kCust, id, Payload(id, 2, 120));
      ASSERT_TRUE(file.AddRecord(&r).Ok()) << id;
    }
    for (std::int32_t id = 1; id <= 9; ++id)
      ExpectRecord(file, id, id % 2 ? 2 : 1, id % 2 ? 40 + std::size_t(id) % 3 * 60 : 80, "within the save");
    if (c.fail) {
      Rec missing(kCust, 999999, Payload(999999, 2, 50));
      EXPECT_FALSE(file.UpdateRecord(&missing).Ok());
    }
    ASSERT_TRUE(file.CommitChanges().Ok());
    ASSERT_TRUE(file.ReleaseFile().Ok());
    file.CloseFile();
    CRecordFile reader;
    ASSERT_TRUE(reader.OpenFile(path, false).Ok());
    plat::SInt32 count = 0;
    ASSERT_TRUE(reader.CountRecords(kCust, &count).Ok());
    EXPECT_EQ(count, c.records + (c.fail ? 0 : added));
    for (std::int32_t id = 1; id <= c.records; ++id) {
      const bool changed = !c.fail && id % 2 == 1;
      ExpectRecord(reader, id, changed ? 2 : 1, changed ? 40 + std::size_t(id) % 3 * 60 : 80, "after the save");
    }
    if (!c.fail)
      for (std::int32_t id = c.records + 1; id <= c.records + added; ++id) ExpectRecord(reader, id, 2, 120, "added");
  }
}

}  // namespace c_record_file_large_test
