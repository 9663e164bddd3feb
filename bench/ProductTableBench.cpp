// The product table of a price list of 100,000 products, beside SQLite.
//
// The list: 100,000 products in 50 groups, each with a cost and a stock
// level; every tenth product has a margin of its own for the price type,
// each group a margin of its own, and the list a margin for the rest.
// Ours: the product table building its display list (all products, and the
// products of one group) and sorting it by name, by retail (a price
// question per product through the cascade of product, group and list) and
// by stock. SQLite: the same data as rows of two tables, the same query
// (`WHERE group_id = ? ORDER BY name COLLATE NOCASE`, the whole list by
// name, by cost ÷ (1 − the margin the cascade gives) joined from the
// groups, and by stock).
//
// ScaleBuildAndSort builds every row anew and sorts by name at 1,000 to
// 1,000,000 products, to show how each path grows.
//
// Counter "vs_sqlite", on our line: SQLite's time over ours, each the
// median of its own benchmark's seven passes in the same run;
// SQLite's benchmark runs first.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "BenchFiles.h"
#include "BenchRecords.h"
#include "BenchSqlite.h"
#include "BenchWindow.h"
#include "framework/menus/CBartender.h"
#include "framework/views/CPane.h"
#include "framework/views/CScrollPane.h"
#include "products/records/CPriceList.h"
#include "products/records/CPriceObject.h"
#include "products/records/CPricePrefs.h"
#include "products/records/CPriceType.h"
#include "products/records/CPriceTypeSettings.h"
#include "products/records/CProdGroup.h"
#include "products/window/CPriceListPane.h"
#include "store/objects/CObjectList.h"
#include "ui/controls/CBroadcastPop.h"
#include "ui/controls/CPopupMenu.h"

