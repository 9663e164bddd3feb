/*
 * Turns change notices into a list a test can compare. Each call to ProviderChanged appends one
 * Notice to heard, and Reasons and Values copy one column of that list out in order of arrival.
 */
#pragma once
// A dependent that writes down every change notice it hears.

#include <functional>
#include <string>
#include <vector>

#include "framework/core/CCollaborator.h"
#include "platform/types.h"

struct Notice {
  CCollaborator* provider = nullptr;
  std::string reason;  // the four characters
  long value = 0;      // the first long the info points at
  friend bool operator==(const Notice&, const Notice&) = default;
};

class Recorder : public CCollaborator {
 public:
  void ProviderChanged(CCollaborator* provider, long reason, void* info) override {
    // A null info is stored as -1, so it reads the same as a notice that carried -1; any other
    // info must point at a readable long.
    heard.push_back({provider, plat::FourCCString(plat::OSType(reason)), info ? *static_cast<long*>(info) : -1});
    // The hook runs after the notice is stored, so it already finds that notice at the end of
    // heard.
    if (onNotice) onNotice(provider, reason);
  }
  std::vector<std::string> Reasons() const {
    std::vector<std::string> r;
    for (const auto& n : heard) r.push_back(n.reason);
    return r;
  }
  std::vector<long> Values() const {
    std::vector<long> v;
    for (const auto& n : heard) v.push_back(n.value);
    return v;
  }
  bool HasProviders() const { return providers != nullptr; }
  bool HasDependents() const { return dependents != nullptr; }

  std::vector<Notice> heard;
  std::function<void(CCollaborator*, long)> onNotice;
};
