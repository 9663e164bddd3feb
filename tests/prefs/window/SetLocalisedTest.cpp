// The first-start choice of region, language and interface scale, driven
// by the user's clicks and keys: what it offers, what it keeps in the
// machine preferences file, the question when the region changes, and a
// cancel.

#include "prefs/window/SetLocalised.h"

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "framework/core/CException.h"
#include "framework/core/GUIScale.h"
#include "platform/draw/Screen.h"
#include "platform/events/Events.h"
#include "platform/intl/IntlSettings.h"
#include "platform/menus/Menus.h"
#include "util/dates/DateText.h"
#include "util/dates/DateTime.h"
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
    // The desktop's locale is each case's own: none unless it sets one.
    for (const char* name : kLocaleVariables) {
      const char* value = std::getenv(name);
      saved.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
      unsetenv(name);
    }
  }
  void TearDown() override {
    for (const auto& [name, value] : saved)
      if (value) setenv(name, value->c_str(), 1);
    SetGUIScalePercent(100);
    CApplPrefs::SetLanguageFolder({});
    PrefsWindowTest::TearDown();
  }
  static constexpr const char* kLocaleVariables[] = {"LC_ALL",  "LC_MONETARY", "LC_NUMERIC",
                                                     "LC_TIME", "LC_MESSAGES", "LANG"};
  std::filesystem::path lang;
  std::vector<std::pair<const char*, std::optional<std::string>>> saved;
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

// A click on a popup of the dialog opens its menu and leaves it open until
// the next click: on an item it chooses it, outside the menu it closes it
// with the choice as it was.
TEST_F(SetLocalisedTest, AClickOnTheRegionPopupLeavesItsMenuOpenUntilTheNextClick) {
  struct Case {
    const char* what;
    bool onItem;
    short region;
  };
  const Case cases[] = {{"the next click on United Kingdom", true, 1}, {"the next click outside the menu", false, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CApplPrefs prefs;
    short region = 0;
    CString language;
    Point pressed{};
    plat::SetPopUpMenuHook([&](plat::MenuRef menu, const Rect& frame) {
      const Point next = c.onItem ? uitest::Centre(plat::MenuItemRect(menu, 1, frame))
                                  : Point{short(frame.top - 8), short(frame.left + 4)};
      // The click on the popup, then the next one, which comes only after
      // the button went up where it went down.
      plat::ScriptMouse({{pressed, true}, {pressed, false}, {next, true}, {next, false}});
      plat::PostEvent({.eventClass = plat::kEventClassMouse, .kind = plat::kEventMouseDown, .where = next});
      plat::PostEvent({.eventClass = plat::kEventClassMouse, .kind = plat::kEventMouseUp, .where = next});
    });
    user.steps.push_back([&](CWindow* w) {
      pressed = Middle(w, kRegionPopupItem);
      ClickAt(pressed);
    });
    user.steps.push_back([&](CWindow* w) { ClickItem(w, 1); });
    dialogs.RunFirstStartChoice(&prefs, &region, &language);
    plat::SetPopUpMenuHook(nullptr);
    EXPECT_TRUE(user.steps.empty());
    EXPECT_EQ(region, c.region);
  }
}

// The first start proposes the region and the language of the desktop's
// own locale, as the variables the C library reads name it; a locale
// without a territory leaves the second region.
TEST_F(SetLocalisedTest, TheFirstStartProposesTheDesktopsRegionAndLanguage) {
  struct Case {
    const char* variable;
    const char* locale;
    short region;
    short language;  // 1 the built-in texts, 2 Deutsch, 3 Svenska
  };
  const Case cases[] = {
      {"LANG", "en_GB.UTF-8", 1, 1},  {"LANG", "en_US.UTF-8", 2, 1}, {"LANG", "en_AU.UTF-8", 4, 1},
      {"LANG", "de_DE.UTF-8", 7, 2},  {"LC_ALL", "sv_SE.UTF-8", 6, 3}, {"LANG", "C.UTF-8", 2, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locale);
    setenv(c.variable, c.locale, 1);
    short regionShown = 0, languageShown = 0;
    user.steps.push_back([&](CWindow* w) {
      regionShown = Chosen(w, kRegionPopupItem);
      languageShown = Chosen(w, kLanguagePopupItem);
      ClickItem(w, 1);
    });
    CApplPrefs prefs;
    short region = 0;
    CString language = "USA English";
    dialogs.RunFirstStartChoice(&prefs, &region, &language);
    unsetenv(c.variable);
    EXPECT_EQ(regionShown, c.region);
    EXPECT_EQ(languageShown, c.language);
    EXPECT_EQ(region, c.region) << "OK takes what was proposed";
  }
}

// The region chosen at the first start decides how money and dates are
// written and how the address is laid out, whatever the desktop's own
// locale writes: a desktop without a territory whose user chooses the
// United Kingdom gets pounds and day-first dates, and a German desktop
// that keeps the International region it was offered writes as Germany.
TEST_F(SetLocalisedTest, TheRegionChosenDecidesTheCurrencyTheDateOrderAndTheAddressLabels) {
  struct Case {
    const char* what;
    const char* desktop;  // LANG
    short region;         // chosen in the popup; 0 keeps what is proposed
    short kept;
    const char* money;
    const char* date;
    bool stateLayout;  // the town unlabelled, the line below it "State"
  };
  const Case cases[] = {
      {"UK", "C.UTF-8", 1, 1, "\u00A3 1,234.50", "30/01/2027", true},
      {"US", "C.UTF-8", 2, 2, "$ 1,234.50", "1/30/27", false},
      {"Germany", "de_DE.UTF-8", 0, 7, "1.234,50 \u20AC", "30.01.27", false},
  };
  const LongDateTime day = LongDateToSeconds(2027, 1, 30);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(CApplPrefs().PrefsFilePath());
    setenv("LANG", c.desktop, 1);
    plat::UseProcessIntlSettings();
    if (c.region) user.steps.push_back([&](CWindow* w) { ChooseFromPopup(w, kRegionPopupItem, c.region); });
    user.steps.push_back([&](CWindow* w) { ClickItem(w, 1); });
    std::string money, date;
    bool stateLayout = false;
    short kept = 0;
    {
      CApplPrefs prefs;
      prefs.SetShiftAtStart(false);
      prefs.LoadFromFile();  // no file: the first start's choice
      EXPECT_TRUE(user.steps.empty()) << "every step taken";
      kept = prefs.GetRegion();
      prefs.Money2String(1234.5, &money, true);
      date = prefs.Date2CString(day, kShortDate);
      stateLayout = prefs.GetRegionFlag(kRegionFlagAddress);
    }
    unsetenv("LANG");
    plat::UseProcessIntlSettings();
    EXPECT_EQ(kept, c.kept);
    EXPECT_EQ(money, c.money);
    EXPECT_EQ(date, c.date);
    EXPECT_EQ(stateLayout, c.stateLayout);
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
