// Listing one customer's long history in order, beside SQLite.
//
// The customer: 10,000 history records, 2,000 each of quote headers,
// invoice headers, memos, e-mails and document links, with open and
// finished work and dates spread over years, held in memory by its
// document. Ours: the history page of a customer window rebuilding its
// display list from the customer (every record filtered, a row made for
// it, the rows sorted: open work oldest first, finished work newest first,
// equal dates by name); then the re-sort after one new memo reaches the
// customer (the page lists it, sorts and shows it). SQLite: the same
// records' kind, done flag, date and name as rows of one in-memory table,
// selected in the same order; and one row inserted and the ordered rows
// selected again.
//
// Counter "vs_sqlite", on our line: SQLite's time over ours, each the
// median of its own benchmark's seven passes in the same run; SQLite's
// benchmark runs first.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "BenchRecords.h"
#include "BenchSqlite.h"
#include "BenchWindow.h"
#include "Lcg.h"
#include "app/CKeelixApp.h"
#include "contacts/records/CCustInfo.h"
#include "contacts/records/CCustomer.h"
#include "contacts/records/CMemo.h"
#include "contacts/window/CCustHistory.h"
#include "documents/links/CFileLink.h"
#include "documents/office/CPropsDoc.h"
#include "framework/app/AppGlobals.h"
#include "framework/app/WindowLayer.h"
#include "framework/core/GUIScale.h"
#include "framework/menus/CBartender.h"
#include "framework/windows/DesktopWindowLayer.h"
#include "mail/records/CEMail.h"
#include "platform/clock/Ticks.h"
#include "platform/draw/Screen.h"
#include "platform/menus/Menus.h"
#include "platform/resources/Resource.h"
#include "platform/windows/Windows.h"
#include "quotes/records/CInvoiceHeader.h"
#include "quotes/records/CQuoteHeader.h"
#include "store/objects/CObjectList.h"
#include "ui/text/CToggleWind.h"

namespace {

constexpr int kEachKind = 2000;  // five kinds: 10,000 history records
constexpr long long kDay = 86400;
constexpr long long kFirstDay = 3'800'000'000LL;
constexpr short kWindowDialog = 7690;

struct Row {
  int kind;
  int done;
  long long date;
  std::string name;
};

// The screen, the program's records and texts, a customer document over a
// customer with a long history, and a window whose page is the history.
class Office : public bench::WindowOffice {
 public:
  Office() : WindowOffice(kWindowDialog, Rect{40, 40, 480, 360}, "History", "@\u221E$f$t") {
    customer = new CCustomer(false);
    customer->SetName("Harbour Tiles");
    doc = std::make_unique<CCustInfo>(customer, kLoadMaskAll, false, true, true);
    Fill();
    window = new CToggleWind(1, kWindowDialog, doc.get(), 1);
    page = new CCustHistory(window);
    window->SetPane(0, page);
  }
  ~Office() {
    delete window;
    doc.reset();
  }
  Office(const Office&) = delete;
  Office& operator=(const Office&) = delete;

  long Records() const { return long(rows.size()); }

  CCustomer* customer = nullptr;  // the document's
  std::unique_ptr<CCustInfo> doc;
  CToggleWind* window = nullptr;
  CCustHistory* page = nullptr;  // the window's
  std::vector<Row> rows;         // what SQLite holds
  double selectMedian = 0;  // SQLite's, seconds
  double insertSelectMedian = 0;

