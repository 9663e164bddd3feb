// Dialogs built from dialog resources, driven through their modal loop with
// posted keys, as a user drives them.

#include "platform/resources/Resource.h"
#include "ui/dialogs/CDLOGExtra.h"

#include <string>

#include "framework/core/CException.h"
#include "framework/core/Failures.h"
#include "framework/views/CScrollPane.h"
#include "tests/ui/dialogs/DialogFixture.h"
#include "tests/ui/dialogs/ScreenPoints.h"
#include "ui/controls/C7IconButton.h"
#include "ui/controls/CTEMPLFarm.h"
#include "ui/controls/ControlClassIds.h"
#include "ui/dialogs/CDLOGExtraDir.h"
#include "ui/dialogs/CDLOGResizeWind.h"
#include "ui/dialogs/CDialogTextFix.h"

namespace uitest {
namespace cdlog_extra_test {

constexpr long kCmdSave = 200;
constexpr long kCmdSearch = 201;
constexpr long kMenuFileBit = 1 << 0;
constexpr long kMenuEditBit = 1 << 1;  // open for the field that holds the target

// Lets a test act inside the dialog's own modal loop: the loop's callback runs the queued phases
// in order, and DoCommand notes what the buttons sent. The last phase a test queues has to bring
// about the end of the dialog, or the loop would go on.
class ScriptedDLOGDir : public CDLOGExtraDir {
 public:
  ScriptedDLOGDir(short dialogId, CDirectorOwner* owner, short titleIndex)
      : CDLOGExtraDir(dialogId, owner, titleIndex) {}
  void ProcessEventLoopCallback() override {
    // A phase waits until the posted events have been taken from the queue, so the checks in it
    // see the effect of the keys the phase before it posted.
    if (phases.empty() || plat::PendingEventCount() > 0) return;
    // The phase is moved out and popped before it runs, so it may add to the deque without
    // touching the function that is being called.
    auto phase = std::move(phases.front());
    phases.pop_front();
    phase();
  }
  void DoCommand(long command) override {
    if (command != cmdOK && command != cmdCancel) log.push_back("cmd " + std::to_string(command));
    CDLOGExtraDir::DoCommand(command);
  }
  std::deque<std::function<void()>> phases;
  std::vector<std::string> log;
};

class CDLOGExtraTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    AddDialog(700, 4, 701, "Find", {190, 200, 350, 500});
    // Items get their ids from their place in the list, from 1, and a button sends the number
    // after the # as its command. Here Save is item 2 and sends 200, and Search is item 3.
    AddItems(701, R"([
        {"kind":"edit","rect":[10,10,26,200],"text":"@£"},
        {"kind":"button","rect":[120,10,140,80],"text":"Save#200"},
        {"kind":"button","rect":[120,90,140,160],"text":"Search#201"},
        {"kind":"button","rect":[120,170,140,240],"text":"Cancel#101"}])");
    AddDialog(710, 4, 711, "Keep", {190, 200, 350, 500});
    // The fourth item is declared as a checkbox but comes up as an icon button, which a test finds
    // by its class; it sends command 300.
    AddItems(711, R"([
        {"kind":"edit","rect":[10,10,26,200],"text":"@£"},
        {"kind":"button","rect":[120,10,140,80],"text":"Save#200"},
        {"kind":"button","rect":[120,170,140,240],"text":"Cancel#101"},
        {"kind":"checkbox","rect":[40,10,72,200],"text":"x7$2006$2$128#300"}])");
    for (short kind : {0, 8, 1}) {
      AddDialog(short(720 + kind), kind, 729, "Long", {100, 100, 200, 300});
    }
    // The window is 100 high and the second field starts at 300, so it is out of sight until the
    // dialog scrolls.
    AddItems(729, R"([
        {"kind":"edit","rect":[10,10,26,150],"text":"@£"},
        {"kind":"edit","rect":[300,10,316,150],"text":"@£"}])");
    plat::AddResource({FourCC("STR#"), kDialogTitlesList, "", {"Find", "Open the price list"}});
  }
  void TearDown() override {
    // A test that deletes dir itself must set it to null or make another dialog, or it would be
    // deleted twice here.
    delete dir;
    dir = nullptr;
    DialogTest::TearDown();
  }
  static void AddDialog(short id, short kind, short items, const char* title, std::vector<int> bounds) {
    plat::AddResource({FourCC("DLOG"), id, "",
                       {{"bounds", bounds}, {"kind", kind}, {"closeBox", false}, {"items", items}, {"title", title}}});
  }
  static void AddItems(short id, const char* items) {
    plat::AddResource({FourCC("DITL"), id, "", {{"items", nlohmann::json::parse(items)}}});
  }
  ScriptedDLOGDir* Make(short dialogId, short titleIndex = 0) {
    // The old pointer is overwritten without a delete, so a test with several dialogs deletes each
    // one first. If the constructor throws, the assignment does not happen and dir keeps its
    // value.
    dir = new ScriptedDLOGDir(dialogId, app.get(), titleIndex);
    return dir;
  }
  CView* Item(long id) { return dir->GetDLOGWindow()->GetTemplPanorama()->FindViewByID(id); }
  // Laid-out fields are required; these tests move through empty ones.
  void AcceptEmptyFields() {
    // Id 2 is a button in some layouts; the dynamic_cast gives null for it, and for an id that is
    // not there, so both are passed over.
    for (long id : {1, 2})
      if (auto* field = dynamic_cast<CDialogTextFix*>(Item(id))) field->SetFieldRequired(false);
  }
  static void PostCommandKey(char c) { PostKey(c, 0, plat::cmdKey); }
  static std::string WindowTitle(CWindow* w) {
    Str255 p;
    w->GetTitle(p);
    return std::string(reinterpret_cast<char*>(p + 1), p[0]);
  }

  ScriptedDLOGDir* dir = nullptr;
};

