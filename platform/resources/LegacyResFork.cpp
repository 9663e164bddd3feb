/*
 * Reads classic resources out of the AppleDouble companion that sits beside a file. Read loads the
 * companion, ReadAppleDouble finds the resource fork entry in it, and ReadFork walks the fork's
 * map to build the type and resource lists that the lookups search. Offsets and lengths come from
 * the file, so ranges are checked with Within before their bytes are used. Read and
 * ReadAppleDouble empty both lists first, and ReadFork fills them after the whole fork has been
 * accepted, so a failed read leaves them empty.
 */
#include "platform/resources/LegacyResFork.h"

#include <fstream>
#include <iterator>

namespace plat {

namespace {

constexpr UInt32 kAppleDoubleMagic = 0x00051607;
constexpr UInt32 kResourceForkEntry = 2;
constexpr std::size_t kAppleDoubleHeader = 26;
constexpr std::size_t kEntryBytes = 12;
constexpr std::size_t kForkHeader = 16;
constexpr std::size_t kMapHeader = 28;
constexpr std::size_t kTypeEntry = 8;
// Id (2 bytes), name offset (2), attributes (1), data offset (3) and 4 reserved bytes; the
// attributes and reserved bytes are not used here.
constexpr std::size_t kReferenceEntry = 12;
// Larger companions are not forks this program wrote preferences into.
constexpr std::uintmax_t kLargestCompanion = 64u << 20;

// Big-endian numbers at offsets that the caller has checked.
UInt32 U32(const std::string& s, std::size_t at) {
  // Going through UInt8 keeps bytes of 0x80 and up from being sign-extended where char is signed,
  // which would spoil the higher bits.
  return (UInt32(UInt8(s[at])) << 24) | (UInt32(UInt8(s[at + 1])) << 16) | (UInt32(UInt8(s[at + 2])) << 8) |
         UInt32(UInt8(s[at + 3]));
}
UInt32 U24(const std::string& s, std::size_t at) {
  return (UInt32(UInt8(s[at])) << 16) | (UInt32(UInt8(s[at + 1])) << 8) | UInt32(UInt8(s[at + 2]));
}
UInt16 U16(const std::string& s, std::size_t at) { return UInt16((UInt8(s[at]) << 8) | UInt8(s[at + 1])); }

// Whether [at, at + n) lies within `size`, without overflow.
bool Within(std::size_t at, std::size_t n, std::size_t size) { return at <= size && n <= size - at; }

}  // namespace

std::filesystem::path AppleDoublePath(const std::filesystem::path& file) {
  return file.parent_path() / ("._" + file.filename().string());
}

OSErr LegacyResFork::Read(const std::filesystem::path& file) {
  types.clear();
  resources.clear();
  const std::filesystem::path companion = AppleDoublePath(file);
  std::error_code ec;
  const auto size = std::filesystem::file_size(companion, ec);
  // A missing companion answers eofErr, as does one whose resource fork is absent or has no bytes,
  // so callers can tell "no fork" from a damaged one (mapReadErr).
  if (ec) return ec == std::errc::no_such_file_or_directory ? eofErr : ioErr;
  if (size > kLargestCompanion) return mapReadErr;
  std::ifstream in(companion, std::ios::binary);
  if (!in) return ioErr;
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return ReadAppleDouble(bytes);
}

OSErr LegacyResFork::ReadAppleDouble(const std::string& bytes) {
  types.clear();
  resources.clear();
  if (bytes.size() < kAppleDoubleHeader || U32(bytes, 0) != kAppleDoubleMagic) return mapReadErr;
  const std::size_t entries = U16(bytes, 24);
  if (!Within(kAppleDoubleHeader, entries * kEntryBytes, bytes.size())) return mapReadErr;
  for (std::size_t i = 0; i < entries; ++i) {
    const std::size_t at = kAppleDoubleHeader + i * kEntryBytes;
    if (U32(bytes, at) != kResourceForkEntry) continue;
    const std::size_t offset = U32(bytes, at + 4), length = U32(bytes, at + 8);
    if (!Within(offset, length, bytes.size())) return mapReadErr;
    if (length == 0) return eofErr;
    return ReadFork(bytes.substr(offset, length));
  }
  return eofErr;
}

OSErr LegacyResFork::ReadFork(const std::string& fork) {
  if (fork.size() < kForkHeader) return mapReadErr;
  const std::size_t dataOffset = U32(fork, 0), mapOffset = U32(fork, 4);
  const std::size_t dataLength = U32(fork, 8), mapLength = U32(fork, 12);
  if (!Within(dataOffset, dataLength, fork.size()) || !Within(mapOffset, mapLength, fork.size()) ||
      mapLength < kMapHeader)
    return mapReadErr;
  const std::string map = fork.substr(mapOffset, mapLength);
  // Both offsets count from the start of the map, not of the fork.
  const std::size_t typeList = U16(map, 24), nameList = U16(map, 26);
  if (!Within(typeList, 2, map.size())) return mapReadErr;
  // Counts are stored as one less than the number: a stored 2 means 3 types. Widening before the
  // addition keeps 0xFFFF from wrapping to 0.
  const std::size_t typeCount = std::size_t(U16(map, typeList)) + 1;
  // An empty fork stores a count of -1, which reads as 0xFFFF.
  if (U16(map, typeList) == 0xFFFF) return noErr;
  if (!Within(typeList + 2, typeCount * kTypeEntry, map.size())) return mapReadErr;
  std::vector<OSType> newTypes;
  std::vector<LegacyResource> found;
  for (std::size_t t = 0; t < typeCount; ++t) {
    const std::size_t entry = typeList + 2 + t * kTypeEntry;
    const OSType type = U32(map, entry);
    const std::size_t count = std::size_t(U16(map, entry + 4)) + 1;
    // The reference offset counts from the type list's start, its count field included. With one
    // type and the list at 28, a stored offset of 10 gives 38, just past the 2-byte count and the
    // 8-byte entry.
    const std::size_t refs = typeList + U16(map, entry + 6);
    if (!Within(refs, count * kReferenceEntry, map.size())) return mapReadErr;
    newTypes.push_back(type);
    for (std::size_t r = 0; r < count; ++r) {
      const std::size_t ref = refs + r * kReferenceEntry;
      LegacyResource res;
      res.type = type;
      res.id = SInt16(U16(map, ref));
      const UInt16 nameOffset = U16(map, ref + 2);
      if (nameOffset != 0xFFFF) {
        const std::size_t at = nameList + nameOffset;
        if (!Within(at, 1, map.size())) return mapReadErr;
        const std::size_t len = UInt8(map[at]);
        if (!Within(at + 1, len, map.size())) return mapReadErr;
        res.name = map.substr(at + 1, len);
      }
      // The data offset follows the attributes byte and counts from the start of the data section.
      // With dataOffset 256 and dataAt 10, the 4-byte length is read at 266 and the contents start
      // at 270.
      const std::size_t dataAt = U24(map, ref + 5);
      if (!Within(dataAt, 4, dataLength)) return mapReadErr;
      const std::size_t length = U32(fork, dataOffset + dataAt);
      if (!Within(dataAt + 4, length, dataLength)) return mapReadErr;
      const char* start = fork.data() + dataOffset + dataAt + 4;
      res.data.assign(start, start + length);
      found.push_back(std::move(res));
    }
  }
  types = std::move(newTypes);
  resources = std::move(found);
  return noErr;
}

OSType LegacyResFork::GetIndType(int index) const {
  return index >= 1 && index <= CountTypes() ? types[std::size_t(index - 1)] : 0;
}

int LegacyResFork::CountResources(OSType type) const {
  int n = 0;
  for (const auto& r : resources) n += r.type == type;
  return n;
}

// `index` counts from 1 among the resources of this type: it is decremented on a type match alone,
// so 2 skips the first match and stops at the second. The pointer refers into the list and must
// not be used after another read replaces it.
const LegacyResource* LegacyResFork::GetIndResource(OSType type, int index) const {
  if (index < 1) return nullptr;
  for (const auto& r : resources)
    if (r.type == type && --index == 0) return &r;
  return nullptr;
}

const LegacyResource* LegacyResFork::Get(OSType type, SInt16 id) const {
  for (const auto& r : resources)
    if (r.type == type && r.id == id) return &r;
  return nullptr;
}

// Moves the bytes out but leaves the entry, so the resource is still counted and found by id, now
// without data. An empty result can mean a missing resource, an empty one, or one already
// detached.
std::vector<UInt8> LegacyResFork::Detach(OSType type, SInt16 id) {
  for (auto& r : resources)
    if (r.type == type && r.id == id) return std::move(r.data);
  return {};
}

}  // namespace plat
