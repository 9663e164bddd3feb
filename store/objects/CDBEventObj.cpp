/*
 * Implements the identity, storage and containers of scriptable stored objects. The constructor
 * decides whether a string id and a name exist, and storing, loading and the setters all follow
 * from which of the two pointers is set. The container setters clear all three links before
 * setting one, and the list versions apply them to each fitting object.
 */
#include "store/objects/CDBEventObj.h"

#include "framework/app/CApplication.h"
#include "store/objects/CObjectList.h"
#include "store/objects/StoreIds.h"
#include "store/stream/CDBStream.h"

long CDBEventObjConvertElementID = 0;

CDBEventObj::CDBEventObj(unsigned short tag, OSType anAEClass, unsigned char hasStringID, unsigned char hasName)
    : CDBObject(tag), aeClass(anAEClass) {
  if (hasStringID) stringID = std::make_unique<CString>();
  if (hasName) name = std::make_unique<CString>();
}

// The scripting base is built anew rather than copied, so the copy does not take over its token
// identity. The strings are cloned, so changing one object leaves the other alone.
CDBEventObj::CDBEventObj(const CDBEventObj& other)
    : CDBObject(other), CAppleEventObject(false), elementID(other.elementID), aeClass(other.aeClass) {
  if (other.stringID) stringID = std::make_unique<CString>(*other.stringID);
  if (other.name) name = std::make_unique<CString>(*other.name);
}

// The result is an untyped pointer that callers cast straight to the class they asked for. Each
// base therefore answers for itself, because with two bases their addresses inside the object can
// differ.
void* CDBEventObj::GetBasedOn(short classId) {
  if (classId == kClassCDBEventObj) return this;
  if (void* p = CDBObject::GetBasedOn(classId)) return p;
  return CAppleEventObject::GetBasedOn(classId);
}

CDBEventObj* CDBEventObj::Copy() { return new CDBEventObj(*this); }

// LoadDB reads in this same order, and no marker says which strings are present; both sides must
// be built with the same fields.
void CDBEventObj::StoreDB(CDBStream* stream) {
  CDBObject::StoreDB(stream);
  if (stringID) stream->StoreCString(*stringID);
  if (name) stream->StoreCString(*name);
}

void CDBEventObj::LoadDB(CDBStream* stream) {
  CDBObject::LoadDB(stream);
  if (stringID) {
    stream->LoadCString(*stringID);
  } else if (stream->GetVersionNum() < kObjectFormVersion) {
    // The old number has to be read even though elementID does not take it, or the name after it
    // would be read from the wrong place.
    long oldID = 0;
    stream->LoadLong(&oldID);
    CDBEventObjConvertElementID = oldID;
  }
  if (name) stream->LoadCString(*name);
}

void CDBEventObj::HandInResignation(CDBObject* successor) {
  // A successor that is not an event object gives null here and gets no containers; the base
  // handover still runs.
  if (auto* next = static_cast<CDBEventObj*>(successor->GetBasedOn(kClassCDBEventObj))) {
    next->containerObject = containerObject;
    next->containerDocument = containerDocument;
    next->containerApplication = containerApplication;
  }
  CDBObject::HandInResignation(successor);
}

void CDBEventObj::SetStringID(const CString& id) {
  if (stringID) *stringID = id;
}

void CDBEventObj::SetName(const char* text) {
  if (name) *name = text;
}

// Returns the object's own string, so a caller can change it in place; the reference lasts only as
// long as the object.
CString& CDBEventObj::GetStringID() {
  if (!stringID) FailStore(kErrNoStringIDOrName);
  return *stringID;
}

CString& CDBEventObj::GetName() {
  if (!name) FailStore(kErrNoStringIDOrName);
  return *name;
}

void CDBEventObj::EmptyContainers() {
  containerObject = nullptr;
  containerDocument = nullptr;
  containerApplication = nullptr;
}

void CDBEventObj::SetContainer(CDBEventObj* container) {
  EmptyContainers();
  containerObject = container;
}

void CDBEventObj::SetContainer(CApplication* application) {
  EmptyContainers();
  containerApplication = application;
}

void CDBEventObj::SetContainerDocument(CAppleEventObject* document) {
  EmptyContainers();
  containerDocument = document;
}

namespace {

// Objects in the list that are not event objects are passed over. The list itself must not be
// null.
template <class Fn>
void ForEachEventObj(CObjectList* list, Fn fn) {
  list->DoForEach([&fn](CDBObject* object) {
    if (auto* e = static_cast<CDBEventObj*>(object->GetBasedOn(kClassCDBEventObj))) fn(e);
  });
}

}  // namespace

void CDBEventObj::SetAllContainers(CObjectList* list, CDBEventObj* container) {
  ForEachEventObj(list, [container](CDBEventObj* e) { e->SetContainer(container); });
}

void CDBEventObj::SetAllContainers(CObjectList* list, CApplication* application) {
  ForEachEventObj(list, [application](CDBEventObj* e) { e->SetContainer(application); });
}

void CDBEventObj::SetAllContainersDocument(CObjectList* list, CAppleEventObject* document) {
  ForEachEventObj(list, [document](CDBEventObj* e) { e->SetContainerDocument(document); });
}
