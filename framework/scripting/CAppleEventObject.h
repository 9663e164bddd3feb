#pragma once
// The scriptable part of every object a script can name. Each live part has
// a unique element id and sits in one list, newest first, so that objects
// made only to answer one event are deleted when that event ends. The part
// also supplies the object-resolution callbacks, the default element access
// by index, ordinal, name and id, the comparisons behind "whose" tests, and
// the default answers to the core and miscellaneous events.
//
// A token ("Tokn") holds the element id of the object it names, not its
// address: a token that outlives its object then names nothing (-1708)
// instead of pointing at freed memory.
//
// Scripts are answered on the main thread. An object a worker thread makes
// (a record of a quiet update) gets an element id but joins neither the list
// nor the id table, which the main thread walks.

#include <atomic>
#include <functional>

#include "framework/scripting/ScriptingTypes.h"

class CAppleEvent;

class CAppleEventObject {
 public:
  explicit CAppleEventObject(bool temporary = false);
  CAppleEventObject(const CAppleEventObject&) = delete;
  CAppleEventObject& operator=(const CAppleEventObject&) = delete;
  virtual ~CAppleEventObject();

  virtual void* GetBasedOn(short classId);
  // Deletes the object when it is temporary.
  virtual void DisposeSelf();

  // Event handling (the generic handlers call DoAppleEvent).
  virtual void DoAppleEvent(CAppleEvent* event, AEDesc* result);
  virtual void DoCloneEvent(CAppleEvent* event, AEDesc* result);
  virtual void DoCountElementsEvent(CAppleEvent* event, AEDesc* result);
  virtual void DoCreateElementEvent(CAppleEvent* event, AEDesc* result);
  virtual void DoDeleteEvent(CAppleEvent* event, AEDesc* result);
  virtual void DoGetDataEvent(CAppleEvent* event, AEDesc* result);
  // Without data of its own an object answers with its own specifier.
  virtual void DoGetData(const AEDesc* requestedType, AEDesc* result);
  virtual void DoGetDataSizeEvent(CAppleEvent* event, AEDesc* result);
  virtual void DoMoveEvent(CAppleEvent* event, AEDesc* result);
  virtual void DoSetDataEvent(CAppleEvent* event, AEDesc* result);
  virtual void DoCutEvent(CAppleEvent* event, AEDesc* result);
  virtual void DoCopyEvent(CAppleEvent* event, AEDesc* result);
  virtual void DoPasteEvent(CAppleEvent* event, AEDesc* result);
  virtual void DoIsUniformEvent(CAppleEvent* event, AEDesc* result);
  virtual void DoPropertyGetDataEvent(DescType property, const AEDesc* requestedType, AEDesc* result);
  virtual void DoPropertySetDataEvent(DescType property, const AEDesc* data);

  // The object's place in the object model.
  virtual void BecomeSelection();
  virtual CAppleEventObject* GetSelection();
  virtual CAppleEventObject* GetContainer();
  virtual DescType GetClassID();
  virtual DescType GetDefaultType();
  virtual DescType GetBestType();
  virtual long GetElementIndex();
  virtual void GetElementName(Str255 name);
  virtual void GetElementNameDesc(AEDesc* result);

  // Element access.
  virtual void AccessObject(DescType desiredClass, const AEDesc* container, DescType containerClass,
                            DescType keyForm, const AEDesc* keyData, AEDesc* token);
  virtual void GetElementByIndex(DescType desiredClass, long index, AEDesc* token);
  virtual void GetElementByName(DescType desiredClass, ConstStringPtr name, AEDesc* token);
  virtual void GetElementByID(DescType desiredClass, unsigned long id, AEDesc* token);
  virtual void AccessSelection(DescType desiredClass, const AEDesc* container, DescType containerClass,
                               DescType keyForm, const AEDesc* keyData, AEDesc* token);
  virtual long CountObjects(DescType desiredClass);

  // Comparisons and marks.
  virtual bool CompareObjects(DescType op, bool isFirst, const AEDesc* other);
  virtual bool EqualObject(CAppleEventObject* other);
  virtual void GetMarkToken(AEDesc* mark);
  virtual void MarkObject(const AEDesc* token, long index);
  virtual void AdjustMarks(long newStart, long newStop);

  // Self-description.
  virtual void MakeSelfSpecifier(AEDesc* specifier);
  virtual void MakeSelfDescriptor(DescType* keyForm, AEDesc* keyData);
  virtual void MakeToken(AEDesc* token);
  virtual bool IsMarkObject();

  // Events about this object, sent to the program itself.
  virtual void MakeEventToThis(OSType eventClass, OSType eventID, bool withDirectObject, AppleEvent* event);
  virtual void SendEventToThis(OSType eventClass, OSType eventID, bool withDirectObject, long mode);
  virtual void SendCreateElementToThis(DescType elementClass);
  virtual void SendSetPropertyToThis(DescType property, DescType type, const void* data, long size, long mode);
  virtual void SendEventNoReply(AppleEvent* event, long mode);
  virtual void DoEndEvent(CAppleEventObject* mark);