 private:
  void Fill() {
    Lcg random(58);
    const auto date = [&] { return kFirstDay + static_cast<long long>(random.Next(3000)) * kDay + random.Next(86400); };
    for (int n = 0; n < kEachKind; ++n) {
      const std::string number = std::to_string(n + 1);
      auto* quote = new CQuoteHeader;
      quote->SetName(("Roof tiles, quote " + number).c_str());
      quote->SetDueDate(date());
      quote->SetStillActive(random.Next(4) == 0);
      customer->AppendQuoteHeader(quote);
      auto* invoice = new CInvoiceHeader;
      invoice->SetName(("Roof tiles, order " + number).c_str());
      invoice->SetStartDate(date());
      invoice->AddNewStage();
      InvoiceStage stage = invoice->GetStageRec(1);
      if (random.Next(3) != 0) stage.paidDate = date();
      stage.payDueDate = date();
      stage.completed = random.Next(2);
      invoice->SetStageRec(stage, 1);
      customer->AppendInvoiceHeader(invoice);
      auto* memo = new CMemo;
      memo->SetNotes(("Called about order " + number + "; they want a new price by Friday").c_str());
      memo->SetDate(date());
      memo->SetDone(random.Next(3) != 0);
      customer->AppendMemo(memo);
      auto* mail = new CEMail;
      mail->SetAsFileBased();
      mail->SetSubject(("Re: roof tiles, order " + number).c_str());
      mail->SetSentDate(date());
      mail->SetSalesmanNum(1);
      mail->SetAction(random.Next(2) ? kEMailReceived : kEMailSent);
      customer->GetEMailList(false)->Append(mail);
      customer->GetDocLinkList()->Append(new CFileLink);
    }
    for (CObjectList* list : {customer->GetQuoteHeaderList(), customer->GetInvoiceHeaderList(),
                              customer->GetMemoList(), customer->GetEMailList(false), customer->GetDocLinkList()}) {
      for (long i = 1; i <= list->GetNumItems(); ++i) {
        auto* record = static_cast<CDBResObject*>(list->NthItem(i));
        const HistSortKey key = GetSortData(record);
        rows.push_back({record->GetBlockStart(), key.done ? 1 : 0, key.date, static_cast<const char*>(key.name)});
      }
    }
  }
};

Office& TheOffice() {
  static Office office;
  return office;
}

// The rows in memory, ordered as the history lists them.
class Database {
 public:
  explicit Database(const std::vector<Row>& rows) {
    sqlite3_open(":memory:", &db);
    sqlite3_exec(db, "CREATE TABLE history (kind INTEGER, done INTEGER, date INTEGER, name TEXT)", nullptr, nullptr,
                 nullptr);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    Prepare("INSERT INTO history VALUES (?, ?, ?, ?)", &insert);
    for (const Row& row : rows) Insert(row);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    Prepare("SELECT kind, date, name FROM history "
            "ORDER BY done, CASE WHEN done = 0 THEN date ELSE -date END, name",
            &select);
    Prepare("DELETE FROM history WHERE rowid = ?", &erase);
  }
  ~Database() {
    sqlite3_finalize(insert);
    sqlite3_finalize(select);
    sqlite3_finalize(erase);
    sqlite3_close(db);
  }
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  long long Insert(const Row& row) {
    sqlite3_bind_int(insert, 1, row.kind);
    sqlite3_bind_int(insert, 2, row.done);
    sqlite3_bind_int64(insert, 3, row.date);
    sqlite3_bind_text(insert, 4, row.name.c_str(), int(row.name.size()), SQLITE_STATIC);
    sqlite3_step(insert);
    sqlite3_reset(insert);
    return sqlite3_last_insert_rowid(db);
  }
  void Erase(long long rowid) {
    sqlite3_bind_int64(erase, 1, rowid);
    sqlite3_step(erase);
    sqlite3_reset(erase);
  }
  // The ordered rows, read into memory as a list would hold them.
  long SelectOrdered() {
    std::vector<Row> out;
    out.reserve(10'001);
    while (sqlite3_step(select) == SQLITE_ROW) {
      const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(select, 2));
      out.push_back({sqlite3_column_int(select, 0), 0, sqlite3_column_int64(select, 1), name ? name : ""});
    }
    sqlite3_reset(select);
    return long(out.size());
  }

 private:
  void Prepare(const char* sql, sqlite3_stmt** statement) { sqlite3_prepare_v2(db, sql, -1, statement, nullptr); }

  sqlite3* db = nullptr;
  sqlite3_stmt* insert = nullptr;
  sqlite3_stmt* select = nullptr;
  sqlite3_stmt* erase = nullptr;
};

void HistoryBuildList(benchmark::State& state) {
  Office& office = TheOffice();
  std::vector<double> passes;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    office.page->BuildDisplayList();
    passes.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    if (office.page->NumCustObjects() != office.Records()) {
      state.SkipWithError("the history was not listed whole");
      break;
    }
  }
  state.counters["records"] = double(office.Records());
  bench::ReportVsSqlite(state, office.selectMedian, passes);
}

void SqliteSelectOrdered(benchmark::State& state) {
  Office& office = TheOffice();
  Database db(office.rows);
  std::vector<double> passes;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const long count = db.SelectOrdered();
    passes.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    if (count != office.Records()) {
      state.SkipWithError("the rows were not read whole");
      break;
    }
  }
  office.selectMedian = bench::Median(passes);
  state.counters["records"] = double(office.Records());
}

void HistoryResortAfterNewMemo(benchmark::State& state) {
  Office& office = TheOffice();
  office.page->BuildDisplayList();
  std::vector<double> passes;
  for (auto _ : state) {
    auto* memo = new CMemo;
    memo->SetNotes("Called back about the tiles");
    memo->SetDate(kFirstDay + 1500 * kDay);
    const auto start = std::chrono::steady_clock::now();
    office.customer->AppendMemo(memo);
    passes.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    state.PauseTiming();
    const bool shown = office.page->GetShownObject() == memo;
    office.customer->RemoveMemo(memo);
    state.ResumeTiming();
    if (!shown) {
      state.SkipWithError("the new memo was not listed and shown");
      break;
    }
  }
  state.counters["records"] = double(office.Records() + 1);
  bench::ReportVsSqlite(state, office.insertSelectMedian, passes);
}

void SqliteInsertSelectOrdered(benchmark::State& state) {
  Office& office = TheOffice();
  Database db(office.rows);
  const Row memo{kHistKindMemo, 0, kFirstDay + 1500 * kDay, "Called back about the tiles"};
  std::vector<double> passes;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const long long rowid = db.Insert(memo);
    const long count = db.SelectOrdered();
    passes.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    state.PauseTiming();
    db.Erase(rowid);
    state.ResumeTiming();
    if (count != office.Records() + 1) {
      state.SkipWithError("the rows were not read whole");
      break;
    }
  }
  office.insertSelectMedian = bench::Median(passes);
  state.counters["records"] = double(office.Records() + 1);
}

}  // namespace

BENCHMARK(SqliteSelectOrdered)->Iterations(7)->Unit(benchmark::kMillisecond);
BENCHMARK(HistoryBuildList)->Iterations(7)->Unit(benchmark::kMillisecond);
BENCHMARK(SqliteInsertSelectOrdered)->Iterations(7)->Unit(benchmark::kMillisecond);
BENCHMARK(HistoryResortAfterNewMemo)->Iterations(7)->Unit(benchmark::kMillisecond);
