/*
 * Decodes sound resources into samples, and plays samples or whole AIFF files through SDL. Both
 * sources come down to SoundSamples, which PlaySamples first records in a list and then plays,
 * returning once the sound is over. The record is made even when nothing can be heard, so the list
 * shows what was asked for on a machine without a display or a sound device.
 */
#include "platform/sound/Sounds.h"

#include <SDL2/SDL.h>

#include <fstream>
#include <iterator>
#include <mutex>

#include "platform/host/Host.h"
#include "platform/resources/Resource.h"

namespace plat {

namespace {

std::mutex gPlayedLock;
std::vector<PlayedSound> gPlayed;

}  // namespace

bool ReadSoundResource(const Resource& resource, SoundSamples* out) {
  const nlohmann::json& d = resource.data;
  if (!d.is_object()) return false;
  int rate = 0;
  int channels = 1;
  try {
    rate = d.value("rate", 0);
    channels = d.value("channels", 1);
  } catch (const nlohmann::json::exception&) {
    return false;  // a field of the wrong kind
  }
  // A missing rate was read as 0 and is refused here, while missing channels mean mono.
  if (rate < 1 || rate > 1'000'000 || channels < 1 || channels > 8) return false;
  std::string hex;
  if (d.contains("samples") && d["samples"].is_object() && d["samples"].contains("hex") &&
      d["samples"]["hex"].is_string()) {
    hex = d["samples"]["hex"].get<std::string>();
  }
  // Four hex digits make one sample, and the samples must fill whole frames: 8 digits are one
  // stereo frame. Absent samples leave the text empty, which passes and gives a sound of no
  // length.
  if (hex.size() % 4 != 0 || (hex.size() / 4) % std::size_t(channels) != 0) return false;
  auto nibble = [](char ch) -> int {
    if (ch >= '0' && ch <= '9') return ch - '0';
    if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
    return -1;
  };
  SoundSamples s;
  s.rate = rate;
  s.channels = channels;
  for (std::size_t i = 0; i < hex.size(); i += 4) {
    int v = 0;
    for (std::size_t k = 0; k < 4; ++k) {
      const int n = nibble(hex[i + k]);
      if (n < 0) return false;
      v = v << 4 | n;
    }
    // The digits are a big-endian two's complement number: "FF38" is 65336, stored as -200.
    s.samples.push_back(std::int16_t(std::uint16_t(v)));
  }
  *out = std::move(s);
  return true;
}

OSErr PlaySamples(const SoundSamples& sound, const std::string& source) {
  if (sound.rate < 1 || sound.channels < 1 || sound.samples.size() % std::size_t(sound.channels) != 0) {
    return paramErr;
  }
  {
    // The lock ends with this block, so it is not held while the sound plays.
    std::lock_guard guard(gPlayedLock);
    gPlayed.push_back({source, sound.rate, sound.channels, sound.samples.size() / std::size_t(sound.channels)});
  }
  if (HostIsHeadless() || sound.samples.empty()) return noErr;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return noErr;  // no sound device: the sound goes unheard
  SDL_AudioSpec want{};
  want.freq = sound.rate;
  want.format = AUDIO_S16SYS;
  want.channels = Uint8(sound.channels);
  want.samples = 1024;
  const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
  if (device) {
    SDL_QueueAudio(device, sound.samples.data(), Uint32(sound.samples.size() * sizeof(std::int16_t)));
    SDL_PauseAudioDevice(device, 0);
    // Played synchronously, as alert sounds always were.
    while (SDL_GetQueuedAudioSize(device) > 0) SDL_Delay(10);
    // The queue is empty once SDL has taken the last block, which may still be sounding: 1024
    // frames at 44100 Hz last about 23 ms.
    SDL_Delay(50);
    SDL_CloseAudioDevice(device);
  }
  // SDL counts the starts of a subsystem, so this undoes just the one above and leaves audio
  // running for a beep device that is open.
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  return noErr;
}

OSErr PlayAiffFile(const std::filesystem::path& file) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) return fnfErr;
  // Sounds are short; a file far larger than any alert sound is not read whole.
  constexpr std::uintmax_t kMaxSoundFile = 64u << 20;
  if (std::filesystem::file_size(file, ec) > kMaxSoundFile || ec) return paramErr;
  std::ifstream in(file, std::ios::binary);
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  SoundSamples sound;
  if (!ReadAiff(bytes.data(), bytes.size(), &sound)) return paramErr;
  return PlaySamples(sound, file.string());
}

const std::vector<PlayedSound>& SoundsPlayed() { return gPlayed; }

void ClearSoundsPlayed() {
  std::lock_guard guard(gPlayedLock);
  gPlayed.clear();
}

}  // namespace plat
