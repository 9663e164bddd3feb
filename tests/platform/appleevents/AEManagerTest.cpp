/*
 * Checks how Apple events are sent, dispatched to handlers, answered, recorded and received from
 * the queue within this one process. Events are built by ToSelf and sent with AESend, or posted
 * and then processed as queued events; the installed Recorder notes each call in gSeen, which the
 * tests then inspect. Handlers, the recording hook, the interaction level and the event queue are
 * shared by the whole process, so the fixture sets or clears them around each test. Events and
 * replies belong to the test that receives them and are disposed of there.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/appleevents/AEManager.h"
#include "platform/appleevents/Processes.h"
#include "platform/clock/Ticks.h"

namespace ae_manager_test {

using namespace plat;

// What the handlers saw, for the test to look at.
struct Seen {
  std::vector<std::string> calls;  // "<refcon>:<class><id>"
  // What Recorder returns to the manager; a test sets it before sending.
  OSErr answer = noErr;
  // Makes Recorder write its own error number and text into the reply, besides returning answer.
  bool putOwnErrn = false;
  // The result of asking for user interaction from inside the handler.
  OSErr interaction = noErr;
  OSType currentDuringHandler = 0;
};
// Global because handlers are plain functions and cannot reach the fixture. SetUp resets it for
// each test.
Seen gSeen;

// Reads a class or id attribute. The result code is ignored, so an attribute that cannot be read
// gives 0.
OSType Code(const AppleEvent* e, AEKeyword attr) {
  OSType code = 0;
  AEGetAttributePtr(e, attr, typeType, nullptr, &code, 4, nullptr);
  return code;
}

OSErr Recorder(const AppleEvent* event, AppleEvent* reply, SInt32 refcon) {
  gSeen.calls.push_back(std::to_string(refcon) + ":" + FourCCString(Code(event, keyEventClassAttr)) +
                        FourCCString(Code(event, keyEventIDAttr)));
  // Asked here because the answer depends on the event being handled at that moment.
  gSeen.interaction = AEInteractWithUser(kAEDefaultTimeout, nullptr, nullptr);
  AppleEvent current;
  if (AEGetTheCurrentEvent(&current) == noErr) gSeen.currentDuringHandler = Code(&current, keyEventIDAttr);
  // A sender that wants no reply gives the handler a null descriptor, which cannot take
  // parameters.
  if (reply->descriptorType != typeNull) {
    SInt32 answer = 42;
    AEPutParamPtr(reply, keyDirectObject, typeSInt32, &answer, 4);
    if (gSeen.putOwnErrn) {
      SInt32 own = -1;
      AEPutParamPtr(reply, keyErrorNumber, typeSInt32, &own, 4);
      AEPutParamPtr(reply, keyErrorString, typeChar, "own words", 9);
    }
  }
  return gSeen.answer;
}

// Stands for a faulty handler: the exception must end in the manager and not reach the caller of
// AESend.
OSErr Thrower(const AppleEvent*, AppleEvent*, SInt32) { throw std::runtime_error("handler bug"); }

class AEManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gSeen = Seen{};
    // A test may change this process-wide level, so each one starts again from the narrowest used
    // here.
    AESetInteractionAllowed(kAEInteractWithSelf);
    // The three entries run from exact to catch-all, and their refcons 1, 2 and 3 show in
    // gSeen.calls which one was chosen.
    ASSERT_EQ(AEInstallEventHandler(FourCC("core"), FourCC("getd"), Recorder, 1, false), noErr);
    ASSERT_EQ(AEInstallEventHandler(FourCC("core"), typeWildCard, Recorder, 2, false), noErr);
    ASSERT_EQ(AEInstallEventHandler(typeWildCard, typeWildCard, Recorder, 3, false), noErr);
  }
  void TearDown() override {
    // A null handler removes whatever is installed under the pair. Results are ignored, since a
    // test may have removed an entry itself.
    for (auto [c, i] : {std::pair{FourCC("core"), FourCC("getd")}, {FourCC("core"), typeWildCard},
                        {typeWildCard, typeWildCard}})
      AERemoveEventHandler(c, i, nullptr, false);
    // The hook set by the recording test captures the fixture, so it must be gone before the
    // fixture is destroyed.
    SetAERecordingHook(nullptr);
    FlushEvents();
    for (auto& r : recorded) AEDisposeDesc(&r);
  }

  // Builds an event addressed to a process serial number, this process by default. The address can
  // be disposed of at once because the event keeps its own; the caller disposes of the returned
  // event.
  static AppleEvent ToSelf(OSType cls, OSType id, UInt32 low = kCurrentProcess) {
    ProcessSerialNumber psn{0, low};
    AEDesc addr;
    AECreateDesc(typeProcessSerialNumber, &psn, sizeof psn, &addr);
    AppleEvent e;
    AECreateAppleEvent(cls, id, &addr, kAutoGenerateReturnID, kAnyTransactionID, &e);
    AEDisposeDesc(&addr);
    return e;
  }

  // A reply without an error number counts as success, so a missing parameter reads as 0.
  static SInt32 ReplyError(const AppleEvent& reply) {
    SInt32 errn = 0;
    if (AEGetParamPtr(&reply, keyErrorNumber, typeSInt32, nullptr, &errn, 4, nullptr) != noErr) return 0;
    return errn;
  }

  std::vector<AppleEvent> recorded;
};

TEST_F(AEManagerTest, HandlersAreFoundExactFirstThenByWildcard) {
  struct Case {
    OSType cls, id;
    const char* want;
  };
  const Case cases[] = {
      {FourCC("core"), FourCC("getd"), "1:coregetd"},
      {FourCC("core"), FourCC("setd"), "2:coresetd"},
      {FourCC("misc"), FourCC("copy"), "3:misccopy"},
  };
  for (const auto& c : cases) {
    gSeen.calls.clear();
    AppleEvent e = ToSelf(c.cls, c.id), reply;
    ASSERT_EQ(AESend(&e, &reply, kAEWaitReply, kAENormalPriority, kAEDefaultTimeout, nullptr, nullptr), noErr);
    // Only the closest match runs: core/setd has no exact entry and falls to the class wildcard,
    // and misc/copy falls to the catch-all.
    ASSERT_EQ(gSeen.calls.size(), 1u);
    EXPECT_EQ(gSeen.calls[0], c.want);
    AEDisposeDesc(&e);
    AEDisposeDesc(&reply);
  }
  AEEventHandlerUPP h = nullptr;
  SInt32 refcon = 0;
  ASSERT_EQ(AEGetEventHandler(FourCC("core"), typeWildCard, &h, &refcon, false), noErr);
  EXPECT_EQ(refcon, 2);
  // Naming a handler removes the entry only if that handler is the one installed; here Recorder
  // holds it.
  EXPECT_EQ(AERemoveEventHandler(FourCC("core"), FourCC("getd"), Thrower, false), errAEHandlerNotFound);
  // Unlike dispatch, this lookup does not fall back to wildcards, so misc/copy is not found
  // although the catch-all would serve it.
  EXPECT_EQ(AEGetEventHandler(FourCC("misc"), FourCC("copy"), &h, &refcon, false), errAEHandlerNotFound);
}

TEST_F(AEManagerTest, ReplyCarriesTheResultAndTheHandlersError) {
  struct Case {
    OSErr answer;
    bool ownErrn;
    SInt32 wantErrn;
    const char* wantErrs;
  };
  const Case cases[] = {
      {noErr, false, 0, nullptr},
      {errAEDescNotFound, false, errAEDescNotFound, nullptr},
      {errAEEventNotHandled, true, -1, "own words"},  // the handler's own account stands
  };
  for (const auto& c : cases) {
    gSeen.answer = c.answer;
    gSeen.putOwnErrn = c.ownErrn;
    AppleEvent e = ToSelf(FourCC("core"), FourCC("getd")), reply;
    // AESend returns noErr in each row, because delivery worked; the handler's own failure travels
    // inside the reply.
    ASSERT_EQ(AESend(&e, &reply, kAEWaitReply, kAEHighPriority, 1800, nullptr, nullptr), noErr);
    EXPECT_EQ(Code(&reply, keyEventClassAttr), kCoreEventClass);
    EXPECT_EQ(Code(&reply, keyEventIDAttr), kAEAnswer);
    SInt32 result = 0;
    EXPECT_EQ(AEGetParamPtr(&reply, keyDirectObject, typeSInt32, nullptr, &result, 4, nullptr), noErr);
    EXPECT_EQ(result, 42);
    EXPECT_EQ(ReplyError(reply), c.wantErrn);
    char text[32] = {};
    Size size = 0;
    // One byte less than the zeroed buffer is offered, so the text stays terminated.
    OSErr errs = AEGetParamPtr(&reply, keyErrorString, typeChar, nullptr, text, sizeof text - 1, &size);
    if (c.wantErrs) {
      EXPECT_EQ(std::string(text), c.wantErrs);
    } else {
      EXPECT_EQ(errs, errAEDescNotFound);
    }
    AEDisposeDesc(&e);
    AEDisposeDesc(&reply);
  }
}

TEST_F(AEManagerTest, UnhandledEventsAndThrowingHandlersAnswerNotHandled) {
  // Without the catch-all, nothing matches misc/copy. The send still succeeds and the reply
  // carries the error.
  AERemoveEventHandler(typeWildCard, typeWildCard, nullptr, false);
  AppleEvent e = ToSelf(FourCC("misc"), FourCC("copy")), reply;
  ASSERT_EQ(AESend(&e, &reply, kAEWaitReply, kAENormalPriority, kAEDefaultTimeout, nullptr, nullptr), noErr);
  EXPECT_EQ(ReplyError(reply), errAEEventNotHandled);
  AEDisposeDesc(&reply);

  AEInstallEventHandler(FourCC("misc"), FourCC("copy"), Thrower, 0, false);
  // The same event is sent again: sending leaves it with the caller, and only the reply has to be
  // disposed of between sends.
  ASSERT_EQ(AESend(&e, &reply, kAEWaitReply, kAENormalPriority, kAEDefaultTimeout, nullptr, nullptr), noErr);
  EXPECT_EQ(ReplyError(reply), errAEEventNotHandled);
  AERemoveEventHandler(FourCC("misc"), FourCC("copy"), Thrower, false);
  AEDisposeDesc(&reply);
  AEDisposeDesc(&e);
}

TEST_F(AEManagerTest, SendModesDecideReplyExecutionAndRecording) {
  // Keeps a duplicate for inspection after the send returns; the loop below or TearDown disposes
  // of it.
  SetAERecordingHook([this](const AppleEvent& e, AESendMode) {
    AppleEvent copy;
    AEDuplicateDesc(&e, &copy);
    recorded.push_back(copy);
  });
  struct Case {
    const char* what;
    AESendMode mode;
    bool executed;
    bool recorded;
    bool reply;
    SInt32 interact;
  };
  // Reply, execution and recording vary independently: an event that is not executed is still
  // recorded, and one that is not recorded still runs. A mode without an interaction flag counts
  // as kAECanInteract.
  const Case cases[] = {
      {"no reply", kAENoReply, true, true, false, kAECanInteract},
      {"wait reply", kAEWaitReply, true, true, true, kAECanInteract},
      {"never interact", kAEWaitReply | kAENeverInteract, true, true, true, kAENeverInteract},
      {"always interact", kAENoReply | kAEAlwaysInteract, true, true, false, kAEAlwaysInteract},
      {"do not execute", kAENoReply | kAEAlwaysInteract | kAEDontExecute, false, true, false, kAEAlwaysInteract},
      {"do not record", kAENoReply | kAEDontRecord, true, false, false, kAECanInteract},
  };
  for (const auto& c : cases) {
    gSeen.calls.clear();
    for (auto& r : recorded) AEDisposeDesc(&r);
    recorded.clear();
    AppleEvent e = ToSelf(FourCC("core"), FourCC("setd")), reply;
    ASSERT_EQ(AESend(&e, &reply, c.mode, kAENormalPriority, kAEDefaultTimeout, nullptr, nullptr), noErr) << c.what;
    EXPECT_EQ(gSeen.calls.size(), c.executed ? 1u : 0u) << c.what;
    EXPECT_EQ(reply.descriptorType, c.reply ? typeAppleEvent : typeNull) << c.what;
    ASSERT_EQ(recorded.size(), c.recorded ? 1u : 0u) << c.what;
    if (c.recorded) {
      SInt32 level = 0;
      // The level is read from the recorded event itself, which shows that the send mode was
      // written into it as an attribute.
      AEGetAttributePtr(&recorded[0], keyInteractLevelAttr, typeSInt32, nullptr, &level, 4, nullptr);
      EXPECT_EQ(level, c.interact) << c.what;
      EXPECT_EQ(Code(&recorded[0], keyEventIDAttr), FourCC("setd")) << c.what;
    }
    if (c.executed) {
      // Events sent to oneself are allowed to interact at the level set in SetUp, so only the
      // sender's kAENeverInteract leads to a refusal.
      EXPECT_EQ(gSeen.interaction, c.interact == kAENeverInteract ? errAENoUserInteraction : OSErr(noErr));
    }
    AEDisposeDesc(&e);
    AEDisposeDesc(&reply);
  }
}

TEST_F(AEManagerTest, OnlyThisProcessCanBeAddressed) {
  ProcessSerialNumber own;
  ASSERT_EQ(GetCurrentProcess(&own), noErr);
  struct Case {
    UInt32 low;
    OSErr want;
  };
  // This process can be named by the constant or by its actual serial number; one higher names no
  // process, so no handler runs and the reply stays null.
  const Case cases[] = {{kCurrentProcess, noErr}, {own.lowLongOfPSN, noErr}, {own.lowLongOfPSN + 1, procNotFound}};
  for (const auto& c : cases) {
    gSeen.calls.clear();
    AppleEvent e = ToSelf(FourCC("core"), FourCC("getd"), c.low), reply;
    EXPECT_EQ(AESend(&e, &reply, kAEWaitReply, kAENormalPriority, 60, nullptr, nullptr), c.want);
    EXPECT_EQ(gSeen.calls.size(), c.want == noErr ? 1u : 0u);
    if (c.want != noErr) {
      EXPECT_EQ(reply.descriptorType, typeNull);
    }
    AEDisposeDesc(&e);
    AEDisposeDesc(&reply);
  }
  AppleEvent unaddressed;
  AECreateAppleEvent(FourCC("core"), FourCC("getd"), nullptr, kAutoGenerateReturnID, kAnyTransactionID, &unaddressed);
  // An event without an address is refused too; it does not default to this process.
  EXPECT_EQ(AESend(&unaddressed, nullptr, kAENoReply, kAENormalPriority, 60, nullptr, nullptr), procNotFound);
  AEDisposeDesc(&unaddressed);

  // The process list shows this program alone.
  ProcessSerialNumber walk{0, kNoProcess};
  ASSERT_EQ(GetNextProcess(&walk), noErr);
  Boolean same = false;
  SameProcess(&walk, &own, &same);
  EXPECT_TRUE(same);
  EXPECT_EQ(GetNextProcess(&walk), procNotFound);
}

TEST_F(AEManagerTest, InteractionDependsOnTheSourceAndTheAllowedLevel) {
  EXPECT_EQ(AEInteractWithUser(kAEDefaultTimeout, nullptr, nullptr), noErr);  // outside any handler
  UseManualClock(true);
  struct Case {
    AEInteractAllowed level;
    OSErr want;
  };
  // An event the host queues counts as coming from another local program.
  const Case cases[] = {{kAEInteractWithSelf, errAENoUserInteraction},
                        {kAEInteractWithLocal, noErr},
                        {kAEInteractWithAll, noErr}};
  for (const auto& c : cases) {
    AESetInteractionAllowed(c.level);
    AppleEvent e = ToSelf(FourCC("aevt"), FourCC("odoc"));
    ASSERT_EQ(AEPostToSelf(&e), noErr);
    // The queue must hold its own copy, since the caller's event is gone before it is received.
    AEDisposeDesc(&e);
    Event posted;
    // With a timeout of 0 the event has to be in the queue already.
    ASSERT_TRUE(ReceiveNextEvent(posted, 0));
    EventRecord record;
    ASSERT_TRUE(ConvertEventRefToEventRecord(&posted, &record));
    EXPECT_EQ(record.what, kHighLevelEvent);
    gSeen.calls.clear();
    EXPECT_EQ(AEProcessAppleEvent(&record), noErr);
    ASSERT_EQ(gSeen.calls.size(), 1u);
    EXPECT_EQ(gSeen.calls[0], "3:aevtodoc");
    EXPECT_EQ(gSeen.interaction, c.want);
    EXPECT_EQ(AEProcessAppleEvent(&record), errAENotAppleEvent);  // taken once
  }
  UseManualClock(false);
}

TEST_F(AEManagerTest, NestedSendsRestoreTheCurrentEvent) {
  // Static, because the handler below must convert to a plain function pointer and so cannot
  // capture a local.
  static std::vector<OSType> seen;
  seen.clear();
  auto outer = [](const AppleEvent*, AppleEvent*, SInt32) -> OSErr {
    AppleEvent inner = ToSelf(FourCC("core"), FourCC("getd"));
    AESend(&inner, nullptr, kAENoReply, kAENormalPriority, kAEDefaultTimeout, nullptr, nullptr);
    AEDisposeDesc(&inner);
    // Asked after the inner send has returned, so the answer must be the outer dosc event again
    // and not the inner getd that Recorder saw.
    AppleEvent current;
    AEGetTheCurrentEvent(&current);
    seen.push_back(Code(&current, keyEventIDAttr));
    return noErr;
  };
  AEInstallEventHandler(FourCC("misc"), FourCC("dosc"), outer, 0, false);
  AppleEvent e = ToSelf(FourCC("misc"), FourCC("dosc"));
  ASSERT_EQ(AESend(&e, nullptr, kAENoReply, kAENormalPriority, kAEDefaultTimeout, nullptr, nullptr), noErr);
  EXPECT_EQ(gSeen.currentDuringHandler, FourCC("getd"));
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0], FourCC("dosc"));
  AppleEvent none;
  // Once the outermost handler has returned, no event is current.
  EXPECT_EQ(AEGetTheCurrentEvent(&none), errAENotAppleEvent);
  // TearDown removes only the three entries made in SetUp, so this one has to go here.
  AERemoveEventHandler(FourCC("misc"), FourCC("dosc"), nullptr, false);
  AEDisposeDesc(&e);
}

}  // namespace ae_manager_test
