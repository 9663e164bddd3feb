// Finder labels live in bits 1 to 3 of a file's flags and survive a restart.

#include "documents/links/FileLabels.h"

#include <gtest/gtest.h>

#include "platform/files/FileTestFolder.h"
#include "store/objects/ObjectTestSupport.h"

namespace file_labels_test {

class FileLabelsTest : public FileTestFolder {};

TEST_F(FileLabelsTest, SetsTheLabelBitsOnlyAndReadsThemBackAfterARestart) {
  struct Case {
    plat::UInt16 flagsBefore;
    short label;
    plat::UInt16 flagsAfter;
  };
  const Case cases[] = {
      {0x0000, 5, 0x000A},
      {0x7FFF, 5, 0x7FFB},  // every other bit kept (the alias bit is the file system's)
      {0x400E, 0, 0x4000},
      {0x0001, 7, 0x000F},
  };
  for (const Case& c : cases) {
    WriteText(docs / "file.txt", "text");
    plat::FSSpec spec = SpecOf(docs / "file.txt");
    plat::FInfo info;
    info.fdType = FourCC("TEXT");
    info.fdFlags = c.flagsBefore;
    ASSERT_EQ(plat::FSpSetFInfo(spec, info), plat::noErr);
    SetFileLabelInfo(&spec, 0, c.label);
    RestartRegistry();
    plat::FSSpec again = SpecOf(docs / "file.txt");
    ASSERT_EQ(plat::FSpGetFInfo(again, &info), plat::noErr);
    EXPECT_EQ(info.fdFlags, c.flagsAfter);
    EXPECT_EQ(info.fdType, FourCC("TEXT"));
    short label = -1;
    unsigned long created = 0, modified = 0;
    GetFileDateLabelInfo(&again, &label, &created, &modified);
    EXPECT_EQ(label, c.label);
    EXPECT_NE(modified, 0u);
  }
}

TEST_F(FileLabelsTest, FailuresAreNotReportedAsSuccess) {
  plat::FSSpec missing = SpecOf(docs / "missing.txt");
  EXPECT_EQ(objtest::FailureOf([&] { SetFileLabelInfo(&missing, 0, 3); }), plat::fnfErr);
  short label = 0;
  EXPECT_EQ(objtest::FailureOf([&] { GetFileDateLabelInfo(&missing, &label, nullptr, nullptr); }), plat::fnfErr);
  // A customer inside a group file cannot be labelled yet: that fails.
  WriteText(docs / "group.cgp", "group");
  plat::FSSpec group = SpecOf(docs / "group.cgp");
  EXPECT_EQ(objtest::FailureOf([&] { SetFileLabelInfo(&group, 12, 3); }), plat::paramErr);
}

}  // namespace file_labels_test
