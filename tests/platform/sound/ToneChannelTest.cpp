// The channel for generated tones on the manual clock: what was queued, at
// which tick and volume, and markers reached in the order of playback.

#include "platform/sound/ToneChannel.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/clock/Ticks.h"

namespace tone_channel_test {

using plat::OSErr;
using plat::noErr;
using plat::paramErr;

// Clock, volume, the record of queued tones and the refusal switch are shared by the whole
// process, so they are set before a test and put back after it. The clock starts at 1000 and moves
// only by hand, which makes the expected ticks exact.
class ToneChannelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::UseManualClock(true);
    plat::SetTicks(1000);
    plat::ClearTonesQueued();
    plat::SetToneVolume(plat::kFullToneVolume);
  }
  void TearDown() override {
    // A test may leave refusal switched on; without this, later tests could not open a channel.
    plat::RefuseToneChannels(false);
    plat::SetToneVolume(plat::kFullToneVolume);
    plat::ClearTonesQueued();
    plat::UseManualClock(false);
  }
};

TEST_F(ToneChannelTest, RecordsEachBufferWithItsRateVolumeAndTick) {
  OSErr err = 1;
  auto channel = plat::ToneChannel::Open(&err);
  ASSERT_TRUE(channel);
  EXPECT_EQ(err, noErr);
  const std::vector<std::uint8_t> tone(6000, 200), tail(1500, 128);
  // The volume is noted when a buffer is queued: the first keeps 96 although the setting is raised
  // before the second.
  plat::SetToneVolume(96);
  ASSERT_EQ(channel->QueueSamples(tone.data(), tone.size(), 30000), noErr);
  plat::AdvanceTicks(3);
  plat::SetToneVolume(400);  // beyond full is full
  ASSERT_EQ(channel->QueueSamples(tail.data(), tail.size(), 29016), noErr);
  // Refused calls leave no record, so the count checked below stays at two.
  EXPECT_EQ(channel->QueueSamples(tail.data(), 0, 29016), paramErr);
  EXPECT_EQ(channel->QueueSamples(tail.data(), tail.size(), 0), paramErr);

  const auto& queued = plat::TonesQueued();
  ASSERT_EQ(queued.size(), 2u);
  EXPECT_EQ(queued[0].samples, tone);
  EXPECT_EQ(queued[0].rate, 30000);
  EXPECT_EQ(queued[0].volume, 96);
  EXPECT_EQ(queued[0].tick, 1000u);
  EXPECT_EQ(queued[1].samples.size(), 1500u);
  EXPECT_EQ(queued[1].rate, 29016);
  EXPECT_EQ(queued[1].volume, 256);
  EXPECT_EQ(queued[1].tick, 1003u);
  EXPECT_EQ(plat::ToneVolume(), 256);
}

TEST_F(ToneChannelTest, MarkersAreReachedInOrderOnceTheBuffersBeforeThemHavePlayed) {
  auto channel = plat::ToneChannel::Open(nullptr);
  ASSERT_TRUE(channel);
  std::vector<std::string> reached;
  // At sixty ticks a second, 6000 samples at 30000 last 0.2 seconds, or 12 ticks. The 7500 that
  // follow last 15, so from tick 1000 the markers are due at 1012 and 1027.
  const std::vector<std::uint8_t> second(6000, 128);  // 12 ticks at 30 kHz
  const std::vector<std::uint8_t> quarter(7500, 128);  // 15 ticks
  ASSERT_EQ(channel->QueueSamples(second.data(), second.size(), 30000), noErr);
  channel->QueueMarker([&] { reached.push_back("first at " + std::to_string(plat::TickCount())); });
  ASSERT_EQ(channel->QueueSamples(quarter.data(), quarter.size(), 30000), noErr);
  channel->QueueMarker([&] { reached.push_back("second at " + std::to_string(plat::TickCount())); });

  // One tick short of the first buffer's end, so servicing the channel must not run the marker
  // yet. One more tick brings it due.
  plat::AdvanceTicks(11);
  channel->Service();
  EXPECT_TRUE(reached.empty());
  plat::AdvanceTicks(1);
  channel->Service();
  EXPECT_EQ(reached, std::vector<std::string>{"first at 1012"});
  EXPECT_FALSE(channel->Idle());

  // Nothing else advances the manual clock here: the wait itself moves it to 1027 and runs the
  // remaining marker on the way.
  channel->WaitUntilPlayed();
  EXPECT_EQ(reached, (std::vector<std::string>{"first at 1012", "second at 1027"}));
  EXPECT_TRUE(channel->Idle());
  EXPECT_EQ(plat::TickCount(), 1027u);
}

TEST_F(ToneChannelTest, ARefusedChannelAnswersItsError) {
  plat::RefuseToneChannels(true);
  OSErr err = noErr;
  EXPECT_FALSE(plat::ToneChannel::Open(&err));
  EXPECT_NE(err, noErr);
}

}  // namespace tone_channel_test
