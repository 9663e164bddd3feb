#pragma once
// Dialling by tones through the speaker: each key's pair of frequencies
// (the standard DTMF table), made as unsigned 8-bit samples at a rate that
// holds a whole number of the high tone's cycles, played one every 15
// ticks, a comma pausing 120 ticks more.

#include <cstdint>
#include <string_view>
#include <vector>

namespace plat {
class ToneChannel;
}

constexpr std::uint32_t kToneRhythmTicks = 15;
constexpr std::uint32_t kCommaPauseTicks = 120;

// Set by SampleCallBack once the channel has played the last tone.
extern bool gDialFinished;
void SampleCallBack();

struct DtmfPair {
  long low = 0;
  long high = 0;
};
// The key's frequencies; {0, 0} for a character that is not a key.
DtmfPair DtmfFrequencies(char key);

struct DialTone {
  long period = 0;  // samples of one high cycle
  long rate = 0;    // samples a second
  long toneSamples = 0, tailSamples = 0;
  long lowTable = 0, highTable = 0;  // sizes of the ten-cycle tables
  std::vector<std::uint8_t> samples;  // the tone, then its tail
};
DialTone MakeDialTone(long low, long high);

// Queues the tone once the tick count reaches `nextTick`, which then
// becomes now + 15.
void SetFrequency(plat::ToneChannel* channel, long low, long high, std::uint32_t* nextTick);

// Plays `number` through the speaker and returns once it has played. With
// a volume choice (1 to 7) the output volume is choice × 32 + 32 meanwhile;
// the volume before is put back on every path, a failure too.
void DialSpeaker(std::string_view number, int volumeChoice);
