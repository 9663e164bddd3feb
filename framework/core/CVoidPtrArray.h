#pragma once
// An array of untyped object pointers, with find, remove and reorder by
// value and walks with a callback. It never owns what it points to.
//
// Walks lock the array's changes for their duration: a callback's attempt
// to insert into or delete from the same array is ignored, so a callback
// that wants items removed collects them and removes them after the walk.
// Replacing and moving items are not locked.

#include <functional>

#include "framework/core/CArray.h"

class CVoidPtrArray : public CArray {
 public:
  explicit CVoidPtrArray(short blockSize);
  CVoidPtrArray(const CVoidPtrArray& other) = default;
  ~CVoidPtrArray() override = default;

  void* GetBasedOn(short classId) override;
  [[nodiscard]] CVoidPtrArray* Copy() override;

  // These take the pointer itself, not the address of a buffer holding it.
  void Add(void* p) override;
  void SetArrayItem(void* p, long index) override;

  void InsertAt(void* p, long index);
  // Directly after the first occurrence of `after`; when `after` is absent
  // the pointer goes in at position 2, behind the first item.
  void InsertAfter(void* p, void* after);

  // Null when n lies outside 1 .. count.
  void* NthItem(long n);
  void* FirstItem();
  void* LastItem();
  // 1-based, 0 when absent.
  long FindIndex(void* p);
  // 0-based, -1 when absent.
  long Offset(void* p);
  bool Includes(void* p);

  // Each acts on the first occurrence and does nothing when p is absent.
  void Remove(void* p);
  void BringFront(void* p);
  void SendBack(void* p);
  void MoveUp(void* p);
  void MoveDown(void* p);
  void MoveToIndex(void* p, long index);

  using Action = std::function<void(void*)>;
  using Action1 = std::function<void(void*, long)>;
  using Test = std::function<bool(void*)>;
  using Test1 = std::function<bool(void*, long)>;
  void DoForEach(const Action& fn);
  void DoForEach1(const Action1& fn, long param);
  void* FindItem(const Test& test);
  void* FirstSuccess(const Test& test) { return FindItem(test); }
  void* FindItem1(const Test1& test, long param);
  void* FirstSuccess1(const Test1& test, long param) { return FindItem1(test, param); }
  void* LastSuccess(const Test& test);
  void* LastSuccess1(const Test1& test, long param);

 protected:
  // The storage seen as a table of pointers, valid until it next moves.
  void** PointerItems() const { return items ? reinterpret_cast<void**>(*items) : nullptr; }
};
