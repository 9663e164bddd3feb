#pragma once
// The environment link that starts every drawing with a normal pen.

#include "framework/views/CEnvirons.h"

class CEnvironment : public CEnvirons {
 public:
  CEnvironment() = default;
  CEnvironment(const CEnvironment& other) = default;
  ~CEnvironment() override = default;

  void* GetBasedOn(short classId) override;
  [[nodiscard]] CEnvironment* Copy() override;
  // Pen size 1 by 1, pattern copy, black pattern.
  void Restore() override;
};
