/*
 * Speaks one text at a time on a background thread, with gSpeaking as the mark that one is under
 * way. IdleSpeak sets it before starting the thread, and the thread object's destructor clears it,
 * so speech counts as in progress until the object is deleted, not just until the voice stops.
 */
#include "util/system/Speech.h"

#include <string>

#include "framework/app/CApplication.h"
#include "framework/core/Failures.h"
#include "platform/speech/Speech.h"
#include "util/threads/ThreadStop.h"

std::atomic<CSpeakThread*> gSpeaking{nullptr};

namespace {

constexpr long kSpeechCheckMs = 100;

// Not copyable, since two closers would dispose of the same channel twice.
class ChannelCloser {
 public:
  explicit ChannelCloser(plat::SpeechChannel channel) : channel(channel) {}
  ~ChannelCloser() { plat::DisposeSpeechChannel(channel); }
  ChannelCloser(const ChannelCloser&) = delete;
  ChannelCloser& operator=(const ChannelCloser&) = delete;

 private:
  plat::SpeechChannel channel;
};

}  // namespace

CSpeakThread::CSpeakThread(const char* aText) : text(aText ? aText : "") {}

CSpeakThread::~CSpeakThread() {
  // A failed exchange writes the value found into its first argument, so a local copy of `this` is
  // needed. gSpeaking is cleared only if it still holds this thread.
  CSpeakThread* self = this;
  gSpeaking.compare_exchange_strong(self, nullptr);
}

void CSpeakThread::Run() {
  plat::SpeechChannel channel = nullptr;
  FailOSErr(plat::NewSpeechChannel(&channel));
  ChannelCloser closer(channel);
  FailOSErr(plat::SpeakText(channel, static_cast<const char*>(text)));
  while (plat::SpeechBusy(channel)) ThreadSleep(kSpeechCheckMs, true);
}

bool SpeakInProgress() { return gSpeaking.load() != nullptr; }

void IdleSpeak(const char* text) {
  if (SpeakInProgress() || !plat::SpeechAvailable()) return;
  auto* thread = new CSpeakThread(text);
  // Set before Start: a short text could otherwise end and be deleted first, leaving gSpeaking
  // pointing at a dead object.
  gSpeaking = thread;
  try {
    thread->Start();
  } catch (...) {
    // The destructor also takes the thread out of gSpeaking, so a later text is not blocked.
    delete thread;
    throw;
  }
}

void WaitSpeak(const char* text) {
  // Copied because handling events below may change or free the caller's text.
  const std::string copy = text ? text : "";
  while (SpeakInProgress()) {
    // The ended thread is deleted by an urgent chore, which runs after an
    // event is handled; without an application it deletes itself.
    if (gApplication) {
      gApplication->Process1Event();
    } else {
      ThreadSuspend(10);
    }
  }
  IdleSpeak(copy.c_str());
}
