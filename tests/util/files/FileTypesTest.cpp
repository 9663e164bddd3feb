/*
 * Checks how the program maps between file extensions, four-character file types and names. An
 * extension becomes a type code, the type is translated between its Mac and PC forms, and the PC
 * form is what gets appended to a name. The remaining tests cover splitting paths and replacing
 * characters that a name may not contain. Functions that exist for both C and Pascal strings are
 * run on the same names, so the two must agree.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/files/FinderInfo.h"
#include "platform/text/Utf8.h"
#include "util/files/FileTypes.h"

namespace file_types_test {

// Runs AppendFileTypeToName on a Pascal string copy, because it changes the name in place.
std::string Appended(const std::string& name, OSType type) {
  Str255 p;
  plat::SetPString(p, name);
  AppendFileTypeToName(p, type);
  return std::string(plat::PStringView(p));
}

TEST(FileTypesTest, TypeOfAName) {
  struct Case {
    const char* name;
    OSType type;
  };
  // The code is the extension in lower case, packed into four characters: three letters keep their
  // full stop, as in ".cus", and four stand without it, as in "aiff". Only the last extension
  // counts, and one the table does not know gives 0.
  const Case cases[] = {
      {"Report.HTML", FourCC(".htm")}, {"song.aiff", FourCC("aiff")}, {"data.csv", FourCC(".csv")},
      {"Smith.CUS", FourCC(".cus")},   {"README", 0},                 {"archive.tar.gz", 0},
      {"photo.jpeg", 0},               {".txt", FourCC(".txt")},      {"", 0},
      {"CSV Export.VNtx", FourCC("vntx")}, {"Zip.pspg", FourCC("pspg")}, {"Palm.hhpg", FourCC("hhpg")},
      {"Modem.cplg", FourCC("cplg")},  {"Odd.abcd", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Path2FileType(c.name), c.type) << c.name;
    Str255 p;
    plat::SetPString(p, c.name);
    EXPECT_EQ(FName2FileType(p), c.type) << c.name;
  }
}

TEST(FileTypesTest, TheTableBothWays) {
  struct Case {
    const char* type;
    const char* written;   // by MacFileType2PC; "" for none
    const char* readBack;  // by PCFileType2Mac of the table's extension
    const char* extension;
  };
  // The two directions do not mirror each other. Several types have no extension to be written,
  // yet their extension still leads back to a type: QMal writes none, but .mlc reads as QMal. VQTm
  // is written as .vqt, which reads back as .vqt and not as VQTm.
  const Case cases[] = {
      {"Cust", ".cus", "Cust", ".cus"}, {"CLot", ".cgp", "CLot", ".cgp"}, {"CNdx", ".cdx", "CNdx", ".cdx"},
      {"CtLg", ".cat", "CtLg", ".cat"}, {"LTmp", ".lbl", "LTmp", ".lbl"}, {"PLst", ".pls", "PLst", ".pls"},
      {"QPop", ".prp", "QPop", ".prp"}, {"QtLt", ".lyt", "QtLt", ".lyt"}, {"RBld", ".rbd", "RBld", ".rbd"},
      {"RTF ", ".rtf", "RTF ", ".rtf"}, {"Rept", ".rep", "Rept", ".rep"}, {"SkPf", ".spf", "SkPf", ".spf"},
      {"Synk", ".snk", "Synk", ".snk"}, {"TEXT", ".txt", "TEXT", ".txt"}, {"Todo", ".tdo", "Todo", ".tdo"},
      {"zLog", ".zlg", "zLog", ".zlg"}, {"VQTm", ".vqt", ".vqt", ".vqt"}, {".vqe", ".vqe", ".vqe", ".vqe"},
      {".vqx", ".vqx", ".vqx", ".vqx"}, {".htm", ".htm", ".htm", ".htm"}, {"QMal", "", "QMal", ".mlc"},
      {".csv", "", ".csv", ".csv"},     {"aiff", "", "aiff", "aiff"},     {"VNtx", "", "VNtx", "vntx"},
      {"PsPg", "", "PsPg", "pspg"},     {"HhPg", "", "HhPg", "hhpg"},     {"CPlg", "", "CPlg", "cplg"},
  };
  for (const Case& c : cases) {
    // An empty entry means that 0 is expected, the answer for a type that has no extension to
    // write.
    const OSType written = *c.written ? plat::FourCCFrom(c.written) : 0;
    EXPECT_EQ(MacFileType2PC(plat::FourCCFrom(c.type)), written) << c.type;
    EXPECT_EQ(PCFileType2Mac(plat::FourCCFrom(c.extension)), plat::FourCCFrom(c.readBack)) << c.extension;
  }
  EXPECT_EQ(MacFileType2PC(FourCC("JPEG")), 0u);
  EXPECT_EQ(PCFileType2Mac(FourCC(".jpg")), 0u);

  char text[5];
  // The text is in lower case and needs five bytes, four for the type and one for the terminator.
  FileType2String(FourCC("CtLg"), text);
  EXPECT_STREQ(text, "ctlg");
}

TEST(FileTypesTest, AppendingExtensions) {
  const std::string forty(40, 'n');
  struct Case {
    std::string name;
    const char* type;
    std::string result;
  };
  // An extension that already fits the type is left as it is, even in capitals or in its longer
  // form .html. If the result would pass 255 bytes the base is cut, not the extension: 253 letters
  // become 251 to make room for ".cus".
  const Case cases[] = {
      {"Smith", "Cust", "Smith.cus"},
      {"Smith.cus", "Cust", "Smith.cus"},
      {"Smith.CUS", "Cust", "Smith.CUS"},
      {forty, "Cust", forty + ".cus"},
      {std::string(253, 'n'), "Cust", std::string(251, 'n') + ".cus"},
      {"Mail", "QMal", "Mail"},
      {"Song", "aiff", "Song"},
      {"Export", ".csv", "Export.csv"},
      {"Template", "VQTm", "Template.vqt"},
      {"page.html", ".htm", "page.html"},
      {"Notes", ".PDF", "Notes.pdf"},  // an unknown type is taken as an extension
      {"Notes", "JPEG", "Notes"},      // one that is no extension adds nothing
      // 250 ASCII bytes and a two-byte letter: the cut leaves the letter out whole.
      {std::string(250, 'a') + "\xC3\xA9xyz", "TEXT", std::string(250, 'a') + ".txt"},
  };
  for (const Case& c : cases) EXPECT_EQ(Appended(c.name, plat::FourCCFrom(c.type)), c.result) << c.name;
  EXPECT_EQ(Appended("Smith", 0), "Smith");
}

TEST(FileTypesTest, NamesAndPaths) {
  struct Case {
    const char* name;
    const char* main;
  };
  // Only some endings count as an extension: .rtf and .html are removed, while the ".b" of "a.b"
  // stays part of the name.
  const Case cases[] = {{"Letter.rtf", "Letter"}, {"page.html", "page"}, {"a.b", "a.b"}, {"noext", "noext"}};
  for (const Case& c : cases) {
    char buffer[64];
    std::strcpy(buffer, c.name);
    // The answer is the length the name had before the cut, so "Letter.rtf" gives 10 although the
    // buffer now holds six characters.
    EXPECT_EQ(GetFileMainName(buffer), long(std::strlen(c.name)));
    EXPECT_STREQ(buffer, c.main);
    Str255 p;
    plat::SetPString(p, c.name);
    GetFileMainName(p);
    EXPECT_EQ(plat::PStringView(p), c.main);
  }

  Str255 p;
  // The volume is the text up to and including the first colon, with a backslash added, so even
  // ":Data" gives ":\".
  Path2VolName("C:\\Data\\file", p);
  EXPECT_EQ(plat::PStringView(p), "C:\\");
  Path2VolName(":Data", p);
  EXPECT_EQ(plat::PStringView(p), ":\\");
  EXPECT_EQ(Path2FileName("C:\\Data\\file.txt", p), plat::noErr);
  EXPECT_EQ(plat::PStringView(p), "file.txt");
  // A name without a backslash is answered with an error number; it is not taken as a file name by
  // itself.
  EXPECT_EQ(Path2FileName("file.txt", p), -35);

  // A backslash becomes an underscore here, whereas MakeSafeFileName turns it into a hyphen. The
  // two are not interchangeable where names are compared.
  plat::SetPString(p, "Invoice 15/03/2024 a:b\\c");
  FixIllegalFileChars(p);
  EXPECT_EQ(plat::PStringView(p), "Invoice 15-03-2024 a;b_c");
}

}  // namespace file_types_test
