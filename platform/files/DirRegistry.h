#pragma once
// Folder ids. A folder's id is its inode number (cut to the 31 bits an id
// holds), so it survives renames and moves. The registry remembers, in a
// small file of the user's data folder, which path each id had last, so a
// stored reference finds its folder again after the program restarts. When
// a remembered path no longer holds that folder, the folder is looked for
// by its inode around where it was; an id that cannot be found is dirNFErr.
// A folder's birth time goes with its inode where the file system keeps
// one, so a folder made later on a freed inode is not taken for the folder
// that was deleted.

#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <utility>

#include "platform/files/Volumes.h"
#include "platform/types.h"

namespace plat {

class DirRegistry {
 public:
  // The most folders the registry remembers. Past that it forgets the ones
  // named least recently, so the file never grows without end; a folder
  // still named now and then is written again before it could be forgotten.
  static constexpr std::size_t kMaxFolders = 2000;

  // Reads `folder`/dirids when it exists; the folder is made on the first write.
  explicit DirRegistry(std::filesystem::path folder, std::size_t maxFolders = kMaxFolders);

  // The id of the folder at `dir` (canonical, on `volume`), whose inode is
  // `inode`. The root of a volume is always fsRtDirID.
  SInt32 IdForFolder(const VolumeInfo& volume, const std::filesystem::path& dir, UInt64 inode);
  // The canonical path of folder `dirID` on `volume`; dirNFErr when it
  // cannot be found.
  OSErr PathForId(const VolumeInfo& volume, SInt32 dirID, std::filesystem::path* out);

  const std::filesystem::path& File() const { return file; }

  // $XDG_DATA_HOME/vendiquill, else ~/.local/share/vendiquill.
  static std::filesystem::path DefaultFolder();
  // The registry's file in that folder.
  static std::filesystem::path DefaultFile();
  std::size_t FolderCount();

 private:
  struct Entry {
    UInt64 inode = 0;
    UInt64 born = 0;       // birth time in nanoseconds; 0 when unknown
    std::string relative;  // from the volume's mount point; empty for the root
    UInt64 used = 0;       // when it was last named, by the registry's own count
  };
  using IdKey = std::pair<std::string, SInt32>;
  using InodeKey = std::pair<std::string, UInt64>;

  void Load();
  void Remember(const std::string& volumeKey, SInt32 id, Entry entry, bool write);
  // The folder was named again: written again when most of the registry
  // is newer than it.
  void Touch(const IdKey& key, Entry& entry);
  // Forgets the folders named least recently while there are too many.
  void Trim();
  void Append(const std::string& volumeKey, SInt32 id, const Entry& entry);
  void Rewrite();
  // `born` 0 accepts any birth time.
  bool Search(const VolumeInfo& volume, const std::filesystem::path& near, UInt64 inode, UInt64 born, bool fullInode,
              std::filesystem::path* found, UInt64* foundInode);

  std::filesystem::path file;
  std::mutex lock;
  std::map<IdKey, Entry> byId;
  std::map<InodeKey, SInt32> byInode;
  long recordsInFile = 0;
  std::size_t maxFolders;
  UInt64 useCount = 0;
};

// The registry the file calls use; made over DefaultFolder() on first use.
DirRegistry& TheDirRegistry();
// Starts a fresh registry over `folder`, as the program would after a
// restart. Tests point it at a temporary folder.
void UseDirRegistryFolder(const std::filesystem::path& folder, std::size_t maxFolders = DirRegistry::kMaxFolders);

}  // namespace plat
