#pragma once
// The index journal: the changed byte ranges of a record file's index,
// written behind the end of the file before the index area is overwritten,
// so that an index write cut short by a crash is completed at the next
// open. Its bytes are described in store/FORMATS.md.

#include <cstdint>
#include <optional>
#include <vector>

#include "store/recordfile/RecordStatus.h"

namespace recfile {

// A run of bytes of the index area, by its offset from the record file's start.
struct IndexSpan {
  std::uint32_t offset = 0;
  std::uint32_t length = 0;
};

struct IndexJournal {
  std::int64_t start = 0;  // file position of the journal's first byte
  // Each span and where its bytes sit in `body`.
  struct Piece {
    IndexSpan span;
    std::size_t at = 0;
  };
  std::vector<Piece> pieces;
  std::vector<unsigned char> body;

  // Copies the journal's bytes over `length` bytes of the index area held at
  // `area`, which starts `areaOffset` bytes into the index.
  void ApplyTo(unsigned char* area, std::uint32_t areaOffset, std::size_t length) const;
};

constexpr std::size_t kJournalTrailerSize = 20;

// CRC-32 with the zlib polynomial, continuing from `crc` (0 to start).
std::uint32_t Crc32(std::uint32_t crc, const unsigned char* p, std::size_t n);

// The differing runs of `now` against `before`, bytes past the end of
// `before` counting as differing; runs closer than a few bytes are merged.
std::vector<IndexSpan> ChangedSpans(const std::vector<unsigned char>& before,
                                    const std::vector<unsigned char>& now);

// How many bytes the journal of `spans` takes, body and trailer.
std::size_t JournalSize(const std::vector<IndexSpan>& spans);

// The journal's bytes (body and trailer) for the spans of `image`, the index
// of the record file that starts `base` bytes into its file.
std::vector<unsigned char> EncodeJournal(const std::vector<unsigned char>& image,
                                         const std::vector<IndexSpan>& spans, std::uint32_t base);

// Looks for a whole journal of the record file at `base` ending at `fileEnd`
// and starting no earlier than `earliest`. A missing, torn or foreign tail
// (another base, a bad checksum) is no journal and no error; only a failed
// read is.
RecordStatus ReadJournal(int fd, std::int64_t fileEnd, std::int64_t earliest, std::uint32_t base,
                         std::optional<IndexJournal>* found);

// Makes the journal ending at `fileEnd` unrecognisable, once the index it
// holds is on disk.
RecordStatus SpendJournal(int fd, std::int64_t fileEnd);

}  // namespace recfile
