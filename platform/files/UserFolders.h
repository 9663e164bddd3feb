#pragma once
// Where the program keeps its own files, by the desktop's base-folder
// conventions, and the application's home folder.

#include <filesystem>

namespace plat {

// $XDG_DATA_HOME/vendiquill, else ~/.local/share/vendiquill: what the
// program remembers between runs (the folder-id registry).
std::filesystem::path UserDataFolder();
// $XDG_STATE_HOME/vendiquill, else ~/.local/state/vendiquill: the error log
// written when no window can show an error.
std::filesystem::path UserStateFolder();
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
