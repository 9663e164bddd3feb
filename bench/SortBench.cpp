// Sorting contact names compared with CompareCStrings (case ignored): the
// selection sort SortIt, the insertion sort SortItTurbo, and inserting one
// by one with InsertIntoSortedList, beside std::stable_sort with the same
// comparison, which is the yardstick. SortIt costs n² comparisons, so it is
// measured up to 10,000 names only: 100,000 would take minutes a run.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Lcg.h"
#include "framework/core/CVoidPtrArray.h"
#include "util/find/MatchTests.h"
#include "util/find/Sorting.h"

namespace {

// Names draws with Next(16), so this table and kLast must keep 16 entries each.
const char* const kFirst[] = {"Anna", "Bernd", "Claire", "Dominik", "\xC3\x89milie", "Frank", "Greta", "Hugo",
                              "Ines", "Jonas", "Karin", "Lukas", "Marie", "Noah", "Olga", "Paul"};
// The literal is split after \xAD because a hex escape takes in every hex digit that follows, and
// the "a" would be read as part of it.
const char* const kLast[] = {"Adams", "Baker", "Clark", "Davis", "Evans", "Fischer", "Garc\xC3\xAD" "a", "Hall",
                             "Ivanov", "Jones", "Keller", "Lopez", "M\xC3\xBCller", "Nguyen", "O'Brien", "Smith"};

// Whole contact names: "Last, First" with a number, so few are equal.
const std::vector<std::string>& Names(long n) {
  // The outer vector is never resized, so the references handed out stay valid.
  static std::vector<std::vector<std::string>> made(4);
  // A slot is filled once, for the first n that reaches it. Each slot must therefore serve one
  // size only: 1,000 uses slot 0, 10,000 slot 1 and 100,000 slot 2.
  const std::size_t slot = n <= 1000 ? 0 : n <= 10000 ? 1 : 2;
  std::vector<std::string>& names = made[slot];
  if (names.empty()) {
    // The fixed seed gives the same names in every run.
    Lcg random(22);
    for (long i = 0; i < n; ++i) {
      names.push_back(std::string(kLast[random.Next(16)]) + ", " + kFirst[random.Next(16)] + " " +
                      std::to_string(random.Next(100000)));
    }
  }
  return names;
}

// Fits CompareCStrings to the item comparison the sorts take: items are C string pointers, and the
// third argument is not used.
int CompareNames(void* a, void* b, void*) {
  return CompareCStrings(static_cast<const char*>(a), static_cast<const char*>(b), true);
}

// The array borrows pointers into the static strings of Names. The const_cast only satisfies the
// void pointer type.
void Fill(CVoidPtrArray* array, const std::vector<std::string>& names) {
  for (const std::string& s : names) array->Add(const_cast<char*>(s.c_str()));
}

void BM_SortIt(benchmark::State& state) {
  const auto& names = Names(state.range(0));
  for (auto _ : state) {
    // Built anew each pass, because the sort leaves the array in order and a second pass would
    // then measure sorted input. The filling is timed too.
    CVoidPtrArray array(1024);
    Fill(&array, names);
    benchmark::DoNotOptimize(SortIt(&array, CompareNames, nullptr, true));
  }
  // Names handled over all passes, which is reported as names per second and so compares across
  // sizes.
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SortIt)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_SortItTurbo(benchmark::State& state) {
  const auto& names = Names(state.range(0));
  for (auto _ : state) {
    CVoidPtrArray array(1024);
    Fill(&array, names);
    benchmark::DoNotOptimize(SortItTurbo(&array, CompareNames, nullptr, true));
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SortItTurbo)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_InsertOneByOne(benchmark::State& state) {
  const auto& names = Names(state.range(0));
  for (auto _ : state) {
    CVoidPtrArray array(1024);
    for (const std::string& s : names) {
      // Names arrive in their unsorted order, and the list is kept sorted after each insertion.
      InsertIntoSortedList(const_cast<char*>(s.c_str()), &array, CompareNames, nullptr, true);
    }
    benchmark::DoNotOptimize(array.GetNumItems());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_InsertOneByOne)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_StdStableSort(benchmark::State& state) {
  const auto& names = Names(state.range(0));
  for (auto _ : state) {
    std::vector<const char*> v;
    v.reserve(names.size());
    for (const std::string& s : names) v.push_back(s.c_str());
    // Sorts pointers, as the other benchmarks do. The test is below zero, not below or equal,
    // because the standard sorts need equal items to compare false.
    std::stable_sort(v.begin(), v.end(),
                     [](const char* a, const char* b) { return CompareCStrings(a, b, true) < 0; });
    benchmark::DoNotOptimize(v.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_StdStableSort)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
