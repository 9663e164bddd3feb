#include "framework/core/CRunArray.h"

#include <algorithm>
#include <cstdint>

#include "framework/core/ClassIds.h"

CRunArray::CRunArray(short blockSize) : CArray(sizeof(RunRecord), blockSize) {}

CRunArray::CRunArray(const CRunArray& other) : CArray(other), numValues(other.numValues) {}

CRunArray::~CRunArray() = default;

void CRunArray::InsertItem(long& index) {
  Touched(std::min(index, numItems + 1));
  CArray::InsertItem(index);
}

void CRunArray::DeleteItem(long index) {
  Touched(index);
  CArray::DeleteItem(index);
}

void CRunArray::Store(void* item, long index) {
  Touched(index);
  CArray::Store(item, index);
}

void CRunArray::CopyFromTemporary(long index) {
  // A move shifts the runs between its two places, of which only one is
  // told here.
  Touched(1);
  CArray::CopyFromTemporary(index);
}

void CRunArray::Resize(long slots) {
  Touched(slots + 1);
  CArray::Resize(slots);
}

bool CRunArray::IndexOneMore() {
  if (indexedRuns > numItems) return false;
  if (runFirst.size() < std::size_t(numItems) + 1) {
    runFirst.resize(std::size_t(numItems) + 1);
    runBefore.resize(std::size_t(numItems) + 1);
  }
  const std::size_t r = std::size_t(indexedRuns);
  if (r == 0) {
    runFirst[0] = 1;
    runBefore[0] = 0;
  } else {
    const RunRecord& rec = *Run(long(r));
    runFirst[r] = runFirst[r - 1] + rec.count;
    runBefore[r] = runBefore[r - 1] + std::int64_t(rec.count) * rec.value;
  }
  ++indexedRuns;
  return true;
}

void* CRunArray::GetBasedOn(short classId) {
  return classId == kClassCRunArray ? this : CArray::GetBasedOn(classId);
}

CRunArray* CRunArray::Copy() { return new CRunArray(*this); }

long CRunArray::GetNumItems() { return numValues; }

RunRecord* CRunArray::Run(long at) const { return reinterpret_cast<RunRecord*>(ItemAddress(at)); }

RunRecord CRunArray::GetRun(long at) const {
  if (at < 1 || at > numItems) return {};
  return *Run(at);
}

void CRunArray::Broadcast(long reason, long a, long b) {
  if (reason == kRunValueSet) {
    RunValueInfo info{a, b};
    BroadcastChange(reason, &info);
  } else {
    BroadcastChange(reason, &a);
  }
}

void CRunArray::FindRun(long index, long* run, long* start) {
  *run = -1;
  *start = -1;
  if (index < 1 || index > numValues) return;
  // The index made at least past the run that holds `index`.
  while (indexedRuns == 0 || runFirst[std::size_t(indexedRuns - 1)] <= index)
    if (!IndexOneMore()) break;
  // The last run whose first index is at or before `index`.
  const auto end = runFirst.begin() + std::min(indexedRuns, numItems);
  const auto found = std::upper_bound(runFirst.begin(), end, std::int64_t(index)) - 1;
  *run = long(found - runFirst.begin());
  *start = long(*found);
}

long CRunArray::GetValue(long index) {
  long run = 0, start = 0;
  FindRun(index, &run, &start);
  return run < 0 ? 0 : Run(run + 1)->value;
}

void CRunArray::InsertRun(long at, long count, long value) {
  RunRecord record{std::int32_t(count), std::int32_t(value)};
  InsertAtIndex(&record, at);
}

void CRunArray::DeleteRun(long at) {
  DeleteItem(at);
  if (at > 1 && at <= numItems && Run(at - 1)->value == Run(at)->value) {
    Touched(at - 1);
    Run(at - 1)->count += Run(at)->count;
    DeleteItem(at);
  }
}

