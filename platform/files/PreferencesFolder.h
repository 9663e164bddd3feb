#pragma once
// The folder of the user's preferences: $XDG_CONFIG_HOME/vendiquill, else
// ~/.config/vendiquill. It holds the machine preferences and the user's
// mail passwords, so it is made readable by its owner only.

#include <filesystem>

#include "platform/types.h"

namespace plat {

// The folder, made (mode 0700) when missing; fnfErr when it cannot be made
// or is no folder.
OSErr FindPreferencesFolder(std::filesystem::path* folder);
// Where the folder is or would be, without making it.
std::filesystem::path PreferencesFolderPath();
// Where it is; tests point it elsewhere, an empty path goes back to the
// environment's.
void SetPreferencesFolder(const std::filesystem::path& folder);

}  // namespace plat
