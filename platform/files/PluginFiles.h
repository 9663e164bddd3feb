#pragma once
// Plug-in files: files that users (or anyone who can write the folder) drop
// beside the program, whose descriptions the program reads and whose code
// later parts load. A plug-in counts only when both the file and its folder
// could not have been changed by someone other than the user running the
// program (or root): the file is opened without following a symbolic link,
// and the checks are made on that open descriptor, so what was checked is
// what is read. Code loaders use the descriptor (`/proc/self/fd/N`), never
// the path.

#include <filesystem>
#include <string_view>

#include "platform/types.h"

namespace plat {

// Why a file was refused; kPluginAccepted for one that passed.
enum class PluginRefusal {
  kPluginAccepted,
  kPluginFolderUnsafe,  // the folder is someone else's, or others may write it
  kPluginLink,          // the file is a symbolic link
  kPluginNotRegular,    // a folder, a device, a pipe
  kPluginOwner,         // owned by neither the user nor root
  kPluginWritable,      // group or others may write it
};

// An open plug-in file's descriptor, closed when this goes.
class PluginFile {
 public:
  PluginFile() = default;
  explicit PluginFile(int fd) : fd(fd) {}
  PluginFile(PluginFile&& other) noexcept : fd(other.Release()) {}
  PluginFile& operator=(PluginFile&& other) noexcept;
  PluginFile(const PluginFile&) = delete;
  PluginFile& operator=(const PluginFile&) = delete;
  ~PluginFile();

  int Descriptor() const { return fd; }
  bool IsOpen() const { return fd >= 0; }
  // Hands the descriptor over; the caller closes it.
  int Release() {
    const int taken = fd;
    fd = -1;
    return taken;
  }

 private:
  int fd = -1;
};

// Opens `name` in `folder` read-only after the checks above. noErr with the
// open file; permErr with `refusal` saying why for a file that fails a
// check; fnfErr for a name that is not there; bdNamErr for a name that
// could reach outside the folder. Every call counts in PluginOpenCount.
OSErr OpenPluginFile(const std::filesystem::path& folder, std::string_view name, PluginFile* file,
                     PluginRefusal* refusal = nullptr);
// The owner and write test alone, on the folder (or the folder a link
// leads to).
bool PluginFolderIsSafe(const std::filesystem::path& folder);

// How many plug-in files this process tried to open: tests tell from it
// whether a folder was read again.
long PluginOpenCount();

// A short English reason for the error log.
std::string_view PluginRefusalText(PluginRefusal refusal);

}  // namespace plat
