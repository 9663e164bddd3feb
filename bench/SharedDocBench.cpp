// The shared record file document beside SQLite, at 1,000, 10,000 and
// 100,000 records, in one run:
// - a saved edit: the stamps compared, the record written, its happening
//   recorded, one commit; beside SQLite (WAL, synchronous NORMAL) updating
//   one row and appending a change-log row in one transaction. Counter:
//   bytes written per save (bytes handed to the kernel, /proc/self/io).
// - taking in one other program's change: through the change history,
//   beside reloading the whole file.
// - opening the file and loading every record into objects, beside SQLite
//   reading every row into objects.
// Each size's file is built once and copied for each benchmark.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchFiles.h"
#include "bench/Lcg.h"
#include "platform/files/Files.h"
#include "platform/memory/Memory.h"
#include "documents/shared/CMultiUserDoc.h"
#include "documents/shared/HappeningHistory.h"
#include "store/objects/CDBResObject.h"
#include "store/objects/CObjectList.h"
#include "store/recordfile/CRecordFile.h"
#include "store/stream/CDBStream.h"

namespace {

// This tag ties three places together: the list registered in PartsDoc, the test in MakePart, and
// the tag column of SQLite's change log.
constexpr unsigned short kTagPart = 0x7201;
constexpr OSType kPartType = FourCC("bPrt");

class Part : public CDBResObject {
 public:
  Part() : CDBResObject(kTagPart, FourCC("bPrt"), kPartType, true, true) {}
  Part(const Part& other) = default;
  [[nodiscard]] Part* Copy() override { return new Part(*this); }
};

// Answers null for a foreign tag. NthPart's unchecked cast rests on this function making nothing
// but Part objects.
CDBObject* MakePart(unsigned short tag, long) { return tag == kTagPart ? new Part : nullptr; }

// A document of one list of parts, quiet: conflicts would only be logged.
class PartsDoc : public CMultiUserDoc {
 public:
  // The maker is set and the list registered in the constructor, so both are in place before
  // OpenDoc can open a file.
  PartsDoc() {
    parts.SetMasterProc(MakePart);
    RegisterObjsList(&parts, kTagPart, true);
    SetAlerts(false);
  }
  // The items go while the list still exists: members are destroyed only after this body has run.
  ~PartsDoc() override { parts.DisposeItems(); }
  // Each document stands for a program of its own: its own descriptor.
  bool BorrowFileRef() override { return false; }
  CObjectList parts{true, true, false, false};
};

class Scratch : public bench::ScratchFolder {
 public:
  Scratch() : ScratchFolder("vq-sdbench") {}
};

// The folder is made at the first call and lives until the program ends, so files built for one
// benchmark are found again by the next.
const Scratch& Cache() {
  static Scratch cache;
  return cache;
}

// Both stores get their record bytes from here, so a part's blob in SQLite equals its record in
// the document file. For n = 5 and version 1 the id is P-5 and the stamp 0xB5000001.
std::vector<unsigned char> PartBytes(int n, int version) {
  Part p;
  const std::string id = "P-" + std::to_string(n);
  p.SetStringID(id.c_str());
  p.SetName(("Part number " + std::to_string(n) + " of the office's price list, version " + std::to_string(version)).c_str());
  p.SetResTimeStamp(0xB5000000u + std::uint32_t(version));
  CDBStream s(80);
  p.StoreDB(&s);
  const auto* b = reinterpret_cast<const unsigned char*>(*s.GetDBHandle());
  // The bytes are copied out because the stream s ends with this function.
  return std::vector<unsigned char>(b, b + s.GetStoredLength());
}

void AddBytes(CRecordFile& f, OSType type, std::int32_t id, const std::vector<unsigned char>& bytes) {
  // The record carries its own handle, sized to the bytes and filled before AddRecord sees it.
  ObjRecord r{type, id, plat::NewHandle(plat::Size(bytes.size()))};
  std::memcpy(*r.data, bytes.data(), bytes.size());
  (void)f.AddRecord(&r);
  ForgetRecord(&r);
}

// A shared file of parts 1..n, with a history.
void BuildImage(const std::string& path, int n) {
  // The history and all parts go in under one exclusive hold and one commit. For n = 1,000 that is
  // 1,001 AddRecord calls, with the parts at record ids 2 to 1,001.
  CRecordFile f;
  (void)f.CreateFile(path);
  (void)f.HoldFile(CRecordFile::LockKind::exclusive);
  (void)f.BeginChanges();
  AddBytes(f, kHistoryType, kHistoryID, history::NewHistory());
  // Record id 1 is never given to a record: it reads as deleted.
  for (int i = 1; i <= n; ++i) AddBytes(f, kPartType, i + 1, PartBytes(i, 1));
  (void)f.CommitChanges();
  (void)f.ReleaseFile();
  f.CloseFile();
}

// Gives each caller an unedited file of n parts. The cached image is never opened by a document;
// only the copy is, and a copy of the same name from an earlier call is overwritten.
std::string FreshCopy(int n, const char* name) {
  const std::string cached = Cache().Path("parts" + std::to_string(n));
  if (!std::filesystem::exists(cached)) BuildImage(cached, n);
  const std::string path = Cache().Path(name);
  std::filesystem::copy_file(cached, path, std::filesystem::copy_options::overwrite_existing);
  // Flushes the copy before timing starts, so that its pending writes are not paid for by the
  // first timed sync. If the open fails, only this flush is lost.
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd >= 0) {
    (void)fsync(fd);
    close(fd);
  }
  return path;
}

