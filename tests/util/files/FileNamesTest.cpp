/*
 * Checks how names for new files and folders are made free, legal and short enough, and how a file
 * type is found from a name. The tests fill a real folder with items that are in the way, then
 * compare the name each function leaves in its buffer or specification. Names are limited to 255
 * bytes, not characters, so cuts must keep the extension and fall between UTF-8 characters. The
 * export test also covers replacing an existing file, which may happen only once the new contents
 * are completely written.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <string>

#include "framework/core/CException.h"
#include "platform/files/FileTestFolder.h"
#include "platform/files/FinderInfo.h"
#include "platform/text/Utf8.h"
#include "util/files/FileNames.h"
#include "util/files/FileTypes.h"

namespace file_names_test {

class FileNamesTest : public FileTestFolder {
 protected:
  // The specification whose folder the name is to be free in.
  plat::FSSpec In(const std::string& currentName = "") {
    // No test creates the placeholder; it only supplies the volume and folder. The name is then
    // overwritten with the item's current one, empty for an item that has none yet.
    plat::FSSpec spec = SpecOf(docs / "placeholder");
    plat::SetPString(spec.name, currentName);
    return spec;
  }
};

TEST_F(FileNamesTest, UniqueFileNames) {
  WriteText(docs / "Report.txt", "1");
  WriteText(docs / "Report 2.txt", "2");
  WriteText(docs / "Budget", "b");
  std::filesystem::create_directories(docs / "Letters");
  std::filesystem::create_directories(docs / "Plans.txt");

  // A name of 255 bytes, taken: the counted name is cut to leave room.
  const std::string longest = std::string(251, 'x') + ".txt";
  // The base has 251 bytes and the extension 4. Adding " 2" needs two more, so the base drops to
  // 249 and the whole stays at 255.
  WriteText(docs / longest, "l");

  struct Case {
    std::string current;  // the name the item has now
    std::string name;
    bool answer;
    std::string result;
  };
  // In the row with "report 3.txt", Report.txt and Report 2.txt are taken, so the first free name
  // would be Report 3.txt. That differs from the item's current name only in case, so the answer
  // is false and the buffer keeps the name asked for.
  const Case cases[] = {
      {"", "Report.txt", true, "Report 3.txt"},
      {"", "Budget", true, "Budget 2"},
      {"", "Fresh.txt", true, "Fresh.txt"},
      {"", "Letters", true, "Letters"},  // a folder does not take a file's name
      {"", "Plans.txt", true, "Plans.txt"},
      {"", "a/b:c", true, "a-b;c"},
      {"old.txt", "Renamed", true, "Renamed.txt"},  // keeps the current extension
      {"Report 2.txt", "Report.txt", true, "Report 3.txt"},
      {"report 3.txt", "Report.txt", false, "Report.txt"},  // already its own name
      {"", longest, true, std::string(249, 'x') + " 2.txt"},
      // Names past the old 31 bytes are kept whole with their extension.
      {"", std::string(24, 'y') + ".txt", true, std::string(24, 'y') + ".txt"},
      {"", "Zürich Büromöbel Großh.txt", true, "Zürich Büromöbel Großh.txt"},
  };
  for (const Case& c : cases) {
    Str255 name;
    plat::SetPString(name, c.name);
    EXPECT_EQ(SetUniqueFileName(In(c.current), name), c.answer) << c.name;
    EXPECT_EQ(plat::PStringView(name), c.result) << c.name;
  }

  Str255 empty = {0};
  EXPECT_TRUE(SetUniqueFileName(In(), empty));
  EXPECT_GT(empty[0], 0) << "an empty name gets the default name";
}

TEST_F(FileNamesTest, UniqueFolderNames) {
  WriteText(docs / "Budget", "b");
  std::filesystem::create_directories(docs / "Letters");
  std::filesystem::create_directories(docs / "Letters 2");

  struct Case {
    std::string name;
    std::string result;
  };
  // "Letters 2" is taken as well, so the count goes on to 3. Files and folders are looked up
  // separately here: the file Budget does not stand in the way of a folder of that name.
  const Case cases[] = {
      {"Budget", "Budget"},  // only a file has that name
      {"Letters", "Letters 3"},
      {"v1.2 Letters", "v1.2 Letters"},
  };
  for (const Case& c : cases) {
    Str255 name;
    plat::SetPString(name, c.name);
    EXPECT_TRUE(SetUniqueFolderName(In(), name));
    EXPECT_EQ(plat::PStringView(name), c.result);
  }
}

TEST_F(FileNamesTest, ExportReplacesAnOldFileOnlyWhenComplete) {
  WriteText(docs / "Prices.txt", "old prices");
  plat::FSSpec spec = SpecOf(docs / "Prices");
  // The specification is changed in place: the caller reads from it the name that was really used,
  // extension included.
  ExportToFile("new prices", &spec, FourCC("vCus"), FourCC("TEXT"));
  EXPECT_EQ(plat::PStringView(spec.name), "Prices.txt") << "the type's extension is added";
  EXPECT_EQ(ReadText(docs / "Prices.txt"), "new prices");
  plat::FInfo info;
  ASSERT_EQ(plat::FSpGetFInfo(spec, &info), plat::noErr);
  EXPECT_EQ(info.fdType, FourCC("TEXT"));
  EXPECT_EQ(info.fdCreator, FourCC("vCus"));

  // A write that fails (the file-size limit stands in for a full disk)
  // leaves the earlier file as it was, with no leftovers.
  const std::string big(64 * 1024, 'n');
  // Without this the signal for exceeding the limit would end the test program instead of making
  // the write fail.
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit old{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  rlimit small = old;
  small.rlim_cur = 16 * 1024;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  plat::FSSpec again = SpecOf(docs / "Prices.txt");
  bool failed = false;
  try {
    ExportToFile(big.c_str(), &again, FourCC("vCus"), FourCC("TEXT"));
  } catch (const CException&) {
    failed = true;
  }
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_TRUE(failed);
  EXPECT_EQ(ReadText(docs / "Prices.txt"), "new prices");
  // One entry means that only Prices.txt is there; a temporary file left by the failed export
  // would make it two.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(docs), {}), 1);
}

TEST_F(FileNamesTest, FilesFromOtherComputersTakeTheirTypeFromTheName) {
  InstallFileTypeResolver();
  WriteText(docs / "Smith.cus", "c");
  WriteText(docs / "page.HTML", "h");
  WriteText(docs / "photo.jpg", "j");
  struct Case {
    const char* name;
    OSType type;
  };
  // An extension is matched without regard to case and is turned into the program's own type where
  // it has one, so .cus gives Cust. HTML is known by its short form .htm, and an extension that is
  // not in the table leaves the type at 0.
  const Case cases[] = {{"Smith.cus", FourCC("Cust")}, {"page.HTML", FourCC(".htm")}, {"photo.jpg", 0}};
  for (const Case& c : cases) {
    plat::FInfo info;
    ASSERT_EQ(plat::FSpGetFInfo(SpecOf(docs / c.name), &info), plat::noErr);
    EXPECT_EQ(info.fdType, c.type) << c.name;
  }
  // The resolver stays installed beyond this test unless it is taken out, and later tests would
  // then get types from names too.
  plat::SetFileTypeResolver({});
}

TEST_F(FileNamesTest, NamesOfWrittenFilesAreSafeAndWithinTheLimit) {
  struct Case {
    const char* why;
    std::string name;
    std::string safe;
  };
  const Case cases[] = {
      {"each character replaced", "a/b:c#d\\e", "a-b;c-d-e"},
      {"every occurrence", "//::##", "--;;--"},
      {"a leading full stop", ".profile", "_profile"},
      {"a name that would climb out", "..", "_."},
      {"a control byte", std::string("a\tb"), "a-b"},
      {"bytes that are not UTF-8 never widen the name", std::string("ab\xFF"), "ab"},
      {"a plain name", "Quote 12.pdf", "Quote 12.pdf"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    std::string buffer = c.name;
    // The name is changed in place, so a replacement must not need more bytes than the character
    // it replaces. Only the first full stop becomes an underscore, which is enough to turn ".."
    // into a plain name.
    MakeSafeFileName(buffer.data());
    // Reading through c_str() stops at the new end of the name. The string object still has its
    // old length when the name got shorter, as "ab\xFF" does.
    EXPECT_EQ(std::string(buffer.c_str()), c.safe);
  }

  const std::string e = "\xC3\xA9";
  std::string longPdf;
  while (longPdf.size() < 300) longPdf += e;  // 150 characters of two bytes
  longPdf += ".pdf";
  struct Cut {
    const char* why;
    std::string name;
    std::string result;
  };
  // The limit counts the extension: of 296 letters and ".pdf", 251 letters stay, which makes 255
  // bytes with the four of the extension.
  const Cut cuts[] = {
      {"short names stay", std::string(30, 'a'), std::string(30, 'a')},
      {"a 40-byte name stays", std::string(36, 'a') + ".pdf", std::string(36, 'a') + ".pdf"},
      {"a name at the limit stays", std::string(255, 'a'), std::string(255, 'a')},
      {"the extension is kept", std::string(296, 'a') + ".pdf", std::string(251, 'a') + ".pdf"},
      // 251 bytes would fall inside a character: 125 whole ones fit.
      {"whole characters before the extension", longPdf, longPdf.substr(0, 250) + ".pdf"},
      {"without an extension", std::string(300, 'b'), std::string(255, 'b')},
      {"a leading full stop is no extension", "." + std::string(299, 'c'), "." + std::string(254, 'c')},
  };
  for (const Cut& c : cuts) {
    SCOPED_TRACE(c.why);
    std::string buffer = c.name;
    CheckMaxFileNameLen(buffer.data());
    EXPECT_EQ(std::string(buffer.c_str()), c.result);
  }
}

TEST_F(FileNamesTest, MakeUniqueFileNameCountsFromTwo) {
  // Gives the name that MakeUniqueFileName leaves in the specification. Unlike SetUniqueFileName,
  // which passes over folders, it must avoid items of both kinds.
  const auto unique = [&](const std::string& name) {
    plat::FSSpec spec = In(name);
    MakeUniqueFileName(&spec);
    return std::string(plat::PStringView(spec.name));
  };
  EXPECT_EQ(unique("Quote.pdf"), "Quote.pdf") << "a free name stays";
  WriteText(docs / "Quote.pdf", "1");
  EXPECT_EQ(unique("Quote.pdf"), "Quote 2.pdf");
  WriteText(docs / "Quote 2.pdf", "2");
  EXPECT_EQ(unique("Quote.pdf"), "Quote 3.pdf");
  std::filesystem::create_directories(docs / "Quote 3.pdf");
  EXPECT_EQ(unique("Quote.pdf"), "Quote 4.pdf") << "a folder of the name is in the way too";
  WriteText(docs / "Notes", "n");
  EXPECT_EQ(unique("Notes"), "Notes 2");
  WriteText(docs / "v1.2 notes", "n");
  // The split at the last full stop makes "v1" the base and ".2 notes" the extension, so the
  // number lands in the middle of the name.
  EXPECT_EQ(unique("v1.2 notes"), "v1 2.2 notes") << "the extension is from the last full stop";

  // A taken name at the limit gives up the end of its base, never a part
  // of a character.
  const std::string longName = std::string(251, 'q') + ".pdf";
  WriteText(docs / longName, "l");
  EXPECT_EQ(unique(longName), std::string(249, 'q') + " 2.pdf");
  std::string accented = "rr";
  while (accented.size() < 250) accented += "\xC3\xA9";
  accented += ".pdf";  // 254 bytes
  WriteText(docs / accented, "a");
  const std::string counted = unique(accented);
  // With " 2" the name would have 256 bytes, one too many. Dropping one byte would split the last
  // letter, so both its bytes go: 248 and 6 make 254.
  EXPECT_EQ(counted, accented.substr(0, 248) + " 2.pdf");
  EXPECT_LE(counted.size(), 255u);
}

}  // namespace file_names_test
