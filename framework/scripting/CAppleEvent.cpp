/*
 * Wraps a received Apple event while its handler runs and reads its parts on request. Construction
 * opens an object scope through CAppleEventObject::BeginEvent and puts the event in front of the
 * previous current one, so nested events have to be destroyed in reverse order. The direct object
 * and the insertion location are resolved when first asked for and kept in descriptors this object
 * owns, where a null descriptor means not resolved yet. The parameter and attribute readers raise
 * Manager errors as failures; the optional ones answer false just for an absent parameter.
 */
#include "framework/scripting/CAppleEvent.h"

#include "framework/core/Failures.h"
#include "framework/app/AppGlobals.h"
#include "framework/app/CSwitchboard.h"
#include "framework/scripting/CAppleEventObject.h"

using namespace plat;

CAppleEvent* CAppleEvent::currentEvent = nullptr;

namespace {
constexpr long kArrayBlockCount = 3;
}  // namespace

CAppleEvent::CAppleEvent(const AppleEvent* anEvent, AppleEvent* aReply, long aRefCon)
    : event(anEvent), reply(aReply), refCon(aRefCon) {
  // The attributes are read before the event becomes current, so a failure
  // here leaves neither a scope nor a current event behind.
  ReadClassAndID();
  // Raises when the scope stack is full, so it comes before currentEvent is changed.
  CAppleEventObject::BeginEvent();
  previousEvent = currentEvent;
  currentEvent = this;
}

// Opens a scope and becomes current without having an event; IAppleEvent supplies one later.
CAppleEvent::CAppleEvent() {
  CAppleEventObject::BeginEvent();
  previousEvent = currentEvent;
  currentEvent = this;
}

// The tokens can go after EndEvent has deleted the scope's temporary objects, because a token
// holds an object's id and not its address.
CAppleEvent::~CAppleEvent() {
  currentEvent = previousEvent;
  CAppleEventObject::EndEvent();
  AEDisposeDesc(&directToken);
  AEDisposeDesc(&insertionToken);
}

// Opens no second scope and leaves cached tokens alone; CAppleEventX is what drops them.
void CAppleEvent::IAppleEvent(const AppleEvent* anEvent, AppleEvent* aReply, long aRefCon, long, long) {
  event = anEvent;
  reply = aReply;
  refCon = aRefCon;
  ReadClassAndID();
}

void CAppleEvent::CAppleEventX() {
  event = nullptr;
  reply = nullptr;
  refCon = 0;
  eventClass = eventID = 0;
  interacted = directIsObject = false;
  AEDisposeDesc(&directToken);
  AEDisposeDesc(&insertionToken);
  insertionPosition = kAEBeginning;
  notification = nullptr;
  idleProc = nullptr;
}

void CAppleEvent::ReadClassAndID() {
  GetAttributePtr(keyEventClassAttr, typeType, sizeof eventClass, &eventClass);
  GetAttributePtr(keyEventIDAttr, typeType, sizeof eventID, &eventID);
}

void CAppleEvent::GetRequiredParamPtr(AEKeyword keyword, DescType type, long size, void* buffer) {
  Size actual = 0;
  FailOSErr(AEGetParamPtr(event, keyword, type, nullptr, buffer, size, &actual));
  // The Manager reports the full size of the data, so a value too long for the buffer is caught
  // here as well as one too short.
  if (actual != size) Failure(kAEErrWrongDataType, 0);
}

void CAppleEvent::GetRequiredParamDesc(AEKeyword keyword, DescType type, AEDesc* desc) {
  FailOSErr(AEGetParamDesc(event, keyword, type, desc));
}

bool CAppleEvent::GetOptionalParamPtr(AEKeyword keyword, DescType type, long size, void* buffer) {
  Size actual = 0;
  OSErr err = AEGetParamPtr(event, keyword, type, nullptr, buffer, size, &actual);
  // Only absence is a normal answer; a parameter that is present but cannot be coerced still
  // raises.
  if (err == errAEDescNotFound) return false;
  FailOSErr(err);
  if (actual != size) Failure(kAEErrWrongDataType, 0);
  return true;
}

bool CAppleEvent::GetOptionalParamDesc(AEKeyword keyword, DescType type, AEDesc* desc) {
  OSErr err = AEGetParamDesc(event, keyword, type, desc);
  if (err == errAEDescNotFound) return false;
  FailOSErr(err);
  return true;
}

void CAppleEvent::GetAttributePtr(AEKeyword keyword, DescType type, long size, void* buffer) {
  Size actual = 0;
  FailOSErr(AEGetAttributePtr(event, keyword, type, nullptr, buffer, size, &actual));
  if (actual != size) Failure(kAEErrWrongDataType, 0);
}

void CAppleEvent::GetAttributeDesc(AEKeyword keyword, DescType type, AEDesc* desc) {
  FailOSErr(AEGetAttributeDesc(event, keyword, type, desc));
}

