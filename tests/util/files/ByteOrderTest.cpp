/*
 * Checks that PCNum turns values between the machine's byte order and big-endian storage by
 * reversing bytes in place, so one call serves for both writing and reading. ExpectRoundTrip
 * compares the raw memory after a first call with the expected stored bytes, and after a second
 * call with the original. Plain buffers and the rectangle helpers, which convert into a separate
 * result, are checked apart.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "util/files/ByteOrder.h"

namespace byte_order_test {

// The bytes as they lie in memory.
template <typename T>
std::string Bytes(const T& v) {
  // The size is passed because the values hold zero bytes, at which a C string would end.
  return std::string(reinterpret_cast<const char*>(&v), sizeof v);
}

template <typename T>
void ExpectRoundTrip(T v, const std::string& stored) {
  T w = v;
  PCNum(&w);
  EXPECT_EQ(Bytes(w), stored) << "stored big-endian";
  PCNum(&w);
  EXPECT_EQ(Bytes(w), Bytes(v)) << "a second call restores";
}

// These expectations hold on the little-endian machines the program runs on.
TEST(ByteOrderTest, ValuesRoundTripThroughTheStoredOrder) {
  std::int32_t l = 0x01020304;
  PCNum(&l);
  EXPECT_EQ(l, 0x04030201);

  ExpectRoundTrip<std::int16_t>(0x0102, std::string("\x01\x02", 2));
  ExpectRoundTrip<std::uint16_t>(0xFFFE, std::string("\xFF\xFE", 2));
  ExpectRoundTrip<std::int32_t>(-2, std::string("\xFF\xFF\xFF\xFE", 4));
  ExpectRoundTrip<std::uint32_t>(0x7FF00000u, std::string("\x7F\xF0\x00\x00", 4));
  ExpectRoundTrip<std::int64_t>(0x0102030405060708, std::string("\x01\x02\x03\x04\x05\x06\x07\x08", 8));
  ExpectRoundTrip<std::uint64_t>(0x8000000000000001u, std::string("\x80\0\0\0\0\0\0\x01", 8));
  ExpectRoundTrip<long long>(0x0A0B0C0D0E0F1011, std::string("\x0A\x0B\x0C\x0D\x0E\x0F\x10\x11", 8));
  ExpectRoundTrip<double>(1.0, std::string("\x3F\xF0\0\0\0\0\0\0", 8));
  // Structures are swapped field by field, so top stays in front; reversing the eight bytes as one
  // block would put the last field first.
  ExpectRoundTrip(plat::Rect{1, 2, 0x0304, -1}, std::string("\0\x01\0\x02\x03\x04\xFF\xFF", 8));
  ExpectRoundTrip(plat::Point{0x0102, 0x0304}, std::string("\x01\x02\x03\x04", 4));
  ExpectRoundTrip(plat::RGBColor{0xFFFF, 0x1234, 0}, std::string("\xFF\xFF\x12\x34\0\0", 6));
}

TEST(ByteOrderTest, BuffersAndRectangles) {
  char buffer[] = "abcde";
  PCNum(buffer, 5);
  EXPECT_STREQ(buffer, "edcba");
  // A length of zero must touch nothing.
  PCNum(buffer, 0);
  EXPECT_STREQ(buffer, "edcba");

  const plat::Rect r{1, 2, 3, 4};
  plat::Rect stored, back;
  Rect2MacRect(r, &stored);
  // 1 is stored as the bytes 00 01, which a little-endian machine reads as 0x0100.
  EXPECT_EQ(stored.top, 0x0100);
  MacRect2Rect(stored, &back);
  EXPECT_EQ(back, r);
}

}  // namespace byte_order_test
