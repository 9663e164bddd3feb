// The record file beside SQLite on the same records, in the same run: adds,
// random reads by (type, id), load all, edits (same size, grown, shrunk),
// deletes, and a save of 1,000 changed records at once, at 1k, 10k, 100k
// and 1M records.
//
// Both sides promise the same thing: a change is on disk when the call
// returns. The record file flushes every change; SQLite runs each change in
// its own transaction with full syncs, once with its default rollback
// journal and once with its write-ahead log. The save of 1,000 records is
// one commit on each side. Each size's files are built once, directly as
// images, and copied for each run; each measured step does a bounded
// number of operations. Each file copied for a benchmark is flushed before
// it starts. The three sides take turns within each measured step (see the
// races below), so each figure's ratio is taken at one moment of the disk.
//
// Bytes written are those handed to the kernel by write calls, from
// /proc/self/io.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchFiles.h"
#include "bench/Lcg.h"
#include "platform/memory/Memory.h"
#include "store/recordfile/BigEndian.h"
#include "store/recordfile/CRecordFile.h"

namespace {

using Bytes = std::vector<unsigned char>;
constexpr plat::OSType kType = plat::FourCC("Cust");
constexpr long kMaxSteps = 200;  // single changes per measured step, at most
constexpr long kSaveRecords = 1000;

using recfile::PutU32;

enum class Edit { same, grow, shrink };

// Record sizes as first added, and after an edit.
std::size_t RecordSize(std::int32_t id) { return 100 + std::size_t(id) * 37 % 300; }

std::size_t EditedSize(std::int32_t id, Edit edit) {
  const std::size_t size = RecordSize(id);
  return edit == Edit::same ? size : edit == Edit::grow ? size * 3 / 2 : size / 2;
}

// A contact-sized record: a stream header with its stamp, then text-like bytes.
Bytes RecordData(std::int32_t id, std::uint32_t version, std::size_t size = 0) {
  if (!size) size = RecordSize(id);
  Bytes b(size);
  std::uint32_t x = std::uint32_t(id) * 2654435761u + version;
  for (std::size_t i = 14; i < size; ++i) {
    x = x * 1664525u + 1013904223u;
    b[i] = static_cast<unsigned char>('a' + (x >> 24) % 26);
  }
  PutU32(b.data(), 80);
  PutU32(b.data() + 6, 0xB5000000u + version);
  return b;
}

class Scratch : public bench::ScratchFolder {
 public:
  Scratch() : ScratchFolder("vq-rfbench") {}
};

struct Handle {
  plat::Handle h = nullptr;
  explicit Handle(const Bytes& b) : h(plat::NewHandle(plat::Size(b.size()))) { std::copy(b.begin(), b.end(), *h); }
  ~Handle() { plat::DisposeHandle(h); }
};

void BuildRecordFileImage(const std::string& path, int n);
void BuildDatabaseImage(const std::string& path, int n);

// Each size's files, built once for the whole run.
const Scratch& Cache() {
  static Scratch cache;
  return cache;
}
std::string CachedPath(const char* kind, int n) {
  return Cache().Path((std::string(kind) + std::to_string(n)).c_str());
}
void CopyCached(const char* kind, int n, const std::string& to, void (*build)(const std::string&, int)) {
  const std::string from = CachedPath(kind, n);
  if (!std::filesystem::exists(from)) build(from, n);
  std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing);
  // The copy on the disk before timing starts: else the first flush of a
  // change pays for writing out the whole copy, on whichever side flushes
  // that file first.
  const int fd = open(to.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd >= 0) {
    (void)fsync(fd);
    close(fd);
  }
}

// A record file holding records 1..n.
void BuildRecordFile(const std::string& path, int n) { CopyCached("rf", n, path, BuildRecordFileImage); }

