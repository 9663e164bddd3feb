#pragma once
// What the core asks of the application object, which is built in a later
// part of the framework. The application fills these in when it is made and
// clears them when it goes; while a hook is empty the core behaves as it
// does before any application exists.

#include <functional>

struct CoreHooks {
  // The loop's phase: 0 before the loop, 1 while it runs, 2 after it ended.
  std::function<short()> getPhase;
  // Sets whether the allocation in progress may fail without drawing on the
  // memory reserve, and answers the previous setting.
  std::function<bool(bool canFail)> requestMemory;
  // The application's Exit, called before the program ends on a missing
  // alert resource.
  std::function<void()> exit;
};

extern CoreHooks gCoreHooks;

// 0 (before the loop) while there is no application.
short CurrentPhase();
