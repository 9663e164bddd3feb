#pragma once
// A long sequence of 32-bit values in which long stretches are equal (row
// heights, column widths, the strips a document is cut into for printing),
// kept as runs of a count and a value. Values are addressed by 1-based
// index; the runs are the items of the underlying array, so its "ARR0" and
// "ARR1" notices carry run positions, not value indexes. Changes of the
// values themselves are told with:
//   "RUN0" the number of values changed  info: long*, the new number
//   "RUN1" a value was set                info: RunValueInfo*
// Neighbouring runs of equal value are joined whenever a value is set,
// deleted or appended, so the storage grows with the number of distinct
// stretches only.
//
// Finding the run of an index and the index of a running sum (a table's
// row at a pixel) search a prefix index over the runs, so they take
// logarithmic time however many runs there are. A change of the runs
// leaves the index good up to the first run it touched; the rest is made
// again as far as a search needs it, so a change costs no more than the
// walk it replaces.

#include <cstdint>
#include <vector>

#include "framework/core/CArray.h"

constexpr long kRunCountChanged = FourCC("RUN0");
constexpr long kRunValueSet = FourCC("RUN1");

// One run as it lies in the storage: two signed 32-bit fields.
struct RunRecord {
  std::int32_t count = 0;
  std::int32_t value = 0;
  friend bool operator==(const RunRecord&, const RunRecord&) = default;
};

struct RunValueInfo {
  long index = 0;
  long value = 0;
};

class CRunArray : public CArray {
 public:
  // Raises out of memory when the storage cannot be had.
  explicit CRunArray(short blockSize);
  CRunArray(const CRunArray& other);
  ~CRunArray() override;

  void IRunArray() {}

  void* GetBasedOn(short classId) override;
  [[nodiscard]] CRunArray* Copy() override;
  // The storage's own changes leave the prefix index to be made again.
  void InsertItem(long& index) override;
  void DeleteItem(long index) override;
  void Store(void* item, long index) override;
  void CopyFromTemporary(long index) override;
  void Resize(long slots) override;
  // The number of values, not of runs.
  long GetNumItems() override;

  // Inserts `count` values (at least one) equal to `value` before `index`;
  // an index outside 1 .. count appends.
  virtual void InsertValue(long index, long value, long count);
  // Sends "RUN1" even when the value was already there. An index outside
  // 1 .. count changes nothing.
  virtual void SetValue(long index, long value);
  // 0 for an index outside 1 .. count.
  virtual long GetValue(long index);
  virtual void DeleteValue(long index);
  virtual void DisposeAll();
  // The sum of the values from .. to, the range cut to the values there
  // are; wraps as 32-bit arithmetic does.
  virtual long SumRange(long from, long to);
  // The smallest index whose running sum reaches `sum` (values being
  // non-negative); 0 for a sum of 0, -1 when the total falls short.
  virtual long FindSum(long sum);
  // The 0-based run holding `index` and that run's first index; both -1
  // for an index outside 1 .. count.
  virtual void FindRun(long index, long* run, long* start);
  // Inserts a run at 1-based run position `at`; joins nothing and leaves
  // the number of values as it is.
  virtual void InsertRun(long at, long count, long value);
  // Deletes the run at 1-based position `at`, then joins the runs that
  // come to stand side by side when their values are equal.
  virtual void DeleteRun(long at);

  long GetNumRuns() const { return numItems; }
  // Run `at` (1-based).
  RunRecord GetRun(long at) const;

 protected:
  RunRecord* Run(long at) const;  // 1-based; valid until the storage moves

  long numValues = 0;

 private:
  void Broadcast(long reason, long a, long b = 0);
  // Run `at` (1-based) and those after it have changed: the prefix index
  // holds only for the runs before it.
  void Touched(long at) {
    if (at - 1 < indexedRuns) indexedRuns = at < 1 ? 0 : at - 1;
  }
  // Extends the prefix index by one run; false when it is whole.
  bool IndexOneMore();

  // Entry r (0-based) for run r + 1: runFirst[r] its first value index,
  // runBefore[r] the sum of every value before it; entry numItems holds the
  // totals. Entries from indexedRuns on are still to be made.
  std::vector<std::int64_t> runFirst;
  std::vector<std::int64_t> runBefore;
  long indexedRuns = 0;
};
