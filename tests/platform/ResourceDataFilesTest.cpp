// Files whose whole data is a resource file, as drag clip files are.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/files/Files.h"
#include "platform/files/FinderInfo.h"
#include "platform/resources/Resource.h"
#include "platform/resources/Resources.h"

namespace resource_data_files_test {

namespace fs = std::filesystem;
using plat::FourCC;

// Gives a test its own folder, named after the test, emptied beforehand in case an earlier run
// left something behind.
class ResourceDataFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = fs::path(std::getenv("HOME")) /
             (std::string("resdata-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder);
    fs::create_directories(folder);
  }
  void TearDown() override { fs::remove_all(folder); }
  // Builds a resource from raw bytes written as hex, two digits to a byte: "CAFE" is the two bytes
  // 0xCA and 0xFE.
  static plat::Resource Bytes(const char* type, short id, const std::string& hex, const char* name = "") {
    plat::Resource r;
    r.type = plat::FourCCFrom(type);
    r.id = id;
    r.name = name;
    r.data = nlohmann::json{{"hex", hex}};
    return r;
  }
  fs::path folder;
};

TEST_F(ResourceDataFiles, ANewFileAppearsWholeAtCloseWithItsTypeAndFlags) {
  const fs::path file = folder / "clip";
  const short ref = plat::NewResourceFile(file, FourCC("DrgG"), FourCC("vCus"));
  ASSERT_GT(ref, 0);
  ASSERT_EQ(plat::AddFileResource(ref, Bytes("data", 0, "00000050CAFE")), plat::noErr);
  ASSERT_EQ(plat::AddFileResource(ref, Bytes("type", 0, "546F626A")), plat::noErr);
  // Same type and id as the line before, so this takes the place of that resource and does not add
  // a second one. Read back, it must be 'A', 'B', 'C', 'D'.
  ASSERT_EQ(plat::AddFileResource(ref, Bytes("type", 0, "41424344")), plat::noErr) << "replaced";
  ASSERT_EQ(plat::SetResFileFinderFlags(ref, plat::kHasCustomIcon), plat::noErr);
  EXPECT_TRUE(fs::is_empty(folder)) << "nothing on disk before it is closed";
  ASSERT_EQ(plat::CloseResFile(ref), plat::noErr);
  // Exactly one entry means that the finished file is there and that nothing used while writing it
  // was left beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1) << "no temporary left";

  // Type, creator and flags are not among the resources; they are read back separately as Finder
  // information.
  const plat::FInfo info = plat::ReadFinderInfo(file.c_str(), "clip");
  EXPECT_EQ(info.fdType, FourCC("DrgG"));
  EXPECT_EQ(info.fdCreator, FourCC("vCus"));
  EXPECT_EQ(info.fdFlags, plat::kHasCustomIcon);

  const short again = plat::OpenResourceFile(file, plat::fsRdPerm);
  ASSERT_GT(again, 0);
  // The lookup names no file: it finds the resource because the file is open. The twelve hex
  // digits come back as six bytes.
  EXPECT_EQ(plat::GetResourceBytes(FourCC("data"), 0), (std::vector<plat::UInt8>{0, 0, 0, 0x50, 0xCA, 0xFE}));
  EXPECT_EQ(plat::GetResourceBytes(FourCC("type"), 0), (std::vector<plat::UInt8>{'A', 'B', 'C', 'D'}));
  // A file opened for reading refuses both adding and removing, even when the resource to remove
  // exists.
  EXPECT_EQ(plat::AddFileResource(again, Bytes("more", 1, "00")), plat::wrPermErr);
  EXPECT_EQ(plat::RemoveFileResource(again, FourCC("type"), 0), plat::wrPermErr);
  plat::CloseResFile(again);

  // Detaching one and writing again keeps the rest.
  const short rw = plat::OpenResourceFile(file, plat::fsRdWrPerm);
  // The removal reaches the disk at the close, so the file is opened once more to see the result.
  ASSERT_EQ(plat::RemoveFileResource(rw, FourCC("type"), 0), plat::noErr);
  ASSERT_EQ(plat::CloseResFile(rw), plat::noErr);
  const short last = plat::OpenResourceFile(file, plat::fsRdPerm);
  EXPECT_TRUE(plat::GetResourceBytes(FourCC("type"), 0).empty());
  EXPECT_EQ(plat::GetResourceBytes(FourCC("data"), 0).size(), 6u);
  plat::CloseResFile(last);
}

TEST_F(ResourceDataFiles, ADiscardedOrUnwritableFileLeavesTheFolderAsItWas) {
  const short ref = plat::NewResourceFile(folder / "never", FourCC("DrgG"), FourCC("vCus"));
  plat::AddFileResource(ref, Bytes("data", 0, "00"));
  // Ends the new file without writing it, where CloseResFile would have created it.
  plat::DiscardResFile(ref);
  EXPECT_TRUE(fs::is_empty(folder));

  // A folder stands where the file should go: the rename fails.
  fs::create_directories(folder / "taken" / "inside");
  // The folder "taken" is not empty, so a file cannot be renamed over it. The close has to report
  // the failure.
  const short blocked = plat::NewResourceFile(folder / "taken", FourCC("DrgG"), FourCC("vCus"));
  plat::AddFileResource(blocked, Bytes("data", 0, "00"));
  EXPECT_NE(plat::CloseResFile(blocked), plat::noErr);
  // One entry is the folder "taken" itself, so the temporary file was removed after the failed
  // rename.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
  EXPECT_TRUE(fs::is_directory(folder / "taken" / "inside"));
}

TEST_F(ResourceDataFiles, ADamagedFileIsRefusedWhole) {
  const fs::path file = folder / "damaged";
  // The explicit length 12 keeps the zero bytes, at which a plain C string would stop.
  std::ofstream(file, std::ios::binary) << std::string("VQRs\0\1\0\0\xFF\xFF\xFF\xFF", 12);
  // A refused open gives -1 in place of a reference number, and the reason is left in ResError.
  EXPECT_EQ(plat::OpenResourceFile(file, plat::fsRdPerm), -1);
  EXPECT_EQ(plat::ResError(), plat::mapReadErr);
}

}  // namespace resource_data_files_test
