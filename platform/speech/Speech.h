#pragma once
// Speech through espeak-ng with its default voice. A channel speaks one
// text at a time in the background: SpeakText starts it and returns, and
// SpeechBusy tells whether it is still speaking. With a display the samples
// play through SDL2 audio; headless they are made and dropped. Every text
// started is recorded, so tests can see what was said and in which order.

#include <string>
#include <string_view>
#include <vector>

#include "platform/types.h"

namespace plat {

struct SpeechChannelRecord;
using SpeechChannel = SpeechChannelRecord*;

// Whether speech can be had at all (espeak-ng and its voice data found).
bool SpeechAvailable();
// A channel with the default voice; -1 (and no channel) when speech
// cannot be had.
OSErr NewSpeechChannel(SpeechChannel* channel);
// Starts speaking the text (UTF-8); a text still being spoken on the channel
// is stopped first.
OSErr SpeakText(SpeechChannel channel, std::string_view text);
bool SpeechBusy(SpeechChannel channel);
OSErr StopSpeech(SpeechChannel channel);
// Stops, waits for the speaking to end and frees the channel.
OSErr DisposeSpeechChannel(SpeechChannel channel);

std::vector<std::string> SpokenTexts();
void ClearSpokenTexts();

}  // namespace plat
