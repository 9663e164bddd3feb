// The office-folder scan over an office of 20,000 files in 200 folders,
// beside a plain recursive walk of the same tree that only looks at each
// entry's kind, which is the floor any scan of that tree stands on.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "framework/core/CArray.h"
#include "platform/files/DirRegistry.h"
#include "platform/files/Files.h"
#include "platform/resources/Resources.h"
#include "util/files/FileRegistries.h"
#include "util/files/FileTypes.h"
#include "util/files/Folders.h"
#include "util/files/OfficeScan.h"

namespace {

namespace fs = std::filesystem;

constexpr int kFolders = 200;
constexpr int kFilesPerFolder = 100;

struct Office {
  Office() {
    std::string pattern = (fs::temp_directory_path() / "vq-bench-office-XXXXXX").string();
    // mkdtemp writes the final name over the Xs, so it needs the string's own writable buffer.
    if (!mkdtemp(pattern.data())) std::abort();
    root = fs::canonical(pattern);
    // The registry folder lies beside Office, not in it, so neither walk of the tree meets it.
    plat::UseDirRegistryFolder(root / "registry");
    plat::LoadResourceFolder(plat::ApplicationResourceFolder());
    InstallFileTypeResolver();
    const char* extensions[] = {".cus", ".cgp", ".pls", ".txt", ".doc"};
    for (int f = 0; f < kFolders; ++f) {
      // Ten groups of twenty folders, so the walk goes two levels deep.
      const fs::path folder = root / "Office" / ("Group " + std::to_string(f / 20)) / ("Folder " + std::to_string(f));
      fs::create_directories(folder);
      // Each folder gets 20 files of each extension, 4,000 of each over the tree. The temporary
      // stream closes its file at the end of the statement.
      for (int i = 0; i < kFilesPerFolder; ++i)
        std::ofstream(folder / ("File " + std::to_string(i) + extensions[i % 5])) << "x";
    }
    // The scan starts from a volume and a folder number, not from a path, so both are looked up
    // once here, outside the timing.
    plat::FSSpec spec;
    plat::PathToFSSpec(root / "Office", &spec);
    vRefNum = spec.vRefNum;
    GetFolderID(spec, &dirID);
  }
  ~Office() {
    // The error_code form keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    fs::remove_all(root, ec);
  }
  fs::path root;
  plat::SInt16 vRefNum = 0;
  plat::SInt32 dirID = 0;
};

// The tree is made on the first call, ahead of the timed loop, and shared by both benchmarks.
Office& TheOffice() {
  static Office office;
  return office;
}

void BM_GetDirFiles(benchmark::State& state) {
  Office& office = TheOffice();
  long found = 0;
  for (auto _ : state) {
    // Fresh registries in each pass keep found to one pass's files; making and freeing them is
    // part of the timed work.
    std::unique_ptr<CArray> customers(NewCustFileRegistry()), groups(NewFileRefRegistry()),
        folders(NewDirRefRegistry()), aliases(NewFileRefRegistry()), merges(NewMergeFileRegistry()),
        useful(NewUsefulFileRegistry());
    short depth = 0;
    GetDirFiles(customers.get(), groups.get(), office.dirID, office.vRefNum, folders.get(), aliases.get(),
                merges.get(), useful.get(), &depth);
    found = customers->GetNumItems() + groups->GetNumItems() + useful->GetNumItems();
    benchmark::DoNotOptimize(found);
  }
  state.counters["files"] = double(found);
}
BENCHMARK(BM_GetDirFiles)->Unit(benchmark::kMillisecond);

void BM_RecursiveDirectoryIterator(benchmark::State& state) {
  Office& office = TheOffice();
  long found = 0;
  for (auto _ : state) {
    // Starts again from 0 in each pass. Only regular files count, so the 200 folders and their ten
    // groups add nothing and the figure comes to 20,000.
    found = 0;
    for (const auto& entry : fs::recursive_directory_iterator(office.root / "Office"))
      if (entry.is_regular_file()) ++found;
    benchmark::DoNotOptimize(found);
  }
  state.counters["files"] = double(found);
}
BENCHMARK(BM_RecursiveDirectoryIterator)->Unit(benchmark::kMillisecond);

}  // namespace
