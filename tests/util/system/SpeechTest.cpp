// Speech for real through espeak-ng, headless: one text at a time.

#include "util/system/Speech.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/app/CApplication.h"
#include "platform/speech/Speech.h"

namespace speech_test {

class Speech : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!plat::SpeechAvailable()) GTEST_SKIP() << "espeak-ng has no voice data on this machine";
    plat::ClearSpokenTexts();
  }
  void TearDown() override { FinishSpeaking(); }
  // Handles events, as the main loop would, until the speaking has ended
  // and its thread is gone.
  void FinishSpeaking() {
    while (SpeakInProgress()) app.Process1Event();
  }

  CApplication app;
};

TEST_F(Speech, ATextArrivingWhileOneIsSpokenIsDroppedButAWaitingOneFollows) {
  IdleSpeak("The first text, which takes a moment to say.");
  ASSERT_TRUE(SpeakInProgress());
  IdleSpeak("Dropped.");
  WaitSpeak("The third text.");
  EXPECT_TRUE(SpeakInProgress());
  FinishSpeaking();
  EXPECT_EQ(plat::SpokenTexts(),
            (std::vector<std::string>{"The first text, which takes a moment to say.", "The third text."}));
}

TEST_F(Speech, AStoppedSpeechThreadClosesItsChannelAndFreesTheNextText) {
  IdleSpeak(std::string(2000, 'a').c_str());
  CSpeakThread* speaking = gSpeaking.load();
  ASSERT_NE(speaking, nullptr);
  speaking->Stop();
  FinishSpeaking();
  EXPECT_EQ(gSpeaking.load(), nullptr);
  IdleSpeak("Next.");
  EXPECT_TRUE(SpeakInProgress());
}

}  // namespace speech_test