std::unique_ptr<PartsDoc> OpenDoc(const std::string& path) {
  auto doc = std::make_unique<PartsDoc>();
  plat::FSSpec spec;
  plat::PathToFSSpec(path, &spec);
  doc->OpenFSFile(&spec);
  return doc;
}

// Counts from 1, so callers add 1 to a random number that starts at 0.
Part* NthPart(PartsDoc& doc, long n) { return static_cast<Part*>(doc.parts.NthItem(n)); }

void SavedEdit(benchmark::State& state) {
  const int n = int(state.range(0));
  const std::string path = FreshCopy(n, "edit");
  auto doc = OpenDoc(path);
  // SqliteEdit uses the same seed and also draws once per iteration, so both edit the same
  // sequence of part numbers.
  Lcg rng(7);
  // The image holds version 1, so the edits start at 2.
  int version = 2;
  std::uint64_t bytes = 0, saves = 0;
  for (auto _ : state) {
    Part* p = NthPart(*doc, long(rng.Next(std::uint32_t(n))) + 1);
    p->SetName(("Edited " + std::to_string(version++)).c_str());
    // Only the save lies between the two readings of the byte counter; the time measured also
    // includes picking and renaming the part.
    const std::uint64_t before = bench::BytesWritten();
    // The part is edited in place and passed as both arguments. Any answer but kSaveOK ends the
    // run as an error, so a refused save is never counted.
    if (doc->EditSaveObject(p, p, false) != kSaveOK) {
      state.SkipWithError("the save was refused");
      break;
    }
    bytes += bench::BytesWritten() - before;
    ++saves;
  }
  // Dividing by 1 when nothing was saved avoids 0/0 if the very first save is refused.
  state.counters["bytes/save"] = double(bytes) / double(saves ? saves : 1);
  state.counters["saves/s"] = benchmark::Counter(double(saves), benchmark::Counter::kIsRate);
}

struct Db {
  sqlite3* db = nullptr;
  explicit Db(const std::string& path) {
    sqlite3_open(path.c_str(), &db);
    Exec("PRAGMA journal_mode=WAL");
    Exec("PRAGMA synchronous=NORMAL");
  }
  // sqlite3_close refuses while statements are still open, so every user of Prepare must finalize
  // its statements before the Db goes out of scope.
  ~Db() { sqlite3_close(db); }
  void Exec(const char* sql) { sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }
  // Answers null if the SQL cannot be prepared. The caller owns the statement.
  sqlite3_stmt* Prepare(const char* sql) {
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
    return s;
  }
};

