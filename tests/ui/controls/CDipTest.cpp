/*
 * Checks how a panel fills its background around the fields inside it, and how the bevelled border
 * and the subpanes' borders get their colours. MakePanel builds a panel with a border, a field and
 * a button; the window is painted red, the panel drawn, and single pixels read back. A pixel that
 * is still red was not touched. Other tests read the regions, margins and colours straight from
 * the objects, without drawing.
 */
#include "ui/controls/CDip.h"

#include "framework/views/CPane.h"
#include "tests/ui/UiFixture.h"
#include "ui/PaneServices.h"
#include "ui/controls/CButton.h"
#include "ui/controls/CDepthBorder.h"
#include "ui/controls/ControlClassIds.h"
#include "ui/controls/PanelColours.h"
#include "ui/dialogs/CDialogText.h"

namespace uitest {
namespace c_dip_test {

constexpr plat::UInt32 kRed = 0xFF0000;

// A pane that can be put in the printing state a print run gives it.
class Panel : public CPane {
 public:
  using CPane::CPane;
  void SetPrinting(bool p) { printing = p; }
};

class CDipTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    w = PlainWindow();
  }
  // A raised bevelled panel at window (20, 20)-(120, 80) with a framed
  // field at (30, 30)-(70, 46) and a push button at (80, 50)-(110, 70).
  void MakePanel() {
    panel = new Panel(w, w, 100, 60, 20, 20, sizFIXEDLEFT, sizFIXEDTOP);
    border = new CDepthBorder(panel, true, true, 2, 3, 3, kBorderBox);
    panel->SetBorder(border);
    field = new CDialogText(panel, panel, 40, 16, 10, 10, sizFIXEDLEFT, sizFIXEDTOP, -1, false, false, false,
                            CDialogText::kNoLimit, true, true);
    static const unsigned char kOK[] = "\x02OK";
    button = new CButton(30, 20, 60, 30, kOK, true, kPushButtonKind, panel, panel);
    // The object is not made here but looked up in the panel's environment by class ID, which is
    // what the cast relies on. The lookup comes after the border and the subpanes are in place.
    dip = static_cast<CDip*>(panel->GetEnvironment()->GetBasedOn(kClassCDip));
  }
  void PaintRed() {
    // Prepare selects the port; the origin and clip are then set to the whole window, so the fill
    // is not confined to a pane. Black is put back because later drawing starts from the current
    // foreground colour. DrawPanel prepares the window again before it draws.
    w->Prepare();
    plat::SetOrigin(0, 0);
    const RGBColor red{0xFFFF, 0, 0};
    plat::RGBForeColor(&red);
    const Rect all{0, 0, 300, 400};
    plat::ClipRect(&all);
    plat::PaintRect(&all);
    const RGBColor black{0, 0, 0};
    plat::RGBForeColor(&black);
  }
  void DrawPanel() {
    w->Prepare();
    Rect all{0, 0, 300, 400};
    CPane::DrawSubpane(panel, &all);
  }

  CWindow* w = nullptr;
  Panel* panel = nullptr;
  CDepthBorder* border = nullptr;
  CDialogText* field = nullptr;
  CButton* button = nullptr;
  CDip* dip = nullptr;
};

