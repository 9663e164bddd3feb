#pragma once
// The urgent chore that deletes a finished thread object on the main thread.

#include <memory>

#include "framework/app/CChore.h"
#include "util/threads/CThread.h"

class CDisposeThread : public CChore {
 public:
  explicit CDisposeThread(CThread* thread) : thread(thread) {}

  // Deletes the thread object.
  void Perform(long* sleepTicks) override;

 private:
  std::unique_ptr<CThread> thread;  // owned until performed
};