  unsigned long GetElementID() const { return elementID; }
  bool IsTemporary() const { return temporary; }

  // Event scopes.
  static void BeginEvent();
  static void EndEvent();
  static short OpenScopes() { return stackTop; }
  static constexpr short kMaxScopes = 5;

  // Live objects and tokens.
  static CAppleEventObject* TokenToPtr(const AEDesc* token);
  static bool IsMarkToken(const AEDesc* token);
  static void DisposeToken(AEDesc* token);
  static CAppleEventObject* FindByElementID(unsigned long id);
  static void DelinkObject(CAppleEventObject* object);
  static void DestackObject(CAppleEventObject* object);
  static void LinkObject(CAppleEventObject* object);

  // Resolution and the callbacks the resolver calls.
  static void Resolve(const AEDesc* specifier, AEDesc* token);
  static short SetCallbackFlags(short flags);
  static OSErr MyAccessObject(DescType desiredClass, const AEDesc* containerToken, DescType containerClass,
                              DescType keyForm, const AEDesc* keyData, AEDesc* token, plat::SInt32 refCon);
  static OSErr MyCountObjects(DescType desiredClass, DescType containerClass, const AEDesc* container,
                              plat::SInt32* count);
  static OSErr MyCompareObjects(DescType op, const AEDesc* first, const AEDesc* second, Boolean* result);
  static OSErr MyGetMarkToken(const AEDesc* container, DescType desiredClass, AEDesc* mark);
  static OSErr MyMarkObject(const AEDesc* token, const AEDesc* mark, plat::SInt32 index);
  static OSErr MyAdjustMarks(plat::SInt32 newStart, plat::SInt32 newStop, const AEDesc* mark);
  static OSErr MyGetErrDesc(AEDesc** errDesc);

  // Walks over a token that may be a list of tokens (nested lists stay nested).
  using DescFunction = std::function<void(const AEDesc* item, AEDesc* result)>;
  using DescAction = std::function<void(const AEDesc* item)>;
  static void MapDesc(const AEDesc* desc, const DescFunction& fn, AEDesc* result);
  static void ApplyDesc(const AEDesc* desc, const DescAction& fn);
  static void SumDesc(const AEDesc* desc, const DescFunction& fn, AEDesc* result);

  // "whose" comparisons of plain data.
  static bool CompareData(DescType op, const AEDesc* a, const AEDesc* b);
  // Coerces data in place to the requested type, a "type" or a list of them.
  static bool CoerceDescList(const AEDesc* requestedType, AEDesc* data);

  // Descriptor helpers; each raises the event manager's errors.
  static bool IsString(const AEDesc* desc);
  static bool IsNumber(const AEDesc* desc);
  static bool IsBoolean(const AEDesc* desc);
  static void CreateDesc(DescType type, const void* data, long size, AEDesc* out);
  static void CreateLongDesc(DescType type, long value, AEDesc* out);
  static void CreateBooleanDesc(bool value, AEDesc* out);
  static void CreateList(AEDesc* out);
  static void AppendDesc(AEDesc* list, const AEDesc* desc);
  static void AppendPtr(AEDesc* list, DescType type, const void* data, long size);
  static void GetNthDesc(const AEDesc* list, long n, DescType type, AEDesc* out);
  static long CountItems(const AEDesc* list);
  static void GetDescData(const AEDesc* desc, void* buffer, long size);
  static long GetDescLong(const AEDesc* desc);
  static bool GetDescBoolean(const AEDesc* desc);
  static void GetDescPoint(const AEDesc* desc, Point* point);
  static void GetDescRect(const AEDesc* desc, Rect* rect);
  static void GetDescAnyString(const AEDesc* desc, char* buffer, long max, bool lengthPrefixed);
  static void GetDescString(const AEDesc* desc, Str255 string, long max);
  static void GetDescStr(const AEDesc* desc, char* text, long max);
  static void CoerceDesc(DescType type, AEDesc* desc);
  static OSErr MayCoerceDesc(DescType type, AEDesc* desc);

  static const AEDesc nullDesc;

 private:
  unsigned long elementID = 0;
  CAppleEventObject* next = nullptr;  // older
  CAppleEventObject* prev = nullptr;  // newer
  bool temporary = false;
  bool listed = false;  // in the list and the id table

  static CAppleEventObject* head;
  static CAppleEventObject* stack[kMaxScopes];
  static short stackTop;
  static std::atomic<unsigned long> lastElementID;
  static short callbackFlags;
};

// Where the resolver copies a specifier it could not resolve.
extern AEDesc gTCLErrorDesc;

// Disposes of the descriptor when the scope ends, unless released.
class DescHolder {
 public:
  DescHolder() = default;
  explicit DescHolder(const AEDesc& d) : desc(d) {}
  DescHolder(const DescHolder&) = delete;
  DescHolder& operator=(const DescHolder&) = delete;
  ~DescHolder() { plat::AEDisposeDesc(&desc); }
  AEDesc* ptr() { return &desc; }
  AEDesc& get() { return desc; }
  AEDesc release() {
    AEDesc d = desc;
    desc = AEDesc{};
    return d;
  }

 private:
  AEDesc desc;
};
