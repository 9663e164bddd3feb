#pragma once
// The used entries of a record file's index, in offset order, kept in chunks
// of at most a thousand or so: putting an entry in, taking one out or moving
// one elsewhere shifts one chunk and a count per chunk, not the whole list,
// so a change to a file of a million records costs what it costs at a
// thousand. Entries are reached by position, as in a vector.

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <vector>

#include "store/recordfile/RecordIndex.h"

namespace recfile {

class EntryList {
 public:
  template <bool kConst>
  class Iterator;
  using iterator = Iterator<false>;
  using const_iterator = Iterator<true>;

  std::size_t size() const { return count; }
  bool empty() const { return count == 0; }
  void clear();

  RecordIndex& operator[](std::size_t position) { return At(position); }
  const RecordIndex& operator[](std::size_t position) const { return At(position); }
  RecordIndex& front() { return chunks.front().front(); }
  const RecordIndex& front() const { return chunks.front().front(); }
  RecordIndex& back() { return chunks.back().back(); }
  const RecordIndex& back() const { return chunks.back().back(); }

  void push_back(const RecordIndex& entry);
  void insert(std::size_t position, const RecordIndex& entry);
  void erase(std::size_t position);
  // Takes the entry at `from` out and puts it in so that it ends at `to`.
  void Move(std::size_t from, std::size_t to);
  // Moves the entries [first, last) to the end, keeping their order; and
  // the last `n` entries back in front of `position`.
  void MoveToEnd(std::size_t first, std::size_t last);
  void MoveFromEnd(std::size_t n, std::size_t position);

  // The first position before `limit` whose entry's offset is `offset` or
  // more, or `limit`; the entries before `limit` must be in offset order.
  // Searches the chunks, then one chunk, rather than entry by entry.
  std::size_t LowerBoundOffset(std::int32_t offset, std::size_t limit) const;

  // Calls `f` with each entry in order, a chunk at a time.
  template <typename F>
  void ForEach(F&& f) const {
    for (const auto& chunk : chunks)
      for (const RecordIndex& e : chunk) f(e);
  }

  iterator begin();
  iterator end();
  const_iterator begin() const;
  const_iterator end() const;

 private:
  using Chunk = std::vector<RecordIndex>;
  // A chunk that grows past this is split in two; 16 bytes an entry keeps
  // the shift inside one a few kilobytes.
  static constexpr std::size_t kChunkMax = 512;

  RecordIndex& At(std::size_t position) const;
  // The chunk that holds `position` (or, for `position` == size, the last).
  std::size_t ChunkOf(std::size_t position) const;
  void Restart(std::size_t fromChunk);
  void SplitIfFull(std::size_t chunk);
  void DropIfEmpty(std::size_t chunk);
  // Takes [first, last) out into `out`.
  void Extract(std::size_t first, std::size_t last, std::vector<RecordIndex>* out);
  void InsertRun(std::size_t position, const std::vector<RecordIndex>& run);

  // Mutable: look-ups through a const list go through the same chunks.
  mutable std::vector<Chunk> chunks;
  std::vector<std::size_t> starts;  // the position of each chunk's first entry
  std::size_t count = 0;
  mutable std::size_t lastChunk = 0;  // where the last look-up landed: walks stay in one chunk
};

template <bool kConst>
class EntryList::Iterator {
 public:
  using iterator_category = std::random_access_iterator_tag;
  using value_type = RecordIndex;
  using difference_type = std::ptrdiff_t;
  using List = std::conditional_t<kConst, const EntryList, EntryList>;
  using reference = std::conditional_t<kConst, const RecordIndex&, RecordIndex&>;
  using pointer = std::conditional_t<kConst, const RecordIndex*, RecordIndex*>;

  Iterator() = default;
  Iterator(List* list, std::size_t position) : list(list), position(position) {}

  reference operator*() const { return (*list)[position]; }
  pointer operator->() const { return &(*list)[position]; }
  reference operator[](difference_type n) const { return (*list)[std::size_t(difference_type(position) + n)]; }
  Iterator& operator++() { ++position; return *this; }
  Iterator operator++(int) { Iterator was = *this; ++position; return was; }
  Iterator& operator--() { --position; return *this; }
  Iterator operator--(int) { Iterator was = *this; --position; return was; }
  Iterator& operator+=(difference_type n) { position = std::size_t(difference_type(position) + n); return *this; }
  Iterator& operator-=(difference_type n) { return *this += -n; }
  friend Iterator operator+(Iterator i, difference_type n) { return i += n; }
  friend Iterator operator+(difference_type n, Iterator i) { return i += n; }
  friend Iterator operator-(Iterator i, difference_type n) { return i -= n; }
  friend difference_type operator-(const Iterator& a, const Iterator& b) {
    return difference_type(a.position) - difference_type(b.position);
  }
  friend bool operator==(const Iterator& a, const Iterator& b) { return a.position == b.position; }
  friend auto operator<=>(const Iterator& a, const Iterator& b) { return a.position <=> b.position; }

 private:
  List* list = nullptr;
  std::size_t position = 0;
};

}  // namespace recfile
