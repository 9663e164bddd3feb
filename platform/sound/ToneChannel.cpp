/*
 * Keeps generated 8-bit tones in step with the tick clock and, where a device opened, feeds them
 * to SDL too. Queueing records the buffer, appends an entry ending after the one before it, and
 * hands SDL the converted samples. Service and WaitUntilPlayed retire entries by comparing those
 * end ticks with TickCount; SDL reports nothing back. Volume, record and refusal switch are shared
 * by the channels under one lock, while the pending entries belong to one channel and have none.
 */
#include "platform/sound/ToneChannel.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <mutex>

#include "platform/clock/Ticks.h"
#include "platform/host/Host.h"

namespace plat {

namespace {

constexpr int kDeviceRate = 44100;
constexpr int kMaxRate = 65535;
constexpr OSErr kChannelRefused = -204;  // no channel can be had

std::mutex gToneLock;
std::vector<QueuedTone> gQueued;
int gVolume = kFullToneVolume;
bool gRefused = false;

SDL_AudioDeviceID OpenDevice() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return 0;
  SDL_AudioSpec want{};
  want.freq = kDeviceRate;
  want.format = AUDIO_F32SYS;
  want.channels = 1;
  want.samples = 1024;
  const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
  if (!device) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return 0;
  }
  SDL_PauseAudioDevice(device, 0);
  return device;
}

// The buffer at the device's rate, scaled by the volume.
std::vector<float> ForDevice(const std::uint8_t* samples, std::size_t count, int rate, int volume) {
  // Takes the sample at or just before each device frame, without interpolation: 100 samples at
  // 22,050 Hz become 200 frames, and frame 3 reads sample 1. The middle value 128 becomes 0.
  const std::size_t frames = std::size_t(double(count) * kDeviceRate / rate);
  std::vector<float> out(frames);
  const float scale = float(volume) / kFullToneVolume / 128.0f;
  for (std::size_t i = 0; i < frames; ++i) {
    const std::size_t from = std::min(count - 1, std::size_t(double(i) * rate / kDeviceRate));
    out[i] = (float(samples[from]) - 128.0f) * scale;
  }
  return out;
}

}  // namespace

std::unique_ptr<ToneChannel> ToneChannel::Open(OSErr* err) {
  {
    std::lock_guard guard(gToneLock);
    if (gRefused) {
      if (err) *err = kChannelRefused;
      return nullptr;
    }
  }
  std::unique_ptr<ToneChannel> channel(new ToneChannel);
  channel->lastEnd = TickCount();
  // Without a sound device the tones go unheard but keep their time.
  if (!HostIsHeadless()) channel->audio = OpenDevice();
  if (err) *err = noErr;
  return channel;
}

ToneChannel::~ToneChannel() {
  if (audio) {
    SDL_CloseAudioDevice(audio);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
}

OSErr ToneChannel::QueueSamples(const std::uint8_t* samples, std::size_t count, int rate) {
  if (!samples || count == 0 || rate < 1 || rate > kMaxRate) return paramErr;
  const UInt32 now = TickCount();
  int volume = 0;
  {
    std::lock_guard guard(gToneLock);
    volume = gVolume;
    gQueued.push_back({std::vector<std::uint8_t>(samples, samples + count), rate, volume, now});
  }
  // Rounded up to whole ticks, with the product in 64 bits so that a long buffer does not overflow
  // it. At 60 ticks a second, 1,000 samples at 22,050 Hz take 2.72 ticks, so 3.
  const UInt32 length = UInt32((std::uint64_t(count) * kTicksPerSecond + UInt32(rate) - 1) / UInt32(rate));
  // After a silence the buffer starts now, not at the end tick long past.
  lastEnd = std::max(lastEnd, now) + length;
  pending.push_back({lastEnd, {}});
  if (audio) {
    const std::vector<float> out = ForDevice(samples, count, rate, volume);
    SDL_QueueAudio(audio, out.data(), Uint32(out.size() * sizeof(float)));
  }
  return noErr;
}

void ToneChannel::QueueMarker(std::function<void()> reached) {
  lastEnd = std::max(lastEnd, TickCount());
  pending.push_back({lastEnd, std::move(reached)});
}

void ToneChannel::Service() {
  while (!pending.empty() && TickCount() >= pending.front().end) {
    // Taken out and popped before the call, so a marker can queue more on this channel.
    std::function<void()> marker = std::move(pending.front().marker);
    pending.pop_front();
    if (marker) marker();
  }
}

void ToneChannel::WaitUntilPlayed() {
  for (Service(); !pending.empty(); Service()) {
    const UInt32 now = TickCount();
    const UInt32 end = pending.front().end;
    if (end > now) Delay(end - now);
  }
}

int ToneVolume() {
  std::lock_guard guard(gToneLock);
  return gVolume;
}

void SetToneVolume(int volume) {
  std::lock_guard guard(gToneLock);
  gVolume = std::clamp(volume, 0, kFullToneVolume);
}

const std::vector<QueuedTone>& TonesQueued() { return gQueued; }

void ClearTonesQueued() {
  std::lock_guard guard(gToneLock);
  gQueued.clear();
}

void RefuseToneChannels(bool refuse) {
  std::lock_guard guard(gToneLock);
  gRefused = refuse;
}

}  // namespace plat
