/*
 * Checks panes that draw a line of text, chosen by list and index or set directly, by reading back
 * the window's pixels. Each test starts from a fresh window and a two-string list, cleans the
 * window, draws the pane and takes the bounds of whatever differs from the background. Position is
 * judged from those bounds, and redraw requests from the window's update region. Cleaning comes
 * before each measurement, since ink or a pending update left from an earlier step would otherwise
 * be counted.
 */
#include "platform/resources/Resource.h"
#include "ui/dialogs/CTitlePane.h"

#include <optional>

#include "tests/ui/UiFixture.h"
#include "ui/dialogs/CTextPane.h"

namespace uitest {
namespace c_title_pane_test {

constexpr short kList = 900;

// The smallest rectangle (window coordinates) of pixels that are not the
// background inside `area`; nothing when there are none.
std::optional<Rect> Ink(CWindow* w, Rect area, plat::UInt32 background) {
  // Bottom and right are exclusive, hence the + 1. Pixels at h 30, v 38 and h 25, v 40 give first
  // {38, 30, 39, 31}, then {38, 25, 41, 31}: a later row may reach further left, so every edge is
  // widened, not just the bottom.
  std::optional<Rect> r;
  for (short v = area.top; v < area.bottom; ++v)
    for (short h = area.left; h < area.right; ++h) {
      if (UiTest::Px(w, h, v) == background) continue;
      if (!r) r = Rect{v, h, short(v + 1), short(h + 1)};
      r->top = std::min(r->top, v);
      r->left = std::min(r->left, h);
      r->bottom = std::max(r->bottom, short(v + 1));
      r->right = std::max(r->right, short(h + 1));
    }
  return r;
}

class CTitlePaneTest : public UiTest {
 public:
  using UiTest::Px;

 protected:
  void SetUp() override {
    UiTest::SetUp();
    // Indexes into this list count from 1: index 1 is "Name", and index 0 selects no string.
    plat::AddResource({FourCC("STR#"), kList, "", {"Name", "Other"}});
    w = PlainWindow();
  }
  // A title pane at window (20, 30)-(220, 60).
  CTitlePane* Title(CView* encl, short list, short index) {
    return new CTitlePane(encl, encl, 200, 30, 20, 30, sizFIXEDLEFT, sizFIXEDTOP, list, index);
  }
  static std::optional<Rect> DrawnInk(CWindow* win, CPane* pane, plat::UInt32 background = kWhite) {
    Clean(win);
    win->Prepare();
    Rect all{0, 0, 300, 400};
    CPane::DrawSubpane(pane, &all);
    // The area searched is exactly the frame that Title gives a pane, so ink outside it goes
    // unseen. Change the two together.
    return Ink(win, Rect{30, 20, 60, 220}, background);
  }
  plat::Region Pending() {
    plat::Region r;
    plat::GetWindowRegion(w->GetMacWindow(), plat::kWindowUpdateRgn, &r);
    return r;
  }

