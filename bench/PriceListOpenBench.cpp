// Opening a price list of 100,000 products, beside SQLite.
//
// The list: 100,000 products, each with a code, a name, a specification, a
// cost, one type setting and a stock event, made once per run: a new list
// saved as the program saves one, its products then written as records. Ours: the price-list document
// opening the file without a window, every product read into an object,
// the groups sorted and the settings checked. SQLite: the same products'
// stored bytes as rows of one table, every row selected and read into a
// product.
//
// Counter "vs_sqlite", on our line without a window: SQLite's time over
// ours, each the median of its own benchmark's five passes in the same
// run; SQLite's benchmark runs first.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "BenchFiles.h"
#include "BenchRecords.h"
#include "BenchSqlite.h"
#include "BenchWindow.h"
#include "app/CKeelixApp.h"
#include "documents/office/CPropsDoc.h"
#include "platform/files/Files.h"
#include "platform/memory/Memory.h"
#include "framework/menus/CBartender.h"
#include "products/records/CPriceList.h"
#include "products/records/CPriceListWindow.h"
#include "products/records/CPriceObject.h"
#include "products/records/CPricePrefs.h"
#include "products/records/CPriceType.h"
#include "products/records/CPriceTypeSettings.h"
#include "products/records/CStockEvent.h"
#include "store/objects/CIdleListDispose.h"
#include "store/recordfile/CRecordFile.h"
#include "store/recordfile/RecordFailure.h"
#include "products/window/CPriceListWind.h"
#include "store/stream/CDBStream.h"

namespace {

constexpr long kProducts = 100'000;

class Office : public bench::RecordOffice {
 public:
  Office() : scratch("vq-pricelist", bench::MemoryScratchParent()) {
    file = scratch.Path("Tiles.plst");
    database = scratch.Path("products.db");
    MakePriceList();
    MakeDatabase();
  }
  Office(const Office&) = delete;
  Office& operator=(const Office&) = delete;

  plat::FSSpec Spec() const { return bench::SpecOf(file); }
  const std::string& Database() const { return database; }

  double sqliteMedian = 0;  // seconds per read, from SQLite's benchmark