bool CAppleEvent::GetDirectObject(AEDesc* desc) {
  if (directToken.descriptorType == typeNull) {
    DescHolder direct;
    GetRequiredParamDesc(keyDirectObject, typeWildCard, direct.ptr());
    if (direct.get().descriptorType == typeObjectSpecifier) {
      CAppleEventObject::Resolve(direct.ptr(), &directToken);
      directIsObject = true;
    } else {
      // Plain data moves from the holder into the cache, and this object disposes of it later.
      directToken = direct.release();
      directIsObject = false;
    }
  }
  *desc = directToken;
  return directIsObject;
}

// The location is coerced to a record to read its object and position; a record without a position
// means the beginning.
void CAppleEvent::GetInsertionLoc(bool required, AEDesc* token, DescType* position) {
  if (insertionToken.descriptorType == typeNull) {
    DescHolder location;
    if (required) {
      GetRequiredParamDesc(keyAEInsertHere, typeInsertionLoc, location.ptr());
    } else if (!GetOptionalParamDesc(keyAEInsertHere, typeInsertionLoc, location.ptr())) {
      *token = insertionToken;
      *position = insertionPosition;
      return;
    }
    DescHolder record, object;
    FailOSErr(AECoerceDesc(location.ptr(), typeAERecord, record.ptr()));
    FailOSErr(AEGetKeyDesc(record.ptr(), keyAEObject, typeObjectSpecifier, object.ptr()));
    DescType where = kAEBeginning;
    Size actual = 0;
    OSErr err = AEGetKeyPtr(record.ptr(), keyAEPosition, typeEnumerated, nullptr, &where, sizeof where, &actual);
    if (err == errAEDescNotFound) where = kAEBeginning;
    else FailOSErr(err);

    DescHolder resolved;
    CAppleEventObject::Resolve(object.ptr(), resolved.ptr());
    // An insertion needs one object as its anchor, so a list of tokens or a mark token is refused.
    if (resolved.get().descriptorType == typeAEList || CAppleEventObject::IsMarkToken(resolved.ptr()))
      Failure(kAEErrNotASingleObject, 0);
    if (where != kAEBefore && where != kAEAfter && where != kAEReplace && where != kAEBeginning && where != kAEEnd)
      Failure(kAEErrCorruptData, 0);
    // Stored only after the checks have passed, so a failed call caches nothing and the next one
    // starts again.
    insertionToken = resolved.release();
    insertionPosition = where;
  }
  *token = insertionToken;
  *position = insertionPosition;
}

CArray* CAppleEvent::DescListToArray(const AEDescList* list, DescType itemType, long itemSize) {
  auto* array = new CArray(itemSize, kArrayBlockCount);
  try {
    SInt32 count = 0;
    FailOSErr(AECountItems(list, &count));
    // At least one byte, so that data() points to real storage for an item size of 0.
    std::vector<char> buffer(size_t(itemSize > 0 ? itemSize : 1));
    for (SInt32 i = 1; i <= count; ++i) {
      Size actual = 0;
      FailOSErr(AEGetNthPtr(list, i, itemType, nullptr, nullptr, buffer.data(), itemSize, &actual));
      if (actual != itemSize) Failure(kAEErrWrongDataType, 0);
      array->Add(buffer.data());
    }
  } catch (...) {
    // The caller does not receive the array when something raises, so it has to be deleted here.
    delete array;
    throw;
  }
  return array;
}

void CAppleEvent::GetDescList(AEKeyword keyword, AEDescList* list) { GetRequiredParamDesc(keyword, typeAEList, list); }

CArray* CAppleEvent::ExtractFromDescList(AEKeyword keyword, DescType itemType, long itemSize) {
  DescHolder list;
  GetDescList(keyword, list.ptr());
  return DescListToArray(list.ptr(), itemType, itemSize);
}

// The Manager supplies this attribute while a required parameter is still unread, so not finding
// it is the good answer. Ask after the handler has read its parameters.
bool CAppleEvent::GotRequiredParams() {
  DescHolder missed;
  return AEGetAttributeDesc(event, keyMissedKeywordAttr, typeWildCard, missed.ptr()) == errAEDescNotFound;
}

void CAppleEvent::FailMoreRequiredParams() {
  if (!GotRequiredParams()) Failure(kAEErrParamMissed, 0);
}

OSErr CAppleEvent::RequestInteraction(long timeout) {
  // An earlier permission is reused only in the foreground; in the background the Manager is asked
  // each time.
  if (!gInBackground && interacted) return noErr;
  OSErr err = AEInteractWithUser(timeout, notification, idleProc ? idleProc : AppleEventIdleProc());
  if (err != noErr) return err;
  interacted = true;
  return noErr;
}

// A missing, unreadable or wrongly sized level counts as permission.
bool CAppleEvent::InteractionPermitted(bool maySwitchLayer) {
  SInt32 level = 0;
  Size actual = 0;
  if (AEGetAttributePtr(event, keyInteractLevelAttr, typeSInt32, nullptr, &level, sizeof level, &actual) != noErr ||
      actual != Size(sizeof level))
    return true;
  // A sender that said never to interact (0x10 alone) is not interrupted.
  return (level & kInteractBits) == kInteractBits || (maySwitchLayer && (level & kSwitchLayerBit));
}