std::string DatabaseCopy(int n) {
  const std::string cached = Cache().Path("db" + std::to_string(n));
  if (!std::filesystem::exists(cached)) {
    Db db(cached);
    // The constructor has just switched to WAL. Going back to DELETE keeps all content in the main
    // file, the only one copied below; the Db opened on the copy turns WAL on again.
    db.Exec("PRAGMA journal_mode=DELETE");
    db.Exec("CREATE TABLE part (id INTEGER PRIMARY KEY, stamp INTEGER, data BLOB)");
    db.Exec("CREATE TABLE changes (counter INTEGER PRIMARY KEY, tag INTEGER, action INTEGER, id INTEGER, sid TEXT)");
    // One transaction around all inserts; otherwise each row would be a commit of its own.
    db.Exec("BEGIN");
    sqlite3_stmt* ins = db.Prepare("INSERT INTO part VALUES (?, ?, ?)");
    for (int i = 1; i <= n; ++i) {
      const auto b = PartBytes(i, 1);
      sqlite3_bind_int(ins, 1, i);
      sqlite3_bind_int64(ins, 2, 0xB5000001);
      // SQLITE_TRANSIENT makes SQLite take its own copy, since b ends with each pass while the
      // binding outlasts it.
      sqlite3_bind_blob(ins, 3, b.data(), int(b.size()), SQLITE_TRANSIENT);
      sqlite3_step(ins);
      sqlite3_reset(ins);
    }
    sqlite3_finalize(ins);
    db.Exec("COMMIT");
  }
  const std::string path = Cache().Path("db-run");
  // Side files left by an earlier run belong to the old database. They must go before a new main
  // file takes the same name, or SQLite could read them as its own.
  std::filesystem::remove(path + "-wal");
  std::filesystem::remove(path + "-shm");
  std::filesystem::copy_file(cached, path, std::filesystem::copy_options::overwrite_existing);
  return path;
}

