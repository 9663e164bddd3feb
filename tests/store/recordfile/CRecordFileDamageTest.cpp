// Damaged files: every form is refused with error 15 before anything of the
// size it claims is allocated, and nothing outside the file is read.

#include <atomic>
#include <cstdlib>
#include <new>

#include "store/recordfile/CRecordFile.h"
#include "tests/store/recordfile/RecordFileTestSupport.h"

using namespace rftest;

namespace {
// Constant-initialised, so it already holds zero when the tables below allocate their byte vectors
// before main runs.
std::atomic<std::size_t> gLargestAllocation{0};
}

// The replacements below pair malloc with free themselves.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

// Every allocation of this test program passes here, so a test can see the
// largest one made while a damaged file was read.
void* operator new(std::size_t size) {
  std::size_t seen = gLargestAllocation.load();
  // A failed exchange reloads `seen`, so the loop ends once this size is stored or another thread
  // has stored one at least as large.
  while (size > seen && !gLargestAllocation.compare_exchange_weak(seen, size)) {
  }
  // malloc may answer null for zero bytes, which would be taken for a failure here, so at least
  // one byte is asked for.
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  // Going through the throwing form gets this request measured too; the exception has to be caught
  // here, since one leaving a noexcept function ends the program.
  try {
    return operator new(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

constexpr std::uint32_t kSlot1 = 12 + 16;  // an index area of one slot

struct DamageCase {
  const char* what;
  Bytes file;
};

// Ends at 80 and begins right behind an index area of 60 bytes, which is the 12-byte header and
// three slots of 16.
const RecordIndex A{.recordID = 1, .recordType = kCust, .offset = 60, .length = 20};

// Most cases miss a limit narrowly. Two entries need 12 + 2 * 16 = 44 bytes, but kSlot1 gives 28;
// a block at 79 starts one byte before A ends; 190 + 11 is 201 in a file of 200. In the last case
// the end, summed in 32 bits, would wrap to -32 and seem to lie inside the file.
const DamageCase damageCases[] = {
    {"an empty file", {}},
    {"a file shorter than the header", {0, 0, 0, 80, 0, 0, 0}},
    {"a negative entry count", BuildFile(80, 12, {}, 100, -1)},
    {"an entry count of two billion", BuildFile(80, 0xFFFFFFF0, {}, 100, 0x7FFFFFFF)},
    {"an index length below the header", BuildFile(80, 8, {}, 100)},
    {"an index length too small for its entries", BuildFile(80, kSlot1, {A, {2, kCust, 90, 5}}, 200)},
    {"an index length past the end of the file", BuildFile(80, 201, {}, 200)},
    {"an index length of four gigabytes", BuildFile(80, 0xFFFFFFFF, {}, 200)},
    {"a negative offset", BuildFile(80, 60, {{1, kCust, -20, 10}}, 200)},
    {"a negative length", BuildFile(80, 60, {{1, kCust, 60, -1}}, 200)},
    {"a block inside the index area", BuildFile(80, 60, {{1, kCust, 40, 10}}, 200)},
    {"overlapping blocks", BuildFile(80, 60, {A, {2, kCust, 79, 10}}, 200)},
    {"blocks out of order", BuildFile(80, 60, {{2, kCust, 100, 10}, A}, 200)},
    {"a block running past the end", BuildFile(80, 60, {{1, kCust, 190, 11}}, 200)},
    {"a block of two gigabytes", BuildFile(80, 60, {{1, kCust, 60, 0x7FFFFFFF}}, 200)},
    {"a block whose end overflows", BuildFile(80, 60, {{1, kCust, 0x7FFFFFF0, 0x7FFFFFF0}}, 200)},
};

class DamagedFile : public ScratchDir {};

TEST_F(DamagedFile, IsRefusedWithError15BeforeAllocating) {
  for (const DamageCase& c : damageCases) {
    const std::string path = PathOf("damaged");
    WriteFile(path, c.file);
    CRecordFile file;
    // Opening succeeds even for these files; the damage is reported by the first call that needs
    // the index.
    ASSERT_TRUE(file.OpenFile(path, true).Ok());
    // Reset only now, so that building, writing and opening the file do not count towards the
    // limit checked below.
    gLargestAllocation = 0;
    bool has = true;
    const RecordStatus st = file.HasRecord(kCust, 1, &has);
    EXPECT_EQ(st.Message(), kErrIndexDamaged) << c.what;
    EXPECT_LT(gLargestAllocation.load(), 4096u) << c.what;
    // A refused index must not stay behind half loaded, where a later call could use it.
    EXPECT_EQ(file.Index(), nullptr) << c.what;
    // A change is refused alike, and leaves the bytes as they were.
    Rec r(kCust, 2, Bytes(10, 1));
    EXPECT_EQ(file.AddRecord(&r).Message(), kErrIndexDamaged) << c.what;
    file.CloseFile();
    // Compared after closing, so a write made by the close would show as well.
    EXPECT_EQ(ReadFile(path), c.file) << c.what;
  }
}

TEST_F(DamagedFile, FilesShorterThan512BytesStillOpen) {
  const std::string path = PathOf("small");
  // 28 bytes of index area and a 10-byte block make up the 38 bytes. The only slot is taken, and
  // the block begins directly behind it.
  Bytes bytes = BuildFile(80, kSlot1, {{.recordID = 4, .recordType = kCust, .offset = kSlot1, .length = 10}}, 38);
  std::fill(bytes.begin() + kSlot1, bytes.end(), 0x41);
  WriteFile(path, bytes);
  CRecordFile file;
  ASSERT_TRUE(file.OpenFile(path, true).Ok());
  Rec r;
  ASSERT_TRUE(file.GetRecordCopy(&r, kCust, 4).Ok());
  EXPECT_EQ(BytesOf(r), Bytes(10, 0x41));
  Rec added(kCust, 5, Bytes(10, 0x42));
  ASSERT_TRUE(file.AddRecord(&added).Ok());
  // The second entry needs the index area to reach byte 44, over the place where record 4 lay at
  // 28 to 38, so this read shows that its bytes survived the growth.
  ASSERT_TRUE(file.GetRecordCopy(&r, kCust, 4).Ok());
  EXPECT_EQ(BytesOf(r), Bytes(10, 0x41));
}

TEST_F(DamagedFile, ARecordIsNeverReadPastTheEndOfAShortenedFile) {
  const std::string path = PathOf("cut");
  CRecordFile file;
  ASSERT_TRUE(file.CreateFile(path).Ok());
  Rec r(kCust, 1, Bytes(100, 1));
  ASSERT_TRUE(file.AddRecord(&r).Ok());
  // The hold spans the lookup and the load, so the offset and length found stay in use while the
  // file is cut beneath them.
  ASSERT_TRUE(file.HoldFile(CRecordFile::LockKind::shared).Ok());
  std::int32_t offset = 0, length = 0;
  ASSERT_TRUE(file.FindRecord(kCust, 1, &offset, &length).Ok());
  // Someone cuts the file while this program still holds its index.
  ASSERT_EQ(truncate(path.c_str(), offset + 50), 0);
  Rec copy;
  // Only 50 of the record's 100 bytes are left, so the load has to fail rather than hand back a
  // partly filled record.
  EXPECT_EQ(file.LoadRecord(&copy, offset, length).Message(), kErrBadRecordBlock);
  ASSERT_TRUE(file.ReleaseFile().Ok());
  // With the hold released, the same cut counts as index damage, because the entry's block now
  // ends past the end of the file.
  EXPECT_EQ(file.GetRecordCopy(&copy, kCust, 1).Message(), kErrIndexDamaged);
}

}  // namespace

namespace {

// A journal as a crashed writer leaves it at the end of the file: pieces of
// the index, then the trailer with its checksum.
struct Piece {
  // Where the bytes belong, counted from the start of the file; a piece at 0 replaces the version.
  std::uint32_t offset;
  Bytes bytes;
};
// Each piece is stored as offset, length and bytes. The trailer adds 20 bytes: an 8-byte tag, the
// base, the body size and the checksum. One piece of 10 bytes thus makes a body of 18 and a
// journal of 38, and a 200-byte file grows to 238.
Bytes WithJournal(Bytes file, const std::vector<Piece>& pieces) {
  Bytes j;
  for (const Piece& p : pieces) {
    Put32(j, j.size(), p.offset);
    Put32(j, j.size(), std::uint32_t(p.bytes.size()));
    j.insert(j.end(), p.bytes.begin(), p.bytes.end());
  }
  // Taken before the tag is appended, so the size covers the pieces alone.
  const std::uint32_t bodySize = std::uint32_t(j.size());
  for (char c : std::string("VQIXJRNL")) j.push_back(static_cast<unsigned char>(c));
  Put32(j, j.size(), 0);  // the record file's base
  Put32(j, j.size(), bodySize);
  // The usual reflected CRC-32, worked out bit by bit over the pieces and the trailer written so
  // far. It has to be right, or a journal would be turned down for its checksum and not for the
  // offsets under test.
  std::uint32_t crc = 0xFFFFFFFF;
  for (unsigned char b : j) {
    crc ^= b;
    for (int k = 0; k < 8; ++k) crc = crc & 1 ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
  }
  Put32(j, j.size(), ~crc);
  file.insert(file.end(), j.begin(), j.end());
  return file;
}

// A sound file of one record, its block at 60.
Bytes OneRecord(std::uint32_t version = 80) {
  Bytes b = BuildFile(version, 60, {A}, 200);
  const Bytes p = Payload(1, 1, 20);
  std::copy(p.begin(), p.end(), b.begin() + 60);
  return b;
}

struct JournalCase {
  const char* what;
  Bytes file;
  bool opens;  // else error 15
};

// The index area ends at 60, so a piece at 60 lies outside and one of 20 bytes at 50 runs over to
// 70. The first three files have a sound index and open with the journal ignored. The last two
// start with version 99, which the piece at 0 would set back to 80; they differ only in the extra
// piece at 60, which shows that a journal is taken whole or not at all.
const JournalCase journalCases[] = {
    {"a piece over a record's block", WithJournal(OneRecord(), {{60, Bytes(10, 0x55)}}), true},
    {"a piece far past the end of the file", WithJournal(OneRecord(), {{0x7FFFFF00, Bytes(4, 1)}}), true},
    {"a piece running over the end of the index area", WithJournal(OneRecord(), {{50, Bytes(20, 0)}}), true},
    {"a damaged index and a journal that would mend it, but for one piece outside",
     WithJournal(OneRecord(99), {{0, {0, 0, 0, 80}}, {60, Bytes(4, 0)}}), false},
    {"a damaged index and a journal wholly inside the index area",
     WithJournal(OneRecord(99), {{0, {0, 0, 0, 80}}}), true},
};

TEST_F(DamagedFile, AJournalThatNamesBytesOutsideTheIndexIsNotTaken) {
  for (const JournalCase& c : journalCases) {
    const std::string path = PathOf("journal");
    WriteFile(path, c.file);
    CRecordFile file;
    ASSERT_TRUE(file.OpenFile(path, true).Ok());
    // Held exclusively, as a writer would, so that the read happens with the right to change the
    // file.
    ASSERT_TRUE(file.HoldFile(CRecordFile::LockKind::exclusive).Ok());
    Rec r;
    const RecordStatus st = file.GetRecordCopy(&r, kCust, 1);
    ASSERT_TRUE(file.ReleaseFile().Ok());
    file.CloseFile();
    const Bytes after = ReadFile(path);
    if (!c.opens) {
      EXPECT_EQ(st.Message(), kErrIndexDamaged) << c.what;
      // The refused journal stays in place too, since the whole file is compared.
      EXPECT_EQ(after, c.file) << c.what;
      continue;
    }
    ASSERT_TRUE(st.Ok()) << c.what;
    EXPECT_EQ(BytesOf(r), Payload(1, 1, 20)) << c.what;
    // Nothing outside the index area was written, and the file kept its length.
    EXPECT_EQ(after.size(), c.file.size()) << c.what;
    // Bytes 60 to 200 run from the end of the index area to the start of the journal. The index
    // area is left out because mending it may change it.
    EXPECT_TRUE(std::equal(after.begin() + 60, after.begin() + 200, c.file.begin() + 60)) << c.what;
  }
}

}  // namespace
