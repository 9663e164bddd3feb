// The scripting side of stored objects: their place in the object model,
// their properties, the program's own object events and their identity in
// Apple-event records.

#include <string>

#include "framework/app/CApplication.h"
#include "framework/core/Failures.h"
#include "framework/scripting/CAppleEvent.h"
#include "framework/scripting/CProperty.h"
#include "platform/text/Utf8.h"
#include "store/objects/CDBEventObj.h"
#include "store/objects/StoreIds.h"
#include "store/objects/StoredAE.h"

using namespace plat;

namespace {

constexpr long kNameBytes = 255;
// No reply, and the handler may interact with the user.
constexpr long kSendNewElementMode = 0x31;

// The value type of each property every stored object answers through a
// property token; the record classes supply the values.
DescType StoredPropertyType(DescType property) {
  struct Entry {
    DescType property;
    DescType type;
  };
  static const Entry table[] = {
      {FourCC("Done"), FourCC("bool")}, {FourCC("iOpn"), FourCC("bool")}, {FourCC("Note"), FourCC("TEXT")},
      {FourCC("cPge"), FourCC("long")}, {FourCC("chcE"), FourCC("long")}, {FourCC("tglP"), FourCC("long")},
      {FourCC("caTL"), FourCC("exte")}, {FourCC("cbTL"), FourCC("exte")}, {FourCC("gTTL"), FourCC("exte")},
      {FourCC("nTTL"), FourCC("exte")}, {FourCC("sTTL"), FourCC("exte")}, {FourCC("xTTL"), FourCC("exte")},
      {FourCC("dDoc"), FourCC("obj ")}, {FourCC("sDoc"), FourCC("obj ")}, {FourCC("sObj"), FourCC("obj ")},
      {FourCC("dDte"), FourCC("ldt ")}, {FourCC("fSpc"), FourCC("fss ")}, {FourCC("scTn"), FourCC("type")},
      {FourCC("dDst"), FourCC("QDpt")},
  };
  for (const Entry& e : table)
    if (e.property == property) return e.type;
  // No entry has type 0, so 0 tells AccessObject that the property is not in the table and the
  // base class must handle it.
  return 0;
}

}  // namespace

// The first container set wins: with both a document and an object set, the document is answered.
CAppleEventObject* CDBEventObj::GetContainer() {
  if (containerApplication) return containerApplication;
  if (containerDocument) return containerDocument;
  if (containerObject) return containerObject;
  // No return follows, so this call must not come back; an object needs one of the three
  // containers before it is asked.
  FailStore(kErrNoContainer);
}

void CDBEventObj::GetElementName(Str255 out) {
  if (!name) return CAppleEventObject::GetElementName(out);
  SetPString(out, static_cast<const char*>(*name));
}

// Turns a request for a property in the table into a token. For 'Note' the key holds that code,
// the table answers 'TEXT', and a CProperty on this object carries both. Everything else goes to
// the base class.
void CDBEventObj::AccessObject(DescType desiredClass, const AEDesc* container, DescType containerClass,
                               DescType keyForm, const AEDesc* keyData, AEDesc* token) {
  // The size must be exactly 4 because the key's bytes are copied straight into a four-byte code.
  if (desiredClass == cProperty && keyData->descriptorType == typeType && AEGetDescDataSize(keyData) == 4) {
    DescType property = 0;
    AEGetDescData(keyData, &property, sizeof property);
    if (const DescType type = StoredPropertyType(property)) {
      (new CProperty(this, property, type))->MakeToken(token);
      return;
    }
  }
  CAppleEventObject::AccessObject(desiredClass, container, containerClass, keyForm, keyData, token);
}

void CDBEventObj::DoPropertySetDataEvent(DescType property, const AEDesc* data) {
  if (property != pName || !name) return CAppleEventObject::DoPropertySetDataEvent(property, data);
  // One zeroed byte more than the limit given to GetDescStr, so a name of the full 255 bytes still
  // ends in a zero.
  char text[kNameBytes + 1] = {};
  GetDescStr(data, text, kNameBytes);
  SetName(text);
  // Sent after SetName, so whoever hears it finds the new name already in place.
  BroadcastChange(kChangeNameScripted, nullptr);
}

void CDBEventObj::DoPropertyGetDataEvent(DescType property, const AEDesc* requestedType, AEDesc* result) {
  if (property == pName) return GetElementNameDesc(result);
  CAppleEventObject::DoPropertyGetDataEvent(property, requestedType, result);
}

