// Feeds arbitrary bytes to the resource-file reader as a file's resource
// fork. A damaged fork must be refused whole without reading past its
// bytes; one that is accepted must be written back by an update and read
// again as it was.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/files/Files.h"
#include "platform/resources/Resource.h"
#include "platform/resources/Resources.h"

namespace {

std::filesystem::path Folder() {
  static const std::filesystem::path folder = [] {
    auto f = std::filesystem::temp_directory_path() / ("vq-resfile-fuzz-" + std::to_string(::getpid()));
    std::filesystem::create_directories(f);
    // Gone when the run ends.
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(std::filesystem::temp_directory_path() / ("vq-resfile-fuzz-" + std::to_string(::getpid())),
                                  ignored);
    });
    return f;
  }();
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::filesystem::path file = Folder() / "input";
  {
    std::ofstream out(plat::ResourceForkPath(file), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
  }
  const plat::SInt16 ref = plat::OpenResFile(file, plat::fsRdWrPerm);
  if (ref < 0) return 0;
  const int strings = plat::CountResources(plat::FourCC("STR#"));
  // A change makes the close write the whole file again.
  constexpr plat::OSType kMark = plat::FourCC("zzzz");
  if (plat::AddFileResource(ref, {kMark, 1, "", {}}) != plat::noErr) std::abort();
  if (plat::RemoveFileResource(ref, kMark, 1) != plat::noErr) std::abort();
  if (plat::CloseResFile(ref) != plat::noErr) std::abort();
  const plat::SInt16 again = plat::OpenResFile(file, plat::fsRdPerm);
  if (again < 0) std::abort();
  if (plat::CountResources(plat::FourCC("STR#")) != strings) std::abort();
  plat::CloseResFile(again);
  return 0;
}
