/*
 * Delivers Apple events inside the current process, either at once or through a queue. AESend
 * stamps a copy of the event and runs its handler before returning, while AEPostToSelf stores a
 * copy and posts a record whose serial AEProcessAppleEvent later trades for that copy. Both paths
 * end in Dispatch, which looks up the handler by class and ID and keeps a stack of the events
 * being handled. AEGetTheCurrentEvent and AEInteractWithUser answer from the top of that stack.
 */
#include "platform/appleevents/AEManager.h"

#include <algorithm>
#include <deque>
#include <unistd.h>
#include <vector>

#include "platform/appleevents/AEDescData_p.h"
#include "platform/appleevents/HandlerTable_p.h"
#include "platform/appleevents/Processes.h"

namespace plat {
namespace {

// Owns the event's storage, but has no destructor to release it: whoever takes an entry off the
// queue must dispose of the event.
struct QueuedEvent {
  UInt32 serial = 0;
  AppleEvent event;
};

HandlerTable<AEEventHandlerUPP> gHandlers;
// Innermost event last, since a handler may itself call AESend. The pointers are borrowed from
// Dispatch's callers.
std::vector<const AppleEvent*> gCurrent;
std::deque<QueuedEvent> gQueued;
UInt32 gNextSerial = 1;
AEInteractAllowed gInteraction = kAEInteractWithSelf;
AERecordingHook gRecordingHook;

// Answers 0 when the attribute is missing, will not coerce to a type code or is not exactly four
// bytes.
OSType ReadCode(const AppleEvent& e, AEKeyword attr) {
  OSType code = 0;
  Size size = 0;
  if (AEGetAttributePtr(&e, attr, typeType, nullptr, &code, sizeof code, &size) != noErr || size != 4) return 0;
  return code;
}

// Popping in the destructor keeps the stack balanced even when a handler throws.
struct CurrentEventScope {
  explicit CurrentEventScope(const AppleEvent* e) { gCurrent.push_back(e); }
  ~CurrentEventScope() { gCurrent.pop_back(); }
  CurrentEventScope(const CurrentEventScope&) = delete;
  CurrentEventScope& operator=(const CurrentEventScope&) = delete;
};

// Runs the handler for the event; a failure goes into the reply as "errn"
// unless the handler put one there itself.
OSErr Dispatch(const AppleEvent& event, AppleEvent* reply) {
  OSErr err = errAEEventNotHandled;
  if (const auto* h = gHandlers.Lookup(ReadCode(event, keyEventClassAttr), ReadCode(event, keyEventIDAttr))) {
    const auto entry = *h;  // the handler may change the table
    CurrentEventScope scope(&event);
    try {
      err = entry.proc(&event, reply, entry.refcon);
    } catch (...) {
      // Handlers answer with codes; an exception must not unwind into the sender.
      err = errAEEventNotHandled;
    }
  }
  // A null reply descriptor means nobody wants an answer, so the error is only returned.
  if (err != noErr && reply && reply->descriptorType != typeNull) {
    Size size = 0;
    if (AESizeOfParam(reply, keyErrorNumber, nullptr, &size) != noErr) {
      SInt32 code = err;
      AEPutParamPtr(reply, keyErrorNumber, typeSInt32, &code, sizeof code);
    }
  }
  return err;
}

bool AddressesThisProcess(const AppleEvent& event) {
  AEDesc addr;
  // The wildcard keeps the address in its own type, which picks the branch below. Other address
  // types count as not this process.
  if (AEGetAttributeDesc(&event, keyAddressAttr, typeWildCard, &addr) != noErr) return false;
  bool self = false;
  if (addr.descriptorType == typeProcessSerialNumber && AEGetDescDataSize(&addr) == sizeof(ProcessSerialNumber)) {
    ProcessSerialNumber psn;
    AEGetDescData(&addr, &psn, sizeof psn);
    self = IsCurrentProcess(psn);
  } else if (addr.descriptorType == typeKernelProcessID && AEGetDescDataSize(&addr) == sizeof(SInt32)) {
    SInt32 pid = 0;
    AEGetDescData(&addr, &pid, sizeof pid);
    self = pid == SInt32(getpid());
  }
  AEDisposeDesc(&addr);
  return self;
}

// Leaves `out` untouched on failure, so callers preset it with their default.
template <class T>
bool ReadAttr(const AppleEvent& e, AEKeyword k, DescType t, T& out) {
  Size size = 0;
  T v{};
  if (AEGetAttributePtr(&e, k, t, nullptr, &v, sizeof v, &size) != noErr || size != Size(sizeof v)) return false;
  out = v;
  return true;
}

}  // namespace

OSErr AEInstallEventHandler(AEEventClass eventClass, AEEventID eventID, AEEventHandlerUPP handler,
                            SInt32 handlerRefcon, Boolean) {
  return gHandlers.Install(eventClass, eventID, handler, handlerRefcon);
}

OSErr AERemoveEventHandler(AEEventClass eventClass, AEEventID eventID, AEEventHandlerUPP handler, Boolean) {
  if (!gHandlers.Remove(eventClass, eventID, handler)) return errAEHandlerNotFound;
  return noErr;
}

OSErr AEGetEventHandler(AEEventClass eventClass, AEEventID eventID, AEEventHandlerUPP* handler,
                        SInt32* handlerRefcon, Boolean) {
  const auto* h = gHandlers.Find(eventClass, eventID);
  if (!h) return errAEHandlerNotFound;
  if (handler) *handler = h->proc;
  if (handlerRefcon) *handlerRefcon = h->refcon;
  return noErr;
}

// The result tells only whether the event was accepted; a handler's error reaches the sender
// solely as "errn" in a reply requested with kAEWaitReply. Priority, timeout, idle and filter
// procs are ignored.
OSErr AESend(const AppleEvent* event, AppleEvent* reply, AESendMode sendMode, AESendPriority, SInt32, AEIdleUPP,
             AEFilterUPP) {
  if (reply) AEInitializeDesc(reply);
  if (!event || !event->dataHandle || event->dataHandle->shape != AEDescData::Shape::event) return errAENotAppleEvent;
  if (!AddressesThisProcess(*event)) return procNotFound;

  AppleEvent sent = CopyDesc(*event);
  // kAEAlwaysInteract serves as the mask for the interaction bits. The level travels as an
  // attribute, where AEInteractWithUser finds it.
  SInt32 interact = sendMode & kAEAlwaysInteract;
  if (interact == 0) interact = kAECanInteract;
  SInt16 source = kAESameProcess;
  AEPutAttributePtr(&sent, keyInteractLevelAttr, typeSInt32, &interact, sizeof interact);
  AEPutAttributePtr(&sent, keyEventSourceAttr, typeSInt16, &source, sizeof source);

  // The hook sees the stamped copy before any handler runs, even under kAEDontExecute. The copy is
  // disposed of below, so a hook that keeps the event must duplicate it.
  if (!(sendMode & kAEDontRecord) && gRecordingHook) gRecordingHook(sent, sendMode);
  if (sendMode & kAEDontExecute) {
    AEDisposeDesc(&sent);
    return noErr;
  }
  const bool waits = (sendMode & kAEWaitReply) == kAEWaitReply;
  // Stays null unless the sender waits, which stops Dispatch from writing an error into it.
  AppleEvent answer;
  if (waits) {
    AEReturnID returnID = 0;
    AETransactionID transaction = kAnyTransactionID;
    ReadAttr(sent, keyReturnIDAttr, typeSInt32, returnID);
    ReadAttr(sent, keyTransactionIDAttr, typeSInt32, transaction);
    AECreateAppleEvent(kCoreEventClass, kAEAnswer, nullptr, returnID, transaction, &answer);
  }
  Dispatch(sent, &answer);
  AEDisposeDesc(&sent);
  // A shallow copy hands the storage to the caller, who must dispose of it.
  if (waits && reply) *reply = answer;
  else AEDisposeDesc(&answer);
  return noErr;
}

OSErr AEPostToSelf(const AppleEvent* event) {
  if (!event || !event->dataHandle || event->dataHandle->shape != AEDescData::Shape::event) return errAENotAppleEvent;
  QueuedEvent q{gNextSerial++, CopyDesc(*event)};
  // After serial 4294967295 the counter wraps to 0; that event then takes 1 and leaves the counter
  // at 2.
  if (q.serial == 0) q.serial = gNextSerial++;  // 0 never names an event
  SInt16 source = kAELocalProcess;
  AEPutAttributePtr(&q.event, keyEventSourceAttr, typeSInt16, &source, sizeof source);
  // Queued before posting, so the record's serial already has an entry to match. The queue takes
  // over the storage.
  gQueued.push_back(q);
  PostEvent({.eventClass = kEventClassAppleEvent, .kind = kEventAppleEvent, .message = q.serial});
  return noErr;
}

OSErr AEProcessAppleEvent(const EventRecord* record) {
  if (!record || record->what != kHighLevelEvent) return errAENotAppleEvent;
  auto it = std::find_if(gQueued.begin(), gQueued.end(),
                         [record](const QueuedEvent& q) { return q.serial == record->message; });
  if (it == gQueued.end()) return errAENotAppleEvent;
  // The entry leaves the queue before the handler runs, because a handler may post more events and
  // invalidate the iterator. Processing the same record twice therefore gives errAENotAppleEvent.
  AppleEvent event = it->event;
  gQueued.erase(it);
  AppleEvent noReply;
  OSErr err = Dispatch(event, &noReply);
  AEDisposeDesc(&event);
  return err;
}

// Answers a shallow copy whose storage still belongs to the dispatching code: the caller must not
// dispose of it or use it after the handler returns.
OSErr AEGetTheCurrentEvent(AppleEvent* event) {
  if (!event) return paramErr;
  if (gCurrent.empty()) {
    AEInitializeDesc(event);
    return errAENotAppleEvent;
  }
  *event = *gCurrent.back();
  return noErr;
}

OSErr AESetInteractionAllowed(AEInteractAllowed level) {
  if (level > kAEInteractWithAll) return paramErr;
  gInteraction = level;
  return noErr;
}

OSErr AEGetInteractionAllowed(AEInteractAllowed* level) {
  if (!level) return paramErr;
  *level = gInteraction;
  return noErr;
}

// Outside a handler interaction is allowed. Inside one, the sender's level must permit it, then
// this process's setting must cover the event's source. Under the initial kAEInteractWithSelf, an
// event from AESend passes the second test, but one from AEPostToSelf needs kAEInteractWithLocal
// and is refused.
OSErr AEInteractWithUser(SInt32, NMRecPtr, AEIdleUPP) {
  if (gCurrent.empty()) return noErr;
  const AppleEvent& event = *gCurrent.back();
  SInt32 level = kAECanInteract;
  ReadAttr(event, keyInteractLevelAttr, typeSInt32, level);
  if ((level & kAEAlwaysInteract) == kAENeverInteract) return errAENoUserInteraction;
  SInt16 source = kAEUnknownSource;
  ReadAttr(event, keyEventSourceAttr, typeSInt16, source);
  // An unknown or unreadable source demands the widest setting.
  AEInteractAllowed needed = kAEInteractWithAll;
  if (source == kAESameProcess || source == kAEDirectCall) needed = kAEInteractWithSelf;
  else if (source == kAELocalProcess) needed = kAEInteractWithLocal;
  return gInteraction >= needed ? OSErr(noErr) : OSErr(errAENoUserInteraction);
}

// An empty hook turns recording off.
void SetAERecordingHook(AERecordingHook hook) { gRecordingHook = std::move(hook); }

}  // namespace plat
