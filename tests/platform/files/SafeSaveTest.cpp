/*
 * Checks that a save either replaces a file completely or leaves it untouched. A writer callback
 * receives a reference number and fills the new contents; its error or exception must abandon the
 * save and remove the temporary file. Saving by spec is for files with no fork open for writing,
 * while SafeSaveOpenFile takes the open fork and carries it over to the new contents.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <stdexcept>

#include "platform/files/Files.h"
#include "platform/files/SafeSave.h"
#include "tests/platform/files/FileTestFolder.h"

namespace safe_save_test {

using namespace plat;
namespace fs = std::filesystem;

class SafeSaveTest : public FileTestFolder {
 protected:
  // Builds a writer that owns a copy of the text. A result other than noErr is returned after the
  // bytes are written, which imitates a failure with a half-filled file.
  static SafeSaveWriter Writes(std::string text, OSErr result = noErr) {
    return [text, result](SInt16 ref) {
      Size count = Size(text.size());
      if (OSErr err = FSWrite(ref, &count, text.data())) return err;
      return result;
    };
  }
  // Counts every entry, temporary files included, so a leftover shows up as one too many.
  int FilesIn(const fs::path& dir) {
    int n = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir)) ++n;
    return n;
  }
};

TEST_F(SafeSaveTest, AFailingWriterLeavesTheOldFileAsItWas) {
  FSSpec spec = SpecOf(docs / "Invoices");
  ASSERT_EQ(FSpCreate(spec, FourCC("VQil"), FourCC("Rept")), noErr);
  WriteText(docs / "Invoices", "old contents");

  struct Case {
    const char* what;
    SafeSaveWriter writer;
  };
  const Case cases[] = {
      {"writer error", Writes("half of the new", ioErr)},
      {"disk full", Writes("partial", dskFulErr)},
  };
  for (const auto& c : cases) {
    EXPECT_NE(SafeSave(spec, 0, 0, c.writer), noErr) << c.what;
    EXPECT_EQ(ReadText(docs / "Invoices"), "old contents") << c.what;
    EXPECT_EQ(FilesIn(docs), 1) << c.what;  // no temporary file left behind
  }
  SafeSaveWriter throws = [](SInt16 ref) -> OSErr {
    Size count = 3;
    FSWrite(ref, &count, "new");
    throw std::runtime_error("failure raised inside the writer");
  };
  // The exception has to reach the caller unchanged, yet the cleanup must still happen on its way
  // out.
  EXPECT_THROW(SafeSave(spec, 0, 0, throws), std::runtime_error);
  EXPECT_EQ(ReadText(docs / "Invoices"), "old contents");
  EXPECT_EQ(FilesIn(docs), 1);
}

TEST_F(SafeSaveTest, ASuccessfulSaveKeepsTypeCreatorAndAccess) {
  FSSpec spec = SpecOf(docs / "Prices");
  ASSERT_EQ(FSpCreate(spec, FourCC("VQil"), FourCC("PLst")), noErr);
  fs::permissions(docs / "Prices", fs::perms(0640));
  // The creator and type passed here are deliberately wrong: an existing file keeps its own, and
  // they count only for a new file such as Export below.
  ASSERT_EQ(SafeSave(spec, FourCC("xxxx"), FourCC("yyyy"), Writes("new list")), noErr);
  EXPECT_EQ(ReadText(docs / "Prices"), "new list");
  FInfo info;
  ASSERT_EQ(FSpGetFInfo(spec, &info), noErr);
  EXPECT_EQ(info.fdType, FourCC("PLst"));
  EXPECT_EQ(info.fdCreator, FourCC("VQil"));
  EXPECT_EQ(fs::status(docs / "Prices").permissions(), fs::perms(0640));

  FSSpec fresh = SpecOf(docs / "Export");
  ASSERT_EQ(SafeSave(fresh, FourCC("VQil"), FourCC("TEXT"), Writes("a,b")), noErr);
  ASSERT_EQ(FSpGetFInfo(fresh, &info), noErr);
  EXPECT_EQ(info.fdType, FourCC("TEXT"));
  EXPECT_EQ(FilesIn(docs), 2);
}

TEST_F(SafeSaveTest, SavingThroughALinkReplacesItsTarget) {
  WriteText(docs / "Real", "old");
  // The target is relative, so it is resolved from the link's folder, not from the working
  // directory.
  fs::create_symlink("Real", docs / "Link");
  ASSERT_EQ(SafeSave(SpecOf(docs / "Link"), 0, 0, Writes("new")), noErr);
  EXPECT_TRUE(fs::is_symlink(docs / "Link"));
  EXPECT_EQ(ReadText(docs / "Real"), "new");
}

TEST_F(SafeSaveTest, AnOpenForkMovesToTheNewFile) {
  FSSpec spec = SpecOf(docs / "Doc");
  ASSERT_EQ(FSpCreate(spec, 0, 0), noErr);
  WriteText(docs / "Doc", "old old old");
  SInt16 ref = 0;
  ASSERT_EQ(FSpOpenDF(spec, fsRdWrPerm, &ref), noErr);
  EXPECT_EQ(SafeSave(spec, 0, 0, Writes("x")), opWrErr);  // the fork would write into the old file

  // A failed save must leave the fork usable as well, since the same reference number is saved
  // again below.
  EXPECT_NE(SafeSaveOpenFile(ref, Writes("bad", ioErr)), noErr);
  EXPECT_EQ(ReadText(docs / "Doc"), "old old old");

  ASSERT_EQ(SafeSaveOpenFile(ref, Writes("new")), noErr);
  Size pos = 0, length = 0;
  EXPECT_EQ(GetFPos(ref, &pos), noErr);
  // The fork stands at the end of the three bytes just written, so the next write appends. Had it
  // stayed on the replaced file, the "!" would be missing from "new!".
  EXPECT_EQ(pos, 3);
  EXPECT_EQ(GetEOF(ref, &length), noErr);
  EXPECT_EQ(length, 3);
  Size count = 1;
  ASSERT_EQ(FSWrite(ref, &count, "!"), noErr);
  EXPECT_EQ(FSClose(ref), noErr);
  EXPECT_EQ(ReadText(docs / "Doc"), "new!");

  SInt16 reader = 0;
  ASSERT_EQ(FSpOpenDF(spec, fsRdPerm, &reader), noErr);
  EXPECT_EQ(SafeSaveOpenFile(reader, Writes("x")), wrPermErr);
  EXPECT_EQ(FSClose(reader), noErr);
}

}  // namespace safe_save_test
