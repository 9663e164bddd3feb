// The note field: link icons laid over its text keep their pixels while the
// user types, move with the text when it scrolls, and the scroll bars show
// only when the text or the icons need them.

#include <cstdint>
#include <vector>

#include "framework/views/CScrollBar.h"
#include "platform/cursors/Cursors.h"
#include "platform/draw/GrafPort.h"
#include "platform/draw/Shapes.h"
#include "tests/ui/text/EditTextFixture.h"
#include "ui/KeyChars.h"
#include "ui/text/CNoteField.h"

namespace c_note_field_test {

using edittest::EditTextTest;

// Stands in for a link's icon pane: a solid square whose hole is the
// square grown by 2 pixels, as the to-do layer's pane answers its icon.
class StandInLinkPane : public CPane {
 public:
  StandInLinkPane(CView* enclosure, long h, long v)
      : CPane(enclosure, nullptr, kSide, kSide, h, v, sizFIXEDLEFT, sizFIXEDTOP) {}
  void Draw(Rect*) override {
    const Rect r{short(frame.top), short(frame.left), short(frame.bottom), short(frame.right)};
    const RGBColor red{0xFFFF, 0, 0};
    plat::RGBForeColor(&red);
    plat::PaintRect(&r);
  }
  void GetTextHole(plat::RgnHandle hole) override {
    CPane::GetTextHole(hole);
    plat::InsetRgn(hole, -2, -2);
  }
  // The icon and its margin, global coordinates.
  Rect GlobalGrown() {
    Rect g;
    FrameToGlobalR(&frame, &g);
    return {short(g.top - 2), short(g.left - 2), short(g.bottom + 2), short(g.right + 2)};
  }
  Rect InWindow() {
    Rect w;
    FrameToWindR(&frame, &w);
    return w;
  }
  static constexpr long kSide = 16;
};

std::vector<std::uint32_t> Pixels(const Rect& g) {
  std::vector<std::uint32_t> out;
  for (int v = g.top; v < g.bottom; ++v)
    for (int h = g.left; h < g.right; ++h) out.push_back(plat::ScreenPixel(h, v).value_or(0));
  return out;
}

class NoteFieldTest : public EditTextTest {
 protected:
  // A note in a scroll pane with both bars, as the sticky note makes it.
  CNoteField* MakeNote(long width, long height) {
    MakeWindow(Rect{60, 40, 360, 440}, kProcZoomDocument);
    scroll = new CScrollPane(window, director, width, height, 10, 10, sizFIXEDLEFT, sizFIXEDTOP, true, true, false);
    return new CNoteField(scroll, director, nullptr);
  }
  Point TextPoint(CNoteField* note, long offset) {
    plat::TextPoint p;
    EXPECT_EQ(note->GetTextObject()->OffsetToPoint(plat::TextOffset(offset), &p), plat::noErr);
    return {short(p.v), short(p.h)};
  }
};

TEST_F(NoteFieldTest, TypingBesideLinkIconsNeverDrawsOverThem) {
  CNoteField* note = MakeNote(260, 120);
  auto* first = new StandInLinkPane(note, 40, 2);
  auto* second = new StandInLinkPane(note, 90, 20);
  note->ResetHoles();
  note->AdjustBounds();
  scroll->Refresh();
  RunWith([&] { PostClick(GlobalOf(note, 4, 4)); });
  const auto firstBefore = Pixels(first->GlobalGrown());
  const auto secondBefore = Pixels(second->GlobalGrown());
  const Point lineStart = GlobalOf(note, 2, 2);
  const Rect textArea{lineStart.v, lineStart.h, short(lineStart.v + 30), short(lineStart.h + 30)};
  const auto textBefore = Pixels(textArea);

  // Two lines of wide letters run under both icons.
  RunWith([&] {
    PostText("WWWWWWWWWWWWWWWWWWWW");
    PostKey(kReturnChar);
    PostText("MMMMMMMMMMMMMMMMMMMM");
  });

  EXPECT_EQ(Text(note), "WWWWWWWWWWWWWWWWWWWW\rMMMMMMMMMMMMMMMMMMMM");
  EXPECT_NE(Pixels(textArea), textBefore) << "the typed text was drawn";
  EXPECT_EQ(Pixels(first->GlobalGrown()), firstBefore);
  EXPECT_EQ(Pixels(second->GlobalGrown()), secondBefore);
  EXPECT_EQ(plat::ScreenPixel(first->GlobalGrown().left + 4, first->GlobalGrown().top + 4).value_or(0) & 0xFFFFFF,
            0xFF0000u);

  // A Cut draws through the same holes.
  RunWith([&] {
    note->SelectAll(true);
    note->PerformEditCommand(cmdCut);
  });
  EXPECT_EQ(Text(note), "");
  EXPECT_EQ(Pixels(first->GlobalGrown()), firstBefore);
}

TEST_F(NoteFieldTest, TheVerticalBarShowsWhenTheLinesOverflowAndNarrowsTheText) {
  CNoteField* note = MakeNote(200, 80);
  CScrollBar* bar = scroll->GetVertBar();
  ASSERT_NE(bar, nullptr);
  EXPECT_FALSE(bar->IsVisible());
  EXPECT_FALSE(scroll->GetHorizBar()->IsVisible());
  long w = 0, h = 0;
  note->GetLengths(&w, &h);
  const long fullWidth = w;
  RunWith([&] { PostClick(GlobalOf(note, 4, 4)); });

  int lines = 1;
  while (!bar->IsVisible() && lines < 30) {
    RunWith([&] {
      PostKey(kReturnChar);
      PostText("line");
    });
    ++lines;
    if (!bar->IsVisible()) {
      EXPECT_LE(note->GetHeight(1, note->GetNumLines()), h) << "lines " << lines;
    }
  }
  ASSERT_TRUE(bar->IsVisible()) << "still no bar after " << lines << " lines";
  EXPECT_GT(note->GetHeight(1, note->GetNumLines()), h);
  note->GetLengths(&w, &h);
  EXPECT_EQ(w, fullWidth - CNoteField::kBarRoom);
  EXPECT_FALSE(scroll->GetHorizBar()->IsVisible());

  // Taking the lines away hides the bar and gives the width back.
  RunWith([&] {
    note->SelectAll(true);
    note->PerformEditCommand(cmdClear);
  });
  EXPECT_FALSE(bar->IsVisible());
  note->GetLengths(&w, &h);
  EXPECT_EQ(w, fullWidth);
}

TEST_F(NoteFieldTest, AnIconBelowTheLastLineMakesTheNoteScrollToItAndMovesWithTheText) {
  CNoteField* note = MakeNote(200, 80);
  RunWith([&] { PostClick(GlobalOf(note, 4, 4)); });
  RunWith([&] { PostText("one line"); });
  EXPECT_FALSE(scroll->GetVertBar()->IsVisible());

  auto* low = new StandInLinkPane(note, 20, 150);
  note->ResetHoles();
  note->AdjustBounds();
  EXPECT_TRUE(scroll->GetVertBar()->IsVisible());
  LongRect bounds;
  note->GetBounds(&bounds);
  short hs = 1, vs = 1;
  note->GetScales(&hs, &vs);
  EXPECT_GE(long(bounds.bottom) * vs, 150 + StandInLinkPane::kSide);

  // Scrolling down by less than the field and by more than it: the icon and
  // the text move by the same pixels, and the icon ends inside the field.
  struct Case {
    long units;
  };
  const Case cases[] = {{1}, {(80 / vs) + 2}};
  for (const Case& c : cases) {
    const Rect iconBefore = low->InWindow();
    const Point textBefore = TextPoint(note, 0);
    RunWith([&] { note->Scroll(0, c.units, true); });
    const short moved = short(c.units * vs);
    EXPECT_EQ(low->InWindow().top, iconBefore.top - moved) << c.units;
    EXPECT_EQ(TextPoint(note, 0).v, textBefore.v - moved) << c.units;
  }
  LongRect ap;
  note->GetAperture(&ap);
  Rect apWind;
  note->FrameToWindR(&ap, &apWind);
  EXPECT_LT(low->InWindow().top, apWind.bottom);
  // The icon is drawn where it now lies, and the text drawn around it left it whole.
  const Rect g = low->GlobalGrown();
  EXPECT_EQ(plat::ScreenPixel(g.left + 4, g.top + 4).value_or(0) & 0xFFFFFF, 0xFF0000u);
}

TEST_F(NoteFieldTest, HolesGoStaleWhenAPaneResizesOrLeaves) {
  CNoteField* note = MakeNote(200, 80);
  auto* pane = new StandInLinkPane(note, 40, 10);
  note->ResetHoles();
  note->Prepare();
  ASSERT_TRUE(note->HolesValid());
  const Rect inside = pane->InWindow();
  const Point mid{short(inside.top + 4), short(inside.left + 4)};
  EXPECT_FALSE(plat::PtInRgn(mid, const_cast<plat::Region*>(&note->GetHolesRegion())));

  note->ProviderChanged(pane, kHotLinkPaneResized, nullptr);
  EXPECT_FALSE(note->HolesValid());
  note->Prepare();
  EXPECT_TRUE(note->HolesValid());

  delete pane;
  EXPECT_FALSE(note->HolesValid());
  note->Prepare();
  EXPECT_TRUE(plat::PtInRgn(mid, const_cast<plat::Region*>(&note->GetHolesRegion())));
}

TEST_F(NoteFieldTest, AReadOnlyNoteShowsTheArrow) {
  struct Case {
    bool editable;
    short cursor;
  };
  const Case cases[] = {{true, plat::kIBeamCursor}, {false, plat::kArrowCursor}};
  CNoteField* note = MakeNote(200, 80);
  RunWith([&] { note->SetTextPtr("some text", 9); });
  for (const Case& c : cases) {
    note->Specify(c.editable, true, false);
    plat::SetCursorID(plat::kCrossCursor);
    Point where;
    LongPt in{5, 5};
    note->FrameToWind(&in, &where);
    note->AdjustCursor(where, nullptr);
    EXPECT_EQ(plat::GetCursorID(), c.cursor) << c.editable;
  }
}

}  // namespace c_note_field_test
