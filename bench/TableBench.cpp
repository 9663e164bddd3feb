// Table geometry, drawing and selection on tables of 1,000 and 30,000 rows,
// of equal heights (one run) and of mixed heights (a run a row at worst),
// against a plain vector of row starts searched by binary search, which is
// the floor the geometry can reach.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "BenchWindow.h"
#include "platform/draw/Draw.h"
#include "platform/events/Events.h"
#include "ui/tables/CTable.h"

namespace {

// Heights 20 for equal rows; 14 to 33 in a fixed pattern for mixed rows.
short HeightOf(long row, bool mixed) { return mixed ? short(14 + (row * 7) % 20) : short(20); }

struct TableFixture : BenchWindow {
  TableFixture(long rows, bool mixed) {
    table = new CTable(window, window, 700, 560, 10, 10, sizFIXEDLEFT, sizFIXEDTOP);
    table->SetDefaults(80, 20);
    table->AddCol(8, -1);
    table->AddRow(short(rows), -1);
    starts.reserve(std::size_t(rows) + 1);
    long at = 0;
    for (long r = 0; r < rows; ++r) {
      if (mixed) table->SetRowHeight(r, HeightOf(r, true));
      starts.push_back(at);
      at += HeightOf(r, mixed);
    }
    starts.push_back(at);
  }
  CTable* table = nullptr;
  std::vector<long> starts;
};

// Positions spread over the whole table, the same for every run.
long Probe(long i, long total) { return (i * 7919) % std::max<long>(1, total); }

void BM_FindRow(benchmark::State& state) {
  TableFixture f(state.range(0), state.range(1) != 0);
  const long total = f.starts.back();
  long i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(f.table->FindRow(Probe(i++, total)));
}

void BM_FindRowVector(benchmark::State& state) {
  TableFixture f(state.range(0), state.range(1) != 0);
  const long total = f.starts.back();
  long i = 0;
  for (auto _ : state) {
    const long v = Probe(i++, total);
    benchmark::DoNotOptimize(std::upper_bound(f.starts.begin(), f.starts.end(), v) - f.starts.begin() - 1);
  }
}

void BM_GetRowStart(benchmark::State& state) {
  TableFixture f(state.range(0), state.range(1) != 0);
  const long rows = state.range(0);
  long i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(f.table->GetRowStart(Probe(i++, rows)));
}

void BM_GetRowStartVector(benchmark::State& state) {
  TableFixture f(state.range(0), state.range(1) != 0);
  const long rows = state.range(0);
  long i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(f.starts[std::size_t(Probe(i++, rows))]);
}

// One visible page drawn from the middle of the table.
void BM_DrawPage(benchmark::State& state) {
  TableFixture f(state.range(0), state.range(1) != 0);
  LongPt middle{std::int32_t(f.starts[f.starts.size() / 2]), 0};
  f.table->ScrollTo(&middle, false);
  for (auto _ : state) {
    f.table->Prepare();
    Rect area{10, 10, 570, 710};
    f.table->Draw(&area);
  }
}

// A click on row 0, a Shift-click on the last row, then everything deselected.
void BM_ShiftSelectAllRowsAndDeselect(benchmark::State& state) {
  TableFixture f(state.range(0), state.range(1) != 0);
  const short last = short(state.range(0) - 1);
  for (auto _ : state) {
    f.table->SelectCell({0, 0}, false, true);
    LongPt start{std::int32_t(f.starts[std::size_t(last)] + 1), 5};
    CTableDragger shiftClick(f.table, plat::shiftKey, 0);
    shiftClick.BeginTracking(&start);
    f.table->DeselectAll(true);
  }
}

void Sizes(benchmark::internal::Benchmark* b) {
  for (long rows : {1000L, 30000L})
    for (long mixed : {0L, 1L}) b->Args({rows, mixed});
  b->ArgNames({"rows", "mixed"});
}

BENCHMARK(BM_FindRow)->Apply(Sizes);
BENCHMARK(BM_FindRowVector)->Apply(Sizes);
BENCHMARK(BM_GetRowStart)->Apply(Sizes);
BENCHMARK(BM_GetRowStartVector)->Apply(Sizes);
BENCHMARK(BM_DrawPage)->Apply(Sizes);
BENCHMARK(BM_ShiftSelectAllRowsAndDeselect)->Apply(Sizes);

}  // namespace
