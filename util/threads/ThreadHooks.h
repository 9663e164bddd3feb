#pragma once
// How a worker thread reaches the main loop. The application fills these
// in at start-up, before any worker starts: an idle alert chore for a
// thread's failure, and an urgent chore that deletes a finished thread
// object on the main thread. While a hook is empty, the failure's text goes
// to the system log and the thread object is deleted where it ended.

#include <functional>
#include <memory>
#include <string>

class CDisposeThread;

struct ThreadHooks {
  // Shows `text` (at most 255 bytes) in an alert from the main loop.
  std::function<void(const std::string& text)> postIdleAlert;
  // Performs the chore once on the main thread after the next event, then
  // deletes it.
  std::function<void(std::unique_ptr<CDisposeThread> chore)> assignUrgentChore;
};

extern ThreadHooks gThreadHooks;
