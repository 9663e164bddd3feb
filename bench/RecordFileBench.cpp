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
// it starts, and each side does its work once untimed first (the index read,
// the statement's pages cached), so that one-time work does not count.
//
// Counters: ops/s, and bytes written per operation (bytes handed to the
// kernel by write calls, from /proc/self/io).

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/Lcg.h"
#include "platform/memory/Memory.h"
#include "store/recordfile/BigEndian.h"
#include "store/recordfile/CRecordFile.h"

namespace {

using Bytes = std::vector<unsigned char>;
constexpr plat::OSType kType = plat::FourCC("Cust");
constexpr long kMaxSteps = 200;  // single changes per measured step, at most
constexpr long kSaveRecords = 1000;

std::uint64_t BytesWritten() {
  std::ifstream io("/proc/self/io");
  std::string key;
  std::uint64_t value = 0;
  while (io >> key >> value)
    if (key == "wchar:") return value;
  return 0;
}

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

class Scratch {
 public:
  Scratch() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "vq-rfbench-XXXXXX").string();
    if (mkdtemp(tmpl.data())) dir = tmpl;
  }
  ~Scratch() { std::filesystem::remove_all(dir); }
  std::string Path(const char* name) const { return dir + "/" + name; }

 private:
  std::string dir;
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

void Count(benchmark::State& state, long ops, std::uint64_t written) {
  state.counters["ops/s"] = benchmark::Counter(double(ops), benchmark::Counter::kIsRate);
  state.counters["bytes/op"] = double(written) / double(std::max(ops, 1L));
  state.SetItemsProcessed(ops);
}


// ---- the record file ----

void RF_Add(benchmark::State& state) {
  const int n = int(state.range(0));
  const long steps = std::min<long>(n / 2, kMaxSteps);
  Scratch s;
  const std::string path = s.Path("f");
  BuildRecordFile(path, n);
  CRecordFile file;
  if (file.OpenFile(path, true).Failed()) state.SkipWithError("open failed");
  long ops = 0;
  std::int32_t next = n;
  auto add = [&] {
    const std::int32_t id = ++next;
    Handle h(RecordData(id, 1));
    ObjRecord r{kType, id, h.h};
    if (file.AddRecord(&r).Failed()) state.SkipWithError("add failed");
    r.data = nullptr;
  };
  add();  // warm-up
  const std::uint64_t before = BytesWritten();
  for (auto _ : state) {
    for (long i = 0; i < steps; ++i) {
      add();
      ++ops;
    }
  }
  Count(state, ops, BytesWritten() - before);
}

void RF_Read(benchmark::State& state, bool held) {
  const int n = int(state.range(0));
  Scratch s;
  BuildRecordFile(s.Path("f"), n);
  CRecordFile file;
  if (file.OpenFile(s.Path("f"), false).Failed()) state.SkipWithError("open failed");
  if (held) (void)file.HoldFile(CRecordFile::LockKind::shared);
  Lcg rng(7);
  auto readSome = [&](long count) {
    for (long i = 0; i < count; ++i) {
      ObjRecord r;
      if (file.GetRecordCopy(&r, kType, std::int32_t(1 + rng.Next(std::uint32_t(n)))).Failed() || !r.data)
        state.SkipWithError("read failed");
      ForgetRecord(&r);
    }
  };
  readSome(2000);  // warm-up: the index loaded, the caches filled
  long ops = 0;
  for (auto _ : state) {
    readSome(20000);
    ops += 20000;
  }
  Count(state, ops, 0);
}

void RF_LoadAll(benchmark::State& state) {
  const int n = int(state.range(0));
  Scratch s;
  BuildRecordFile(s.Path("f"), n);
  CRecordFile file;
  if (file.OpenFile(s.Path("f"), false).Failed()) state.SkipWithError("open failed");
  auto loadAll = [&] {
    long found = 0;
    (void)file.HoldFile(CRecordFile::LockKind::shared);
    CRecordFile::Cursor cursor;
    for (bool more = true; more;) {
      ObjRecord r;
      (void)file.NextRecordCopy(&r, kType, &cursor, &more);
      ForgetRecord(&r);
      found += more;
    }
    (void)file.ReleaseFile();
    return found;
  };
  loadAll();  // warm-up
  long ops = 0;
  for (auto _ : state) ops += loadAll();
  Count(state, ops, 0);
}