void BuildRecordFileImage(const std::string& path, int n) {
  const std::size_t indexLength = 12 + 16 * std::size_t(n + 50);
  std::vector<Bytes> blocks;
  std::size_t total = indexLength;
  for (int id = 1; id <= n; ++id) {
    blocks.push_back(RecordData(id, 1));
    total += blocks.back().size();
  }
  Bytes file(total + 1000, 0);
  PutU32(&file[0], 80);
  PutU32(&file[4], std::uint32_t(indexLength));
  PutU32(&file[8], std::uint32_t(n));
  std::size_t at = indexLength;
  for (int id = 1; id <= n; ++id) {
    unsigned char* e = &file[12 + 16 * std::size_t(id - 1)];
    const Bytes& b = blocks[std::size_t(id - 1)];
    PutU32(e, std::uint32_t(id));
    PutU32(e + 4, kType);
    PutU32(e + 8, std::uint32_t(at));
    PutU32(e + 12, std::uint32_t(b.size()));
    std::copy(b.begin(), b.end(), file.begin() + std::ptrdiff_t(at));
    at += b.size();
  }
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
  // As the program leaves a file it has written: one change, then closed.
  CRecordFile touch;
  if (touch.OpenFile(path, true).Ok()) {
    const Bytes b = RecordData(1, 1);
    Handle h(b);
    ObjRecord r{kType, 1, h.h};
    (void)touch.UpdateRecord(&r);
    r.data = nullptr;
  }
}

// Ids 1..n in a fixed shuffled order.
std::vector<std::int32_t> ShuffledIds(int n, std::uint32_t seed) {
  std::vector<std::int32_t> ids(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) ids[std::size_t(i)] = i + 1;
  Lcg rng(seed);
  for (std::size_t i = ids.size(); i > 1; --i) std::swap(ids[i - 1], ids[rng.Next(std::uint32_t(i))]);
  return ids;
}

struct Db {
  sqlite3* db = nullptr;
  // wal: the write-ahead log instead of the rollback journal; both with
  // full syncs.
  explicit Db(const std::string& path, bool wal = false) {
    sqlite3_open(path.c_str(), &db);
    Exec(wal ? "PRAGMA journal_mode=WAL" : "PRAGMA journal_mode=DELETE");
    Exec("PRAGMA synchronous=FULL");
  }
  ~Db() { sqlite3_close(db); }
  void Exec(const char* sql) { sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }
  sqlite3_stmt* Prepare(const char* sql) {
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
    return s;
  }
};

// Binds an INSERT INTO rec of record `id` as first stored and steps it.
int InsertRecord(sqlite3_stmt* ins, int id) {
  const Bytes b = RecordData(id, 1);
  sqlite3_bind_int64(ins, 1, kType);
  sqlite3_bind_int(ins, 2, id);
  sqlite3_bind_int64(ins, 3, 0xB5000001);
  sqlite3_bind_blob(ins, 4, b.data(), int(b.size()), SQLITE_TRANSIENT);
  const int result = sqlite3_step(ins);
  sqlite3_reset(ins);
  return result;
}

// A copy of a blob column of the current row, as a caller would keep it.
Bytes ColumnBytes(sqlite3_stmt* sel, int column) {
  const auto* p = static_cast<const unsigned char*>(sqlite3_column_blob(sel, column));
  return Bytes(p, p + sqlite3_column_bytes(sel, column));
}

void BuildDatabase(const std::string& path, int n) { CopyCached("db", n, path, BuildDatabaseImage); }

void BuildDatabaseImage(const std::string& path, int n) {
  Db d(path);
  d.Exec("CREATE TABLE rec(type INTEGER, id INTEGER, stamp INTEGER, data BLOB, PRIMARY KEY(type, id))");
  d.Exec("BEGIN");
  sqlite3_stmt* ins = d.Prepare("INSERT INTO rec VALUES(?,?,?,?)");
  for (int id = 1; id <= n; ++id) InsertRecord(ins, id);
  sqlite3_finalize(ins);
  d.Exec("COMMIT");
}

// ---- the contenders ----
//
// Each side of a race does its work on its own copy of the same records:
// `Run(k)` does k operations (k changes, each on disk when it returns; k
// reads; k loads of everything; k saves) and answers how many records they
// touched, for the per-record rates.
struct Contender {
  virtual ~Contender() = default;
  virtual long Run(long count) = 0;
  bool failed = false;
};

