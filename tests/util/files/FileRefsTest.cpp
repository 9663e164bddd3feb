/*
 * Checks that a file can be remembered as a volume name, folder number and file name, and found
 * again from these in a later run. References are made from specifications or put together by
 * hand, then converted back, compared or refused. The folder functions that supply the numbers are
 * tested on the same real folders, along with scans that must stay correct while the folder
 * changes. Stored volume names end in a colon, and both they and file names are cut or compared by
 * rules that keep UTF-8 characters whole.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "framework/core/CException.h"
#include "platform/files/FileTestFolder.h"
#include "platform/files/Volumes.h"
#include "platform/text/Utf8.h"
#include "util/files/FileRefs.h"
#include "util/files/Folders.h"

namespace file_refs_test {

class FileRefsTest : public FileTestFolder {
 protected:
  // Puts a reference together from its parts, so that the tests can also make ones that no
  // existing file would give. Both names are held to the space a reference has for them.
  static FileRef Ref(const std::string& volume, plat::SInt32 parID, const std::string& name) {
    FileRef ref;
    plat::SetPString(ref.vName, volume, kFileRefNameBytes);
    ref.parID = parID;
    plat::SetPString(ref.name, name, kFileRefNameBytes);
    return ref;
  }
};

std::string View(ConstStringPtr p) { return std::string(plat::PStringView(p)); }

TEST_F(FileRefsTest, SpecificationsRoundTripThroughReferences) {
  WriteText(docs / "Quote.txt", "q");
  std::filesystem::create_directories(docs / "Sub Folder");
  const std::string longName = std::string(40, 'L') + ".txt";
  WriteText(docs / longName, "l");

  struct Case {
    std::filesystem::path path;
    std::string storedName;
  };
  const Case cases[] = {
      {docs / "Quote.txt", "Quote.txt"},
      {docs / "Sub Folder", "Sub Folder"},
      {docs / "Not There Yet", "Not There Yet"},
  };
  for (const Case& c : cases) {
    plat::FSSpec spec = SpecOf(c.path);
    FileRef ref;
    FSSpec2FileRef(spec, &ref);
    EXPECT_EQ(View(ref.name), c.storedName);
    EXPECT_EQ(View(ref.vName).back(), ':');
    EXPECT_EQ(ref.parID, spec.parID);

    RestartRegistry();  // what a later run of the program sees
    plat::FSSpec back;
    // A reference names a place, not an existing item: "Not There Yet" converts back although
    // nothing of that name is in the folder.
    ASSERT_TRUE(FileRef2FSSpec(ref, &back)) << c.path;
    EXPECT_TRUE(EqualFSSpec(back, spec)) << c.path;
  }
  EXPECT_TRUE(FileRefExists([&] {
    FileRef r;
    FSSpec2FileRef(SpecOf(docs / "Quote.txt"), &r);
    return r;
  }()));
}

// Names past the 31 bytes older references held, up to the longest a
// folder takes, are kept whole and lead back to their file.
TEST_F(FileRefsTest, LongNamesAreKeptWhole) {
  // These names have 38, 37 and 255 bytes. In the second, one accented letter ends at byte 31 and
  // the next begins right after it, so a name still cut at the old length would come out as valid
  // text, but wrong.
  for (const std::string& longName :
       {std::string("Trade customers of the west region.cgp"), std::string(29, 'L') + "\xC3\xA9\xC3\xA9.txt",
        std::string(251, 'M') + ".txt"}) {
    WriteText(docs / longName, "x");
    plat::FSSpec spec = SpecOf(docs / longName);
    FileRef ref;
    FSSpec2FileRef(spec, &ref);
    EXPECT_EQ(View(ref.name), longName);
    plat::FSSpec back;
    ASSERT_TRUE(FileRef2FSSpec(ref, &back));
    EXPECT_TRUE(FileRefExists(ref)) << longName;
  }
}

TEST_F(FileRefsTest, UnusableReferencesAnswerFalse) {
  plat::FSSpec spec = SpecOf(docs / "x");
  FileRef good;
  FSSpec2FileRef(spec, &good);
  std::string volume = View(good.vName);
  // The volume's name without the colon that marks it as one.
  std::string bare = volume.substr(0, volume.size() - 1);

  struct Case {
    FileRef ref;
    const char* why;
  };
  const Case cases[] = {
      {Ref(bare, good.parID, "x"), "a volume name without its colon"},
      {Ref("No Such Volume 7:", good.parID, "x"), "a volume that is not mounted"},
      {Ref(":", good.parID, "x"), "a bare colon"},
      {Ref(volume, good.parID, ".."), "a name that climbs out of its folder"},
      {Ref(volume, good.parID, "."), "the folder itself"},
      {Ref(volume, good.parID, "a/b"), "a name that is a path"},
  };
  for (const Case& c : cases) {
    plat::FSSpec out;
    // Values other than zero show that a refused reference clears the volume and folder, so a
    // caller that ignores the answer does not go on with an old place.
    out.vRefNum = 9;
    out.parID = 99;
    EXPECT_FALSE(FileRef2FSSpec(c.ref, &out)) << c.why;
    EXPECT_EQ(out.vRefNum, 0) << c.why;
    EXPECT_EQ(out.parID, 0) << c.why;
    EXPECT_FALSE(FileRefExists(c.ref)) << c.why;
  }

  plat::FSSpec out;
  out.vRefNum = 9;
  out.parID = 99;
  // An empty reference counts as a success, unlike the cases above: only the name is emptied, and
  // 9 and 99 must survive.
  EXPECT_TRUE(FileRef2FSSpec(Ref("", 0, ""), &out)) << "no file at all";
  EXPECT_EQ(out.name[0], 0);
  EXPECT_EQ(out.vRefNum, 9) << "volume and folder are left as they were";

  plat::SInt16 vRefNum = 0;
  Str255 p;
  plat::SetPString(p, bare);
  EXPECT_FALSE(VolName2VRef(p, &vRefNum));
  plat::SetPString(p, volume);
  EXPECT_TRUE(VolName2VRef(p, &vRefNum));
  EXPECT_EQ(vRefNum, spec.vRefNum);
  // Looking up a name that is not mounted answers false, but asking for the name of a volume
  // number that does not exist throws.
  EXPECT_THROW(VRef2VolName(32000, p), CException);
}

TEST_F(FileRefsTest, Comparisons) {
  struct Case {
    FileRef a, b;
    bool equal;
  };
  // The order of the tests matters to the result: when neither side has a volume, folder and name
  // are not looked at, so 20 "a" equals 30 "b". Otherwise the folder must agree, and case is
  // ignored for accented letters as well.
  const Case cases[] = {
      {Ref("Data:", 20, "Smith.cus"), Ref("data:", 20, "SMITH.CUS"), true},
      {Ref("Data:", 20, "Smith.cus"), Ref("Data:", 21, "Smith.cus"), false},
      {Ref("Data:", 20, "Smith.cus"), Ref("Other:", 20, "Smith.cus"), false},
      {Ref("Data:", 20, ""), Ref("Other:", 20, ""), true},  // without a name the volume does not count
      {Ref("", 20, "a"), Ref("", 30, "b"), true},           // two references without volumes
      {Ref("Data:", 20, "\xC3\xA9t\xC3\xA9"), Ref("Data:", 20, "\xC3\x89T\xC3\x89"), true},
      {Ref("Data:", 20, "ete"), Ref("Data:", 20, "\xC3\xA9t\xC3\xA9"), false},  // accents count
  };
  for (const Case& c : cases)
    EXPECT_EQ(EqualFileRef(c.a, c.b), c.equal) << View(c.a.vName) << View(c.a.name) << " " << View(c.b.name);

  DirRef d1{}, d2{};
  plat::SetPString(d1.vName, "Data:");
  plat::SetPString(d2.vName, "DATA:");
  d1.dirID = d2.dirID = 7;
  d2.mark = 3;
  EXPECT_TRUE(EqualDirRef(d1, d2)) << "the scan's mark is no part of the folder's identity";
  d2.dirID = 8;
  EXPECT_FALSE(EqualDirRef(d1, d2));
  // The destination comes first: d2 takes over d1's folder, so its number goes from 8 back to 7.
  SetDirRef(&d2, d1);
  EXPECT_TRUE(EqualDirRef(d1, d2));
}

TEST_F(FileRefsTest, Folders) {
  std::filesystem::create_directories(docs / "Inner");
  WriteText(docs / "Inner" / "a.txt", "a");
  WriteText(docs / "Inner" / "b.txt", "b");
  WriteText(docs / "file.txt", "f");

  plat::SInt32 inner = 0;
  plat::UInt32 modDate = 0;
  ASSERT_EQ(GetFolderID(SpecOf(docs / "Inner"), &inner, &modDate), plat::noErr);
  EXPECT_NE(modDate, 0u);
  plat::SInt32 unused = 0;
  // A file has an answer of its own, so that callers can tell it from a name that does not exist.
  EXPECT_EQ(GetFolderID(SpecOf(docs / "file.txt"), &unused), kNamesAFile);
  EXPECT_NE(GetFolderID(SpecOf(docs / "missing"), &unused), plat::noErr);

  const plat::FSSpec innerSpec = SpecOf(docs / "Inner");
  Str255 name;
  EXPECT_TRUE(GetFolderName(innerSpec.vRefNum, inner, name));
  EXPECT_EQ(View(name), "Inner");
  plat::SInt32 parent = 0;
  EXPECT_EQ(GetFolderParentID(innerSpec.vRefNum, inner, &parent), plat::noErr);
  EXPECT_EQ(parent, innerSpec.parID);
  // The answer is the number of items in the folder, here the two text files.
  EXPECT_EQ(GetDirData(name, innerSpec.vRefNum, inner), 2);
  EXPECT_TRUE(FSFolderExists(innerSpec));
  EXPECT_FALSE(FSFolderExists(SpecOf(docs / "file.txt")));
  EXPECT_TRUE(FSSpecExists(SpecOf(docs / "file.txt")));

  FolderScanBlock scan;
  FolderScanInit(&scan, innerSpec.vRefNum, inner, name);
  std::vector<std::string> seen;
  unsigned char found = 0;
  // The index starts at 1 and goes up by one with each call, between one FolderScanInit and one
  // FolderScanDispose. The call after the last item answers false and ends the loop.
  for (long i = 1; FolderScanNext(&scan, innerSpec.vRefNum, inner, i, name, &found); ++i) seen.push_back(View(name));
  FolderScanDispose(&scan);
  EXPECT_EQ(seen, (std::vector<std::string>{"a.txt", "b.txt"}));
  // The flag says that the scan met at least one item, and the last call, which finds nothing
  // more, does not reset it.
  EXPECT_EQ(found, 1);

  // For a folder number that is not in use the name is emptied, so the "Inner" from before cannot
  // be taken for the answer.
  EXPECT_FALSE(GetFolderName(innerSpec.vRefNum, 0x7FFFFFF0, name));
  EXPECT_EQ(name[0], 0);
}

// A scan reports every item once, in the listing's order, also when the
// folder changes under it: an item removed behind the scan must not make
// it pass over the next one, and one removed ahead is simply not there.
TEST_F(FileRefsTest, FolderScansReportEachItemOnceWhileTheFolderChanges) {
  const std::filesystem::path folder = docs / "Many";
  std::filesystem::create_directories(folder / "sub");
  std::vector<std::string> all;
  // Two digits make the sorted order the same as the counting order, and "sub" sorts after "f59".
  // The folder then holds 61 items.
  for (int i = 0; i < 60; ++i) {
    char n[8];
    std::snprintf(n, sizeof n, "f%02d", i);
    WriteText(folder / n, n);
    all.push_back(n);
  }
  all.push_back("sub");
  plat::SInt32 dirID = 0;
  ASSERT_EQ(GetFolderID(SpecOf(folder), &dirID), plat::noErr);
  const plat::SInt16 vRefNum = SpecOf(folder).vRefNum;

  struct Case {
    const char* what;
    std::function<void(long index)> change;  // after each item, before the next
    std::vector<std::string> expected;
  };
  std::vector<std::string> changed;
  // Only f30 is missing from the expected list. f04 was the fifth item and had already been
  // reported when it was removed, and f99, added during the scan, is not part of it.
  for (const std::string& n : all)
    if (n != "f30") changed.push_back(n);
  const Case cases[] = {
      {"an unchanged folder", [](long) {}, all},
      {"items removed behind and ahead, one added",
       [&](long index) {
         // Item 10 is f09. With f04 gone, f10 moves from place 11 to place 10, so a scan that went
         // by the place in the current listing would continue with f11.
         if (index != 10) return;
         std::filesystem::remove(folder / "f04");
         std::filesystem::remove(folder / "f30");
         WriteText(folder / "f99", "new");
       },
       changed},
  };
  for (const Case& c : cases) {
    FolderScanBlock scan;
    Str255 name;
    FolderScanInit(&scan, vRefNum, dirID, name);
    std::vector<std::string> seen;
    unsigned char found = 0;
    // The type starts at 1, so a 0 for the folder proves that the scan wrote it.
    OSType type = 1;
    for (long i = 1; FolderScanNext(&scan, vRefNum, dirID, i, name, &found, &type); ++i) {
      seen.push_back(View(name));
      if (seen.back() == "sub") {
        EXPECT_EQ(type, 0u) << "a folder has no type";
      }
      c.change(i);
    }
    FolderScanDispose(&scan);
    EXPECT_EQ(seen, c.expected) << c.what;
    EXPECT_EQ(found, 1) << c.what;
  }

  // A new scan lists the folder as it is now.
  FolderScanBlock scan;
  Str255 name;
  unsigned char found = 0;
  FolderScanInit(&scan, vRefNum, dirID, name);
  std::vector<std::string> now;
  for (long i = 1; FolderScanNext(&scan, vRefNum, dirID, i, name, &found); ++i) now.push_back(View(name));
  FolderScanDispose(&scan);
  EXPECT_EQ(std::count(now.begin(), now.end(), "f99"), 1);
  EXPECT_EQ(std::count(now.begin(), now.end(), "f04"), 0);
  // From 61 items two were removed and one was added, which leaves 60.
  EXPECT_EQ(now.size(), all.size() - 1);
}

// Mount points can have long names; the stored name keeps its colon and
// still finds its volume.
TEST(VolumeNamesTest, LongVolumeNamesKeepTheirColon) {
  struct Case {
    std::string volume;
    std::string stored;
  };
  // A stored volume name has at most 31 bytes, colon included, which leaves 30 for the name. In
  // the last row byte 30 is the first half of the accented letter, so the letter is left out and
  // 29 remain.
  const Case cases[] = {
      {"Sales", "Sales:"},
      {std::string(30, 'v'), std::string(30, 'v') + ":"},
      {std::string(45, 'v'), std::string(30, 'v') + ":"},
      {std::string(29, 'v') + "\xC3\xA9z", std::string(29, 'v') + ":"},
  };
  for (const Case& c : cases) {
    Str255 stored;
    StoredVolumeName(c.volume, stored);
    EXPECT_EQ(View(stored), c.stored);
    std::string_view bare = plat::PStringView(stored);
    // The match is made on the name without its colon, against the full name of the volume.
    bare.remove_suffix(1);
    EXPECT_TRUE(StoredVolumeNameMatches(bare, c.volume)) << c.volume;
  }
  EXPECT_TRUE(StoredVolumeNameMatches("sales", "Sales"));
  EXPECT_FALSE(StoredVolumeNameMatches("Sal", "Sales")) << "only a name that had to be cut matches by its cut";
}

}  // namespace file_refs_test
