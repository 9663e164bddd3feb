/*
 * Checks the plain text pane against the text engine object behind it: what the pane's flags,
 * place, colours and commands become in that object, and how the engine's scroll callback comes
 * back to the pane. Most tests build a pane in a window from a table row, read the engine's state
 * through GetTextObject and delete the pane before the next row. Three globals take part:
 * gMLTEUseQD picks the drawing path, gEditText names the active pane, and gInExternalScroll stops
 * the scroll callback from entering itself. They outlive a single pane, so their value before each
 * step matters.
 */
#include "ui/text/CEditText.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <vector>

#include "framework/views/CScrollBar.h"
#include "platform/sound/Beep.h"
#include "tests/ui/text/EditTextFixture.h"
#include "ui/text/TextClassIds.h"

namespace edittest {
namespace c_edit_text_test {

using plat::TextFrameOptions;

// The two options that all four rows below expect, whatever the pane's flags.
constexpr TextFrameOptions kAlways = plat::kTextNoCaretWhileInactive | plat::kTextNoSelectionWhileInactive;

TEST_F(EditTextTest, FrameOptionsFollowThePanesFlags) {
  struct Case {
    bool hScroll, vScroll, singleLine, useQD;
    TextFrameOptions expected;
  };
  // A single-line pane gets the single-line option in place of wrapping at the view's edge, not in
  // addition to it.
  const Case cases[] = {
      {false, false, false, false, kAlways | plat::kTextMonostyled | plat::kTextWrapAtViewEdge},
      {false, false, true, false, kAlways | plat::kTextMonostyled | plat::kTextSingleLine},
      {true, true, false, false,
       kAlways | plat::kTextMonostyled | plat::kTextWrapAtViewEdge | plat::kTextHorizontalScrollBar |
           plat::kTextVerticalScrollBar},
      {false, false, false, true,
       kAlways | plat::kTextMonostyled | plat::kTextWrapAtViewEdge | plat::kTextImageThroughOlderPath},
  };
  for (const Case& c : cases) {
    // Set before the pane is built, because the options are read from the pane as constructed.
    gMLTEUseQD = c.useQD;
    CEditText* pane = PaneInWindow(kContent, 200, 100, 10, 10, kProcZoomDocument, c.hScroll, c.vScroll, c.singleLine);
    EXPECT_EQ(pane->GetTextObject()->GetOptions(), c.expected);
    delete pane;
  }
}

TEST_F(EditTextTest, AGrowBoxOnlyWithinFivePixelsOfTheWindowsCorner) {
  struct Case {
    long gapRight, gapBottom;
    bool grow;
  };
  // Both gaps must be at most five pixels, so 6 in one direction is enough to lose the grow box. A
  // negative gap means the pane reaches past the window's edge, and that still counts as near.
  const Case cases[] = {{0, 0, true}, {5, 5, true}, {6, 5, false}, {5, 6, false}, {-3, 2, true}, {40, 40, false}};
  for (const Case& c : cases) {
    const long w = 200, h = 100;
    // The place is worked out back from a content area of 400 by 300: with a gap of 5 the pane
    // starts at 400 - 200 - 5 = 195 and ends at 395.
    CEditText* pane = PaneInWindow(kContent, w, h, 400 - w - c.gapRight, 300 - h - c.gapBottom);
    EXPECT_EQ((pane->GetTextObject()->GetOptions() & plat::kTextGrowBox) != 0, c.grow)
        << c.gapRight << " " << c.gapBottom;
    delete pane;
  }
}

TEST_F(EditTextTest, ConstructionDefaultsAndSpacing) {
  CEditText* pane = PaneInWindow(kContent, 200, 100, 10, 10);
  EXPECT_EQ(pane->GetSpacingCmd(), cmdSingleSpace);
  EXPECT_EQ(pane->GetAlignCmd(), cmdAlignLeft);
  EXPECT_TRUE(pane->GetWholeLines());
  EXPECT_TRUE(pane->GetBasedOn(kClassCEditText));
  EXPECT_TRUE(pane->GetBasedOn(kClassCAbstractText));
  EXPECT_FALSE(pane->GetBasedOn(kClassCStyleText));
  pane->SetSpacingCmd(cmdDoubleSpace);
  EXPECT_EQ(pane->GetSpacingCmd(), cmdSingleSpace);  // only the styled pane keeps another

  struct Case {
    long command;
    plat::SInt16 just;
  };
  // The pane keeps the command it was given even when it has no justification for it: 43 is
  // returned as 43, while the engine falls back to flush left.
  const Case cases[] = {{cmdAlignRight, plat::kTextFlushRight},
                        {cmdAlignCenter, plat::kTextCentered},
                        {cmdAlignLeft, plat::kTextFlushLeft},
                        {43, plat::kTextFlushLeft}};
  for (const Case& c : cases) {
    pane->SetAlignCmd(c.command);
    EXPECT_EQ(pane->GetAlignCmd(), c.command);
    EXPECT_EQ(pane->GetTextObject()->GetJustification(), c.just) << c.command;
  }
}

TEST_F(EditTextTest, TheEngineBarNarrowsTheDestination) {
  struct Case {
    bool vScroll;
    long width;
  };
  // The engine's own bar takes 16 pixels from the width in which text is laid out, 200 - 16 = 184.
  // The view rectangle keeps the full 200, from 10 to 210, because the bar is drawn inside it.
  const Case cases[] = {{false, 200}, {true, 184}};
  for (const Case& c : cases) {
    CEditText* pane = PaneInWindow(kContent, 200, 100, 10, 10, kProcZoomDocument, false, c.vScroll);
    const plat::TextRect dest = pane->GetTextObject()->GetDestRect();
    EXPECT_EQ(dest.Width(), c.width);
    EXPECT_EQ(dest.left, 10);
    const Rect view = pane->GetTextObject()->GetViewRect();
    EXPECT_EQ(view.left, 10);
    EXPECT_EQ(view.right, 210);
    EXPECT_EQ(view.top, 10);
    delete pane;
  }
}

TEST_F(EditTextTest, TheMarkerFileChoosesTheOlderDrawingPath) {
  const auto dir = std::filesystem::temp_directory_path() / "vq-mlte-marker";
  // Removes what an interrupted run may have left, since an old marker would break the first
  // check.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  // Starts as true so that the call has to clear it; the setting is worked out afresh each time
  // and not only switched on.
  gMLTEUseQD = true;
  InitMLTEUseQD(dir);
  EXPECT_FALSE(gMLTEUseQD);
  // The file is empty: its presence decides, not its content.
  std::ofstream(dir / "USE_MLTE_QD.txt") << "";
  InitMLTEUseQD(dir);
  EXPECT_TRUE(gMLTEUseQD);
  std::filesystem::remove_all(dir);
}

TEST_F(EditTextTest, ActivationRecordsTheLastActivePane) {
  CEditText* pane = PaneInWindow(kContent, 200, 100, 10, 10);
  pane->Activate();
  EXPECT_EQ(gEditText, pane);
  EXPECT_TRUE(pane->GetTextObject()->IsActive());
  pane->Deactivate();
  EXPECT_EQ(gEditText, nullptr);
  // Activated again so that the pane is deleted while the global points to it. The destructor has
  // to clear the global, or it would be left pointing to a deleted pane.
  pane->Activate();
  delete pane;
  EXPECT_EQ(gEditText, nullptr);
}

TEST_F(EditTextTest, AStaticFieldInAModalWindowShowsWhiteAsGrey) {
  struct Case {
    short procID;
    bool selectable;
    RGBColor colour, shown;
  };
  const RGBColor white{0xFFFF, 0xFFFF, 0xFFFF}, grey{0xEE14, 0xEE14, 0xEE14}, blue{0, 0, 0xFFFF};
  // Three things must come together for the grey: a modal window, a field that cannot be selected,
  // and white as its colour. Each later row changes one of them, and the colour then goes through
  // as set.
  const Case cases[] = {
      {kProcModalDialog, false, white, grey},
      {kProcModalDialog, true, white, white},
      {kProcZoomDocument, false, white, white},
      {kProcModalDialog, false, blue, blue},
  };
  for (const Case& c : cases) {
    CEditText* pane = PaneInWindow(kContent, 200, 40, 10, 10, c.procID);
    pane->Specify(false, c.selectable, false);
    pane->SetBackgroundColour(&c.colour);
    EXPECT_EQ(pane->GetTextObject()->GetBackgroundColor(), c.shown) << c.procID << " " << c.selectable;
    // The pane reports the colour it was given, not the grey the engine received, so a caller that
    // reads it and sets it again loses nothing.
    EXPECT_EQ(pane->GetBackgroundColour(), c.colour);
    delete pane;
  }
}

// A pane that notes, while the panorama follows the engine, whether the
// guard is up and whether a nested callback gets through.
class ScrollProbe : public CEditText {
 public:
  using CEditText::CEditText;
  // Runs inside TEClickLoop, after the guard goes up. The nested call is made before the inherited
  // scroll, so a change of position between the two readings can only come from it. If the guard
  // did not stop it, each call would enter this method again with a value 50 higher.
  void ExternalScroll(long value, long maxValue, unsigned long vertical) override {
    guardUp.push_back(gInExternalScroll);
    const LongPt before = position;
    TEClickLoop(value + 50, maxValue, 1, this);  // re-entered: must do nothing
    nestedMoved = nestedMoved || !(position == before);
    CEditText::ExternalScroll(value, maxValue, vertical);
  }
  LongPt Position() const { return position; }
  std::vector<bool> guardUp;
  // Once true it stays true, so one check at the end covers all calls.
  bool nestedMoved = false;
};

TEST_F(EditTextTest, TheEnginesScrollCallbackMovesBarAndPanoramaOnce) {
  MakeWindow(kContent, kProcZoomDocument);
  // 216 is the pane's width of 200 plus 16 for the bar. Only a vertical bar is made, which the
  // horizontal case below depends on.
  scroll = new CScrollPane(window, director, 216, 100, 10, 10, sizFIXEDLEFT, sizFIXEDTOP, false, true, false);
  auto* pane = new ScrollProbe(scroll, director, 200, 100, 0, 0, sizFIXEDLEFT, sizFIXEDTOP, 0, false, false, false);
  scroll->InstallPanorama(pane);

  CEditText::TEClickLoop(30, 200, plat::kTextVertical, pane);
  EXPECT_EQ(pane->Position().v, 30);
  EXPECT_EQ(scroll->GetVertBar()->GetValue(), 30);
  EXPECT_EQ(scroll->GetVertBar()->GetMaxValue(), 200);
  // A single entry shows that the nested call never reached ExternalScroll.
  EXPECT_EQ(pane->guardUp, (std::vector<bool>{true}));
  EXPECT_FALSE(pane->nestedMoved);
  EXPECT_FALSE(gInExternalScroll);

  struct Case {
    const char* why;
    long value;
    unsigned long orientation;
    bool guard;
  };
  // The pane stands at 30 from the call above. These calls have to end before ExternalScroll, so
  // guardUp must keep its one entry as well as the position staying put.
  const Case unchanged[] = {
      {"the same position", 30, plat::kTextVertical, false},
      {"no horizontal bar", 70, plat::kTextHorizontal, false},
      {"no such orientation", 70, 2, false},
      {"already handling one", 70, plat::kTextVertical, true},
  };
  for (const Case& c : unchanged) {
    gInExternalScroll = c.guard;
    CEditText::TEClickLoop(c.value, 200, c.orientation, pane);
    EXPECT_EQ(pane->Position().v, 30) << c.why;
    EXPECT_EQ(pane->guardUp.size(), 1u) << c.why;
  }
  // The last row leaves the guard up, and with it up the next call would return without ever
  // looking at the null pane.
  gInExternalScroll = false;
  CEditText::TEClickLoop(70, 200, plat::kTextVertical, nullptr);
}

TEST_F(EditTextTest, ReadOnlyPanesBeepAtEditCommandsAndIgnoreStyleCommands) {
  CEditText* pane = PaneInWindow(kContent, 200, 100, 10, 10);
  pane->Specify(false, true, false);
  plat::ResetBeepCount();
  // A pane that cannot be edited answers each of these with one beep, which makes three. The style
  // commands after them add no beep and change nothing.
  for (long command : {18L, 20L, 21L}) pane->DoCommand(command);
  EXPECT_EQ(plat::BeepCount(), 3u);
  for (long command : {cmdBold, cmdAlignCenter, cmdDoubleSpace}) pane->DoCommand(command);
  EXPECT_EQ(plat::BeepCount(), 3u);
  EXPECT_EQ(pane->GetAlignCmd(), cmdAlignLeft);
  // No task is kept, so a refused command leaves nothing to undo.
  EXPECT_EQ(pane->GetLastTask(), nullptr);
}

// Text put into a field draws at once only where the field is shown: a
// field hidden itself or in a hidden enclosure leaves the window's pixels
// alone (a memo's hidden duration drew its "0" over the history's rows).
TEST_F(EditTextTest, NewTextDrawsAtOnceOnlyInAShownField) {
  struct Case {
    const char* name;
    bool hideEnclosure, hideField, drawn;
  };
  const Case cases[] = {{"shown", false, false, true},
                        {"in a hidden enclosure", true, false, false},
                        {"hidden itself", false, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MakeWindow(kContent, kProcZoomDocument);
    auto* row = new CPane(window, director, 300, 60, 10, 10, sizFIXEDLEFT, sizFIXEDTOP);
    auto* field = new CEditText(row, director, 100, 20, 20, 20, sizFIXEDLEFT, sizFIXEDTOP, 0, false, false, true);
    // Lets the window draw before the hiding, and the same call after it lets the hidden parts be
    // erased, so that the first reading of the pixels is of a settled screen.
    RunWith([] {});
    if (c.hideEnclosure) row->Hide();
    if (c.hideField) field->Hide();
    RunWith([] {});
    const Point at = GlobalOf(field, 0, 0);
    // The rectangle's order is top, left, bottom, right; 20 and 100 are the field's height and
    // width.
    const Rect area{at.v, at.h, short(at.v + 20), short(at.h + 100)};
    auto pixels = [&] {
      std::vector<std::uint32_t> out;
      for (int v = area.top; v < area.bottom; ++v)
        for (int h = area.left; h < area.right; ++h) out.push_back(plat::ScreenPixel(h, v).value_or(0));
      return out;
    };
    const std::vector<std::uint32_t> before = pixels();
    // No events are handled between this call and the second reading, so a difference in the
    // pixels was drawn by SetTextPtr itself and not by a later update.
    field->SetTextPtr("0000000", 7);
    EXPECT_EQ(pixels() != before, c.drawn);
  }
}

}  // namespace c_edit_text_test
}  // namespace edittest