class RecordFileSide : public Contender {
 public:
  RecordFileSide(const Scratch& s, int n, bool forWriting) : n(n) {
    BuildRecordFile(s.Path("f"), n);
    failed = file.OpenFile(s.Path("f"), forWriting).Failed();
  }

 protected:
  // Writes record `id` with `bytes` as its data, added or changed.
  void Put(std::int32_t id, const Bytes& bytes, bool add) {
    Handle h(bytes);
    ObjRecord r{kType, id, h.h};
    if ((add ? file.AddRecord(&r) : file.UpdateRecord(&r)).Failed()) failed = true;
    r.data = nullptr;
  }
  CRecordFile file;
  const int n;
};

struct RecordFileAdd : RecordFileSide {
  RecordFileAdd(const Scratch& s, int n) : RecordFileSide(s, n, true), next(n) {}
  long Run(long count) override {
    for (long i = 0; i < count; ++i) {
      const std::int32_t id = ++next;
      Put(id, RecordData(id, 1), true);
    }
    return count;
  }
  std::int32_t next;
};

struct RecordFileRead : RecordFileSide {
  RecordFileRead(const Scratch& s, int n, bool held) : RecordFileSide(s, n, false) {
    if (held) failed |= file.HoldFile(CRecordFile::LockKind::shared).Failed();
  }
  long Run(long count) override {
    for (long i = 0; i < count; ++i) {
      ObjRecord r;
      if (file.GetRecordCopy(&r, kType, std::int32_t(1 + rng.Next(std::uint32_t(n)))).Failed() || !r.data)
        failed = true;
      ForgetRecord(&r);
    }
    return count;
  }
  Lcg rng{7};
};

struct RecordFileLoadAll : RecordFileSide {
  RecordFileLoadAll(const Scratch& s, int n) : RecordFileSide(s, n, false) {}
  long Run(long count) override {
    long found = 0;
    for (long i = 0; i < count; ++i) {
      (void)file.HoldFile(CRecordFile::LockKind::shared);
      CRecordFile::Cursor cursor;
      for (bool more = true; more;) {
        ObjRecord r;
        (void)file.NextRecordCopy(&r, kType, &cursor, &more);
        ForgetRecord(&r);
        found += more;
      }
      (void)file.ReleaseFile();
    }
    return found;
  }
};

struct RecordFileEdit : RecordFileSide {
  RecordFileEdit(const Scratch& s, int n, Edit edit) : RecordFileSide(s, n, true), edit(edit) {}
  long Run(long count) override {
    for (long i = 0; i < count; ++i) {
      const std::int32_t id = std::int32_t(1 + rng.Next(std::uint32_t(n)));
      Put(id, RecordData(id, 2, EditedSize(id, edit)), false);
    }
    return count;
  }
  Edit edit;
  Lcg rng{11};
};

struct RecordFileDelete : RecordFileSide {
  RecordFileDelete(const Scratch& s, int n) : RecordFileSide(s, n, true), ids(ShuffledIds(n, 13)) {}
  long Run(long count) override {
    for (long i = 0; i < count; ++i)
      if (file.RemoveRecord(kType, ids[next++ % ids.size()]).Failed()) failed = true;
    return count;
  }
  std::vector<std::int32_t> ids;
  std::size_t next = 0;
};

// A document's save: 1,000 changed records written while the file is held,
// committed as one.
struct RecordFileSave : RecordFileSide {
  RecordFileSave(const Scratch& s, int n) : RecordFileSide(s, n, true) {}
  long Run(long count) override {
    for (long i = 0; i < count; ++i) {
      if (file.BeginChanges().Failed()) failed = true;
      for (long k = 0; k < kSaveRecords; ++k) {
        const std::int32_t id = std::int32_t(1 + rng.Next(std::uint32_t(n)));
        Put(id, RecordData(id, version, EditedSize(id, Edit(k % 3))), false);
      }
      if (file.CommitChanges().Failed() || file.ReleaseFile().Failed()) failed = true;
      ++version;
    }
    return count * kSaveRecords;
  }
  Lcg rng{17};
  std::uint32_t version = 2;
};

