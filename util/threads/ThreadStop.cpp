/*
 * Lets one thread ask another to stop, and the asked thread notice at points it chooses. A request
 * waits either as an id in the shared list or as a flag on the thread object; ThreadCheckCancel
 * looks at both and turns either into a failure.
 */
#include "util/threads/ThreadStop.h"

#include <algorithm>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "framework/core/Failures.h"
#include "util/threads/CThread.h"
#include "util/threads/ThreadStop_p.h"

namespace {

// Made while the program starts, before any worker thread exists.
RecursiveLock gThreadCheckCancel;
std::vector<ThreadId> gKillThreads;

thread_local CThread* tCurrentThread = nullptr;

}  // namespace

void threads_p::SetCurrentThread(CThread* thread) { tCurrentThread = thread; }

void StopThread(ThreadId id) {
  std::lock_guard guard(gThreadCheckCancel);
  // Keeps ids unique, which lets RemoveStopThread and ThreadCheckCancel erase just the first
  // match.
  std::erase(gKillThreads, id);
  gKillThreads.push_back(id);
}

void RemoveStopThread(ThreadId id) {
  std::lock_guard guard(gThreadCheckCancel);
  auto at = std::find(gKillThreads.begin(), gKillThreads.end(), id);
  if (at != gKillThreads.end()) gKillThreads.erase(at);
}

void ThreadCheckCancel() {
  // Clears the flag even when the list also holds this id, so two pending requests raise one
  // failure.
  bool stop = tCurrentThread && tCurrentThread->stopRequested.exchange(false);
  {
    std::lock_guard guard(gThreadCheckCancel);
    auto at = std::find(gKillThreads.begin(), gKillThreads.end(), GetCurrentThreadId());
    if (at != gKillThreads.end()) {
      gKillThreads.erase(at);
      stop = true;
    }
  }
  // Raised with the lock released, so the unwinding thread holds nothing.
  if (stop) Failure(kFailThreadStopped, 0);
}

void ThreadSleep(long ms, bool check) {
  // Checked only before sleeping; a request arriving during the sleep waits for the next check.
  if (check) ThreadCheckCancel();
  ThreadSuspend(ms);
}

void ThreadSuspend(long ms) {
  if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}
