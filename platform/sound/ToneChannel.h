#pragma once
// A channel for generated sound: mono unsigned 8-bit buffers, each with its
// own sample rate (up to about 30 kHz), played in the order queued, with
// markers that call back when playback reaches them. A buffer counts as
// played once the tick clock has passed its length, heard or not, so the
// program keeps the same rhythm headless; with a display SDL2 audio plays
// it as well. Every buffer queued is recorded with its samples, its rate,
// the volume then and the tick it was queued at, so tests read tones back.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "platform/types.h"

namespace plat {

constexpr int kFullToneVolume = 256;

class ToneChannel {
 public:
  // Null, with the error, when no channel can be had.
  static std::unique_ptr<ToneChannel> Open(OSErr* err);
  ~ToneChannel();
  ToneChannel(const ToneChannel&) = delete;
  ToneChannel& operator=(const ToneChannel&) = delete;

  // Plays after everything queued before; paramErr for an empty buffer or
  // a rate outside 1 to 65,535.
  OSErr QueueSamples(const std::uint8_t* samples, std::size_t count, int rate);
  // Called, from Service or WaitUntilPlayed, when playback reaches it.
  void QueueMarker(std::function<void()> reached);
  // Calls the markers playback has reached.
  void Service();
  // Returns once everything queued has played (the manual clock moves on).
  void WaitUntilPlayed();
  bool Idle() const { return pending.empty(); }

 private:
  ToneChannel() = default;
  struct Entry {
    UInt32 end = 0;  // the tick playback passes it
    std::function<void()> marker;
  };
  std::deque<Entry> pending;
  UInt32 lastEnd = 0;
  unsigned audio = 0;  // the SDL device, with a display
};

// The volume of what the channels play: 0 silent to 256 full.
int ToneVolume();
void SetToneVolume(int volume);

struct QueuedTone {
  std::vector<std::uint8_t> samples;
  int rate = 0;
  int volume = 0;
  UInt32 tick = 0;
};
const std::vector<QueuedTone>& TonesQueued();
void ClearTonesQueued();
// A test makes every open fail, as on a machine whose sound is taken.
void RefuseToneChannels(bool refuse);

}  // namespace plat
