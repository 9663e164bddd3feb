#pragma once
// The one event queue. Events are identified by class and kind, as the
// framework's dispatcher expects; every field a kind does not use stays 0.
// Posting is safe from any thread; waiting happens on the main thread.

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/types.h"

namespace plat {

constexpr OSType kEventClassMouse = FourCC("mous");
constexpr OSType kEventClassKeyboard = FourCC("keyb");
constexpr OSType kEventClassWindow = FourCC("wind");
constexpr OSType kEventClassApplication = FourCC("appl");
constexpr OSType kEventClassAppleEvent = FourCC("eppc");
constexpr OSType kEventClassControl = FourCC("cntl");

enum : UInt32 {
  kEventMouseDown = 1,
  kEventMouseUp = 2,
  kEventMouseMoved = 5,
  kEventMouseDragged = 6,
  kEventMouseWheelMoved = 10,

  kEventRawKeyDown = 1,
  kEventRawKeyRepeat = 2,
  kEventRawKeyUp = 3,

  kEventWindowUpdate = 1,
  kEventWindowActivated = 5,
  kEventWindowDeactivated = 6,

  kEventAppActivated = 1,
  kEventAppDeactivated = 2,
  kEventAppQuit = 3,
};

// Modifier bits, as the framework's key and click handling reads them.
enum : UInt32 {
  cmdKey = 0x0100,
  shiftKey = 0x0200,
  alphaLock = 0x0400,
  optionKey = 0x0800,
  controlKey = 0x1000,
};

enum : UInt16 {
  kPrimaryButton = 0,
  kSecondaryButton = 1,
  kTertiaryButton = 2,
};

struct Event {
  OSType eventClass = 0;
  UInt32 kind = 0;
  UInt32 when = 0;          // ticks; PostEvent fills it when left 0
  Point where;              // global (screen) coordinates
  UInt32 modifiers = 0;
  UInt16 button = kPrimaryButton;
  UInt16 clickCount = 0;
  SInt32 wheelDelta = 0;    // positive: away from the user
  SInt16 wheelAxis = 1;     // 1 vertical, 0 horizontal
  UInt32 character = 0;     // Unicode code point, or the control code of the key
  UInt32 keyCode = 0;       // virtual key code
  void* window = nullptr;   // the platform window the event is about
  UInt32 message = 0;       // "eppc": which queued Apple event this is
};
using EventRef = const Event*;

void PostEvent(Event e);
// Waits up to `timeoutTicks` for the next event. With the manual clock an
// empty queue answers at once and the clock moves by the time-out, so tests
// never sleep. The wait is never shorter than a millisecond.
bool ReceiveNextEvent(Event& out, UInt32 timeoutTicks);
// As above, but takes only events of the given (class, kind) pairs; others stay queued.
bool ReceiveNextEventOf(Event& out, const std::vector<std::pair<OSType, UInt32>>& kinds, UInt32 timeoutTicks);
void FlushEvents();
// Takes back the window events (updates, activation) still queued for a
// window that goes: none may reach another window made where it was.
void FlushWindowEvents(const void* window);
std::size_t PendingEventCount();

// The key code of Escape, which cancels as Command-period does.
constexpr UInt32 kEscapeKeyCode = 0x35;
// Whether the user asked to cancel: a key-down of Command-period or of Escape
// waiting in the queue. A found one is taken out; every other event keeps its
// place and order. Long waits and modal loops ask it between steps.
bool TakeCancelRequest();

// The key map: whether the key with this virtual key code is held down now,
// as the key-down and key-up events posted so far tell it; the modifier
// keys as the host's keyboard tells them when it has one (SetModifierSource),
// else as the modifiers of the latest event tell them, or, before any
// mouse or key event has come, as SetHeldModifiers says.
constexpr UInt32 kCommandKeyCode = 0x37;
constexpr UInt32 kShiftKeyCode = 0x38;
constexpr UInt32 kCapsLockKeyCode = 0x39;
constexpr UInt32 kOptionKeyCode = 0x3A;
constexpr UInt32 kControlKeyCode = 0x3B;
bool IsKeyDown(UInt32 keyCode);
// The modifier keys (cmdKey, shiftKey …) held down as the run starts, before
// any key or mouse event: what a test or the answers file of a headless run
// says the user holds. The first mouse or key event posted replaces them.
void SetHeldModifiers(UInt32 modifiers);
// The host's keyboard, asked for the modifier keys held now; null when there
// is none (headless).
void SetModifierSource(std::function<UInt32()> source);

// The host's pump: called while waiting, with the longest it may block in
// milliseconds, so a real window keeps drawing and turns its input into events.
// It may block that long; `wake`, called by PostEvent from any thread, makes
// it return early so a posted event is taken at once.
void SetEventPump(std::function<void(int maxWaitMs)> pump, std::function<void()> wake = nullptr);

// The window manager's update events. Asked when the queue holds nothing the
// caller takes (and the caller takes window updates): it answers an update
// event for a window whose update region shows, so a window gets one as
// often as it needs one, after the user's input, however it was invalidated.
void SetUpdateEventSource(std::function<bool(Event& out)> source);

// The classic event record, for services that take one (Apple-event
// processing, idle procedures). `message` holds the key (character in the low
// byte, key code in the next), the window of an update or activation, or the
// queued Apple event of a high-level event.
enum : UInt16 {
  nullEvent = 0,
  mouseDown = 1,
  mouseUp = 2,
  keyDown = 3,
  keyUp = 4,
  autoKey = 5,
  updateEvt = 6,
  activateEvt = 8,
  kHighLevelEvent = 23,
};
// Record modifier bits beside the key modifiers above.
enum : UInt16 {
  activeFlag = 0x0001,  // an activate event activates
  btnState = 0x0080,    // set while the button is up
};
struct EventRecord {
  UInt16 what = nullEvent;
  std::uintptr_t message = 0;
  UInt32 when = 0;
  Point where;
  UInt16 modifiers = 0;
};
// False (and a null record) for events that have no classic form.
bool ConvertEventRefToEventRecord(EventRef event, EventRecord* record);

// Classic event masks, one bit per classic event kind (1 << what).
enum : UInt16 {
  mDownMask = 1 << mouseDown,
  mUpMask = 1 << mouseUp,
  keyDownMask = 1 << keyDown,
  keyUpMask = 1 << keyUp,
  kInputEventMask = mDownMask | mUpMask | keyDownMask | keyUpMask,  // 30
};
// Whether an event of a kind in `mask` (mouse down or up, key down or up;
// a key repeat is not a key-down) waits in the queue. Nothing is taken and
// the queue keeps its order: long searches ask it to stop early for a user
// who typed or clicked on.
bool EventAvail(UInt16 mask);

// The live mouse and keyboard, as tracking loops poll them. A test scripts a
// timeline of samples, one a tick: each button poll (Button, StillDown) takes
// the next sample and moves the manual clock one tick, and the position and
// modifiers are those of the sample taken last. Without a timeline the state
// follows the events as they are posted (the host's pump runs first when there
// is one). Headless, a loop that goes on polling or waiting while nothing is
// scripted or posted fails the program with a message instead of hanging.
struct MouseSample {
  Point where;
  bool down = false;
  UInt32 modifiers = 0;
};
void ScriptMouse(std::vector<MouseSample> samples);  // replaces what is left of an earlier timeline
// Puts samples before what is left of the timeline: the mouse's way through
// something that opened while a timeline was running (a popup menu).
void InsertMouseSamples(std::vector<MouseSample> samples);
std::size_t ScriptedMouseSamplesLeft();
bool Button();
bool StillDown();
void GetGlobalMouse(Point* where);
UInt32 GetCurrentKeyModifiers();
// The longest interval between two presses that still makes a double click.
constexpr UInt32 kDoubleClickTicks = 30;
UInt32 GetDblTime();
// How many polls and empty waits in a row, headless, count as a hang.
constexpr UInt32 kDefaultIdlePollLimit = 100000;
void SetIdlePollLimit(UInt32 polls);

}  // namespace plat
