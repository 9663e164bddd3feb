// The page switcher: what its label says for numbered and named pages, its
// buttons at the ends, clicks on the track, and a knob drag whose command
// the supervisor refuses.

#include "platform/resources/Resource.h"
#include "ui/controls/CPageSwitcher.h"

#include "framework/core/Failures.h"
#include "tests/ui/controls/DatePrefsFixture.h"
#include "ui/controls/C7IconButton.h"

namespace uitest {
namespace c_page_switcher_test {

// Writes down each 2302 and the page it reached; fails on the page it is told to refuse.
class PageSupervisor : public NoticeLog {
 public:
  using NoticeLog::NoticeLog;
  void DoCommand(long c) override {
    if (c != cmdPageChanged) return NoticeLog::DoCommand(c);
    pages.push_back(switcher->GetAbsValue());
    if (switcher->GetAbsValue() == refuse) Failure(-1, 0);
  }
  CPageSwitcher* switcher = nullptr;
  long refuse = -1;
  std::vector<long> pages;
};

class CPageSwitcherTest : public DateControlTest {
 protected:
  void SetUp() override {
    DateControlTest::SetUp();
    ASSERT_EQ(plat::LoadResourceFile(std::string(VQ_SOURCE_DIR) + "/resources/fields.json"), plat::noErr);
    plat::AddResource({FourCC("STR#"), 900, "", nlohmann::json::array({"Cover page", "Index", "Notes"})});
    boss = new PageSupervisor(w);
  }
  CPageSwitcher* Make(short mode = 1) {
    auto* s = new CPageSwitcher(boss, boss, nullptr, false, 20, 20, mode, 40);
    boss->switcher = s;
    s->Show();
    return s;
  }
  PageSupervisor* boss = nullptr;
};

TEST_F(CPageSwitcherTest, TheLabelNamesThePage) {
  struct Case {
    short mode;
    long before, after, count;
    long abs;
    const char* label;
  };
  const Case cases[] = {
      {3, 2, 0, 5, 3, "Cover"},       // mode 3 counts from 0, which has its own name
      {3, 2, 0, 5, 4, "Page 1/5"},
      {3, 2, 0, 5, 8, "Page 5/5"},
      {1, 2, 0, 5, 3, "Page 1/6"},
      {2, 2, 0, 5, 8, "Record 6/6"},
      {1, 2, 0, 5, 1, "Cover page"},  // extra pages before show their own names
      {1, 2, 0, 5, 2, ""},            // one without a name shows nothing
      {1, 0, 1, 3, 5, "Notes"},       // and after
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " at " << c.abs);
    CPageSwitcher* s = Make(c.mode);
    s->SetExtraPages(c.before, c.after);
    s->SetExtraPageInfo(1, true, 900, 1);
    s->SetExtraPageInfo(1, false, 900, 3);
    s->SetExtraPageInfo(6, true, 900, 2);  // no sixth page: nothing changes
    s->SetPageMaxValue(c.count);
    s->SetAbsValue(c.abs);
    EXPECT_EQ(s->GetAbsValue(), c.abs);
    EXPECT_EQ(s->LabelText(), c.label);
    delete s;
  }
  CPageSwitcher* s = Make();
  s->SetExtraPages(2, 0);
  s->SetPageMaxValue(5);
  EXPECT_EQ(s->GetAbsMaxValue(), 8);
  s->SetAbsValue(3);
  EXPECT_EQ(s->GetPageValue(), 0);
  EXPECT_EQ(s->GetPageMaxValue(), 5);
  s->SetWantsClicks(false);
  EXPECT_EQ(s->LabelText(), "") << "a switcher that takes no clicks names nothing";
}

TEST_F(CPageSwitcherTest, TheButtonsStopAtTheEnds) {
  CPageSwitcher* s = Make();
  s->SetPageMaxValue(3);  // absolute 1 to 4
  EXPECT_FALSE(s->GetBackButton()->GetWantsClicks());
  EXPECT_TRUE(s->GetForwardButton()->GetWantsClicks());
  ClickOn(s->GetBackButton());
  s->DoCommand(cmdPageBack);
  EXPECT_EQ(s->GetAbsValue(), 1);
  EXPECT_TRUE(boss->pages.empty());

  ClickOn(s->GetForwardButton());
  EXPECT_EQ(s->GetAbsValue(), 2);
  EXPECT_EQ(boss->pages, std::vector<long>{2});
  EXPECT_TRUE(s->GetBackButton()->GetWantsClicks());
  s->SetAbsValue(4);
  EXPECT_FALSE(s->GetForwardButton()->GetWantsClicks());
  EXPECT_EQ(boss->pages.size(), 1u) << "setting the value is no user's change";
}

TEST_F(CPageSwitcherTest, AClickOnTheTrackGoesToThatPage) {
  CPageSwitcher* s = Make();
  s->SetPageMaxValue(9);  // absolute 1 to 10
  const Rect track = s->GetTrackRect();
  LongRect frame;
  s->GetFrame(&frame);
  // The far right end is the last page; the middle about halfway.
  Click(Global(s, track.right - 1 - frame.left, track.top + 2 - frame.top));
  EXPECT_EQ(s->GetAbsValue(), 10);
  Click(Global(s, (track.left + track.right) / 2 - frame.left, track.top + 2 - frame.top));
  EXPECT_EQ(s->GetAbsValue(), 5);
  EXPECT_EQ(boss->pages, (std::vector<long>{10, 5}));
}

TEST_F(CPageSwitcherTest, ARefusedPageDuringADragPutsThePreviousOneBack) {
  CPageSwitcher* s = Make();
  s->SetPageMaxValue(9);  // absolute 1 to 10
  boss->refuse = 3;
  const Rect knob = s->GetKnobRect();
  LongRect frame;
  s->GetFrame(&frame);
  const Point from = Global(s, (knob.left + knob.right) / 2 - frame.left, knob.top + 3 - frame.top);
  const Point to{from.v, short(from.h + 40)};
  bool failed = false;
  try {
    Click(from, Drag(from, to, 8));
  } catch (const CException&) {
    failed = true;
  }
  EXPECT_TRUE(failed) << "the failure goes on to the caller";
  EXPECT_EQ(boss->pages, (std::vector<long>{2, 3}));
  EXPECT_EQ(s->GetAbsValue(), 2);
  EXPECT_FALSE(s->Dragging());
  plat::ScriptMouse({});
}

}  // namespace c_page_switcher_test
}  // namespace uitest
