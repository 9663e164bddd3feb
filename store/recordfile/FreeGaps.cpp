#include "store/recordfile/FreeGaps.h"

#include <algorithm>
#include <bit>

namespace recfile {

namespace {
// Runs of the size's own class looked at, at most: those may be too short.
constexpr int kSameClassLooks = 64;
}  // namespace

int FreeGaps::ClassOf(std::int64_t length) { return 63 - std::countl_zero(std::uint64_t(length)); }

void FreeGaps::clear() {
  byStart.clear();
  for (auto& c : byClass) c.clear();
}

void FreeGaps::Insert(std::int64_t start, std::int64_t end) {
  if (end <= start) return;
  byStart.emplace(start, end);
  byClass[std::size_t(ClassOf(end - start))].insert(start);
}

void FreeGaps::Erase(std::map<std::int64_t, std::int64_t>::iterator at) {
  byClass[std::size_t(ClassOf(at->second - at->first))].erase(at->first);
  byStart.erase(at);
}

void FreeGaps::Add(std::int64_t start, std::int64_t end) {
  if (end <= start) return;
  auto at = byStart.upper_bound(start);
  if (at != byStart.begin()) {
    auto before = std::prev(at);
    if (before->second >= start) {
      start = before->first;
      end = std::max(end, before->second);
      Erase(before);
    }
  }
  at = byStart.lower_bound(start);
  while (at != byStart.end() && at->first <= end) {
    end = std::max(end, at->second);
    auto next = std::next(at);
    Erase(at);
    at = next;
  }
  Insert(start, end);
}

void FreeGaps::Take(std::int64_t start, std::int64_t end) {
  if (end <= start) return;
  auto at = byStart.upper_bound(start);
  if (at != byStart.begin()) --at;
  while (at != byStart.end() && at->first < end) {
    const std::int64_t runStart = at->first, runEnd = at->second;
    auto next = std::next(at);
    if (runEnd > start) {
      Erase(at);
      Insert(runStart, std::min(runEnd, start));
      Insert(std::max(runStart, end), runEnd);
    }
    at = next;
  }
}

FreeGaps::Run FreeGaps::Find(std::int64_t size) const {
  if (size <= 0) return {};
  const int own = ClassOf(size);
  std::int64_t best = -1;
  for (int c = own + 1; c < int(byClass.size()); ++c)
    if (!byClass[std::size_t(c)].empty() && (best < 0 || *byClass[std::size_t(c)].begin() < best))
      best = *byClass[std::size_t(c)].begin();
  int looks = 0;
  for (const std::int64_t start : byClass[std::size_t(own)]) {
    if ((best >= 0 && start >= best) || ++looks > kSameClassLooks) break;
    if (byStart.at(start) - start >= size) {
      best = start;
      break;
    }
  }
  if (best < 0) return {};
  return {best, byStart.at(best)};
}

}  // namespace recfile
