/*
 * Fills a sequence with 0x55 and expects MakeDefExportSeq to leave 54 bytes, all zero except
 * three, so a field it failed to set would show up as 0x55.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "store/stream/StreamRecords.h"

namespace export_defaults_test {

TEST(ExportDefaults, NewExportIsTabSeparatedWithATitleRowAndNoFields) {
  ExportSequence seq;
  std::memset(static_cast<void*>(&seq), 0x55, sizeof seq);  // whatever was there before goes
  MakeDefExportSeq(&seq);
  std::vector<unsigned char> expected(54, 0);
  expected[0] = 9;
  expected[1] = 172;
  expected[53] = 1;
  std::vector<unsigned char> got(54);
  std::memcpy(got.data(), static_cast<const void*>(&seq), sizeof seq);
  EXPECT_EQ(got, expected);
}

}  // namespace export_defaults_test
