#include "platform/sound/Beep.h"

#include <SDL2/SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "platform/host/Host.h"

namespace plat {
namespace {

std::atomic<UInt32> gBeeps{0};
SDL_AudioDeviceID gDevice = 0;
// Once no device could be opened the beep stays silent: every new try would
// only cost the time of probing the sound servers again.
bool gAudioFailed = false;

constexpr int kSampleRate = 44100;
constexpr double kToneHz = 880.0;
constexpr double kToneSeconds = 0.12;
constexpr double kVolume = 0.25;
constexpr double kFadeSeconds = 0.01;  // soft edges, so the tone does not click

// The sound libraries SDL probes (ALSA, JACK, PulseAudio) write their own
// complaints to standard error when the machine has no sound device; a
// missing beep is not worth a screenful of them, so they go nowhere while
// the device is opened.
class QuietStandardError {
 public:
  QuietStandardError() {
    std::fflush(stderr);
    saved = ::dup(STDERR_FILENO);
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved >= 0 && null >= 0) ::dup2(null, STDERR_FILENO);
    if (null >= 0) ::close(null);
  }
  QuietStandardError(const QuietStandardError&) = delete;
  QuietStandardError& operator=(const QuietStandardError&) = delete;
  ~QuietStandardError() {
    if (saved < 0) return;
    std::fflush(stderr);
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
  }

 private:
  int saved = -1;
};

bool OpenAudio() {
  if (gDevice) return true;
  if (gAudioFailed) return false;
  QuietStandardError quiet;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    gAudioFailed = true;
    return false;
  }
  SDL_AudioSpec want{};
  want.freq = kSampleRate;
  want.format = AUDIO_F32SYS;
  want.channels = 1;
  want.samples = 1024;
  gDevice = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
  if (!gDevice) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    gAudioFailed = true;
    return false;
  }
  SDL_PauseAudioDevice(gDevice, 0);
  return true;
}

std::vector<float> Tone() {
  const int n = int(kSampleRate * kToneSeconds);
  const int fade = int(kSampleRate * kFadeSeconds);
  std::vector<float> samples(std::size_t(n), 0.0f);
  for (int i = 0; i < n; ++i) {
    const double edge = std::min({1.0, double(i) / fade, double(n - 1 - i) / fade});
    samples[std::size_t(i)] = float(kVolume * edge * std::sin(2.0 * M_PI * kToneHz * i / kSampleRate));
  }
  return samples;
}

}  // namespace

void SysBeep(SInt16) {
  ++gBeeps;
  if (HostIsHeadless() || !OpenAudio()) return;
  static const std::vector<float> tone = Tone();
  SDL_QueueAudio(gDevice, tone.data(), Uint32(tone.size() * sizeof(float)));
}

UInt32 BeepCount() { return gBeeps; }

void ResetBeepCount() { gBeeps = 0; }

void CloseBeepAudio() {
  if (!gDevice) return;
  SDL_CloseAudioDevice(gDevice);
  gDevice = 0;
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace plat
