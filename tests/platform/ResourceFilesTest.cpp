/*
 * Tests resource forks attached to files and the order in which open files are searched. Resources
 * are added to an open file, written when it closes and read back after reopening. Lookups start
 * at the current file, so the tests switch between it and the application's own resources to see
 * which answers. The damage test takes a good fork apart byte by byte and expects each altered
 * version to be refused.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/files/Files.h"
#include "platform/resources/Resource.h"
#include "platform/resources/Resources.h"

namespace resource_files_test {

using namespace plat;

class ResourceFilesTest : public ::testing::Test {
 protected:
  // The process id keeps two runs at the same time out of each other's folder. dir is declared
  // before file because file is built from it.
  std::filesystem::path dir = std::filesystem::temp_directory_path() / ("vq-resfiles-" + std::to_string(::getpid()));
  std::filesystem::path file = dir / "clip";
  void SetUp() override {
    ClearResources();
    std::filesystem::create_directories(dir);
    // The file tests add a list with the same type and id, so the text that comes back tells which
    // of the two was found.
    AddResource({FourCC("STR#"), 5, "", {"the application's"}});
  }
  void TearDown() override {
    // Makes the application current again even if a test stopped early with its own file still
    // current.
    UseResFile(kApplicationResFile);
    std::filesystem::remove_all(dir);
    ClearResources();
  }
  static std::string Text(short list) {
    std::string s;
    GetIndString(s, list, 1);
    return s;
  }
  std::string ForkBytes() {
    std::ifstream in(ResourceForkPath(file), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  void WriteFork(const std::string& bytes) { std::ofstream(ResourceForkPath(file), std::ios::binary) << bytes; }
};

TEST_F(ResourceFilesTest, AFilesResourcesAreWrittenReadBackAndSearchedFirstWhileCurrent) {
  EXPECT_FALSE(HasResourceFork(file));
  ASSERT_EQ(CreateResFile(file), noErr);
  // The fork already exists, although HasResourceFork answers false as long as it contains no
  // resources.
  EXPECT_EQ(CreateResFile(file), dupFNErr);
  EXPECT_FALSE(HasResourceFork(file)) << "an empty fork holds nothing";

  SInt16 ref = OpenResFile(file, fsRdWrPerm);
  ASSERT_GT(ref, kApplicationResFile);
  EXPECT_EQ(CurResFile(), ref);
  ASSERT_EQ(AddFileResource(ref, {FourCC("STR#"), 5, "mine", {"the file's"}}), noErr);
  ASSERT_EQ(AddFileResource(ref, {FourCC("ICN#"), 128, "", {{"hex", "00FF10"}}}), noErr);
  EXPECT_EQ(Text(5), "the file's");
  EXPECT_EQ(HomeResFile(GetResource(FourCC("STR#"), 5)), ref);
  // With the application current the open file is no longer searched first, so the same id now
  // gives the other list.
  UseResFile(kApplicationResFile);
  EXPECT_EQ(Text(5), "the application's");
  EXPECT_EQ(HomeResFile(GetResource(FourCC("STR#"), 5)), kApplicationResFile);
  ASSERT_EQ(CloseResFile(ref), noErr);
  EXPECT_TRUE(HasResourceFork(file));

  // Read back by a later run.
  ref = OpenResFile(file, fsRdPerm);
  ASSERT_GT(ref, kApplicationResFile);
  EXPECT_EQ(Text(5), "the file's");
  EXPECT_EQ(GetNamedResource(FourCC("STR#"), "mine")->id, 5);
  EXPECT_EQ(GetResourceBytes(FourCC("ICN#"), 128), (std::vector<UInt8>{0x00, 0xFF, 0x10}));
  EXPECT_EQ(AddFileResource(ref, {FourCC("STR#"), 6, "", {"x"}}), wrPermErr);
  ASSERT_EQ(CloseResFile(ref), noErr);
  // Closing the current file hands the search back to the application.
  EXPECT_EQ(CurResFile(), kApplicationResFile);
  EXPECT_EQ(Text(5), "the application's");
}

TEST_F(ResourceFilesTest, ADamagedForkIsRefusedWhole) {
  ASSERT_EQ(CreateResFile(file), noErr);
  SInt16 ref = OpenResFile(file, fsRdWrPerm);
  ASSERT_EQ(AddFileResource(ref, {FourCC("STR "), 7, "seven", "x"}), noErr);
  ASSERT_EQ(CloseResFile(ref), noErr);
  const std::string good = ForkBytes();
  // The changes below index into this string, so a fork with nothing after its 12-byte header
  // stops the test here.
  ASSERT_GT(good.size(), 12u);

  struct Case {
    const char* why;
    std::string bytes;
  };
  std::string badCount = good;
  // Byte 11 is the low byte of the entry count: the fork now claims 200 entries and holds one.
  badCount[11] = char(200);
  std::string badKind = good;
  badKind[12 + 4 + 2 + 1 + 5] = 7;  // after type, id, name length and "seven"
  std::string badLength = good;
  // This is the high byte of the 4-byte data length, which follows the kind byte, so the length
  // becomes at least 0x7F000000.
  badLength[12 + 4 + 2 + 1 + 5 + 1] = char(0x7F);
  std::string twice = good;
  // The count is raised to 2 and the only entry is appended again, so the layout is sound and just
  // the repeated type and id are wrong.
  twice[11] = 2;
  twice += good.substr(12);
  // The last case is also well formed as an entry: 4 + 2 + 1 + 1 + 4 + 5 = 17 bytes, with a data
  // length of 5 for "[1,2]". It has to be refused for what the list contains.
  const Case cases[] = {
      {"empty", ""},
      {"not ours", "PK\x03\x04 and more bytes"},
      {"another version", good.substr(0, 4) + std::string("\x00\x02", 2) + good.substr(6)},
      {"more entries than bytes", badCount},
      {"cut in the middle", good.substr(0, good.size() - 1)},
      {"an unknown kind", badKind},
      {"a data length past the end", badLength},
      {"bytes after the last entry", good + "x"},
      {"one resource twice", twice},
      {"a string list of numbers",
       good.substr(0, 12) + std::string("STR#\x00\x05\x00\x00\x00\x00\x00\x05[1,2]", 17)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    WriteFork(c.bytes);
    EXPECT_EQ(OpenResFile(file, fsRdPerm), -1);
    EXPECT_EQ(ResError(), mapReadErr);
    EXPECT_EQ(CurResFile(), kApplicationResFile);
  }
  // A file that is not there gives fnfErr, distinct from the mapReadErr of a damaged one.
  EXPECT_EQ(OpenResFile(dir / "none", fsRdPerm), -1);
  EXPECT_EQ(ResError(), fnfErr);
}

}  // namespace resource_files_test
