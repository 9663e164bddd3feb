// The default answers of a scriptable object to the core and miscellaneous
// events, its common properties, and the events it sends about itself.

#include "framework/app/CApplication.h"
#include "framework/core/Failures.h"
#include "framework/scripting/CAppleEvent.h"
#include "framework/scripting/CAppleEventObject.h"
#include "framework/scripting/CProperty.h"

using namespace plat;

// Routes core and miscellaneous suite events to a handler each and raises kAEErrEventNotHandled
// for the rest, so a subclass that takes more events hands the remainder down to here. Counting
// and reading have working defaults, while the other handlers refuse until a class redefines them.
// Reading runs from DoGetDataEvent through DoGetData, which answers with the object's own
// specifier, to CoerceDescList. The sending methods work the other way: they address an event to
// this program's own process and send it without a reply, so a change made from inside travels as
// an event like one from a script.
void CAppleEventObject::DoAppleEvent(CAppleEvent* event, AEDesc* result) {
  const OSType eventClass = event->GetEventClass();
  const OSType id = event->GetEventID();
  if (eventClass == kAECoreSuite) {
    switch (id) {
      case kAEClone:
        return DoCloneEvent(event, result);
      case kAECountElements:
        return DoCountElementsEvent(event, result);
      case kAECreateElement:
        return DoCreateElementEvent(event, result);
      case kAEDelete:
        return DoDeleteEvent(event, result);
      case kAEGetData:
        return DoGetDataEvent(event, result);
      case kAEGetDataSize:
        return DoGetDataSizeEvent(event, result);
      case kAEMove:
        return DoMoveEvent(event, result);
      case kAESetData:
        return DoSetDataEvent(event, result);
      default:
        break;
    }
  } else if (eventClass == kAEMiscSuite) {
    switch (id) {
      case kAECut:
        return DoCutEvent(event, result);
      case kAECopy:
        return DoCopyEvent(event, result);
      case kAEPaste:
        return DoPasteEvent(event, result);
      case kAEIsUniform:
        return DoIsUniformEvent(event, result);
      default:
        break;
    }
  }
  Failure(kAEErrEventNotHandled, 0);
}

// These refusals raise rather than return, so a sender learns that nothing was done instead of
// taking an empty result for success.
void CAppleEventObject::DoCloneEvent(CAppleEvent*, AEDesc*) { Failure(kAEErrEventNotHandled, 0); }
void CAppleEventObject::DoCreateElementEvent(CAppleEvent*, AEDesc*) { Failure(kAEErrEventNotHandled, 0); }
void CAppleEventObject::DoDeleteEvent(CAppleEvent*, AEDesc*) { Failure(kAEErrEventNotHandled, 0); }
void CAppleEventObject::DoMoveEvent(CAppleEvent*, AEDesc*) { Failure(kAEErrEventNotHandled, 0); }
void CAppleEventObject::DoSetDataEvent(CAppleEvent*, AEDesc*) { Failure(kAEErrEventNotHandled, 0); }
void CAppleEventObject::DoCutEvent(CAppleEvent*, AEDesc*) { Failure(kAEErrEventNotHandled, 0); }
void CAppleEventObject::DoCopyEvent(CAppleEvent*, AEDesc*) { Failure(kAEErrEventNotHandled, 0); }
void CAppleEventObject::DoPasteEvent(CAppleEvent*, AEDesc*) { Failure(kAEErrEventNotHandled, 0); }
void CAppleEventObject::DoIsUniformEvent(CAppleEvent*, AEDesc*) { Failure(kAEErrEventNotHandled, 0); }

void CAppleEventObject::DoCountElementsEvent(CAppleEvent* event, AEDesc* result) {
  DescType cls = 0;
  // The class to count is required. It is read before FailMoreRequiredParams, which would
  // otherwise find it still unread and refuse the event.
  event->GetRequiredParamPtr(keyAEObjectClass, typeType, sizeof cls, &cls);
  event->FailMoreRequiredParams();
  CreateLongDesc(typeSInt32, CountObjects(cls), result);
}

