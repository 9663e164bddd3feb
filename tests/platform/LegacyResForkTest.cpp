/*
 * Tests reading a classic resource fork from the AppleDouble companion, the "._" file beside a
 * document. The helpers build a fork from a list of resources and wrap it; the tests write it out,
 * read it through the document's path and query the result. A missing fork and a damaged one give
 * different errors, and after either the object holds nothing.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/resources/LegacyResFork.h"
#include "tests/platform/resources/ForkBytes.h"
#include "tests/platform/files/FileTestFolder.h"

namespace legacy_res_fork_test {

using plat::FourCC;

using forkbytes::AppleDouble;
using forkbytes::Fork;
using forkbytes::Res;
using forkbytes::U16;
using forkbytes::U32;

// Two types, one of them with two resources, and a negative id. The length 12 is given because the
// bytes contain zeros, at which a plain C string would end.
const std::vector<Res> kSample = {
    {FourCC("dPrf"), -287, "", std::string("\0\0\0P\0\x10\0\x20\0\x90\x01\x20", 12)},
    {FourCC("STR "), 128, "Title", "Label"},
    {FourCC("STR "), 129, "", "Other"},
};

class LegacyResForkTest : public FileTestFolder {};

TEST_F(LegacyResForkTest, ReadsTheForkBesideAFile) {
  WriteText(docs / "Labels", "data");
  WriteText(docs / "._Labels", AppleDouble(Fork(kSample)));
  plat::LegacyResFork fork;
  ASSERT_EQ(fork.Read(docs / "Labels"), plat::noErr);
  EXPECT_EQ(fork.CountTypes(), 2);
  // Indexes count from 1, and one past the last type gives 0.
  EXPECT_EQ(fork.GetIndType(2), FourCC("STR "));
  EXPECT_EQ(fork.GetIndType(3), 0u);
  EXPECT_EQ(fork.CountResources(FourCC("STR ")), 2);
  const plat::LegacyResource* second = fork.GetIndResource(FourCC("STR "), 2);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->id, 129);
  const plat::LegacyResource* named = fork.Get(FourCC("STR "), 128);
  ASSERT_NE(named, nullptr);
  EXPECT_EQ(named->name, "Title");
  EXPECT_EQ(std::string(named->data.begin(), named->data.end()), "Label");
  const auto prefs = fork.Detach(FourCC("dPrf"), -287);
  EXPECT_EQ(prefs.size(), 12u);
  // Nothing is ever written beside the file.
  EXPECT_EQ(ReadText(docs / "._Labels"), AppleDouble(Fork(kSample)));
}

TEST_F(LegacyResForkTest, MissingAndDamagedForksAreRefusedWhole) {
  const std::string good = Fork(kSample);
  // Overwrites bytes without changing the length, so the rest of the fork stays in place and only
  // the chosen field is wrong. Offsets count from the start of the fork, before it is wrapped.
  auto damaged = [&](std::size_t at, const std::string& bytes) {
    std::string f = good;
    f.replace(at, bytes.size(), bytes);
    return AppleDouble(f);
  };
  // Data begins at 256, and each block has a 4-byte length before it: 256 + 16 + 9 + 9 = 290.
  const std::size_t map = 256 + (4 + 12) + (4 + 5) + (4 + 5);  // where Fork puts the map
  struct Case {
    const char* what;
    std::string companion;  // empty: no "._" file
    plat::OSErr err;
  };
  // eofErr means there is no fork to read, mapReadErr that something is there but cannot be
  // trusted.
  const Case cases[] = {
      {"no companion file", "", plat::eofErr},
      {"a companion without a fork entry", U32(0x00051607) + U32(0x00020000) + std::string(16, '\0') + U16(0),
       plat::eofErr},
      {"not an AppleDouble file", "plain text that is long enough to be a header", plat::mapReadErr},
      {"entries beyond the file", U32(0x00051607) + U32(0x00020000) + std::string(16, '\0') + U16(500),
       plat::mapReadErr},
      {"a fork cut short", AppleDouble(good.substr(0, good.size() - 10)), plat::mapReadErr},
      {"a map offset past the fork", damaged(4, U32(0x7FFFFFFF)), plat::mapReadErr},
      {"a type count past the map", damaged(map + 28, U16(0x7FFE)), plat::mapReadErr},
      {"a resource count past the map", damaged(map + 28 + 2 + 4, U16(0x4000)), plat::mapReadErr},
      {"a data length past the data", damaged(256, U32(0x7FFFFFFF)), plat::mapReadErr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Removes the companion of the case before, which the "no companion file" case would otherwise
    // find.
    std::filesystem::remove(docs / "._Sheet");
    WriteText(docs / "Sheet", "data");
    if (!c.companion.empty()) WriteText(docs / "._Sheet", c.companion);
    plat::LegacyResFork fork;
    EXPECT_EQ(fork.Read(docs / "Sheet"), c.err);
    EXPECT_EQ(fork.CountTypes(), 0);
    EXPECT_EQ(fork.Get(FourCC("dPrf"), -287), nullptr);
  }
}

}  // namespace legacy_res_fork_test
