#pragma once
// Shared pieces of the record-file tests: a scratch folder, the file's bytes
// read back independently of the layer, hand-built files, and record
// contents that check themselves.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "platform/memory/Memory.h"
#include "store/recordfile/CRecordFile.h"

namespace rftest {

using Bytes = std::vector<unsigned char>;

inline std::uint32_t U32(const Bytes& b, std::size_t at) {
  return std::uint32_t(b.at(at)) << 24 | std::uint32_t(b.at(at + 1)) << 16 |
         std::uint32_t(b.at(at + 2)) << 8 | std::uint32_t(b.at(at + 3));
}
inline void Put32(Bytes& b, std::size_t at, std::uint32_t v) {
  if (b.size() < at + 4) b.resize(at + 4);
  b[at] = static_cast<unsigned char>(v >> 24);
  b[at + 1] = static_cast<unsigned char>(v >> 16);
  b[at + 2] = static_cast<unsigned char>(v >> 8);
  b[at + 3] = static_cast<unsigned char>(v);
}

// Read in one piece: tests read whole files after every change, and byte by
// byte that was most of their time under the sanitizers.
inline Bytes ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return {};
  Bytes b(std::size_t(in.tellg()));
  in.seekg(0);
  in.read(reinterpret_cast<char*>(b.data()), std::streamsize(b.size()));
  b.resize(std::size_t(in.gcount()));
  return b;
}
inline void WriteFile(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// The header and used entries of a record file, read from its bytes.
struct OnDisk {
  std::uint32_t version = 0;
  std::uint32_t indexLength = 0;
  std::int32_t count = 0;
  std::vector<RecordIndex> entries;
  std::size_t fileLength = 0;
};
inline OnDisk Decode(const Bytes& b) {
  OnDisk d;
  d.fileLength = b.size();
  d.version = U32(b, 0);
  d.indexLength = U32(b, 4);
  d.count = std::int32_t(U32(b, 8));
  for (std::int32_t i = 0; i < d.count; ++i) {
    const std::size_t at = 12 + 16 * std::size_t(i);
    d.entries.push_back({std::int32_t(U32(b, at)), U32(b, at + 4), std::int32_t(U32(b, at + 8)),
                         std::int32_t(U32(b, at + 12))});
  }
  return d;
}

// A file built by hand: header, entries and `fileLength` bytes in all.
inline Bytes BuildFile(std::uint32_t version, std::uint32_t indexLength, const std::vector<RecordIndex>& entries,
                       std::size_t fileLength, std::optional<std::int32_t> count = std::nullopt) {
  Bytes b(fileLength, 0xEE);
  Put32(b, 0, version);
  Put32(b, 4, indexLength);
  Put32(b, 8, std::uint32_t(count.value_or(std::int32_t(entries.size()))));
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const std::size_t at = 12 + 16 * i;
    Put32(b, at, std::uint32_t(entries[i].recordID));
    Put32(b, at + 4, entries[i].recordType);
    Put32(b, at + 8, std::uint32_t(entries[i].offset));
    Put32(b, at + 12, std::uint32_t(entries[i].length));
  }
  b.resize(fileLength);
  return b;
}

// Record contents that say whose they are: id, version, length and a
// checksum, then bytes that follow from id and version.
inline Bytes Payload(std::int32_t id, std::uint32_t version, std::size_t length) {
  length = std::max<std::size_t>(length, 16);
  Bytes b(length);
  std::uint32_t x = std::uint32_t(id) * 2654435761u ^ version * 40503u;
  std::uint32_t sum = 2166136261u;
  for (std::size_t i = 16; i < length; ++i) {
    x = x * 1664525u + 1013904223u;
    b[i] = static_cast<unsigned char>(x >> 24);
    sum = (sum ^ b[i]) * 16777619u;
  }
  Put32(b, 0, std::uint32_t(id));
  Put32(b, 4, version);
  Put32(b, 8, std::uint32_t(length));
  Put32(b, 12, sum);
  return b;
}
struct Parsed {
  std::int32_t id = 0;
  std::uint32_t version = 0;
  friend bool operator==(const Parsed&, const Parsed&) = default;
};
inline std::optional<Parsed> ParsePayload(const unsigned char* p, std::size_t size) {
  if (size < 16) return std::nullopt;
  const Bytes head(p, p + 16);
  if (U32(head, 8) != size) return std::nullopt;
  const Bytes again = Payload(std::int32_t(U32(head, 0)), U32(head, 4), size);
  if (!std::equal(again.begin(), again.end(), p)) return std::nullopt;
  return Parsed{std::int32_t(U32(head, 0)), U32(head, 4)};
}

inline plat::Handle HandleOf(const Bytes& b) {
  plat::Handle h = plat::NewHandle(plat::Size(b.size()));
  if (!b.empty()) std::copy(b.begin(), b.end(), *h);
  return h;
}
inline Bytes BytesOf(const ObjRecord& r) {
  if (!r.data) return {};
  return Bytes(*r.data, *r.data + plat::GetHandleSize(r.data));
}

// A record owned by the test, released at the end of its scope.
struct Rec : ObjRecord {
  Rec() = default;
  Rec(plat::OSType t, std::int32_t i, const Bytes& b) {
    type = t;
    id = i;
    data = HandleOf(b);
  }
  ~Rec() { ForgetRecord(this); }
  Rec(const Rec&) = delete;
  Rec& operator=(const Rec&) = delete;
};

// A fresh folder for each test, removed afterwards. It lies in memory where
// the machine has such a file system: the tests flush after every change, and
// flushes to a busy disk would make them slow without proving more (a killed
// process loses nothing that reached the kernel).
class ScratchDir : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::filesystem::path memory = "/dev/shm";
    const bool inMemory = access(memory.c_str(), W_OK) == 0;
    std::string tmpl = ((inMemory ? memory : std::filesystem::temp_directory_path()) / "vq-recfile-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir = tmpl;
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  std::string PathOf(const std::string& name) const { return dir + "/" + name; }

  std::string dir;
};

constexpr plat::OSType kCust = plat::FourCC("Cust");
constexpr plat::OSType kNote = plat::FourCC("Note");

}  // namespace rftest
