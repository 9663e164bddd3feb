// A new sub-file record's layout, byte by byte.

#include "documents/shared/CSubFileRec.h"

#include <gtest/gtest.h>

#include "store/objects/ObjectTestSupport.h"

namespace c_sub_file_rec_test {

using namespace objtest;

// Stores a freshly made sub-file record and checks the bytes found at fixed offsets. Fourteen
// bytes of record header come first, then the image of an empty record file: version, index
// length, entry count and zeroed free space.
TEST(SubFileRecord, ANewRecordIsAnEmptyRecordFileBehindFourteenBytes) {
  CSubFileRec rec;
  EXPECT_EQ(rec.GetResType(), FourCC("scFi"));
  EXPECT_EQ(rec.GetBlockStart(), 16711);
  EXPECT_NE(rec.GetResTimeStamp(), 0u);
  CDBStream stream(kStreamVersion);
  rec.StoreDB(&stream);
  const Bytes all = AllBytes(stream);
  struct Case {
    const char* what;
    long offset;
    Bytes bytes;
  };
  const Case cases[] = {
      {"stream version", 0, Word(80)},
      {"class tag", 4, Tag(16711)},
      {"stamp", 6, Word(rec.GetResTimeStamp())},
      {"naming flags", 10, Hex("0000")},
      {"tag again", 12, Tag(16711)},
      {"image version", 14, Word(80)},
      {"index length", 18, Word(12)},
      {"entry count", 22, Word(0)},
      {"free bytes behind the index", 26, Bytes(788, 0)},
  };
  // The length is asserted first because the loop slices by offset, and 26 + 788 must end exactly
  // at 814.
  ASSERT_EQ(all.size(), 814u);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Bytes(all.begin() + c.offset, all.begin() + c.offset + long(c.bytes.size())), c.bytes);
  }
  // 814 less the 14 header bytes.
  EXPECT_EQ(SubFileLength(long(all.size())), 800);
}

}  // namespace c_sub_file_rec_test