void RF_Edit(benchmark::State& state, Edit edit) {
  const int n = int(state.range(0));
  const long steps = std::min<long>(n / 10, kMaxSteps);
  Scratch s;
  BuildRecordFile(s.Path("f"), n);
  CRecordFile file;
  if (file.OpenFile(s.Path("f"), true).Failed()) state.SkipWithError("open failed");
  Lcg rng(11);
  long ops = 0;
  auto editOne = [&] {
    const std::int32_t id = std::int32_t(1 + rng.Next(std::uint32_t(n)));
    Handle h(RecordData(id, 2, EditedSize(id, edit)));
    ObjRecord r{kType, id, h.h};
    if (file.UpdateRecord(&r).Failed()) state.SkipWithError("edit failed");
    r.data = nullptr;
  };
  editOne();  // warm-up
  const std::uint64_t before = BytesWritten();
  for (auto _ : state) {
    for (long i = 0; i < steps; ++i) {
      editOne();
      ++ops;
    }
  }
  Count(state, ops, BytesWritten() - before);
}

void RF_Delete(benchmark::State& state) {
  const int n = int(state.range(0));
  const long steps = std::min<long>(n / 10, kMaxSteps);
  Scratch s;
  BuildRecordFile(s.Path("f"), n);
  CRecordFile file;
  if (file.OpenFile(s.Path("f"), true).Failed()) state.SkipWithError("open failed");
  const std::vector<std::int32_t> ids = ShuffledIds(n, 13);
  long ops = 0;
  if (file.RemoveRecord(kType, ids.back()).Failed()) state.SkipWithError("delete failed");  // warm-up
  const std::uint64_t before = BytesWritten();
  for (auto _ : state) {
    for (long i = 0; i < steps; ++i) {
      if (file.RemoveRecord(kType, ids[std::size_t(i)]).Failed()) state.SkipWithError("delete failed");
      ++ops;
    }
  }
  Count(state, ops, BytesWritten() - before);
}

// A document's save: 1,000 changed records written while the file is held,
// committed as one.
void RF_Save(benchmark::State& state) {
  const int n = int(state.range(0));
  Scratch s;
  BuildRecordFile(s.Path("f"), n);
  CRecordFile file;
  if (file.OpenFile(s.Path("f"), true).Failed()) state.SkipWithError("open failed");
  Lcg rng(17);
  long ops = 0;
  std::uint32_t version = 2;
  {
    // Warm-up: one change on its own.
    Handle h(RecordData(1, version));
    ObjRecord r{kType, 1, h.h};
    if (file.UpdateRecord(&r).Failed()) state.SkipWithError("edit failed");
  }
  const std::uint64_t before = BytesWritten();
  for (auto _ : state) {
    if (file.BeginChanges().Failed()) state.SkipWithError("hold failed");
    for (long i = 0; i < kSaveRecords; ++i) {
      const std::int32_t id = std::int32_t(1 + rng.Next(std::uint32_t(n)));
      Handle h(RecordData(id, version, EditedSize(id, Edit(i % 3))));
      ObjRecord r{kType, id, h.h};
      if (file.UpdateRecord(&r).Failed()) state.SkipWithError("edit failed");
      ++ops;
    }
    if (file.CommitChanges().Failed() || file.ReleaseFile().Failed()) state.SkipWithError("commit failed");
    ++version;
  }
  Count(state, ops, BytesWritten() - before);
}

// ---- SQLite ----

void SQL_Add(benchmark::State& state, bool wal) {
  const int n = int(state.range(0));
  const long steps = std::min<long>(n / 2, kMaxSteps);
  Scratch s;
  BuildDatabase(s.Path("db"), n);
  Db d(s.Path("db"), wal);
  sqlite3_stmt* ins = d.Prepare("INSERT INTO rec VALUES(?,?,?,?)");
  long ops = 0;
  int next = n;
  if (InsertRecord(ins, ++next) != SQLITE_DONE) state.SkipWithError("insert failed");  // warm-up
  const std::uint64_t before = BytesWritten();
  for (auto _ : state) {
    for (long i = 0; i < steps; ++i) {
      if (InsertRecord(ins, ++next) != SQLITE_DONE) state.SkipWithError("insert failed");
      ++ops;
    }
  }
  sqlite3_finalize(ins);
  Count(state, ops, BytesWritten() - before);
}

