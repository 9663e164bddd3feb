/*
 * Turns a list of resources into one run of bytes and back. The encoder writes a 12-byte header
 * and then the entries end to end, numbers high byte first; the decoder walks the same layout with
 * a Reader and compares each length with the bytes left before it reads on. Data travels as JSON
 * text or, when it is a lone hex object, as the raw bytes it spells. The decoder gathers entries
 * in a local list and fills the caller's only once the whole input has passed, so a refused file
 * leaves that list as it was.
 */
#include "platform/resources/ResourceFileForm_p.h"

#include <algorithm>
#include <set>
#include <utility>

#include "platform/text/Utf8.h"

namespace plat::resources_p {
namespace {

constexpr char kMagic[] = "VQRs";
constexpr UInt16 kVersion = 1;
// Magic 4, version 2, a zero word 2, entry count 4.
constexpr std::size_t kHeaderSize = 12;
// Type, id, name length, kind and data length: the least an entry takes.
constexpr std::size_t kEntryMinimum = 4 + 2 + 1 + 1 + 4;
constexpr UInt8 kKindJson = 0;
constexpr UInt8 kKindBytes = 1;
constexpr OSType kStringListType = FourCC("STR#");

void Put16(std::string& out, UInt16 v) {
  out.push_back(char(v >> 8));
  out.push_back(char(v & 0xFF));
}
void Put32(std::string& out, UInt32 v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(char((v >> shift) & 0xFF));
}

// Raw bytes when the data is exactly { "hex": "..." } of valid digits.
bool AsBytes(const nlohmann::json& data, std::string* bytes) {
  // An object with a second member must go out as JSON: the raw kind has room for the bytes alone,
  // and the other member would be lost.
  if (!data.is_object() || data.size() != 1 || !data.contains("hex") || !data["hex"].is_string()) return false;
  const std::string& hex = data["hex"].get_ref<const std::string&>();
  if (hex.size() % 2) return false;
  auto digit = [](char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  bytes->clear();
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    const int hi = digit(hex[i]), lo = digit(hex[i + 1]);
    if (hi < 0 || lo < 0) return false;
    bytes->push_back(char(hi * 16 + lo));
  }
  return true;
}

// Upper-case digits whatever the source had: "0a" is stored as the byte 10 and comes back as "0A".
std::string ToHex(const std::string& bytes) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string hex;
  for (unsigned char c : bytes) {
    hex.push_back(kDigits[c >> 4]);
    hex.push_back(kDigits[c & 0xF]);
  }
  return hex;
}

// Get does no bounds check of its own, so callers compare Left() with what they are about to read.
// Keeping `at` within the input also keeps the unsigned subtraction in Left() from wrapping. The
// input is held by reference and must outlive the Reader.
struct Reader {
  const std::string& in;
  std::size_t at = 0;
  std::size_t Left() const { return in.size() - at; }
  UInt32 Get(int bytes) {
    UInt32 v = 0;
    for (int i = 0; i < bytes; ++i) v = (v << 8) | static_cast<unsigned char>(in[at++]);
    return v;
  }
};

}  // namespace

std::string EncodeResourceFile(const std::vector<Resource>& resources) {
  std::string out(kMagic, 4);
  Put16(out, kVersion);
  Put16(out, 0);
  Put32(out, UInt32(resources.size()));
  for (const Resource& r : resources) {
    Put32(out, r.type);
    Put16(out, UInt16(r.id));
    // A longer name is cut, on a character boundary.
    const std::string name(Utf8Cut(r.name, 255));
    out.push_back(char(name.size()));
    out += name;
    std::string data;
    const bool raw = AsBytes(r.data, &data);
    // Also replaces whatever AsBytes gathered before it met a bad digit. Null data becomes zero
    // bytes, which the decoder turns back into null.
    if (!raw) data = r.data.is_null() ? std::string() : r.data.dump();
    out.push_back(char(raw ? kKindBytes : kKindJson));
    Put32(out, UInt32(data.size()));
    out += data;
  }
  return out;
}

bool DecodeResourceFile(const std::string& bytes, std::vector<Resource>* out, std::string* why) {
  Reader in{bytes};
  if (in.Left() < kHeaderSize || bytes.compare(0, 4, kMagic) != 0) {
    *why = "not a resource file";
    return false;
  }
  in.at = 4;
  if (in.Get(2) != kVersion) {
    *why = "a resource file of another version";
    return false;
  }
  in.Get(2);
  const UInt32 count = in.Get(4);
  // Stops a false count before the loop starts. With 30 bytes after the header, 30 / 12 allows at
  // most 2 entries; dividing avoids the overflow that multiplying the count could bring.
  if (count > in.Left() / kEntryMinimum) {
    *why = "more entries than the file holds";
    return false;
  }
  std::vector<Resource> resources;
  std::set<std::pair<OSType, SInt16>> seen;
  for (UInt32 i = 0; i < count; ++i) {
    // Needed again for each entry, since the count check assumed the smallest size and earlier
    // names and data may have used up the bytes.
    if (in.Left() < kEntryMinimum) {
      *why = "an entry is cut short";
      return false;
    }
    Resource r;
    r.type = in.Get(4);
    r.id = SInt16(in.Get(2));
    const std::size_t nameLength = in.Get(1);
    // The 5 covers the kind byte and the data length, so both reads after the name stay inside the
    // input.
    if (in.Left() < nameLength + 5) {
      *why = "an entry's name is cut short";
      return false;
    }
    r.name = bytes.substr(in.at, nameLength);
    in.at += nameLength;
    const UInt8 kind = UInt8(in.Get(1));
    const std::size_t dataLength = in.Get(4);
    if (dataLength > in.Left()) {
      *why = "an entry's data is cut short";
      return false;
    }
    const std::string data = bytes.substr(in.at, dataLength);
    in.at += dataLength;
    if (kind == kKindBytes) {
      r.data = {{"hex", ToHex(data)}};
    } else if (kind == kKindJson) {
      if (!data.empty()) {
        r.data = nlohmann::json::parse(data, nullptr, /*allow_exceptions=*/false);
        if (r.data.is_discarded()) {
          *why = "an entry's data is damaged";
          return false;
        }
      }
    } else {
      *why = "an entry of an unknown kind";
      return false;
    }
    // Readers take a string list's items as text, as the sources promise.
    if (r.type == kStringListType &&
        (!r.data.is_array() || !std::all_of(r.data.begin(), r.data.end(), [](const auto& s) { return s.is_string(); }))) {
      *why = "a string list holds more than strings";
      return false;
    }
    // Type and id together form the key; the same id under two types is fine.
    if (!seen.insert({r.type, r.id}).second) {
      *why = "a resource is in the file twice";
      return false;
    }
    resources.push_back(std::move(r));
  }
  if (in.Left() != 0) {
    *why = "bytes after the last entry";
    return false;
  }
  *out = std::move(resources);
  return true;
}

}  // namespace plat::resources_p