// Reads the optional type wish, lets DoGetData produce the data in its natural type, then converts
// the result in place. A class that redefines DoGetData, as CProperty does, needs no coercion code
// of its own.
void CAppleEventObject::DoGetDataEvent(CAppleEvent* event, AEDesc* result) {
  DescHolder requested;
  event->GetOptionalParamDesc(keyAERequestedType, typeWildCard, requested.ptr());
  event->FailMoreRequiredParams();
  DoGetData(requested.ptr(), result);
  // Data that cannot take the requested type goes back in its own.
  CoerceDescList(requested.ptr(), result);
}

void CAppleEventObject::DoGetData(const AEDesc*, AEDesc* result) { MakeSelfSpecifier(result); }

// Runs the full read and measures its outcome, so the size is that of the data after coercion to
// the requested type, and reading the size costs as much as reading the data.
void CAppleEventObject::DoGetDataSizeEvent(CAppleEvent* event, AEDesc* result) {
  DescHolder data;
  DoGetDataEvent(event, data.ptr());
  // A null descriptor holds no data and counts as 0 bytes.
  const long size = data.get().descriptorType == typeNull ? 0 : long(AEGetDescDataSize(data.ptr()));
  CreateLongDesc(typeSInt32, size, result);
}

// Tries to bring data to a type the sender accepts and tells whether that worked. The wish may be
// null (anything will do), one type, or a list in order of preference; another kind of descriptor
// raises kAEErrWrongDataType.
bool CAppleEventObject::CoerceDescList(const AEDesc* requestedType, AEDesc* data) {
  auto tryType = [data](DescType type) {
    // "best" is treated as the wild card, which accepts the data as it stands without a
    // conversion.
    if (type == FourCC("best")) type = typeWildCard;
    if (data->descriptorType == type || type == typeWildCard) return true;
    return MayCoerceDesc(type, data) == noErr;
  };
  if (requestedType->descriptorType == typeNull) return true;
  if (requestedType->descriptorType == typeType) {
    DescType type = 0;
    GetDescData(requestedType, &type, sizeof type);
    return tryType(type);
  }
  if (requestedType->descriptorType == typeAEList) {
    const long count = CountItems(requestedType);
    // Descriptor lists count from 1. The first type that fits ends the search: for text data and
    // the wish {typeSInt32, typeChar}, the number is tried first, and typeChar matches at once if
    // that conversion fails. An empty list gives false.
    for (long i = 1; i <= count; ++i) {
      DescHolder item;
      GetNthDesc(requestedType, i, typeType, item.ptr());
      DescType type = 0;
      GetDescData(item.ptr(), &type, sizeof type);
      if (tryType(type)) return true;
    }
    return false;
  }
  Failure(kAEErrWrongDataType, 0);
}

// Answers the properties common to scriptable objects. A subclass handles its own properties first
// and passes the others here, where an unknown one raises kAEErrNoSuchProperty.
void CAppleEventObject::DoPropertyGetDataEvent(DescType property, const AEDesc*, AEDesc* result) {
  auto typeDesc = [result](DescType type) { CreateDesc(typeType, &type, sizeof type, result); };
  switch (property) {
    case pBestType:
      return typeDesc(GetBestType());
    case pClass:
      return typeDesc(GetClassID());
    case pDefaultType:
      return typeDesc(GetDefaultType());
    case pID:
      return CreateLongDesc(typeSInt32, long(elementID), result);
    case pIndex:
      return CreateLongDesc(typeSInt32, GetElementIndex(), result);
    case pName:
      return GetElementNameDesc(result);
    default:
      Failure(kAEErrNoSuchProperty, 0);
  }
}

void CAppleEventObject::DoPropertySetDataEvent(DescType, const AEDesc*) { Failure(kAEErrEventNotHandled, 0); }

// ---- events sent to the program itself ----

