#pragma once
// Events sent to the program itself through the event manager, as a script
// would send them, with the answer read back; and a recorder that takes
// down what the program sends itself.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/app/CApplication.h"
#include "framework/scripting/CAppleEventObject.h"
#include "platform/appleevents/AEManager.h"
#include "platform/appleevents/AEObjects.h"

// A descriptor the test owns, that can be handed on.
class OwnedDesc {
 public:
  OwnedDesc() = default;
  OwnedDesc(OwnedDesc&& other) noexcept : desc(other.desc) { other.desc = AEDesc{}; }
  OwnedDesc& operator=(OwnedDesc&&) = delete;
  ~OwnedDesc() { plat::AEDisposeDesc(&desc); }
  AEDesc* ptr() { return &desc; }
  AEDesc& get() { return desc; }

 private:
  AEDesc desc;
};

struct SelfAnswer {
  short code = 0;
  std::string error;
  OwnedDesc direct;
};

class SelfEvent {
 public:
  SelfEvent(OSType cls, OSType id) {
    plat::AECreateAppleEvent(cls, id, &CApplication::selfPsnDesc, plat::kAutoGenerateReturnID,
                             plat::kAnyTransactionID, &event);
  }
  SelfEvent(const SelfEvent&) = delete;
  SelfEvent& operator=(const SelfEvent&) = delete;
  ~SelfEvent() { plat::AEDisposeDesc(&event); }

  SelfEvent& Put(AEKeyword key, DescType type, const void* data, long size) {
    plat::AEPutParamPtr(&event, key, type, data, plat::Size(size));
    return *this;
  }
  SelfEvent& PutCode(AEKeyword key, DescType type, OSType value) { return Put(key, type, &value, sizeof value); }
  // Hands the descriptor over.
  SelfEvent& PutDesc(AEKeyword key, AEDesc desc) {
    plat::AEPutParamDesc(&event, key, &desc);
    plat::AEDisposeDesc(&desc);
    return *this;
  }
  // Sends and waits for the answer; `interaction` is the send mode's
  // interaction level.
  void Send(SelfAnswer* answer, plat::AESendMode interaction = 0) {
    AppleEvent reply;
    ASSERT_EQ(plat::AESend(&event, &reply, plat::kAEWaitReply | interaction, plat::kAENormalPriority,
                           plat::kAEDefaultTimeout, nullptr, nullptr),
              plat::noErr);
    plat::SInt32 code = 0;
    plat::Size size = 0;
    if (plat::AEGetParamPtr(&reply, plat::keyErrorNumber, plat::typeSInt32, nullptr, &code, sizeof code, &size) == 0)
      answer->code = short(code);
    char text[256] = {};
    if (plat::AEGetParamPtr(&reply, plat::keyErrorString, plat::typeChar, nullptr, text, 255, &size) == 0)
      answer->error.assign(text, size_t(size));
    plat::AEGetParamDesc(&reply, plat::keyDirectObject, typeWildCard, answer->direct.ptr());
    plat::AEDisposeDesc(&reply);
  }

  AppleEvent event{};
};

// The class and id of every event the program sends itself while it
// lives, with the send mode.
class SentEvents {
 public:
  struct Sent {
    std::string what;  // "clas/id "
    plat::AESendMode mode = 0;
    bool operator==(const Sent&) const = default;
  };
  SentEvents() {
    plat::SetAERecordingHook([this](const AppleEvent& e, plat::AESendMode mode) {
      OSType cls = 0, id = 0;
      plat::Size size = 0;
      plat::AEGetAttributePtr(&e, plat::keyEventClassAttr, typeType, nullptr, &cls, sizeof cls, &size);
      plat::AEGetAttributePtr(&e, plat::keyEventIDAttr, typeType, nullptr, &id, sizeof id, &size);
      sent.push_back({Code(cls) + "/" + Code(id), mode});
    });
  }
  SentEvents(const SentEvents&) = delete;
  SentEvents& operator=(const SentEvents&) = delete;
  ~SentEvents() { plat::SetAERecordingHook(nullptr); }

  static std::string Code(OSType c) { return plat::FourCCString(c); }
  std::vector<std::string> Whats() const {
    std::vector<std::string> out;
    for (const Sent& s : sent) out.push_back(s.what);
    return out;
  }

  std::vector<Sent> sent;
};
