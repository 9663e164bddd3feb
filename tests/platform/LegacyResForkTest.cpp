#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/resources/LegacyResFork.h"
#include "tests/platform/files/FileTestFolder.h"

using plat::FourCC;

namespace {

std::string U16(unsigned v) { return std::string{char(v >> 8), char(v)}; }
std::string U32(unsigned long v) { return U16(unsigned(v >> 16)) + U16(unsigned(v & 0xFFFF)); }

struct Res {
  plat::OSType type;
  short id;
  std::string name;
  std::string data;
};

// A fork in the classic layout: header, data, map. Resources of one type
// must be next to each other.
std::string Fork(const std::vector<Res>& list) {
  std::string data, names, refs, typeList;
  std::vector<std::pair<plat::OSType, std::vector<std::string>>> types;
  for (const Res& r : list) {
    std::string ref = U16(unsigned(r.id) & 0xFFFF);
    if (r.name.empty()) {
      ref += U16(0xFFFF);
    } else {
      ref += U16(unsigned(names.size()));
      names += char(r.name.size()) + r.name;
    }
    ref += '\0' + U32(data.size()).substr(1) + U32(0);
    data += U32(r.data.size()) + r.data;
    if (types.empty() || types.back().first != r.type) types.push_back({r.type, {}});
    types.back().second.push_back(ref);
  }
  const std::size_t typeListSize = 2 + types.size() * 8;
  typeList = U16(unsigned(types.size() - 1));
  std::size_t refAt = typeListSize;
  for (auto& [type, entries] : types) {
    typeList += U32(type) + U16(unsigned(entries.size() - 1)) + U16(unsigned(refAt));
    for (auto& e : entries) refs += e;
    refAt += entries.size() * 12;
  }
  const std::size_t typeListOffset = 28;
  const std::size_t nameListOffset = typeListOffset + typeList.size() + refs.size();
  std::string map = std::string(24, '\0') + U16(unsigned(typeListOffset)) + U16(unsigned(nameListOffset)) + typeList +
                    refs + names;
  const std::size_t dataOffset = 256;
  std::string fork = U32(dataOffset) + U32(dataOffset + data.size()) + U32(data.size()) + U32(map.size());
  fork.resize(dataOffset, '\0');
  return fork + data + map;
}

std::string AppleDouble(const std::string& fork) {
  std::string s = U32(0x00051607) + U32(0x00020000) + std::string(16, '\0') + U16(2);
  const std::size_t first = 26 + 24;
  s += U32(9) + U32(first) + U32(32);               // finder information
  s += U32(2) + U32(first + 32) + U32(fork.size());  // the fork
  return s + std::string(32, '\0') + fork;
}

const std::vector<Res> kSample = {
    {FourCC("dPrf"), -287, "", std::string("\0\0\0P\0\x10\0\x20\0\x90\x01\x20", 12)},
    {FourCC("STR "), 128, "Title", "Label"},
    {FourCC("STR "), 129, "", "Other"},
};

}  // namespace

class LegacyResForkTest : public FileTestFolder {};

TEST_F(LegacyResForkTest, ReadsTheForkBesideAFile) {
  WriteText(docs / "Labels", "data");
  WriteText(docs / "._Labels", AppleDouble(Fork(kSample)));
  plat::LegacyResFork fork;
  ASSERT_EQ(fork.Read(docs / "Labels"), plat::noErr);
  EXPECT_EQ(fork.CountTypes(), 2);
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
  auto damaged = [&](std::size_t at, const std::string& bytes) {
    std::string f = good;
    f.replace(at, bytes.size(), bytes);
    return AppleDouble(f);
  };
  const std::size_t map = 256 + (4 + 12) + (4 + 5) + (4 + 5);  // where Fork puts the map
  struct Case {
    const char* what;
    std::string companion;  // empty: no "._" file
    plat::OSErr err;
  };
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
    std::filesystem::remove(docs / "._Sheet");
    WriteText(docs / "Sheet", "data");
    if (!c.companion.empty()) WriteText(docs / "._Sheet", c.companion);
    plat::LegacyResFork fork;
    EXPECT_EQ(fork.Read(docs / "Sheet"), c.err);
    EXPECT_EQ(fork.CountTypes(), 0);
    EXPECT_EQ(fork.Get(FourCC("dPrf"), -287), nullptr);
  }
}
