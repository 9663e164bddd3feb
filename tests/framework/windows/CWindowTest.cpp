/*
 * Puts framework windows on a simulated 800 × 600 screen and checks how they are built, limited,
 * scaled, zoomed, hidden, redrawn and deleted. The fixture's directors own the windows and write
 * activations to `log`, so a test can compare what the framework reports with what the platform
 * shows: bounds, visibility, update region and pixels. Rects list top, left, bottom, right and
 * Points list v before h, and expected values follow that order. A resource has to be added before
 * the window that reads it is built.
 */
#include <gtest/gtest.h>

#include "framework/core/ClassIds.h"
#include "framework/core/Failures.h"
#include "framework/views/ViewClassIds.h"
#include "framework/windows/WindowClassIds.h"
#include "platform/windows/Screens.h"
#include "platform/resources/Resource.h"
#include "tests/framework/windows/WindowsFixture.h"

namespace wintest {
namespace c_window_test {

using plat::Region;

void AddWind(short id, Rect bounds, short procID, bool visible, const char* title = "From resource") {
  plat::AddResource({FourCC("WIND"),
                     id,
                     "",
                     {{"bounds", {bounds.top, bounds.left, bounds.bottom, bounds.right}},
                      {"procID", procID},
                      {"visible", visible},
                      {"goAway", true},
                      {"title", title}}});
}

// A pane that notes where it was drawn and paints itself black.
class Paint : public CPane {
 public:
  Paint(CView* encl, long w, long h, long left, long top, SizingOption hs = sizFIXEDLEFT,
        SizingOption vs = sizFIXEDTOP)
      : CPane(encl, encl, w, h, left, top, hs, vs) {}
  // The area is in the pane's own coordinates. `drawn` keeps growing, so a test clears it before
  // the step it measures; the black fill lets it check screen pixels too.
  void Draw(Rect* area) override {
    drawn.push_back(*area);
    plat::PaintRect(area);
  }
  std::vector<Rect> drawn;
};

class WindowTest : public WindowsTest {};

TEST_F(WindowTest, AWindowFromAResourceComesUpSelectedWithItsLimits) {
  AddWind(200, {80, 60, 280, 460}, kProcZoomDocument, true);
  LogDirector* d = Director("doc");
  auto* w = new CWindow(200, false, d);
  d->SetWindow(w);

  EXPECT_EQ(Bounds(w), (Rect{80, 60, 280, 460}));
  EXPECT_EQ(plat::GetWTitle(w->GetMacWindow()), "From resource");
  EXPECT_EQ(plat::GetWindowKind(w->GetMacWindow()), kFrameworkWindowKind);
  EXPECT_EQ(TheWindowLayer().WindowObject(w->GetMacWindow()), w);
  EXPECT_EQ(w->GetProcID(), kProcZoomDocument);
  EXPECT_TRUE(w->IsVisible());
  EXPECT_TRUE(w->IsActive());
  EXPECT_EQ(gDesktop->GetTopWindow(), w);
  // The size rect holds limits, not a place: top and left are the least height and width, bottom
  // and right the greatest, here 578 high and 800 wide.
  EXPECT_EQ(w->GetSizeRect(), (Rect{100, 100, 578, 800})) << "minimum 100 by 100, at most the desktop";
  EXPECT_EQ(log, (std::vector<std::string>{"doc on"}));

  // The resource said nothing about floating; a hidden one stays hidden.
  AddWind(201, {80, 60, 280, 460}, kProcZoomDocument, false);
  auto* hidden = new CWindow(201, false, Director("hidden"));
  EXPECT_FALSE(hidden->IsVisible());
  EXPECT_FALSE(plat::IsWindowVisible(hidden->GetMacWindow()));
  EXPECT_EQ(gDesktop->GetTopWindow(), w);
  delete hidden;
}

TEST_F(WindowTest, AMissingResourceFailsWithTheResourceError) {
  LogDirector* d = Director("doc");
  short code = 0;
  try {
    // C++ runs no destructor for an object whose constructor throws, so the constructor itself has
    // to undo what it had begun. The checks after the catch look for leftovers in the desktop's
    // count and the platform's list.
    CWindow w(999, false, d);
  } catch (const CException& e) {
    code = e.Code();
  }
  EXPECT_EQ(code, kFailResNotFound);
  EXPECT_EQ(gDesktop->GetNumWindows(), 0);
  EXPECT_EQ(plat::GetWindowList(), nullptr);
}

TEST_F(WindowTest, WithoutADirectorTheWindowStaysEmpty) {
  const Rect r{50, 50, 150, 250};
  // The object lives on the stack, so its destructor also runs in this state, with no platform
  // window to dispose of.
  CWindow w(&r, true, kProcZoomDocument, false, true, nullptr);
  EXPECT_EQ(w.GetMacWindow(), nullptr);
  EXPECT_EQ(gDesktop->GetNumWindows(), 0);
}

TEST_F(WindowTest, TheInterfaceScaleScalesTheResourceWindow) {
  struct Case {
    short scale;
    Rect content;
    short minWidth;
    short minHeight;
  };
  // Scaling keeps the top-left and multiplies the size: 200 × 80 at 150 percent is 300 × 120, so
  // the bottom is 100 + 120 = 220 and the right 50 + 300 = 350. At 50 percent the window is 40
  // high, below the usual least height of 100, so its own height becomes the minimum.
  const Case cases[] = {
      {150, {100, 50, 220, 350}, 100, 100},
      {50, {100, 50, 140, 150}, 100, 40},
  };
  AddWind(210, {100, 50, 180, 250}, kProcZoomDocument, false);  // 200 × 80
  for (const Case& c : cases) {
    SetGUIScalePercent(c.scale);
    auto* w = new CWindow(210, false, Director("scaled"));
    EXPECT_EQ(Bounds(w), c.content) << c.scale;
    EXPECT_EQ(w->GetSizeRect().left, c.minWidth) << c.scale;
    EXPECT_EQ(w->GetSizeRect().top, c.minHeight) << c.scale;
    delete w->GetDirector();
  }
}

TEST_F(WindowTest, AWindowAnswersKindTestsOnlyForItsOwnParts) {
  CWindow* w = Window("doc", {60, 20, 300, 400});
  EXPECT_EQ(w->GetBasedOn(kClassCWindow), w);
  // With several base classes a base part can lie at another address than the whole object, so the
  // cast gives the address that GetBasedOn has to return.
  EXPECT_EQ(w->GetBasedOn(kClassCAppleEventObject), static_cast<CAppleEventObject*>(w));
  EXPECT_EQ(w->GetBasedOn(kClassCGroupButtonEnclosure), static_cast<CGroupButtonEnclosure*>(w));
  EXPECT_EQ(w->GetBasedOn(kClassCView), nullptr);
  EXPECT_EQ(w->GetBasedOn(kClassCBureaucrat), nullptr);
  EXPECT_EQ(w->GetBasedOn(kClassCCollaborator), nullptr);
}

TEST_F(WindowTest, ChangeSizeKeepsWithinTheLimitsAndFollowsWithThePanes) {
  CWindow* w = Window("doc", {60, 20, 300, 400});
  auto* elastic = new Paint(w, 300, 200, 10, 10, sizELASTIC, sizELASTIC);
  struct Case {
    short width, height;
    short wantWidth, wantHeight;
  };
  // The cases share one window, so a case starts from the size the previous one left. The first
  // shrinks 380 × 240 to 100 × 100, and the elastic pane loses the same 280 and 140, going from
  // 300 × 200 to 20 × 60. The last shows width and height limited separately.
  const Case cases[] = {
      {50, 50, 100, 100},
      {300, 200, 300, 200},
      {5000, 5000, 800, 578},
      {420, 99, 420, 100},
  };
  for (const Case& c : cases) {
    Rect before;
    w->GetBounds(&before);
    long paneW = 0, paneH = 0;
    elastic->GetLengths(&paneW, &paneH);
    w->ChangeSize(c.width, c.height);
    const Rect after = Bounds(w);
    EXPECT_EQ(after.Width(), c.wantWidth) << c.width << "x" << c.height;
    EXPECT_EQ(after.Height(), c.wantHeight) << c.width << "x" << c.height;
    EXPECT_EQ(TopLeft(after), TopLeft(before)) << "the top-left stays";
    long newW = 0, newH = 0;
    elastic->GetLengths(&newW, &newH);
    EXPECT_EQ(newW - paneW, after.Width() - before.Width());
    EXPECT_EQ(newH - paneH, after.Height() - before.Height());
  }
}

TEST_F(WindowTest, TheStandardStateLiesOnTheScreenThatHoldsMostOfTheWindow) {
  // Two screens side by side; the main one (with the menu bar) on the left.
  plat::GDevice second{{0, 800, 600, 1600}, 32, true, false, nullptr};
  plat::GDevice main{{0, 0, 600, 800}, 32, true, true, &second};
  const Rect big{0, 0, 2000, 2000};
  const Rect small{100, 100, 300, 400};  // at most 400 × 300
  // A document frame: 1 pixel round the content, a 20-pixel title bar.
  auto frame = [](Rect c) { return Rect{short(c.top - 21), short(c.left - 1), short(c.bottom + 1), short(c.right + 1)}; };
  struct Case {
    const char* what;
    Rect content;
    Rect limits;
    bool colour;
    Rect want;
  };
  const int m = plat::GetMBarHeight();
  // On the second screen the frame and the margins give a top of 0 + 21 + 2 = 23, a left of 800 +
  // 1 + 2 = 803, a bottom of 600 - 1 - 1 = 598 and a right of 1600 - 1 - 1 = 1598. Small limits
  // give 400 × 300 at the old place if it fits: from 1400 the window would reach 1800, so its left
  // becomes 1598 - 400 = 1198.
  const Case cases[] = {
      {"mostly on the second screen", {100, 700, 300, 1000}, big, true, {23, 803, 598, 1598}},
      {"mostly on the main screen: below the menu bar", {100, 100, 300, 900}, big, true,
       {short(m + 23), 3, 598, 798}},
      {"half and half: the first device wins", {100, 600, 300, 1000}, big, true, {short(m + 23), 3, 598, 798}},
      {"no colour: the main screen", {100, 700, 300, 1000}, big, false, {short(m + 23), 3, 598, 798}},
      {"small limits keep the place", {100, 850, 300, 1000}, small, true, {100, 850, 400, 1250}},
      {"small limits past the right edge move back", {100, 1400, 300, 1500}, small, true, {100, 1198, 400, 1598}},
      {"small limits above the top move down", {10, 900, 100, 1000}, small, true, {23, 900, 323, 1300}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CWindow::ZoomedStdState(&main, frame(c.content), c.content, c.limits, c.colour), c.want) << c.what;
}

TEST_F(WindowTest, TheZoomBoxZoomsOutAndBackIn) {
  CWindow* w = Window("doc", {100, 100, 300, 400});
  auto* elastic = new Paint(w, 300, 200, 0, 0, sizELASTIC, sizELASTIC);
  const Rect user = Bounds(w);
  const Rect structure = Bounds(w, plat::kWindowStructureRgn);
  const int m = plat::GetMBarHeight();
  // The whole desktop less the frame, 2 pixels in at the top-left and 1 at the bottom-right.
  const Rect standard{short(m + (user.top - structure.top) + 2), short((user.left - structure.left) + 2),
                      short(600 - (structure.bottom - user.bottom) - 1), short(800 - (structure.right - user.right) - 1)};

  Click(Center(Bounds(w, plat::kWindowZoomBoxRgn)));
  EXPECT_EQ(Bounds(w), standard);
  EXPECT_TRUE(plat::IsWindowInStandardState(w->GetMacWindow()));
  long pw = 0, ph = 0;
  elastic->GetLengths(&pw, &ph);
  EXPECT_EQ(pw, standard.Width());
  EXPECT_EQ(ph, standard.Height());

  // The zoom box moved with the window, so its place is read again.
  Click(Center(Bounds(w, plat::kWindowZoomBoxRgn)));
  EXPECT_EQ(Bounds(w), user);
  elastic->GetLengths(&pw, &ph);
  EXPECT_EQ(pw, user.Width());
}

TEST_F(WindowTest, HideSuspendAndShowResumePutTheWindowBackWhereItWas) {
  CWindow* w = Window("doc", {100, 100, 300, 400});
  CWindow* hidden = Window("hidden", {120, 120, 200, 300}, kProcZoomDocument, false);

  hidden->HideSuspend();
  EXPECT_EQ(hidden->GetSuspendLoc(), (Point{kNoPlace, kNoPlace})) << "a hidden window is left alone";
  w->ShowResume();
  EXPECT_EQ(Bounds(w), (Rect{100, 100, 300, 400})) << "not hidden for a suspend: nothing";

  // The top-left is stored and the window moved past the right edge of the screen, not hidden on
  // the platform. ShowResume uses the stored place and then clears it, so a resume without a new
  // suspend has nothing to restore.
  w->HideSuspend();
  EXPECT_FALSE(w->IsVisible());
  EXPECT_TRUE(plat::IsWindowVisible(w->GetMacWindow())) << "still shown, out of sight";
  EXPECT_GE(Bounds(w).left, 800);
  EXPECT_EQ(w->GetSuspendLoc(), (Point{100, 100}));
  w->ShowResume();
  EXPECT_TRUE(w->IsVisible());
  EXPECT_EQ(Bounds(w), (Rect{100, 100, 300, 400}));
  EXPECT_EQ(w->GetSuspendLoc(), (Point{kNoPlace, kNoPlace}));
}

TEST_F(WindowTest, AFloatingWindowFirstShowsAt40And40ThenWhereItWasHidden) {
  CWindow* palette = Window("palette", {200, 300, 300, 400}, kProcFloating, false, true);
  // No place is stored yet, so the bounds given at construction, {200, 300}, don't count for this
  // first show.
  palette->ShowFloat();
  EXPECT_EQ(TopLeft(Bounds(palette)), (Point{40, 40}));
  EXPECT_TRUE(plat::IsWindowVisible(palette->GetMacWindow()));
  EXPECT_EQ(gDesktop->GetTopFloat(), palette);

  // Move takes h before v, so this place reads {120, 250} as a Point.
  palette->Move(250, 120);
  palette->HideFloat();
  EXPECT_EQ(gDesktop->GetTopFloat(), nullptr);
  const Rect away = Bounds(palette);
  // This call must not store the off-screen place over the real one, or the next ShowFloat would
  // bring the window up out of sight.
  palette->HideFloat();
  EXPECT_EQ(Bounds(palette), away) << "hiding twice moves it off screen once";
  EXPECT_EQ(palette->GetShowFloatLoc(), (Point{120, 250}));

  palette->ShowFloat();
  EXPECT_EQ(TopLeft(Bounds(palette)), (Point{120, 250}));
  EXPECT_EQ(gDesktop->GetTopFloat(), palette);
}

TEST_F(WindowTest, UpdateErasesAndDrawsThePanesWithinTheUpdateRegion) {
  CWindow* doc = Window("doc", {100, 100, 300, 400});
  CWindow* dialog = Window("dialog", {100, 500, 200, 700}, kProcMovableModal);
  auto* pane = new Paint(doc, 50, 50, 10, 10);
  doc->Update();  // what showing the window exposed
  pane->drawn.clear();
  doc->Update();  // nothing waits
  EXPECT_TRUE(pane->drawn.empty());

  // In window coordinates the pane spans 10 to 60 both ways and this area 0 to 40. They share 10
  // to 40, which is 0 to 30 once the pane's offset is taken off.
  const Rect dirty{0, 0, 40, 40};
  plat::InvalWindowRect(doc->GetMacWindow(), &dirty);
  doc->Update();
  ASSERT_EQ(pane->drawn.size(), 1u);
  EXPECT_EQ(pane->drawn[0], (Rect{0, 0, 30, 30})) << "the part of the pane within the area, in its own coordinates";
  // ScreenPixel takes h before v. The fallback value 1 differs from the colour wanted, so a pixel
  // that can't be read fails the check.
  EXPECT_EQ(plat::ScreenPixel(100 + 20, 100 + 20).value_or(1), 0x000000u);
  Region waiting = UpdateRgn(doc);
  EXPECT_TRUE(plat::EmptyRgn(&waiting));

  const Rect all{0, 0, 100, 200};
  plat::InvalWindowRect(dialog->GetMacWindow(), &all);
  dialog->Update();
  EXPECT_EQ(plat::ScreenPixel(600, 150).value_or(1), 0xEEEEEEu) << "a modal window's background is light grey";
}

TEST_F(WindowTest, DeletingTheTopWindowActivatesTheNextOne) {
  CWindow* back = Window("back", {100, 100, 300, 400});
  CWindow* front = Window("front", {150, 150, 350, 450});
  new Paint(front, 20, 20, 0, 0);
  log.clear();
  // The director lets go first, so it isn't left pointing at a deleted window when the fixture
  // deletes it later. The window still knows its director, which is why "front off" is logged
  // during the delete.
  front->GetDirector()->SetWindow(nullptr);
  delete front;
  EXPECT_EQ(gDesktop->GetTopWindow(), back);
  EXPECT_TRUE(back->IsActive());
  EXPECT_EQ(ListOrder(), (std::vector<CWindow*>{back}));
  EXPECT_EQ(log, (std::vector<std::string>{"front off", "back on"}));
}

}  // namespace c_window_test
}  // namespace wintest