void SQL_Read(benchmark::State& state, bool wal) {
  const int n = int(state.range(0));
  Scratch s;
  BuildDatabase(s.Path("db"), n);
  Db d(s.Path("db"), wal);
  sqlite3_stmt* sel = d.Prepare("SELECT data FROM rec WHERE type=? AND id=?");
  Lcg rng(7);
  auto readSome = [&](long count) {
    for (long i = 0; i < count; ++i) {
      sqlite3_bind_int64(sel, 1, kType);
      sqlite3_bind_int(sel, 2, int(1 + rng.Next(std::uint32_t(n))));
      if (sqlite3_step(sel) != SQLITE_ROW) state.SkipWithError("read failed");
      const Bytes copy = ColumnBytes(sel, 0);
      benchmark::DoNotOptimize(copy.data());
      sqlite3_reset(sel);
    }
  };
  readSome(2000);  // warm-up
  long ops = 0;
  for (auto _ : state) {
    readSome(20000);
    ops += 20000;
  }
  sqlite3_finalize(sel);
  Count(state, ops, 0);
}

void SQL_LoadAll(benchmark::State& state, bool wal) {
  const int n = int(state.range(0));
  Scratch s;
  BuildDatabase(s.Path("db"), n);
  Db d(s.Path("db"), wal);
  sqlite3_stmt* sel = d.Prepare("SELECT id, data FROM rec WHERE type=?");
  auto loadAll = [&] {
    long found = 0;
    sqlite3_bind_int64(sel, 1, kType);
    while (sqlite3_step(sel) == SQLITE_ROW) {
      const Bytes copy = ColumnBytes(sel, 1);
      benchmark::DoNotOptimize(copy.data());
      ++found;
    }
    sqlite3_reset(sel);
    return found;
  };
  loadAll();  // warm-up
  long ops = 0;
  for (auto _ : state) ops += loadAll();
  sqlite3_finalize(sel);
  Count(state, ops, 0);
}

