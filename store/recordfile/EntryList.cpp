/*
 * Keeps a long sequence of entries as a row of small vectors, with a parallel table of the
 * position where each begins. A look-up finds the chunk through ChunkOf, then indexes into it.
 * Edits other than an append change the chunks first and then call Restart, which brings the table
 * and the count up to date; until then positions must not be looked up. Block moves cut a run out
 * with Extract and put it back with InsertRun.
 */
#include "store/recordfile/EntryList.h"

#include <algorithm>

namespace recfile {

void EntryList::clear() {
  chunks.clear();
  starts.clear();
  count = 0;
  lastChunk = 0;
}

// Tries the chunk of the last look-up and the one after it before searching. lastChunk is only a
// hint: an edit may leave it stale, and the size and range tests then reject it. Const look-ups
// write it too, so threads sharing a list must take turns even to read.
std::size_t EntryList::ChunkOf(std::size_t position) const {
  if (lastChunk < chunks.size() && position >= starts[lastChunk] &&
      position < starts[lastChunk] + chunks[lastChunk].size())
    return lastChunk;
  // The next chunk is where a walk goes on.
  const std::size_t next = lastChunk + 1;
  if (next < chunks.size() && position >= starts[next] && position < starts[next] + chunks[next].size())
    return lastChunk = next;
  if (position >= count) return lastChunk = chunks.empty() ? 0 : chunks.size() - 1;
  // With starts 0, 512 and 700, position 600 gives index 2, and one less is chunk 1.
  const auto at = std::upper_bound(starts.begin(), starts.end(), position);
  return lastChunk = std::size_t(at - starts.begin()) - 1;
}

RecordIndex& EntryList::At(std::size_t position) const {
  const std::size_t c = ChunkOf(position);
  return chunks[c][position - starts[c]];
}

std::size_t EntryList::LowerBoundOffset(std::int32_t offset, std::size_t limit) const {
  limit = std::min(limit, count);
  // The first chunk whose last entry before `limit` reaches `offset`.
  std::size_t lo = 0, hi = chunks.size();
  while (lo < hi) {
    const std::size_t mid = lo + (hi - lo) / 2;
    // Cutting the chunk's end to `limit` keeps entries past it, which may be out of order, from
    // being compared. A chunk that begins at or past `limit` sends the search left.
    const std::size_t end = std::min(starts[mid] + chunks[mid].size(), limit);
    if (end > starts[mid] && chunks[mid][end - 1 - starts[mid]].offset < offset)
      lo = mid + 1;
    else
      hi = mid;
  }
  if (lo == chunks.size() || starts[lo] >= limit) return limit;
  const Chunk& chunk = chunks[lo];
  const auto last = chunk.begin() + std::ptrdiff_t(std::min(chunk.size(), limit - starts[lo]));
  const auto at = std::lower_bound(chunk.begin(), last, offset,
                                   [](const RecordIndex& e, std::int32_t o) { return e.offset < o; });
  return starts[lo] + std::size_t(at - chunk.begin());
}

void EntryList::Restart(std::size_t fromChunk) {
  starts.resize(chunks.size());
  // The chunk before fromChunk must still have its correct start, as the new ones are counted on
  // from there.
  std::size_t at = fromChunk > 0 ? starts[fromChunk - 1] + chunks[fromChunk - 1].size() : 0;
  for (std::size_t c = fromChunk; c < chunks.size(); ++c) {
    starts[c] = at;
    at += chunks[c].size();
  }
  count = at;
}

void EntryList::SplitIfFull(std::size_t chunk) {
  if (chunks[chunk].size() <= kChunkMax) return;
  Chunk& full = chunks[chunk];
  // An insert that makes 513 entries leaves 256 here and moves 257 to a new chunk. Inserting into
  // chunks comes last because it can invalidate `full`.
  Chunk back(full.begin() + std::ptrdiff_t(full.size() / 2), full.end());
  full.resize(full.size() / 2);
  chunks.insert(chunks.begin() + std::ptrdiff_t(chunk) + 1, std::move(back));
}

void EntryList::DropIfEmpty(std::size_t chunk) {
  if (chunk < chunks.size() && chunks[chunk].empty()) chunks.erase(chunks.begin() + std::ptrdiff_t(chunk));
}

void EntryList::push_back(const RecordIndex& entry) {
  if (chunks.empty() || chunks.back().size() >= kChunkMax) {
    chunks.emplace_back();
    starts.push_back(count);
  }
  chunks.back().push_back(entry);
  ++count;
}

void EntryList::insert(std::size_t position, const RecordIndex& entry) {
  if (position >= count) {
    push_back(entry);
    return;
  }
  const std::size_t c = ChunkOf(position);
  chunks[c].insert(chunks[c].begin() + std::ptrdiff_t(position - starts[c]), entry);
  SplitIfFull(c);
  Restart(c);
}

void EntryList::erase(std::size_t position) {
  const std::size_t c = ChunkOf(position);
  chunks[c].erase(chunks[c].begin() + std::ptrdiff_t(position - starts[c]));
  DropIfEmpty(c);
  Restart(c);
}

void EntryList::Move(std::size_t from, std::size_t to) {
  if (from == to) return;
  // A copy, because erase shifts the storage. `to` counts positions after the removal: with A B C
  // D, moving 0 to 2 gives B C D, then B C A D.
  const RecordIndex moving = At(from);
  erase(from);
  insert(to, moving);
}

void EntryList::Extract(std::size_t first, std::size_t last, std::vector<RecordIndex>* out) {
  out->clear();
  out->reserve(last - first);
  if (first >= last) return;
  const std::size_t firstChunk = ChunkOf(first);
  std::size_t c = firstChunk;
  std::size_t position = first;
  while (position < last) {
    Chunk& chunk = chunks[c];
    const std::size_t from = position - starts[c];
    const std::size_t to = std::min(chunk.size(), from + (last - position));
    out->insert(out->end(), chunk.begin() + std::ptrdiff_t(from), chunk.begin() + std::ptrdiff_t(to));
    position += to - from;
    ++c;
  }
  // Cut them out: the chunks between go whole.
  std::size_t remaining = last - first;
  c = firstChunk;
  // The cuts below make starts stale, so it is read once, before the first; later chunks are cut
  // from 0. When a chunk is erased the next slides into c, so c stays.
  std::size_t from = first - starts[c];
  while (remaining > 0) {
    Chunk& chunk = chunks[c];
    const std::size_t n = std::min(remaining, chunk.size() - from);
    chunk.erase(chunk.begin() + std::ptrdiff_t(from), chunk.begin() + std::ptrdiff_t(from + n));
    remaining -= n;
    from = 0;
    if (chunk.empty())
      chunks.erase(chunks.begin() + std::ptrdiff_t(c));
    else
      ++c;
  }
  Restart(std::min(firstChunk, chunks.size()));
  lastChunk = 0;
}

void EntryList::InsertRun(std::size_t position, const std::vector<RecordIndex>& run) {
  if (run.empty()) return;
  std::size_t c = chunks.size();
  if (position < count) {
    // Split the chunk at the position, so the run goes in whole chunks
    // between its two halves.
    c = ChunkOf(position);
    const std::size_t within = position - starts[c];
    if (within > 0) {
      Chunk& chunk = chunks[c];
      Chunk tail(chunk.begin() + std::ptrdiff_t(within), chunk.end());
      chunk.resize(within);
      chunks.insert(chunks.begin() + std::ptrdiff_t(++c), std::move(tail));
    }
  }
  const std::size_t firstNew = c;
  // A run of 1200 becomes chunks of 512, 512 and 176, put in front of any tail split off above.
  for (std::size_t at = 0; at < run.size(); at += kChunkMax) {
    const std::size_t n = std::min(kChunkMax, run.size() - at);
    chunks.insert(chunks.begin() + std::ptrdiff_t(c++),
                  Chunk(run.begin() + std::ptrdiff_t(at), run.begin() + std::ptrdiff_t(at + n)));
  }
  Restart(firstNew > 0 ? firstNew - 1 : 0);
  lastChunk = 0;
}

void EntryList::MoveToEnd(std::size_t first, std::size_t last) {
  // A run ending at count is already in place. With ten entries, MoveToEnd(2, 5) puts 2 to 4 at 7
  // to 9, and MoveFromEnd(3, 2) undoes it.
  if (first >= last || last >= count) return;
  std::vector<RecordIndex> run;
  Extract(first, last, &run);
  InsertRun(count, run);
}

void EntryList::MoveFromEnd(std::size_t n, std::size_t position) {
  // n is checked against count first, so that count - n cannot wrap.
  if (n == 0 || n > count || position >= count - n) return;
  std::vector<RecordIndex> run;
  Extract(count - n, count, &run);
  InsertRun(position, run);
}

EntryList::iterator EntryList::begin() { return {this, 0}; }
EntryList::iterator EntryList::end() { return {this, count}; }
EntryList::const_iterator EntryList::begin() const { return {this, 0}; }
EntryList::const_iterator EntryList::end() const { return {this, count}; }

}  // namespace recfile
