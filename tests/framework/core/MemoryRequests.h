#pragma once
// An application that writes down each time it is told whether the
// allocation in progress may fail, and keeps the setting as any
// application does.

#include <vector>

#include "framework/app/CApplication.h"

class MemoryRequests : public CApplication {
 public:
  void RequestMemory(bool mayFail) override {
    requests.push_back(mayFail);
    CApplication::RequestMemory(mayFail);
  }
  std::vector<bool> requests;
};
