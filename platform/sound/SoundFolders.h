#pragma once
// Where sound files live. The system domain's sounds folders are
// /usr/share/sounds and the "sounds" folder of every $XDG_DATA_DIRS entry;
// the local domain's is $XDG_DATA_HOME/sounds (~/.local/share/sounds when
// unset). Only absolute entries count, as the XDG rules say.

#include <filesystem>
#include <vector>

#include "platform/types.h"

namespace plat {

enum : SInt16 {
  kSystemDomain = -32766,
  kLocalDomain = -32765,
};

// The domain's sounds folders that exist, first ones first, each once;
// empty for any other domain.
std::vector<std::filesystem::path> SoundFolders(SInt16 domain);

}  // namespace plat
