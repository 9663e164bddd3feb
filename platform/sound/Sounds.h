#pragma once
// Sounds the program plays: "snd " resources and AIFF files, played
// synchronously through SDL2 audio. Headless nothing is heard; every sound
// played is recorded instead, so tests can see what was played.
//
// The data of a "snd " resource is
//   { "rate": 22050, "channels": 1, "samples": { "hex": "..." } }
// with the samples as signed 16-bit big-endian values, channels interleaved.
// AIFF files: see FORMATS.md beside this file.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/resources/Resources.h"
#include "platform/types.h"

namespace plat {

struct SoundSamples {
  int rate = 0;
  int channels = 0;
  std::vector<std::int16_t> samples;  // channels interleaved
};

// Reads an uncompressed AIFF or AIFF-C file held in memory. Every chunk is
// checked against the data's length before it is read; false for anything
// damaged, truncated or in a form this reader does not play (compressed
// samples, more than 8 channels, samples wider than 32 bits).
bool ReadAiff(const std::uint8_t* data, std::size_t size, SoundSamples* out);
// The same for a "snd " resource's data.
bool ReadSoundResource(const Resource& resource, SoundSamples* out);

// Plays the samples and returns when they have been played. noErr, or
// paramErr for samples that cannot be played.
OSErr PlaySamples(const SoundSamples& sound, const std::string& source);
// Reads and plays an AIFF file; fnfErr when missing, paramErr when it
// cannot be read as a sound.
OSErr PlayAiffFile(const std::filesystem::path& file);

struct PlayedSound {
  std::string source;  // the file's path, or "snd " and the resource's id
  int rate = 0;
  int channels = 0;
  std::size_t frames = 0;
};
const std::vector<PlayedSound>& SoundsPlayed();
void ClearSoundsPlayed();

}  // namespace plat
