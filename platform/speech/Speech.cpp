/*
 * Speaks each text on a worker thread of its channel: espeak-ng makes the samples and its callback
 * passes them to SDL. SpeakText stops and joins the previous worker, then starts Speak, which
 * synthesises under the engine lock, waits for the queued audio, closes the device and clears
 * busy. Two atomics link caller and worker: stop asks synthesis and waiting to end, busy tells
 * that the worker has not finished.
 */
#include "platform/speech/Speech.h"

#include <SDL2/SDL.h>
#include <espeak-ng/speak_lib.h>

#include <atomic>
#include <mutex>
#include <thread>

#include "platform/host/Host.h"

namespace plat {

struct SpeechChannelRecord {
  std::thread worker;
  std::atomic<bool> busy{false};
  std::atomic<bool> stop{false};
  SDL_AudioDeviceID device = 0;
};

namespace {

constexpr OSErr kNoSpeech = -1;

// espeak-ng keeps one synthesiser for the process: one text at a time.
std::mutex gEngineLock;
int gSampleRate = 0;  // 0 before the first try, -1 when it failed

std::mutex gSpokenLock;
std::vector<std::string> gSpoken;

int Synthesised(short* wav, int count, espeak_EVENT* events) {
  auto* channel = static_cast<SpeechChannelRecord*>(events ? events->user_data : nullptr);
  if (!channel) return 0;
  if (channel->stop) return 1;  // asks espeak-ng to stop making samples
  if (wav && count > 0 && channel->device) SDL_QueueAudio(channel->device, wav, Uint32(count) * sizeof(short));
  return 0;
}

bool Initialise() {
  // Tried once for the process: -1 makes later calls fail without another attempt. The caller
  // holds gEngineLock.
  if (gSampleRate == 0) {
    const int rate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 200, nullptr, espeakINITIALIZE_DONT_EXIT);
    gSampleRate = rate > 0 ? rate : -1;
    if (gSampleRate > 0) espeak_SetSynthCallback(Synthesised);
  }
  return gSampleRate > 0;
}

void OpenAudio(SpeechChannelRecord* channel) {
  if (HostIsHeadless() || SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
  SDL_AudioSpec want{};
  want.freq = gSampleRate;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = 1024;
  channel->device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
  if (channel->device) {
    SDL_PauseAudioDevice(channel->device, 0);
  } else {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
}

void CloseAudio(SpeechChannelRecord* channel) {
  if (!channel->device) return;
  SDL_CloseAudioDevice(channel->device);
  channel->device = 0;
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void Speak(SpeechChannelRecord* channel, std::string text) {
  {
    // Held while samples are made but not while they play, so another channel can synthesise
    // during this one's playback.
    std::lock_guard engine(gEngineLock);
    OpenAudio(channel);
    // The size includes the closing NUL. The channel goes along as user data, which is how the
    // callback finds its device and stop flag.
    espeak_Synth(text.c_str(), text.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr, channel);
  }
  // What was made still has to be heard.
  while (channel->device && !channel->stop && SDL_GetQueuedAudioSize(channel->device) > 0) SDL_Delay(20);
  CloseAudio(channel);
  channel->busy = false;
}

void Join(SpeechChannelRecord* channel) {
  if (channel->worker.joinable()) channel->worker.join();
}

}  // namespace

bool SpeechAvailable() {
  std::lock_guard engine(gEngineLock);
  return Initialise();
}

OSErr NewSpeechChannel(SpeechChannel* channel) {
  if (!channel) return paramErr;
  *channel = nullptr;
  {
    std::lock_guard engine(gEngineLock);
    if (!Initialise()) return kNoSpeech;
    espeak_SetVoiceByName("en");
  }
  *channel = new SpeechChannelRecord;
  return noErr;
}

OSErr SpeakText(SpeechChannel channel, std::string_view text) {
  if (!channel) return paramErr;
  // Stopping first keeps the join from lasting until the old text has been spoken to its end.
  StopSpeech(channel);
  Join(channel);
  // Cleared after the join, because the old worker could otherwise miss the request and go on
  // speaking.
  channel->stop = false;
  channel->busy = true;
  {
    std::lock_guard guard(gSpokenLock);
    gSpoken.emplace_back(text);
  }
  channel->worker = std::thread(Speak, channel, std::string(text));
  return noErr;
}

bool SpeechBusy(SpeechChannel channel) { return channel && channel->busy; }

OSErr StopSpeech(SpeechChannel channel) {
  if (!channel) return paramErr;
  channel->stop = true;
  return noErr;
}

OSErr DisposeSpeechChannel(SpeechChannel channel) {
  if (!channel) return paramErr;
  StopSpeech(channel);
  // The worker uses the record up to its last step, so it must have ended before the delete.
  Join(channel);
  delete channel;
  return noErr;
}

std::vector<std::string> SpokenTexts() {
  std::lock_guard guard(gSpokenLock);
  return gSpoken;
}

void ClearSpokenTexts() {
  std::lock_guard guard(gSpokenLock);
  gSpoken.clear();
}

}  // namespace plat
