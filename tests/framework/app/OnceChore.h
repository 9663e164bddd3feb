#pragma once
// A test's action run inside the event loop, at its first idle moment, as
// the program would meet it while the user waits.

#include <functional>
#include <utility>

#include "framework/app/CApplication.h"
#include "framework/app/CChore.h"

// Runs once, at the first idle moment of the event loop.
class OnceChore : public CChore {
 public:
  explicit OnceChore(std::function<void()> action) : action(std::move(action)) {}
  void Perform(long* /*sleep*/) override {
    gApplication->CancelIdleChore(this);
    if (action) std::exchange(action, nullptr)();
  }

 private:
  std::function<void()> action;
};
