/*
 * Creates Apple events and reads and writes their parameters and attributes. Parameters are stored
 * as the keyed items of the event and go through the ordinary record functions, while attributes
 * sit in a list of their own. Reading a parameter notes its keyword in the event's shared data,
 * and the missed-keyword attribute is worked out from those notes whenever it is asked for. A
 * handler should therefore read its parameters before it checks for missed ones.
 */
#include "platform/appleevents/AppleEvent.h"

#include <algorithm>
#include <atomic>

#include "platform/appleevents/AEDescData_p.h"

namespace plat {
namespace {

using Shape = AEDescData::Shape;

// Hands out the value before the increment, so the first event that asks for a generated ID gets 1
// and the next gets 2.
std::atomic<AEReturnID> gNextReturnID{1};

// Decides by the shape of the data rather than the descriptor type, and accepts null. The
// functions below rely on it before they touch the data handle.
bool IsEvent(const AppleEvent* e) { return e && e->dataHandle && e->dataHandle->shape == Shape::event; }

bool WasRead(const AEDescData& data, AEKeyword k) {
  return std::find(data.readParams.begin(), data.readParams.end(), k) != data.readParams.end();
}

// Can change a const event because the notes live behind the handle. Descriptors that share the
// handle share the notes too, while the check first keeps each keyword from being listed twice.
void MarkRead(const AppleEvent* event, AEKeyword k) {
  // Reading leaves the event's content as it was; only the bookkeeping for "miss" changes.
  AEDescData& data = *event->dataHandle;
  if (!WasRead(data, k)) data.readParams.push_back(k);
}

// Looks for the keyword in the event's optional-keyword attribute. A missing attribute, or one
// that cannot be coerced to a list, makes every parameter required.
bool IsOptional(const AEDescData& data, AEKeyword k) {
  const AEDescItem* optk = FindItem(data.attributes, keyOptionalKeywordAttr);
  if (!optk) return false;
  AEDesc list;
  if (AECoerceDesc(&optk->desc, typeAEList, &list) != noErr) return false;
  bool found = false;
  SInt32 n = 0;
  AECountItems(&list, &n);
  for (SInt32 i = 1; i <= n && !found; ++i) {
    OSType code = 0;
    Size size = 0;
    // Entries that are not exactly a four-byte keyword are passed over instead of ending the
    // search.
    if (AEGetNthPtr(&list, i, typeKeyword, nullptr, nullptr, &code, sizeof code, &size) == noErr && size == 4)
      found = code == k;
  }
  AEDisposeDesc(&list);
  return found;
}

// The first parameter that is neither read nor optional, or 0.
AEKeyword FirstMissed(const AEDescData& data) {
  // Goes by storage order. With parameters A, B and C, where A was read and B is optional, the
  // answer is C; once C is read too, it is 0.
  for (const auto& p : data.items)
    if (!WasRead(data, p.keyword) && !IsOptional(data, p.keyword)) return p.keyword;
  return 0;
}

// The attribute as stored, or, for "miss", as computed now. The caller disposes of the result.
OSErr AttributeOf(const AppleEvent* event, AEKeyword keyword, AEDesc& out) {
  if (!IsEvent(event)) return errAENotAppleEvent;
  // Computed before the stored attributes are searched. Having nothing missed is reported as
  // errAEDescNotFound, which is the answer a handler hopes for.
  if (keyword == keyMissedKeywordAttr) {
    AEKeyword missed = FirstMissed(*event->dataHandle);
    if (!missed) return errAEDescNotFound;
    return AECreateDesc(typeKeyword, &missed, sizeof missed, &out);
  }
  const AEDescItem* item = FindItem(event->dataHandle->attributes, keyword);
  if (!item) return errAEDescNotFound;
  // A copy, so both branches give the caller something it must dispose of, and doing so leaves the
  // event intact.
  out = CopyDesc(item->desc);
  return noErr;
}

}  // namespace

// Builds the event in a local and hands it over at the end. The five attributes are always
// present, with a null descriptor as the address when no target is given.
OSErr AECreateAppleEvent(AEEventClass eventClass, AEEventID eventID, const AEAddressDesc* target,
                         AEReturnID returnID, AETransactionID transactionID, AppleEvent* result) {
  if (!result) return paramErr;
  AEInitializeDesc(result);
  AppleEvent e{typeAppleEvent, new AEDescData(Shape::event)};
  if (returnID == kAutoGenerateReturnID) returnID = gNextReturnID.fetch_add(1);
  auto& attrs = e.dataHandle->attributes;
  auto put = [&attrs](AEKeyword k, DescType t, const void* p, Size n) {
    AEDesc d;
    AECreateDesc(t, p, n, &d);
    // The attribute list takes over the new descriptor, so it is not disposed of here. Appending
    // without a search is enough because the event is new and the keywords differ.
    attrs.push_back({k, d});
  };
  put(keyEventClassAttr, typeType, &eventClass, sizeof eventClass);
  put(keyEventIDAttr, typeType, &eventID, sizeof eventID);
  attrs.push_back({keyAddressAttr, target ? CopyDesc(*target) : AEDesc{}});
  put(keyReturnIDAttr, typeSInt32, &returnID, sizeof returnID);
  put(keyTransactionIDAttr, typeSInt32, &transactionID, sizeof transactionID);
  *result = e;
  return noErr;
}

OSErr AEPutParamPtr(AppleEvent* event, AEKeyword keyword, DescType type, const void* data, Size size) {
  // The keyed functions also accept plain records, so this check is what keeps the parameter calls
  // to events.
  if (!IsEvent(event)) return errAENotAppleEvent;
  return AEPutKeyPtr(event, keyword, type, data, size);
}

OSErr AEPutParamDesc(AppleEvent* event, AEKeyword keyword, const AEDesc* desc) {
  if (!IsEvent(event)) return errAENotAppleEvent;
  return AEPutKeyDesc(event, keyword, desc);
}

OSErr AEGetParamPtr(const AppleEvent* event, AEKeyword keyword, DescType desiredType, DescType* typeCode,
                    void* data, Size maximumSize, Size* actualSize) {
  if (!IsEvent(event)) return errAENotAppleEvent;
  OSErr err = AEGetKeyPtr(event, keyword, desiredType, typeCode, data, maximumSize, actualSize);
  // Any outcome but "not found" counts as a read. A parameter that is present but cannot be
  // coerced to the desired type is thus no longer reported as missed.
  if (err != errAEDescNotFound) MarkRead(event, keyword);
  return err;
}

OSErr AEGetParamDesc(const AppleEvent* event, AEKeyword keyword, DescType desiredType, AEDesc* result) {
  if (!result) return paramErr;
  if (!IsEvent(event)) {
    // Leaves a null descriptor behind, so the caller can dispose of the result after this error as
    // well.
    AEInitializeDesc(result);
    return errAENotAppleEvent;
  }
  OSErr err = AEGetKeyDesc(event, keyword, desiredType, result);
  if (err != errAEDescNotFound) MarkRead(event, keyword);
  return err;
}

// Asking for the size does not count as reading, so the parameter can still be reported as missed.
OSErr AESizeOfParam(const AppleEvent* event, AEKeyword keyword, DescType* typeCode, Size* dataSize) {
  if (!IsEvent(event)) return errAENotAppleEvent;
  return AESizeOfKeyDesc(event, keyword, typeCode, dataSize);
}

OSErr AEDeleteParam(AppleEvent* event, AEKeyword keyword) {
  if (!IsEvent(event)) return errAENotAppleEvent;
  return AEDeleteKeyDesc(event, keyword);
}

OSErr AEPutAttributePtr(AppleEvent* event, AEKeyword keyword, DescType type, const void* data, Size size) {
  if (size < 0 || (size > 0 && !data)) return paramErr;
  AEDesc d;
  if (OSErr err = AECreateDesc(type, data, size, &d)) return err;
  OSErr err = AEPutAttributeDesc(event, keyword, &d);
  // The attribute list keeps its own copy, so the temporary is released whether or not the put
  // succeeded.
  AEDisposeDesc(&d);
  return err;
}

OSErr AEPutAttributeDesc(AppleEvent* event, AEKeyword keyword, const AEDesc* desc) {
  if (!desc) return paramErr;
  if (!IsEvent(event)) return errAENotAppleEvent;
  if (keyword == keyMissedKeywordAttr) return paramErr;  // answered from the reads, never set
  PutItem(event->dataHandle->attributes, keyword, CopyDesc(*desc));
  return noErr;
}

OSErr AEGetAttributePtr(const AppleEvent* event, AEKeyword keyword, DescType desiredType, DescType* typeCode,
                        void* data, Size maximumSize, Size* actualSize) {
  AEDesc attr;
  if (OSErr err = AttributeOf(event, keyword, attr)) return err;
  // Attributes leave no read note; only parameters take part in the missed-keyword check.
  OSErr err = CopyOut(attr, desiredType, typeCode, data, maximumSize, actualSize);
  AEDisposeDesc(&attr);
  return err;
}

OSErr AEGetAttributeDesc(const AppleEvent* event, AEKeyword keyword, DescType desiredType, AEDesc* result) {
  if (!result) return paramErr;
  // Cleared before the lookup, so a failure there leaves a null result.
  AEInitializeDesc(result);
  AEDesc attr;
  if (OSErr err = AttributeOf(event, keyword, attr)) return err;
  OSErr err = AECoerceDesc(&attr, desiredType, result);
  AEDisposeDesc(&attr);
  return err;
}

// Works on a temporary copy, which lets the computed missed-keyword attribute be measured like a
// stored one. Either output pointer may be null.
OSErr AESizeOfAttribute(const AppleEvent* event, AEKeyword keyword, DescType* typeCode, Size* dataSize) {
  AEDesc attr;
  if (OSErr err = AttributeOf(event, keyword, attr)) return err;
  if (typeCode) *typeCode = attr.descriptorType;
  if (dataSize) *dataSize = AEGetDescDataSize(&attr);
  AEDisposeDesc(&attr);
  return noErr;
}

}  // namespace plat
