#pragma once
// Cooperative stopping of worker threads. A stop request is consumed by the
// first check on that thread that finds it, which raises failure 65; the
// thread's entry takes 65 as a normal end and shows nothing.
//
// Requests by id go into a stop list guarded by its own recursive lock,
// made while the program starts. CThread::Stop asks through the thread
// object instead, so a request made before the thread has an id is kept.

#include "framework/core/ThreadSafe.h"

constexpr short kFailThreadStopped = 65;

// Asks the thread with this id to stop; an earlier request for the same id
// is replaced, so the list holds one entry per thread.
void StopThread(ThreadId id);
// Removes the request for this id, if any.
void RemoveStopThread(ThreadId id);
// Raises failure 65 (no message) when the calling thread has been asked to
// stop, consuming the request; returns otherwise.
void ThreadCheckCancel();
// With `check`, ThreadCheckCancel first; then sleeps `ms` milliseconds.
void ThreadSleep(long ms, bool check);
// Sleeps `ms` milliseconds without looking for a stop request.
void ThreadSuspend(long ms);
