// The choice among several plug-ins, driven by clicks: the names listed
// under the message, the row chosen, the remember box, and a cancel; and
// the record asking it when its remembered plug-in is gone.

#include "prefs/window/CChoosePlugin.h"

#include "framework/views/CScrollPane.h"
#include "prefs/CUserPrefs.h"
#include "prefs/PrintPlugins.h"
#include "tests/prefs/window/PrefsWindowFixture.h"

namespace prefswindowtest {
namespace c_choose_plugin_test {

// Registered plug-ins outlive the test that registered them, so TearDown clears them before the
// base class takes its own things down.
class ChoosePluginTest : public PrefsWindowTest {
 protected:
  void TearDown() override {
    ClearPrintPlugIns();
    PrefsWindowTest::TearDown();
  }
  // The list is not found by an item number of its own: it is the panorama inside scroll pane 2.
  // Rows count from 0, and a cell is a Point with the row first and the column, here 0, second.
  static void ClickRow(CWindow* w, short row) {
    auto* scroll = dynamic_cast<CScrollPane*>(w->FindViewByID(2));
    ASSERT_NE(scroll, nullptr);
    auto* list = dynamic_cast<CChoosePlugin*>(scroll->GetPanorama());
    ASSERT_NE(list, nullptr);
    ClickAt(uitest::Centre(uitest::CellOnScreen(list, Point{row, 0})));
  }
};

TEST_F(ChoosePluginTest, TheChosenRowIsAnsweredWithTheRememberBoxAsLeft) {
  struct Case {
    const char* what;
    short row;
    bool untick;
    short button;
    long answer;
    bool remember;
  };
  // Rows count from 0 but answers from 1, because 0 is kept for a cancel: row 1 answers 2. The
  // cancelled case has a row chosen too, and still answers 0 with the remember flag left on.
  const Case cases[] = {
      {"the second, remembered", 1, false, 1, 2, true},
      {"the first, not remembered", 0, true, 1, 1, false},
      {"cancelled", 1, false, 2, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string message;
    short boxShown = 0;
    std::vector<std::string> rows;
    // Message, box and rows are read before the first click, so they show the dialog as it opened.
    user.steps.push_back([&](CWindow* w) {
      message = Text(w, 4);
      boxShown = dynamic_cast<CControl*>(w->FindViewByID(kRememberPluginItem))->GetValue();
      auto* list = dynamic_cast<CChoosePlugin*>(dynamic_cast<CScrollPane*>(w->FindViewByID(2))->GetPanorama());
      for (short r = 0; r < 2; ++r) rows.push_back(list->GetCellText(Point{r, 0}, 100));
      ClickRow(w, c.row);
      if (c.untick) ClickItem(w, kRememberPluginItem);
    });
    // The table's button 2 means cancel, which is item 3 of this window.
    user.steps.push_back([&](CWindow* w) { ClickItem(w, c.button == 1 ? 1 : 3); });
    bool remember = true;
    EXPECT_EQ(ChoosePluginDialog({"Fax A", "Fax B"}, &remember), c.answer);
    EXPECT_EQ(remember, c.remember);
    EXPECT_EQ(message, ListText(1113, 1));
    EXPECT_EQ(boxShown, 1) << "the box starts on";
    EXPECT_EQ(rows, (std::vector<std::string>{"Fax A", "Fax B"}));
    EXPECT_TRUE(user.steps.empty());
  }
}

// Only the two plug-ins registered with 1 may be offered. Mail, registered with 6, stands between
// them on purpose: were it listed in that order, row 1 would be Mail and not Fax B.
TEST_F(ChoosePluginTest, AGoneRememberedPluginWithTwoLeftShowsTheChoice) {
  RegisterPrintPlugin("Fax A", nullptr, 1, 10, 0);
  RegisterPrintPlugin("Mail", nullptr, 6, 10, 0);
  RegisterPrintPlugin("Fax B", nullptr, 1, 10, 0);
  CUserPrefs prefs;
  // A remembered name that matches none of the registered plug-ins, which is what brings up the
  // question.
  prefs.Fields().phoneText7 = "Old Fax";
  user.steps.push_back([&](CWindow* w) { ClickRow(w, 1); });
  user.steps.push_back([&](CWindow* w) { ClickItem(w, 1); });
  PrinterPlugBlock block;
  EXPECT_TRUE(prefs.GetDefaultFaxPlugin(&block, true));
  EXPECT_EQ(block.Name(), "Fax B");
  EXPECT_STREQ(prefs.Fields().phoneText7, "Fax B") << "remembered";
  // No steps are queued for this call, so the answer has to come from the name the first call put
  // into phoneText7.
  EXPECT_TRUE(prefs.GetDefaultFaxPlugin(&block, true)) << "no question the second time";
  EXPECT_EQ(block.Name(), "Fax B");
}

}  // namespace c_choose_plugin_test
}  // namespace prefswindowtest
