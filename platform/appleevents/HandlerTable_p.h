#pragma once
// The callbacks installed under a pair of codes, either of which may be
// typeWildCard: the event handlers and the object accessors. Private to
// platform/appleevents.

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

#include "platform/appleevents/AEDesc.h"

namespace plat {

template <class Proc>
class HandlerTable {
 public:
  struct Entry {
    OSType first = 0;
    OSType second = 0;
    Proc proc = nullptr;
    SInt32 refcon = 0;
  };

  // A second install under the same pair replaces the first.
  OSErr Install(OSType first, OSType second, Proc proc, SInt32 refcon) {
    if (!proc) return paramErr;
    const Entry entry{first, second, proc, refcon};
    if (const std::size_t i = IndexOf(first, second); i < entries.size()) entries[i] = entry;
    else entries.push_back(entry);
    return noErr;
  }

  // A null proc removes whatever is installed under the pair; false when
  // nothing (or another proc) is.
  bool Remove(OSType first, OSType second, Proc proc) {
    const std::size_t i = IndexOf(first, second);
    if (i == entries.size() || (proc && entries[i].proc != proc)) return false;
    entries.erase(entries.begin() + std::ptrdiff_t(i));
    return true;
  }

  // Only the entry installed under exactly this pair.
  const Entry* Find(OSType first, OSType second) const {
    const std::size_t i = IndexOf(first, second);
    return i < entries.size() ? &entries[i] : nullptr;
  }

  // The entry for the pair, else the nearest wildcard one: (first, any),
  // then (any, second), then (any, any).
  const Entry* Lookup(OSType first, OSType second) const {
    for (auto [f, s] : {std::pair{first, second}, {first, typeWildCard}, {typeWildCard, second},
                        {typeWildCard, typeWildCard}})
      if (const Entry* e = Find(f, s)) return e;
    return nullptr;
  }

 private:
  // entries.size() when nothing is installed under the pair.
  std::size_t IndexOf(OSType first, OSType second) const {
    auto it = std::find_if(entries.begin(), entries.end(),
                           [=](const Entry& e) { return e.first == first && e.second == second; });
    return std::size_t(it - entries.begin());
  }

  std::vector<Entry> entries;
};

}  // namespace plat
