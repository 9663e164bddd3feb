/*
 * Holds each free run in two maps, byStart and the class map for its length, which must change
 * together. Add and Take edit byStart and pass the change on through Insert, Erase or Reclass,
 * which also keep the classesInUse bits right. Find reads only the class side. Because Add joins
 * runs that touch, the stored runs neither overlap nor meet.
 */
#include "store/recordfile/FreeGaps.h"

#include <algorithm>
#include <bit>

namespace recfile {

namespace {
// Runs of the size's own class looked at, at most: those may be too short.
constexpr int kSameClassLooks = 64;
}  // namespace

// The index of the highest set bit: 4096 to 8191 are all class 12. The length must be above zero,
// or the result is no valid class for it.
int FreeGaps::ClassOf(std::int64_t length) { return 63 - std::countl_zero(std::uint64_t(length)); }

void FreeGaps::clear() {
  byStart.clear();
  for (auto& c : byClass) c.clear();
  classesInUse = 0;
}

void FreeGaps::Insert(std::int64_t start, std::int64_t end) {
  if (end <= start) return;
  byStart.emplace(start, end);
  const int c = ClassOf(end - start);
  byClass[std::size_t(c)].emplace(start, end);
  classesInUse |= std::uint64_t(1) << c;
}

void FreeGaps::Erase(std::map<std::int64_t, std::int64_t>::iterator at) {
  const int c = ClassOf(at->second - at->first);
  byClass[std::size_t(c)].erase(at->first);
  if (byClass[std::size_t(c)].empty()) classesInUse &= ~(std::uint64_t(1) << c);
  byStart.erase(at);
}

// A run's entry among the classes follows the run to its new start and
// length; the node is moved, not freed and made again.
void FreeGaps::Reclass(std::int64_t oldStart, std::int64_t oldLength, std::int64_t start, std::int64_t length) {
  // Changes the class maps only; the caller sees to byStart. The old length must be exact, since
  // it picks the map that is searched for the run.
  const int from = ClassOf(oldLength), to = ClassOf(length);
  if (from == to && oldStart == start) {
    byClass[std::size_t(to)].find(start)->second = start + length;
    return;
  }
  auto node = byClass[std::size_t(from)].extract(oldStart);
  if (byClass[std::size_t(from)].empty()) classesInUse &= ~(std::uint64_t(1) << from);
  node.key() = start;
  node.mapped() = start + length;
  byClass[std::size_t(to)].insert(std::move(node));
  classesInUse |= std::uint64_t(1) << to;
}

void FreeGaps::Add(std::int64_t start, std::int64_t end) {
  if (end <= start) return;
  auto at = byStart.upper_bound(start);
  auto run = byStart.end();  // the run that grows to take in the rest
  // The run before may end exactly at `start`; it counts as touching. With [0, 10) and [20, 30)
  // stored, adding [10, 20) grows the first to [0, 30) and erases the second.
  if (at != byStart.begin() && std::prev(at)->second >= start) run = std::prev(at);
  while (at != byStart.end() && at->first <= end) {
    end = std::max(end, at->second);
    if (run == byStart.end()) {
      run = at++;
      continue;
    }
    auto joined = at++;
    Erase(joined);
  }
  if (run == byStart.end()) {
    Insert(start, end);
    return;
  }
  const std::int64_t oldStart = run->first, oldLength = run->second - run->first;
  const std::int64_t newStart = std::min(start, oldStart), newEnd = std::max(end, run->second);
  if (newStart != oldStart) {
    // A map key cannot be changed in place, so the node is taken out, given its new start and put
    // back.
    auto node = byStart.extract(run);
    node.key() = newStart;
    node.mapped() = newEnd;
    byStart.insert(std::move(node));
  } else {
    run->second = newEnd;
  }
  Reclass(oldStart, oldLength, newStart, newEnd - newStart);
}

void FreeGaps::Take(std::int64_t start, std::int64_t end) {
  if (end <= start) return;
  auto at = byStart.upper_bound(start);
  // The run that begins at or before `start` may reach into the range, so the walk begins there.
  // Taking [40, 60) from [0, 100) leaves [0, 40) and [60, 100).
  if (at != byStart.begin()) --at;
  while (at != byStart.end() && at->first < end) {
    const std::int64_t runStart = at->first, runEnd = at->second;
    auto next = std::next(at);
    if (runEnd > start) {
      const bool before = runStart < start, after = runEnd > end;
      if (before) {
        // The run keeps its start and gives up its tail.
        at->second = start;
        Reclass(runStart, runEnd - runStart, runStart, start - runStart);
        if (after) Insert(end, runEnd);
      } else if (after) {
        // The run gives up its head: the same node, starting later.
        auto node = byStart.extract(at);
        node.key() = end;
        byStart.insert(next, std::move(node));
        Reclass(runStart, runEnd - runStart, end, runEnd - end);
      } else {
        Erase(at);
      }
    }
    at = next;
  }
}

FreeGaps::Run FreeGaps::Find(std::int64_t size) const {
  if (size <= 0) return {};
  const int own = ClassOf(size);
  Run best;
  // The shifts clear the bits up to the size's own class, and each turn drops the lowest bit left.
  // For size 3000, class 11, a run in class 12 or above has at least 4096 bytes and needs no
  // length test.
  for (std::uint64_t above = own + 1 < 64 ? classesInUse >> (own + 1) << (own + 1) : 0; above; above &= above - 1) {
    const auto& first = *byClass[std::size_t(std::countr_zero(above))].begin();
    if (best.start < 0 || first.first < best.start) best = {first.first, first.second};
  }
  int looks = 0;
  for (const auto& [start, end] : byClass[std::size_t(own)]) {
    // Runs come in order of start, so none past the best so far can improve on it.
    if ((best.start >= 0 && start >= best.start) || ++looks > kSameClassLooks) break;
    if (end - start >= size) return {start, end};
  }
  return best;
}

}  // namespace recfile
