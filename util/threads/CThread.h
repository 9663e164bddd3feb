#pragma once
// A worker thread. The object is made on the main thread and started once;
// its Run executes on a new system thread. When Run ends, the object is
// handed to the main thread, which deletes it: no one else deletes it, and
// its owner does not use it after it has ended.
//
// A failure ending Run goes to the application (ThreadFailed: the error log
// and an idle alert on the main thread), except a cancel (1) and a stop
// (65); the finished object is deleted by an urgent chore. Nothing reaches
// the event loop. Without an application the text goes to the console log
// and the object is deleted where it ended.

#include <atomic>

#include "framework/core/ThreadSafe.h"

class CThread {
 public:
  CThread() = default;
  virtual ~CThread() = default;
  CThread(const CThread&) = delete;
  CThread& operator=(const CThread&) = delete;

  // Asks the thread to stop at its next check. The request is kept with the
  // object, so it holds also when made before the thread has started.
  virtual void Stop();
  // Starts Run on a new detached system thread and returns at once.
  virtual void Start();

  // The system thread running Run; the default (no thread) until that
  // thread has started.
  ThreadId GetThreadId() const { return threadId.load(); }

 protected:
  virtual void Run() = 0;

 private:
  static void Entry(CThread* thread);
  friend void ThreadCheckCancel();

  std::atomic<ThreadId> threadId{};
  std::atomic<bool> stopRequested{false};
};