TEST_F(CDLOGExtraTest, CommandKeysPressTheOneButtonWhoseTitleHasTheLetter) {
  Make(700);
  // Save and Search share S first and differ second: nothing is pressed.
  dir->phases.push_back([&] { PostCommandKey('s'); });
  dir->phases.push_back([&] {
    EXPECT_TRUE(dir->log.empty());
    Item(3)->Hide();  // a hidden button never answers
    PostCommandKey('s');
  });
  dir->phases.push_back([&] {
    EXPECT_EQ(dir->log, std::vector<std::string>{"cmd 200"});
    PostKey(27, plat::kEscapeKeyCode);
  });
  // The phases run inside this call. The default command is cmdOK, so cmdCancel shows that Escape
  // ended the loop.
  EXPECT_EQ(dir->DoModalDialog(cmdOK), cmdCancel);
}

// No title here begins with A, and as a second letter it stands in both Save and Cancel, so
// Command-A presses nothing. S, O and C each begin just one title, and each presses its button.
TEST_F(CDLOGExtraTest, AFirstLetterSharedByTwoTitlesFallsBackToTheSecondLetter) {
  Make(710);
  dir->phases.push_back([&] { PostCommandKey('a'); });  // sAve and cAncel: two matches
  dir->phases.push_back([&] {
    EXPECT_TRUE(dir->log.empty());
    PostCommandKey('s');
  });
  dir->phases.push_back([&] {
    EXPECT_EQ(dir->log, std::vector<std::string>{"cmd 200"});
    PostCommandKey('o');  // the icon button titled "Open the price list"
  });
  dir->phases.push_back([&] {
    EXPECT_EQ(dir->log, (std::vector<std::string>{"cmd 200", "cmd 300"}));
    auto* icon = static_cast<C7IconButton*>(static_cast<CPane*>(Item(4)->GetBasedOn(kClassC7IconButton)));
    EXPECT_TRUE(icon->GetState()) << "the toggle turned on";
    PostCommandKey('c');
  });
  EXPECT_EQ(dir->DoModalDialog(cmdOK), cmdCancel) << "Command-C pressed Cancel";
}

TEST_F(CDLOGExtraTest, WhileModalOnlyTheFirstMenuIsOpenAndCancelRestoresTheBarOnce) {
  Make(710, 2);
  EXPECT_EQ(WindowTitle(dir->GetDLOGWindow()), "Open the price list");
  const long before = MenuBits();
  dir->phases.push_back([&] {
    EXPECT_EQ(MenuBits(), kMenuFileBit | kMenuEditBit) << "the Window menu is shut";
    EXPECT_TRUE(dir->MenusDisabled());
    PostKey(27, plat::kEscapeKeyCode);
  });
  EXPECT_EQ(dir->DoModalDialog(cmdOK), cmdCancel);
  EXPECT_EQ(MenuBits(), before);
  EXPECT_FALSE(dir->MenusDisabled());
  // Nothing is restored again as the director goes.
  gBartender->SetMenuBarState(0);
  delete dir;
  dir = nullptr;
  // A second restore would put the earlier bits back in place of the 0 set just before the
  // director was deleted.
  EXPECT_EQ(MenuBits(), 0);
}

TEST_F(CDLOGExtraTest, CancelInAModelessDialogLeavesTheMenusAsTheyWere) {
  AddDialog(730, 1, 711, "Keep", {190, 200, 350, 500});
  Make(730);
  CDLOGExtra* w = dir->GetDLOGWindow();
  w->Select();
  const long before = MenuBits();
  // With no menu open beforehand, the comparison after the click would prove nothing.
  ASSERT_NE(before, 0);
  Click(PaneCentreOnScreen(static_cast<CPane*>(Item(3))));  // Cancel
  EXPECT_FALSE(w->IsVisible()) << "Cancel puts the dialog away";
  EXPECT_EQ(MenuBits(), before) << "no menu was taken, so none is given back";
  EXPECT_FALSE(dir->MenusDisabled());
}

