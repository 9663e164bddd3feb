/*
 * Checks how a file's type, creator and other Finder details are stored in an extended attribute
 * and read back. Codes are written through the file calls and read through a fresh spec or as raw
 * bytes. Where no usable attribute exists, the resolver installed by the fixture answers from the
 * file's name.
 */
#include <gtest/gtest.h>

#include <sys/xattr.h>

#include "platform/files/FinderInfo.h"
#include "platform/files/Files.h"
#include "tests/platform/files/FileTestFolder.h"

namespace finder_info_test {

using namespace plat;
namespace fs = std::filesystem;

class FinderInfoTest : public FileTestFolder {
 protected:
  void SetUp() override {
    FileTestFolder::SetUp();
    // The layer above installs its own table; a small one stands in here.
    SetFileTypeResolver([](std::string_view name, OSType* type, OSType* creator) {
      if (name.ends_with(".cus")) {
        *type = FourCC("Cust");
        *creator = FourCC("VQil");
        return true;
      }
      return false;
    });
  }
  void TearDown() override {
    // The resolver is set through a free function and would outlive this fixture, so an empty one
    // goes back in before the folder is taken down.
    SetFileTypeResolver({});
    FileTestFolder::TearDown();
  }
};

TEST_F(FinderInfoTest, TypeAndCreatorSurviveARestart) {
  FSSpec spec = SpecOf(docs / "Smith.cus");
  // The creator comes before the type in this call, the reverse of the stored order.
  ASSERT_EQ(FSpCreate(spec, FourCC("VQil"), FourCC("CLot")), noErr);  // stored beats the name
  SInt16 ref = 0;
  ASSERT_EQ(FSpOpenDF(spec, fsWrPerm, &ref), noErr);
  Size count = 4;
  ASSERT_EQ(FSWrite(ref, &count, "data"), noErr);
  ASSERT_EQ(FSClose(ref), noErr);

  RestartRegistry();
  FSSpec again;
  ASSERT_EQ(FSMakeFSSpec(spec.vRefNum, spec.parID, "Smith.cus", &again), noErr);
  FInfo info;
  ASSERT_EQ(FSpGetFInfo(again, &info), noErr);
  EXPECT_EQ(info.fdType, FourCC("CLot"));
  EXPECT_EQ(info.fdCreator, FourCC("VQil"));

  info.fdFlags = 0x0100;
  info.fdLocation = Point{20, 30};
  ASSERT_EQ(FSpSetFInfo(again, info), noErr);
  FInfo readBack;
  ASSERT_EQ(FSpGetFInfo(again, &readBack), noErr);
  EXPECT_EQ(readBack, info);
}

TEST_F(FinderInfoTest, StoredBytesAreBigEndianTypeThenCreator) {
  FSSpec spec = SpecOf(docs / "Report");
  ASSERT_EQ(FSpCreate(spec, FourCC("VQil"), FourCC("Rept")), noErr);
  char raw[32] = {};
  // Reading the attribute directly bypasses FSpGetFInfo, which could hide a swapped byte order by
  // undoing it.
  ssize_t got = getxattr((docs / "Report").c_str(), kFinderInfoAttribute, raw, sizeof raw);
  ASSERT_EQ(got, ssize_t(kFinderInfoSize));
  EXPECT_EQ(std::string(raw, 8), "ReptVQil");
}

TEST_F(FinderInfoTest, FilesWithoutStoredInformationFollowTheirName) {
  struct Case {
    const char* name;
    std::string attribute;  // empty: none
    OSType type;
    OSType creator;
  };
  // Eight bytes suffice, so TEXTabcd beats the .cus name, while three bytes fall back to Cust and
  // VQil. The resolver returns false for notes, which leaves both codes 0.
  const Case cases[] = {
      {"Jones.cus", "", FourCC("Cust"), FourCC("VQil")},
      {"notes", "", 0, 0},
      {"short.cus", "TEXTabcd", FourCC("TEXT"), FourCC("abcd")},  // the short form of other writers
      {"odd.cus", "TEX", FourCC("Cust"), FourCC("VQil")},         // a size not ours is ignored
  };
  for (const auto& c : cases) {
    fs::path path = docs / c.name;
    WriteText(path, "x");
    if (!c.attribute.empty()) {
      ASSERT_EQ(setxattr(path.c_str(), kFinderInfoAttribute, c.attribute.data(), c.attribute.size(), 0), 0);
    }
    FInfo info;
    ASSERT_EQ(FSpGetFInfo(SpecOf(path), &info), noErr) << c.name;
    EXPECT_EQ(info.fdType, c.type) << c.name;
    EXPECT_EQ(info.fdCreator, c.creator) << c.name;
  }
}

}  // namespace finder_info_test
