/*
 * Turns a number into sound key by key: a frequency pair is looked up, its samples are computed,
 * and they are queued once the clock reaches the next tick. DialSpeaker owns that tick and hands
 * it from key to key, which keeps the rhythm. A marker queued behind the last tone sets
 * gDialFinished when the channel reaches it, so the flag has to be cleared before the marker is
 * queued.
 */
#include "comms/DialTones.h"

#include <cmath>
#include <memory>

#include "framework/core/Failures.h"
#include "platform/clock/Ticks.h"
#include "platform/sound/ToneChannel.h"

bool gDialFinished = false;

namespace {

constexpr double kTwoPi = 6.28318;
constexpr long kRateBase = 30000;
constexpr int kTailSteps = 5;
constexpr int kMiddle = 128;
constexpr int kVolumeStep = 32;

// Waits for the clock while the channel plays on.
void WaitForTick(plat::ToneChannel* channel, std::uint32_t tick) {
  for (channel->Service(); plat::TickCount() < tick; channel->Service()) plat::Delay(1);
}

class VolumeKept {
 public:
  explicit VolumeKept(int choice) : before(plat::ToneVolume()) {
    // A choice of 0 or less keeps the current volume; 1 gives 64 and 7 gives 256.
    if (choice > 0) plat::SetToneVolume(choice * kVolumeStep + kVolumeStep);
  }
  ~VolumeKept() { plat::SetToneVolume(before); }
  VolumeKept(const VolumeKept&) = delete;
  VolumeKept& operator=(const VolumeKept&) = delete;

 private:
  int before;
};

}  // namespace

void SampleCallBack() { gDialFinished = true; }

DtmfPair DtmfFrequencies(char key) {
  constexpr long kRows[] = {697, 770, 852, 941};
  constexpr long kColumns[] = {1209, 1336, 1477};
  // Keys lie three to a row: '6' is offset 5, so row 1 and column 2 give 770 and 1477.
  if (key >= '1' && key <= '9') return {kRows[(key - '1') / 3], kColumns[(key - '1') % 3]};
  if (key == '0') return {kRows[3], kColumns[1]};
  if (key == '*') return {kRows[3], kColumns[0]};
  if (key == '#') return {kRows[3], kColumns[2]};
  return {};
}

DialTone MakeDialTone(long low, long high) {
  DialTone tone;
  // For key '1' (697 and 1209) the period is 30000 / 1209 = 24 samples and the rate 24 * 1209 =
  // 29016, so the high tone repeats without a fraction. The tone then takes 5803 samples and the
  // tail 1450.
  tone.period = kRateBase / high;
  tone.rate = high * tone.period;
  tone.toneSamples = tone.rate / 5;
  tone.tailSamples = tone.rate / 20;
  const double lowCycle = double(tone.rate) / double(low);
  // The low cycle is seldom a whole number of samples, here about 41.63. Rounding ten cycles to
  // 416 leaves a far smaller jump where the table wraps than rounding one would.
  tone.lowTable = std::lround(10.0 * lowCycle);
  tone.highTable = std::lround(10.0 * double(tone.period));
  std::vector<int> lowTable(std::size_t(tone.lowTable)), highTable(std::size_t(tone.highTable));
  // Entries stay within 1 to 127, so the sum of both tables is at most 254 and fits an unsigned
  // byte.
  for (std::size_t i = 0; i < lowTable.size(); ++i) lowTable[i] = int(std::sin(kTwoPi * double(i) / lowCycle) * 63 + 64);
  for (std::size_t i = 0; i < highTable.size(); ++i)
    highTable[i] = int(std::sin(kTwoPi * double(i) / double(tone.period)) * 63 + 64);
  tone.samples.reserve(std::size_t(tone.toneSamples + tone.tailSamples));
  for (long k = 0; k < tone.toneSamples; ++k)
    tone.samples.push_back(std::uint8_t(lowTable[std::size_t(k) % lowTable.size()] +
                                        highTable[std::size_t(k) % highTable.size()]));
  // The tail steps down to silence so the tone ends without a click.
  int value = tone.samples.empty() ? kMiddle : tone.samples.back();
  for (long k = 0; k < tone.tailSamples; ++k) {
    // Dividing by the steps left makes the last one divide by 1, so the value lands exactly on 128
    // despite integer rounding.
    if (k < kTailSteps) value += (kMiddle - value) / int(kTailSteps - k);
    tone.samples.push_back(std::uint8_t(k < kTailSteps ? value : kMiddle));
  }
  return tone;
}

void SetFrequency(plat::ToneChannel* channel, long low, long high, std::uint32_t* nextTick) {
  const DialTone tone = MakeDialTone(low, high);
  // The samples are made before the wait, so computing them doesn't delay a tone whose tick is
  // still ahead.
  WaitForTick(channel, *nextTick);
  if (const plat::OSErr err = channel->QueueSamples(tone.samples.data(), tone.samples.size(), int(tone.rate)))
    Failure(err, 0);
  *nextTick = plat::TickCount() + kToneRhythmTicks;
}

void DialSpeaker(std::string_view number, int volumeChoice) {
  VolumeKept volume(volumeChoice);
  plat::OSErr err = plat::noErr;
  std::unique_ptr<plat::ToneChannel> channel = plat::ToneChannel::Open(&err);
  if (!channel) Failure(err, 0);
  gDialFinished = false;
  std::uint32_t nextTick = plat::TickCount();
  for (char key : number) {
    if (key == ',') {
      // Tones already queued are played out first, so the pause counts from their end.
      channel->WaitUntilPlayed();
      nextTick = plat::TickCount() + kCommaPauseTicks;
      continue;
    }
    const DtmfPair pair = DtmfFrequencies(key);
    // A character without a pair is skipped and takes no time in the rhythm.
    if (pair.low) SetFrequency(channel.get(), pair.low, pair.high, &nextTick);
  }
  channel->QueueMarker(SampleCallBack);
  channel->WaitUntilPlayed();
}