 private:
  void MakePriceList() {
    CPriceList list;
    list.SetBuildsWindow(false);
    list.SetHidden(true);
    long typeID = 2;
    if (CPricePrefs* prefs = OfficePricePrefs())
      if (prefs->GetPriceTypes()->GetNumItems() > 0)
        typeID = static_cast<CPriceType*>(prefs->GetPriceTypes()->NthItem(1))->GetID();
    CPriceType type("Retail", typeID);
    list.GetPriceTypeSettings()->Append(new CPrListTypeSetting(type));
    plat::FSSpec spec = Spec();
    if (!list.DoSaveAs(&spec)) std::abort();
    // The products go in as records of ids chosen here, in one hold of the
    // file: a save would look for a free id among all the products for
    // each of them, which is the making of the file, not its opening.
    list.OpenSharedFile(plat::fsRdWrPerm);
    for (long n = 0; n < kProducts; ++n) {
      const std::string number = std::to_string(n + 1);
      auto* product = new CPriceObject;
      product->SetProdCode(("T-" + number).c_str());
      product->SetName(("Roof tile, terracotta, batch " + number).c_str());
      product->SetSpec(CString("Clay tile 420 x 330 mm, 11 per square metre, frost proof"));
      product->SetCost(1.25 + double(n % 400) / 100.0);
      auto* setting = new CProdTypeSetting;
      setting->SetElementID(typeID);
      setting->SetRetailMode(kRetailOwnMargin);
      setting->SetMargin(0.3);
      product->GetProdTypeSettings()->Append(setting);
      product->AddStockAdjustment(1, CString("Delivery"), 100, 3'900'000'000LL, 0);
      list.Add1Object(product, n + 2, false);
      delete product;
    }
    list.CloseSharedFile();
  }

  void MakeDatabase() {
    CRecordFile records;
    FailRecordStatus(records.OpenFile(file, false));
    FailRecordStatus(records.LoadIndex());
    sqlite3* db = nullptr;
    sqlite3_open(database.c_str(), &db);
    sqlite3_exec(db, "CREATE TABLE products (id INTEGER PRIMARY KEY, data BLOB); BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO products VALUES (?, ?)", -1, &insert, nullptr);
    long rows = 0;
    for (const auto& entry : records.Index()->entries) {
      if (entry.recordType != kRecPriceObject) continue;
      ObjRecord r{};
      FailRecordStatus(records.GetRecordCopy(&r, entry.recordType, entry.recordID));
      sqlite3_bind_int64(insert, 1, entry.recordID);
      sqlite3_bind_blob(insert, 2, *r.data, int(plat::GetHandleSize(r.data)), SQLITE_TRANSIENT);
      sqlite3_step(insert);
      sqlite3_reset(insert);
      ForgetRecord(&r);
      ++rows;
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    records.CloseFile();
    if (rows != kProducts) std::abort();
  }

  bench::ScratchFolder scratch;
  std::string file, database;
};

Office& TheOffice() {
  static Office office;
  return office;
}

// Opens the list `state.range(0)` ways: 0 without a window (as quotes and
// catalogues open it for prices), 1 with its window, built hidden.
void OpenPriceList(benchmark::State& state) {
  Office& office = TheOffice();
  const bool withWindow = state.range(0) != 0;
  std::unique_ptr<BenchWindow> stage;
  std::unique_ptr<CBartender> bartender;
  if (withWindow) {
    stage = std::make_unique<BenchWindow>();
    bartender = std::make_unique<CBartender>(0);
    gBartender = bartender.get();
    SetPriceListWindowMaker(&MakePriceListWind);
  }
  std::vector<double> passes;
  for (auto _ : state) {
    auto list = std::make_unique<CPriceList>();
    list->SetBuildsWindow(withWindow);
    list->SetHidden(true);
    plat::FSSpec spec = office.Spec();
    const auto start = std::chrono::steady_clock::now();
    list->OpenFSFile(&spec);
    passes.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    state.PauseTiming();
    if (list->GetProdList()->GetNumItems() != kProducts) {
      state.SkipWithError("the products were not read whole");
      break;
    }
    // The list goes as the program lets go of it, its window before its
    // products: a window left showing products disposed under it touches
    // them as it goes. The products then go at once, not at idle time, so
    // that each pass starts clean.
    list.reset();
    delete gDisposePriceListChore;
    state.ResumeTiming();
  }
  if (withWindow) {
    SetPriceListWindowMaker(nullptr);
    gBartender = nullptr;
  } else {
    bench::ReportVsSqlite(state, office.sqliteMedian, passes);
  }
  state.counters["products"] = double(kProducts);
}

void SqliteProductRows(benchmark::State& state) {
  Office& office = TheOffice();
  sqlite3* db = nullptr;
  sqlite3_stmt* select = bench::OpenQuery(office.Database(), "SELECT id, data FROM products", &db);
  std::vector<double> passes;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    CObjectList products(true, true, true, true);
    while (sqlite3_step(select) == SQLITE_ROW) {
      auto* product = new CPriceObject;
      CDBStream s(static_cast<const char*>(sqlite3_column_blob(select, 1)), sqlite3_column_bytes(select, 1));
      product->LoadDB(&s);
      product->SetResID(long(sqlite3_column_int64(select, 0)));
      products.Append(product);
    }
    sqlite3_reset(select);
    passes.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    state.PauseTiming();
    if (products.GetNumItems() != kProducts) {
      state.SkipWithError("the rows were not read whole");
      break;
    }
    products.DisposeItems();
    state.ResumeTiming();
  }
  bench::CloseQuery(db, select);
  office.sqliteMedian = bench::Median(passes);
  state.counters["products"] = double(kProducts);
}

}  // namespace

BENCHMARK(SqliteProductRows)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenPriceList)->Arg(0)->Arg(1)->Iterations(5)->Unit(benchmark::kMillisecond);
