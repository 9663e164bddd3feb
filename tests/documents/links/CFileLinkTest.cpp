// File links point at a file, find it again after a move, name its
// application and fill report cells.

#include "documents/links/CFileLink.h"

#include <gtest/gtest.h>

#include "platform/files/FinderInfo.h"
#include "documents/base/CSearchValue.h"
#include "tests/documents/links/LinkFixture.h"
#include "store/objects/ObjectTestSupport.h"
#include "ui/dialogs/CProgressStatus.h"
#include "ui/dialogs/CWaitStatus.h"

namespace c_file_link_test {

using namespace linktest;

// A cell of a report column over the given keys.
CSearchValue Cell(OSType first, OSType second) {
  CSearchValue cell;
  cell.SetDef(first, second, kSearchTypeText, kCalcSingle);
  return cell;
}

class FileLinkTest : public LinkTest {
 protected:
  plat::FSSpec MakeFile(const fs::path& path, OSType type = FourCC("TEXT"), OSType creator = FourCC("ABCD")) {
    fs::create_directories(path.parent_path());
    WriteText(path, "content");
    plat::FSSpec spec = SpecOf(path);
    plat::FInfo info;
    info.fdType = type;
    info.fdCreator = creator;
    EXPECT_EQ(plat::FSpSetFInfo(spec, info), plat::noErr);
    return spec;
  }
};

// The failed call must leave the alias and the FileRef alike on first.txt. A setter that replaced
// either one before the new alias was made would leave a link whose two halves name different
// files.
TEST_F(FileLinkTest, PointingAtAFileThatCannotBeAliasedKeepsTheLinkWhole) {
  plat::FSSpec first = MakeFile(docs / "first.txt");
  CFileLink link(&first);
  plat::FSSpec missing = SpecOf(docs / "missing.txt");
  EXPECT_NE(objtest::FailureOf([&] { link.SetFileSpec(&missing); }), 0);
  ASSERT_NE(link.GetFileAlias(), nullptr);
  plat::FSSpec resolved;
  link.GetFileSpec(&resolved);
  EXPECT_EQ(plat::PStringView(resolved.name), "first.txt");
  EXPECT_EQ(plat::PStringView(link.GetFileRef().name), "first.txt");
}

TEST_F(FileLinkTest, TheLastLocationFallsBackToTheFileRef) {
  plat::FSSpec file = MakeFile(docs / "offer.txt");
  CFileLink link(&file);
  EXPECT_STREQ(link.GetFolderName(), "docs");
  EXPECT_EQ(link.GetFileType(), FourCC("TEXT"));
  EXPECT_EQ(link.GetFileCreator(), FourCC("ABCD"));
  // A stored link comes back with its FileRef but no location.
  CDBStream stored(kStreamVersion);
  link.StoreDB(&stored);
  const objtest::Bytes bytes = objtest::AllBytes(stored);
  CDBStream stream(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
  CFileLink loaded;
  loaded.LoadDB(&stream);
  plat::FSSpec last;
  ASSERT_TRUE(loaded.GetLastFileSpec(&last));
  EXPECT_TRUE(EqualFSSpec(last, file));
  // With the file gone the FileRef leads nowhere. The spec still holds the earlier success, so the
  // zero name length and volume prove that a failed call clears its output and does not hand back
  // an old location.
  fs::remove(docs / "offer.txt");
  EXPECT_FALSE(loaded.GetLastFileSpec(&last));
  EXPECT_EQ(last.name[0], 0);
  EXPECT_EQ(last.vRefNum, 0);
}

// PreFlightDisplay answers true when the type or creator on disk differs from what the link holds,
// and takes the new values in. When the file is gone it answers false and keeps the last known
// ones, here PICT.
TEST_F(FileLinkTest, PreFlightTakesInAChangedFileAndNeverRaises) {
  plat::FSSpec file = MakeFile(docs / "note.txt");
  CFileLink link(&file);
  EXPECT_FALSE(link.PreFlightDisplay(true));
  plat::FInfo info;
  info.fdType = FourCC("PICT");
  info.fdCreator = FourCC("WXYZ");
  ASSERT_EQ(plat::FSpSetFInfo(file, info), plat::noErr);
  EXPECT_TRUE(link.PreFlightDisplay(true));
  EXPECT_EQ(link.GetFileType(), FourCC("PICT"));
  EXPECT_EQ(link.GetFileCreator(), FourCC("WXYZ"));
  fs::remove(docs / "note.txt");
  EXPECT_FALSE(link.PreFlightDisplay(true));
  EXPECT_EQ(link.GetFileType(), FourCC("PICT"));
}

TEST_F(FileLinkTest, FindFileLooksInTheOfficeFoldersWhenTheFileMoved) {
  struct Case {
    const char* what;
    int copies;   // office folders holding a file of the name
    long choice;  // the row the user picks when asked; 0 cancels
    bool found;
    int chosenFolder;
  };
  const Case cases[] = {
      {"one candidate is taken without asking", 1, 0, true, 1},
      {"three candidates: the user picks the second", 3, 2, true, 2},
      {"three candidates: the user cancels", 3, 0, false, 0},
      {"no candidate", 0, 0, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets a folder of its own, so a plan.txt left in an office folder by one case
    // cannot become a candidate in the next.
    const fs::path base = root / c.what;
    plat::FSSpec file = MakeFile(base / "home" / "plan.txt");
    CFileLink link(&file);
    fs::remove(base / "home" / "plan.txt");
    // Assigning a fresh object in place empties the folders, scans, chooser records and choice of
    // the last case while app keeps its address. The alerts belong to dialogs and are cleared
    // separately.
    app = LinkTestApp();
    dialogs.alerts.clear();
    for (int i = 1; i <= 3; ++i) {
      const fs::path folder = base / ("office" + std::to_string(i));
      app.folders.push_back(OfficeFolder(folder));
      if (i <= c.copies) MakeFile(folder / "plan.txt");
    }
    app.choice = c.choice;
    // 2 is neither answer, so a FindFile that forgets to write the flag fails the comparison
    // below.
    unsigned char relinked = 2;
    EXPECT_EQ(link.FindFile(&relinked), c.found);
    EXPECT_EQ(relinked, c.found);
    EXPECT_EQ(app.scans, std::vector<short>{21});
    // The user is asked from two candidates up, with the number found: three copies give one entry
    // of 3, one or none gives no entry.
    EXPECT_EQ(app.chooserCounts, c.copies >= 2 ? std::vector<long>{c.copies} : std::vector<long>{});
    if (c.copies >= 2) {
      EXPECT_EQ(app.chooserMessages[0], "choose plan.txt");
    }
    EXPECT_EQ(gWaiter, nullptr);
    plat::FSSpec where;
    if (c.found) {
      EXPECT_TRUE(dialogs.alerts.empty());
      link.GetFileSpec(&where);
      // The chosen row counts from 1 in the order the folders were registered: choice 2 among
      // office1 to office3 must lead to office2/plan.txt.
      EXPECT_TRUE(EqualFSSpec(where, SpecOf(base / ("office" + std::to_string(c.chosenFolder)) / "plan.txt")));
      EXPECT_STREQ(link.GetFolderName(), ("office" + std::to_string(c.chosenFolder)).c_str());
    } else {
      ASSERT_EQ(dialogs.alerts.size(), 1u);
      EXPECT_EQ(dialogs.alerts[0].rfind("not-found\r", 0), 0u) << dialogs.alerts[0];
      // A search that fails or is cancelled must not half change the link; it still names plan.txt
      // in home, so a later search can start from the same name.
      EXPECT_EQ(plat::PStringView(link.GetFileRef().name), "plan.txt");
      EXPECT_STREQ(link.GetFolderName(), "home");
    }
  }
}

TEST_F(FileLinkTest, FindFileOfAFileInPlaceAsksNothingAndClosesAShowingWaiter) {
  plat::FSSpec file = MakeFile(docs / "here.txt");
  CFileLink link(&file);
  unsigned char relinked = 2;
  EXPECT_TRUE(link.FindFile(&relinked));
  EXPECT_EQ(relinked, 0);
  EXPECT_TRUE(app.scans.empty());

  fs::remove(docs / "here.txt");
  // Marking the folders as scanned keeps FindFile from asking for another scan, which is why scans
  // stays empty although the file is gone.
  app.scanned = true;
  gWaiter = new CProgressStatus(short(1), 3, false, 0);
  // The test never deletes the status window it put in gWaiter; FindFile has to clear it even when
  // it finds nothing.
  EXPECT_FALSE(link.FindFile(&relinked));
  EXPECT_EQ(gWaiter, nullptr);
  EXPECT_TRUE(app.scans.empty());
}

TEST_F(FileLinkTest, NamesTheApplicationThatOpensTheFile) {
  struct Case {
    const char* name;
    OSType type;
    OSType defaultApp;
    const char* application;
  };
  // Every file here has the creator ABCD, so the answer comes from the type, the name or the
  // default application. An unknown file without a default is unknown, while a TEXT file without
  // one still gets the text editor, marked as a default.
  const Case cases[] = {
      {"tool", FourCC("APPL"), 0, "application"},
      {"report.pdf", FourCC("PDF "), 0, "Page Viewer"},
      {"scan.xyz", FourCC("XYZ "), 0, "unknown"},
      {"scan.xyz", FourCC("XYZ "), FourCC("R*ch"), "Text Editor (default)"},
      {"draft", FourCC("TEXT"), 0, "Text Editor (default)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    plat::FSSpec file = MakeFile(docs / c.name, c.type);
    CFileLink link(&file);
    link.SetDefaultApp(c.defaultApp);
    EXPECT_STREQ(link.GetApplicationName(), c.application);
    fs::remove(docs / c.name);
  }
}

TEST_F(FileLinkTest, FillsOnlyLinkedDocumentCells) {
  plat::FSSpec file = MakeFile(docs / "offer.pdf", FourCC("PDF "));
  CFileLink link(&file);
  link.SetNote("call back");
  const unsigned long created = link.GetLastFileCreateDate();
  // A cell the link leaves alone stays unset.
  struct Case {
    OSType first, second;
    const char* text;
    long long date;
    bool set;
  };
  const long long today = CSearchValue().GetDateValue();
  // The date cell holds the start of the day the file was made, by integer division: 200000
  // seconds give 2 * 86400 = 172800. Both keys must match, so 2DFn under 1CNm is left unset
  // although 2DFn under 1DLk is filled.
  const Case cases[] = {
      {FourCC("1DLk"), FourCC("2DFd"), "docs", today, true},
      {FourCC("1DLk"), FourCC("2DFn"), "offer.pdf", today, true},
      {FourCC("1DLk"), FourCC("2DAp"), "Page Viewer", today, true},
      {FourCC("1DLk"), FourCC("2DNt"), "call back", today, true},
      {FourCC("1DLk"), FourCC("2DMd"), nullptr, (long long)(created / 86400) * 86400, true},
      {FourCC("1DLk"), FourCC("2DXx"), nullptr, today, false},
      {FourCC("1CNm"), FourCC("2DFn"), nullptr, today, false},
  };
  for (const Case& c : cases) {
    CSearchValue cell = Cell(c.first, c.second);
    link.FillReportValue(&cell);
    EXPECT_STREQ(static_cast<const char*>(cell.GetTextValue()), c.text ? c.text : "");
    EXPECT_EQ(cell.GetDateValue(), c.date);
    EXPECT_EQ(cell.GetValueSet(), c.set);
  }
  CSearchValue volume = Cell(FourCC("1DLk"), FourCC("2DDk"));
  link.FillReportValue(&volume);
  EXPECT_EQ(std::string(static_cast<const char*>(volume.GetTextValue())).back(), ':');
}

TEST_F(FileLinkTest, AStoredNameNeverLeadsOutOfTheOfficeFolders) {
  // A link from someone else's file names "../secret.txt"; a file of that
  // name lies just above an office folder.
  MakeFile(root / "secret.txt");
  app.folders.push_back(OfficeFolder(root / "office"));
  app.scanned = true;
  // The record is put together by hand because a link made from a real file takes that file's
  // plain name. Joined to the office folder, this name would reach root/secret.txt, which exists,
  // so a search that joined it unchecked would succeed.
  const objtest::Bytes stored =
      objtest::Cat({objtest::Word(kStreamVersion), objtest::Tag(71), objtest::Word(0), objtest::Hex("0000"),
                    objtest::Tag(71), objtest::Hex("00 00 00"), objtest::Word(0), objtest::Text("ttxt"),
                    objtest::Word(0), objtest::Word(0), objtest::Z("../secret.txt"), objtest::Word(0),
                    objtest::Hex("00")});
  CDBStream stream(reinterpret_cast<const char*>(stored.data()), long(stored.size()));
  CFileLink link;
  link.LoadDB(&stream);
  unsigned char relinked = 2;
  EXPECT_FALSE(link.FindFile(&relinked));
  EXPECT_EQ(relinked, 0);
  EXPECT_EQ(dialogs.alerts.size(), 1u);
  EXPECT_EQ(link.GetFileAlias(), nullptr);
}

}  // namespace c_file_link_test
