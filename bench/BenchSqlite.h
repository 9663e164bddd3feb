#pragma once
// What the benchmarks that time SQLite beside our own code share: one whole
// pass over a prepared query's rows, timed, a file filled with a list's
// products, and a price list held in memory with an SQLite file of the same
// rows beside it.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "BenchFiles.h"
#include "BenchRecords.h"
#include "products/records/CPriceList.h"
#include "products/records/CPriceObject.h"
#include "products/records/CPriceType.h"
#include "products/records/CPriceTypeSettings.h"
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

// A new SQLite file at `path` made with the statements of `schema`, then
// filled in one transaction that CommitAndClose ends.
// A windowless, hidden price list with one price type at the list margin,
// as the product benchmarks build theirs before adding products.
inline std::unique_ptr<CPriceList> NewOneTypeList(long typeID, double margin) {
  auto list = std::make_unique<CPriceList>();
  list->SetBuildsWindow(false);
  list->SetHidden(true);
  CPriceType type("Retail", typeID);
  auto* setting = new CPrListTypeSetting(type);
  setting->SetMargin(margin);
  list->GetPriceTypeSettings()->Append(setting);
  list->GetDefProdSettings()->Append(new CProdTypeSetting(*setting));
  list->SetCurrentPriceID(typeID);
  list->SetDefaultPriceID(typeID);
  return list;
}

inline sqlite3* OpenFilling(const std::string& path, const char* schema) {
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  sqlite3_exec(db, (std::string(schema) + "; BEGIN").c_str(), nullptr, nullptr, nullptr);
  return db;
}

inline void CommitAndClose(sqlite3* db) {
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(db);
}

// One row a product of the list: `insert` run with what `bind` binds for
// the product and its place in the list (1 up).
inline void InsertProducts(sqlite3* db, CPriceList* list, const char* insert,
                           const std::function<void(sqlite3_stmt*, long, CPriceObject*)>& bind) {
  sqlite3_stmt* statement = nullptr;
  sqlite3_prepare_v2(db, insert, -1, &statement, nullptr);
  CObjectList* products = list->GetProdList();
  for (long i = 1; i <= products->GetNumItems(); ++i) {
    bind(statement, i, static_cast<CPriceObject*>(products->NthItem(i)));
    sqlite3_step(statement);
    sqlite3_reset(statement);
  }
  sqlite3_finalize(statement);
}

// A file the benchmark made, opened with `sql` prepared on it; CloseQuery
// ends both.
inline sqlite3_stmt* OpenQuery(const std::string& path, const char* sql, sqlite3** db) {
  *db = nullptr;
  sqlite3_open(path.c_str(), db);
  sqlite3_stmt* query = nullptr;
  sqlite3_prepare_v2(*db, sql, -1, &query, nullptr);
  return query;
}

inline void CloseQuery(sqlite3* db, sqlite3_stmt* query) {
  sqlite3_finalize(query);
  sqlite3_close(db);
}

// The median of a benchmark's timed passes; 0 without any.
inline double Median(std::vector<double> seconds) {
  if (seconds.empty()) return 0;
  const std::size_t half = seconds.size() / 2;
  std::nth_element(seconds.begin(), seconds.begin() + long(half), seconds.end());
  if (seconds.size() % 2) return seconds[half];
  const double upper = seconds[half];
  return (*std::max_element(seconds.begin(), seconds.begin() + long(half)) + upper) / 2;
}

// Puts "vs_sqlite", SQLite's median time over ours for the same work in
// the same run, on our benchmark's line; SQLite's benchmark ran first.
inline void ReportVsSqlite(benchmark::State& state, double sqliteMedian, const std::vector<double>& ours) {
  const double our = Median(ours);
  if (sqliteMedian > 0 && our > 0) state.counters["vs_sqlite"] = sqliteMedian / our;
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
