#pragma once
// The plain data types that the framework's interfaces share with the
// platform layer. Field layouts follow what the stored formats need: a point
// is (v, h), a rectangle is (top, left, bottom, right), all 16-bit.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace plat {

using Boolean = bool;
using SInt8 = std::int8_t;
using UInt8 = std::uint8_t;
using SInt16 = std::int16_t;
using UInt16 = std::uint16_t;
using SInt32 = std::int32_t;
using UInt32 = std::uint32_t;
using SInt64 = std::int64_t;
using UInt64 = std::uint64_t;
using OSErr = std::int16_t;
using OSStatus = std::int32_t;
using Size = long;
using Ptr = char*;
using Handle = char**;

// A four-character code, stored big-endian: 'TEXT' is 0x54455854.
using OSType = std::uint32_t;
using ResType = OSType;
using DescType = OSType;

// Makes a four-character code from exactly four bytes of text.
constexpr OSType FourCC(const char (&s)[5]) {
  return (OSType(UInt8(s[0])) << 24) | (OSType(UInt8(s[1])) << 16) |
         (OSType(UInt8(s[2])) << 8) | OSType(UInt8(s[3]));
}
// Four bytes of text, or 0 when the text is not exactly four bytes long.
OSType FourCCFrom(std::string_view s);
// The four characters, as they would be printed in a message or a log.
std::string FourCCString(OSType t);

// Error codes of the platform's services, by their meaning.
enum : OSErr {
  noErr = 0,
  paramErr = -50,
  dskFulErr = -34,
  nsvErr = -35,
  ioErr = -36,
  bdNamErr = -37,
  fnOpnErr = -38,
  eofErr = -39,
  posErr = -40,
  tmfoErr = -42,
  fnfErr = -43,
  wPrErr = -44,
  fBsyErr = -47,
  dupFNErr = -48,
  opWrErr = -49,
  rfNumErr = -51,
  permErr = -54,
  wrPermErr = -61,
  dirNFErr = -120,
  memFullErr = -108,
  nilHandleErr = -109,
  memWZErr = -111,
  resNotFound = -192,
  resFNotFound = -193,
  mapReadErr = -199,
  userCanceledErr = -128,
  procNotFound = -600,
  errAECoercionFail = -1700,
  errAEDescNotFound = -1701,
  errAEWrongDataType = -1703,
  errAEEventNotHandled = -1708,
  errAEParamMissed = -1715,
};

struct Point {
  SInt16 v = 0;
  SInt16 h = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

struct Rect {
  SInt16 top = 0;
  SInt16 left = 0;
  SInt16 bottom = 0;
  SInt16 right = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  bool Empty() const { return bottom <= top || right <= left; }
  bool Contains(Point p) const { return p.v >= top && p.v < bottom && p.h >= left && p.h < right; }
  friend bool operator==(const Rect&, const Rect&) = default;
};

// A coordinate kept within the 16 bits that rectangles and points hold.
inline SInt16 Clamp16(SInt64 n) { return SInt16(n < -32768 ? -32768 : n > 32767 ? 32767 : n); }

// 16 bits a channel, 0 to 0xFFFF.
struct RGBColor {
  UInt16 red = 0;
  UInt16 green = 0;
  UInt16 blue = 0;
  friend bool operator==(const RGBColor&, const RGBColor&) = default;
};
constexpr RGBColor kRGBWhite{0xFFFF, 0xFFFF, 0xFFFF};
constexpr RGBColor kRGBBlack{0, 0, 0};

// Length-prefixed strings: byte 0 holds the length. Text is UTF-8, so a cut
// to the capacity always falls on a character boundary (see platform/text).
using Str255 = unsigned char[256];
using Str63 = unsigned char[64];
using Str31 = unsigned char[32];
using Str15 = unsigned char[16];
using StringPtr = unsigned char*;
using ConstStringPtr = const unsigned char*;

// A file or folder: the volume, the id of the folder that holds it, and its
// name. The name is UTF-8 and may take all 255 bytes a Linux name can have,
// so every file on disk can be named; stored references keep their own,
// shorter form.
struct FSSpec {
  SInt16 vRefNum = 0;
  SInt32 parID = 0;
  Str255 name = {};
};

// A file's type, creator and finder flags, as the program shows and stores
// them.
struct FInfo {
  OSType fdType = 0;
  OSType fdCreator = 0;
  UInt16 fdFlags = 0;
  Point fdLocation;
  SInt16 fdFldr = 0;
  friend bool operator==(const FInfo&, const FInfo&) = default;
};

}  // namespace plat
