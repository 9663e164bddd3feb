#pragma once
// The chore that deletes a finished thread object on the main thread.

#include <memory>

#include "util/threads/CThread.h"

class CDisposeThread {
 public:
  explicit CDisposeThread(CThread* thread) : thread(thread) {}
  virtual ~CDisposeThread() = default;

  // Deletes the thread object.
  virtual void Perform(long* sleepTicks);

 private:
  std::unique_ptr<CThread> thread;  // owned until performed
};
