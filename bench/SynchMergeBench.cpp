// A synchronisation run between two local shared files of 50,000 records
// each, 1% of the records changed on each side since the last run, beside
// SQLite computing the same full outer join of the two record tables and
// the summary on (type, id) with the stamps, in the same iteration.
//
// The run reads both files' record lists, matches them, looks each record
// up in the summary, copies the 1,000 changed records across (each change
// committed with its happening) and stores the new last-synchronisation
// record and summary. A match by linear search, or a re-read of a file per
// record, shows as a ratio that grows with the size.
//
// Counters: sqlite_ms, the peer's time for the join, and ratio, the run's
// time over the peer's.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchFiles.h"
#include "bench/Lcg.h"
#include "documents/shared/CMultiUserDoc.h"
#include "documents/shared/HappeningHistory.h"
#include "platform/files/Files.h"
#include "platform/memory/Memory.h"
#include "store/objects/CDBResObject.h"
#include "store/objects/CObjectList.h"
#include "store/recordfile/CRecordFile.h"
#include "store/recordfile/ObjRecord.h"
#include "store/stream/CDBStream.h"
#include "sync/CSynchFileDoc.h"
#include "sync/CSynchMerge.h"
#include "ui/controls/UserPreferences.h"
#include "ui/dialogs/CWaitStatus.h"
#include "util/files/FileRefs.h"

