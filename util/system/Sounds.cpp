/*
 * Plays a sound from a resource or from an ".aiff" file and reports success as a bool.
 * PlaySoundByName tries the resource first and then hands the name to PlaySoundFile for the system
 * and local domains in turn. The name is checked there before it is joined to a folder path.
 */
#include "util/system/Sounds.h"

#include <filesystem>
#include <string>

#include "platform/clock/Ticks.h"
#include "platform/files/Files.h"
#include "platform/resources/Resource.h"
#include "platform/resources/Resources.h"
#include "platform/sound/SoundFolders.h"
#include "platform/sound/Sounds.h"
#include "util/system/ResourceMenus.h"

namespace {

constexpr plat::UInt32 kAfterSoundTicks = 10;

// Accepts null, so a look-up can be passed straight in. The samples are played under a label made
// from the id, such as "snd 128" for id 128.
bool PlayResource(const plat::Resource* r) {
  plat::SoundSamples sound;
  if (!r || !plat::ReadSoundResource(*r, &sound)) return false;
  return plat::PlaySamples(sound, "snd " + std::to_string(r->id)) == plat::noErr;
}

}  // namespace

bool PlaySoundByID(short id) { return PlayResource(plat::GetResource(kSoundType, id)); }

bool PlaySoundByName(std::string_view name) {
  if (name.empty()) return false;
  // A resource with this name settles the answer: if it cannot be played, no file is tried.
  if (const plat::Resource* r = plat::GetNamedResource(kSoundType, name)) return PlayResource(r);
  return PlaySoundFile(name, plat::kSystemDomain, kSoundsFolderType) ||
         PlaySoundFile(name, plat::kLocalDomain, kSoundsFolderType);
}

bool PlaySoundFile(std::string_view name, short domain, OSType folderType) {
  if (folderType != kSoundsFolderType) return false;
  // The name comes from a preference or a menu: it must stay a name in the
  // folder, never become a path elsewhere.
  const std::string file = std::string(name) + ".aiff";
  // Checked with the extension on, since that is the name joined to the folder.
  if (plat::CheckFileName(file) != plat::noErr) return false;
  for (const std::filesystem::path& folder : plat::SoundFolders(domain)) {
    std::error_code ec;
    // With `ec` passed, a folder that cannot be examined counts as not holding the file instead of
    // throwing.
    if (!std::filesystem::is_regular_file(folder / file, ec)) continue;
    // The first folder holding the file decides; a file that fails to play does not send the
    // search on to the next folder.
    const bool played = plat::PlayAiffFile(folder / file) == plat::noErr;
    if (played) plat::Delay(kAfterSoundTicks);
    return played;
  }
  return false;
}
