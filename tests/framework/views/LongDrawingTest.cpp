#include <functional>

#include "ViewFixture.h"
#include "framework/views/LongDrawing.h"

namespace long_drawing_test {

using namespace viewtest;

// Drawing in a pane's own 32-bit frame coordinates lands where the pane
// is in its window, and stays inside what the pane may draw.
TEST_F(ViewTest, LongDrawingGoesThroughThePreparedPanesCoordinates) {
  auto* pane = new Probe(win, "P", 100, 80, 40, 30, nullptr);  // window (40, 30) to (140, 110)
  pane->Prepare();
  LongRect frame;
  pane->GetFrame(&frame);
  struct Case {
    const char* why;
    std::function<void()> draw;
    int h, v;  // a window point that turns black
  };
  const Case cases[] = {
      {"a rectangle", [&] { LongRect r{frame.top + 5, frame.left + 5, frame.top + 15, frame.left + 15}; LPaintRect(&r); },
       45, 35},
      {"a line", [&] { LMoveTo(frame.left + 50, frame.top + 60); LLineTo(frame.left + 90, frame.top + 60); }, 110, 90},
      {"an oval", [&] { LongRect r{frame.top + 20, frame.left + 20, frame.top + 40, frame.left + 40}; LPaintOval(&r); },
       70, 60},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    pane->Prepare();
    c.draw();
    EXPECT_EQ(win->Px(c.h, c.v), kBlack);
  }
  // Clipped to a part of the pane: nothing is drawn outside it.
  pane->Prepare();
  LongRect clip{frame.top, frame.left, frame.top + 10, frame.left + 10};
  LClipRect(&clip);
  LongRect whole = frame;
  LPaintRect(&whole);
  EXPECT_EQ(win->Px(45, 35), kBlack);
  EXPECT_NE(win->Px(130, 100), kBlack);
}

}  // namespace long_drawing_test
