// Finding products by name in a price list of 100,000 products, beside
// SQLite.
//
// The list: 100,000 products named "tile <n>" or "Tile <n>" with the
// numbers out of list order. Ours: a find request over the list for the
// names that contain "777" (key 2, match mode 1), each match made a found
// item with its product clip as the find window gets them. SQLite: the same
// names in a table, `SELECT id FROM products WHERE name LIKE '%777%'`.
//
// Counter "ratio": our time over SQLite's, each the mean of its own
// benchmark in the same run (the SQLite benchmark reports it, so it runs
// second).

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

#include "BenchSqlite.h"
#include "products/records/CPriceList.h"
#include "products/records/CPriceObject.h"
#include "products/records/CProdGroup.h"
#include "reports/model/CFindRequest.h"
#include "store/objects/CObjectList.h"

namespace {

constexpr long kProducts = 100'000;
constexpr const char* kFindText = "777";
constexpr long kNameKey = 2;
constexpr short kContains = 1;

class Office : public bench::PriceListOffice {
 public:
  Office() : PriceListOffice("vq-findproducts", "products.db") {
    MakeList();
    MakeDatabase();
  }
  Office(const Office&) = delete;
  Office& operator=(const Office&) = delete;

  double oursMean = 0;  // seconds
  long oursFound = 0;

 private:
  static std::string NameOf(long n) {
    const long mixed = (n * 7919) % kProducts;
    return (n % 3 ? "tile " : "Tile ") + std::to_string(mixed);
  }

  void MakeList() {
    list = std::make_unique<CPriceList>();
    list->SetBuildsWindow(false);
    list->SetHidden(true);
    list->GetProdGroupList()->Append(new CProdGroup(CString("")));
    for (long n = 0; n < kProducts; ++n) {
      auto* product = new CPriceObject;
      product->SetProdCode(("T-" + std::to_string(n + 1)).c_str());
      product->SetName(NameOf(n).c_str());
      product->SetCost(1.25 + double(n % 400) / 100.0);
      product->SetPriceList(list.get());
      list->GetProdList()->Append(product);
    }
  }

  void MakeDatabase() {
    sqlite3* db =
        bench::OpenFilling(database, "CREATE TABLE products (id INTEGER PRIMARY KEY, code TEXT, name TEXT, cost REAL)");
    bench::InsertProducts(db, list.get(), "INSERT INTO products VALUES (?, ?, ?, ?)",
                          [](sqlite3_stmt* insert, long i, CPriceObject* product) {
                            sqlite3_bind_int64(insert, 1, i);
                            sqlite3_bind_text(insert, 2, static_cast<const char*>(product->GetProdCode()), -1,
                                              SQLITE_TRANSIENT);
                            sqlite3_bind_text(insert, 3, static_cast<const char*>(product->GetName()), -1,
                                              SQLITE_TRANSIENT);
                            sqlite3_bind_double(insert, 4, product->GetForeignCost());
                          });
    bench::CommitAndClose(db);
  }
};

Office& TheOffice() {
  static Office office;
  return office;
}

void FindByName(benchmark::State& state) {
  Office& office = TheOffice();
  CObjectList found(true, false, false, false);
  CFindRequest request(&found);
  CString text(kFindText);
  double seconds = 0;
  long runs = 0;
  for (auto _ : state) {
    request.Init(text, kNameKey, kContains);
    const auto start = std::chrono::steady_clock::now();
    request.QueueFind(office.List());
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ++runs;
  }
  office.oursFound = found.GetNumItems();
  found.DisposeItems();
  if (office.oursFound == 0) state.SkipWithError("the find found nothing");
  state.counters["rows"] = double(office.oursFound);
  office.oursMean = runs ? seconds / double(runs) : 0;
}

void SqliteLike(benchmark::State& state) {
  Office& office = TheOffice();
  sqlite3* db = nullptr;
  sqlite3_stmt* query =
      bench::OpenQuery(office.Database(), "SELECT id FROM products WHERE name LIKE '%' || ?1 || '%'", &db);
  sqlite3_bind_text(query, 1, kFindText, -1, SQLITE_STATIC);
  double seconds = 0;
  long runs = 0, rows = 0;
  for (auto _ : state) {
    seconds += bench::TimeQueryPass(query, &rows);
    ++runs;
  }
  bench::CloseQuery(db, query);
  if (office.oursFound && rows != office.oursFound) state.SkipWithError("SQLite found other rows");
  state.counters["rows"] = double(rows);
  const double mean = runs ? seconds / double(runs) : 0;
  if (mean > 0 && office.oursMean > 0) state.counters["ratio"] = office.oursMean / mean;
}

}  // namespace

BENCHMARK(FindByName)->Unit(benchmark::kMillisecond);
BENCHMARK(SqliteLike)->Unit(benchmark::kMillisecond);
