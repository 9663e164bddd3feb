#pragma once
// A stored object that scripts can address. Beside its class tag it has an
// element id (the number scripts use for it among its container's elements),
// an Apple-event class, a container (another stored object, a document or
// the application, at most one at a time), and, for classes made with them,
// a string id and a name. Whether a class has a string id and a name is
// fixed by its constructor and never stored.
//
// The element id here is the stored object's own number. The scripting
// part underneath keeps a separate, process-unique id for its tokens, so a
// record's id can serve as its element id without two objects sharing a
// token.

#include <memory>

#include "framework/core/CString.h"
#include "framework/scripting/CAppleEventObject.h"
#include "store/objects/CDBObject.h"

class CApplication;
class CAppleEvent;
class CObjectList;

// The old element id that a stream of versions 29 to 34 holds for a class
// without a string id, left here by the last such load.
extern long CDBEventObjConvertElementID;

// The program's own scripting event class and its events.
constexpr OSType kAECustomSuite = FourCC("vCus");
constexpr OSType kAESelectObject = FourCC("sLct");
constexpr OSType kAEDeselectObject = FourCC("dLct");
constexpr OSType kAEDeleteObject = FourCC("delO");
constexpr OSType kAEGetInfo = FourCC("gInf");
constexpr OSType kAENewObject = FourCC("newO");

// Keys of an object's identity in an Apple-event record.
constexpr AEKeyword keyObjectClass = FourCC("kocl");
constexpr AEKeyword keyObjectName = FourCC("pnam");
constexpr AEKeyword keyObjectStringID = FourCC("prdC");

class CDBEventObj : public CDBObject, public CAppleEventObject {
 public:
  CDBEventObj() = default;
  CDBEventObj(unsigned short tag, OSType aeClass, unsigned char hasStringID, unsigned char hasName);
  // Copies tag, element id, class, string id and name; no containers.
  CDBEventObj(const CDBEventObj& other);
  ~CDBEventObj() override = default;

  void* GetBasedOn(short classId) override;
  [[nodiscard]] CDBEventObj* Copy() override;

  // Stored form: tag; the string id and the name as plain strings when the
  // class has them. Versions 29 to 34 hold an old element id (i32) in the
  // string id's place for classes without one.
  void StoreDB(CDBStream* stream) override;
  void LoadDB(CDBStream* stream) override;
  // Gives the successor this object's containers first.
  void HandInResignation(CDBObject* successor) override;

  virtual bool HasStringID() { return stringID != nullptr; }
  virtual bool HasSTDName() { return name != nullptr; }

  virtual void SetElementID(long id) { elementID = id; }
  long GetDBElementID() const { return elementID; }
  // Each does nothing for a class without the field.
  virtual void SetStringID(const CString& id);
  virtual void SetName(const char* text);
  // Fail with 31 for a class without the field.
  virtual CString& GetStringID();
  virtual CString& GetName();

  virtual void EmptyContainers();
  // Each clears the other two containers first. None is owned.
  virtual void SetContainer(CDBEventObj* container);
  virtual void SetContainer(CApplication* application);
  // The document, as its scripting part: documents are built above the store.
  virtual void SetContainerDocument(CAppleEventObject* document);
  CDBEventObj* GetContainerObject() const { return containerObject; }
  CAppleEventObject* GetContainerDocument() const { return containerDocument; }
  CApplication* GetContainerApplication() const { return containerApplication; }

  // Scripting. GetContainer answers the application, else the document,
  // else the containing object, and fails with 25 when none is set.
  CAppleEventObject* GetContainer() override;
  DescType GetClassID() override { return aeClass; }
  DescType GetDefaultType() override { return plat::typeObjectSpecifier; }
  void GetElementName(Str255 name) override;
  void AccessObject(DescType desiredClass, const AEDesc* container, DescType containerClass, DescType keyForm,
                    const AEDesc* keyData, AEDesc* token) override;
  // "pnam" of a class with a name takes the text (at most 255 bytes) and
  // broadcasts 2046; everything else goes to the framework.
  void DoPropertySetDataEvent(DescType property, const AEDesc* data) override;
  void DoPropertyGetDataEvent(DescType property, const AEDesc* requestedType, AEDesc* result) override;
  // The program's own events ("vCus"); other classes go to the framework.
  void DoAppleEvent(CAppleEvent* event, AEDesc* result) override;

  // The program's own object events. The base fails each as not handled;
  // record classes answer them.
  virtual void AESelectObject(unsigned char select);
  virtual CAppleEventObject* DoQEventGetInfo();
  virtual void DoQEventDelete(CAppleEvent* event, AEDesc* reply);
  virtual CAppleEventObject* DoQEventNew(OSType elementClass, CAppleEvent* event);
  // Asks the program itself, without waiting, for a new element of the
  // class at the end of this object.
  virtual void SendNewElementToThis(OSType elementClass);

  // The object's identity in an Apple-event record: "kocl" its class,
  // "pnam" its name when it has a non-empty one, "prdC" its string id when
  // its class has one.
  virtual void StoreAE(AEDesc* record);
  // The reverse, from an event's parameters: "kocl" must name this class
  // (else 17, before anything is set); "pnam" is optional, "prdC" required.
  virtual void LoadAE(CAppleEvent* event);

  // Sets the container of every object of the list.
  static void SetAllContainers(CObjectList* list, CDBEventObj* container);
  static void SetAllContainers(CObjectList* list, CApplication* application);
  static void SetAllContainersDocument(CObjectList* list, CAppleEventObject* document);

 protected:
  long elementID = 0;
  CDBEventObj* containerObject = nullptr;          // not owned
  CAppleEventObject* containerDocument = nullptr;  // not owned
  CApplication* containerApplication = nullptr;    // not owned
  OSType aeClass = 0;
  std::unique_ptr<CString> stringID;  // only for classes made with one
  std::unique_ptr<CString> name;      // only for classes made with one
};

// The insertion location "at the end of `object`", put into the event as "insh".
void AddInsertToEvent(CAppleEventObject* object, AEDesc* event);
