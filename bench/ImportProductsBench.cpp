// Importing a product file into a price list of 100,000 products, beside
// SQLite.
//
// The file: 100,000 tab-delimited lines (code, name, cost), the first
// 50,000 naming products the list holds (with a new cost and name), the
// others new products. Ours: the import as the program runs it, every
// line read into a row, checked, and the accepted rows merged into the
// list by code (products updated, new ones added, the ones the file did
// not name listed). SQLite: the same lines split and upserted by code
// into a table of the same 100,000 products with a unique index on the
// code, in one transaction. Beside them, closing a list of 100,000
// products (ours alone).
//
// Counter "vs_sqlite", on our line: SQLite's time over ours, each the
// median of its own benchmark's five passes in the same run; SQLite's
// benchmark runs first.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "BenchSqlite.h"
#include "products/records/CPriceList.h"
#include "products/records/CPriceObjImport.h"
#include "products/records/CPricePrefs.h"
#include "products/records/CPriceType.h"
#include "products/records/CPriceTypeSettings.h"
#include "reports/model/CImportText.h"
#include "reports/model/ProductImportCheck.h"
#include "store/objects/CIdleListDispose.h"
#include "store/objects/CObjectList.h"

namespace {

constexpr long kProducts = 100'000;
constexpr long kLines = 100'000;
constexpr long kUpdated = 50'000;  // lines naming a product of the list
constexpr double kListMargin = 0.25;

std::string Code(long n) { return "P-" + std::to_string(n); }

// The list holds P-1 … P-100,000; the file names P-50,001 … P-150,000.
std::string MakeFile() {
  std::string file;
  file.reserve(std::size_t(kLines) * 32);
  for (long i = 0; i < kLines; ++i) {
    const long n = kProducts - kUpdated + 1 + i;
    file += Code(n) + "\tCable " + std::to_string(n) + "\t" + std::to_string(2 + n % 300) + ".50\r\n";
  }
  return file;
}

// Code, name and cost read; everything else off.
ImportSequence Sequence() {
  ImportSequence seq{};
  seq.delimiter = 9;
  seq.lineBreakChar = 172;
  for (int f = 0; f < kSequenceFields; ++f) {
    seq.sourceColumn[f] = static_cast<unsigned char>(f + 1);
    seq.fieldState[f] = 2;
  }
  seq.fieldState[0] = 0;
  seq.fieldState[1] = 1;
  seq.fieldState[2] = 1;
  return seq;
}

class Office : public bench::PriceListOffice {
 public:
  Office() : PriceListOffice("vq-importbench", "products.db"), file(MakeFile()) {
    CPricePrefs* prefs = OfficePricePrefs();
    if (!prefs) std::abort();
    if (prefs->GetPriceTypes()->GetNumItems() == 0) prefs->GetPriceTypes()->Append(new CPriceType("Retail", 2));
    typeID = static_cast<CPriceType*>(prefs->GetPriceTypes()->NthItem(1))->GetID();
  }
  Office(const Office&) = delete;
  Office& operator=(const Office&) = delete;

  // A fresh list of the 100,000 products.
  void MakeList() {
    if (list) list->GetProdList()->DisposeItems();
    list = bench::NewOneTypeList(typeID, kListMargin);
    for (long n = 1; n <= kProducts; ++n) {
      auto* product = new CPriceObject;
      product->SetProdCode(Code(n).c_str());
      product->SetName(("Cable " + std::to_string(n)).c_str());
      product->SetCost(1.00 + double(n % 300));
      product->SetPriceList(list.get());
      list->GetProdList()->Append(product);
    }
  }

