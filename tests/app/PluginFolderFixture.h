#pragma once
// Plug-in files as a user drops them into the Plug-ins folder: a resource
// file of the program's own form, typed by its extension and its stored
// type, with descriptions whose big-endian fields the test sets.

#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/resources/Resource.h"
#include "platform/resources/Resources.h"

namespace plugintest {

using Bytes = std::vector<std::uint8_t>;

struct PluginResource {
  plat::OSType type;
  plat::SInt16 id;
  Bytes bytes;
};

// `size` bytes, each its offset's low byte unless set below, so that a
// field converted by mistake shows.
inline Bytes Description(std::size_t size) {
  Bytes bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = std::uint8_t(i & 0x7F);
  return bytes;
}
inline void PutU16(Bytes& bytes, std::size_t at, std::uint16_t value) {
  bytes.at(at) = std::uint8_t(value >> 8);
  bytes.at(at + 1) = std::uint8_t(value);
}
inline void PutU32(Bytes& bytes, std::size_t at, std::uint32_t value) {
  PutU16(bytes, at, std::uint16_t(value >> 16));
  PutU16(bytes, at + 2, std::uint16_t(value));
}

inline std::string Hex(const Bytes& bytes) {
  static const char digits[] = "0123456789ABCDEF";
  std::string text;
  for (std::uint8_t b : bytes) {
    text += digits[b >> 4];
    text += digits[b & 15];
  }
  return text;
}

// Writes the plug-in file with mode 0644, as its owner installs it.
inline void WritePlugin(const std::filesystem::path& file, plat::OSType type,
                        const std::vector<PluginResource>& resources) {
  const plat::SInt16 ref = plat::NewResourceFile(file, type, plat::FourCC("VQpl"));
  for (const PluginResource& r : resources)
    plat::AddFileResource(ref, plat::Resource{r.type, r.id, "", {{"hex", Hex(r.bytes)}}});
  plat::CloseResFile(ref);
  ::chmod(file.c_str(), 0644);
}

// A plug-in folder only its owner may change.
inline void MakePluginFolder(const std::filesystem::path& folder) {
  std::filesystem::create_directories(folder);
  ::chmod(folder.c_str(), 0755);
}

}  // namespace plugintest
