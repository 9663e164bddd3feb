/*
 * Puts a typed face on CVoidPtrArray without storing anything itself. Each method converts between
 * T* and void* and leaves the work to the base method of the same name or, for FirstSuccess and
 * FirstSuccess1, to the matching find method. Callbacks are wrapped in the same way, so callers
 * see T* throughout.
 */
#pragma once
// The typed form of the pointer array. Pointers go in as T*, so an object
// of a class derived from T is stored by its T part and comes back as the
// same T*. Each instantiation has a class id of its own.

#include "framework/core/CVoidPtrArray.h"
#include "framework/core/ClassIds.h"

template <class T>
class CPtrArray : public CVoidPtrArray {
 public:
  explicit CPtrArray(short blockSize) : CVoidPtrArray(blockSize) {}
  CPtrArray(const CPtrArray& other) = default;
  ~CPtrArray() override = default;

  static short ClassId() {
    // Made on the first call and kept from then on, one for each T. CList has its own ClassId, so
    // a list answers to both its own id and this one.
    static const short id = NewPtrArrayClassId();
    return id;
  }

  void* GetBasedOn(short classId) override {
    return classId == ClassId() ? this : CVoidPtrArray::GetBasedOn(classId);
  }
  // A subclass has to override this again, as CList does, or its copy would be a plain CPtrArray.
  [[nodiscard]] CPtrArray* Copy() override { return new CPtrArray(*this); }

  // The argument becomes a T* before it becomes a void*. With multiple inheritance the T part may
  // lie at another address than the whole object, so handing a derived pointer straight to the
  // base would store an address that NthItem reads back wrongly.
  void Add(T* p) { CVoidPtrArray::Add(static_cast<void*>(p)); }
  void SetArrayItem(T* p, long index) { CVoidPtrArray::SetArrayItem(static_cast<void*>(p), index); }
  void InsertAt(T* p, long index) { CVoidPtrArray::InsertAt(static_cast<void*>(p), index); }
  void InsertAfter(T* p, T* after) { CVoidPtrArray::InsertAfter(static_cast<void*>(p), static_cast<void*>(after)); }

  // This cast is right only for pointers that went in as T*. A null stays null.
  T* NthItem(long n) { return static_cast<T*>(CVoidPtrArray::NthItem(n)); }
  T* FirstItem() { return static_cast<T*>(CVoidPtrArray::FirstItem()); }
  T* LastItem() { return static_cast<T*>(CVoidPtrArray::LastItem()); }
  long FindIndex(T* p) { return CVoidPtrArray::FindIndex(static_cast<void*>(p)); }
  long Offset(T* p) { return CVoidPtrArray::Offset(static_cast<void*>(p)); }
  bool Includes(T* p) { return CVoidPtrArray::Includes(static_cast<void*>(p)); }

  void Remove(T* p) { CVoidPtrArray::Remove(static_cast<void*>(p)); }
  void BringFront(T* p) { CVoidPtrArray::BringFront(static_cast<void*>(p)); }
  void SendBack(T* p) { CVoidPtrArray::SendBack(static_cast<void*>(p)); }
  void MoveUp(T* p) { CVoidPtrArray::MoveUp(static_cast<void*>(p)); }
  void MoveDown(T* p) { CVoidPtrArray::MoveDown(static_cast<void*>(p)); }
  void MoveToIndex(T* p, long index) { CVoidPtrArray::MoveToIndex(static_cast<void*>(p), index); }

  void DoForEach(const std::function<void(T*)>& fn) {
    // The wrapper holds fn by reference, which is enough for use during this call but not for
    // keeping it afterwards.
    CVoidPtrArray::DoForEach([&fn](void* p) { fn(static_cast<T*>(p)); });
  }
  void DoForEach1(const std::function<void(T*, long)>& fn, long param) {
    // The wrapper passes on the long it receives, so fn needs no captured state for it.
    CVoidPtrArray::DoForEach1([&fn](void* p, long n) { fn(static_cast<T*>(p), n); }, param);
  }
  T* FindItem(const std::function<bool(T*)>& test) {
    return static_cast<T*>(CVoidPtrArray::FindItem([&test](void* p) { return test(static_cast<T*>(p)); }));
  }
  T* FirstSuccess(const std::function<bool(T*)>& test) { return FindItem(test); }
  T* FindItem1(const std::function<bool(T*, long)>& test, long param) {
    return static_cast<T*>(
        CVoidPtrArray::FindItem1([&test](void* p, long n) { return test(static_cast<T*>(p), n); }, param));
  }
  T* FirstSuccess1(const std::function<bool(T*, long)>& test, long param) { return FindItem1(test, param); }
  T* LastSuccess(const std::function<bool(T*)>& test) {
    return static_cast<T*>(CVoidPtrArray::LastSuccess([&test](void* p) { return test(static_cast<T*>(p)); }));
  }
  T* LastSuccess1(const std::function<bool(T*, long)>& test, long param) {
    return static_cast<T*>(
        CVoidPtrArray::LastSuccess1([&test](void* p, long n) { return test(static_cast<T*>(p), n); }, param));
  }
};
