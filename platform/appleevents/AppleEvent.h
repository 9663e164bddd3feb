#pragma once
// Apple events: a record of parameters plus attributes. The attributes
// "evcl" and "evid" hold the class and id ("type"), "addr" the target,
// "rtid" the return id and "tran" the transaction id ("long"). A send adds
// "inte" (the interaction level: the send mode's interaction bits, "long")
// and "esrc" (the source, "shor"). "miss" is answered, never stored: the
// first parameter a handler has not asked for and the sender did not list in
// "optk" (optional keywords), as a "keyw"; errAEDescNotFound when none is left.

#include "platform/appleevents/AEDesc.h"

namespace plat {

using AEEventClass = OSType;
using AEEventID = OSType;
using AEReturnID = SInt32;
using AETransactionID = SInt32;

constexpr AEReturnID kAutoGenerateReturnID = -1;
constexpr AETransactionID kAnyTransactionID = 0;

constexpr AEKeyword keyDirectObject = FourCC("----");
constexpr AEKeyword keyErrorNumber = FourCC("errn");
constexpr AEKeyword keyErrorString = FourCC("errs");
constexpr AEKeyword keyEventClassAttr = FourCC("evcl");
constexpr AEKeyword keyEventIDAttr = FourCC("evid");
constexpr AEKeyword keyAddressAttr = FourCC("addr");
constexpr AEKeyword keyReturnIDAttr = FourCC("rtid");
constexpr AEKeyword keyTransactionIDAttr = FourCC("tran");
constexpr AEKeyword keyInteractLevelAttr = FourCC("inte");
constexpr AEKeyword keyEventSourceAttr = FourCC("esrc");
constexpr AEKeyword keyMissedKeywordAttr = FourCC("miss");
constexpr AEKeyword keyOptionalKeywordAttr = FourCC("optk");

constexpr AEEventClass kCoreEventClass = FourCC("aevt");
constexpr AEEventID kAEAnswer = FourCC("ansr");

// The sources an event's "esrc" names.
enum : SInt16 {
  kAEUnknownSource = 0,
  kAEDirectCall = 1,
  kAESameProcess = 2,
  kAELocalProcess = 3,
  kAERemoteProcess = 4,
};

OSErr AECreateAppleEvent(AEEventClass eventClass, AEEventID eventID, const AEAddressDesc* target,
                         AEReturnID returnID, AETransactionID transactionID, AppleEvent* result);

// Parameters. The getters coerce to the desired type ("****" keeps the
// parameter's own); the Ptr forms copy at most maximumSize bytes and answer
// the full size in actualSize, so a caller that expects a fixed size can see
// a mismatch. Asking for a parameter marks it as read for "miss".
OSErr AEPutParamPtr(AppleEvent* event, AEKeyword keyword, DescType type, const void* data, Size size);
OSErr AEPutParamDesc(AppleEvent* event, AEKeyword keyword, const AEDesc* desc);
OSErr AEGetParamPtr(const AppleEvent* event, AEKeyword keyword, DescType desiredType, DescType* typeCode,
                    void* data, Size maximumSize, Size* actualSize);
OSErr AEGetParamDesc(const AppleEvent* event, AEKeyword keyword, DescType desiredType, AEDesc* result);
OSErr AESizeOfParam(const AppleEvent* event, AEKeyword keyword, DescType* typeCode, Size* dataSize);
OSErr AEDeleteParam(AppleEvent* event, AEKeyword keyword);

OSErr AEPutAttributePtr(AppleEvent* event, AEKeyword keyword, DescType type, const void* data, Size size);
OSErr AEPutAttributeDesc(AppleEvent* event, AEKeyword keyword, const AEDesc* desc);
OSErr AEGetAttributePtr(const AppleEvent* event, AEKeyword keyword, DescType desiredType, DescType* typeCode,
                        void* data, Size maximumSize, Size* actualSize);
OSErr AEGetAttributeDesc(const AppleEvent* event, AEKeyword keyword, DescType desiredType, AEDesc* result);
OSErr AESizeOfAttribute(const AppleEvent* event, AEKeyword keyword, DescType* typeCode, Size* dataSize);

}  // namespace plat
