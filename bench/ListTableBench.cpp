// The sortable list on lists of 1,000, 10,000 and 30,000 named objects:
// a whole re-sort through the table (notices, row refreshes and all)
// beside a stable sort of a plain vector with the same comparison; typing
// a prefix that matches near the end; and putting 1,000 objects into the
// sorted list one by one beside inserting into a vector at lower_bound.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "BenchWindow.h"
#include "Lcg.h"
#include "store/objects/CDBObject.h"
#include "store/objects/CObjectList.h"
#include "ui/tables/CPopTable.h"
#include "util/find/MatchTests.h"
#include "util/find/Sorting.h"

namespace {

class Named : public CDBObject {
 public:
  explicit Named(std::string n) : CDBObject(9102), name(std::move(n)) {}
  std::string name;
};

int ByName(void* a, void* b, void*) {
  return CompareCStrings(static_cast<Named*>(a)->name.c_str(), static_cast<Named*>(b)->name.c_str(), true);
}
bool Less(const Named* a, const Named* b) { return CompareCStrings(a->name.c_str(), b->name.c_str(), true) < 0; }

class NameList : public CPopTable {
 public:
  using CPopTable::CPopTable;
  CString GetRowsColText(long row, short /*column*/) override {
    auto* obj = static_cast<Named*>(GetRowsObject(row));
    return obj ? CString(obj->name.c_str()) : CString();
  }
  void SortListByCol(short /*column*/, bool up) override {
    // The selection sort is for short lists; long ones take the insertion sort.
    if (objectList->GetNumItems() <= 1000)
      SortIt(objectList->GetList(), ByName, nullptr, up);
    else
      SortItTurbo(objectList->GetList(), ByName, nullptr, up);
  }
};

std::string NameOf(std::uint32_t n) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%07u Customer", n);
  return buf;
}

struct ListFixture : BenchWindow {
  explicit ListFixture(long count) {
    table = new NameList(0, window, 10, window, window, 700, 500, 10, 28, sizFIXEDLEFT, sizFIXEDTOP, 0, 0);
    const PopTableColDef defs[] = {{1, 200}};
    table->DefineColumns(1, defs);
    Lcg lcg(7);
    for (long i = 0; i < count; ++i) list.Append(new Named(NameOf(lcg.Next(10000000))));
    table->SetObjectList(&list);
  }
  ~ListFixture() {
    table->SetObjectList(nullptr);
    list.DisposeItems();
  }
  // Puts the list back in its first, unsorted order.
  void Shuffle() {
    table->SetSortColumn(-1, true);
    Lcg lcg(11);
    for (long i = list.GetNumItems(); i > 1; --i) list.Swap(i, long(lcg.Next(std::uint32_t(i))) + 1);
  }
  NameList* table = nullptr;
  CObjectList list{true, false, false, false};
};

void BM_ReSortList(benchmark::State& state) {
  ListFixture f(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    f.Shuffle();
    state.ResumeTiming();
    f.table->SetSortColumn(0, true);
  }
}

void BM_StableSortVector(benchmark::State& state) {
  ListFixture f(state.range(0));
  std::vector<Named*> base;
  for (long i = 1; i <= f.list.GetNumItems(); ++i) base.push_back(static_cast<Named*>(f.list.NthItem(i)));
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<Named*> v = base;
    state.ResumeTiming();
    std::stable_sort(v.begin(), v.end(), Less);
    benchmark::DoNotOptimize(v.data());
  }
}

void BM_TypeToSelectNearTheEnd(benchmark::State& state) {
  ListFixture f(state.range(0));
  f.table->SetSortColumn(0, true);
  // The text of a row near the end, typed as one burst.
  const std::string target = static_cast<Named*>(f.list.NthItem(f.list.GetNumItems() - 2))->name.substr(0, 9);
  unsigned long tick = 100000;
  for (auto _ : state) {
    tick += 100;  // a pause: each burst starts a new text
    for (char c : target) {
      plat::SetTicks(plat::UInt32(tick++));
      f.table->DoKeyDown(c, 0, nullptr);
    }
    f.table->DeselectAll(false);
  }
}

void BM_CheckWhereToInsert(benchmark::State& state) {
  ListFixture f(state.range(0));
  f.table->SetSortColumn(0, true);
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<Named*> added;
    Lcg lcg(13);
    for (int i = 0; i < 1000; ++i) added.push_back(new Named(NameOf(lcg.Next(10000000))));
    state.ResumeTiming();
    for (Named* n : added) f.table->CheckWhereToInsert(n, ByName, false, 0);
    state.PauseTiming();
    for (Named* n : added) {
      f.list.Remove(n);
      delete n;
    }
    state.ResumeTiming();
  }
}

void BM_InsertVectorLowerBound(benchmark::State& state) {
  ListFixture f(state.range(0));
  std::vector<Named*> base;
  for (long i = 1; i <= f.list.GetNumItems(); ++i) base.push_back(static_cast<Named*>(f.list.NthItem(i)));
  std::stable_sort(base.begin(), base.end(), Less);
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<Named*> v = base;
    std::vector<Named> added;
    added.reserve(1000);
    Lcg lcg(13);
    for (int i = 0; i < 1000; ++i) added.emplace_back(NameOf(lcg.Next(10000000)));
    state.ResumeTiming();
    for (Named& n : added) v.insert(std::upper_bound(v.begin(), v.end(), &n, Less), &n);
    benchmark::DoNotOptimize(v.data());
  }
}

void Sizes(benchmark::internal::Benchmark* b) {
  for (long n : {1000L, 10000L, 30000L}) b->Arg(n);
  b->ArgName("objects")->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_ReSortList)->Apply(Sizes);
BENCHMARK(BM_StableSortVector)->Apply(Sizes);
BENCHMARK(BM_TypeToSelectNearTheEnd)->Apply(Sizes);
BENCHMARK(BM_CheckWhereToInsert)->Apply(Sizes);
BENCHMARK(BM_InsertVectorLowerBound)->Apply(Sizes);

}  // namespace