namespace {

constexpr int kRecords = 50'000;
constexpr int kChangedEachSide = kRecords / 100;
constexpr unsigned short kTagPart = 0x7202;
constexpr OSType kPartType = FourCC("bSyn");

class Part : public CDBResObject {
 public:
  Part() : CDBResObject(kTagPart, FourCC("bSyn"), kPartType, true, true) {}
  Part(const Part& other) = default;
  [[nodiscard]] Part* Copy() override { return new Part(*this); }
};

std::uint32_t Stamp(int version) { return 0xB5000000u + std::uint32_t(version); }

std::vector<unsigned char> PartBytes(int n, int version) {
  Part p;
  const std::string id = "P-" + std::to_string(n);
  p.SetStringID(id.c_str());
  p.SetName(("Part number " + std::to_string(n) + ", version " + std::to_string(version)).c_str());
  p.SetResTimeStamp(Stamp(version));
  CDBStream s(80);
  p.StoreDB(&s);
  const auto* b = reinterpret_cast<const unsigned char*>(*s.GetDBHandle());
  return std::vector<unsigned char>(b, b + s.GetStoredLength());
}

// Record id n + 1 holds part n on both sides.
void BuildImage(const std::string& path) {
  CRecordFile f;
  (void)f.CreateFile(path);
  (void)f.HoldFile(CRecordFile::LockKind::exclusive);
  (void)f.BeginChanges();
  auto add = [&](OSType type, std::int32_t id, const std::vector<unsigned char>& bytes) {
    ObjRecord r{type, id, plat::NewHandle(plat::Size(bytes.size()))};
    std::memcpy(*r.data, bytes.data(), bytes.size());
    (void)f.AddRecord(&r);
    ForgetRecord(&r);
  };
  add(kHistoryType, kHistoryID, history::NewHistory());
  for (int i = 1; i <= kRecords; ++i) add(kPartType, i + 1, PartBytes(i, 1));
  (void)f.CommitChanges();
  (void)f.ReleaseFile();
  f.CloseFile();
}

// The run's progress goes nowhere: no window is shown in a benchmark.
class QuietWaiter : public CWaitStatus {
 public:
  QuietWaiter() : CWaitStatus("", 0, false, 0) {}
  void DoWait() override {}
  void SetStage(long, long, long) override {}
};

class NewerWins : public UserPreferences {
 public:
  CCollaborator* GetPrefsProvider() override { return nullptr; }
  Point GetWaitDialogPosition() override { return {}; }
  void SetWaitDialogPosition(Point) override {}
  CChore* GetSyncProgressChore() override { return nullptr; }
  bool GetPrefAttr(short word, unsigned long mask) override { return word == 2 && mask == 8; }
};

FileRef Ref(const std::string& path) {
  plat::FSSpec spec;
  plat::PathToFSSpec(path, &spec);
  FileRef ref{};
  FSSpec2FileRef(spec, &ref);
  return ref;
}

bool Run(const std::string& localPath, const std::string& partnerPath) {
  FileRef local = Ref(localPath), office = Ref(partnerPath);
  CObjectList log(true, false, false, false);
  CSynchFileDoc partner(kSynchSideRemote, &log, &office);
  const bool done = SynchDirect(&local, &partner, &log);
  log.DisposeItems();
  return done;
}

// The parts each side changed since the last run: distinct on the two sides.
std::vector<int> Changed(std::uint32_t seed, bool odd) {
  Lcg rng(seed);
  std::vector<int> parts;
  while (int(parts.size()) < kChangedEachSide) {
    const int n = int(rng.Next(kRecords / 2)) * 2 + (odd ? 1 : 2);
    if (n <= kRecords) parts.push_back(n);
  }
  return parts;
}

void Change(const std::string& path, const std::vector<int>& parts) {
  FileRef ref = Ref(path);
  CSynchFileDoc doc(kSynchSideLocal, nullptr, &ref);
  std::unique_ptr<CObjectList> list(doc.OpenFSFileGetSynchList());
  list->DisposeItems();
  for (int n : parts) {
    const auto bytes = PartBytes(n, 2);
    ObjRecord r{kPartType, n + 1, plat::NewHandle(plat::Size(bytes.size()))};
    std::memcpy(*r.data, bytes.data(), bytes.size());
    doc.UpdateRecordSynch(&r);
    ForgetRecord(&r);
  }
  doc.CloseSharedFile();
}

class Scratch : public bench::ScratchFolder {
 public:
  Scratch() : ScratchFolder("vq-synchbench", bench::MemoryScratchParent()) {}
};

struct Prepared {
  Scratch scratch;
  std::string office, away;
  bool ok = false;
  Prepared() {
    const std::string image = scratch.Path("image");
    BuildImage(image);
    office = scratch.Path("office.ready");
    away = scratch.Path("away.ready");
    std::filesystem::copy_file(image, office);
    std::filesystem::copy_file(image, away);
    // The last run, which leaves the record and the summary in `away`.
    ok = Run(away, office);
    Change(office, Changed(11, true));
    Change(away, Changed(29, false));
  }
};

const Prepared& Files() {
  static Prepared prepared;
  return prepared;
}

struct Db {
  sqlite3* db = nullptr;
  Db() { sqlite3_open(":memory:", &db); }
  ~Db() { sqlite3_close(db); }
  void Exec(const char* sql) { sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }
  sqlite3_stmt* Prepare(const char* sql) {
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
    return s;
  }
};

// The same three record sets as tables keyed on (type, id).
void FillTables(Db& db) {
  for (const char* table : {"partner", "local", "summary"}) {
    const std::string create = std::string("CREATE TABLE ") + table +
                               " (type INTEGER, id INTEGER, sid TEXT, stamp INTEGER, PRIMARY KEY (type, id))"
                               " WITHOUT ROWID";
    db.Exec(create.c_str());
  }
  db.Exec("BEGIN");
  auto fill = [&](const char* table, const std::vector<int>& changed) {
    std::vector<bool> isChanged(kRecords + 1, false);
    for (int n : changed) isChanged[std::size_t(n)] = true;
    const std::string sql = std::string("INSERT INTO ") + table + " VALUES (?, ?, ?, ?)";
    sqlite3_stmt* ins = db.Prepare(sql.c_str());
    for (int i = 1; i <= kRecords; ++i) {
      const std::string sid = "P-" + std::to_string(i);
      sqlite3_bind_int64(ins, 1, kPartType);
      sqlite3_bind_int(ins, 2, i + 1);
      sqlite3_bind_text(ins, 3, sid.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_int64(ins, 4, Stamp(isChanged[std::size_t(i)] ? 2 : 1));
      sqlite3_step(ins);
      sqlite3_reset(ins);
    }
    sqlite3_finalize(ins);
  };
  fill("partner", Changed(11, true));
  fill("local", Changed(29, false));
  fill("summary", {});
  db.Exec("COMMIT");
}

constexpr const char* kJoin =
    "SELECT l.type, l.id, l.stamp, p.stamp, s.stamp FROM local l"
    " LEFT JOIN partner p ON p.type = l.type AND p.id = l.id"
    " LEFT JOIN summary s ON s.type = l.type AND s.id = l.id"
    " UNION ALL"
    " SELECT p.type, p.id, NULL, p.stamp, s.stamp FROM partner p"
    " LEFT JOIN summary s ON s.type = p.type AND s.id = p.id"
    " WHERE NOT EXISTS (SELECT 1 FROM local l WHERE l.type = p.type AND l.id = p.id)";

double JoinSeconds(sqlite3_stmt* join, long* rows) {
  const auto start = std::chrono::steady_clock::now();
  *rows = 0;
  while (sqlite3_step(join) == SQLITE_ROW) {
    benchmark::DoNotOptimize(sqlite3_column_int64(join, 2) ^ sqlite3_column_int64(join, 3) ^
                             sqlite3_column_int64(join, 4));
    ++*rows;
  }
  sqlite3_reset(join);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_SynchRun(benchmark::State& state) {
  NewerWins prefs;
  UserPreferences* saved = gUserPreferences;
  gUserPreferences = &prefs;
  const Prepared& files = Files();
  if (!files.ok) {
    gUserPreferences = saved;
    state.SkipWithError("the first run left conflicts");
    return;
  }
  Db db;
  FillTables(db);
  sqlite3_stmt* join = db.Prepare(kJoin);
  const std::string office = files.scratch.Path("office"), away = files.scratch.Path("away");
  double runSeconds = 0, joinSeconds = 0;
  long rows = 0;
  for (auto _ : state) {
    std::filesystem::copy_file(files.office, office, std::filesystem::copy_options::overwrite_existing);
    std::filesystem::copy_file(files.away, away, std::filesystem::copy_options::overwrite_existing);
    QuietWaiter waiter;
    gWaiter = &waiter;
    const auto start = std::chrono::steady_clock::now();
    const bool done = Run(away, office);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    gWaiter = nullptr;
    if (!done) {
      state.SkipWithError("the run left conflicts");
      break;
    }
    state.SetIterationTime(seconds);
    runSeconds += seconds;
    joinSeconds += JoinSeconds(join, &rows);
  }
  sqlite3_finalize(join);
  gUserPreferences = saved;
  const double iterations = double(state.iterations() ? state.iterations() : 1);
  state.counters["sqlite_ms"] = joinSeconds * 1000 / iterations;
  state.counters["ratio"] = joinSeconds > 0 ? runSeconds / joinSeconds : 0;
  state.counters["join_rows"] = double(rows);
}

}  // namespace

BENCHMARK(BM_SynchRun)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
