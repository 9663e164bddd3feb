// Resuming the change log with 5,000 entries queued while it was suspended
// (a change applied to many customers at once), beside SQLite inserting
// the same rows (user, time, kind, file, two texts, two words) in one
// transaction, in the same run.
//
// The log commits each entry before it leaves the queue, so that a failure
// leaves only the entries not yet added queued; 5,000 entries make ten
// archives on the way. SQLite runs with its default rollback journal and
// full syncs. Each iteration starts from a fresh file, made untimed.
//
// Counters: entries/s, and bytes written per entry (bytes handed to the
// kernel by write calls, from /proc/self/io). The ratio of the two times is
// the log's cost against a plain table.

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "bench/BenchFiles.h"
#include "documents/office/CChangeLog.h"
#include "documents/office/CPropsDoc.h"
#include "util/dates/DateTime.h"

namespace {

constexpr int kQueued = 5000;

class Scratch : public bench::ScratchFolder {
 public:
  Scratch() : ScratchFolder("vq-logbench") {}
};

class BenchProps : public CPropsDoc {
 public:
  BenchProps() {
    SetBuildsWindow(false);
    SetHidden(true);
    SetAlerts(false);
  }
};

// The n-th queued entry's texts, as a change applied to many customers
// words them.
std::string Customer(int n) { return "Customer " + std::to_string(n); }
const char* kFile = "Customers 2026";
const char* kValue = "Status: Active";

void BM_ResumeLogging(benchmark::State& state) {
  Scratch scratch;
  std::uint64_t bytes = 0;
  long entries = 0;
  int round = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto doc = std::make_unique<BenchProps>();
    plat::FSSpec spec;
    plat::PathToFSSpec(scratch.Path("props" + std::to_string(round++)), &spec);
    if (!doc->DoSaveAs(&spec)) {
      state.SkipWithError("the properties file could not be made");
      return;
    }
    doc->SetPropAttr(kPropAttrLog, true);
    doc->SetSuspendLogging(true);
    for (int i = 0; i < kQueued; ++i) {
      LogChange change{1, 4};
      doc->AddLogChange(&change, nullptr, 2, Customer(i).c_str(), kValue);
    }
    const std::uint64_t before = bench::BytesWritten();
    state.ResumeTiming();
    doc->SetSuspendLogging(false);
    state.PauseTiming();
    bytes += bench::BytesWritten() - before;
    entries += kQueued;
    doc.reset();
    state.ResumeTiming();
  }
  state.counters["bytes/entry"] = double(bytes) / double(entries ? entries : 1);
  state.counters["entries/s"] = benchmark::Counter(double(entries), benchmark::Counter::kIsRate);
}

void BM_SqliteInsertRows(benchmark::State& state) {
  Scratch scratch;
  std::uint64_t bytes = 0;
  long entries = 0;
  int round = 0;
  const long long now = GetLongDateTime();
  for (auto _ : state) {
    state.PauseTiming();
    sqlite3* db = nullptr;
    const std::string path = scratch.Path("log" + std::to_string(round++) + ".db");
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db,
                 "CREATE TABLE log (user INTEGER, time INTEGER, kind INTEGER, file TEXT, text1 TEXT, text2 TEXT, "
                 "first INTEGER, second INTEGER)",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO log VALUES (?, ?, ?, ?, ?, ?, ?, ?)", -1, &insert, nullptr);
    const std::uint64_t before = bench::BytesWritten();
    state.ResumeTiming();
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    for (int i = 0; i < kQueued; ++i) {
      const std::string customer = Customer(i);
      sqlite3_bind_int(insert, 1, 3);
      sqlite3_bind_int64(insert, 2, now);
      sqlite3_bind_int(insert, 3, 2);
      sqlite3_bind_text(insert, 4, kFile, -1, SQLITE_STATIC);
      sqlite3_bind_text(insert, 5, customer.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(insert, 6, kValue, -1, SQLITE_STATIC);
      sqlite3_bind_int(insert, 7, 1);
      sqlite3_bind_int(insert, 8, 4);
      sqlite3_step(insert);
      sqlite3_reset(insert);
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    state.PauseTiming();
    bytes += bench::BytesWritten() - before;
    entries += kQueued;
    sqlite3_finalize(insert);
    sqlite3_close(db);
    state.ResumeTiming();
  }
  state.counters["bytes/entry"] = double(bytes) / double(entries ? entries : 1);
  state.counters["entries/s"] = benchmark::Counter(double(entries), benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(BM_ResumeLogging)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SqliteInsertRows)->Unit(benchmark::kMillisecond)->UseRealTime();