  CWindow* w = nullptr;
};

TEST_F(CTitlePaneTest, AlignmentsPlaceTheTextAndItsMargins) {
  CTitlePane* title = Title(w, kList, 1);
  EXPECT_FALSE(title->GetWantsClicks());
  EXPECT_FALSE(title->CanBeGopher());

  struct Case {
    short alignment;
    short dh, dv;  // how the ink moves for margins of 6 across and 3 down
  };
  // Margins push the text inward from the edge it is aligned to, so right alignment moves it by -6
  // and -3, while centred text ignores them. The unknown alignment 7 has to behave as left.
  const Case cases[] = {{kAlignLeft, 6, 3}, {kAlignRight, -6, -3}, {kAlignCentre, 0, 0}, {7, 6, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.alignment);
    title->SetAlignment(c.alignment);
    title->SetTextMargin(0, 0);
    const std::optional<Rect> plain = DrawnInk(w, title);
    ASSERT_TRUE(plain);
    title->SetTextMargin(6, 3);
    const std::optional<Rect> moved = DrawnInk(w, title);
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->left - plain->left, c.dh);
    EXPECT_EQ(moved->bottom - plain->bottom, c.dv) << "the baseline moves (the tops may be cut by the frame)";
    if (c.alignment == kAlignCentre) {
      // The frame spans 20 to 220 across, so its middle is 120. The tolerance of 2 allows for
      // blank space at the sides of the letters.
      EXPECT_NEAR((plain->left + plain->right) / 2, 120, 2);
    } else if (c.alignment == kAlignRight) {
      EXPECT_NEAR(plain->right, 219, 2);
    } else if (c.alignment == kAlignLeft) {
      EXPECT_NEAR(plain->left, 21, 2);
    }
  }
}

TEST_F(CTitlePaneTest, NoListOrNoIndexDrawsNothingAndTheSamePairDoesNotRedraw) {
  CTitlePane* none = Title(w, 0, 1);
  EXPECT_FALSE(DrawnInk(w, none));
  none->SetStrIndex(kList, 0);
  EXPECT_FALSE(DrawnInk(w, none));

  Clean(w);
  none->SetStrIndex(kList, 0);
  plat::Region pending = Pending();
  EXPECT_TRUE(plat::EmptyRgn(&pending)) << "the same pair changes nothing";
  none->SetStrIndex(kList, 2);
  pending = Pending();
  EXPECT_FALSE(plat::EmptyRgn(&pending));
  EXPECT_TRUE(DrawnInk(w, none));
}

TEST_F(CTitlePaneTest, InAModalWindowTheAreaIsPaintedInTheDialogGrey) {
  CWindow* modal = Window("modal", Rect{100, 100, 300, 400}, kProcMovableModal);
  ASSERT_TRUE(modal->IsModal());
  Clean(modal);
  CTitlePane* title = Title(modal, kList, 1);
  modal->Prepare();
  Rect all{0, 0, 300, 400};
  CPane::DrawSubpane(title, &all);
  EXPECT_EQ(Px(modal, 200, 55), kDialogGreyPx) << "behind the text";
  EXPECT_EQ(Px(modal, 10, 55), kWhite) << "outside the pane";
  // The background passed here must be the grey, because against white the whole painted frame
  // would count as ink.
  EXPECT_TRUE(Ink(modal, Rect{30, 20, 60, 220}, kDialogGreyPx)) << "the text on it";

  // Without text nothing is painted, grey included.
  Clean(modal);
  title->SetStrIndex(0, 0);
  modal->Prepare();
  CPane::DrawSubpane(title, &all);
  EXPECT_EQ(Px(modal, 200, 55), kWhite);
}

TEST_F(CTitlePaneTest, ATextPaneDrawsNewTextAtOnceAndItsOwnTextWins) {
  auto* pane = new CTextPane(w, w, 200, 30, 20, 30, sizFIXEDLEFT, sizFIXEDTOP);
  EXPECT_FALSE(DrawnInk(w, pane));
  pane->SetStrIndex(kList, 1);
  Str255 s;
  pane->GetTextContent(s);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(s + 1), s[0]), "Name");

  Clean(w);
  pane->SetString("Total");
  // There is no DrawSubpane call before this, so any ink found was drawn by SetString itself.
  EXPECT_TRUE(Ink(w, Rect{30, 20, 60, 220}, kWhite)) << "drawn at once, not at the next update";
  pane->GetTextContent(s);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(s + 1), s[0]), "Total");

  Clean(w);
  pane->SetString("Total");
  EXPECT_FALSE(Ink(w, Rect{30, 20, 60, 220}, kWhite)) << "the same text draws nothing";
  plat::Region pending = Pending();
  EXPECT_TRUE(plat::EmptyRgn(&pending));
}

}  // namespace c_title_pane_test
}  // namespace uitest
