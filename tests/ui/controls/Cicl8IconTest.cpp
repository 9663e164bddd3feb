#include "ui/controls/Cicl8Icon.h"

#include <functional>
#include <string>

#include "framework/app/CChore.h"
#include "framework/windows/CDesktop.h"
#include "framework/windows/WindowGlobals.h"
#include "tests/ui/controls/IconFixture.h"
#include "tests/ui/dialogs/DialogFixture.h"
#include "ui/controls/PlottableIcon.h"

namespace uitest {
namespace cicl8_icon_test {

constexpr plat::UInt32 kRed = 0xFF0000;

// Paints its rectangle red (blue when hilited) and notes its deletion.
class RedIcon : public PlottableIcon {
 public:
  explicit RedIcon(bool* deleted) : deleted(deleted) {}
  ~RedIcon() override { *deleted = true; }
  void PlotIconObj(const Rect* r, bool hilite) override {
    const RGBColor red{0xFFFF, 0, 0}, blue{0, 0, 0xFFFF}, black{};
    plat::RGBForeColor(hilite ? &blue : &red);
    plat::PaintRect(r);
    plat::RGBForeColor(&black);
  }
  bool* deleted;
};

using Cicl8IconTest = IconTest;

TEST_F(Cicl8IconTest, PanesAtLeast32HighShowThe32PixelIconCentredByTheirHeight) {
  struct Case {
    long width, height;
    int side, offset;
  };
  // The offset is half of what the height leaves over, (40 - 32) / 2 = 4 and (31 - 16) / 2 = 7,
  // and serves for both axes. A 60 wide pane therefore has its icon 4 pixels from the left, not
  // 14.
  const Case cases[] = {{60, 40, 32, 4}, {60, 32, 32, 0}, {60, 31, 16, 7}, {40, 20, 16, 2}};
  long v = 10;
  for (const Case& c : cases) {
    auto* icon = new Cicl8Icon(w, w, c.width, c.height, 10, v, kBlackIcon, sizFIXEDLEFT, sizFIXEDTOP);
    icon->Show();
    icon->Draw(nullptr);
    const Rect r = InWindow(icon);
    const int left = r.left + c.offset, top = r.top + c.offset;
    EXPECT_EQ(Px(w, left, top), kBlack) << c.height;
    EXPECT_EQ(Px(w, left + c.side - 1, top + c.side - 1), kBlack) << c.height;
    EXPECT_EQ(Px(w, left + c.side, top), kWhite) << c.height;
    EXPECT_EQ(Px(w, left, top + c.side), kWhite) << c.height;
    // With offset 0 the icon starts at the pane's own edge, so there is no margin inside the pane
    // to probe.
    if (c.offset > 0) {
      EXPECT_EQ(Px(w, left - 1, top), kWhite) << c.height;
    }
    // The next pane goes 4 pixels below this one, so that no probe meets an earlier icon.
    v += c.height + 4;
  }
}

TEST_F(Cicl8IconTest, ABorrowedIconObjectOutlivesANewIdAndAnOwnedOneIsDeleted) {
  // The flags are declared before the icon object because its destructor writes through the
  // pointer when the test body ends.
  bool borrowedGone = false, ownedGone = false;
  RedIcon borrowed(&borrowedGone);
  auto* icon = new Cicl8Icon(w, w, 40, 40, 10, 10, kBlackIcon, sizFIXEDLEFT, sizFIXEDTOP);
  icon->Show();
  icon->SetIconObject(&borrowed, false);
  // A new ID must neither delete nor detach a borrowed object, which goes on being drawn in place
  // of the resource.
  icon->SetIconID(kBlackIcon + 1);
  EXPECT_EQ(icon->GetIconObject(), &borrowed);
  icon->Draw(nullptr);
  EXPECT_EQ(Px(w, 20, 20), kRed);
  EXPECT_FALSE(borrowedGone);

  icon->SetIconObject(new RedIcon(&ownedGone), true);
  // The same call with an owned object deletes it and clears the pointer, so drawing falls back to
  // the resource's black.
  icon->SetIconID(kBlackIcon);
  EXPECT_TRUE(ownedGone);
  EXPECT_EQ(icon->GetIconObject(), nullptr);
  icon->Draw(nullptr);
  EXPECT_EQ(Px(w, 20, 20), kBlack);
  // The borrowed object is a local, so the icon must hold no pointer to it once the body ends.
  icon->SetIconObject(nullptr, false);
}

TEST_F(Cicl8IconTest, ClicksSendTheClickCommandAndADoubleClickOnlyItsOwn) {
  auto* icon = new Cicl8Icon(listener, listener, 40, 40, 10, 10, kBlackIcon, sizFIXEDLEFT, sizFIXEDTOP);
  icon->Show();
  // An icon without commands takes no clicks; setting them is what turns that on.
  EXPECT_FALSE(icon->GetWantsClicks());
  icon->SetClickCmd(600);
  icon->SetDblClickCmd(601);
  EXPECT_TRUE(icon->GetWantsClicks());

  ClickOn(icon);
  EXPECT_EQ(listener->log, std::vector<std::string>{"cmd 600"});

  listener->log.clear();
  const Point in = Global(icon, 5, 5), out = Global(icon, 80, 5);
  // The script presses inside, drags out and releases there. This must send nothing and leave the
  // icon without its hilite.
  Click(in, {{in, true}, {out, true}, {out, false}});
  EXPECT_TRUE(listener->log.empty()) << "released outside";
  EXPECT_EQ(Px(w, 20, 20), kBlack) << "drawn plain again";

  listener->log.clear();
  DoubleClickOn(icon);
  // The first click of the pair sends 600 as usual and the second sends 601 instead of another
  // 600, so the log holds exactly two entries.
  EXPECT_EQ(listener->log, (std::vector<std::string>{"cmd 600", "cmd 601"}));
}

TEST_F(Cicl8IconTest, TrackingHilitesWhileThePointerIsInside) {
  auto* icon = new Cicl8Icon(listener, listener, 40, 40, 10, 10, kBlackIcon, sizFIXEDLEFT, sizFIXEDTOP);
  icon->Show();
  bool gone = false;
  RedIcon face(&gone);
  icon->SetIconObject(&face, false);
  icon->SetClickCmd(600);
  const Point in = Global(icon, 5, 5);
  // Track follows the button through these scripted states, here held inside and then released
  // inside.
  plat::ScriptMouse({{in, true}, {in, false}});
  Rect hit;
  icon->GetHitRect(&hit);
  EXPECT_TRUE(icon->Track(Point{short(hit.top + 5), short(hit.left + 5)}));
  // Blue is what RedIcon paints when hilited. Track leaves the hilite on after a successful
  // release, so removing it is up to whoever called it.
  EXPECT_EQ(Px(w, 20, 20), 0x0000FF) << "still hilited after a release inside";
  EXPECT_FALSE(icon->Track(Point{short(hit.bottom + 5), short(hit.left)})) << "a press outside";
  icon->SetIconObject(nullptr, false);
}

TEST_F(Cicl8IconTest, TheOverlayMarkIsDrawnAtTheIconsCorner) {
  auto* icon = new Cicl8Icon(w, w, 40, 32, 10, 10, kBlackIcon, sizFIXEDLEFT, sizFIXEDTOP);
  icon->Show();
  icon->SetDrawOverlay(1);
  icon->Draw(nullptr);
  // The pane is exactly 32 high, so the icon has no offset and its corner is the pane's corner,
  // (10, 10). The probes count from there.
  const int h = 10, v = 10;
  EXPECT_EQ(Px(w, h + 7, v + 6), 0x808080u);
  EXPECT_EQ(Px(w, h + 5, v + 6), kBlack);
  EXPECT_EQ(Px(w, h + 4, v + 6), 0xFFFF00u);
  EXPECT_EQ(Px(w, h + 10, v + 12), kBlack) << "the icon around it";
}

TEST_F(Cicl8IconTest, ALabelTintsTheIconAsThePlottingTransformsLabelBits) {
  constexpr short kWhiteIcon = 129;  // white, all of it masked in
  // 256 hex digits are 128 bytes, one 32 by 32 bitmap at one bit a pixel. The zeros give a white
  // image and the Fs a full mask.
  plat::AddResource({FourCC("ICN#"), kWhiteIcon, "", {{"hex", std::string(256, '0') + std::string(256, 'F')}}});
  auto* icon = new Cicl8Icon(w, w, 40, 32, 10, 10, kWhiteIcon, sizFIXEDLEFT, sizFIXEDTOP);
  icon->Show();
  icon->Draw(nullptr);
  EXPECT_EQ(Px(w, 20, 20), kWhite);
  // The label is passed already shifted into the transform's label bits, not as a plain 3. The
  // icon drew white before, so the new colour can come only from the label.
  icon->SetLabel(short(3 << plat::kTransformLabelShift));
  icon->Draw(nullptr);
  EXPECT_EQ(Px(w, 20, 20), 0xFF0099u) << "label 3's colour";
}

// ---- Help popups

class HelpPopupTest : public IconTest {
 protected:
  void SetUp() override {
    IconTest::SetUp();
    // The icons are 32 wide, at 20 and 80, so a gap of 28 pixels separates them and a point can
    // belong to only one.
    first = MakeIcon(20, "Add a customer");
    second = MakeIcon(80, "Remove the customer");
  }
  Cicl8Icon* MakeIcon(long h, const char* help) {
    auto* icon = new Cicl8Icon(listener, listener, 32, 32, h, 20, kBlackIcon, sizFIXEDLEFT, sizFIXEDTOP);
    icon->Show();
    icon->SetClickCmd(600);
    icon->SetPopupText(help);
    return icon;
  }
  // The pointer moves there; the window sets the cursor as the loop would.
  void PointAt(Point global) {
    // The move is posted and flushed first, so that the platform's pointer and the point given to
    // DispatchCursor agree.
    plat::Event e;
    e.eventClass = plat::kEventClassMouse;
    e.kind = plat::kEventMouseMoved;
    e.where = global;
    plat::PostEvent(e);
    plat::FlushEvents();
    plat::RgnHandle rgn = plat::NewRgn();
    w->DispatchCursor(global, rgn);
    plat::DisposeRgn(rgn);
  }
  void Idle(unsigned ticks) {
    // Time passes before the hide check, and in one jump: Idle(181) is a single pass after 181
    // ticks, not 181 passes.
    plat::AdvanceTicks(ticks);
    Cicl8Icon::HideAboutText();
  }
  Rect Expected(Cicl8Icon* icon, const char* text, Point pointer) {
    w->Prepare();
    // The width must be measured in the popup's own font, Geneva 10. The port's font is put back
    // afterwards and the next prepare forced, because the port was changed behind the views' back.
    plat::TextFont(plat::kFontGeneva);
    plat::TextSize(10);
    const short width = short(plat::TextWidth(text) + 3);
    plat::TextFont(plat::systemFont);
    plat::TextSize(0);
    CView::ForceNextPrepare();
    const Rect c = Bounds(w), r = InWindow(icon);
    // The popup hangs under the icon or 16 below the pointer, whichever is lower. With the pointer
    // 10 into an icon at 20, that is max(52, 46) = 52 below the window's top.
    const short top = std::max<short>(short(c.top + r.bottom), short(pointer.v + 16));
    return Rect{top, short(c.left + r.left + 1), short(top + 14), short(c.left + r.left + width)};
  }
  static Rect PopupBounds() {
    Rect r{};
    // Without a popup the result is an empty rectangle, so a comparison fails instead of reading
    // through null.
    if (gPopupText) gPopupText->GetBounds(&r);
    return r;
  }

