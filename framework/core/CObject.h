#pragma once
// The framework's root class: nothing but a virtual destructor, so that any
// framework object can be held and deleted through a CObject pointer.

class CObject {
 public:
  CObject() = default;
  CObject(const CObject&) = default;
  CObject& operator=(const CObject&) = default;
  virtual ~CObject() = default;
};
