#pragma once
// What the benchmarks that write files share: a scratch folder of their own,
// gone with everything in it at the end, and the bytes this process has
// handed to the kernel so far (both sides of a comparison are counted alike).

#include <stdlib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace bench {

inline std::uint64_t BytesWritten() {
  std::ifstream io("/proc/self/io");
  std::string key;
  std::uint64_t value = 0;
  while (io >> key >> value)
    if (key == "wchar:") return value;
  return 0;
}

// Where a benchmark makes files it only reads back: the temporary folder
// the environment names, else memory-backed storage when the machine has
// it. Saving a record file waits for the disk at every record, which would
// make building the files take minutes; what is measured reads them from
// memory either way, as the file cache holds the files just written.
inline std::filesystem::path MemoryScratchParent() {
  std::error_code ec;
  if (!std::getenv("TMPDIR") && std::filesystem::is_directory("/dev/shm", ec)) return "/dev/shm";
  return std::filesystem::temp_directory_path();
}

class ScratchFolder {
 public:
  // `prefix` names the folder in the temporary folder, e.g. "vq-rfbench".
  explicit ScratchFolder(const char* prefix) : ScratchFolder(prefix, std::filesystem::temp_directory_path()) {}
  // In `parent` rather than the temporary folder.
  ScratchFolder(const char* prefix, const std::filesystem::path& parent) {
    std::string tmpl = (parent / (std::string(prefix) + "-XXXXXX")).string();
    if (mkdtemp(tmpl.data())) dir = tmpl;
  }
  ~ScratchFolder() { std::filesystem::remove_all(dir); }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  std::string Path(const std::string& name) const { return (dir / name).string(); }

 private:
  std::filesystem::path dir;
};

}  // namespace bench