void CAppleEventObject::MakeEventToThis(OSType eventClass, OSType eventID, bool withDirectObject, AppleEvent* event) {
  FailOSErr(AECreateAppleEvent(eventClass, eventID, &CApplication::selfPsnDesc, kAutoGenerateReturnID,
                               kAnyTransactionID, event));
  // The caller's event already exists here, so a failure while naming this object must dispose of
  // it before the exception goes on. On success the caller owns the event.
  try {
    if (withDirectObject) {
      DescHolder self;
      MakeSelfSpecifier(self.ptr());
      FailOSErr(AEPutParamDesc(event, keyDirectObject, self.ptr()));
    }
  } catch (...) {
    AEDisposeDesc(event);
    throw;
  }
}

void CAppleEventObject::SendEventNoReply(AppleEvent* event, long mode) {
  // The reply flag is added with OR, which clears nothing, so mode must not bring another reply
  // flag along. With no reply descriptor, only errors of the sending itself are raised.
  FailOSErr(AESend(event, nullptr, AESendMode(mode | kAENoReply), kAENormalPriority, kAEDefaultTimeout, nullptr,
                   nullptr));
}

void CAppleEventObject::SendEventToThis(OSType eventClass, OSType eventID, bool withDirectObject, long mode) {
  DescHolder event;
  MakeEventToThis(eventClass, eventID, withDirectObject, event.ptr());
  // OR-ing in kAEAlwaysInteract means a caller can add mode flags but cannot ask for less
  // interaction.
  SendEventNoReply(event.ptr(), mode | kAEAlwaysInteract);
}

void CAppleEventObject::SendSetPropertyToThis(DescType property, DescType type, const void* data, long size,
                                              long mode) {
  DescHolder event, specifier;
  FailOSErr(AECreateAppleEvent(kAECoreSuite, kAESetData, &CApplication::selfPsnDesc, kAutoGenerateReturnID,
                               kAnyTransactionID, event.ptr()));
  // A temporary CProperty builds the specifier "this property of this object". It is deleted on
  // both paths, while the two DescHolders release their descriptors by themselves.
  auto* prop = new CProperty(this, property, type);
  try {
    prop->MakeSelfSpecifier(specifier.ptr());
  } catch (...) {
    delete prop;
    throw;
  }
  // The property existed only to name itself; the event finds its own.
  delete prop;
  FailOSErr(AEPutParamDesc(event.ptr(), keyDirectObject, specifier.ptr()));
  // The value travels as keyAEData, the parameter that CProperty::DoSetDataEvent reads before it
  // calls the owner's DoPropertySetDataEvent. data must hold size bytes of the given type.
  FailOSErr(AEPutParamPtr(event.ptr(), keyAEData, type, data, size));
  SendEventNoReply(event.ptr(), mode | kAEAlwaysInteract);
}

void CAppleEventObject::SendCreateElementToThis(DescType elementClass) {
  DescHolder event;
  FailOSErr(AECreateAppleEvent(kAECoreSuite, kAECreateElement, &CApplication::selfPsnDesc, kAutoGenerateReturnID,
                               kAnyTransactionID, event.ptr()));
  // The application is the root and gets no insertion location; its own create handler refuses a
  // container that is not null. Another object names itself as the container, with the new element
  // at its beginning.
  if (this != static_cast<CAppleEventObject*>(gApplication)) {
    DescHolder record, self, location;
    FailOSErr(AECreateList(nullptr, 0, true, record.ptr()));
    MakeSelfSpecifier(self.ptr());
    FailOSErr(AEPutKeyDesc(record.ptr(), keyAEObject, self.ptr()));
    const DescType beginning = kAEBeginning;
    FailOSErr(AEPutKeyPtr(record.ptr(), keyAEPosition, typeEnumerated, &beginning, sizeof beginning));
    // The object and position are first gathered in a plain record, which is then coerced to the
    // insertion location type the parameter is sent as.
    FailOSErr(AECoerceDesc(record.ptr(), typeInsertionLoc, location.ptr()));
    FailOSErr(AEPutParamDesc(event.ptr(), keyAEInsertHere, location.ptr()));
  }
  FailOSErr(AEPutParamPtr(event.ptr(), keyAEObjectClass, typeType, &elementClass, sizeof elementClass));
  SendEventNoReply(event.ptr(), kAEAlwaysInteract);
}