void CRunArray::SetValue(long index, long value) {
  long r0 = 0, s = 0;
  FindRun(index, &r0, &s);
  if (r0 < 0) return;
  long r = r0 + 1;  // 1-based from here
  // The run, or the one before it that a join grows.
  Touched(r - 1);
  const long c = Run(r)->count;
  const long w = Run(r)->value;
  const long e = s + c - 1;

  if (w != value) {
    bool joined = false;
    if (r > 1 && index == s && Run(r - 1)->value == value) {
      ++Run(r - 1)->count;
      joined = true;
    } else if (index == e && r < numItems && Run(r + 1)->value == value) {
      ++Run(r + 1)->count;
      joined = true;
    }
    if (joined) {
      if (c == 1)
        DeleteRun(r);
      else
        --Run(r)->count;
    } else if (c == 1) {
      Run(r)->value = std::int32_t(value);
    } else {
      // A split needs up to two more runs: have the room first, so a
      // shortage raises before anything has changed.
      if (numSlots < numItems + 2) Resize(numItems + 2);
      if (index > s) {
        InsertRun(r, index - s, w);
        ++r;
      }
      if (index < e) InsertRun(r + 1, e - index, w);
      *Run(r) = RunRecord{1, std::int32_t(value)};
    }
  }
  Broadcast(kRunValueSet, index, value);
}

void CRunArray::InsertValue(long index, long value, long count) {
  long p = 0;
  if (index < 1 || index > numValues) {
    Touched(numItems);
    if (numValues >= 1 && Run(numItems)->value == value)
      ++Run(numItems)->count;
    else
      InsertRun(numItems + 1, 1, value);
    ++numValues;
    p = numValues;
  } else {
    // Room for the split SetValue may make, before anything changes.
    if (numSlots < numItems + 2) Resize(numItems + 2);
    long run = 0, start = 0;
    FindRun(index, &run, &start);
    Touched(run + 1);
    ++Run(run + 1)->count;
    ++numValues;
    SetValue(index, value);
    p = index;
  }
  if (count > 1) {
    long run = 0, start = 0;
    FindRun(p, &run, &start);
    Touched(run + 1);
    Run(run + 1)->count += std::int32_t(count - 1);
    numValues += count - 1;
  }
  Broadcast(kRunCountChanged, numValues);
}

void CRunArray::DeleteValue(long index) {
  long run = 0, start = 0;
  FindRun(index, &run, &start);
  if (run < 0) return;
  Touched(run + 1);
  if (Run(run + 1)->count == 1)
    DeleteRun(run + 1);
  else
    --Run(run + 1)->count;
  --numValues;
  Broadcast(kRunCountChanged, numValues);
}

void CRunArray::DisposeAll() {
  Touched(1);
  Resize(0);
  numItems = 0;
  numValues = 0;
  Broadcast(kRunCountChanged, 0);
}

long CRunArray::SumRange(long from, long to) {
  if (from < 1) from = 1;
  if (to > numValues) to = numValues;
  if (from > to) return 0;
  // The sum of the values up to an index: the runs before its run, then
  // its own part of that run.
  const auto upTo = [this](long index) -> std::int64_t {
    if (index < 1) return 0;
    long run = 0, start = 0;
    FindRun(index, &run, &start);
    return runBefore[std::size_t(run)] + std::int64_t(index - start + 1) * Run(run + 1)->value;
  };
  // Cut to 32 bits, so that a total past them wraps as stored sums always have.
  return std::int32_t(std::uint32_t(std::uint64_t(upTo(to) - upTo(from - 1))));
}

long CRunArray::FindSum(long sum) {
  if (numItems == 0) return -1;
  if (sum == 0) return 0;
  // The index made at least past the run whose running total reaches the
  // sum, or whole.
  while (indexedRuns == 0 || runBefore[std::size_t(indexedRuns - 1)] < sum)
    if (!IndexOneMore()) break;
  if (runBefore[std::size_t(indexedRuns - 1)] < sum) return -1;
  // Entry r + 1 holds the total up to and with run r + 1: the first one
  // that reaches the sum is the run.
  const auto totals = runBefore.begin() + 1;
  const long r = long(std::lower_bound(totals, runBefore.begin() + indexedRuns, std::int64_t(sum)) - totals);
  const RunRecord& rec = *Run(r + 1);
  if (rec.value == 0) return 1;
  const std::int64_t total = runBefore[std::size_t(r) + 1];
  const std::int64_t next = runFirst[std::size_t(r) + 1];
  return long(next - (total - sum) / rec.value - 1);
}
