#include "ui/text/CNoteField.h"

#include <algorithm>
#include <cstdlib>

#include "framework/core/GUIScale.h"
#include "framework/views/CScrollBar.h"
#include "framework/views/CScrollPane.h"
#include "framework/views/CSizeBox.h"
#include "framework/views/ViewGlobals.h"
#include "framework/windows/CWindow.h"
#include "platform/cursors/Cursors.h"
#include "platform/draw/Draw.h"
#include "platform/draw/GrafPort.h"
#include "platform/draw/Images.h"
#include "ui/text/TextClassIds.h"

namespace {

// Puts a flag back however the call it guards ends.
class FlagScope {
 public:
  FlagScope(bool& flag, bool value) : flag(flag), saved(flag) { flag = value; }
  ~FlagScope() { flag = saved; }
  FlagScope(const FlagScope&) = delete;
  FlagScope& operator=(const FlagScope&) = delete;

 private:
  bool& flag;
  bool saved;
};

long CeilDiv(long n, long d) { return d > 0 ? (n + d - 1) / d : n; }

}  // namespace

CNoteField::CNoteField(CScrollPane* scrollPane, CBureaucrat* supervisor, CTEMPLFarm* templatePane)
    : CMultiLineField(scrollPane, supervisor, 10, 10, 0, 0, sizELASTIC, sizELASTIC, false, false),
      templatePane(templatePane) {
  SetFontSize(short(GUIScaleSize(12)));
  SetBorder(nullptr);
  scrollPane->InstallPanorama(this);
  FitToEnclosure(true, true);
  horizBar = scrollPane->GetHorizBar();
  vertBar = scrollPane->GetVertBar();
  // The to-do layer's sticky size box stands in here by its own hole.
  sizeBox = new CSizeBox(scrollPane, scrollPane);
  ResetHoles();
  AdjustBounds();
}

CNoteField::~CNoteField() {
  if (textObject) textObject->SetDrawClip(nullptr);
}

void* CNoteField::GetBasedOn(short classId) {
  return classId == kClassCNoteField ? this : CMultiLineField::GetBasedOn(classId);
}

void CNoteField::ResetHoles() {
  holesValid = false;
  ForceNextPrepare();
}

void CNoteField::ProviderChanged(CCollaborator* provider, long reason, void* info) {
  if (reason == kHotLinkPaneResized) ResetHoles();
  CMultiLineField::ProviderChanged(provider, reason, info);
}

void CNoteField::RemoveSubview(CView* subview) {
  CMultiLineField::RemoveSubview(subview);
  ResetHoles();
}

// ---- holes

void CNoteField::Prepare() {
  CMultiLineField::Prepare();
  CutHoles();
}

void CNoteField::CutHoles() {
  if (!holesValid) {
    LongRect ap;
    GetAperture(&ap);
    Rect apWind;
    FrameToWindR(&ap, &apWind);
    plat::Region cut(apWind);
    plat::Region hole;
    ForEachSubpane([&](CPane* sub) {
      if (!sub->IsVisible()) return;
      sub->GetTextHole(&hole);
      plat::DiffRgn(&cut, &hole, &cut);
    });
    if (sizeBox && sizeBox->IsVisible()) {
      sizeBox->GetTextHole(&hole);
      plat::DiffRgn(&cut, &hole, &cut);
    }
    holes = std::move(cut);
    holesValid = true;
  }
  // The engine also draws by itself (the caret, the focus, the selection
  // of a click), so its own clip always leaves the panes out.
  if (textObject && !printing) textObject->SetDrawClip(&holes);
  if (!clipHoles || printing) return;
  // The port is prepared in the pane's own coordinates; the holes are kept
  // in the window's, which is how the engine draws.
  LongRect ap;
  GetAperture(&ap);
  Rect inWind, inPort;
  FrameToWindR(&ap, &inWind);
  FrameToPort(ap, &inPort);
  plat::Region clip(holes);
  plat::OffsetRgn(&clip, short(inPort.left - inWind.left), short(inPort.top - inWind.top));
  plat::Region current;
  plat::GetClip(&current);
  plat::SectRgn(&current, &clip, &clip);
  plat::SetClip(&clip);
}

template <typename Fn>
void CNoteField::WithHoles(Fn&& fn) {
  struct Restore {
    CNoteField* field;
    bool saved;
    ~Restore() {
      field->clipHoles = saved;
      CView::ForceNextPrepare();
    }
  } restore{this, clipHoles};
  clipHoles = true;
  ForceNextPrepare();
  Prepare();
  fn();
}

// ---- engine calls

void CNoteField::Activate() {
  WithHoles([this] { CMultiLineField::Activate(); });
}

void CNoteField::Deactivate() {
  WithHoles([this] { CMultiLineField::Deactivate(); });
}

void CNoteField::Draw(Rect* area) {
  if (printing) {
    // The holes are the screen's; a printed note is drawn whole.
    if (textObject) textObject->SetDrawClip(nullptr);
    CMultiLineField::Draw(area);
    ResetHoles();
    return;
  }
  WithHoles([this, area] { CMultiLineField::Draw(area); });
}

void CNoteField::DoClick(EventRef event, Point where, short modifiers, long when) {
  WithHoles([&] { CMultiLineField::DoClick(event, where, modifiers, when); });
}

void CNoteField::TypeChar(char c, short modifiers) {
  WithHoles([&] { CMultiLineField::TypeChar(c, modifiers); });
}

