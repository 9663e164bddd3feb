#include "framework/core/CRunArray.h"

#include <cstdint>

#include "framework/core/ClassIds.h"

CRunArray::CRunArray(short blockSize) : CArray(sizeof(RunRecord), blockSize) {}

CRunArray::CRunArray(const CRunArray& other) : CArray(other), numValues(other.numValues) {}

CRunArray::~CRunArray() = default;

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
  long first = 1;
  for (long r = 1; r <= numItems; ++r) {
    const long count = Run(r)->count;
    if (index < first + count) {
      *run = r - 1;
      *start = first;
      return;
    }
    first += count;
  }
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
    Run(at - 1)->count += Run(at)->count;
    DeleteItem(at);
  }
}

void CRunArray::SetValue(long index, long value) {
  long r0 = 0, s = 0;
  FindRun(index, &r0, &s);
  if (r0 < 0) return;
  long r = r0 + 1;  // 1-based from here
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
    ++Run(run + 1)->count;
    ++numValues;
    SetValue(index, value);
    p = index;
  }
  if (count > 1) {
    long run = 0, start = 0;
    FindRun(p, &run, &start);
    Run(run + 1)->count += std::int32_t(count - 1);
    numValues += count - 1;
  }
  Broadcast(kRunCountChanged, numValues);
}

void CRunArray::DeleteValue(long index) {
  long run = 0, start = 0;
  FindRun(index, &run, &start);
  if (run < 0) return;
  if (Run(run + 1)->count == 1)
    DeleteRun(run + 1);
  else
    --Run(run + 1)->count;
  --numValues;
  Broadcast(kRunCountChanged, numValues);
}

void CRunArray::DisposeAll() {
  Resize(0);
  numItems = 0;
  numValues = 0;
  Broadcast(kRunCountChanged, 0);
}

long CRunArray::SumRange(long from, long to) {
  if (from < 1) from = 1;
  if (to > numValues) to = numValues;
  if (from > to) return 0;
  long run = 0, start = 0;
  FindRun(from, &run, &start);
  // Unsigned so that a total past 32 bits wraps as stored sums always have.
  std::uint32_t total = 0;
  for (long r = run + 1; r <= numItems && start <= to; ++r) {
    const RunRecord& rec = *Run(r);
    const long last = start + rec.count - 1;
    const long lo = from > start ? from : start;
    const long hi = to < last ? to : last;
    if (hi >= lo) total += std::uint32_t(hi - lo + 1) * std::uint32_t(rec.value);
    start = last + 1;
  }
  return std::int32_t(total);
}

long CRunArray::FindSum(long sum) {
  if (numItems == 0) return -1;
  if (sum == 0) return 0;
  long total = 0;
  long next = 1;  // the first index of the run being looked at
  for (long r = 1; r <= numItems; ++r) {
    const RunRecord& rec = *Run(r);
    total += long(rec.count) * rec.value;
    next += rec.count;
    if (total >= sum) {
      if (rec.value == 0) return 1;
      return next - (total - sum) / rec.value - 1;
    }
  }
  return -1;
}
