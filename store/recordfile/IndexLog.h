#pragma once
// The index log: while a writer keeps a large file, each commit appends the
// entries it changed to a log behind the blocks instead of rewriting the
// index area; readers replay what is new since they last looked, and the
// log is folded into the index area at checkpoints. Its bytes are described
// in store/FORMATS.md.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "store/recordfile/RecordIndex.h"

namespace recfile {

constexpr std::size_t kLogHeaderSize = 32;
// Length, sequence number and checksum around each record's changes.
constexpr std::size_t kLogRecordOverhead = 12;

struct LogHeader {
  std::uint32_t base = 0;        // the record file's base offset
  std::uint32_t epoch = 0;       // CRC-32 of the index area's header and used entries it follows
  std::uint32_t generation = 0;  // counts the logs of the file
  std::uint32_t capacity = 0;    // bytes reserved for the log, header included
};

void EncodeLogHeader(unsigned char* out, const LogHeader& header);
// False unless the marker and the header's own checksum hold.
bool DecodeLogHeader(const unsigned char* in, LogHeader* header);

// A block written by the change, so that a reader can tell whether its bytes
// reached the disk with the record that points at it.
struct BlockNote {
  std::int32_t offset = 0;
  std::int32_t length = 0;
  std::uint32_t crc = 0;
};

// One commit: the index header as it became, the entries set and the
// entries removed, and the blocks written.
struct LogChange {
  std::uint32_t version = 0;
  std::uint32_t indexLength = 0;
  std::uint32_t count = 0;
  std::vector<RecordIndex> entries;
  struct Key {
    std::uint32_t type = 0;
    std::int32_t id = 0;
  };
  std::vector<Key> removed;
  std::vector<BlockNote> blocks;
};

// The record's bytes; `*crc` is its checksum, the next record's seed.
std::vector<unsigned char> EncodeLogRecord(const LogChange& change, std::uint32_t sequence, std::uint32_t seed,
                                           std::uint32_t* crc);
// The size of the record at `in` when it is whole, has the sequence number
// and the seed expected, and parses; else 0.
std::size_t DecodeLogRecord(const unsigned char* in, std::size_t available, std::uint32_t sequence,
                            std::uint32_t seed, LogChange* change, std::uint32_t* crc);
// The record's length as its first field claims, for reading the rest.
std::size_t ClaimedLogRecordSize(const unsigned char* in);

// Where the log of an index lies: at the first 512-byte boundary (from the
// record file's start) at or behind the index area and the last block.
std::int64_t LogStartFor(std::int64_t indexLength, std::int64_t lastBlockEnd);
// How many bytes a log reserves for an index area of this length: enough
// commits that folding it into the index area costs little per commit.
std::uint32_t LogCapacityFor(std::int64_t indexLength);

}  // namespace recfile
