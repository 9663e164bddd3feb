// The application's own cursors, as its resource file draws them: each one
// the program requires at start-up reads as a cursor with a hot spot on a
// pixel it covers, and no two look alike.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/cursors/Cursors.h"
#include "platform/resources/Resources.h"

namespace cursor_resources_test {

TEST(CursorResources, EveryRequiredCursorIsDrawnWithItsHotSpotOnThePicture) {
  ASSERT_EQ(plat::LoadResourceFile(std::string(VQ_SOURCE_DIR) + "/resources/cursors.json"), plat::noErr);
  const plat::SInt16 required[] = {2000, 2001, 2002, 2003, 2010, 2011, 2022, 2023, 2024};
  std::vector<plat::Cursor> seen;
  for (plat::SInt16 id : required) {
    SCOPED_TRACE(id);
    plat::Cursor c;
    ASSERT_TRUE(plat::GetCursor(id, &c));
    const plat::Point hot = c.hotSpot;
    ASSERT_TRUE(hot.v >= 0 && hot.v < 16 && hot.h >= 0 && hot.h < 16);
    EXPECT_TRUE(c.mask[hot.v] & (0x8000 >> hot.h)) << "the hot spot is a pixel the cursor covers";
    for (const plat::Cursor& other : seen)
      EXPECT_NE(std::memcmp(other.data, c.data, sizeof c.data), 0) << "drawn like another";
    seen.push_back(c);
  }
}

}  // namespace cursor_resources_test