class DatabaseSide : public Contender {
 public:
  DatabaseSide(const Scratch& s, int n, bool wal, const char* sql) : n(n) {
    BuildDatabase(s.Path("db"), n);
    d = std::make_unique<Db>(s.Path("db"), wal);
    statement = d->Prepare(sql);
    failed = statement == nullptr;
  }
  ~DatabaseSide() override { sqlite3_finalize(statement); }

 protected:
  // Binds an UPDATE of record `id` to `bytes` and steps it.
  void Update(int id, std::uint32_t version, const Bytes& bytes) {
    sqlite3_bind_int64(statement, 1, 0xB5000000 + version);
    sqlite3_bind_blob(statement, 2, bytes.data(), int(bytes.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int64(statement, 3, kType);
    sqlite3_bind_int(statement, 4, id);
    if (sqlite3_step(statement) != SQLITE_DONE) failed = true;
    sqlite3_reset(statement);
  }
  const int n;
  std::unique_ptr<Db> d;
  sqlite3_stmt* statement = nullptr;
};

constexpr const char* kUpdateSql = "UPDATE rec SET stamp=?, data=? WHERE type=? AND id=?";

struct DatabaseAdd : DatabaseSide {
  DatabaseAdd(const Scratch& s, int n, bool wal) : DatabaseSide(s, n, wal, "INSERT INTO rec VALUES(?,?,?,?)"), next(n) {}
  long Run(long count) override {
    for (long i = 0; i < count; ++i)
      if (InsertRecord(statement, ++next) != SQLITE_DONE) failed = true;
    return count;
  }
  int next;
};

struct DatabaseRead : DatabaseSide {
  DatabaseRead(const Scratch& s, int n, bool wal) : DatabaseSide(s, n, wal, "SELECT data FROM rec WHERE type=? AND id=?") {}
  long Run(long count) override {
    for (long i = 0; i < count; ++i) {
      sqlite3_bind_int64(statement, 1, kType);
      sqlite3_bind_int(statement, 2, int(1 + rng.Next(std::uint32_t(n))));
      if (sqlite3_step(statement) != SQLITE_ROW) failed = true;
      const Bytes copy = ColumnBytes(statement, 0);
      benchmark::DoNotOptimize(copy.data());
      sqlite3_reset(statement);
    }
    return count;
  }
  Lcg rng{7};
};

struct DatabaseLoadAll : DatabaseSide {
  DatabaseLoadAll(const Scratch& s, int n, bool wal) : DatabaseSide(s, n, wal, "SELECT id, data FROM rec WHERE type=?") {}
  long Run(long count) override {
    long found = 0;
    for (long i = 0; i < count; ++i) {
      sqlite3_bind_int64(statement, 1, kType);
      while (sqlite3_step(statement) == SQLITE_ROW) {
        const Bytes copy = ColumnBytes(statement, 1);
        benchmark::DoNotOptimize(copy.data());
        ++found;
      }
      sqlite3_reset(statement);
    }
    return found;
  }
};

struct DatabaseEdit : DatabaseSide {
  DatabaseEdit(const Scratch& s, int n, bool wal, Edit edit) : DatabaseSide(s, n, wal, kUpdateSql), edit(edit) {}
  long Run(long count) override {
    for (long i = 0; i < count; ++i) {
      const int id = int(1 + rng.Next(std::uint32_t(n)));
      Update(id, 2, RecordData(id, 2, EditedSize(id, edit)));
    }
    return count;
  }
  Edit edit;
  Lcg rng{11};
};

struct DatabaseDelete : DatabaseSide {
  DatabaseDelete(const Scratch& s, int n, bool wal)
      : DatabaseSide(s, n, wal, "DELETE FROM rec WHERE type=? AND id=?"), ids(ShuffledIds(n, 13)) {}
  long Run(long count) override {
    for (long i = 0; i < count; ++i) {
      sqlite3_bind_int64(statement, 1, kType);
      sqlite3_bind_int(statement, 2, ids[next++ % ids.size()]);
      if (sqlite3_step(statement) != SQLITE_DONE) failed = true;
      sqlite3_reset(statement);
    }
    return count;
  }
  std::vector<std::int32_t> ids;
  std::size_t next = 0;
};

// The same save: 1,000 updates in one transaction.
struct DatabaseSave : DatabaseSide {
  DatabaseSave(const Scratch& s, int n, bool wal) : DatabaseSide(s, n, wal, kUpdateSql) {}
  long Run(long count) override {
    for (long i = 0; i < count; ++i) {
      d->Exec("BEGIN");
      for (long k = 0; k < kSaveRecords; ++k) {
        const int id = int(1 + rng.Next(std::uint32_t(n)));
        Update(id, version, RecordData(id, version, EditedSize(id, Edit(k % 3))));
      }
      d->Exec("COMMIT");
      ++version;
    }
    return count * kSaveRecords;
  }
  Lcg rng{17};
  std::uint32_t version = 2;
};

// ---- the races ----
//
// The record file and SQLite in both modes take turns inside each measured
// step, a few operations at a time and each timed on its own, starting
// with a different side every turn: a slow spell of the shared disk or
// processor falls on all three alike, so their ratio holds steady from run
// to run even when the rates do not. Each side first does its work once
// untimed (the index read, the statement's pages cached).
//
// Counters, per side (rf, rollback, wal): records per second and bytes
// written per record; and rf_vs_best, the record file's rate over the
// better of SQLite's two. The reported time is the record file's.
enum Side { kRecordFile, kRollback, kWal, kSides };

struct Race {
  long perTurn;  // operations per side per turn
  long turns;    // turns per measured step
};

template <class MakeSide>
void RunRace(benchmark::State& state, Race race, MakeSide make) {
  const int n = int(state.range(0));
  Scratch scratch[kSides];
  std::unique_ptr<Contender> sides[kSides];
  for (int k = 0; k < kSides; ++k) sides[k] = make(scratch[k], n, Side(k));
  for (auto& side : sides) {
    side->Run(1);  // warm-up
    if (side->failed) state.SkipWithError("could not set up");
  }
  double seconds[kSides] = {};
  double records[kSides] = {};
  std::uint64_t written[kSides] = {};
  long turn = 0;
  for (auto _ : state) {
    double rfSeconds = 0;
    for (long t = 0; t < race.turns; ++t, ++turn) {
      for (int k = 0; k < kSides; ++k) {
        const int side = int((turn + k) % kSides);
        const std::uint64_t before = bench::BytesWritten();
        const auto start = std::chrono::steady_clock::now();
        records[side] += double(sides[side]->Run(race.perTurn));
        const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        written[side] += bench::BytesWritten() - before;
        seconds[side] += took;
        if (side == kRecordFile) rfSeconds += took;
        if (sides[side]->failed) state.SkipWithError("operation failed");
      }
    }
    state.SetIterationTime(rfSeconds);
  }
  static const char* const names[kSides] = {"rf", "rollback", "wal"};
  double rate[kSides];
  for (int k = 0; k < kSides; ++k) {
    rate[k] = seconds[k] > 0 ? records[k] / seconds[k] : 0;
    state.counters[std::string(names[k]) + "/s"] = rate[k];
    state.counters[std::string(names[k]) + "_bytes/record"] = records[k] > 0 ? double(written[k]) / records[k] : 0;
  }
  state.counters["rf_vs_best"] = rate[kRecordFile] / std::max({rate[kRollback], rate[kWal], 1e-9});
  state.SetItemsProcessed(std::int64_t(records[kRecordFile]));
}

// Single changes: one at a time per side, at most kMaxSteps per step, and
// no more than a tenth of the records.
Race Changes(benchmark::State& state) { return {1, std::min<long>(state.range(0) / 10, kMaxSteps)}; }

void Add(benchmark::State& state) {
  RunRace(state, Changes(state), [](const Scratch& s, int n, Side side) -> std::unique_ptr<Contender> {
    if (side == kRecordFile) return std::make_unique<RecordFileAdd>(s, n);
    return std::make_unique<DatabaseAdd>(s, n, side == kWal);
  });
}

// Reads, a hundred per side per turn; `held`: the record file held by a
// shared lock throughout instead of taking it for each read.
void Read(benchmark::State& state, bool held) {
  RunRace(state, {100, 200}, [held](const Scratch& s, int n, Side side) -> std::unique_ptr<Contender> {
    if (side == kRecordFile) return std::make_unique<RecordFileRead>(s, n, held);
    return std::make_unique<DatabaseRead>(s, n, side == kWal);
  });
}

void LoadAll(benchmark::State& state) {
  const long turns = std::max<long>(1, 100000 / state.range(0));
  RunRace(state, {1, turns}, [](const Scratch& s, int n, Side side) -> std::unique_ptr<Contender> {
    if (side == kRecordFile) return std::make_unique<RecordFileLoadAll>(s, n);
    return std::make_unique<DatabaseLoadAll>(s, n, side == kWal);
  });
}

void EditRecords(benchmark::State& state, Edit edit) {
  RunRace(state, Changes(state), [edit](const Scratch& s, int n, Side side) -> std::unique_ptr<Contender> {
    if (side == kRecordFile) return std::make_unique<RecordFileEdit>(s, n, edit);
    return std::make_unique<DatabaseEdit>(s, n, side == kWal, edit);
  });
}

void Delete(benchmark::State& state) {
  RunRace(state, Changes(state), [](const Scratch& s, int n, Side side) -> std::unique_ptr<Contender> {
    if (side == kRecordFile) return std::make_unique<RecordFileDelete>(s, n);
    return std::make_unique<DatabaseDelete>(s, n, side == kWal);
  });
}

// A save is one flush: ten per step, so that one flush's luck on the
// shared disk does not decide it.
void Save(benchmark::State& state) {
  RunRace(state, {1, 10}, [](const Scratch& s, int n, Side side) -> std::unique_ptr<Contender> {
    if (side == kRecordFile) return std::make_unique<RecordFileSave>(s, n);
    return std::make_unique<DatabaseSave>(s, n, side == kWal);
  });
}

void Sizes(benchmark::internal::Benchmark* b) {
  b->Arg(1000)->Arg(10000)->Arg(100000)->Arg(1000000)->Iterations(1)->UseManualTime()->Unit(
      benchmark::kMillisecond);
}

BENCHMARK(Add)->Apply(Sizes);
BENCHMARK_CAPTURE(Read, eachLocked, false)->Apply(Sizes);
BENCHMARK_CAPTURE(Read, held, true)->Apply(Sizes);
BENCHMARK(LoadAll)->Apply(Sizes);
BENCHMARK_CAPTURE(EditRecords, same, Edit::same)->Apply(Sizes);
BENCHMARK_CAPTURE(EditRecords, grow, Edit::grow)->Apply(Sizes);
BENCHMARK_CAPTURE(EditRecords, shrink, Edit::shrink)->Apply(Sizes);
BENCHMARK(Delete)->Apply(Sizes);
BENCHMARK(Save)->Apply(Sizes);

}  // namespace

// A flush on a shared machine takes from a tenth of a millisecond to several
// as other programs write: besides the turns within each race, each
// benchmark runs five times, interleaved at random with the others, and the
// median is reported. Options given on the command line come later and
// win.
int main(int argc, char** argv) {
  std::vector<char*> args(argv, argv + argc);
  char repetitions[] = "--benchmark_repetitions=5";
  char interleave[] = "--benchmark_enable_random_interleaving=true";
  char aggregates[] = "--benchmark_report_aggregates_only=true";
  args.insert(args.begin() + 1, {repetitions, interleave, aggregates});
  int count = int(args.size());
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
