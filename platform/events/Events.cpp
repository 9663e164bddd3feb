#include "platform/events/Events.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>

#include "platform/clock/Ticks.h"

namespace plat {
namespace {

std::mutex gLock;
std::condition_variable gArrived;
std::deque<Event> gQueue;
std::function<void(int)> gPump;

bool TakeMatching(Event& out, const std::vector<std::pair<OSType, UInt32>>* kinds) {
  auto matches = [kinds](const Event& e) {
    if (!kinds) return true;
    return std::any_of(kinds->begin(), kinds->end(),
                       [&e](const auto& k) { return k.first == e.eventClass && k.second == e.kind; });
  };
  auto it = std::find_if(gQueue.begin(), gQueue.end(), matches);
  if (it == gQueue.end()) return false;
  out = *it;
  gQueue.erase(it);
  return true;
}

bool Receive(Event& out, const std::vector<std::pair<OSType, UInt32>>* kinds, UInt32 timeoutTicks) {
  using namespace std::chrono;
  const auto wait = std::max(microseconds(1000), microseconds(std::uint64_t(timeoutTicks) * 1'000'000 / kTicksPerSecond));
  const auto deadline = steady_clock::now() + wait;
  for (;;) {
    std::function<void(int)> pump;
    {
      std::unique_lock lock(gLock);
      if (TakeMatching(out, kinds)) return true;
      if (ManualClock()) {
        AdvanceTicks(timeoutTicks);
        return false;
      }
      pump = gPump;
      if (!pump) {
        gArrived.wait_until(lock, deadline);
        if (TakeMatching(out, kinds)) return true;
        if (steady_clock::now() >= deadline) return false;
        continue;
      }
    }
    auto left = duration_cast<milliseconds>(deadline - steady_clock::now()).count();
    if (left <= 0) {
      std::lock_guard lock(gLock);
      return TakeMatching(out, kinds);
    }
    // Short slices keep a real window drawing while nothing happens.
    pump(int(std::min<long long>(left, 16)));
  }
}

}  // namespace

void PostEvent(Event e) {
  if (e.when == 0) e.when = TickCount();
  {
    std::lock_guard lock(gLock);
    gQueue.push_back(e);
  }
  gArrived.notify_all();
}

bool ReceiveNextEvent(Event& out, UInt32 timeoutTicks) { return Receive(out, nullptr, timeoutTicks); }

bool ReceiveNextEventOf(Event& out, const std::vector<std::pair<OSType, UInt32>>& kinds, UInt32 timeoutTicks) {
  return Receive(out, &kinds, timeoutTicks);
}

void FlushEvents() {
  std::lock_guard lock(gLock);
  gQueue.clear();
}

std::size_t PendingEventCount() {
  std::lock_guard lock(gLock);
  return gQueue.size();
}

void SetEventPump(std::function<void(int)> pump) {
  std::lock_guard lock(gLock);
  gPump = std::move(pump);
}

}  // namespace plat
