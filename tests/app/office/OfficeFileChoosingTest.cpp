// The office's open and save dialogs, answered from a script as a user
// would answer them: they start in the home folder, list the types asked
// for (an application's aliases beside applications, at most twenty
// types), refuse to ask when the user may not be asked, and give a new
// file the extension of its type.

#include "app/office/OfficeFileChoosing.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/CKeelixApp.h"
#include "framework/core/CException.h"
#include "framework/core/Failures.h"
#include "platform/dialogs/StandardFile.h"
#include "platform/files/Files.h"
#include "platform/text/Utf8.h"
#include "tests/platform/files/FileTestFolder.h"

namespace office_file_choosing_test {

namespace fs = std::filesystem;
using plat::FourCC;
using Names = std::vector<std::string>;

// The program's file types and whether the user may be asked are the
// application's; the test sets both.
class ChoosingApp : public CKeelixApp {
 public:
  bool RequestInteraction(bool) override { return mayAsk; }
  void SetTypes(const std::vector<OSType>& types) { SetFileTypes(types.data(), short(types.size())); }
  bool mayAsk = true;
};

class OfficeFileChoosing : public FileTestFolder {
 protected:
  void SetUp() override {
    FileTestFolder::SetUp();
    plat::ClearFileDialogScript();
    home = root / "home";
    fs::create_directories(home);
    app = std::make_unique<ChoosingApp>();
    app->SetHomeFolder(home);
  }
  void TearDown() override {
    app.reset();
    plat::ClearFileDialogScript();
    FileTestFolder::TearDown();
  }
  // A file in the home folder that carries `type` as its own.
  void Typed(const std::string& name, OSType type) {
    WriteText(home / name, "x");
    plat::FSSpec spec;
    ASSERT_EQ(plat::PathToFSSpec(home / name, &spec), plat::noErr);
    plat::FInfo info;
    info.fdType = type;
    ASSERT_EQ(plat::FSpSetFInfo(spec, info), plat::noErr);
  }
  // What the last dialog listed, cancelled.
  Names ListedByChooseTypeFile(const std::vector<OSType>& types) {
    plat::PushFileDialogAnswer(plat::FileDialogAnswer::Cancel());
    plat::FSSpec spec;
    OSType type = 0;
    EXPECT_FALSE(ChooseTypeFile(&spec, &type, types.data(), short(types.size())));
    return Listed();
  }
  static Names Listed() {
    if (plat::FileDialogsShown().empty()) return {"no dialog"};
    return plat::FileDialogsShown().back().listed;
  }

  fs::path home;
  std::unique_ptr<ChoosingApp> app;
};

TEST_F(OfficeFileChoosing, ATypedOpenDialogStartsHomeAndOffersAnApplicationsAliasesBesideIt) {
  Typed("Tool", FourCC("APPL"));
  Typed("Tool alias", kApplicationAliasType);
  WriteText(home / "notes.txt", "x");
  WriteText(home / "Smith.cus", "x");
  struct Case {
    std::vector<OSType> types;
    Names listed;
  };
  const Case cases[] = {
      {{FourCC("APPL"), FourCC("TEXT")}, {"Tool", "Tool alias", "notes.txt"}},
      {{FourCC("TEXT")}, {"notes.txt"}},
      {{}, {"Smith.cus", "Tool", "Tool alias", "notes.txt"}},
  };
  for (const Case& c : cases) EXPECT_EQ(ListedByChooseTypeFile(c.types), c.listed) << c.types.size() << " types";

  // The chosen file comes back with its type.
  plat::PushFileDialogAnswer(plat::FileDialogAnswer::Choose(home / "Tool alias"));
  plat::FSSpec spec;
  OSType type = 0;
  const OSType app = FourCC("APPL");
  ASSERT_TRUE(ChooseTypeFile(&spec, &type, &app, 1));
  EXPECT_EQ(plat::PStringView(spec.name), "Tool alias");
  EXPECT_EQ(type, kApplicationAliasType);
}

TEST_F(OfficeFileChoosing, MoreThanTwentyTypesWithTheAliasTypeAreCutAtTwenty) {
  // Twenty-one types, the second an application's: with its alias type
  // added, the last two of the caller's fall off.
  std::vector<OSType> types;
  Names expected;
  for (int i = 1; i <= 21; ++i) {
    const OSType type = i == 2 ? FourCC("APPL") : OSType(FourCC("T000") + OSType(i));
    types.push_back(type);
    char name[8];
    std::snprintf(name, sizeof name, "f%02d", i);
    Typed(name, type);
    if (i <= 19) expected.push_back(name);
  }
  Typed("g alias", kApplicationAliasType);
  expected.push_back("g alias");
  EXPECT_EQ(ListedByChooseTypeFile(types), expected);
}

TEST_F(OfficeFileChoosing, TheOpenCommandsDialogOffersTheProgramsTypesUnlessTheUserMayNotBeAsked) {
  app->SetTypes({FourCC("Cust"), FourCC("TEXT")});
  WriteText(home / "Smith.cus", "x");
  WriteText(home / "notes.txt", "x");
  WriteText(home / "photo.jpg", "x");
  plat::PushFileDialogAnswer(plat::FileDialogAnswer::Choose(home / "Smith.cus"));
  plat::FSSpec spec;
  OSType type = 0;
  ASSERT_TRUE(ChooseFile(&spec, &type));
  EXPECT_EQ(Listed(), (Names{"Smith.cus", "notes.txt"}));
  EXPECT_EQ(type, FourCC("Cust"));

  // Asked while the user may not be asked: the event fails, no dialog.
  app->mayAsk = false;
  const std::size_t shown = plat::FileDialogsShown().size();
  short code = 0;
  try {
    ChooseFile(&spec, &type);
  } catch (const CException& e) {
    code = e.Code();
  }
  EXPECT_EQ(code, kFailEventNotHandled);
  EXPECT_EQ(plat::FileDialogsShown().size(), shown);
}

TEST_F(OfficeFileChoosing, ANewFileIsProposedWithItsTypesExtensionAndTheTypedNameGetsIt) {
  struct Case {
    const char* proposed;
    const char* prompt;  // null: none
    const char* typed;
    const char* shownName;
    const char* saved;
  };
  const Case cases[] = {
      {"Report", nullptr, "Report.txt", "Report.txt", "Report.txt"},
      {"Report.txt", "Save the report as", "Summary", "Report.txt", "Summary.txt"},
      {"Report", "", "Notes.txt", "Report.txt", "Notes.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    plat::PushFileDialogAnswer(plat::FileDialogAnswer::Choose(home / c.typed));
    Str255 name, prompt;
    plat::SetPString(name, c.proposed);
    if (c.prompt) plat::SetPString(prompt, c.prompt);
    plat::FSSpec spec;
    ASSERT_TRUE(GetNewFileName(name, &spec, FourCC("TEXT"), c.prompt ? prompt : nullptr));
    const plat::FileDialogShown& shown = plat::FileDialogsShown().back();
    EXPECT_EQ(shown.defaultName, c.shownName);
    EXPECT_EQ(shown.message, c.prompt ? c.prompt : "");
    EXPECT_EQ(plat::PStringView(spec.name), c.saved);
  }
  plat::PushFileDialogAnswer(plat::FileDialogAnswer::Cancel());
  Str255 name;
  plat::SetPString(name, "Report");
  plat::FSSpec spec;
  EXPECT_FALSE(GetNewFileName(name, &spec, FourCC("TEXT"), nullptr));
}

}  // namespace office_file_choosing_test
