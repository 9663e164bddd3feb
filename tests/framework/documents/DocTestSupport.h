#pragma once
// Helpers the document tests share: the code a failure raises, and blocks
// made from bytes and read back as bytes.

#include <cstring>
#include <string>
#include <string_view>

#include "tests/framework/core/FailureCode.h"
#include "framework/core/Failures.h"
#include "platform/memory/Memory.h"


// A new block holding `bytes`, owned by the caller.
inline plat::Handle HandleOf(std::string_view bytes) {
  plat::Handle h = plat::NewHandle(plat::Size(bytes.size()));
  if (!bytes.empty()) std::memcpy(*h, bytes.data(), bytes.size());
  return h;
}

// The block's bytes; none for a null block.
inline std::string HandleBytes(plat::Handle h) {
  return h ? std::string(*h, std::size_t(plat::GetHandleSize(h))) : std::string();
}
