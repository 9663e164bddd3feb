// Opening a mail store of 100,000 messages and finding in it, beside SQLite.
//
// The store: 100,000 messages, each with a subject, a sender, two
// recipients and a short text, made once per run and saved as the program
// saves a store. Ours: the store opening its file (every message read at
// summary depth, the folders checked and sorted); then a find with key 14
// (every field in turn, the text read whole for its test) for a text no
// message holds, so that every message meets every field. SQLite: the same
// messages' fields as rows of one table, every row read into memory; and
// the same search as a LIKE over the same columns.
//
// Counter "vs_sqlite", on our lines: SQLite's time over ours, each the
// median of its own benchmark's passes in the same run; SQLite's
// benchmarks run first.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "BenchFiles.h"
#include "BenchRecords.h"
#include "BenchSqlite.h"
#include "mail/records/CEMail.h"
#include "mail/records/CEMailExternalIDList.h"
#include "mail/records/CMailCentre.h"
#include "mail/records/MailRecords.h"
#include "platform/files/Files.h"
#include "reports/model/CFindRequest.h"
#include "store/objects/CIdleListDispose.h"
#include "store/objects/CObjectList.h"
#include "util/find/MatchTests.h"

namespace {

constexpr long kMessages = 100'000;
constexpr long kFindAny = 14;
constexpr const char* kMissing = "harbour-crane";

struct Row {
  std::string subject, from, to, cc, text;
};

// Each text is appended to its start: GCC 12 at -O3 reports a false overlap
// on a literal joined before a string.
std::string Joined(const char* front, const std::string& id, const char* back) {
  std::string text(front);
  text.append(id).append(back);
  return text;
}

Row RowOf(long n) {
  const std::string id = std::to_string(n);
  return {Joined("Order ", id, " for tiles"), Joined("buyer", id, "@acme.test"), "shop@tiles.test",
          Joined("office", id, "@acme.test"), Joined("Please send ", id, " boxes of the blue tiles to the usual address.")};
}

class Office : public bench::RecordOffice {
 public:
  Office() : scratch("vq-mailstore", bench::MemoryScratchParent()) {
    RegisterMailRecords();
    file = scratch.Path("Mail.mlc");
    database = scratch.Path("mail.db");
    MakeStore();
    MakeDatabase();
  }
  Office(const Office&) = delete;
  Office& operator=(const Office&) = delete;

  plat::FSSpec Spec() const { return bench::SpecOf(file); }
  const std::string& Database() const { return database; }

  double sqliteLoad = 0, sqliteFind = 0;  // medians of SQLite's passes