TEST_F(CDipTest, APanelFillsAroundItsFieldsAndUnderItsButtonsWithColourDrawing) {
  struct Probe {
    short h, v;
    plat::UInt32 withColour, without;
    const char* what;
  };
  // The panel's left edge is at 20. The bevel lies outside it on columns 16 and 17, and column 18,
  // between the two, must stay red. On the right the edge is 120, so 123 is the outer ring. The
  // field starts at 30 and its frame shows at 30 - 3 = 27.
  const Probe probes[] = {
      {16, 50, kPanelLight, kRed, "the bevel's outer ring"},
      {17, 50, kPanelLight, kRed, "its inner ring"},
      {123, 50, kPanelDark, kRed, "the dark outer ring on the right"},
      {20, 50, kPanel, kWhite, "the fill reaches the panel's edge"},
      {18, 50, kRed, kRed, "the panel's drawing stays inside its frame"},
      {25, 60, kPanel, kWhite, "the panel"},
      {35, 38, kWhite, kWhite, "inside the field: a hole the field paints itself"},
      {27, 38, kBlack, kBlack, "the field's frame"},
      {13, 50, kRed, kRed, "outside the bevel"},
  };
  for (bool colour : {true, false}) {
    SCOPED_TRACE(colour ? "colour drawing" : "no colour drawing");
    // The flag has to be set before the panel is built, since the border already has its painter,
    // or none, when MakePanel returns.
    gSystem.flags = colour ? short(1 << kSysColorDrawing) : short(0);
    MakePanel();
    EXPECT_EQ(border->GetPainter() != nullptr, colour) << "a painter only with colour drawing";
    PaintRed();
    DrawPanel();
    for (const Probe& p : probes)
      EXPECT_EQ(Px(w, p.h, p.v), colour ? p.withColour : p.without) << p.what << " at " << p.h << ", " << p.v;
    if (colour) {
      plat::RgnHandle holes = dip->GetHoles();
      ASSERT_NE(holes, nullptr);
      // In the panel's drawing coordinates.
      EXPECT_TRUE(plat::PtInRgn(Point{15, 15}, holes)) << "the field is a hole";
      EXPECT_TRUE(plat::PtInRgn(Point{8, 8}, holes)) << "with its frame";
      // Points take the vertical value first. The button covers 60 to 90 across and 30 to 50 down
      // in the panel, so (40, 75) is inside it; the panel is filled beneath it.
      EXPECT_FALSE(plat::PtInRgn(Point{40, 75}, holes)) << "the button is not";
    }
    delete panel;
  }
}

TEST_F(CDipTest, HolesAreWorkedOutAgainOnlyWhenThePanelMovesOrResetHolesAsks) {
  MakePanel();
  PaintRed();
  DrawPanel();
  ASSERT_TRUE(dip->GetHolesValid());
  // The point (15, 15) no longer lies under the field, but moving a subpane does not by itself
  // make the holes invalid, so drawing still uses the old region.
  field->Offset(0, 100, false);  // out of the panel's way; the panel itself stays
  DrawPanel();
  EXPECT_TRUE(plat::PtInRgn(Point{15, 15}, dip->GetHoles())) << "the old holes are kept";

  ResetHoles(panel->GetEnvironment());
  EXPECT_FALSE(dip->GetHolesValid());
  DrawPanel();
  // No region at all is as good as one without the point.
  EXPECT_FALSE(dip->GetHoles() && plat::PtInRgn(Point{15, 15}, dip->GetHoles()));

  ResetHoles(nullptr);  // nothing to do
  panel->Offset(5, 0, false);
  dip->SetHolesValid(true);
  DrawPanel();
  EXPECT_TRUE(dip->GetHolesValid()) << "recomputed for the moved rectangle";
}

TEST_F(CDipTest, APrintingPanelFillsNothingAndLeavesTheBackgroundWhite) {
  MakePanel();
  PaintRed();
  panel->SetPrinting(true);
  panel->Prepare();
  RGBColor grey = gPanelGrey;
  // The background starts out grey, so finding it white afterwards shows that DrawBefore changed
  // it.
  plat::RGBBackColor(&grey);
  Rect area{0, 0, 60, 100};
  // Called directly, after the panel's own Prepare; the area is the whole panel, 60 high and 100
  // wide, in the panel's coordinates.
  dip->DrawBefore(panel, &area);
  RGBColor back;
  plat::GetBackColor(&back);
  EXPECT_EQ(back, (RGBColor{0xFFFF, 0xFFFF, 0xFFFF}));
  // The red from PaintRed is still there, so nothing was filled.
  EXPECT_EQ(Px(w, 25, 60), kRed);
  panel->SetPrinting(false);
}

