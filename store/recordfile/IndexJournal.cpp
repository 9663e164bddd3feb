/*
 * Records the changed byte ranges of an index image as a journal at the end of a file, and reads
 * it back. ChangedSpans finds the ranges, EncodeJournal packs them with a checksummed trailer, and
 * ReadJournal finds that trailer from the file's end and rebuilds the pieces. ApplyTo then lays
 * them over any window of the index, and SpendJournal makes the journal unrecognisable once it is
 * done with.
 */
#include "store/recordfile/IndexJournal.h"

#include <algorithm>
#include <cstring>

#include <libdeflate.h>

#include "store/recordfile/BigEndian.h"
#include "store/recordfile/FileIO.h"

namespace recfile {
namespace {

constexpr unsigned char kMagic[8] = {'V', 'Q', 'I', 'X', 'J', 'R', 'N', 'L'};
constexpr std::size_t kPieceHeader = 8;
// Equal runs shorter than this between two changes are written along with
// them: one range costs eight bytes of journal.
constexpr std::size_t kMergeDistance = 16;

}  // namespace

std::uint32_t Crc32(std::uint32_t crc, const unsigned char* p, std::size_t n) {
  return libdeflate_crc32(crc, p, n);
}

void IndexJournal::ApplyTo(unsigned char* area, std::uint32_t areaOffset, std::size_t length) const {
  const std::uint64_t areaEnd = std::uint64_t(areaOffset) + length;
  for (const Piece& p : pieces) {
    // Clips the piece to the window, in 64 bits so the sums do not wrap. A piece at 100 of length
    // 50 and a window at 120 copy 30 bytes, from 20 into the piece.
    const std::uint64_t from = std::max<std::uint64_t>(p.span.offset, areaOffset);
    const std::uint64_t to = std::min<std::uint64_t>(std::uint64_t(p.span.offset) + p.span.length, areaEnd);
    if (from >= to) continue;
    std::memcpy(area + (from - areaOffset), body.data() + p.at + (from - p.span.offset), to - from);
  }
}

std::vector<IndexSpan> ChangedSpans(const std::vector<unsigned char>& before,
                                    const std::vector<unsigned char>& now) {
  std::vector<IndexSpan> spans;
  const std::size_t n = now.size();
  const std::size_t common = std::min(before.size(), n);
  // Bytes past the end of `before` count as changed, so growth is recorded; a shorter `now` yields
  // no span for what was lost.
  auto same = [&](std::size_t k) { return k < common && before[k] == now[k]; };
  std::size_t i = 0;
  while (i < n) {
    if (same(i)) {
      while (i + 8 <= common && std::memcmp(&before[i], &now[i], 8) == 0) i += 8;
      while (same(i)) ++i;
      continue;
    }
    const std::size_t start = i;
    std::size_t end = i + 1;
    for (;;) {
      while (end < n && !same(end)) ++end;
      if (end == n) break;
      // Looks past the equal bytes for another change. Changes at 10 and 20 have nine equal bytes
      // between them and become one span of 11; changes at 10 and 40 stay two.
      std::size_t run = end;
      while (run < n && same(run) && run - end < kMergeDistance) ++run;
      if (run == n || run - end >= kMergeDistance) break;
      end = run;
    }
    spans.push_back({std::uint32_t(start), std::uint32_t(end - start)});
    i = end;
  }
  return spans;
}

std::size_t JournalSize(const std::vector<IndexSpan>& spans) {
  std::size_t size = kJournalTrailerSize;
  for (const IndexSpan& s : spans) size += kPieceHeader + s.length;
  return size;
}

std::vector<unsigned char> EncodeJournal(const std::vector<unsigned char>& image,
                                         const std::vector<IndexSpan>& spans, std::uint32_t base) {
  const std::size_t bodySize = JournalSize(spans) - kJournalTrailerSize;
  std::vector<unsigned char> out(bodySize + kJournalTrailerSize);
  unsigned char* p = out.data();
  for (const IndexSpan& s : spans) {
    PutU32(p, s.offset);
    PutU32(p + 4, s.length);
    // Spans must lie within the image; nothing here checks them.
    std::memcpy(p + kPieceHeader, image.data() + s.offset, s.length);
    p += kPieceHeader + s.length;
  }
  std::memcpy(p, kMagic, sizeof kMagic);
  PutU32(p + 8, base);
  PutU32(p + 12, std::uint32_t(bodySize));
  // The checksum goes in last because it covers the body and the 16 trailer bytes before it.
  PutU32(p + 16, Crc32(0, out.data(), bodySize + 16));
  return out;
}

RecordStatus ReadJournal(int fd, std::int64_t fileEnd, std::int64_t earliest, std::uint32_t base,
                         std::optional<IndexJournal>* found) {
  // An empty `found` with a good status means no usable journal; only a failed read is an error.
  found->reset();
  if (fileEnd - earliest < std::int64_t(kJournalTrailerSize)) return {};
  unsigned char trailer[kJournalTrailerSize];
  VQ_RETURN_IF_FAILED(ReadAt(fd, trailer, sizeof trailer, fileEnd - std::int64_t(sizeof trailer)));
  if (std::memcmp(trailer, kMagic, sizeof kMagic) != 0 || GetU32(trailer + 8) != base) return {};
  const std::uint32_t bodySize = GetU32(trailer + 12);
  const std::int64_t start = fileEnd - std::int64_t(sizeof trailer) - std::int64_t(bodySize);
  // Tested before the body is allocated, so a wild size in the trailer cannot ask for more than
  // the file holds.
  if (start < earliest) return {};

  IndexJournal j;
  j.start = start;
  j.body.resize(bodySize + sizeof trailer);
  VQ_RETURN_IF_FAILED(ReadAt(fd, j.body.data(), j.body.size(), start));
  if (Crc32(0, j.body.data(), bodySize + 16) != GetU32(trailer + 16)) return {};
  j.body.resize(bodySize);

  std::size_t at = 0;
  while (at < bodySize) {
    if (bodySize - at < kPieceHeader) return {};
    const IndexSpan span{GetU32(&j.body[at]), GetU32(&j.body[at + 4])};
    at += kPieceHeader;
    // Compared by subtraction, so a huge length cannot overflow the sum.
    if (span.length > bodySize - at) return {};
    j.pieces.push_back({span, at});
    at += span.length;
  }
  *found = std::move(j);
  return {};
}

RecordStatus SpendJournal(int fd, std::int64_t fileEnd) {
  // Wiping the trailer's first bytes is enough: ReadJournal's magic test then fails. fileEnd must
  // be the end the journal was written up to.
  const unsigned char zeros[sizeof kMagic] = {};
  return WriteAt(fd, zeros, sizeof zeros, fileEnd - std::int64_t(kJournalTrailerSize));
}

}  // namespace recfile