TEST_F(CDLOGExtraTest, DocumentKindsScrollAndATabbedFieldBelowScrollsIntoView) {
  struct Case {
    short kind;
    bool scrolls;
  };
  const Case cases[] = {{0, true}, {8, true}, {1, false}};
  for (const Case& c : cases) {
    Make(short(720 + c.kind));
    CDLOGExtra* w = dir->GetDLOGWindow();
    EXPECT_EQ(w->FindViewByID(kDialogScrollPaneID) != nullptr, c.scrolls) << c.kind;
    delete dir;
    dir = nullptr;
  }
  Make(728);
  AcceptEmptyFields();
  CDLOGExtra* w = dir->GetDLOGWindow();
  auto* below = static_cast<CPane*>(Item(2));
  dir->phases.push_back([&] {
    PostKey(9);
  });
  dir->phases.push_back([&] {
    EXPECT_EQ(gGopher, below);
    LongRect frame;
    below->GetFrame(&frame);
    Rect r;
    // The frame is in the view's own long coordinates; the window rectangle takes the scroll
    // position into account, so the field at 300 must now land within the aperture.
    below->FrameToWindR(&frame, &r);
    LongRect aperture;
    w->GetAperture(&aperture);
    EXPECT_GE(r.top, 0);
    EXPECT_LE(r.bottom, aperture.bottom) << "the field shows";
    dir->DoCommand(cmdCancel);  // the layout has no Cancel button
  });
  EXPECT_EQ(dir->DoModalDialog(cmdOK), cmdCancel);
}

TEST_F(CDLOGExtraTest, AResizingDialogNeverScrollsAndItsItemsFollowTheWindow) {
  wintest::LogDirector* d = Director("resizing");
  auto* w = new CDLOGResizeWind(728, d, 5);
  d->SetWindow(w);
  EXPECT_EQ(w->GetID(), -5);
  EXPECT_EQ(w->FindViewByID(kDialogScrollPaneID), nullptr) << "kind 8, yet no scroll bars";
  ASSERT_NE(w->GetTemplPanorama(), nullptr);
  EXPECT_NE(w->GetTemplPanorama()->FindViewByID(2), nullptr);
  // Width comes first. The dialog starts 200 wide and 100 high, so a panorama that did not follow
  // would fail both checks.
  w->ChangeSize(260, 150);
  LongRect frame;
  w->GetTemplPanorama()->GetFrame(&frame);
  EXPECT_EQ(frame.right - frame.left, 260);
  EXPECT_EQ(frame.bottom - frame.top, 150);
}

TEST_F(CDLOGExtraTest, SizeLimitsFollowTheKindAndTheResource) {
  Make(700);
  const Rect fixed = dir->GetDLOGWindow()->GetSizeRect();
  // Top and left are the smallest height and width, bottom and right the largest. The bounds 190
  // to 350 and 200 to 500 give 160 by 300, and for this kind both pairs are equal, so the size is
  // fixed.
  EXPECT_EQ(fixed, (Rect{160, 300, 160, 300}));
  delete dir;
  Make(728);
  const Rect grows = dir->GetDLOGWindow()->GetSizeRect();
  EXPECT_EQ(grows.top, 100);
  EXPECT_EQ(grows.left, 200);
  EXPECT_GT(grows.bottom, 100);
  EXPECT_GT(grows.right, 200);
}

TEST_F(CDLOGExtraTest, ReturnInAModelessDialogMovesToTheNextField) {
  Make(721);
  AcceptEmptyFields();
  CDLOGExtra* w = dir->GetDLOGWindow();
  w->Select();
  auto* first = static_cast<CBureaucrat*>(static_cast<CPane*>(Item(1)));
  ASSERT_TRUE(first->BecomeGopher(true));
  plat::Event ret{.eventClass = plat::kEventClassKeyboard, .kind = plat::kEventRawKeyDown, .character = 13};
  w->DoKeyDown(13, 0x24, &ret);
  EXPECT_EQ(gGopher, static_cast<CBureaucrat*>(static_cast<CPane*>(Item(2))));
}

TEST_F(CDLOGExtraTest, AMissingDialogResourceFailsWithTheResourceError) {
  short code = 0;
  try {
    Make(799);
  } catch (const CException& e) {
    code = e.Code();
  }
  EXPECT_EQ(code, kFailResNotFound);
  EXPECT_EQ(dir, nullptr);
}

}  // namespace cdlog_extra_test
}  // namespace uitest
