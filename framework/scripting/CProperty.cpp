/*
 * Stands for one property of another object. It keeps only the owner and the property code; reads
 * and writes go to the owner's property handlers, so the owner must outlive it.
 */
#include "framework/scripting/CProperty.h"

#include "framework/app/ClassIdsApp.h"
#include "framework/scripting/CAppleEvent.h"

CProperty::CProperty(CAppleEventObject* anOwner, DescType aProperty, DescType aType)
    : CAppleEventObject(true), owner(anOwner), property(aProperty), type(aType) {}

void* CProperty::GetBasedOn(short classId) {
  return classId == kClassCProperty ? this : CAppleEventObject::GetBasedOn(classId);
}

void CProperty::DoGetData(const AEDesc* requestedType, AEDesc* result) {
  owner->DoPropertyGetDataEvent(property, requestedType, result);
}

void CProperty::DoSetDataEvent(CAppleEvent* event, AEDesc* result) {
  (void)result;
  DescHolder data;
  event->GetRequiredParamDesc(keyAEData, typeWildCard, data.ptr());
  // Checked before the owner is called, so an event with unread required parameters changes
  // nothing.
  event->FailMoreRequiredParams();
  owner->DoPropertySetDataEvent(property, data.ptr());
}

void CProperty::MakeSelfDescriptor(DescType* keyForm, AEDesc* keyData) {
  *keyForm = plat::formPropertyID;
  // The key is the property's own code.
  CreateDesc(typeType, &property, sizeof property, keyData);
}
