// Colour pieces: the selector's grids by mode and scale, the closest colour
// kept across a mode change, the sample with the picker's answer or a
// cancel, the black-and-white fallbacks, and reading back a colour picture.

#include "ui/tables/CColourSelector.h"

#include "framework/core/GUIScale.h"
#include "platform/dialogs/ColourPicker.h"
#include "platform/draw/ColourTables.h"
#include "tests/ui/controls/DatePrefsFixture.h"
#include "ui/controls/CColBitMap.h"
#include "ui/controls/CColourSample.h"

namespace uitest {
namespace c_colour_selector_test {

// Adds the colour resources and an empty picker script to the date controls' fixture. The script
// is cleared on both sides of a test, so an answer left unused cannot reach another one.
class ColourTest : public DateControlTest {
 protected:
  void SetUp() override {
    DateControlTest::SetUp();
    ASSERT_EQ(plat::LoadResourceFile(std::string(VQ_SOURCE_DIR) + "/resources/fields.json"), plat::noErr);
    plat::ClearColourPickerScript();
  }
  void TearDown() override {
    plat::ClearColourPickerScript();
    DateControlTest::TearDown();
  }
  // The sample is 40 by 40 with its corner at 250 across and 20 down, so the pixel tests look at
  // its middle, 270 across and 40 down.
  CColourSample* Sample() {
    auto* s = new CColourSample(notices, notices, 40, 40, 250, 20);
    s->Show();
    return s;
  }
};

TEST_F(ColourTest, EachModeHasItsGrid) {
  struct Case {
    long mode;
    bool colour;
    short scale;
    short columns, rows, cellWidth, cellHeight;
    int colours;
  };
  // The whole grid keeps one size whatever the mode: at 100 percent 2 x 96, 8 x 24 and 32 x 6 all
  // make 192 across, and 48 down. At 150 percent it is 288 by 72. Without colour drawing the
  // larger modes fall back to the two-colour grid.
  const Case cases[] = {
      {cmdTwoColours, true, 100, 2, 1, 96, 48, 2},      {cmdSixteenColours, true, 100, 8, 2, 24, 24, 16},
      {cmdSixteenColoursToo, true, 100, 8, 2, 24, 24, 16}, {cmdManyColours, true, 100, 32, 8, 6, 6, 256},
      {cmdManyColoursToo, true, 100, 32, 8, 6, 6, 256},  {cmdManyColours, true, 150, 32, 8, 9, 9, 256},
      {cmdSixteenColours, true, 150, 8, 2, 36, 36, 16},  {cmdManyColours, false, 100, 2, 1, 96, 48, 2},
      {cmdSixteenColours, false, 100, 2, 1, 96, 48, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << (c.colour ? " colour " : " black and white ") << c.scale);
    gSystem.flags = c.colour ? short(1 << kSysColorDrawing) : short(0);
    // Set before the selector is made, so that its cells are measured at this scale.
    SetGUIScalePercent(c.scale);
    auto* sel = new CColourSelector(notices, notices, 20, 20, nullptr);
    sel->SetMode(c.mode);
    EXPECT_EQ(sel->GetColCount(), c.columns);
    EXPECT_EQ(sel->GetRowCount(), c.rows);
    EXPECT_EQ(sel->GetColWidth(short(c.columns - 1)), c.cellWidth);
    EXPECT_EQ(sel->GetRowHeight(c.rows - 1), c.cellHeight);
    EXPECT_EQ(int(sel->GetClut().size()), c.colours);
    delete sel;
    // The scale is global and would otherwise carry over into later tests.
    SetGUIScalePercent(100);
  }
}

TEST_F(ColourTest, AModeChangeKeepsTheClosestColourAndShowsItInTheSample) {
  CColourSample* sample = Sample();
  auto* sel = new CColourSelector(notices, notices, 20, 20, sample);
  sel->Show();
  sel->SetMode(cmdManyColours);
  const RGBColor orangeish{0xFFFF, 0x6666, 0x0000};
  sel->SetColour(orangeish, true);
  RGBColor chosen;
  sel->GetColour(&chosen);
  EXPECT_EQ(chosen, orangeish) << "the cube has this colour";

  sel->SetMode(cmdSixteenColours);
  const std::vector<RGBColor>& sixteen = plat::SystemColourTable(4);
  // The orange is not among the sixteen, so the selection moves to the nearest entry rather than
  // keeping its old index, which belongs to another table.
  EXPECT_EQ(sel->GetSelectIndex(), plat::ClosestColourIndex(sixteen, orangeish));
  EXPECT_EQ(sel->GetSelectIndex(), 2) << "the orange of the sixteen";
  RGBColor shown;
  sample->GetColour(&shown);
  EXPECT_EQ(shown, sixteen[2]);

  // Dragging across the swatches chooses each and shows it at once.
  const Rect r = InWindow(sel);
  const Rect c = Bounds(w);
  const Point first{short(c.top + r.top + 12), short(c.left + r.left + 12)};   // index 0
  const Point third{short(c.top + r.top + 36), short(c.left + r.left + 60)};  // row 1, column 2: index 10
  Click(first, Drag(first, third, 2));
  EXPECT_EQ(sel->GetSelectIndex(), 10);
  sample->GetColour(&shown);
  EXPECT_EQ(shown, sixteen[10]);
}

TEST_F(ColourTest, TheSampleTakesThePickersColourAndIgnoresACancel) {
  CColourSample* s = Sample();
  const RGBColor teal{0, 0x8000, 0x8000};
  // Not editable: no picker.
  plat::PushColourPickerAnswer(teal);
  ClickOn(s);
  EXPECT_TRUE(plat::ColourPickersShown().empty());
  EXPECT_FALSE(s->GetChanged());

  s->SetEditible(true);
  ClickOn(s);
  ASSERT_EQ(plat::ColourPickersShown().size(), 1u);
  EXPECT_EQ(plat::ColourPickersShown()[0].prompt, "Choose a colour:");
  EXPECT_EQ(plat::ColourPickersShown()[0].start, (RGBColor{0, 0, 0}));
  RGBColor now;
  s->GetColour(&now);
  EXPECT_EQ(now, teal);
  EXPECT_TRUE(s->GetChanged());
  // The drawn pixel has the high byte of each component: 0x8000 becomes 0x80.
  EXPECT_EQ(Px(w, 250 + 20, 20 + 20), 0x008080u) << "drawn at once";

  // Cleared so that a cancel wrongly counted as a change would show.
  s->SetChanged(false);
  plat::PushColourPickerAnswer(std::nullopt);
  ClickOn(s);
  s->GetColour(&now);
  EXPECT_EQ(now, teal);
  EXPECT_FALSE(s->GetChanged());
  // The second picker starts from the colour the sample now holds, not from black.
  EXPECT_EQ(plat::ColourPickersShown()[1].start, teal);
}

TEST_F(ColourTest, WithoutColourDrawingOnlyBlackAndWhite) {
  gSystem.flags = 0;
  CColourSample* s = Sample();
  struct Case {
    RGBColor colour;
    plat::UInt32 drawn;
    short index;
  };
  // The first two cases lie on either side of the limit: 0x7FFE in a single component is enough
  // for black, while 0x7FFF in two of them still gives white. Index 0 is white and 1 is black.
  const Case cases[] = {
      {{0x7FFE, 0xFFFF, 0xFFFF}, kBlack, 1},  // one component at most 32766 is dark
      {{0x7FFF, 0x7FFF, 0xFFFF}, kWhite, 0},
      {{0xFFFF, 0xFFFF, 0xFFFF}, kWhite, 0},
      {{0, 0, 0}, kBlack, 1},
  };
  auto* table = new CColourTable(notices, notices, 10, 10, 300, 100);
  for (const Case& c : cases) {
    // The sample's drawing and the table's index are checked with the same colour, since both must
    // split dark from light at the same point.
    s->SetColour(&c.colour, true);
    EXPECT_EQ(Px(w, 270, 40), c.drawn);
    EXPECT_EQ(table->Colour2IndexDepth(c.colour), c.index);
  }
  // Even at eight bits a screen without colour gets two answers: index 0 is white, and 35 stands
  // here for an index that gives black.
  table->SetDepth(CColourTable::kEightBits);
  RGBColor rgb;
  table->Index2ColourDepth(0, &rgb);
  EXPECT_EQ(rgb, (RGBColor{0xFFFF, 0xFFFF, 0xFFFF}));
  table->Index2ColourDepth(35, &rgb);
  EXPECT_EQ(rgb, (RGBColor{0, 0, 0}));
}

TEST_F(ColourTest, AColourPictureGivesBackWhatWasDrawn) {
  CColBitMap map(20, 10);
  // 20 pixels of 8 bits fill 20 bytes, but rows lie 32 bytes apart, so a pixel's place must be
  // reckoned with the row bytes and not the width.
  EXPECT_EQ(map.GetRowBytes(), 32);
  EXPECT_EQ(map.GetPixDepth(), 8);
  // The colour and the painting go to the picture between BeginDrawing and EndDrawing, so both
  // calls have to stay inside the pair.
  map.BeginDrawing();
  const RGBColor red{0xFFFF, 0, 0};
  plat::RGBForeColor(&red);
  const Rect left{0, 0, 10, 10};
  plat::PaintRect(&left);
  map.EndDrawing();
  RGBColor c;
  map.GetPixelColour({5, 5}, &c);
  EXPECT_EQ(c, red);
  // Points give the row first: this is row 5, column 15, to the right of the red square that ends
  // at column 10.
  map.GetPixelColour({5, 15}, &c);
  EXPECT_EQ(c, (RGBColor{0xFFFF, 0xFFFF, 0xFFFF})) << "the rest is white";
  EXPECT_EQ(map.GetPixelIndex({5, 15}), 0);
}

}  // namespace c_colour_selector_test
}  // namespace uitest