TEST_F(CDipTest, BordersOfSubpanesTakeTheTintOfThePanel) {
  MakePanel();
  auto* bevelled = new CPane(panel, panel, 10, 10, 70, 5, sizFIXEDLEFT, sizFIXEDTOP);
  bevelled->SetBorder(new CDepthBorder(bevelled, false, true, 1, 0, 0, kBorderBox));
  // Goes through the panel's subpanes: the field's plain border takes the tint, while the one with
  // a bevel is passed over and stays black.
  dip->ChangeSubviewColourBorders(panel);
  RGBColor c;
  field->GetBorder()->GetBorderColour(&c);
  EXPECT_EQ(c, (RGBColor{0xA000, 0x9C00, 0x9900}));
  bevelled->GetBorder()->GetBorderColour(&c);
  EXPECT_EQ(c, (RGBColor{0, 0, 0})) << "bevels keep their own outline";

  auto* other = new CPane(w, w, 10, 10, 300, 5, sizFIXEDLEFT, sizFIXEDTOP);
  other->SetBorder(new CPaneBorder(kBorderBox));
  // An environment of the base kind has a tint of its own, an even grey, shown here on a pane
  // outside the panel.
  CDialogEnvirons grey;
  grey.ChangeThisColourBorder(other);
  other->GetBorder()->GetBorderColour(&c);
  EXPECT_EQ(c, (RGBColor{0x9E14, 0x9E14, 0x9E14}));
}

TEST_F(CDipTest, ADepthBorderFollowsRaisedDisjointAndRounded) {
  MakePanel();
  border->SetRaised(false);
  RGBColor c;
  dip->GetColour(&c);
  EXPECT_EQ(c, (RGBColor{0xAE00, 0xAA00, 0xA700})) << "the panel goes a shade darker with the bevel";
  border->GetColour(&c);
  EXPECT_EQ(c, (RGBColor{0xAE00, 0xAA00, 0xA700}));
  // The shade is applied when the state changes, not on each call; a second call that darkened
  // again would drift away from the face.
  border->SetRaised(false);
  dip->GetColour(&c);
  EXPECT_EQ(c, (RGBColor{0xAE00, 0xAA00, 0xA700})) << "the same value shifts nothing";

  Rect m;
  // A disjoint bevel reaches one pixel further out: the margin goes from 3 to 4 on each side and
  // back. Repeating the same value must not add another pixel.
  border->SetDisjoint(true);
  border->GetMargin(&m);
  EXPECT_EQ(m, (Rect{-4, -4, 4, 4}));
  border->SetDisjoint(true);
  border->GetMargin(&m);
  EXPECT_EQ(m, (Rect{-4, -4, 4, 4}));
  border->SetDisjoint(false);
  border->GetMargin(&m);
  EXPECT_EQ(m, (Rect{-3, -3, 3, 3}));

  border->SetRounded(10);
  EXPECT_EQ(border->GetBorderFlags(), kBorderRounded);
  EXPECT_EQ(border->GetPainter()->GetRounded(), 10);
}

TEST_F(CDipTest, EraseBackgroundFillsInsideTheBevelInTheFace) {
  MakePanel();
  PaintRed();
  struct Case {
    bool raised;
    plat::UInt32 inside;
  };
  // Sinking the bevel already brings the face to AE, AA, A7; taking a further 42 (hex) from each
  // gives 6C, 68, 65.
  const Case cases[] = {{true, kPanel}, {false, 0x6C6865}};  // sunken: the face a further shade darker
  for (const Case& c : cases) {
    border->SetRaised(c.raised);
    // EraseBackground is called outside normal drawing, so the panel's port, origin and clip have
    // to be set up first.
    panel->Prepare();
    border->EraseBackground(panel);
    // The border rectangle (the frame grown by 4) inset by 2, seen through the frame.
    EXPECT_EQ(Px(w, 20, 50), c.inside);
    EXPECT_EQ(Px(w, 60, 79), c.inside);
    // The filled rectangle would begin at 20 - 4 + 2 = 18, but the panel's frame cuts it off at
    // 20, so column 19 keeps its red through both cases.
    EXPECT_EQ(Px(w, 19, 50), kRed);
  }
}

}  // namespace c_dip_test
}  // namespace uitest
