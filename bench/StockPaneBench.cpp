// The price list's stock view of 20,000 products with five stock events
// each (100,000 rows), beside SQLite.
//
// The events: deliveries and sales over a year under shared references, so
// that rows fall into blocks of one date and reference as they do in use.
// Ours: the stock view building its rows from the products and sorting
// them by date, reference and product name. SQLite: the same rows in one
// table, selected whole with `ORDER BY date, reference COLLATE NOCASE,
// name COLLATE NOCASE`.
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

#include "BenchFiles.h"
#include "BenchRecords.h"
#include "BenchSqlite.h"
#include "BenchWindow.h"
#include "framework/views/CPane.h"
#include "framework/views/CScrollPane.h"
#include "products/records/CPriceList.h"
#include "products/records/CPriceObject.h"
#include "products/records/CStockEvent.h"
#include "products/window/CStockPane.h"
#include "store/objects/CObjectList.h"

namespace {

constexpr long kProducts = 20'000;
constexpr long kEventsEach = 5;
constexpr long long kFirstDay = 3'900'000'000LL;
constexpr long long kDay = 86'400;

class Office : public bench::PriceListOffice {
 public:
  Office() : PriceListOffice("vq-stockpane", "stock.db") {
    MakeList();
    MakeDatabase();
  }
  Office(const Office&) = delete;
  Office& operator=(const Office&) = delete;


  double oursMean = 0;  // seconds

 private:
  void MakeList() {
    list = std::make_unique<CPriceList>();
    list->SetBuildsWindow(false);
    list->SetHidden(true);
    for (long n = 0; n < kProducts; ++n) {
      auto* product = new CPriceObject;
      const long mixed = (n * 7919) % kProducts;  // names out of list order
      product->SetProdCode(("S-" + std::to_string(n + 1)).c_str());
      product->SetName(((n % 3 ? "cable " : "Cable ") + std::to_string(mixed)).c_str());
      for (long e = 0; e < kEventsEach; ++e) {
        const long day = (mixed + e * 53) % 365;
        const std::string reference = (e % 2 ? "inv-" : "PO-") + std::to_string(day % 40);
        product->AddStockAdjustment(kStockKindAdjustment, CString(reference.c_str()), e % 2 ? -2.0 : 10.0,
                                    kFirstDay + day * kDay, e != 4);
      }
      product->SetPriceList(list.get());
      list->GetProdList()->Append(product);
    }
  }

  void MakeDatabase() {
    sqlite3* db = bench::OpenFilling(database,
                                     "CREATE TABLE stock (id INTEGER PRIMARY KEY, date INTEGER, reference TEXT,"
                                     " quantity REAL, counted INTEGER, code TEXT, name TEXT)");
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO stock VALUES (NULL, ?, ?, ?, ?, ?, ?)", -1, &insert, nullptr);
    CObjectList* products = list->GetProdList();
    for (long i = 1; i <= products->GetNumItems(); ++i) {
      auto* product = static_cast<CPriceObject*>(products->NthItem(i));
      CObjectList* events = product->GetStockEvents();
      for (long e = 1; e <= events->GetNumItems(); ++e) {
        auto* event = static_cast<CStockEvent*>(events->NthItem(e));
        sqlite3_bind_int64(insert, 1, event->GetDate());
        sqlite3_bind_text(insert, 2, static_cast<const char*>(event->GetDrawRef()), -1, SQLITE_TRANSIENT);
        sqlite3_bind_double(insert, 3, event->GetQuantity());
        sqlite3_bind_int(insert, 4, event->IsCounted() ? 1 : 0);
        sqlite3_bind_text(insert, 5, static_cast<const char*>(product->GetProdCode()), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 6, static_cast<const char*>(product->GetName()), -1, SQLITE_TRANSIENT);
        sqlite3_step(insert);
        sqlite3_reset(insert);
      }
    }
    sqlite3_finalize(insert);
    bench::CommitAndClose(db);
  }

};

Office& TheOffice() {
  static Office office;
  return office;
}

// Builds and sorts the rows of every product's events.
void BuildDisplayList(benchmark::State& state) {
  Office& office = TheOffice();
  BenchWindow stage;
  auto* panel = new CPane(stage.window, stage.director, 800, 600, 0, 0, sizELASTIC, sizELASTIC);
  auto* scroll = new CScrollPane(panel, stage.director, 800, 584, 0, 16, sizELASTIC, sizELASTIC, true, true, true);
  auto* pane = new CStockPane(scroll, office.List(), nullptr);
  double seconds = 0;
  long runs = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    pane->BuildDisplayList();
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ++runs;
  }
  const long rows = pane->GetDisplayList()->GetNumItems();
  if (rows != kProducts * kEventsEach) state.SkipWithError("the rows are not whole");
  for (long i = 1; i < rows; ++i)
    if (CStockPane_CompareObjects(pane->GetDisplayList()->NthItem(i), pane->GetDisplayList()->NthItem(i + 1),
                                  nullptr) > 0) {
      state.SkipWithError("the rows are out of order");
      break;
    }
  state.counters["rows"] = double(rows);
  // The rows go before the products they follow.
  pane->DropDisplayList();
  office.oursMean = runs ? seconds / double(runs) : 0;
}

void SqliteSelect(benchmark::State& state) {
  Office& office = TheOffice();
  sqlite3* db = nullptr;
  sqlite3_open(office.Database().c_str(), &db);
  sqlite3_stmt* query = nullptr;
  sqlite3_prepare_v2(db,
                     "SELECT id, date, reference, quantity, counted, code, name FROM stock"
                     " ORDER BY date, reference COLLATE NOCASE, name COLLATE NOCASE",
                     -1, &query, nullptr);
  double seconds = 0;
  long runs = 0, rows = 0;
  for (auto _ : state) {
    seconds += bench::TimeQueryPass(query, &rows);
    ++runs;
  }
  sqlite3_finalize(query);
  sqlite3_close(db);
  const double mean = runs ? seconds / double(runs) : 0;
  state.counters["rows"] = double(rows);
  if (mean > 0 && office.oursMean > 0) state.counters["ratio"] = office.oursMean / mean;
}

}  // namespace

BENCHMARK(BuildDisplayList)->Unit(benchmark::kMillisecond);
BENCHMARK(SqliteSelect)->Unit(benchmark::kMillisecond);
