// The machine preferences' questions answered by the user: a damaged file
// replaced by a new one (the damaged one kept beside it), an older file's
// conversion refused, and the office's several taxes set on the locale
// when the properties file opens.

#include "prefs/CApplPrefs.h"

#include "documents/office/CPricePrefsBase.h"
#include "framework/core/CException.h"
#include "platform/resources/Resources.h"
#include "tests/prefs/ScriptedPrefsDialogs.h"
#include "tests/prefs/UserPrefsFixture.h"

namespace prefstest {
namespace c_appl_prefs_questions_test {

class ApplPrefsQuestionsTest : public UserPrefsTest {
 protected:
  void SetUp() override {
    UserPrefsTest::SetUp();
    machine.reset();
    dialogs.chosenRegion = 3;
  }
  // A stored file of region 1 that asks nothing at the next start.
  std::string StoredFile() {
    CApplPrefs prefs;
    prefs.SetRegion(1);
    prefs.SetAppPrefAttr(kAskRegionAtStart, false);
    prefs.StorePrefs();
    return FileBytes(prefs.PrefsFilePath());
  }
  std::filesystem::path PrefsFile() { return folder / "config" / "vendiquill" / "Vendiquill Preferences"; }
  void Write(const std::string& bytes) { std::ofstream(PrefsFile(), std::ios::binary | std::ios::trunc) << bytes; }
  // Loads the file, answering the questions with the buttons given; the
  // questions' texts come back.
  std::vector<std::string> Load(std::vector<short> buttons, short* code) {
    std::vector<std::string> asked;
    for (short button : buttons) {
      user.steps.push_back([&asked, button](CWindow* w) {
        asked.push_back(Text(w, 3));
        ClickItem(w, button);
      });
    }
    *code = 0;
    try {
      CApplPrefs prefs;
      prefs.SetShiftAtStart(false);
      prefs.LoadFromFile();
      region = prefs.GetRegion();
    } catch (const CException& e) {
      *code = e.Code();
    }
    EXPECT_TRUE(user.steps.empty());
    return asked;
  }

  ScriptedPrefsDialogs dialogs;
  short region = -1;
};

TEST_F(ApplPrefsQuestionsTest, ADamagedFileIsReplacedWhenTheUserAgreesAndKeptBesideTheNewOne) {
  const std::string whole = StoredFile();
  const std::string damaged = whole.substr(0, whole.size() - 3);
  Write(damaged);
  short code = 0;
  EXPECT_EQ(Load({1}, &code), std::vector<std::string>{ListText(2002, 20)});
  EXPECT_EQ(code, 0);
  EXPECT_EQ(dialogs.choices, 1) << "a new file asks for the region";
  EXPECT_EQ(region, 3);
  std::filesystem::path kept = PrefsFile();
  kept += " (old)";
  EXPECT_EQ(FileBytes(kept), damaged);
  EXPECT_EQ(FileBytes(PrefsFile()).substr(0, 4), std::string("\0\0\0\x51", 4)) << "a file of the current version";

  // Refused, the failure reaches the caller and the file stays.
  Write(damaged);
  std::filesystem::remove(kept);
  EXPECT_EQ(Load({2}, &code), std::vector<std::string>{ListText(2002, 20)});
  EXPECT_EQ(code, kFailEndOfData);
  EXPECT_EQ(FileBytes(PrefsFile()), damaged);
  EXPECT_FALSE(std::filesystem::exists(kept));
}

// Files of version 74 and older kept the machine's and the user's
// preferences in one layout that is not read here: the user is asked to
// convert, and then offered a new file as for a damaged one.
TEST_F(ApplPrefsQuestionsTest, AnOlderFileIsConvertedOnlyWhenTheUserAgrees) {
  std::string older = StoredFile();
  older.replace(0, 4, std::string("\0\0\0\x3E", 4));  // version 62
  Write(older);
  short code = 0;
  EXPECT_EQ(Load({2}, &code), std::vector<std::string>{ListText(2002, 18)});
  EXPECT_EQ(code, kFailCancelled) << "refused: start-up ends quietly";
  EXPECT_EQ(FileBytes(PrefsFile()), older);

  EXPECT_EQ(Load({1, 2}, &code), (std::vector<std::string>{ListText(2002, 18), ListText(2002, 20)}));
  EXPECT_EQ(code, kFailEndOfData);
  EXPECT_EQ(FileBytes(PrefsFile()), older) << "nothing lost";
}

// A language file that cannot be opened, or a name that would reach
// outside the "Lang" folder, is complained of once; the built-in texts
// stay and the region is asked again at the next start.
TEST_F(ApplPrefsQuestionsTest, ALanguageFileThatCannotBeOpenedIsToldAndAskedForAgain) {
  const std::filesystem::path lang = folder / "Lang";
  std::filesystem::create_directories(lang);
  std::ofstream(lang / "Deutsch.lng") << R"([{ "type": "STR#", "id": 2003, "data": ["OK", "Abbrechen"] }])";
  std::filesystem::create_directories(folder / "Deutsch");
  std::ofstream(folder / "Deutsch.lng") << "[]";
  CApplPrefs::SetLanguageFolder(lang);
  for (const char* language : {"Klingon", "../Deutsch", ".."}) {
    SCOPED_TRACE(language);
    {
      CApplPrefs prefs;
      prefs.SetRegion(4);
      prefs.SetAppPrefAttr(kAskRegionAtStart, false);
      prefs.SetLanguage(language);
      prefs.StorePrefs();
    }
    std::string told;
    user.steps.push_back([&told](CWindow* w) {
      told = Text(w, 2);
      PostReturn();
    });
    short code = 0;
    try {
      CApplPrefs prefs;
      prefs.SetShiftAtStart(false);
      prefs.LoadFromFile();
      region = prefs.GetRegion();
    } catch (const CException& e) {
      code = e.Code();
    }
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(user.steps.empty()) << "told once";
    EXPECT_NE(told.find(language), std::string::npos) << told;
    EXPECT_NE(told.find("USA English"), std::string::npos) << told;
    EXPECT_EQ(region, 0) << "asked again at the next start";
    EXPECT_FALSE(plat::LanguageFileOpen());
    EXPECT_EQ(dialogs.choices, 0) << "not asked during this start";
  }
  CApplPrefs::SetLanguageFolder({});
}

class TwoTaxes : public CPricePrefsBase {
 public:
  long GetLastInvoiceNum() override { return 0; }
  void SetLastInvoiceNum(long) override {}
  long GetLastQuoteNum() override { return 0; }
  void SetLastQuoteNum(long) override {}
  short GetNumberWidth() override { return 4; }
  long CountPriceTypes() override { return 1; }
  long FindPriceTypeByName(const char*) override { return 0; }
  long CountOfficeTaxes() override { return 2; }
  void MakeDefaults() override {}
  CDBObject* FindCurrency(const char*) override { return nullptr; }
  CDBObject* AddCurrency(const char*) override { return nullptr; }
};

TEST_F(ApplPrefsQuestionsTest, AnOfficeWithSeveralTaxesSetsTheLocalesFlag) {
  CApplPrefs prefs;
  EXPECT_FALSE(prefs.GetRegionFlag(kRegionFlagSeveralTaxes));
  SetPricePrefsMaker([] { return new TwoTaxes; });
  NewProps("props");
  OpenProps("props");
  EXPECT_TRUE(prefs.GetRegionFlag(kRegionFlagSeveralTaxes));
  SetPricePrefsMaker({});
}

}  // namespace c_appl_prefs_questions_test
}  // namespace prefstest
