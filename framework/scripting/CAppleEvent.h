#pragma once
// One received Apple event, wrapped for as long as its handler runs. While it
// lives it is the current event and one event scope of the object model is
// open: temporary scriptable objects made meanwhile go when it is deleted.
// Parameters, attributes, the direct object and the insertion location are
// read with the framework's failure conventions.

#include "framework/core/CArray.h"
#include "framework/core/CObject.h"
#include "framework/scripting/ScriptingTypes.h"

class CAppleEvent : public CObject {
 public:
  // Reads the class and id attributes; raises the manager's error, or
  // -10001 for an attribute that is not 4 bytes.
  CAppleEvent(const AppleEvent* event, AppleEvent* reply, long refCon);
  CAppleEvent();
  CAppleEvent(const CAppleEvent&) = delete;
  CAppleEvent& operator=(const CAppleEvent&) = delete;
  ~CAppleEvent() override;

  void IAppleEvent(const AppleEvent* event, AppleEvent* reply, long refCon, long unused1 = 0, long unused2 = 0);
  // Back to the empty state (no event, tokens disposed of), leaving the
  // object where it is among the current events and its scope open.
  void CAppleEventX();

  virtual OSType GetEventClass() { return eventClass; }
  virtual OSType GetEventID() { return eventID; }
  virtual const AppleEvent* GetEvent() { return event; }
  virtual AppleEvent* GetReply() { return reply; }
  virtual long GetRefCon() { return refCon; }

  // Resolves the direct object once: true when it was an object specifier
  // (then `desc` is its token), false when it was plain data. The descriptor
  // handed out stays the event's; the caller must not dispose of it.
  virtual bool GetDirectObject(AEDesc* desc);
  // The insertion location ("insh") resolved to one object and a position.
  // Missing and not required: the null token (the application).
  virtual void GetInsertionLoc(bool required, AEDesc* token, DescType* position);
  // The caller owns the array; items coerced to `itemType`, in list order.
  virtual CArray* DescListToArray(const AEDescList* list, DescType itemType, long itemSize);
  virtual void GetDescList(AEKeyword keyword, AEDescList* list);
  virtual CArray* ExtractFromDescList(AEKeyword keyword, DescType itemType, long itemSize);
  virtual bool GotRequiredParams();
  virtual void FailMoreRequiredParams();
  // Answers the manager's code, not raised.
  virtual OSErr RequestInteraction(long timeout);
  virtual bool InteractionPermitted(bool maySwitchLayer);

  void GetRequiredParamPtr(AEKeyword keyword, DescType type, long size, void* buffer);
  void GetRequiredParamDesc(AEKeyword keyword, DescType type, AEDesc* desc);
  bool GetOptionalParamPtr(AEKeyword keyword, DescType type, long size, void* buffer);
  bool GetOptionalParamDesc(AEKeyword keyword, DescType type, AEDesc* desc);
  void GetAttributePtr(AEKeyword keyword, DescType type, long size, void* buffer);
  void GetAttributeDesc(AEKeyword keyword, DescType type, AEDesc* desc);

  // The innermost event being handled; null when none.
  static CAppleEvent* currentEvent;

  // The level bits that let a handler interact with the user.
  static constexpr long kInteractBits = 0x30;
  static constexpr long kSwitchLayerBit = 0x20;

 protected:
  void ReadClassAndID();

  const AppleEvent* event = nullptr;  // not owned
  AppleEvent* reply = nullptr;        // not owned; "null" when no reply is wanted
  long refCon = 0;
  OSType eventClass = 0;
  OSType eventID = 0;
  bool interacted = false;
  bool directIsObject = false;
  AEDesc directToken;
  AEDesc insertionToken;
  DescType insertionPosition = plat::kAEBeginning;
  CAppleEvent* previousEvent = nullptr;
  plat::NMRecPtr notification = nullptr;
  plat::AEIdleUPP idleProc = nullptr;
};
