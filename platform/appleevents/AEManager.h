#pragma once
// The in-process event manager: a table of handlers by event class and id,
// dispatch of received events, sends to the program itself, interaction
// requests and the recording hook. Main thread only.
//
// A send to this process is dispatched at once, on the caller's stack, to the
// handler table; a copy of the event is handled, so the sender's event keeps
// no trace of what the handler read. A send to any other process answers
// procNotFound: no other program can be driven from here.

#include <functional>

#include "platform/appleevents/AppleEvent.h"
#include "platform/events/Events.h"

namespace plat {

using AEEventHandlerProcPtr = OSErr (*)(const AppleEvent* event, AppleEvent* reply, SInt32 handlerRefcon);
using AEEventHandlerUPP = AEEventHandlerProcPtr;
inline AEEventHandlerUPP NewAEEventHandlerUPP(AEEventHandlerProcPtr proc) { return proc; }

// "****" as class or id matches any. Lookup prefers the exact pair, then a
// wildcard id, then a wildcard class, then both. The system flag is accepted
// and ignored: there is one table.
OSErr AEInstallEventHandler(AEEventClass eventClass, AEEventID eventID, AEEventHandlerUPP handler,
                            SInt32 handlerRefcon, Boolean isSysHandler);
OSErr AERemoveEventHandler(AEEventClass eventClass, AEEventID eventID, AEEventHandlerUPP handler,
                           Boolean isSysHandler);
// The handler installed for exactly this pair (wildcards are not expanded).
OSErr AEGetEventHandler(AEEventClass eventClass, AEEventID eventID, AEEventHandlerUPP* handler,
                        SInt32* handlerRefcon, Boolean isSysHandler);

using AESendMode = SInt32;
enum : AESendMode {
  kAENoReply = 0x00000001,
  kAEQueueReply = 0x00000002,
  kAEWaitReply = 0x00000003,
  kAENeverInteract = 0x00000010,
  kAECanInteract = 0x00000020,
  kAEAlwaysInteract = 0x00000030,
  kAECanSwitchLayer = 0x00000040,
  kAEDontRecord = 0x00001000,
  kAEDontExecute = 0x00002000,
};
using AESendPriority = SInt16;
enum : AESendPriority {
  kAENormalPriority = 0,
  kAEHighPriority = 1,
};
enum : SInt32 {
  kAEDefaultTimeout = -1,
  kNoTimeOut = -2,
};

// Idle and filter procedures are taken for the caller's sake but never
// called: nothing here waits. Their signatures are the caller's.
using AEIdleUPP = const void*;
using AEFilterUPP = const void*;
struct NMRec;
using NMRecPtr = NMRec*;
template <class Proc>
AEIdleUPP NewAEIdleUPP(Proc* proc) {
  return reinterpret_cast<AEIdleUPP>(proc);
}

// Sends the event. To this process: unless kAEDontRecord, the recording hook
// sees it; unless kAEDontExecute, its handler runs now. With kAEWaitReply the
// reply (class "aevt", id "ansr") comes back in `reply`, holding "errn" when
// the handler failed; otherwise `reply` is null. The handler's result travels
// only in the reply. The event gets "inte" (the mode's interaction bits,
// kAECanInteract when none) and "esrc" kAESameProcess.
OSErr AESend(const AppleEvent* event, AppleEvent* reply, AESendMode sendMode, AESendPriority priority,
             SInt32 timeOutInTicks, AEIdleUPP idleProc, AEFilterUPP filterProc);

// Queues a copy of the event as if another program had sent it (the host's
// open and quit requests), and posts a high-level event ("eppc", kind 1) that
// names it. AEProcessAppleEvent with that event's record dispatches it, with
// no reply, and answers the handler's result.
constexpr UInt32 kEventAppleEvent = 1;
OSErr AEPostToSelf(const AppleEvent* event);
OSErr AEProcessAppleEvent(const EventRecord* record);

// The event whose handler is running (innermost when sends nest), as a
// shallow copy the caller must not dispose of; errAENotAppleEvent when none.
OSErr AEGetTheCurrentEvent(AppleEvent* event);

// Interaction with the user while a handler runs: never for an event sent
// with kAENeverInteract; for events of this process always; for other
// sources as far as the allowed level says. Outside a handler: allowed.
enum AEInteractAllowed : UInt8 {
  kAEInteractWithSelf = 0,
  kAEInteractWithLocal = 1,
  kAEInteractWithAll = 2,
};
OSErr AESetInteractionAllowed(AEInteractAllowed level);
OSErr AEGetInteractionAllowed(AEInteractAllowed* level);
OSErr AEInteractWithUser(SInt32 timeOutInTicks, NMRecPtr notification, AEIdleUPP idleProc);

// Sees every event sent to this process without kAEDontRecord, before it is
// handled; what a script recorder would take down. Null removes it.
using AERecordingHook = std::function<void(const AppleEvent& event, AESendMode sendMode)>;
void SetAERecordingHook(AERecordingHook hook);

}  // namespace plat
