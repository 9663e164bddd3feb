/*
 * Lays a language file over the built-in resources and checks that IndString answers from it until
 * it is closed, that a language name cannot reach past its folder, and that the preferences folder
 * is created for its owner alone. SetUp provides one built-in string list, number 2003, and an
 * empty language folder; the tests write small resource lists there and read the effect back
 * through IndString. Resources and the preferences folder setting belong to the whole process, so
 * TearDown resets both.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "platform/files/FinderInfo.h"
#include "platform/files/PreferencesFolder.h"
#include "platform/resources/Resource.h"
#include "platform/resources/Resources.h"

namespace language_files_test {

using namespace plat;

class LanguageFilesTest : public ::testing::Test {
 protected:
  // The process id keeps test programs running side by side apart. Tests of one process share the
  // path, so TearDown must remove it.
  std::filesystem::path dir = std::filesystem::temp_directory_path() / ("vq-lang-" + std::to_string(::getpid()));
  std::filesystem::path lang = dir / "Lang";
  void SetUp() override {
    ClearResources();
    std::filesystem::create_directories(lang);
    AddResource({FourCC("STR#"), 2003, "", {"OK", "Cancel"}});
  }
  void TearDown() override {
    std::filesystem::remove_all(dir);
    ClearResources();
    SetPreferencesFolder({});
  }
  void Write(const std::string& name, const std::string& text) { std::ofstream(lang / name) << text; }
};

TEST_F(LanguageFilesTest, AnOpenLanguageFileOverridesTextsUntilClosed) {
  Write("Deutsch.lng", R"([{"type":"STR#","id":2003,"data":["OK","Abbrechen"]}])");
  Write("Svenska", R"([{"type":"STR#","id":2003,"data":["OK","Avbryt"]}])");
  // The name has no extension, so its Finder type alone marks it as a language file.
  ASSERT_EQ(WriteFinderInfo((lang / "Svenska").c_str(), {.fdType = kLanguageFileType}), noErr);
  Write("notes.txt", "not a language");
  std::vector<std::string> names;
  for (const auto& f : LanguageFiles(lang)) names.push_back(f.filename().string());
  EXPECT_EQ(names, (std::vector<std::string>{"Deutsch.lng", "Svenska"})) << "by type or extension, in name order";

  ASSERT_EQ(OpenLanguageFile(lang, "Deutsch"), noErr);
  EXPECT_EQ(IndString(2003, 2), "Abbrechen");
  ASSERT_EQ(OpenLanguageFile(lang, "Svenska"), noErr);
  EXPECT_EQ(IndString(2003, 2), "Avbryt") << "one language file at a time";
  CloseLanguageFile();
  EXPECT_EQ(IndString(2003, 2), "Cancel") << "the built-in texts are back";
  EXPECT_FALSE(LanguageFileOpen());
}

TEST_F(LanguageFilesTest, NamesThatCouldLeaveTheFolderAreRefused) {
  // This file really exists, so bdNamErr for "../outside" shows that the name itself is refused,
  // not that the file was missing.
  std::ofstream(dir / "outside.lng") << R"([{"type":"STR#","id":2003,"data":["x","y"]}])";
  struct Case {
    const char* name;
    OSErr err;
  };
  const Case cases[] = {
      {"../outside", bdNamErr}, {"..", bdNamErr}, {".", bdNamErr}, {"", bdNamErr},
      {"a/b", bdNamErr},        {"Missing", fnfErr},
  };
  for (const Case& c : cases) EXPECT_EQ(OpenLanguageFile(lang, c.name), c.err) << c.name;
  // The explicit length of 8 carries the zero byte along; a plain C string would end at "Deu".
  EXPECT_EQ(OpenLanguageFile(lang, std::string_view("Deu\0tsch", 8)), bdNamErr);
  EXPECT_EQ(IndString(2003, 2), "Cancel");
  Write("Broken.lng", "[{");
  std::string message;
  EXPECT_NE(OpenLanguageFile(lang, "Broken", &message), noErr);
  EXPECT_NE(message.find("Broken.lng"), std::string::npos);
}

TEST_F(LanguageFilesTest, ThePreferencesFolderIsMadePrivate) {
  SetPreferencesFolder(dir / "config" / "vendiquill");
  std::filesystem::path found;
  ASSERT_EQ(FindPreferencesFolder(&found), noErr);
  EXPECT_EQ(found, dir / "config" / "vendiquill");
  struct stat st {};
  ASSERT_EQ(::stat(found.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  std::ofstream(dir / "plain") << "x";
  SetPreferencesFolder(dir / "plain");
  EXPECT_EQ(FindPreferencesFolder(&found), fnfErr) << "a file in its place is no folder";
}

}  // namespace language_files_test