  Cicl8Icon* first = nullptr;
  Cicl8Icon* second = nullptr;
};

TEST_F(HelpPopupTest, ShowsAfterSixtyTicksOfRestAtItsPlace) {
  const Point p = Global(first, 10, 10);
  PointAt(p);
  EXPECT_EQ(gPopupText, nullptr);
  // The delay includes its last tick: 59 is too early and 59 + 1 = 60 shows the help. The cursor
  // is dispatched again after each step, since that call is what brings the popup up.
  plat::AdvanceTicks(59);
  PointAt(p);
  EXPECT_EQ(gPopupText, nullptr) << "59 ticks";
  plat::AdvanceTicks(1);
  PointAt(p);
  ASSERT_NE(gPopupText, nullptr) << "60 ticks";
  EXPECT_EQ(PopupBounds(), Expected(first, "Add a customer", p));
  Idle(1);
  EXPECT_NE(gPopupText, nullptr) << "the pointer is still on the icon";
}

TEST_F(HelpPopupTest, AnotherIconShowsAtOnceUntil180TicksHavePassed) {
  const Point p1 = Global(first, 10, 10), p2 = Global(second, 10, 10), away = Global(first, 10, 200);
  PointAt(p1);
  plat::AdvanceTicks(60);
  PointAt(p1);
  ASSERT_NE(gPopupText, nullptr);

  PointAt(p2);
  ASSERT_NE(gPopupText, nullptr) << "moved straight onto the other icon";
  EXPECT_EQ(PopupBounds(), Expected(second, "Remove the customer", p2));

  PointAt(away);
  Idle(1);
  EXPECT_EQ(gPopupText, nullptr) << "hidden once the pointer left";
  // About 100 ticks after hiding lies within the 180 that waive the delay, and the 181 further
  // down lies beyond them.
  Idle(100);
  PointAt(p1);
  EXPECT_NE(gPopupText, nullptr) << "back within 180 ticks: at once";

  PointAt(away);
  Idle(1);
  Idle(181);
  PointAt(p2);
  EXPECT_EQ(gPopupText, nullptr) << "after 181 ticks the delay applies again";
  plat::AdvanceTicks(59);
  PointAt(p2);
  EXPECT_EQ(gPopupText, nullptr);
  plat::AdvanceTicks(1);
  PointAt(p2);
  EXPECT_NE(gPopupText, nullptr);
}

TEST_F(HelpPopupTest, APopupThatWouldPassTheScreensBottomGoesAboveByTheWindowsHeight) {
  const Rect content{560, 100, 598, 500};
  CWindow* low = Window("low", content);
  auto* holder = new IconListener(low);
  auto* icon = new Cicl8Icon(holder, holder, 32, 32, 20, 2, kBlackIcon, sizFIXEDLEFT, sizFIXEDTOP);
  icon->Show();
  icon->SetClickCmd(600);
  icon->SetPopupText("Print the list");
  const Point p{short(content.top + 10), short(content.left + 30)};
  // The fixture's PointAt dispatches to its own window, so this window needs its own version.
  auto pointAt = [&] {
    plat::PostEvent({.eventClass = plat::kEventClassMouse, .kind = plat::kEventMouseMoved, .where = p});
    plat::FlushEvents();
    plat::RgnHandle rgn = plat::NewRgn();
    low->DispatchCursor(p, rgn);
    plat::DisposeRgn(rgn);
  };
  pointAt();
  plat::AdvanceTicks(60);
  pointAt();
  ASSERT_NE(gPopupText, nullptr);
  const short below = short(content.top + 2 + 32);  // the icon's bottom
  // The icon's bottom is at 560 + 2 + 32 = 594, where a popup 14 high would reach 608. It moves up
  // by the window's height plus 12, 38 + 12 = 50, to 544, and ends at 558, just above the content.
  EXPECT_EQ(PopupBounds().top, below - (content.bottom - content.top + 12));
  EXPECT_EQ(PopupBounds().bottom - PopupBounds().top, 14);
}

TEST_F(HelpPopupTest, DeletingAnyIconClosesTheOpenPopup) {
  const Point p1 = Global(first, 10, 10);
  PointAt(p1);
  plat::AdvanceTicks(60);
  PointAt(p1);
  ASSERT_NE(gPopupText, nullptr);
  // The popup belongs to the first icon, yet deleting the second must close it too. The pointer in
  // the fixture dangles from here on.
  delete second;
  EXPECT_EQ(gPopupText, nullptr);
}


// ---- Help popups under the running loop

// The application's idle pass as the program has it: it hides help that the
// pointer left, and sleeps a few ticks when nothing else is to be done.
class HideHelpWhenIdle : public CChore {
 public:
  static constexpr long kSleepTicks = 5;
  void Perform(long* sleep) override {
    Cicl8Icon::HideAboutText();
    *sleep = kSleepTicks;
  }
};

// The loop in the order a running program takes each turn: the cursor is
// set where the pointer is (which shows help), then an event is handled or,
// with none, the idle pass runs.
class HelpPopupLoopTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    // This fixture does not build on IconTest, so it adds the icon resource itself. Two hex digits
    // make a byte, which gives kLarge1Size bytes with every bit set.
    plat::AddResource({FourCC("ICN#"), kBlackIcon, "", {{"hex", std::string(plat::kLarge1Size * 2, 'F')}}});
    w = PlainWindow();
    auto* holder = new IconListener(w);
    icon = new Cicl8Icon(holder, holder, 32, 32, 20, 20, kBlackIcon, sizFIXEDLEFT, sizFIXEDTOP);
    icon->Show();
    icon->SetClickCmd(600);
    icon->SetPopupText("Add a customer");
    app->AssignIdleChore(&idle);
  }
  void TearDown() override {
    // The chore is a member of the fixture, so the application must let go of it before it is
    // destroyed. The popup globals outlive the fixture and are reset so that the next test starts
    // without help or a running delay.
    app->CancelIdleChore(&idle);
    delete gPopupText;
    gPopupText = nullptr;
    gPopupHotRect = Rect{};
    gPopupTextNow = 0;
    DialogTest::TearDown();
  }
  void MoveTo(Point global) {
    plat::PostEvent({.eventClass = plat::kEventClassMouse, .kind = plat::kEventMouseMoved, .where = global});
  }
  // Turns of the loop until `done` holds or `ticks` have passed; the ticks
  // it took.
  unsigned long RunUntil(const std::function<bool()>& done, unsigned long ticks) {
    // The condition is tested before each turn, so one that already holds takes no turn. A turn
    // may sleep, so the result can exceed the limit by a few ticks.
    const unsigned long start = plat::TickCount();
    while (!done() && plat::TickCount() - start < ticks) app->Process1Event();
    return plat::TickCount() - start;
  }
  Point OnIcon() {
    LongRect frame;
    icon->GetFrame(&frame);
    Rect r;
    icon->FrameToGlobalR(&frame, &r);
    return Point{short(r.top + 10), short(r.left + 10)};
  }