 private:
  void MakeStore() {
    auto store = std::make_unique<CMailCentre>();
    plat::FSSpec spec = Spec();
    if (!store->DoSaveAs(&spec)) return;
    for (long n = 1; n <= kMessages; ++n) {
      const Row row = RowOf(n);
      auto* mail = store->MakeNewEMail();
      mail->SetSubject(row.subject.c_str());
      mail->GetFromAddress()->SetEMail(row.from.c_str());
      mail->AddAddressString(row.to.c_str(), kAddressTo);
      mail->AddAddressString(row.cc.c_str(), kAddressCc);
      mail->SetMessage(row.text.c_str());
      mail->SetAction(kEMailReceived);
      mail->SetLocation(kLocationReceived);
      // Identities of their own, as fetched messages bring them.
      mail->SetExternalApp(kFirstServerExternalKind);
      mail->SetExternalID(Joined("<", std::to_string(n), "@acme.test>").c_str());
      store->AppendEMail(mail);
    }
    store->DoSave();
    store.reset();
    delete gDisposeMailChore;
  }
  void MakeDatabase() {
    sqlite3* db = bench::OpenFilling(
        database, "CREATE TABLE mails (id INTEGER PRIMARY KEY, subject TEXT, sender TEXT, recipients TEXT, "
                  "copies TEXT, body TEXT)");
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO mails VALUES (?, ?, ?, ?, ?, ?)", -1, &insert, nullptr);
    for (long n = 1; n <= kMessages; ++n) {
      const Row row = RowOf(n);
      sqlite3_bind_int64(insert, 1, n);
      sqlite3_bind_text(insert, 2, row.subject.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(insert, 3, row.from.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(insert, 4, row.to.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(insert, 5, row.cc.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(insert, 6, row.text.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_step(insert);
      sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    bench::CommitAndClose(db);
  }

  bench::ScratchFolder scratch;
  std::string file, database;
};

Office& TheOffice() {
  static Office office;
  return office;
}

// The store opened from its file, the program's way.
std::unique_ptr<CMailCentre> OpenStore(Office& office) {
  auto store = std::make_unique<CMailCentre>();
  plat::FSSpec spec = office.Spec();
  store->OpenFSFile(&spec);
  return store;
}

// The store goes, and its messages at once rather than at idle time, so
// that each pass starts clean.
void CloseStore(std::unique_ptr<CMailCentre>& store) {
  store.reset();
  delete gDisposeMailChore;
}

void OpenMailStore(benchmark::State& state) {
  Office& office = TheOffice();
  std::vector<double> passes;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    std::unique_ptr<CMailCentre> store = OpenStore(office);
    passes.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    state.PauseTiming();
    if (store->GetEMailList()->GetNumItems() != kMessages) {
      state.SkipWithError("the messages were not read whole");
      break;
    }
    CloseStore(store);
    state.ResumeTiming();
  }
  bench::ReportVsSqlite(state, office.sqliteLoad, passes);
  state.counters["messages"] = double(kMessages);
}

void FindInMailStore(benchmark::State& state) {
  Office& office = TheOffice();
  std::unique_ptr<CMailCentre> store = OpenStore(office);
  std::vector<double> passes;
  for (auto _ : state) {
    CObjectList found(true, false, false, false);
    CFindRequest request(&found);
    CString criterion(kMissing);
    const auto start = std::chrono::steady_clock::now();
    request.Init(criterion, kFindAny, kMatchContains);
    request.QueueFind(store.get());
    passes.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    if (found.GetNumItems() != 0) {
      state.SkipWithError("a message was found");
      break;
    }
  }
  CloseStore(store);
  bench::ReportVsSqlite(state, office.sqliteFind, passes);
  state.counters["messages"] = double(kMessages);
}

void SqliteMailRows(benchmark::State& state) {
  Office& office = TheOffice();
  sqlite3* db = nullptr;
  sqlite3_stmt* select =
      bench::OpenQuery(office.Database(), "SELECT id, subject, sender, recipients, copies, body FROM mails", &db);
  std::vector<double> passes;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    std::vector<Row> rows;
    rows.reserve(kMessages);
    while (sqlite3_step(select) == SQLITE_ROW) {
      const auto text = [select](int column) {
        return std::string(reinterpret_cast<const char*>(sqlite3_column_text(select, column)));
      };
      rows.push_back({text(1), text(2), text(3), text(4), text(5)});
    }
    sqlite3_reset(select);
    passes.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    if (long(rows.size()) != kMessages) {
      state.SkipWithError("the rows were not read whole");
      break;
    }
  }
  bench::CloseQuery(db, select);
  office.sqliteLoad = bench::Median(passes);
  state.counters["messages"] = double(kMessages);
}

void SqliteMailLike(benchmark::State& state) {
  Office& office = TheOffice();
  sqlite3* db = nullptr;
  const std::string like = std::string("'%") + kMissing + "%'";
  const std::string query = "SELECT id FROM mails WHERE recipients LIKE " + like + " OR copies LIKE " + like +
                            " OR subject LIKE " + like + " OR sender LIKE " + like + " OR body LIKE " + like;
  sqlite3_stmt* select = bench::OpenQuery(office.Database(), query.c_str(), &db);
  std::vector<double> passes;
  for (auto _ : state) {
    long rows = 0;
    passes.push_back(bench::TimeQueryPass(select, &rows));
    if (rows != 0) {
      state.SkipWithError("a row was found");
      break;
    }
  }
  bench::CloseQuery(db, select);
  office.sqliteFind = bench::Median(passes);
  state.counters["messages"] = double(kMessages);
}

}  // namespace

BENCHMARK(SqliteMailRows)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenMailStore)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(SqliteMailLike)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(FindInMailStore)->Iterations(3)->Unit(benchmark::kMillisecond);
