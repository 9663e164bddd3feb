#pragma once
// A list of T pointers: a pointer array with a class id of its own, so
// kind tests can tell a list from a plain pointer array of the same T.

#include "framework/core/CPtrArray.h"

template <class T>
class CList : public CPtrArray<T> {
 public:
  explicit CList(short blockSize) : CPtrArray<T>(blockSize) {}
  CList(const CList& other) = default;
  ~CList() override = default;

  static short ClassId() {
    static const short id = NewPtrArrayClassId();
    return id;
  }

  void* GetBasedOn(short classId) override {
    return classId == ClassId() ? this : CPtrArray<T>::GetBasedOn(classId);
  }
  [[nodiscard]] CList* Copy() override { return new CList(*this); }
};