namespace {

constexpr long kProducts = 100'000;
constexpr long kGroups = 50;
constexpr double kListMargin = 0.25;
// The group the filtered benchmarks choose: its popup item (groups follow
// the unnamed one, all products and a line).
constexpr long kChosenGroup = 7;

// What a benchmark argument asks for: the table's field, SQLite's order.
struct Query {
  long field;
  const char* order;
};
const std::map<long, Query> kQueries = {
    {kPTFieldName, {kPTFieldName, "p.name COLLATE NOCASE"}},
    {kPTFieldRetail, {kPTFieldRetail, "p.cost / (1 - COALESCE(p.margin, g.margin, ?2))"}},
    {kPTFieldStock, {kPTFieldStock, "p.stock"}},
};

double GroupMargin(long group) { return 0.1 + double(group % 10) / 50.0; }

// A list of `count` products in 50 groups as the header describes.
std::unique_ptr<CPriceList> MakeProducts(long count, long typeID) {
  auto list = bench::NewOneTypeList(typeID, kListMargin);
  auto* setting = static_cast<CPrListTypeSetting*>(list->GetPriceTypeSettings()->NthItem(1));
  list->GetProdGroupList()->Append(new CProdGroup(CString("")));
  for (long g = 1; g <= kGroups; ++g) {
    auto* group = new CProdGroup(CString(("Group " + std::to_string(100 + g)).c_str()));
    group->SetElementID(g);
    auto* margin = new CPrGroupTypeSetting;
    margin->SetElementID(typeID);
    margin->SetMargin(GroupMargin(g));
    group->GetPrGroupTypeSettings()->Append(margin);
    list->GetProdGroupList()->Append(group);
  }
  for (long n = 0; n < count; ++n) {
    auto* product = new CPriceObject;
    const long mixed = (n * 7919) % count;  // names out of list order
    product->SetProdCode(("T-" + std::to_string(n + 1)).c_str());
    product->SetName(((n % 3 ? "tile " : "Tile ") + std::to_string(mixed)).c_str());
    product->SetCost(1.25 + double(mixed % 400) / 100.0);
    product->SetGroupID(1 + n % kGroups);
    if (n % 10 == 0) {
      auto* own = new CProdTypeSetting(*setting);
      own->SetRetailMode(kRetailOwnMargin);
      own->SetMargin(0.4);
      product->GetProdTypeSettings()->Append(own);
    }
    product->AddStockAdjustment(1, CString("Delivery"), double(mixed % 500), 3'900'000'000LL, 1);
    product->SetPriceList(list.get());
    list->GetProdList()->Append(product);
  }
  return list;
}

class Office : public bench::PriceListOffice {
 public:
  Office() : PriceListOffice("vq-prodtable", "products.db") {
    CPricePrefs* prefs = OfficePricePrefs();
    if (!prefs) std::abort();
    if (prefs->GetPriceTypes()->GetNumItems() == 0) prefs->GetPriceTypes()->Append(new CPriceType("Retail", 2));
    typeID = static_cast<CPriceType*>(prefs->GetPriceTypes()->NthItem(1))->GetID();
    MakeList();
    MakeDatabase();
  }
  Office(const Office&) = delete;
  Office& operator=(const Office&) = delete;

  long TypeID() const { return typeID; }

  std::map<std::string, double> sqliteMedian;  // seconds, by benchmark and argument

 private:
  void MakeList() { list = MakeProducts(kProducts, typeID); }

  void MakeDatabase() {
    sqlite3* db = nullptr;
    sqlite3_open(database.c_str(), &db);
    sqlite3_exec(db,
                 "CREATE TABLE groups (id INTEGER PRIMARY KEY, name TEXT, margin REAL);"
                 "CREATE TABLE products (id INTEGER PRIMARY KEY, code TEXT, name TEXT, group_id INTEGER, cost REAL,"
                 " margin REAL, stock REAL); BEGIN",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* group = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO groups VALUES (?, ?, ?)", -1, &group, nullptr);
    for (long g = 1; g <= kGroups; ++g) {
      sqlite3_bind_int64(group, 1, g);
      sqlite3_bind_text(group, 2, ("Group " + std::to_string(100 + g)).c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_double(group, 3, GroupMargin(g));
      sqlite3_step(group);
      sqlite3_reset(group);
    }
    sqlite3_finalize(group);
    bench::InsertProducts(db, list.get(), "INSERT INTO products VALUES (?, ?, ?, ?, ?, ?, ?)",
                          [this](sqlite3_stmt* insert, long i, CPriceObject* product) {
      sqlite3_bind_int64(insert, 1, i);
      sqlite3_bind_text(insert, 2, static_cast<const char*>(product->GetProdCode()), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(insert, 3, static_cast<const char*>(product->GetName()), -1, SQLITE_TRANSIENT);
      sqlite3_bind_int64(insert, 4, product->GetGroupID());
      sqlite3_bind_double(insert, 5, product->GetForeignCost());
      if (CProdTypeSetting* own = product->GetMySettingByID(typeID, false))
        sqlite3_bind_double(insert, 6, own->GetMargin());
      else
        sqlite3_bind_null(insert, 6);
      sqlite3_bind_double(insert, 7, product->GetStockLevel());
    });
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
  }

  long typeID = 2;
};

Office& TheOffice() {
  static Office office;
  return office;
}

// The table on a window of its own, showing the benchmark's field in its
// first column.
struct Stage {
  explicit Stage(CPriceList* list) : bartender(std::make_unique<CBartender>(0)) {
    gBartender = bartender.get();
    auto* panel = new CPane(stage.window, stage.director, 800, 600, 0, 0, sizELASTIC, sizELASTIC);
    auto* scroll =
        new CScrollPane(panel, stage.director, 800, 540, 0, 60, sizELASTIC, sizELASTIC, true, true, true);
    table = new CPriceListPane(panel, scroll, list);
    const PopTableColDef defs[2] = {{kPTFieldName, 200}, {kPTFieldCode, 100}};
    table->DefineColumns(2, defs);
  }
  ~Stage() { gBartender = nullptr; }
  Stage(const Stage&) = delete;
  Stage& operator=(const Stage&) = delete;
  void ChooseGroup(short item) { table->GetGroupPop()->GetMenu()->SelectItem(item, kPMCheck); }

  BenchWindow stage;
  std::unique_ptr<CBartender> bartender;
  CPriceListPane* table = nullptr;  // the window's
};

// Builds the display list: argument 0 all products, 1 one group.
void BuildDisplayList(benchmark::State& state) {
  Office& office = TheOffice();
  Stage stage(office.List());
  const bool one = state.range(0) != 0;
  stage.ChooseGroup(one ? short(kChosenGroup + 3) : short(1));
  std::vector<double> passes;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    stage.table->BuildDisplayList();
    passes.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  const long shown = stage.table->GetDisplayList()->GetNumItems();
  if (shown != (one ? kProducts / kGroups : kProducts)) state.SkipWithError("the display list is not whole");
  state.counters["rows"] = double(shown);
  bench::ReportVsSqlite(state, office.sqliteMedian["build" + std::to_string(state.range(0))], passes);
}

// Sorts all products by the argument's field, from the list's order.
void SortDisplayList(benchmark::State& state) {
  Office& office = TheOffice();
  Stage stage(office.List());
  stage.table->SetColIndex(0, state.range(0));
  std::vector<double> passes;
  for (auto _ : state) {
    state.PauseTiming();
    stage.table->BuildDisplayList();
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    stage.table->SortListByCol(0, true);
    passes.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  state.counters["rows"] = double(stage.table->GetDisplayList()->GetNumItems());
  bench::ReportVsSqlite(state, office.sqliteMedian["sort" + std::to_string(state.range(0))], passes);
}

// How the paths grow, from 1,000 to 1,000,000 products: each pass builds
// every row anew (from the products of one group to all of them) and sorts
// them by name. Counters build_ms and sort_ms are the medians.
void ScaleBuildAndSort(benchmark::State& state) {
  const long count = state.range(0);
  std::unique_ptr<CPriceList> list = MakeProducts(count, TheOffice().TypeID());
  std::vector<double> build, sort;
  {
    Stage stage(list.get());
    for (auto _ : state) {
      stage.ChooseGroup(short(kChosenGroup + 3));
      auto start = std::chrono::steady_clock::now();
      stage.ChooseGroup(1);
      build.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
      start = std::chrono::steady_clock::now();
      stage.table->SortListByCol(0, true);
      sort.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    if (stage.table->GetDisplayList()->GetNumItems() != count) state.SkipWithError("the display list is not whole");
  }
  list->GetProdList()->DisposeItems();
  state.counters["build_ms"] = bench::Median(build) * 1000;
  state.counters["sort_ms"] = bench::Median(sort) * 1000;
}

// Runs the prepared query once per iteration, then closes it and its
// database and keeps its median for the matching table run.
void TimeQuery(benchmark::State& state, sqlite3* db, sqlite3_stmt* query, const char* what) {
  std::vector<double> passes;
  long rows = 0;
  for (auto _ : state) passes.push_back(bench::TimeQueryPass(query, &rows));
  sqlite3_finalize(query);
  sqlite3_close(db);
  state.counters["rows"] = double(rows);
  TheOffice().sqliteMedian[what + std::to_string(state.range(0))] = bench::Median(passes);
}

void SqliteFilter(benchmark::State& state) {
  Office& office = TheOffice();
  sqlite3* db = nullptr;
  sqlite3_open(office.Database().c_str(), &db);
  sqlite3_stmt* query = nullptr;
  const bool one = state.range(0) != 0;
  sqlite3_prepare_v2(db,
                     one ? "SELECT p.id FROM products p WHERE p.group_id = ?1 ORDER BY p.name COLLATE NOCASE"
                         : "SELECT p.id FROM products p",
                     -1, &query, nullptr);
  if (one) sqlite3_bind_int64(query, 1, kChosenGroup);
  TimeQuery(state, db, query, "build");
}

void SqliteSort(benchmark::State& state) {
  Office& office = TheOffice();
  sqlite3* db = nullptr;
  sqlite3_open(office.Database().c_str(), &db);
  sqlite3_stmt* query = nullptr;
  const std::string sql = std::string("SELECT p.id FROM products p LEFT JOIN groups g ON g.id = p.group_id ORDER BY ") +
                          kQueries.at(state.range(0)).order;
  sqlite3_prepare_v2(db, sql.c_str(), -1, &query, nullptr);
  if (state.range(0) == kPTFieldRetail) sqlite3_bind_double(query, 2, kListMargin);
  TimeQuery(state, db, query, "sort");
}

}  // namespace

BENCHMARK(SqliteFilter)->Arg(0)->Arg(1)->Iterations(7)->Unit(benchmark::kMillisecond);
BENCHMARK(SqliteSort)->Arg(kPTFieldName)->Arg(kPTFieldRetail)->Arg(kPTFieldStock)->Iterations(7)->Unit(benchmark::kMillisecond);
BENCHMARK(BuildDisplayList)->Arg(0)->Arg(1)->Iterations(7)->Unit(benchmark::kMillisecond);
BENCHMARK(SortDisplayList)
    ->Arg(kPTFieldName)
    ->Arg(kPTFieldRetail)
    ->Arg(kPTFieldStock)
    ->Iterations(7)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(ScaleBuildAndSort)
    ->Arg(1'000)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
