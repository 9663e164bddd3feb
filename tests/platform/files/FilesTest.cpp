/*
 * Exercises file access through specifications, each a volume number, a parent folder id and a
 * name, against real files in a temporary folder. A specification comes from a path or from
 * FSMakeFSSpec; creating, opening, renaming and deleting start from it, and an open file is then
 * known by its reference number until FSClose. Several checks are tables of cases with the error
 * code and the state left behind, and in the seek table each row depends on the one before. The
 * volume tests parse a sample mount table and look volumes up by name without the temporary
 * folder.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <cstring>
#include <string>

#include "platform/files/Files.h"
#include "platform/files/Volumes.h"
#include "platform/text/Utf8.h"
#include "tests/platform/files/FileTestFolder.h"

namespace files_test {

using namespace plat;
namespace fs = std::filesystem;

class Files : public FileTestFolder {};

TEST_F(Files, WriteSeekReadRoundTrip) {
  FSSpec spec = SpecOf(docs / "Quote 12");
  ASSERT_EQ(FSpCreate(spec, FourCC("VQil"), FourCC("TEXT")), noErr);
  SInt16 ref = 0;
  ASSERT_EQ(FSpOpenDF(spec, fsRdWrPerm, &ref), noErr);
  // Goes in as the bytes wanted and comes back as the bytes moved, so it is set again before each
  // transfer.
  Size count = 10;
  ASSERT_EQ(FSWrite(ref, &count, "0123456789"), noErr);
  EXPECT_EQ(count, 10);
  Size pos = -1;
  EXPECT_EQ(GetFPos(ref, &pos), noErr);
  EXPECT_EQ(pos, 10);

  struct Case {
    SInt16 mode;
    Size offset;
    OSErr expected;
    Size markAfter;
  };
  // Each row starts from the mark the row before left, so the order matters. From 10 the mark goes
  // to 3, then 3 + 2 = 5, then one before the end at 9, where fsAtMark ignores the 99. Past the
  // end, 12 in a file of 10 bytes gives eofErr and parks the mark at 10; a position below zero
  // gives posErr and leaves the mark alone.
  const Case cases[] = {
      {fsFromStart, 3, noErr, 3},   {fsFromMark, 2, noErr, 5},     {fsFromLEOF, -1, noErr, 9},
      {fsAtMark, 99, noErr, 9},     {fsFromMark, -9, noErr, 0},    {fsFromStart, 12, eofErr, 10},
      {fsFromStart, -1, posErr, 10}, {fsFromLEOF, -11, posErr, 10}, {fsFromLEOF, 0, noErr, 10},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SetFPos(ref, c.mode, c.offset), c.expected) << c.mode << " " << c.offset;
    ASSERT_EQ(GetFPos(ref, &pos), noErr);
    EXPECT_EQ(pos, c.markAfter) << c.mode << " " << c.offset;
  }

  ASSERT_EQ(SetFPos(ref, fsFromStart, 4), noErr);
  char buffer[16] = {};
  count = 16;
  EXPECT_EQ(FSRead(ref, &count, buffer), eofErr);  // a short read says so
  EXPECT_EQ(count, 6);
  EXPECT_EQ(std::string(buffer, 6), "456789");

  ASSERT_EQ(SetEOF(ref, 3), noErr);
  Size length = 0;
  EXPECT_EQ(GetEOF(ref, &length), noErr);
  EXPECT_EQ(length, 3);
  EXPECT_EQ(GetFPos(ref, &pos), noErr);
  EXPECT_EQ(pos, 3);  // the mark followed the end back
  EXPECT_EQ(FSClose(ref), noErr);
  // The number is dead after the first close, so a second close is refused.
  EXPECT_EQ(FSClose(ref), rfNumErr);
  EXPECT_EQ(ReadText(docs / "Quote 12"), "012");
}

TEST_F(Files, PermissionsOfAnOpenFork) {
  FSSpec spec = SpecOf(docs / "Prices");
  ASSERT_EQ(FSpCreate(spec, 0, 0), noErr);
  SInt16 reader = 0, writer = 0, other = 0;
  ASSERT_EQ(FSpOpenDF(spec, fsRdPerm, &reader), noErr);
  Size count = 1;
  EXPECT_EQ(FSWrite(reader, &count, "x"), wrPermErr);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(SetEOF(reader, 5), wrPermErr);
  ASSERT_EQ(FSpOpenDF(spec, fsWrPerm, &writer), noErr);
  EXPECT_EQ(FSpOpenDF(spec, fsRdWrPerm, &other), opWrErr);  // one writer at a time
  EXPECT_EQ(FSpOpenDF(spec, fsCurPerm, &other), noErr);     // falls back to reading
  count = 1;
  EXPECT_EQ(FSWrite(other, &count, "x"), wrPermErr);
  char c = 0;
  count = 1;
  EXPECT_EQ(FSRead(writer, &count, &c), permErr);
  // An open fork blocks deletion, so the same call succeeds once the three references are closed.
  EXPECT_EQ(FSpDelete(spec), fBsyErr);
  for (SInt16 ref : {reader, writer, other}) EXPECT_EQ(FSClose(ref), noErr);
  EXPECT_EQ(FSpDelete(spec), noErr);
  EXPECT_FALSE(fs::exists(docs / "Prices"));
}

TEST_F(Files, ErrorsByCase) {
  WriteText(docs / "Existing", "x");
  fs::create_directory(docs / "Full");
  WriteText(docs / "Full" / "inside", "x");
  FSSpec folder = SpecOf(docs);
  CatInfo info;
  ASSERT_EQ(GetCatInfo(folder, &info), noErr);
  const SInt32 docsID = info.dirID;
  const std::string tooLong(256, 'a');

  struct Case {
    const char* what;
    std::string name;
    OSErr make;    // FSMakeFSSpec in the docs folder
    OSErr create;  // FSpCreate of the result, when it was made
  };
  // The NUL row gives its length, since the literal alone would end after the a. Names with a
  // slash, a dot in front or a climb above the folder get bdNamErr, while a missing folder inside
  // a partial path gets dirNFErr.
  const Case cases[] = {
      {"new file", "New", fnfErr, noErr},
      {"existing file", "Existing", noErr, dupFNErr},
      {"existing folder", "Full", noErr, dupFNErr},
      {"partial path", ":Full:inside", noErr, dupFNErr},
      {"partial path to a missing folder", ":Nowhere:x", dirNFErr, 0},
      {"climbing out", "::x", bdNamErr, 0},
      {"slash", "a/b", bdNamErr, 0},
      {"dot dot", "..", bdNamErr, 0},
      {"dot", ".", bdNamErr, 0},
      {"hidden", ".profile", bdNamErr, 0},
      {"NUL", std::string("a\0b", 3), bdNamErr, 0},
      {"too long", tooLong, bdNamErr, 0},
      {"longest", std::string(255, 'b'), fnfErr, noErr},
  };
  for (const auto& c : cases) {
    FSSpec spec;
    EXPECT_EQ(FSMakeFSSpec(folder.vRefNum, docsID, c.name, &spec), c.make) << c.what;
    // A result of fnfErr still fills in the specification, which is how a new file is named before
    // it exists.
    if (c.make == noErr || c.make == fnfErr) {
      EXPECT_EQ(FSpCreate(spec, 0, 0), c.create) << c.what;
    }
  }

  FSSpec missing = SpecOf(docs / "Missing");
  FInfo finfo;
  SInt16 ref = 0;
  EXPECT_EQ(FSpOpenDF(missing, fsRdPerm, &ref), fnfErr);
  EXPECT_EQ(FSpDelete(missing), fnfErr);
  EXPECT_EQ(FSpRename(missing, "Other"), fnfErr);
  EXPECT_EQ(FSpGetFInfo(missing, &finfo), fnfErr);
  EXPECT_EQ(FSpGetFInfo(folder, &finfo), fnfErr);  // a folder has no file information
  EXPECT_EQ(FSpDelete(SpecOf(docs / "Full")), fBsyErr);

  FSSpec spec;
  // An unknown folder id and an unknown volume have separate errors; with both numbers 0 the
  // volume is taken from the name in front of the colon.
  EXPECT_EQ(FSMakeFSSpec(folder.vRefNum, 999999, "x", &spec), dirNFErr);
  EXPECT_EQ(FSMakeFSSpec(SInt16(12345), fsRtDirID, "x", &spec), nsvErr);
  EXPECT_EQ(FSMakeFSSpec(0, 0, "NoSuchVolume:x", &spec), nsvErr);

  // A name written straight into a specification is checked all the same.
  FSSpec forged = SpecOf(docs / "Existing");
  // This skips the checks in FSMakeFSSpec. Joined to the folder as it stands, the name would lead
  // out of docs, so the delete and create calls have to check it again.
  SetPString(forged.name, "../Existing");
  EXPECT_EQ(FSpDelete(forged), bdNamErr);
  EXPECT_EQ(FSpCreate(forged, 0, 0), bdNamErr);
  EXPECT_TRUE(fs::exists(docs / "Existing"));
}

TEST_F(Files, RenameKeepsBothFilesWhenTheNameIsTaken) {
  WriteText(docs / "A", "first");
  WriteText(docs / "B", "second");
  // A plain POSIX rename would replace B without a word, so the taken name has to be refused and
  // both contents stay.
  EXPECT_EQ(FSpRename(SpecOf(docs / "A"), "B"), dupFNErr);
  EXPECT_EQ(ReadText(docs / "A"), "first");
  EXPECT_EQ(ReadText(docs / "B"), "second");
  EXPECT_EQ(FSpRename(SpecOf(docs / "A"), "x/y"), bdNamErr);
  EXPECT_EQ(FSpRename(SpecOf(docs / "A"), "C"), noErr);
  EXPECT_EQ(ReadText(docs / "C"), "first");
  EXPECT_FALSE(fs::exists(docs / "A"));
}

TEST_F(Files, PathsAndSpecificationsConvertBothWays) {
  fs::create_directories(docs / "Office" / "Prices");
  WriteText(docs / "Office" / "Prices" / "List", "x");
  FSSpec spec;
  ASSERT_EQ(PathToFSSpec(docs / "Office" / "Prices" / "List", &spec), noErr);
  EXPECT_EQ(PStringView(spec.name), "List");
  fs::path back;
  ASSERT_EQ(FSSpecToPath(spec, &back), noErr);
  EXPECT_EQ(back, docs / "Office" / "Prices" / "List");

  // The same item reached from its volume by a full path.
  VolumeInfo volume;
  ASSERT_EQ(GetVolumeByRefNum(spec.vRefNum, &volume), noErr);
  // Builds volume name, folders and file joined by colons; the loop leaves one colon too many at
  // the end, which is taken off again.
  std::string full = volume.name + ":";
  for (const auto& part : (docs / "Office" / "Prices" / "List").lexically_relative(volume.mountPoint))
    full += part.string() + ":";
  full.pop_back();
  FSSpec viaPath;
  ASSERT_EQ(FSMakeFSSpec(0, 0, full, &viaPath), noErr);
  EXPECT_EQ(viaPath.vRefNum, spec.vRefNum);
  EXPECT_EQ(viaPath.parID, spec.parID);
  EXPECT_EQ(PStringView(viaPath.name), "List");

  // An empty name specifies the folder itself; the root lies above id 2.
  FSSpec prices;
  ASSERT_EQ(FSMakeFSSpec(spec.vRefNum, spec.parID, "", &prices), noErr);
  EXPECT_EQ(PStringView(prices.name), "Prices");
  FSSpec rootSpec;
  ASSERT_EQ(FSMakeFSSpec(spec.vRefNum, fsRtDirID, "", &rootSpec), noErr);
  EXPECT_EQ(rootSpec.parID, fsRtParID);
  EXPECT_EQ(PStringView(rootSpec.name), volume.name);
  ASSERT_EQ(FSSpecToPath(rootSpec, &back), noErr);
  EXPECT_EQ(back, volume.mountPoint);
}

TEST_F(Files, FolderListingByIndex) {
  FSSpec folderSpec = SpecOf(docs / "Shop");
  SInt32 shopID = 0;
  ASSERT_EQ(FSpDirCreate(folderSpec, &shopID), noErr);
  // The rest of the test works with shopID, so the refused call must leave a usable id in it.
  EXPECT_EQ(FSpDirCreate(folderSpec, &shopID), dupFNErr);
  FSSpec file;
  ASSERT_EQ(FSMakeFSSpec(folderSpec.vRefNum, shopID, "b.txt", &file), fnfErr);
  ASSERT_EQ(FSpCreate(file, FourCC("VQil"), FourCC("TEXT")), noErr);
  // Refills the same file on disk, so the type set by FSpCreate must stay with it: the listing
  // expects TEXT and 5 bytes.
  WriteText(docs / "Shop" / "b.txt", "12345");
  fs::create_directory(docs / "Shop" / "a folder");
  WriteText(docs / "Shop" / ".hidden", "x");

  struct Expect {
    const char* name;
    bool isFolder;
    Size length;
    OSType type;
  };
  // Sorted by name, not by order of creation, and without .hidden; the index starts at 1, so 0 and
  // 3 are both out of range.
  const Expect expected[] = {{"a folder", true, 0, 0}, {"b.txt", false, 5, FourCC("TEXT")}};
  for (long i = 0; i < 2; ++i) {
    CatInfo info;
    ASSERT_EQ(GetCatInfoByIndex(folderSpec.vRefNum, shopID, i + 1, &info), noErr) << i;
    EXPECT_EQ(info.name, expected[i].name);
    EXPECT_EQ(info.isFolder, expected[i].isFolder);
    EXPECT_EQ(info.dataLength, expected[i].length);
    EXPECT_EQ(info.finderInfo.fdType, expected[i].type);
    EXPECT_EQ(info.parID, shopID);
    EXPECT_EQ(info.isFolder, info.dirID != 0);
    EXPECT_GT(info.modDate, 3'600'000'000u);  // after 2018, counted from 1904
  }
  CatInfo info;
  EXPECT_EQ(GetCatInfoByIndex(folderSpec.vRefNum, shopID, 3, &info), fnfErr);
  EXPECT_EQ(GetCatInfoByIndex(folderSpec.vRefNum, shopID, 0, &info), fnfErr);

  ASSERT_EQ(GetFolderInfo(folderSpec.vRefNum, shopID, &info), noErr);
  EXPECT_EQ(info.name, "Shop");
  EXPECT_EQ(info.itemCount, 2);
  EXPECT_EQ(info.parID, folderSpec.parID);

  // A change to the folder shows in the next listing.
  WriteText(docs / "Shop" / "0 first", "");
  // The new name sorts ahead of the others and takes index 1; a listing kept from before would
  // still answer "a folder".
  ASSERT_EQ(GetCatInfoByIndex(folderSpec.vRefNum, shopID, 1, &info), noErr);
  EXPECT_EQ(info.name, "0 first");
}

TEST(Volumes, MountTableIsReadWithEscapesAndWithoutKernelFileSystems) {
  // Five lines give two entries: proc, like cgroup2, is a kernel file system, and the last line
  // does not parse. The 040 escape is octal for a space, and shared:5 is an optional field, so the
  // type has to be found after the lone dash and not by counting columns.
  const char* table =
      "21 27 0:20 / /proc rw - proc proc rw\n"
      "27 1 254:0 / / rw - ext4 /dev/vda rw\n"
      "40 27 8:1 / /media/Sales\\040Disk rw,relatime shared:5 - vfat /dev/sdb1 rw\n"
      "41 31 0:38 / /sys/fs/cgroup/unified rw - cgroup2 cgroup2 rw\n"
      "garbage line\n";
  auto entries = ParseMountInfo(table);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].mountPoint, "/");
  EXPECT_EQ(entries[1].mountPoint, "/media/Sales Disk");
  EXPECT_EQ(entries[1].fsType, "vfat");
}

TEST(Volumes, NamesFindTheirVolumeWithOrWithoutTheColon) {
  VolumeInfo root;
  ASSERT_EQ(GetVolumeOfPath("/", &root), noErr);
  EXPECT_EQ(root.name, kRootVolumeName);
  for (std::string name : {std::string(kRootVolumeName), std::string(kRootVolumeName) + ":", std::string("root:")}) {
    VolumeInfo found;
    EXPECT_EQ(GetVolumeByName(name, &found), noErr) << name;
    EXPECT_EQ(found.vRefNum, root.vRefNum) << name;
  }
  EXPECT_EQ(GetVolumeByName(":", nullptr), nsvErr);
  EXPECT_EQ(GetVolumeByName("", nullptr), nsvErr);
}

TEST_F(Files, AFilesDateCarriesItsNanoseconds) {
  WriteText(docs / "ledger", "x");
  FSSpec spec;
  ASSERT_EQ(PathToFSSpec(docs / "ledger", &spec), noErr);
  struct Case {
    long nanoseconds;
  };
  const Case cases[] = {{0}, {123'456'789}, {999'999'999}};
  for (const Case& c : cases) {
    const struct timespec times[2] = {{0, UTIME_OMIT}, {1'700'000'000, c.nanoseconds}};
    ASSERT_EQ(::utimensat(AT_FDCWD, (docs / "ledger").c_str(), times, 0), 0);
    CatInfo info;
    ASSERT_EQ(GetCatInfo(spec, &info), noErr);
    // The sum is 3,782,844,800, which still fits 32 unsigned bits. The second must not round up at
    // 999,999,999 nanoseconds.
    EXPECT_EQ(info.modDate, 1'700'000'000u + 2'082'844'800u) << "seconds since 1904, as before";
    EXPECT_EQ(info.modNanoseconds, UInt32(c.nanoseconds));
  }
}

}  // namespace files_test
