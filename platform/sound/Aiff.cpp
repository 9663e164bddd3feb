/*
 * Turns an AIFF or uncompressed AIFF-C file held in memory into 16-bit samples. One pass over the
 * chunks takes the format from COMM and the place of the data from SSND, in either order; the
 * checks that need both, and the conversion, wait until the pass is over. Chunk lengths are
 * checked against what remains before the bodies are read, and `out` is written only on success.
 */
#include "platform/sound/Sounds.h"

// The AIFF reader, on its own so the fuzz target can take it without the
// audio device. FORMATS.md describes the file.

#include <algorithm>
#include <cmath>
#include <optional>

namespace plat {

namespace {

std::uint32_t Be32(const std::uint8_t* p) {
  return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}
std::uint16_t Be16(const std::uint8_t* p) { return std::uint16_t(p[0] << 8 | p[1]); }

bool IsId(const std::uint8_t* p, const char* id) { return std::equal(p, p + 4, id); }

// An 80-bit extended number: sign and 15-bit exponent, then a 64-bit
// mantissa whose top bit is the integer part.
double Extended(const std::uint8_t* p) {
  const int exponent = ((p[0] & 0x7F) << 8) | p[1];
  std::uint64_t mantissa = 0;
  for (int i = 2; i < 10; ++i) mantissa = mantissa << 8 | p[i];
  if (exponent == 0x7FFF) return NAN;
  // The 63 puts the binary point just behind the mantissa's top bit. For 44100 Hz the exponent is
  // 16398 and the mantissa is 0xAC44 followed by twelve zero digits, which is 44100 * 2^48; 16398
  // - 16383 - 63 is -48, so the result is 44100.
  const double value = std::ldexp(double(mantissa), exponent - 16383 - 63);
  return (p[0] & 0x80) ? -value : value;
}

struct Comm {
  int channels = 0;
  std::uint32_t frames = 0;
  int bits = 0;
  double rate = 0;
  bool littleEndian = false;
};

}  // namespace

bool ReadAiff(const std::uint8_t* data, std::size_t size, SoundSamples* out) {
  if (!data || size < 12 || !IsId(data, "FORM")) return false;
  const std::uint32_t formLength = Be32(data + 4);
  // A length of at least 4 covers the form type, so `end` is at least 12 and `end - at` cannot
  // wrap when the loop starts.
  if (formLength < 4 || formLength > size - 8) return false;
  const bool aifc = IsId(data + 8, "AIFC");
  if (!aifc && !IsId(data + 8, "AIFF")) return false;
  const std::size_t end = 8 + std::size_t(formLength);
  std::optional<Comm> comm;
  const std::uint8_t* sound = nullptr;
  std::size_t soundLength = 0;
  std::size_t at = 12;
  while (end - at >= 8) {
    const std::uint8_t* chunk = data + at;
    const std::size_t length = Be32(chunk + 4);
    if (length > end - at - 8) return false;
    const std::uint8_t* body = chunk + 8;
    if (IsId(chunk, "COMM")) {
      if (length < (aifc ? 22u : 18u)) return false;
      Comm c;
      c.channels = Be16(body);
      c.frames = Be32(body + 2);
      c.bits = Be16(body + 6);
      c.rate = Extended(body + 8);
      if (aifc) {
        if (IsId(body + 18, "sowt")) {
          c.littleEndian = true;
        } else if (!IsId(body + 18, "NONE") && !IsId(body + 18, "twos")) {
          return false;
        }
      }
      comm = c;
    } else if (IsId(chunk, "SSND")) {
      if (length < 8) return false;
      const std::uint32_t offset = Be32(body);
      if (offset > length - 8) return false;
      sound = body + 8 + offset;
      soundLength = length - 8 - offset;
    }
    // Chunks start on even offsets: a length of 5 takes 8 + 5 + 1 = 14 bytes.
    at += 8 + length + (length & 1);
    if (at > end) break;  // a pad byte missing at the very end is harmless
  }
  if (!comm || !sound) return false;
  const Comm& c = *comm;
  if (c.channels < 1 || c.channels > 8 || c.bits < 1 || c.bits > 32) return false;
  // Written as a negated range so that NaN, which fails both comparisons, is refused too.
  if (!(c.rate >= 1 && c.rate <= 1'000'000)) return false;
  const std::size_t bytes = std::size_t((c.bits + 7) / 8);
  const std::size_t frameBytes = bytes * std::size_t(c.channels);
  // Dividing the length, not multiplying the frame count, keeps a huge count from overflowing.
  if (c.frames > soundLength / frameBytes) return false;
  SoundSamples s;
  s.rate = int(std::lround(c.rate));
  s.channels = c.channels;
  const std::size_t count = std::size_t(c.frames) * std::size_t(c.channels);
  s.samples.resize(count);
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t* p = sound + i * bytes;
    // The most significant byte carries the top 8 bits of a 16-bit sample.
    const std::uint8_t high = c.littleEndian ? p[bytes - 1] : p[0];
    const std::uint8_t low = bytes > 1 ? (c.littleEndian ? p[bytes - 2] : p[1]) : 0;
    // Wider samples lose their lower bytes, and one-byte samples get a zero low byte: 0x80 becomes
    // 0x8000, which is -32768.
    s.samples[i] = std::int16_t(std::uint16_t(high << 8 | low));
  }
  *out = std::move(s);
  return true;
}

}  // namespace plat