void SqliteEdit(benchmark::State& state) {
  const int n = int(state.range(0));
  Db db(DatabaseCopy(n));
  sqlite3_stmt* read = db.Prepare("SELECT stamp FROM part WHERE id = ?");
  sqlite3_stmt* update = db.Prepare("UPDATE part SET stamp = ?, data = ? WHERE id = ?");
  // The counter column is left out, so SQLite numbers the rows itself.
  sqlite3_stmt* log = db.Prepare("INSERT INTO changes (tag, action, id, sid) VALUES (?, 3, ?, ?)");
  Lcg rng(7);
  int version = 2;
  std::uint64_t bytes = 0, saves = 0;
  for (auto _ : state) {
    const int id = int(rng.Next(std::uint32_t(n))) + 1;
    const auto b = PartBytes(id, version++);
    const std::uint64_t before = bench::BytesWritten();
    // IMMEDIATE takes the write lock before the stamp is read, so no other writer can change the
    // row between the read and the update.
    db.Exec("BEGIN IMMEDIATE");
    // The same test the document makes: the stamp read, then written.
    sqlite3_bind_int(read, 1, id);
    sqlite3_step(read);
    // Fetched before the reset, which ends the row. The first edit of a row reads 0xB5000001 and
    // writes 0xB5000002.
    const std::int64_t stamp = sqlite3_column_int64(read, 0);
    sqlite3_reset(read);
    sqlite3_bind_int64(update, 1, stamp + 1);
    sqlite3_bind_blob(update, 2, b.data(), int(b.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(update, 3, id);
    sqlite3_step(update);
    sqlite3_reset(update);
    sqlite3_bind_int(log, 1, kTagPart);
    sqlite3_bind_int(log, 2, id);
    const std::string sid = "P-" + std::to_string(id);
    sqlite3_bind_text(log, 3, sid.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_step(log);
    sqlite3_reset(log);
    db.Exec("COMMIT");
    bytes += bench::BytesWritten() - before;
    ++saves;
  }
  sqlite3_finalize(read);
  sqlite3_finalize(update);
  sqlite3_finalize(log);
  state.counters["bytes/save"] = double(bytes) / double(saves ? saves : 1);
  state.counters["saves/s"] = benchmark::Counter(double(saves), benchmark::Counter::kIsRate);
}

// Another program's change, made through a second document, then taken in
// by the first: through the history, or by reloading the whole file.
void TakeInChange(benchmark::State& state, bool whole) {
  const int n = int(state.range(0));
  const std::string path = FreshCopy(n, whole ? "reload" : "takein");
  // Both documents open the same file before any change is made, so the reader starts without the
  // writer's edits.
  auto reader = OpenDoc(path);
  auto writer = OpenDoc(path);
  Lcg rng(11);
  int version = 2;
  for (auto _ : state) {
    // The other program's edit and save are kept off the clock; only the reader's work is timed.
    // Each pass makes one change and takes it in, so changes do not pile up.
    state.PauseTiming();
    Part* p = NthPart(*writer, long(rng.Next(std::uint32_t(n))) + 1);
    p->SetName(("Changed " + std::to_string(version++)).c_str());
    const short answer = writer->EditSaveObject(p, p, false);
    state.ResumeTiming();
    if (answer != kSaveOK) {
      state.SkipWithError(("the save was refused: " + std::to_string(answer)).c_str());
      break;
    }
    if (whole) reader->LoadChangedObjects();
    else reader->CheckSharedObjects();
  }
}
void TakeInThroughHistory(benchmark::State& state) { TakeInChange(state, false); }
void WholeFileReload(benchmark::State& state) { TakeInChange(state, true); }

void OpenLoadAll(benchmark::State& state) {
  const int n = int(state.range(0));
  const std::string path = FreshCopy(n, "open");
  for (auto _ : state) {
    auto doc = OpenDoc(path);
    benchmark::DoNotOptimize(doc->parts.GetNumItems());
    state.PauseTiming();
    // Closing the document and disposing of its parts is not timed.
    doc.reset();
    state.ResumeTiming();
  }
  state.counters["records"] = n;
}

void SqliteLoadAll(benchmark::State& state) {
  const int n = int(state.range(0));
  Db db(DatabaseCopy(n));
  for (auto _ : state) {
    CObjectList parts(true, false, false, false);
    // Preparing the statement is timed, but the database was opened before the loop, whereas
    // OpenLoadAll times opening its file as well.
    sqlite3_stmt* all = db.Prepare("SELECT id, data FROM part ORDER BY id");
    while (sqlite3_step(all) == SQLITE_ROW) {
      auto* p = new Part;
      // The blob pointer holds only until the next step, so the part is loaded from it within this
      // pass.
      CDBStream s(static_cast<const char*>(sqlite3_column_blob(all, 1)), sqlite3_column_bytes(all, 1));
      p->LoadDB(&s);
      p->SetResID(sqlite3_column_int(all, 0));
      parts.Append(p);
    }
    sqlite3_finalize(all);
    benchmark::DoNotOptimize(parts.GetNumItems());
    state.PauseTiming();
    parts.DisposeItems();
    state.ResumeTiming();
  }
  state.counters["records"] = n;
}

}  // namespace

// The fixed count gives this benchmark and SqliteEdit the same 200 edits at each size.
BENCHMARK(SavedEdit)->Arg(1000)->Arg(10000)->Arg(100000)->Iterations(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(SqliteEdit)->Arg(1000)->Arg(10000)->Arg(100000)->Iterations(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(TakeInThroughHistory)->Arg(1000)->Arg(10000)->Arg(100000)->Iterations(50)->Unit(benchmark::kMicrosecond);
BENCHMARK(WholeFileReload)->Arg(1000)->Arg(10000)->Arg(100000)->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenLoadAll)->Arg(1000)->Arg(10000)->Arg(100000)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(SqliteLoadAll)->Arg(1000)->Arg(10000)->Arg(100000)->Iterations(5)->Unit(benchmark::kMillisecond);
