#pragma once
// What the benchmarks that time SQLite beside our own code share: one whole
// pass over a prepared query's rows, timed, and a price list held in memory
// with an SQLite file of the same rows beside it.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <memory>
#include <string>

#include "BenchFiles.h"
#include "BenchRecords.h"
#include "products/records/CPriceList.h"
#include "store/objects/CObjectList.h"

namespace bench {

// Seconds for one pass over every row the query gives, each row's first
// column read; `rows` is how many there were. The query is reset for the next.
inline double TimeQueryPass(sqlite3_stmt* query, long* rows) {
  const auto start = std::chrono::steady_clock::now();
  *rows = 0;
  while (sqlite3_step(query) == SQLITE_ROW) {
    benchmark::DoNotOptimize(sqlite3_column_int64(query, 0));
    ++*rows;
  }
  sqlite3_reset(query);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The record classes, a price list the benchmark fills, and where its
// SQLite file goes (in a scratch folder in memory). The list's products go
// with it.
class PriceListOffice : public RecordOffice {
 public:
  PriceListOffice(const char* prefix, const char* file) : scratch(prefix, MemoryScratchParent()) {
    database = scratch.Path(file);
  }
  ~PriceListOffice() {
    if (list) list->GetProdList()->DisposeItems();
    list.reset();
  }
  PriceListOffice(const PriceListOffice&) = delete;
  PriceListOffice& operator=(const PriceListOffice&) = delete;

  CPriceList* List() { return list.get(); }
  const std::string& Database() const { return database; }

 protected:
  ScratchFolder scratch;
  std::string database;
  std::unique_ptr<CPriceList> list;
};

}  // namespace bench
