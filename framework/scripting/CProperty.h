#pragma once
// A property of a scriptable object, made only to answer one event: it is
// temporary, so it goes when the event's scope ends. Getting and setting its
// data go to the owner's property operations.

#include "framework/core/CObject.h"
#include "framework/scripting/CAppleEventObject.h"

class CProperty : public CObject, public CAppleEventObject {
 public:
  // `owner` is not owned; it outlives the property, which is newer in the
  // live list and so goes first when the scope ends.
  CProperty(CAppleEventObject* owner, DescType property, DescType type);
  ~CProperty() override = default;

  void* GetBasedOn(short classId) override;
  CAppleEventObject* GetContainer() override { return owner; }
  DescType GetClassID() override { return plat::cProperty; }
  DescType GetDefaultType() override { return type; }
  void DoGetData(const AEDesc* requestedType, AEDesc* result) override;
  void DoSetDataEvent(CAppleEvent* event, AEDesc* result) override;
  void MakeSelfDescriptor(DescType* keyForm, AEDesc* keyData) override;

  DescType GetProperty() const { return property; }

 private:
  CAppleEventObject* owner = nullptr;
  DescType property = 0;
  DescType type = 0;
};