  HideHelpWhenIdle idle;
  CWindow* w = nullptr;
  Cicl8Icon* icon = nullptr;
};

TEST_F(HelpPopupLoopTest, ShowsAfterItsDelayWhileIdlePassesRunAndGoesWhenThePointerLeaves) {
  MoveTo(OnIcon());
  const unsigned long waited = RunUntil([] { return gPopupText != nullptr; }, 600);
  ASSERT_NE(gPopupText, nullptr) << "no help after " << waited << " ticks of rest";
  EXPECT_GE(waited, kPopupDelayTicks);
  // The loop sleeps up to five ticks at a time and may notice the end of the delay late; two
  // sleeps, 10 ticks, are allowed for.
  EXPECT_LE(waited, kPopupDelayTicks + 2 * HideHelpWhenIdle::kSleepTicks);

  // The condition never holds, so the loop runs its full 30 ticks, with idle passes that must
  // leave the help alone.
  RunUntil([] { return false; }, 30);
  EXPECT_NE(gPopupText, nullptr) << "the pointer still rests on the icon";

  MoveTo(Point{short(OnIcon().v + 200), OnIcon().h});
  RunUntil([] { return gPopupText == nullptr; }, 60);
  EXPECT_EQ(gPopupText, nullptr) << "hidden once the pointer left";
}

}  // namespace cicl8_icon_test
}  // namespace uitest