  // A fresh database of the same products.
  void MakeDatabase() {
    std::remove(database.c_str());
    sqlite3* db = nullptr;
    sqlite3_open(database.c_str(), &db);
    sqlite3_exec(db,
                 "CREATE TABLE products (id INTEGER PRIMARY KEY, code TEXT UNIQUE, name TEXT, cost REAL,"
                 " imported INTEGER DEFAULT 0); BEGIN",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO products (code, name, cost) VALUES (?, ?, ?)", -1, &insert, nullptr);
    for (long n = 1; n <= kProducts; ++n) {
      sqlite3_bind_text(insert, 1, Code(n).c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(insert, 2, ("Cable " + std::to_string(n)).c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_double(insert, 3, 1.00 + double(n % 300));
      sqlite3_step(insert);
      sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
  }

  // Hands the list over to the caller.
  std::unique_ptr<CPriceList> TakeList() { return std::move(list); }

  long typeID = 2;
  const std::string file;
  double sqliteMedian = 0;  // seconds per import, from SQLite's benchmark
};

Office& TheOffice() {
  static Office office;
  return office;
}

// One import: read, check, merge; `reading` gets the seconds of the
// reading and checking alone. False when the list did not end with every
// product of the file.
bool ImportOnce(Office& office, double* reading) {
  const auto start = std::chrono::steady_clock::now();
  CPriceList* list = office.List();
  gProdImportPriceTypeID = office.typeID;
  CImportText text;
  text.SetSequence(Sequence());
  text.SetData(office.file);
  CObjectList accepted(true, false, false, false);
  CObjectList errors(true, false, false, false);
  CObjectList notImported(true, false, false, false);
  ProductImportCheck check(list, text.GetSequence(), office.typeID, 0);
  long blank = 0;
  text.PrepareLoad(
      &accepted, &errors, &blank, kProdImportFieldCount,
      [list, &office]() -> CDBObject* {
        auto row = std::make_unique<CPriceObjImport>();
        row->SetPriceList(list);
        row->GetProdTypeSettings()->Append(new CProdTypeSetting(*list->GetDefProdsTypeSetting(office.typeID)));
        return row.release();
      },
      [&check](CDBObject* record, long line, const char* lineText, CObjectList* errs, CObjectList* taken) {
        return check.CheckRow(static_cast<CPriceObjImport*>(record), line, lineText, errs, taken);
      });
  *reading += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (accepted.GetNumItems() != kLines) return false;
  list->Import(&accepted, &notImported, text.GetSequence());
  return list->GetProdList()->GetNumItems() == kProducts + kLines - kUpdated &&
         notImported.GetNumItems() == kProducts - kUpdated;
}

void ImportProducts(benchmark::State& state) {
  Office& office = TheOffice();
  double seconds = 0, reading = 0;
  std::vector<double> passes;
  bool whole = true;
  for (auto _ : state) {
    state.PauseTiming();
    office.MakeList();
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    whole = ImportOnce(office, &reading) && whole;
    passes.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    seconds += passes.back();
  }
  if (!whole) state.SkipWithError("the list did not take the whole file");
  state.counters["lines"] = double(kLines);
  // The share of the time spent reading and checking the lines.
  if (seconds > 0) state.counters["reading"] = reading / seconds;
  bench::ReportVsSqlite(state, office.sqliteMedian, passes);
}

// Splits each line at its tabs and upserts it by code; the products the
// file did not name are then counted, as ours lists them.
long UpsertOnce(Office& office) {
  sqlite3* db = nullptr;
  sqlite3_open(office.Database().c_str(), &db);
  sqlite3_exec(db, "BEGIN; UPDATE products SET imported = 0", nullptr, nullptr, nullptr);
  sqlite3_stmt* upsert = nullptr;
  sqlite3_prepare_v2(db,
                     "INSERT INTO products (code, name, cost, imported) VALUES (?1, ?2, ?3, 1)"
                     " ON CONFLICT(code) DO UPDATE SET name = excluded.name, cost = excluded.cost, imported = 1",
                     -1, &upsert, nullptr);
  std::string_view rest(office.file);
  long lines = 0;
  while (!rest.empty()) {
    std::size_t end = rest.find_first_of("\r\n");
    const std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    if (!rest.empty() && rest.front() == '\n') rest.remove_prefix(1);
    if (line.empty()) continue;
    const std::size_t tab1 = line.find('\t');
    const std::size_t tab2 = line.find('\t', tab1 + 1);
    const std::string_view code = line.substr(0, tab1);
    const std::string_view name = line.substr(tab1 + 1, tab2 - tab1 - 1);
    const std::string cost(line.substr(tab2 + 1));
    sqlite3_bind_text(upsert, 1, code.data(), int(code.size()), SQLITE_STATIC);
    sqlite3_bind_text(upsert, 2, name.data(), int(name.size()), SQLITE_STATIC);
    sqlite3_bind_double(upsert, 3, std::strtod(cost.c_str(), nullptr));
    sqlite3_step(upsert);
    sqlite3_reset(upsert);
    ++lines;
  }
  sqlite3_finalize(upsert);
  sqlite3_stmt* count = nullptr;
  sqlite3_prepare_v2(db, "SELECT id FROM products WHERE imported = 0", -1, &count, nullptr);
  long notImported = 0;
  bench::TimeQueryPass(count, &notImported);
  sqlite3_finalize(count);
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  return lines == kLines && notImported == kProducts - kUpdated ? lines : 0;
}

void SqliteUpsert(benchmark::State& state) {
  Office& office = TheOffice();
  std::vector<double> passes;
  bool whole = true;
  for (auto _ : state) {
    state.PauseTiming();
    office.MakeDatabase();
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    whole = UpsertOnce(office) != 0 && whole;
    passes.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  if (!whole) state.SkipWithError("SQLite did not take the whole file");
  office.sqliteMedian = bench::Median(passes);
  state.counters["lines"] = double(kLines);
}

// Closing a list of 100,000 products. Arg 0: the list goes as a closed
// document does, its products handed to the idle chore, which is then
// finished at once. Arg 1: the product list disposes of its products
// itself, as any list owning its objects does when it goes.
void CloseList(benchmark::State& state) {
  Office& office = TheOffice();
  bool whole = true;
  for (auto _ : state) {
    state.PauseTiming();
    office.MakeList();
    std::unique_ptr<CPriceList> list = office.TakeList();
    state.ResumeTiming();
    if (state.range(0) == 0) {
      list.reset();
      whole = gDisposePriceListChore != nullptr && whole;
      delete gDisposePriceListChore;
    } else {
      list->GetProdList()->DisposeItems();
      whole = list->GetProdList()->IsEmpty() && whole;
      list.reset();
    }
  }
  if (!whole) state.SkipWithError("the products did not all go");
  state.counters["products"] = double(kProducts);
}

}  // namespace

BENCHMARK(CloseList)->Arg(0)->Arg(1)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(SqliteUpsert)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(ImportProducts)->Iterations(5)->Unit(benchmark::kMillisecond);
