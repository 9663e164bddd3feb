/*
 * Derives the trash path from the environment at each call; finding it also makes the folder,
 * while the test for it makes nothing.
 */
#include "platform/files/Trash.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/files/Files.h"

namespace plat {
namespace {

std::filesystem::path TrashPath() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/')
    return std::filesystem::path(xdg) / "Trash" / "files";
  const char* home = std::getenv("HOME");
  return std::filesystem::path(home && home[0] == '/' ? home : "/") / ".local" / "share" / "Trash" / "files";
}

}  // namespace

OSErr FindTrashFolder(SInt16 /*vRefNum*/, FSSpec* folder) {
  if (!folder) return paramErr;
  const std::filesystem::path path = TrashPath();
  std::error_code ec;
  std::filesystem::create_directories(path, ec);
  if (ec || !std::filesystem::is_directory(path, ec)) return dirNFErr;
  return PathToFSSpec(path, folder);
}

bool IsTrashFolder(const FSSpec& folder) {
  std::filesystem::path path;
  if (FSSpecToPath(folder, &path) != noErr) return false;
  std::error_code ec;
  // Compares the folders themselves, not their spelling, so a path through a symbolic link matches
  // too. While the trash does not exist, the answer is false.
  return std::filesystem::equivalent(path, TrashPath(), ec);
}

}  // namespace plat
