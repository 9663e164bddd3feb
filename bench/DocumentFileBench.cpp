// Saving and opening a flat document through the buffered file streams,
// beside the least the same bytes can cost: one write, fsync and rename to
// save, one read to open. The document is records of about 100 bytes (a
// tag, two strings, numbers), as a report sheet or label template stores
// them, 1 MB and 50 MB in all. Counters: bytes_per_second of file bytes.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "framework/documents/CDataFile.h"
#include "platform/files/Files.h"
#include "documents/base/CDBStreamFile.h"

namespace {

namespace fs = std::filesystem;

// The static is set up on the first call, so the benchmarks share one folder; the process id in
// its name keeps two runs going at once apart.
fs::path Folder() {
  static const fs::path folder = [] {
    fs::path f = fs::temp_directory_path() / ("vq-docbench-" + std::to_string(getpid()));
    fs::create_directories(f);
    return f;
  }();
  return folder;
}

// A record as the document writes it: about 100 bytes in six parts.
void StoreRecord(CDBStream& s, long i) {
  s.StoreUnsignedShort(0x0042);
  s.StoreLong(i);
  s.StoreCString("Harbour Street Paper Supply");
  s.StoreCString("Quote 1041, delivery on Friday, terms agreed");
  s.StoreLong(i * 7);
  s.StoreDouble(12.5 * double(i));
}

// Reads must follow StoreRecord's order and types exactly, since each takes the next bytes of the
// stream. The values are overwritten and dropped: only the reading matters here.
void LoadRecord(CDBStream& s) {
  unsigned short tag;
  long n;
  double d;
  CString text;
  s.LoadUnsignedShort(&tag);
  s.LoadLong(&n);
  s.LoadCString(text);
  s.LoadCString(text);
  s.LoadLong(&n);
  s.LoadDouble(&d);
}

// Measures one stored record in a scratch stream and divides. The strings are the same in every
// record, so one probe serves for all. The division rounds down: 1,048,576 bytes at 100 a record
// would give 10,485 records.
long RecordsFor(long bytes) {
  CDBStream probe(80L);
  StoreRecord(probe, 1);
  return bytes / (probe.GetStoredLength() - 4);
}

// A missing file is first made empty, so that there is something to open; an existing one keeps
// its contents. The caller owns the returned file, which is already open for reading and writing.
std::unique_ptr<CDataFile> OpenDoc(const fs::path& path) {
  if (!fs::exists(path)) std::fclose(std::fopen(path.c_str(), "wb"));
  auto file = std::make_unique<CDataFile>();
  plat::FSSpec spec;
  plat::PathToFSSpec(path, &spec);
  file->SpecifyFSSpec(&spec);
  file->Open(plat::fsRdWrPerm);
  return file;
}

void BM_SaveThroughStreams(benchmark::State& state) {
  const long records = RecordsFor(state.range(0));
  auto doc = OpenDoc(Folder() / "doc");
  for (auto _ : state) {
    // Made anew in each pass, so the time covers building the stream and encoding every record as
    // well as the save. BM_SaveOneWrite encodes its records once, before its loop.
    CDBStreamFileSave stream(80, doc.get());
    for (long i = 0; i < records; ++i) StoreRecord(stream, i);
    stream.SaveToDisk(doc.get());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * doc->GetLength());
}

void BM_SaveOneWrite(benchmark::State& state) {
  const long records = RecordsFor(state.range(0));
  CDBStream memory(80L);
  for (long i = 0; i < records; ++i) StoreRecord(memory, i);
  const fs::path path = Folder() / "plain";
  const fs::path temp = Folder() / ".plain-temp";
  for (auto _ : state) {
    int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (write(fd, *memory.GetDBHandle(), size_t(memory.GetStoredLength())) < 0) state.SkipWithError("write");
    // The sync comes before the rename, so the data is flushed before the final name points to it.
    // The rename takes the temporary name away, and the next pass creates that file again.
    fsync(fd);
    close(fd);
    std::rename(temp.c_str(), path.c_str());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * memory.GetStoredLength());
}

void BM_OpenThroughStreams(benchmark::State& state) {
  const long records = RecordsFor(state.range(0));
  auto doc = OpenDoc(Folder() / "doc");
  {
    // Stores the document at this run's size, whatever an earlier benchmark left there. The block
    // ends the saving stream before any loading starts.
    CDBStreamFileSave stream(80, doc.get());
    for (long i = 0; i < records; ++i) StoreRecord(stream, i);
    stream.SaveToDisk(doc.get());
  }
  for (auto _ : state) {
    CDBStreamFileLoad stream(doc.get());
    for (long i = 0; i < records; ++i) LoadRecord(stream);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * doc->GetLength());
}

void BM_OpenOneRead(benchmark::State& state) {
  const long records = RecordsFor(state.range(0));
  CDBStream memory(80L);
  for (long i = 0; i < records; ++i) StoreRecord(memory, i);
  const fs::path path = Folder() / "plain";
  {
    // Untimed preparation, hence no sync or rename; the timed reads may be served from the
    // system's cache.
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (write(fd, *memory.GetDBHandle(), size_t(memory.GetStoredLength())) < 0) state.SkipWithError("write");
    close(fd);
  }
  std::vector<char> buffer(size_t(memory.GetStoredLength()));
  for (auto _ : state) {
    int fd = open(path.c_str(), O_RDONLY);
    if (read(fd, buffer.data(), buffer.size()) < 0) state.SkipWithError("read");
    close(fd);
    benchmark::DoNotOptimize(buffer.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * memory.GetStoredLength());
}

// Target sizes, handed to the benchmarks as state.range(0): 1,048,576 and 52,428,800 bytes.
constexpr long kOneMB = 1L << 20;
constexpr long kFiftyMB = 50L << 20;

}  // namespace

BENCHMARK(BM_SaveThroughStreams)->Arg(kOneMB)->Arg(kFiftyMB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveOneWrite)->Arg(kOneMB)->Arg(kFiftyMB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenThroughStreams)->Arg(kOneMB)->Arg(kFiftyMB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenOneRead)->Arg(kOneMB)->Arg(kFiftyMB)->Unit(benchmark::kMillisecond);