void SQL_Edit(benchmark::State& state, Edit edit, bool wal) {
  const int n = int(state.range(0));
  const long steps = std::min<long>(n / 10, kMaxSteps);
  Scratch s;
  BuildDatabase(s.Path("db"), n);
  Db d(s.Path("db"), wal);
  sqlite3_stmt* upd = d.Prepare("UPDATE rec SET stamp=?, data=? WHERE type=? AND id=?");
  Lcg rng(11);
  long ops = 0;
  auto editOne = [&] {
    const int id = int(1 + rng.Next(std::uint32_t(n)));
    const Bytes b = RecordData(id, 2, EditedSize(id, edit));
    sqlite3_bind_int64(upd, 1, 0xB5000002);
    sqlite3_bind_blob(upd, 2, b.data(), int(b.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int64(upd, 3, kType);
    sqlite3_bind_int(upd, 4, id);
    if (sqlite3_step(upd) != SQLITE_DONE) state.SkipWithError("edit failed");
    sqlite3_reset(upd);
  };
  editOne();  // warm-up
  const std::uint64_t before = BytesWritten();
  for (auto _ : state) {
    for (long i = 0; i < steps; ++i) {
      editOne();
      ++ops;
    }
  }
  sqlite3_finalize(upd);
  Count(state, ops, BytesWritten() - before);
}

void SQL_Delete(benchmark::State& state, bool wal) {
  const int n = int(state.range(0));
  const long steps = std::min<long>(n / 10, kMaxSteps);
  Scratch s;
  BuildDatabase(s.Path("db"), n);
  Db d(s.Path("db"), wal);
  sqlite3_stmt* del = d.Prepare("DELETE FROM rec WHERE type=? AND id=?");
  const std::vector<std::int32_t> ids = ShuffledIds(n, 13);
  long ops = 0;
  auto remove = [&](std::int32_t id) {
    sqlite3_bind_int64(del, 1, kType);
    sqlite3_bind_int(del, 2, id);
    if (sqlite3_step(del) != SQLITE_DONE) state.SkipWithError("delete failed");
    sqlite3_reset(del);
  };
  remove(ids.back());  // warm-up
  const std::uint64_t before = BytesWritten();
  for (auto _ : state) {
    for (long i = 0; i < steps; ++i) {
      remove(ids[std::size_t(i)]);
      ++ops;
    }
  }
  sqlite3_finalize(del);
  Count(state, ops, BytesWritten() - before);
}

// The same save: 1,000 updates in one transaction.
void SQL_Save(benchmark::State& state, bool wal) {
  const int n = int(state.range(0));
  Scratch s;
  BuildDatabase(s.Path("db"), n);
  Db d(s.Path("db"), wal);
  sqlite3_stmt* upd = d.Prepare("UPDATE rec SET stamp=?, data=? WHERE type=? AND id=?");
  Lcg rng(17);
  long ops = 0;
  std::uint32_t version = 2;
  {
    // Warm-up: one change on its own.
    const Bytes b = RecordData(1, version);
    sqlite3_bind_int64(upd, 1, 0xB5000000 + version);
    sqlite3_bind_blob(upd, 2, b.data(), int(b.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int64(upd, 3, kType);
    sqlite3_bind_int(upd, 4, 1);
    if (sqlite3_step(upd) != SQLITE_DONE) state.SkipWithError("edit failed");
    sqlite3_reset(upd);
  }
  const std::uint64_t before = BytesWritten();
  for (auto _ : state) {
    d.Exec("BEGIN");
    for (long i = 0; i < kSaveRecords; ++i) {
      const int id = int(1 + rng.Next(std::uint32_t(n)));
      const Bytes b = RecordData(id, version, EditedSize(id, Edit(i % 3)));
      sqlite3_bind_int64(upd, 1, 0xB5000000 + version);
      sqlite3_bind_blob(upd, 2, b.data(), int(b.size()), SQLITE_TRANSIENT);
      sqlite3_bind_int64(upd, 3, kType);
      sqlite3_bind_int(upd, 4, id);
      if (sqlite3_step(upd) != SQLITE_DONE) state.SkipWithError("edit failed");
      sqlite3_reset(upd);
      ++ops;
    }
    d.Exec("COMMIT");
    ++version;
  }
  sqlite3_finalize(upd);
  Count(state, ops, BytesWritten() - before);
}

void Sizes(benchmark::internal::Benchmark* b) {
  b->Arg(1000)->Arg(10000)->Arg(100000)->Arg(1000000)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
}

// A save is one flush: one save per measurement would be one flush's luck
// on the shared disk, so each measures several.
constexpr int kSavesMeasured = 5;
void SaveSizes(benchmark::internal::Benchmark* b) {
  b->Arg(1000)->Arg(10000)->Arg(100000)->Arg(1000000)->Iterations(kSavesMeasured)->UseRealTime()->Unit(
      benchmark::kMillisecond);
}

BENCHMARK(RF_Add)->Apply(Sizes);
BENCHMARK_CAPTURE(SQL_Add, rollback, false)->Apply(Sizes);
BENCHMARK_CAPTURE(SQL_Add, wal, true)->Apply(Sizes);
BENCHMARK_CAPTURE(RF_Read, eachLocked, false)->Apply(Sizes);
BENCHMARK_CAPTURE(RF_Read, held, true)->Apply(Sizes);
BENCHMARK_CAPTURE(SQL_Read, rollback, false)->Apply(Sizes);
BENCHMARK_CAPTURE(SQL_Read, wal, true)->Apply(Sizes);
BENCHMARK(RF_LoadAll)->Apply(Sizes);
BENCHMARK_CAPTURE(SQL_LoadAll, rollback, false)->Apply(Sizes);
BENCHMARK_CAPTURE(SQL_LoadAll, wal, true)->Apply(Sizes);
BENCHMARK_CAPTURE(RF_Edit, same, Edit::same)->Apply(Sizes);
BENCHMARK_CAPTURE(SQL_Edit, same_rollback, Edit::same, false)->Apply(Sizes);
BENCHMARK_CAPTURE(SQL_Edit, same_wal, Edit::same, true)->Apply(Sizes);
BENCHMARK_CAPTURE(RF_Edit, grow, Edit::grow)->Apply(Sizes);
BENCHMARK_CAPTURE(SQL_Edit, grow_rollback, Edit::grow, false)->Apply(Sizes);
BENCHMARK_CAPTURE(SQL_Edit, grow_wal, Edit::grow, true)->Apply(Sizes);
BENCHMARK_CAPTURE(RF_Edit, shrink, Edit::shrink)->Apply(Sizes);
BENCHMARK_CAPTURE(SQL_Edit, shrink_rollback, Edit::shrink, false)->Apply(Sizes);
BENCHMARK_CAPTURE(SQL_Edit, shrink_wal, Edit::shrink, true)->Apply(Sizes);
BENCHMARK(RF_Delete)->Apply(Sizes);
BENCHMARK_CAPTURE(SQL_Delete, rollback, false)->Apply(Sizes);
BENCHMARK_CAPTURE(SQL_Delete, wal, true)->Apply(Sizes);
BENCHMARK(RF_Save)->Apply(SaveSizes);
BENCHMARK_CAPTURE(SQL_Save, rollback, false)->Apply(SaveSizes);
BENCHMARK_CAPTURE(SQL_Save, wal, true)->Apply(SaveSizes);

}  // namespace

// A flush on a shared machine takes from a tenth of a millisecond to several
// as other programs write: each benchmark runs five times, interleaved at
// random with the others so that a slow spell falls on both sides alike, and
// the median is reported. Options given on the command line come later and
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