void CNoteField::PerformEditCommand(long command) {
  WithHoles([&] { CMultiLineField::PerformEditCommand(command); });
}

void CNoteField::SetSelection(long start, long end, bool redraw) {
  if (redraw) WithHoles([&] { CMultiLineField::SetSelection(start, end, redraw); });
  else CMultiLineField::SetSelection(start, end, redraw);
}

void CNoteField::AdjustCursor(Point where, plat::RgnHandle mouseRgn) {
  if (IsEditable()) CMultiLineField::AdjustCursor(where, mouseRgn);
  else plat::SetCursorID(plat::kArrowCursor);
}

// ---- scrolling

void CNoteField::Scroll(long h, long v, bool redraw) {
  FlagScope noHoles(clipHoles, false);
  const long dh = h * hScale, dv = v * vScale;
  if (textObject) {
    // The engine shows the text under the scrolled frame, also where the
    // frame has gone past the text's end to show a pane.
    plat::TextRect dest = textObject->GetDestRect();
    dest.top -= std::int32_t(dv);
    dest.bottom -= std::int32_t(dv);
    dest.left -= std::int32_t(dh);
    dest.right -= std::int32_t(dh);
    textObject->SetRects(&dest, nullptr, false);
  }
  const bool shows = redraw && !printing && ReallyVisible();
  if (shows) {
    if (std::labs(dh) < width && std::labs(dv) < height) {
      ForceNextPrepare();
      Prepare();
      Rect r;
      FrameToPort(aperture, &r);
      plat::ScrollRect(&r, short(-dh), short(-dv), gUtilRgn);
      plat::InvalRgn(gUtilRgn);
    } else {
      Refresh();
    }
  }
  OffsetLongRect(&frame, dh, dv);
  OffsetLongRect(&aperture, dh, dv);
  position.h += h;
  position.v += v;
  hOrigin += dh;
  vOrigin += dv;
  ResetHoles();
  ForEachSubpane([dh, dv](CPane* sub) { sub->EnclosureScrolled(dh, dv); });
  if (shows) {
    if (auto* w = static_cast<CWindow*>(GetWindow())) w->Update();
  }
}

void CNoteField::ExternalScroll(long value, long maxValue, unsigned long vertical) {
  CMultiLineField::ExternalScroll(value, maxValue, vertical);
  // The engine moved the text by itself; the panes moved with the frame,
  // so the whole field is drawn again with fresh holes.
  ResetHoles();
  Refresh();
}

// ---- bounds and bars

bool CNoteField::WidenBoundsForPanes() {
  LongRect b;
  GetBounds(&b);
  const LongRect before = b;
  ForEachSubpane([&](CPane* sub) {
    if (!sub->IsVisible() || sub == sizeBox) return;
    LongRect f;
    sub->GetFrame(&f);
    Rect w;
    sub->FrameToWindR(&f, &w);
    LongRect mine;
    WindToFrameR(&w, &mine);
    // The corner on the surface, from the frame's top-left at the current position.
    const long right = CeilDiv(long(mine.right) - frame.left + long(position.h) * hScale, hScale);
    const long bottom = CeilDiv(long(mine.bottom) - frame.top + long(position.v) * vScale, vScale);
    b.right = std::int32_t(std::max<long>(b.right, right));
    b.bottom = std::int32_t(std::max<long>(b.bottom, bottom));
  });
  if (b == before) return false;
  SetBounds(&b);
  scrollPane->AdjustScrollMax();
  return true;
}

void CNoteField::AdjustBounds() {
  CMultiLineField::AdjustBounds();
  if (!scrollPane) return;
  // Also while the bars are being adjusted: resizing lays the text out
  // again and its bounds must keep taking in the panes.
  bool changed = WidenBoundsForPanes();
  if (adjusting) {
    if (changed) ResetHoles();
    return;
  }
  FlagScope guard(adjusting, true);
  LongRect b;
  GetBounds(&b);

  const bool vShown = vertBar && vertBar->IsVisible();
  const bool hShown = horizBar && horizBar->IsVisible();
  // A shown bar gives back exactly the room it took, so showing and hiding
  // it any number of times leaves the text as wide as it was.
  const long availW = width + (vShown ? kBarRoom : 0);
  const long availH = height + (hShown ? kBarRoom : 0);
  const bool vNeed = vertBar && availH < long(b.bottom - b.top) * vScale;
  const bool hNeed = horizBar && availW < long(b.right - b.left) * hScale;
  if (vNeed != vShown || hNeed != hShown) {
    long newW = width, newH = height;
    LongPt keep{position.v, position.h};
    if (vertBar && vNeed != vShown) {
      if (vNeed) vertBar->Show();
      else vertBar->Hide();
      newW = vNeed ? availW - kBarRoom : availW;
      if (!vNeed) keep.v = 0;
    }
    if (horizBar && hNeed != hShown) {
      if (hNeed) horizBar->Show();
      else horizBar->Hide();
      newH = hNeed ? availH - kBarRoom : availH;
      if (!hNeed) keep.h = 0;
    }
    Rect delta{0, 0, short(newH - height), short(newW - width)};
    ChangeSize(&delta, false);
    if (keep.v != position.v || keep.h != position.h) ScrollTo(&keep, false);
    scrollPane->Calibrate();
    scrollPane->AdjustScrollMax();
    Refresh();
    changed = true;
  }
  if (changed) ResetHoles();
}
