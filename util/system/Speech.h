#pragma once
// Texts spoken in the background, one at a time.

#include <atomic>

#include "framework/core/CString.h"
#include "util/threads/CThread.h"

// Speaks its text on a thread of its own; deleted on the main thread once
// it has ended, which frees gSpeaking for the next text.
class CSpeakThread : public CThread {
 public:
  explicit CSpeakThread(const char* text);
  ~CSpeakThread() override;

 protected:
  // Speaks the whole text with the default voice, looking every 100 ms
  // whether it is done or the thread is asked to stop. The speech channel is
  // closed whichever way this ends.
  void Run() override;

 private:
  CString text;
};

// The thread now speaking, or null.
extern std::atomic<CSpeakThread*> gSpeaking;

bool SpeakInProgress();
// Starts speaking a copy of the text when speech is available and nothing
// is being spoken; otherwise the text is dropped.
void IdleSpeak(const char* text);
// Lets the application handle events until nothing is being spoken, then
// speaks the text. Main thread only.
void WaitSpeak(const char* text);
