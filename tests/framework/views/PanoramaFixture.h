#pragma once
// A panorama that paints each row of its surface in a colour of its own,
// and a scroll pane around one, on the views fixture's window.

#include "ViewFixture.h"
#include "framework/views/CPanorama.h"
#include "framework/views/CScrollBar.h"
#include "framework/views/CScrollPane.h"
#include "platform/clock/Ticks.h"
#include "platform/resources/Resources.h"

namespace viewtest {

// The screen colour of surface row `row`.
inline plat::UInt32 RowPixel(long row) {
  const plat::UInt32 red = plat::UInt32(row * 2) & 0xFF;
  return red << 16 | 0x80 << 8 | (0xFF - red);
}

class Rows : public CPanorama {
 public:
  Rows(CView* encl, CBureaucrat* boss, long w, long h, long left, long top)
      : CPanorama(encl, boss, w, h, left, top, sizFIXEDSTICKY, sizFIXEDSTICKY) {}

  // `area` in frame coordinates, which are surface pixels.
  void Draw(Rect* area) override {
    drawn.push_back(*area);
    positions.push_back(position);
    for (long v = area->top - area->top % vScale; v < area->bottom; v += vScale) {
      const long row = v / vScale;
      const plat::UInt32 px = RowPixel(row);
      const RGBColor ink{plat::UInt16(((px >> 16) & 0xFF) * 0x101), 0x8080, plat::UInt16((px & 0xFF) * 0x101)};
      plat::RGBForeColor(&ink);
      const Rect r{short(std::max<long>(v, area->top)), area->left, short(std::min<long>(v + vScale, area->bottom)),
                   area->right};
      plat::PaintRect(&r);
    }
    const RGBColor black{0, 0, 0};
    plat::RGBForeColor(&black);
  }

  std::vector<Rect> drawn;
  std::vector<LongPt> positions;
};

// Records the keys that come up the chain of command.
class Boss : public CBureaucrat {
 public:
  Boss() : CBureaucrat(nullptr) {}
  void DoKeyDown(char, unsigned char keyCode, EventRef) override { keys.push_back(keyCode); }
  std::vector<unsigned char> keys;
};

class PanoramaTest : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    plat::UseManualClock(true);
    plat::ClearResources();
    ASSERT_EQ(plat::LoadResourceFolder(plat::ApplicationResourceFolder()), plat::noErr);
  }
  void TearDown() override {
    plat::ScriptMouse({});
    ViewTest::TearDown();
    plat::UseManualClock(false);
    plat::ClearResources();
  }

  // A scroll pane of 200 × 150 at window (10, 10) with its panorama fitted
  // to the interior; both bars give a panorama of 183 × 133.
  void MakeScrollPane(bool hasHoriz = true, bool hasVert = true, bool hasSizeBox = false) {
    sp = new CScrollPane(win, &boss, 200, 150, 10, 10, sizFIXEDSTICKY, sizFIXEDSTICKY, hasHoriz, hasVert,
                         hasSizeBox);
    pano = new Rows(sp, sp, 10, 10, 1, 1);
    pano->FitToEnclosure(true, true);
    sp->InstallPanorama(pano);
  }
  void Shape(short hScale, short vScale, LongRect bounds) {
    pano->SetScales(hScale, vScale);
    pano->SetBounds(&bounds);
  }
  LongPt Pos() const {
    LongPt p;
    pano->GetPosition(&p);
    return p;
  }
  void GoTo(long v, long h) {
    LongPt p{std::int32_t(v), std::int32_t(h)};
    pano->ScrollTo(&p, false);
  }
  // Draws the window's panes and forgets what waited to be drawn.
  void DrawWindow() {
    win->Prepare();
    Rect all = win->port->portRect;
    for (long i = 1; i <= win->GetSubviews()->GetNumItems(); ++i) CPane::DrawSubpane(win->GetSubviews()->NthItem(i), &all);
    plat::SetEmptyRgn(plat::PortUpdateRgn(win->port));
  }
  static Point Global(Point p) { return Point{short(p.v + kContent.top), short(p.h + kContent.left)}; }

  Boss boss;
  CScrollPane* sp = nullptr;
  Rows* pano = nullptr;
};

}  // namespace viewtest
