// The first-start choice of region, language and interface scale, driven
// by the user's clicks and keys: what it offers, what it keeps in the
// machine preferences file, the question when the region changes, and a
// cancel.

#include "prefs/window/SetLocalised.h"

#include "framework/core/CException.h"
#include "framework/core/GUIScale.h"
#include "platform/draw/Screen.h"
#include "tests/prefs/window/PrefsWindowFixture.h"

namespace prefswindowtest {
namespace set_localised_test {

class SetLocalisedTest : public PrefsWindowTest {
 protected:
  void SetUp() override {
    PrefsWindowTest::SetUp();
    lang = root / "Lang";
    for (const char* name : {"Deutsch.lng", "Svenska.lng"}) WriteFile(lang / name, "[]");
    CApplPrefs::SetLanguageFolder(lang);
    SetGUIScalePercent(100);
  }
  void TearDown() override {
    SetGUIScalePercent(100);
    CApplPrefs::SetLanguageFolder({});
    PrefsWindowTest::TearDown();
  }
  std::filesystem::path lang;
};

TEST_F(SetLocalisedTest, TheFirstStartOffersRegionsLanguagesAndScaleAndTheFileKeepsTheChoice) {
  std::vector<std::string> regions, languages;
  short regionShown = 0, languageShown = 0;
  std::string title;
  bool askShown = false;
  user.steps.push_back([&](CWindow* w) {
    const auto png = std::filesystem::path(::testing::TempDir()) / "vq-first-start-choice.png";
    EXPECT_EQ(plat::SaveScreenPNG(png, Bounds(w, plat::kWindowStructureRgn)), plat::noErr);
    Str255 t;
    w->GetTitle(t);
    title.assign(reinterpret_cast<const char*>(t + 1), t[0]);
    regions = MenuItems(w, kRegionPopupItem);
    languages = MenuItems(w, kLanguagePopupItem);
    regionShown = Chosen(w, kRegionPopupItem);
    languageShown = Chosen(w, kLanguagePopupItem);
    askShown = dynamic_cast<CControl*>(w->FindViewByID(kAskAgainItem))->GetValue() != 0;
    ChooseFromPopup(w, kRegionPopupItem, 4);
  });
  user.steps.push_back([&](CWindow* w) { ChooseFromPopup(w, kLanguagePopupItem, 2); });
  user.steps.push_back([&](CWindow* w) {
    ClickItem(w, kScaleItem);
    for (int i = 0; i < 4; ++i) PostKey(0x08, 0x33);  // backspace
    PostText("150");
    ClickItem(w, kAskAgainItem);
  });
  user.steps.push_back([&](CWindow* w) { ClickItem(w, 1); });
  std::string answer;
  user.steps.push_back([&](CWindow* w) {
    answer = Text(w, 2);
    PostReturn();
  });
  {
    CApplPrefs prefs;
    prefs.SetShiftAtStart(false);
    prefs.LoadFromFile();  // no file: a new one, and the choice
    EXPECT_TRUE(user.steps.empty()) << "every step taken";
    prefs.StorePrefs();
  }
  EXPECT_EQ(title, "Region and Language");
  EXPECT_EQ(regions, (std::vector<std::string>{"United Kingdom", "United States/Canada", "New Zealand", "Australia",
                                               "Republic of Ireland", "Sverige", "International"}));
  EXPECT_EQ(languages, (std::vector<std::string>{"UK English", "Deutsch", "Svenska"}));
  EXPECT_EQ(regionShown, 2) << "no region yet: the second";
  EXPECT_EQ(languageShown, 1) << "a new file's \"USA English\" is the built-in texts";
  EXPECT_TRUE(askShown);
  EXPECT_EQ(answer, ListText(2002, 79)) << "told how to be asked again";
  EXPECT_FALSE(gChangeGST) << "no region was chosen before";

  SetGUIScalePercent(100);
  CApplPrefs again;
  again.SetShiftAtStart(false);
  again.LoadFromFile();  // no question: the choice was kept
  EXPECT_EQ(again.GetRegion(), 4);
  EXPECT_EQ(GetGUIScalePercent(), 150);
  EXPECT_FALSE(again.GetAppPrefAttr(kAskRegionAtStart));
  EXPECT_STREQ(again.GetLanguage(), "Deutsch");
  EXPECT_STREQ(again.GetDialCode(), "61");
}

TEST_F(SetLocalisedTest, AChangedRegionAsksWhetherTheTaxesFollowAndTheBuiltInTextsEmptyTheLanguage) {
  struct Case {
    const char* what;
    short before;
    short chosen;
    bool asked;
    short answerButton;  // 1 yes, 2 no
    bool changeGST;
  };
  const Case cases[] = {
      {"from 1 to 4, yes", 1, 4, true, 1, true},
      {"from 1 to 4, no", 1, 4, true, 2, false},
      {"the same region", 4, 4, false, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    gChangeGST = false;
    CApplPrefs prefs;
    short region = c.before;
    CString language = "Svenska";
    short languageShown = 0;
    user.steps.push_back([&](CWindow* w) {
      languageShown = Chosen(w, kLanguagePopupItem);
      ChooseFromPopup(w, kRegionPopupItem, c.chosen);
    });
    user.steps.push_back([&](CWindow* w) { ChooseFromPopup(w, kLanguagePopupItem, 1); });
    user.steps.push_back([&](CWindow* w) { ClickItem(w, 1); });
    std::string asked;
    if (c.asked) {
      user.steps.push_back([&](CWindow* w) {
        asked = Text(w, 3);
        ClickItem(w, c.answerButton);
      });
    }
    dialogs.RunFirstStartChoice(&prefs, &region, &language);
    EXPECT_TRUE(user.steps.empty());
    EXPECT_EQ(languageShown, 3) << "the current language file is shown";
    EXPECT_EQ(region, c.chosen);
    EXPECT_STREQ(language, "") << "the built-in texts";
    EXPECT_EQ(asked, c.asked ? ListText(2002, 87) : "");
    EXPECT_EQ(gChangeGST, c.changeGST);
    EXPECT_TRUE(prefs.GetAppPrefAttr(kAskRegionAtStart)) << "the box was left on";
  }
}

TEST_F(SetLocalisedTest, CancellingSetsTheSecondRegionWhenNoneWasChosenAndEndsTheLoading) {
  struct Case {
    short before;
    short after;
  };
  const Case cases[] = {{0, 2}, {5, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before);
    CApplPrefs prefs;
    short region = c.before;
    CString language = "Deutsch";
    user.steps.push_back([&](CWindow* w) { ChooseFromPopup(w, kRegionPopupItem, 6); });
    user.steps.push_back([&](CWindow* w) { ClickItem(w, 2); });
    short code = 0;
    try {
      dialogs.RunFirstStartChoice(&prefs, &region, &language);
    } catch (const CException& e) {
      code = e.Code();
    }
    EXPECT_EQ(code, kFailCancelled);
    EXPECT_EQ(region, c.after);
    EXPECT_STREQ(language, "Deutsch");
  }
}

}  // namespace set_localised_test
}  // namespace prefswindowtest
