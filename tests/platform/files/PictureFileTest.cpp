/*
 * Checks that a picture file splits into a fixed-size header and a handle holding the rest, and
 * that writing both back replaces the whole file.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/files/Files.h"
#include "platform/files/PictureFile.h"
#include "platform/memory/Memory.h"
#include "tests/platform/files/FileTestFolder.h"

namespace picture_file_test {

using namespace plat;

class PictureFile : public FileTestFolder {};

TEST_F(PictureFile, TheHeaderComesBackByteForByte) {
  std::string header(kPictureHeaderSize, '\0');
  // Neighbouring bytes differ (3, 10, 17 and so on), so a header shifted by even one byte fails
  // the comparison.
  for (std::size_t i = 0; i < header.size(); ++i) header[i] = char(i * 7 + 3);
  WriteText(docs / "Logo", header + "picture bytes");
  FSSpec spec = SpecOf(docs / "Logo");
  SInt16 ref = 0;
  ASSERT_EQ(FSpOpenDF(spec, fsRdWrPerm, &ref), noErr);
  char readHeader[kPictureHeaderSize] = {};
  Handle picture = nullptr;
  ASSERT_EQ(ReadPictureFile(ref, readHeader, &picture), noErr);
  ASSERT_NE(picture, nullptr);
  // A handle has no terminating NUL, so the string takes its length from the handle: 13 bytes,
  // with the header left out.
  EXPECT_EQ(std::string(*picture, std::size_t(GetHandleSize(picture))), "picture bytes");
  EXPECT_EQ(std::memcmp(readHeader, header.data(), header.size()), 0);

  // Written back with a shorter picture: same header, no stale tail.
  ASSERT_EQ(WritePictureFile(ref, readHeader, "new", 3), noErr);
  EXPECT_EQ(FSClose(ref), noErr);
  EXPECT_EQ(ReadText(docs / "Logo"), header + "new");
  DisposeHandle(picture);
}

TEST_F(PictureFile, AFileShorterThanTheHeaderIsEndOfFile) {
  WriteText(docs / "Stub", std::string(100, 'x'));
  SInt16 ref = 0;
  ASSERT_EQ(FSpOpenDF(SpecOf(docs / "Stub"), fsRdPerm, &ref), noErr);
  char header[kPictureHeaderSize] = {};
  // A non-null start value proves that the failing call itself sets the handle to null.
  Handle picture = reinterpret_cast<Handle>(1);
  EXPECT_EQ(ReadPictureFile(ref, header, &picture), eofErr);
  EXPECT_EQ(picture, nullptr);
  EXPECT_EQ(FSClose(ref), noErr);
}

}  // namespace picture_file_test
