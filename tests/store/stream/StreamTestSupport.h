#pragma once
// Streams built from and compared with bytes written out in hex.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "framework/core/CException.h"
#include "platform/memory/Memory.h"
#include "store/stream/CDBStream.h"

namespace streamtest {

using Bytes = std::vector<unsigned char>;

// "00 0a ff" and the like; spaces are ignored.
inline Bytes Hex(const std::string& text) {
  Bytes out;
  std::string digits;
  for (char c : text)
    if (c != ' ') digits += c;
  for (std::size_t i = 0; i + 1 < digits.size(); i += 2) out.push_back((unsigned char)std::stoul(digits.substr(i, 2), nullptr, 16));
  return out;
}

inline Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

inline Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

inline Bytes Word(unsigned long v) {
  return {(unsigned char)(v >> 24), (unsigned char)(v >> 16), (unsigned char)(v >> 8), (unsigned char)v};
}

// Every byte a stream holds, version word included.
inline Bytes AllBytes(const CDBStream& s) {
  Handle h = s.GetDBHandle();
  if (!h) return {};
  return Bytes(*h, *h + s.GetStoredLength());
}

// What was stored after the version word.
inline Bytes Payload(const CDBStream& s) {
  Bytes all = AllBytes(s);
  return Bytes(all.begin() + 4, all.end());
}

inline std::string ToHex(const Bytes& b) {
  std::string out;
  char buf[4];
  for (unsigned char c : b) {
    std::snprintf(buf, sizeof buf, "%02X ", c);
    out += buf;
  }
  return out;
}

// A stream to read: the version word, then `payload`.
inline std::unique_ptr<CDBStream> Reading(long version, const Bytes& payload) {
  Bytes all = Cat({Word((unsigned long)version), payload});
  return std::make_unique<CDBStream>(reinterpret_cast<const char*>(all.data()), long(all.size()));
}

}  // namespace streamtest
