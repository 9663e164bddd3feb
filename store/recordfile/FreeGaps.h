#pragma once
// The free runs of bytes between the blocks of a large record file, so that
// a new block finds room in a few steps instead of a walk over the index.
// Runs are kept by start and, within classes of sizes a power of two apart,
// by start again: the first run that fits is found among the classes above
// the size (every run there fits) and a bounded look into the size's own.

#include <array>
#include <cstdint>
#include <map>

namespace recfile {

class FreeGaps {
 public:
  struct Run {
    std::int64_t start = -1;  // -1: none
    std::int64_t end = -1;
  };

  void clear();
  bool empty() const { return byStart.empty(); }
  // Marks [start, end) free, joined with the runs it touches.
  void Add(std::int64_t start, std::int64_t end);
  // Marks [start, end) used, cutting whatever runs it overlaps.
  void Take(std::int64_t start, std::int64_t end);
  // A run of at least `size` bytes: the one that starts first, but for runs
  // of the size's own class, of which only the first few are looked at.
  Run Find(std::int64_t size) const;

 private:
  static int ClassOf(std::int64_t length);
  void Insert(std::int64_t start, std::int64_t end);
  void Erase(std::map<std::int64_t, std::int64_t>::iterator at);
  void Reclass(std::int64_t oldStart, std::int64_t oldLength, std::int64_t start, std::int64_t length);

  std::map<std::int64_t, std::int64_t> byStart;  // start to end
  std::array<std::map<std::int64_t, std::int64_t>, 64> byClass;  // start to end, by length class
  std::uint64_t classesInUse = 0;  // bit c: byClass[c] is not empty
};

}  // namespace recfile
