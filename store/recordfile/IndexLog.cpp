/*
 * Turns the log's header and its commit records into bytes and back, and works out where a log
 * lies and how much room it gets. Each record's checksum starts from the checksum of the record
 * before it, so records decode only in the order they were written, with the caller carrying the
 * sequence number and the seed from one to the next. Everything works on buffers in memory;
 * reading and writing the file is left to the caller.
 */
#include "store/recordfile/IndexLog.h"

#include <algorithm>
#include <cstring>

#include "store/recordfile/BigEndian.h"
#include "store/recordfile/IndexJournal.h"

namespace recfile {
namespace {

constexpr unsigned char kLogMagic[8] = {'V', 'Q', 'I', 'X', 'L', 'O', 'G', '1'};
constexpr std::size_t kChangeHeader = 24;  // version, index length, count and the three list sizes
constexpr std::size_t kKeySize = 8;
constexpr std::size_t kBlockNoteSize = 12;
constexpr std::int64_t kLogAlignment = 512;
// Room for a save of a thousand or so records in one commit, at every size.
constexpr std::uint32_t kSmallestLog = 256 * 1024;
constexpr std::uint32_t kLargestLog = 64 * 1024 * 1024;

}  // namespace

void EncodeLogHeader(unsigned char* out, const LogHeader& header) {
  std::memcpy(out, kLogMagic, sizeof kLogMagic);
  PutU32(out + 8, header.base);
  PutU32(out + 12, header.epoch);
  PutU32(out + 16, header.generation);
  PutU32(out + 20, header.capacity);
  // A spare word, written as 0 and covered by the checksum; decoding does not look at it.
  PutU32(out + 24, 0);
  PutU32(out + 28, Crc32(0, out, 28));
}

bool DecodeLogHeader(const unsigned char* in, LogHeader* header) {
  if (std::memcmp(in, kLogMagic, sizeof kLogMagic) != 0) return false;
  if (Crc32(0, in, 28) != GetU32(in + 28)) return false;
  header->base = GetU32(in + 8);
  header->epoch = GetU32(in + 12);
  header->generation = GetU32(in + 16);
  header->capacity = GetU32(in + 20);
  // The capacity counts the header too, so less than 32 bytes is refused. The fields are already
  // filled in by then, so they count only when the answer is true.
  return header->capacity >= kLogHeaderSize;
}

std::vector<unsigned char> EncodeLogRecord(const LogChange& change, std::uint32_t sequence, std::uint32_t seed,
                                           std::uint32_t* crc) {
  const std::size_t payload = kChangeHeader + kIndexEntrySize * change.entries.size() +
                              kKeySize * change.removed.size() + kBlockNoteSize * change.blocks.size();
  // One entry, one removed key and one block give a payload of 24 + 16 + 8 + 12 = 60 bytes and a
  // record of 72.
  std::vector<unsigned char> out(payload + kLogRecordOverhead);
  unsigned char* p = out.data();
  PutU32(p, std::uint32_t(payload));
  PutU32(p + 4, sequence);
  p += 8;
  PutU32(p, change.version);
  PutU32(p + 4, change.indexLength);
  PutU32(p + 8, change.count);
  PutU32(p + 12, std::uint32_t(change.entries.size()));
  PutU32(p + 16, std::uint32_t(change.removed.size()));
  PutU32(p + 20, std::uint32_t(change.blocks.size()));
  p += kChangeHeader;
  for (const RecordIndex& e : change.entries) {
    StoreIndexEntry(p, e);
    p += kIndexEntrySize;
  }
  for (const LogChange::Key& k : change.removed) {
    PutU32(p, k.type);
    PutI32(p + 4, k.id);
    p += kKeySize;
  }
  for (const BlockNote& b : change.blocks) {
    PutI32(p, b.offset);
    PutI32(p + 4, b.length);
    PutU32(p + 8, b.crc);
    p += kBlockNoteSize;
  }
  *crc = Crc32(seed, out.data(), out.size() - 4);
  PutU32(p, *crc);
  return out;
}

std::size_t ClaimedLogRecordSize(const unsigned char* in) {
  return std::size_t(GetU32(in)) + kLogRecordOverhead;
}

std::size_t DecodeLogRecord(const unsigned char* in, std::size_t available, std::uint32_t sequence,
                            std::uint32_t seed, LogChange* change, std::uint32_t* crc) {
  // With at least 36 bytes present, the fixed fields can be read and the subtraction below cannot
  // wrap.
  if (available < kLogRecordOverhead + kChangeHeader) return 0;
  const std::size_t payload = GetU32(in);
  if (GetU32(in + 4) != sequence || payload < kChangeHeader || payload > available - kLogRecordOverhead) return 0;
  const std::size_t size = payload + kLogRecordOverhead;
  const std::uint32_t sum = Crc32(seed, in, size - 4);
  if (sum != GetU32(in + size - 4)) return 0;
  const unsigned char* p = in + 8;
  // The counts are widened to 64 bits so that huge ones cannot wrap round to a matching payload.
  // The exact match also bounds the lists by the bytes present before any is resized.
  const std::uint64_t entries = GetU32(p + 12), removed = GetU32(p + 16), blocks = GetU32(p + 20);
  if (kChangeHeader + kIndexEntrySize * entries + kKeySize * removed + kBlockNoteSize * blocks != payload) return 0;
  // All checks are behind us here: an answer of 0 leaves the caller's change and checksum
  // untouched.
  change->version = GetU32(p);
  change->indexLength = GetU32(p + 4);
  change->count = GetU32(p + 8);
  p += kChangeHeader;
  change->entries.resize(std::size_t(entries));
  for (RecordIndex& e : change->entries) {
    e = LoadIndexEntry(p);
    p += kIndexEntrySize;
  }
  change->removed.resize(std::size_t(removed));
  for (LogChange::Key& k : change->removed) {
    k = {GetU32(p), GetI32(p + 4)};
    p += kKeySize;
  }
  change->blocks.resize(std::size_t(blocks));
  for (BlockNote& b : change->blocks) {
    b = {GetI32(p), GetI32(p + 4), GetU32(p + 8)};
    p += kBlockNoteSize;
  }
  *crc = sum;
  return size;
}

std::int64_t LogStartFor(std::int64_t indexLength, std::int64_t lastBlockEnd) {
  const std::int64_t end = std::max(indexLength, lastBlockEnd);
  // Rounds up: an end at 1000 gives 1024, and an end at 1024 stays there.
  return (end + kLogAlignment - 1) / kLogAlignment * kLogAlignment;
}

std::uint32_t LogCapacityFor(std::int64_t indexLength) {
  // A quarter of the index: 4 MiB gives a log of 1 MiB.
  return std::uint32_t(std::clamp<std::int64_t>(indexLength / 4, kSmallestLog, kLargestLog));
}

}  // namespace recfile
