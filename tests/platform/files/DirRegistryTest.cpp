#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <string>

#include "platform/files/DirRegistry.h"
#include "platform/files/Files.h"
#include "platform/files/Volumes.h"
#include "platform/text/Utf8.h"
#include "tests/platform/files/FileTestFolder.h"

namespace dir_registry_test {

using namespace plat;
namespace fs = std::filesystem;

class DirRegistryTest : public FileTestFolder {
 protected:
  SInt32 IdOf(const fs::path& dir) {
    CatInfo info;
    EXPECT_EQ(GetCatInfo(SpecOf(dir), &info), noErr) << dir;
    return info.dirID;
  }
  fs::path PathOf(SInt16 vRefNum, SInt32 id) {
    CatInfo info;
    FSSpec spec;
    if (FSMakeFSSpec(vRefNum, id, "", &spec) != noErr) return {};
    fs::path path;
    EXPECT_EQ(FSSpecToPath(spec, &path), noErr);
    return path;
  }
};

TEST_F(DirRegistryTest, IdsAreStableAcrossARestart) {
  fs::create_directories(docs / "Office" / "Prices");
  FSSpec prices = SpecOf(docs / "Office" / "Prices");
  SInt32 id = IdOf(docs / "Office" / "Prices");
  ASSERT_GE(id, 16);
  RestartRegistry();
  EXPECT_EQ(IdOf(docs / "Office" / "Prices"), id);
  EXPECT_EQ(PathOf(prices.vRefNum, id), docs / "Office" / "Prices");
  FSSpec again = SpecOf(docs / "Office" / "Prices");
  EXPECT_EQ(again.parID, prices.parID);
}

TEST_F(DirRegistryTest, AMovedFolderIsFoundByItsInode) {
  fs::create_directories(docs / "Office" / "Prices");
  fs::create_directories(docs / "Archive" / "2024");
  WriteText(docs / "Office" / "Prices" / "List", "x");
  FSSpec list = SpecOf(docs / "Office" / "Prices" / "List");
  fs::rename(docs / "Office" / "Prices", docs / "Archive" / "2024" / "Old prices");
  RestartRegistry();

  fs::path now;
  ASSERT_EQ(FSSpecToPath(list, &now), noErr);
  EXPECT_EQ(now, docs / "Archive" / "2024" / "Old prices" / "List");
  // The new place is remembered: the next restart finds it without a search.
  RestartRegistry();
  fs::rename(docs / "Archive", docs / "Archive moved");  // would defeat a path-only memory
  fs::create_directories(docs / "Archive" / "2024" / "Old prices");
  ASSERT_EQ(FSSpecToPath(list, &now), noErr);  // the folder, not the decoy at its old path
  EXPECT_EQ(now, docs / "Archive moved" / "2024" / "Old prices" / "List");
}

TEST_F(DirRegistryTest, AFolderThatIsGoneIsDirNFErr) {
  fs::create_directories(docs / "Temp");
  SInt32 id = IdOf(docs / "Temp");
  FSSpec spec = SpecOf(docs / "Temp");
  fs::remove(docs / "Temp");
  RestartRegistry();
  FSSpec inside;
  EXPECT_EQ(FSMakeFSSpec(spec.vRefNum, id, "x", &inside), dirNFErr);
}

// A folder made on the inode of a deleted one is told apart by its birth
// time: here the remembered birth time is moved on by one nanosecond, as if
// the folder now at that inode had been made after the one remembered.
TEST_F(DirRegistryTest, AFolderBornOnAFreedInodeIsNotTheOldFolder) {
  fs::create_directories(docs / "Temp");
  struct statx sx {};
  ASSERT_EQ(statx(AT_FDCWD, (docs / "Temp").c_str(), 0, STATX_BTIME | STATX_INO, &sx), 0);
  if (!(sx.stx_mask & STATX_BTIME)) GTEST_SKIP() << "this file system keeps no birth times";
  const SInt32 id = IdOf(docs / "Temp");
  const FSSpec spec = SpecOf(docs / "Temp");

  std::string bytes;
  {
    std::ifstream in(TheDirRegistry().File(), std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  std::string inode(8, '\0');
  for (int i = 0; i < 8; ++i) inode[std::size_t(i)] = char(sx.stx_ino >> (56 - 8 * i));
  const std::size_t at = bytes.rfind(inode);
  ASSERT_NE(at, std::string::npos);
  ASSERT_LE(at + 16, bytes.size());
  ++bytes[at + 15];  // the birth time's last byte
  {
    std::ofstream out(TheDirRegistry().File(), std::ios::binary | std::ios::trunc);
    out << bytes;
  }
  RestartRegistry();

  FSSpec inside;
  EXPECT_EQ(FSMakeFSSpec(spec.vRefNum, id, "x", &inside), dirNFErr) << "the old id is the gone folder's";
  EXPECT_NE(IdOf(docs / "Temp"), id) << "the folder on the inode gets an id of its own";
}

TEST_F(DirRegistryTest, ADamagedRegistryLosesOnlyTheDamagedRecord) {
  fs::create_directories(docs / "One");
  fs::create_directories(docs / "Two");
  SInt32 one = IdOf(docs / "One");
  FSSpec oneSpec = SpecOf(docs / "One");
  fs::path file = TheDirRegistry().File();
  auto sizeAfterOne = fs::file_size(file);
  IdOf(docs / "Two");
  // A crash in the middle of the second record's write.
  fs::resize_file(file, sizeAfterOne + 5);
  RestartRegistry();
  EXPECT_EQ(fs::file_size(file), sizeAfterOne);
  EXPECT_EQ(PathOf(oneSpec.vRefNum, one), docs / "One");
  // New records follow the good ones and are read back.
  fs::create_directories(docs / "Three");
  SInt32 three = IdOf(docs / "Three");
  RestartRegistry();
  EXPECT_EQ(PathOf(oneSpec.vRefNum, three), docs / "Three");

  // Bytes that are not a registry at all are ignored, not trusted; the ids
  // still follow from the inodes and are remembered afresh.
  WriteText(file, "not a registry");
  RestartRegistry();
  EXPECT_EQ(IdOf(docs / "One"), one);
  RestartRegistry();
  EXPECT_EQ(PathOf(oneSpec.vRefNum, one), docs / "One");
}

TEST_F(DirRegistryTest, TheRegistryStaysBoundedAndForgetsTheFoldersNamedLeastRecently) {
  // Every file named on a command line registers its folder; a user who
  // opens files from many folders over the years must not grow the file
  // without end.
  constexpr std::size_t kMax = 6;
  UseDirRegistryFolder(registryFolder, kMax);
  auto name = [](int i) { return "Folder-" + std::to_string(100 + i); };
  auto named = [&](int i) {
    std::ifstream in(TheDirRegistry().File(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return bytes.find(name(i)) != std::string::npos;
  };
  std::uintmax_t largest = 0;
  fs::create_directories(docs / name(1));
  for (int i = 0; i < 40; ++i) {
    fs::create_directories(docs / name(i));
    IdOf(docs / name(i));
    // Folder 1 is a folder the user keeps coming back to.
    IdOf(docs / name(1));
    EXPECT_LE(TheDirRegistry().FolderCount(), kMax) << i;
    largest = std::max(largest, fs::file_size(TheDirRegistry().File()));
  }
  EXPECT_LT(largest, 2 * kMax * (64 + docs.string().size())) << "the file is rewritten, never left to grow";
  EXPECT_TRUE(named(39)) << "the newest";
  EXPECT_TRUE(named(1)) << "named again and again";
  EXPECT_FALSE(named(0)) << "named once, long ago";
  EXPECT_FALSE(named(20));

  // The order of use survives a restart: what was forgotten stays so, and
  // the folder in use is still known.
  UseDirRegistryFolder(registryFolder, kMax);
  EXPECT_EQ(TheDirRegistry().FolderCount(), kMax);
  WriteText(docs / name(1) / "List", "x");
  const FSSpec list = SpecOf(docs / name(1) / "List");
  fs::rename(docs / name(1), docs / name(39) / "moved");
  UseDirRegistryFolder(registryFolder, kMax);
  fs::path now;
  ASSERT_EQ(FSSpecToPath(list, &now), noErr);
  EXPECT_EQ(now, docs / name(39) / "moved" / "List") << "found again after its move";
  RestartRegistry();
}

}  // namespace dir_registry_test
