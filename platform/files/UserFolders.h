#pragma once
// Where the program keeps its own files, by the desktop's base-folder
// conventions, and the application's home folder.

#include <filesystem>
#include <string_view>

#include "platform/types.h"

namespace plat {

// $XDG_DATA_HOME/vendiquill, else ~/.local/share/vendiquill: what the
// program remembers between runs (the folder-id registry).
std::filesystem::path UserDataFolder();
// $XDG_STATE_HOME/vendiquill, else ~/.local/state/vendiquill: the error log
// written when no window can show an error.
std::filesystem::path UserStateFolder();
// $XDG_CACHE_HOME/vendiquill, else ~/.cache/vendiquill: files the program
// makes for itself and can always make again (the help pages it rewrites).
std::filesystem::path UserCacheFolder();
// Makes the cache folder, and the folder `subfolder` in it when one is
// named, where they are missing, each readable by the user alone (what
// they hold may name the user's files), and answers the innermost in
// `folder`. Folders already there are taken as they are. The file system's
// error as an OSErr; dupFNErr when a file stands in a folder's place.
OSErr MakeUserCacheFolder(std::filesystem::path* folder, std::string_view subfolder = {});
// The running program's own file; empty when it cannot be told.
std::filesystem::path ProgramFile();
// The folder that holds the running program; empty when it cannot be told.
std::filesystem::path ProgramFolder();
// Whether `folder` is a folder the program shares with the system or other
// programs rather than one of its own: a "bin" folder an installation puts
// programs in (/usr/bin, /usr/local/bin, ~/.local/bin), or one the user
// may not write to.
bool IsSystemFolder(const std::filesystem::path& folder);
// The application's home folder, scanned for the office's files and where
// it makes the files it keeps for the office: the program's own folder (a
// build, or a copy kept with the office's files), or the user data folder
// when the program is installed in a system folder.
std::filesystem::path ApplicationHomeFolder();

}  // namespace plat