void CDBEventObj::DoAppleEvent(CAppleEvent* event, AEDesc* result) {
  if (event->GetEventClass() != kAECustomSuite) return CAppleEventObject::DoAppleEvent(event, result);
  switch (event->GetEventID()) {
    case kAESelectObject:
      return AESelectObject(true);
    case kAEDeselectObject:
      return AESelectObject(false);
    case kAEDeleteObject:
      return DoQEventDelete(event, result);
    case kAEGetInfo:
      // A null answer leaves the result as it came in.
      if (CAppleEventObject* info = DoQEventGetInfo()) info->MakeSelfSpecifier(result);
      return;
    case kAENewObject: {
      DescType elementClass = 0;
      event->GetRequiredParamPtr(keyAEObjectClass, typeType, sizeof elementClass, &elementClass);
      if (CAppleEventObject* made = DoQEventNew(elementClass, event)) made->MakeSelfSpecifier(result);
      return;
    }
    // An unknown id in the custom suite is ignored without an error and does not reach the base
    // class.
    default:
      return;
  }
}

// Select, get-info, delete and new all fail here, so a class that supports one of them has to
// supply its own. The two that answer an object have no return statement and count on FailEvent
// not returning.
void CDBEventObj::AESelectObject(unsigned char) { FailEvent(); }
CAppleEventObject* CDBEventObj::DoQEventGetInfo() { FailEvent(); }
void CDBEventObj::DoQEventDelete(CAppleEvent*, AEDesc*) { FailEvent(); }
CAppleEventObject* CDBEventObj::DoQEventNew(OSType, CAppleEvent*) { FailEvent(); }

// Builds an event to the program itself with the class under the parameter that DoAppleEvent reads
// for kAENewObject, and this object as the place to insert.
void CDBEventObj::SendNewElementToThis(OSType elementClass) {
  DescHolder event;
  FailOSErr(AECreateAppleEvent(kAECustomSuite, kAENewObject, &CApplication::selfPsnDesc, kAutoGenerateReturnID,
                               kAnyTransactionID, event.ptr()));
  FailOSErr(AEPutParamPtr(event.ptr(), keyAEObjectClass, typeType, &elementClass, sizeof elementClass));
  AddInsertToEvent(this, event.ptr());
  SendEventNoReply(event.ptr(), kSendNewElementMode);
}

// Adds an insertion location meaning the end of `object`. The record needs both its object and its
// position before the coercion, which turns them into one typeInsertionLoc descriptor.
void AddInsertToEvent(CAppleEventObject* object, AEDesc* event) {
  DescHolder record, specifier, location;
  FailOSErr(AECreateList(nullptr, 0, true, record.ptr()));
  object->MakeSelfSpecifier(specifier.ptr());
  FailOSErr(AEPutKeyDesc(record.ptr(), keyAEObject, specifier.ptr()));
  const DescType end = kAEEnd;
  FailOSErr(AEPutKeyPtr(record.ptr(), keyAEPosition, typeEnumerated, &end, sizeof end));
  FailOSErr(AECoerceDesc(record.ptr(), typeInsertionLoc, location.ptr()));
  FailOSErr(AEPutParamDesc(event, keyAEInsertHere, location.ptr()));
}

// The class code goes in every time, since LoadAE requires it. An empty name is left out, but a
// string id is passed on even when empty.
void CDBEventObj::StoreAE(AEDesc* record) {
  const DescType cls = GetClassID();
  FailOSErr(AEPutKeyPtr(record, keyObjectClass, typeType, &cls, sizeof cls));
  if (name && !name->IsEmpty()) StoreAECString(*name, keyObjectName, record);
  if (stringID) StoreAECString(*stringID, keyObjectStringID, record);
}

void CDBEventObj::LoadAE(CAppleEvent* event) {
  DescType cls = 0;
  event->GetRequiredParamPtr(keyObjectClass, typeType, sizeof cls, &cls);
  // Checked before the name and string id are read, so a record of another class leaves them
  // unchanged.
  if (cls != GetClassID()) FailStore(kErrWrongScriptClass);
  if (name) LoadAECString(*name, keyObjectName, event, false, this);
  if (stringID) LoadAECString(*stringID, keyObjectStringID, event, true, this);
}
