#pragma once
// Alert sounds by resource id or by name. A name is looked for as a "snd "
// resource, then as a ".aiff" file in the system's sounds folders, then in
// the local one.

#include <string_view>

#include "framework/core/Toolbox.h"

// Plays "snd " resource `id` and returns when it has played; false when
// there is no such resource or it cannot be played.
bool PlaySoundByID(short id);
bool PlaySoundByName(std::string_view name);
// Plays name + ".aiff" from the sounds folder (folder type "ssnd") of
// `domain` (plat::kSystemDomain or plat::kLocalDomain), then waits 10 ticks;
// false on any failure, a damaged file included.
bool PlaySoundFile(std::string_view name, short domain, OSType folderType);
