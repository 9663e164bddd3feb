// The quote pane's product finder over two open price lists of 100,000
// products each, beside SQLite over the same 200,000 rows.
//
// The lists: products coded "P-<n>" (every 101st "ABC-<n>") and named
// "tile <n>" (every 97th "fabcon <n>"), the numbers out of list order.
// Ours: the finder's request (codes and names containing "abc", keys 1
// and 2, match mode 1) queued over both lists, each match made a found item
// with its product clip as the found-products table gets them. SQLite: the
// same codes and names in one table, `SELECT id FROM products WHERE code
// LIKE '%abc%' OR name LIKE '%abc%'`.
//
// Both are timed to the first result (ours: the first item appended to the
// found list; SQLite's: the first row stepped to) and to the end, argument
// 1 and 0. The finder runs here without yielding to an event loop: the
// time is the search's own. Counter "vs_sqlite", on our line: SQLite's
// median time over ours for the same work in the same run, seven passes
// each; SQLite's benchmark runs first.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "BenchSqlite.h"
#include "framework/core/CArray.h"
#include "framework/core/CCollaborator.h"
#include "products/records/CPriceList.h"
#include "products/records/CPriceObject.h"
#include "products/records/CProdGroup.h"
#include "reports/model/CFindRequest.h"
#include "store/objects/CObjectList.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr long kProductsPerList = 100'000;
constexpr const char* kFindText = "abc";
constexpr long kCodeKey = 1;
constexpr long kNameKey = 2;
constexpr short kContains = 1;

class Office : public bench::PriceListOffice {
 public:
  Office() : PriceListOffice("vq-quickfind", "products.db") {
    list = MakeList(0);
    second = MakeList(kProductsPerList);
    MakeDatabase();
  }
  ~Office() {
    second->GetProdList()->DisposeItems();
    second.reset();
  }
  Office(const Office&) = delete;
  Office& operator=(const Office&) = delete;

  CPriceList* Second() { return second.get(); }

  std::map<long, double> sqliteMedian;  // seconds, by argument
  long sqliteFound = 0;

 private:
  static std::unique_ptr<CPriceList> MakeList(long first) {
    auto made = std::make_unique<CPriceList>();
    made->SetBuildsWindow(false);
    made->SetHidden(true);
    made->GetProdGroupList()->Append(new CProdGroup(CString("")));
    for (long n = first; n < first + kProductsPerList; ++n) {
      const long mixed = (n * 7919) % (2 * kProductsPerList);
      auto* product = new CPriceObject;
      product->SetProdCode(((n % 101 ? "P-" : "ABC-") + std::to_string(n + 1)).c_str());
      product->SetName(((mixed % 97 ? "tile " : "fabcon ") + std::to_string(mixed)).c_str());
      product->SetCost(1.25 + double(n % 400) / 100.0);
      product->SetPriceList(made.get());
      made->GetProdList()->Append(product);
    }
    return made;
  }

  void MakeDatabase() {
    sqlite3* db = bench::OpenFilling(database, "CREATE TABLE products (id INTEGER PRIMARY KEY, code TEXT, name TEXT)");
    long id = 0;
    for (CPriceList* each : {list.get(), second.get()})
      bench::InsertProducts(db, each, "INSERT INTO products VALUES (?, ?, ?)",
                            [&id](sqlite3_stmt* insert, long, CPriceObject* product) {
                              sqlite3_bind_int64(insert, 1, ++id);
                              sqlite3_bind_text(insert, 2, static_cast<const char*>(product->GetProdCode()), -1,
                                                SQLITE_TRANSIENT);
                              sqlite3_bind_text(insert, 3, static_cast<const char*>(product->GetName()), -1,
                                                SQLITE_TRANSIENT);
                            });
    bench::CommitAndClose(db);
  }

  std::unique_ptr<CPriceList> second;
};

Office& TheOffice() {
  static Office office;
  return office;
}

// Notes when the first found item arrives, as the table hears it.
class FirstResult : public CCollaborator {
 public:
  void ProviderChanged(CCollaborator* /*provider*/, long reason, void* /*info*/) override {
    if (reason == kArrInserted && !seen) {
      seen = true;
      at = Clock::now();
    }
  }
  bool seen = false;
  Clock::time_point at;
};

void FinderTwoLists(benchmark::State& state) {
  Office& office = TheOffice();
  CObjectList found(true, false, false, false);
  CFindRequest request(&found);
  CString text(kFindText);
  request.Init(text, kCodeKey, kContains);
  request.AddKey(kNameKey);
  CArray docs(sizeof(CBaseDoc*), 4);
  for (CBaseDoc* doc : {static_cast<CBaseDoc*>(office.List()), static_cast<CBaseDoc*>(office.Second())})
    docs.Add(&doc);
  FirstResult first;
  first.DependUpon(found.GetList());
  std::vector<double> toFirst, toEnd;
  for (auto _ : state) {
    first.seen = false;
    const auto start = Clock::now();
    request.QueueFind(&docs);
    const auto end = Clock::now();
    toFirst.push_back(first.seen ? std::chrono::duration<double>(first.at - start).count() : 0);
    toEnd.push_back(std::chrono::duration<double>(end - start).count());
  }
  const long rows = found.GetNumItems();
  first.CancelDependency(found.GetList());
  found.DisposeItems();
  if (rows == 0) state.SkipWithError("the finder found nothing");
  if (office.sqliteFound && rows != office.sqliteFound) state.SkipWithError("SQLite found other rows");
  state.counters["rows"] = double(rows);
  state.counters["first_ms"] = bench::Median(toFirst) * 1000;
  bench::ReportVsSqlite(state, office.sqliteMedian[state.range(0)], state.range(0) ? toFirst : toEnd);
}

void SqliteLikeCodeOrName(benchmark::State& state) {
  Office& office = TheOffice();
  sqlite3* db = nullptr;
  sqlite3_stmt* query = bench::OpenQuery(
      office.Database(), "SELECT id FROM products WHERE code LIKE '%' || ?1 || '%' OR name LIKE '%' || ?1 || '%'", &db);
  sqlite3_bind_text(query, 1, kFindText, -1, SQLITE_STATIC);
  std::vector<double> toFirst, toEnd;
  long rows = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    rows = 0;
    while (sqlite3_step(query) == SQLITE_ROW) {
      if (rows++ == 0) toFirst.push_back(std::chrono::duration<double>(Clock::now() - start).count());
      benchmark::DoNotOptimize(sqlite3_column_int64(query, 0));
    }
    sqlite3_reset(query);
    toEnd.push_back(std::chrono::duration<double>(Clock::now() - start).count());
  }
  bench::CloseQuery(db, query);
  office.sqliteFound = rows;
  state.counters["rows"] = double(rows);
  state.counters["first_ms"] = bench::Median(toFirst) * 1000;
  office.sqliteMedian[state.range(0)] = bench::Median(state.range(0) ? toFirst : toEnd);
}

}  // namespace

BENCHMARK(SqliteLikeCodeOrName)->Arg(0)->Arg(1)->Iterations(7)->Unit(benchmark::kMillisecond);
BENCHMARK(FinderTwoLists)->Arg(0)->Arg(1)->Iterations(7)->Unit(benchmark::kMillisecond);
