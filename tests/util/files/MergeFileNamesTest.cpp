/*
 * Checks how the result of a mail merge gets its name and place, and how the templates and other
 * useful files for merging are found. A name is made from the template, the object and the date,
 * then either put into the merge results folder without asking or offered in the save dialog. The
 * base fixture's app and dialogs objects hold the settings the code reads and record what it did,
 * so the tests set fields there first and check them after the call. The later tests cover the
 * template behind a menu command and which file types are collected.
 */
#include "util/files/MergeFileNames.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/files/Files.h"
#include "util/dates/DateTime.h"
#include "tests/util/files/OfficeScanFixture.h"

namespace scantest {
namespace merge_file_names_test {

namespace fs = std::filesystem;

// Fixes the clock at 15 March 2024, because merge names contain the date and the expected ones are
// written out in full.
class MergeFileNamesTest : public OfficeScanTest {
 protected:
  void SetUp() override {
    OfficeScanTest::SetUp();
    SetDateTimeSource([] { return LongDateToSeconds(2024, 3, 15, 10, 30); });
  }
  void TearDown() override {
    // The fixed clock is dropped again, so that tests after this one do not run on this date.
    SetDateTimeSource(nullptr);
    OfficeScanTest::TearDown();
  }
  static std::string MergeName(const std::string& templ, const std::string& object) {
    Str255 t;
    plat::SetPString(t, templ);
    CString out;
    GetMergeFileName(&out, t, object);
    return std::string(static_cast<const char*>(out));
  }
};

TEST_F(MergeFileNamesTest, MergeResultNames) {
  struct Case {
    std::string templ, object, name;
  };
  // A name has at most 31 bytes, and the end before the extension gives way first. "Note, Smith;
  // Jones_Co 3-15-" has 27 bytes and ".txt" 4, so the year is lost. In the last row 19 bytes are
  // left after "Letter, ", enough for nine two-byte letters but not for half of a tenth.
  const Case cases[] = {
      {"Letter.rtf", "A/B", "Letter, A-B 3-15-2024.rtf"},
      {"Note.txt", "Smith: Jones\\Co", "Note, Smith; Jones_Co 3-15-.txt"},
      {"Letter.rtf", "Line\nbreak\x01", "Letter, Line_break_ 3-15-20.rtf"},
      {".hidden.rtf", "X", "_hidden, X 3-15-2024.rtf"},
      {"Letter.rtf", "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9",
       "Letter, \xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9.rtf"},  // cut between characters
  };
  for (const Case& c : cases) {
    const std::string name = MergeName(c.templ, c.object);
    EXPECT_EQ(name, c.name) << c.object;
    EXPECT_LE(name.size(), 31u) << c.object;
  }
}

TEST_F(MergeFileNamesTest, AutomaticMergeResultsGoToAFolderOfTheHomeFolderWithAFreeName) {
  const auto [homeVol, homeDir] = Folder(docs);
  app.homeVol = homeVol;
  app.homeDir = homeDir;
  // In automatic mode nobody is there to answer, so the folder is made and a free name chosen
  // without the save dialog.
  app.automatic = true;

  Str255 name;
  plat::SetPString(name, "Letter, Smith 3-15-2024");
  FileRef ref;
  ASSERT_TRUE(GetNewMergeFileName("Save as", name, &ref));
  EXPECT_TRUE(fs::is_directory(docs / "Merge Results")) << "made when missing";
  EXPECT_EQ(app.mergeResultsName, "Merge Results");
  EXPECT_EQ(plat::PStringView(ref.name), "Letter, Smith 3-15-2024.rtf");
  EXPECT_EQ(ref.parID, Folder(docs / "Merge Results").second);
  EXPECT_EQ(dialogs.saveDialogs, 0);

  WriteText(docs / "Merge Results" / "Letter, Smith 3-15-2024.rtf", "done");
  // The name is set anew before each call, so that every round starts from a known request.
  plat::SetPString(name, "Letter, Smith 3-15-2024");
  ASSERT_TRUE(GetNewMergeFileName("Save as", name, &ref));
  // The count goes in front of the added extension, so the earlier result is kept and not
  // overwritten.
  EXPECT_EQ(plat::PStringView(ref.name), "Letter, Smith 3-15-2024 2.rtf");

  plat::SetPString(name, "../Notes.txt");
  ASSERT_TRUE(GetNewMergeFileName("Save as", name, &ref));
  // The leading full stop becomes an underscore and the slash a hyphen, which leaves one plain
  // name. It has an extension already, so no .rtf is added.
  EXPECT_EQ(plat::PStringView(ref.name), "_.-Notes.txt") << "a name cannot climb out of its folder";
}

TEST_F(MergeFileNamesTest, OtherwiseTheSaveDialogAsks) {
  Str255 name;
  plat::SetPString(name, "Result");
  FileRef ref;
  dialogs.saveAnswer = false;
  // Cancelling the dialog answers false, and the caller then has no file to write to.
  EXPECT_FALSE(GetNewMergeFileName("Save as", name, &ref));
  EXPECT_EQ(dialogs.saveDialogs, 1);
  EXPECT_FALSE(dialogs.startedIn) << "no merge-results folder to start in";

  fs::create_directories(docs / "Results");
  // Once a results folder is set the dialog starts in it. The user's choice still decides: the
  // reference names Chosen.rtf, not the suggested "Result".
  app.SetMergeResultsFolder(SpecOf(docs / "Results"));
  dialogs.saveAnswer = true;
  dialogs.saveChoice = SpecOf(docs / "Results" / "Chosen.rtf");
  ASSERT_TRUE(GetNewMergeFileName("Save as", name, &ref));
  EXPECT_TRUE(dialogs.startedIn);
  EXPECT_EQ(plat::PStringView(ref.name), "Chosen.rtf");
  EXPECT_EQ(ref.parID, Folder(docs / "Results").second);
}

TEST_F(MergeFileNamesTest, TheTemplateOfAMergeCommand) {
  struct Case {
    const char* name;
    OSType type;
  };
  const Case cases[] = {{"Labels.lbl", FourCC("LTmp")}, {"Letter.rtf", FourCC("RTF ")}, {"Plain.txt", FourCC("TEXT")}};
  for (const Case& c : cases) {
    WriteText(docs / c.name, "x");
    app.mergeCommand = 3001;
    app.mergeTemplate = SpecOf(docs / c.name);
    FileRef ref;
    plat::FInfo info;
    ASSERT_TRUE(GetMergeFileRef(3001, &ref, &info)) << c.name;
    EXPECT_EQ(plat::PStringView(ref.name), c.name);
    EXPECT_EQ(info.fdType, c.type) << c.name;
  }
  // A label template keeps its kind whatever finder type it was given.
  plat::FInfo plain;
  plain.fdType = FourCC("TEXT");
  // Finder information may not be storable on the volume in use, so this part runs only where
  // setting it succeeded.
  if (plat::FSpSetFInfo(SpecOf(docs / "Labels.lbl"), plain) == plat::noErr) {
    app.mergeTemplate = SpecOf(docs / "Labels.lbl");
    FileRef ref;
    plat::FInfo info;
    ASSERT_TRUE(GetMergeFileRef(3001, &ref, &info));
    EXPECT_EQ(info.fdType, FourCC("LTmp"));
  }
  FileRef ref;
  plat::FInfo info;
  EXPECT_FALSE(GetMergeFileRef(3002, &ref, &info)) << "a command without a template";
}

TEST_F(MergeFileNamesTest, UsefulFilesByType) {
  struct Case {
    OSType type;
    bool inTemplates, taken;
  };
  // The same type can be taken in one place and passed over in another: .vqe and .htm count only
  // inside the templates folder, while types such as PLst are taken outside it.
  const Case cases[] = {
      {FourCC("PLst"), false, true}, {FourCC("QPop"), false, true}, {FourCC("Todo"), false, true},
      {FourCC("RBld"), false, true}, {FourCC(".vqt"), false, true}, {FourCC("VQTm"), false, true},
      {FourCC("QMal"), false, true}, {FourCC("QtLt"), false, true}, {FourCC(".vqe"), false, false},
      {FourCC(".vqe"), true, true},  {FourCC(".htm"), true, true},  {FourCC(".htm"), false, false},
      {FourCC("TEXT"), true, false}, {FourCC("Cust"), false, false},
  };
  for (const Case& c : cases) {
    // The caller owns the new registry, so the pointer deletes it at the end of each round.
    auto useful = std::unique_ptr<CArray>(NewUsefulFileRegistry());
    WriteText(docs / "file", "x");
    const plat::FSSpec spec = SpecOf(docs / "file");
    CheckAddUsefulFile(useful.get(), spec, c.type, c.inTemplates);
    // Adding the same file a second time must not make a second entry, so the count below stays at
    // 1.
    CheckAddUsefulFile(useful.get(), spec, c.type, c.inTemplates);
    EXPECT_EQ(useful->GetNumItems(), c.taken ? 1 : 0) << c.type;
  }
  EXPECT_TRUE(app.defaultCatalogue.empty()) << "no catalogue yet";
  WriteText(docs / "First.cat", "x");
  WriteText(docs / "Second.cat", "x");
  // A catalogue is not put into the registry but becomes the default one, which is why a null
  // registry will do here. The first one found stays; the second does not replace it.
  CheckAddUsefulFile(nullptr, SpecOf(docs / "First.cat"), FourCC("CtLg"), false);
  CheckAddUsefulFile(nullptr, SpecOf(docs / "Second.cat"), FourCC("CtLg"), false);
  EXPECT_EQ(app.defaultCatalogue, "First.cat");
}

}  // namespace merge_file_names_test
}  // namespace scantest
