/*
 * Keeps one mutex-guarded queue of events, plus a live picture of the mouse and keys that changes
 * as events are posted, not as they are taken. PostEvent appends, updates that picture and wakes
 * waiters; both receive calls go through Receive, which searches the queue, then asks the update
 * source, then blocks in the host's pump or on the condition variable. Button replays a scripted
 * timeline before it falls back to the live state. Host callbacks are copied under the lock and
 * called after it is released, because they may post events and the mutex is not recursive.
 */
#include "platform/events/Events.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <limits>
#include <mutex>
#include <optional>
#include <set>

#include "platform/clock/Ticks.h"

namespace plat {
namespace {

std::mutex gEventsLock;
std::condition_variable gArrived;
std::deque<Event> gQueue;
std::function<void(int)> gPump;
std::function<void()> gWakePump;
std::function<bool(Event&)> gUpdateSource;

// The live mouse and keys, and the test's timeline of samples.
MouseSample gLive;
std::deque<MouseSample> gScript;
// Counts fruitless polls in a row: a posted event, new or consumed mouse samples and a new limit
// each set it back to 0.
UInt32 gIdlePolls = 0;
UInt32 gIdlePollLimit = kDefaultIdlePollLimit;

// Called with gEventsLock held, headless only: a loop that keeps asking while no
// input can ever arrive would otherwise spin for good.
void CountIdlePoll(const char* what) {
  // The limit itself is still allowed: with a limit of 3 the fourth call aborts, and the message
  // reports 3.
  if (++gIdlePolls <= gIdlePollLimit) return;
  std::fprintf(stderr,
               "vendiquill: %s %u times in a row with nothing posted or scripted; "
               "a loop is waiting for input that never comes (script the mouse or post events)\n",
               what, unsigned(gIdlePolls - 1));
  std::fflush(stderr);
  std::abort();
}

// The keys held down now, by virtual key code.
std::set<UInt32> gKeysDown;
// The modifiers held before any input came, and the host's keyboard.
UInt32 gHeldModifiers = 0;
std::function<UInt32()> gModifierSource;

void FollowEvent(const Event& e) {
  // Real input outranks the preset modifiers, so the first mouse or key event drops them for good
  // unless they are set again.
  if (e.eventClass == kEventClassKeyboard || e.eventClass == kEventClassMouse) gHeldModifiers = 0;
  if (e.eventClass == kEventClassKeyboard) {
    // A set keeps one entry however many repeats arrive, so a single key-up is enough to clear the
    // key.
    if (e.kind == kEventRawKeyDown || e.kind == kEventRawKeyRepeat) gKeysDown.insert(e.keyCode);
    if (e.kind == kEventRawKeyUp) gKeysDown.erase(e.keyCode);
  }
  if (e.eventClass == kEventClassMouse) {
    gLive.where = e.where;
    gLive.modifiers = e.modifiers;
    if (e.kind == kEventMouseDown) gLive.down = true;
    if (e.kind == kEventMouseUp) gLive.down = false;
  } else if (e.eventClass == kEventClassKeyboard) {
    gLive.modifiers = e.modifiers;
  }
}

// Takes the oldest queued event that matches, leaving the others in order; null `kinds` matches
// everything. The caller holds gEventsLock.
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

// Called without gEventsLock: the source reads the windows, not the queue.
bool TakeUpdate(Event& out, const std::vector<std::pair<OSType, UInt32>>* kinds) {
  std::function<bool(Event&)> source;
  {
    std::lock_guard lock(gEventsLock);
    source = gUpdateSource;
  }
  if (!source) return false;
  // Checked before the source is asked, so it never produces an update for a caller that would not
  // accept one.
  if (kinds && std::none_of(kinds->begin(), kinds->end(), [](const auto& k) {
        return k.first == kEventClassWindow && k.second == kEventWindowUpdate;
      }))
    return false;
  Event e;
  if (!source(e)) return false;
  if (e.when == 0) e.when = TickCount();
  out = e;
  return true;
}

bool Receive(Event& out, const std::vector<std::pair<OSType, UInt32>>* kinds, UInt32 timeoutTicks) {
  using namespace std::chrono;
  // The product is formed in 64 bits before dividing, so a long time-out cannot overflow and a
  // single tick keeps its fraction of a second.
  const auto wait = std::max(microseconds(1000), microseconds(std::uint64_t(timeoutTicks) * 1'000'000 / kTicksPerSecond));
  const auto deadline = steady_clock::now() + wait;
  for (;;) {
    {
      std::lock_guard lock(gEventsLock);
      if (TakeMatching(out, kinds)) return true;
    }
    if (TakeUpdate(out, kinds)) return true;
    std::function<void(int)> pump;
    {
      std::unique_lock lock(gEventsLock);
      // The queue is searched again because an event may have been posted while the lock was free
      // for the update source. The lock then stays held until wait_until releases it, so no post
      // can slip in unnoticed between this look and the wait.
      if (TakeMatching(out, kinds)) return true;
      pump = gPump;
      if (!pump) CountIdlePoll("waited on an empty event queue");
      // With the manual clock this returns before any blocking: the whole time-out passes at once,
      // and the pump is not called.
      if (ManualClock()) {
        AdvanceTicks(timeoutTicks);
        return false;
      }
      if (!pump) {
        // A wake-up may be spurious or bring an event of another kind. Before the deadline the
        // loop then starts over, which also asks the update source again.
        gArrived.wait_until(lock, deadline);
        if (TakeMatching(out, kinds)) return true;
        if (steady_clock::now() >= deadline) return false;
        continue;
      }
    }
    auto left = duration_cast<milliseconds>(deadline - steady_clock::now()).count();
    if (left <= 0) {
      std::lock_guard lock(gEventsLock);
      return TakeMatching(out, kinds);
    }
    // The pump blocks for the whole wait: an idle program costs nothing. An
    // event posted meanwhile, from any thread, wakes it (PostEvent).
    pump(int(std::min<long long>(left, std::numeric_limits<int>::max())));
  }
}

}  // namespace

void PostEvent(Event e) {
  if (e.when == 0) e.when = TickCount();
  std::function<void()> wake;
  {
    std::lock_guard lock(gEventsLock);
    gQueue.push_back(e);
    // The live state follows here, so IsKeyDown and Button see the event even while it still waits
    // in the queue.
    FollowEvent(e);
    gIdlePolls = 0;
    // Copied under the lock but called after it, so the host may take the lock again from inside
    // its wake function.
    wake = gWakePump;
  }
  gArrived.notify_all();
  if (wake) wake();
}

bool ReceiveNextEvent(Event& out, UInt32 timeoutTicks) { return Receive(out, nullptr, timeoutTicks); }

bool ReceiveNextEventOf(Event& out, const std::vector<std::pair<OSType, UInt32>>& kinds, UInt32 timeoutTicks) {
  return Receive(out, &kinds, timeoutTicks);
}

void FlushEvents() {
  std::lock_guard lock(gEventsLock);
  // Only the queue is emptied; the held keys and mouse state that the dropped events already set
  // remain.
  gQueue.clear();
}

void FlushWindowEvents(const void* window) {
  if (!window) return;
  std::lock_guard lock(gEventsLock);
  std::erase_if(gQueue, [window](const Event& e) { return e.eventClass == kEventClassWindow && e.window == window; });
}

bool TakeCancelRequest() {
  std::function<void(int)> pump;
  {
    std::lock_guard lock(gEventsLock);
    pump = gPump;
  }
  // A real window's keys reach the queue only through the pump.
  if (pump) pump(0);
  std::lock_guard lock(gEventsLock);
  auto isCancel = [](const Event& e) {
    if (e.eventClass != kEventClassKeyboard || e.kind != kEventRawKeyDown) return false;
    // Escape counts with any modifiers, the period only with Command. Repeats were ruled out
    // above, so holding the key down makes one request.
    return e.keyCode == kEscapeKeyCode || ((e.modifiers & cmdKey) && e.character == '.');
  };
  auto it = std::find_if(gQueue.begin(), gQueue.end(), isCancel);
  if (it == gQueue.end()) return false;
  // Removes just the first match; a second cancel key waits for the next call.
  gQueue.erase(it);
  return true;
}

bool EventAvail(UInt16 mask) {
  std::function<void(int)> pump;
  {
    std::lock_guard lock(gEventsLock);
    pump = gPump;
  }
  // A real window's input reaches the queue only through the pump.
  if (pump) pump(0);
  auto classicKind = [](const Event& e) -> UInt16 {
    if (e.eventClass == kEventClassMouse) {
      if (e.kind == kEventMouseDown) return mouseDown;
      if (e.kind == kEventMouseUp) return mouseUp;
    } else if (e.eventClass == kEventClassKeyboard) {
      if (e.kind == kEventRawKeyDown) return keyDown;
      if (e.kind == kEventRawKeyUp) return keyUp;
    }
    return nullEvent;
  };
  std::lock_guard lock(gEventsLock);
  return std::any_of(gQueue.begin(), gQueue.end(), [&](const Event& e) {
    const UInt16 what = classicKind(e);
    // The nullEvent test is needed because 1 << 0 is a real bit that a mask could contain. A
    // key-down gives 1 << 3 = 8, which is part of kInputEventMask (30).
    return what != nullEvent && (mask & (1u << what)) != 0;
  });
}

bool IsKeyDown(UInt32 keyCode) {
  std::function<UInt32()> source;
  {
    std::lock_guard lock(gEventsLock);
    source = gModifierSource;
  }
  // Asked outside the lock: the host's keyboard may post events of its own.
  const std::optional<UInt32> hostModifiers = source ? std::optional<UInt32>(source()) : std::nullopt;
  std::lock_guard lock(gEventsLock);
  struct Modifier {
    UInt32 keyCode;
    UInt32 bit;
  };
  // The modifier keys are known from the modifiers every event carries.
  constexpr Modifier kModifiers[] = {
      {kCommandKeyCode, cmdKey}, {kShiftKeyCode, shiftKey}, {kCapsLockKeyCode, alphaLock},
      {kOptionKeyCode, optionKey}, {kControlKeyCode, controlKey}};
  // A host answer of 0 means no modifier is held and still overrides the events; only the absence
  // of a source falls back to them.
  const UInt32 modifiers = hostModifiers ? *hostModifiers : gLive.modifiers | gHeldModifiers;
  for (const Modifier& m : kModifiers)
    if (m.keyCode == keyCode) return (modifiers & m.bit) != 0;
  // Reached only for keys outside the table: a modifier key is answered from the bits even if its
  // own key-down was posted.
  return gKeysDown.count(keyCode) > 0;
}

void SetHeldModifiers(UInt32 modifiers) {
  std::lock_guard lock(gEventsLock);
  gHeldModifiers = modifiers;
}

void SetModifierSource(std::function<UInt32()> source) {
  std::lock_guard lock(gEventsLock);
  gModifierSource = std::move(source);
}

std::size_t PendingEventCount() {
  std::lock_guard lock(gEventsLock);
  // Updates that the update source could still supply are not counted, as they never enter the
  // queue.
  return gQueue.size();
}

void SetEventPump(std::function<void(int)> pump, std::function<void()> wake) {
  std::lock_guard lock(gEventsLock);
  gPump = std::move(pump);
  // Without a pump there is nothing to wake, so a wake function passed alone is dropped.
  gWakePump = gPump ? std::move(wake) : nullptr;
}

void SetUpdateEventSource(std::function<bool(Event&)> source) {
  std::lock_guard lock(gEventsLock);
  gUpdateSource = std::move(source);
}

// The result is built in a local record and copied out only at the end, so a kind rejected halfway
// leaves the caller with the cleared one.
bool ConvertEventRefToEventRecord(EventRef event, EventRecord* record) {
  if (!record) return false;
  *record = EventRecord{};
  if (!event) return false;
  EventRecord r{.when = event->when, .where = event->where, .modifiers = UInt16(event->modifiers)};
  // Key code 0x35 with character 0x1B packs to 0x351B; a character above 0xFF keeps only its low
  // byte.
  const UInt32 key = (event->character & 0xFF) | ((event->keyCode & 0xFF) << 8);
  switch (event->eventClass) {
    case kEventClassMouse:
      if (event->kind == kEventMouseDown) r.what = mouseDown;
      else if (event->kind == kEventMouseUp) r.what = mouseUp;
      else return false;
      // btnState (0x0080) and activeFlag (0x0001) lie below the lowest key modifier, cmdKey
      // (0x0100), so adding them disturbs no modifier bit.
      if (event->kind == kEventMouseUp) r.modifiers |= btnState;
      break;
    case kEventClassKeyboard:
      if (event->kind == kEventRawKeyDown) r.what = keyDown;
      else if (event->kind == kEventRawKeyRepeat) r.what = autoKey;
      else if (event->kind == kEventRawKeyUp) r.what = keyUp;
      else return false;
      r.message = key;
      break;
    case kEventClassWindow:
      if (event->kind == kEventWindowUpdate) r.what = updateEvt;
      else if (event->kind == kEventWindowActivated || event->kind == kEventWindowDeactivated) r.what = activateEvt;
      else return false;
      if (event->kind == kEventWindowActivated) r.modifiers |= activeFlag;
      r.message = reinterpret_cast<std::uintptr_t>(event->window);
      break;
    case kEventClassAppleEvent:
      r.what = kHighLevelEvent;
      r.message = event->message;
      break;
    default:
      return false;
  }
  *record = r;
  return true;
}

void ScriptMouse(std::vector<MouseSample> samples) {
  std::lock_guard lock(gEventsLock);
  gScript.assign(samples.begin(), samples.end());
  gIdlePolls = 0;
}

void InsertMouseSamples(std::vector<MouseSample> samples) {
  std::lock_guard lock(gEventsLock);
  // The new samples keep their own order and are all used before the older ones resume.
  gScript.insert(gScript.begin(), samples.begin(), samples.end());
  gIdlePolls = 0;
}

std::size_t ScriptedMouseSamplesLeft() {
  std::lock_guard lock(gEventsLock);
  return gScript.size();
}

bool Button() {
  std::function<void(int)> pump;
  {
    std::lock_guard lock(gEventsLock);
    if (ManualClock()) AdvanceTicks(1);  // one sample a tick
    if (!gScript.empty()) {
      // The sample replaces position, button and modifiers together, so a GetGlobalMouse call
      // after this poll matches it. The pump is not run while samples remain.
      gLive = gScript.front();
      gScript.pop_front();
      gIdlePolls = 0;
      return gLive.down;
    }
    pump = gPump;
    if (!pump) {
      CountIdlePoll("polled the mouse button");
      return gLive.down;
    }
  }
  pump(0);  // lets the host turn what the user did into events first
  // The lock was released for the pump, since events it posts need it; their effect on gLive is
  // what is read here.
  std::lock_guard lock(gEventsLock);
  return gLive.down;
}

// Uses up a sample and a manual tick just as Button does, so a loop that calls both advances the
// timeline twice a round.
bool StillDown() { return Button(); }

void GetGlobalMouse(Point* where) {
  std::lock_guard lock(gEventsLock);
  if (where) *where = gLive.where;
}

UInt32 GetCurrentKeyModifiers() {
  std::lock_guard lock(gEventsLock);
  return gLive.modifiers;
}

UInt32 GetDblTime() { return kDoubleClickTicks; }

void SetIdlePollLimit(UInt32 polls) {
  std::lock_guard lock(gEventsLock);
  gIdlePollLimit = polls;
  gIdlePolls = 0;
}

}  // namespace plat
