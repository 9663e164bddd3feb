// Tones through the speaker on the manual clock, read back from the sound
// layer's recorder and measured with the Goertzel filter.

#include "comms/DialTones.h"

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/core/CException.h"
#include "platform/clock/Ticks.h"
#include "platform/sound/ToneChannel.h"

namespace dial_tones_test {

// The strength of one frequency in the samples.
double Goertzel(const std::vector<std::uint8_t>& samples, std::size_t count, double rate, double frequency) {
  const double k = 2.0 * std::cos(2.0 * M_PI * frequency / rate);
  double s1 = 0, s2 = 0;
  for (std::size_t i = 0; i < count; ++i) {
    // Unsigned 8-bit sound rests at 128, so that is taken off first; left in, the constant offset
    // would leak into the result.
    const double s0 = (double(samples[i]) - 128.0) + k * s1 - s2;
    s2 = s1;
    s1 = s0;
  }
  // This is squared magnitude, so the factor of 50 used below compares power, about 17 dB.
  return s1 * s1 + s2 * s2 - k * s1 * s2;
}

TEST(DialTones, EachKeyMakesItsPairAtItsRateAndLength) {
  struct Case {
    char key;
    long low, high, period, rate, tone, tail, lowTable, highTable;
  };
  // For '1', 24 samples per period of 1209 Hz give the rate 24 * 1209 = 29016. A fifth of a second
  // is 5803 samples and the tail of a twentieth is 1450, both rounded down. The tables hold ten
  // periods: 240 samples of the high tone and, rounded to the nearest, 416 of the low one (290160
  // / 697 = 416.3).
  const Case cases[] = {
      {'1', 697, 1209, 24, 29016, 5803, 1450, 416, 240}, {'5', 770, 1336, 22, 29392, 5878, 1469, 382, 220},
      {'9', 852, 1477, 20, 29540, 5908, 1477, 347, 200}, {'0', 941, 1336, 22, 29392, 5878, 1469, 312, 220},
      {'*', 941, 1209, 24, 29016, 5803, 1450, 308, 240}, {'#', 941, 1477, 20, 29540, 5908, 1477, 314, 200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    const DtmfPair pair = DtmfFrequencies(c.key);
    EXPECT_EQ(pair.low, c.low);
    EXPECT_EQ(pair.high, c.high);
    const DialTone tone = MakeDialTone(pair.low, pair.high);
    EXPECT_EQ(tone.period, c.period);
    EXPECT_EQ(tone.rate, c.rate);
    EXPECT_EQ(tone.toneSamples, c.tone);
    EXPECT_EQ(tone.tailSamples, c.tail);
    EXPECT_EQ(tone.lowTable, c.lowTable);
    EXPECT_EQ(tone.highTable, c.highTable);
    ASSERT_EQ(tone.samples.size(), std::size_t(c.tone + c.tail));
    EXPECT_EQ(tone.samples[std::size_t(c.tone + 4)], 128) << "the tail reaches the middle in 5 steps";
    EXPECT_EQ(tone.samples.back(), 128);
  }
  // A character that is not on the twelve-key pad has no pair, which shows as a low frequency of
  // 0.
  EXPECT_EQ(DtmfFrequencies('A').low, 0);
}

// Clock, recorder, volume and the refusal switch are global to the sound layer, so they are set
// before each test and put back afterwards, even when a test stops early.
class SpeakerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::UseManualClock(true);
    plat::SetTicks(2000);
    plat::ClearTonesQueued();
    // Differs from the 128 that volume choice 3 gives, so a volume that was not restored would
    // show.
    plat::SetToneVolume(100);
  }
  void TearDown() override {
    plat::RefuseToneChannels(false);
    plat::SetToneVolume(plat::kFullToneVolume);
    plat::ClearTonesQueued();
    plat::UseManualClock(false);
  }
};

TEST_F(SpeakerTest, ANumberPlaysItsTonesInRhythmWithTheCommaPausing) {
  DialSpeaker("1#,0", 3);
  const auto& tones = plat::TonesQueued();
  // Four characters make three tones, as the comma queues nothing and only delays the next key.
  ASSERT_EQ(tones.size(), 3u);
  const char keys[] = {'1', '#', '0'};
  const double all[] = {697, 770, 852, 941, 1209, 1336, 1477};
  for (std::size_t t = 0; t < tones.size(); ++t) {
    SCOPED_TRACE(keys[t]);
    const DtmfPair pair = DtmfFrequencies(keys[t]);
    const DialTone tone = MakeDialTone(pair.low, pair.high);
    EXPECT_EQ(tones[t].rate, tone.rate);
    EXPECT_EQ(tones[t].samples.size(), tone.samples.size());
    EXPECT_EQ(tones[t].volume, 3 * 32 + 32);
    // Measures the steady tone alone; the tail fades to the middle and would blur the frequencies.
    const std::size_t count = std::size_t(tone.toneSamples);
    const double low = Goertzel(tones[t].samples, count, double(tone.rate), double(pair.low));
    const double high = Goertzel(tones[t].samples, count, double(tone.rate), double(pair.high));
    for (double other : all) {
      if (other == pair.low || other == pair.high) continue;
      const double strength = Goertzel(tones[t].samples, count, double(tone.rate), other);
      EXPECT_GT(low, 50 * strength) << other;
      EXPECT_GT(high, 50 * strength) << other;
    }
  }
  EXPECT_EQ(tones[0].tick, 2000u);
  EXPECT_EQ(tones[1].tick, 2000u + kToneRhythmTicks);
  // The comma waits for "#" to end (15 ticks after "1" ended), then 120 more.
  EXPECT_EQ(tones[2].tick, tones[1].tick + kToneRhythmTicks + kCommaPauseTicks);
  EXPECT_TRUE(gDialFinished);
  EXPECT_EQ(plat::ToneVolume(), 100) << "the volume before comes back";
}

TEST_F(SpeakerTest, AChannelThatCannotOpenStillPutsTheVolumeBack) {
  plat::RefuseToneChannels(true);
  // Choice 7 asks for another volume before the channel is refused, so the restore has to happen
  // on the exception's way out as well.
  EXPECT_THROW(DialSpeaker("123", 7), CException);
  EXPECT_EQ(plat::ToneVolume(), 100);
  EXPECT_TRUE(plat::TonesQueued().empty());
  // Without a choice the volume is left as it is.
  plat::RefuseToneChannels(false);
  DialSpeaker("5", 0);
  ASSERT_EQ(plat::TonesQueued().size(), 1u);
  EXPECT_EQ(plat::TonesQueued()[0].volume, 100);
}

}  // namespace dial_tones_test
