/*
 * Keeps a position between absMin and absMax and shows it as a label, a knob and two buttons. User
 * changes from the buttons, a track click or a knob drag end in Commit, which stores, redraws and
 * reports them. The program's setters redraw but send no command. The scale runs through
 * extraBefore named pages, then the numbered ones, then extraAfter named pages, and the label and
 * page arithmetic depend on that order.
 */
#include "ui/controls/CPageSwitcher.h"

#include <algorithm>

#include "framework/app/AppGlobals.h"
#include "framework/core/GUIScale.h"
#include "framework/views/ViewServices.h"
#include "platform/draw/Draw.h"
#include "platform/events/Events.h"
#include "platform/resources/Resources.h"
#include "ui/PaneServices.h"
#include "ui/controls/C3DShadie.h"
#include "ui/controls/C7IconButton.h"
#include "ui/controls/CDepthBorder.h"
#include "ui/controls/Colours.h"
#include "ui/controls/ControlClassIds.h"
#include "ui/controls/RectOps.h"
#include "ui/dialogs/CDialogTextFix.h"
#include "ui/text/TextCommands.h"

namespace {

constexpr long kButtonSize = 22;
constexpr long kBackH = 2, kButtonV = 1;
constexpr long kForwardFromRight = 24;
constexpr long kNameHeight = 13;
constexpr long kNameGap = 4;
constexpr short kTrackHeight = 13;
constexpr short kLabelTop = 25;
constexpr short kKnobWidth = 10;
constexpr short kLabelTextSize = 9;
constexpr short kLabelModeZeroFirst = 3;
constexpr long kFullBorder = 15;

}  // namespace

CPageSwitcher::CPageSwitcher(CView* enclosure, CBureaucrat* supervisor, CDialogTextFix* nameField,
                             bool makeNameField, long h, long v, short labelMode, long height)
    : CPane(enclosure, supervisor, kWidth, height, h, v, sizFIXEDSTICKY, sizFIXEDSTICKY),
      labelMode(labelMode),
      scrollerMargin(short(GUIScaleSize(4))),
      namePane(nameField) {
  wantsClicks = true;
  // Set once here; clicks, drags and drawing all measure the scroller from this rectangle.
  trackRect = {short(frame.bottom - kTrackHeight), short(frame.left + 2), short(frame.bottom), short(frame.right - 2)};
  if (SystemHas(kSysColorDrawing)) {
    const RGBColor face{0xA000, 0xA000, 0xA000};
    knobPainter = std::make_unique<C3DShadie>(&face, true, 2, true);
  }
  if (!namePane && makeNameField) {
    namePane = new CDialogTextFix(enclosure, enclosure, kWidth, kNameHeight, h, v + height + kNameGap,
                                  sizFIXEDSTICKY, sizFIXEDSTICKY, false, false, true);
    namePane->SetFontNumber(plat::kFontGeneva);
    namePane->SetFontStyle(plat::normal);
    namePane->SetFontSize(short(GUIScaleSize(kLabelTextSize)));
    namePane->SetAlignCmd(cmdAlignCenter);
  }
  // Applies to a name field passed in by the caller as well as to one made here.
  if (namePane) namePane->Specify(false, false, false);
  backButton = new C7IconButton(this, this, kButtonSize, kButtonSize, kBackH, kButtonV, kPageBackIcon,
                                C7IconButton::kPush, 0, sizFIXEDSTICKY, sizFIXEDSTICKY);
  backButton->SetClickCmd(cmdPageBack);
  forwardButton = new C7IconButton(this, this, kButtonSize, kButtonSize, kWidth - kForwardFromRight, kButtonV,
                                   kPageForwardIcon, C7IconButton::kPush, 0, sizFIXEDSTICKY, sizFIXEDSTICKY);
  forwardButton->SetClickCmd(cmdPageForward);
  // Needs both buttons to exist. The range starts as 1 to 1, so neither takes clicks until it
  // grows.
  SetButtonStates();
}

// Defined here because the header only declares C3DShadie, and unique_ptr needs the complete type
// to delete it.
CPageSwitcher::~CPageSwitcher() = default;

void* CPageSwitcher::GetBasedOn(short classId) {
  if (classId == kClassCPageSwitcher) return this;
  return CPane::GetBasedOn(classId);
}

void CPageSwitcher::SetButtonStates() {
  backButton->SetWantsClicks(wantsClicks && absValue > absMin);
  forwardButton->SetWantsClicks(wantsClicks && absValue < absMax);
}

void CPageSwitcher::SetAbsValue(long v) {
  // absMin may have been raised above absMax, and std::clamp requires its lower bound not to
  // exceed the upper.
  v = std::clamp(v, absMin, std::max(absMin, absMax));
  const bool changed = v != absValue;
  absValue = v;
  SetButtonStates();
  // During a drag the parts are redrawn even for an unchanged value.
  if (changed || dragging) DrawAllParts(true);
}

void CPageSwitcher::SetAbsMinValue(long v) {
  if (v == absMin) return;
  absMin = v;
  SetButtonStates();
  DrawAllParts(true);
}

void CPageSwitcher::SetAbsMaxValue(long v) {
  if (v < absMin) return;
  const bool changed = v != absMax;
  absMax = v;
  // The buttons follow the new end at once: a forward button left dead
  // would leave the added pages out of reach.
  SetButtonStates();
  if (changed || dragging) DrawAllParts(true);
}

void CPageSwitcher::SetPageMaxValue(long count) {
  // Reads the extra page counts, so SetExtraPages has to come first. A count above 0 gets one more
  // position, for page 0: 5 pages with 1 extra before and 2 after give 6 + 1 + 2 = 9, from which
  // GetPageMaxValue gets 5 again.
  SetAbsMaxValue((count == 0 ? 0 : count + 1) + extraBefore + extraAfter);
}

// Leaves absMax as it is; SetPageMaxValue brings the new counts into the range.
void CPageSwitcher::SetExtraPages(long before, long after) {
  extraBefore = before;
  extraAfter = after;
}

void CPageSwitcher::SetExtraPageInfo(short index, bool before, short listId, short item) {
  if (index < 1 || index > kMaxExtraPages) return;
  (before ? namesBefore : namesAfter)[index - 1] = {listId, item};
}

void CPageSwitcher::GetExtraPageNum(long* before, long* after) const {
  *before = -1;
  *after = -1;
  // With absMax 9, 1 extra before and 2 after, value 1 gives before 1, and values 8 and 9 give
  // after 1 and 2. Numbered pages leave both at -1.
  if (absValue <= extraBefore)
    *before = absValue;
  else if (absValue > absMax - extraAfter)
    *after = absValue - (absMax - extraAfter);
}

void CPageSwitcher::MakeBorder() {
  SetBorder(new CDepthBorder(this, true, false, 1, 0, 0, kFullBorder));
  if (namePane) {
    auto* b = new CDepthBorder(namePane, false, false, 2, 2, 2, kFullBorder);
    Rect margin{0, 0, -1, 0};
    // Replaces the two-pixel margins just given to the constructor; only the bottom edge is
    // shifted, one pixel up.
    b->SetMargin(&margin);
    namePane->SetBorder(b);
  }
}

void CPageSwitcher::SetEnabled(bool on) {
  if (on != GetEnabled()) {
    CPane::SetEnabled(on);
    CPane::SetWantsClicks(on);
    SetButtonStates();
    Refresh();
    RefreshBorder();
  }
  // The name pane is a sibling in the enclosure, not a subview, so its state has to be passed on
  // here, as in Show and Hide. This runs even if the switcher's own state is unchanged.
  if (namePane) {
    namePane->SetEnabled(on);
    namePane->SetWantsClicks(on && absValue > absMin);
    namePane->Refresh();
    namePane->RefreshBorder();
  }
}

void CPageSwitcher::Show() {
  CPane::Show();
  if (namePane) namePane->Show();
}

void CPageSwitcher::Hide() {
  CPane::Hide();
  if (namePane) namePane->Hide();
  // The enclosure's dip may still hold a hole for the hidden switcher; resetting lets the panel be
  // filled there.
  if (auto* encl = dynamic_cast<CPane*>(GetEnclosure())) ResetHoles(encl->GetEnvironment());
}

void CPageSwitcher::DoCommand(long command) {
  switch (command) {
    case cmdPageForward: SetNewValue(absValue + 1); break;
    case cmdPageBack: SetNewValue(absValue - 1); break;
    default: CPane::DoCommand(command); break;
  }
}

void CPageSwitcher::Commit(long v, long restore) {
  try {
    // Stored before the command goes out, so that a handler asking for the position gets the new
    // one. If anything throws, the old position is put back and redrawn before the exception goes
    // on.
    absValue = v;
    SetButtonStates();
    DrawAllParts(true);
    DoCommand(cmdPageChanged);
  } catch (...) {
    absValue = restore;
    SetButtonStates();
    DrawAllParts(true);
    throw;
  }
}

void CPageSwitcher::SetNewValue(long v) {
  // Out-of-range values are dropped, not clamped, so a step past either end sends no command.
  if (v == absValue || v < absMin || v > absMax) return;
  Commit(v, absValue);
}

long CPageSwitcher::ValueAt(short h, bool centreOfStep) const {
  const long range = absMax - absMin;
  const long width = trackRect.right - trackRect.left;
  if (range <= 0 || width <= 0) return absMin;
  // Half a step is added so that the division rounds to a nearby position. A click divides the
  // track into range + 1 parts, a drag into range. On a track 70 wide with positions 1 to 5, an
  // offset of 10 gives 4 * (10 + 7) / 70 = 0, position 1, for a click, but 4 * (10 + 8) / 70 = 1,
  // position 2, for a drag.
  const long half = centreOfStep ? (width / (range + 1)) / 2 : (width / range) / 2;
  return std::clamp(absMin + (range * ((h - trackRect.left) + half)) / width, absMin, absMax);
}

void CPageSwitcher::DoClick(EventRef /*event*/, Point where, short /*modifiers*/, long /*when*/) {
  // The knob lies over the track, so it has to be tested first.
  if (InRect(where, knobRect)) {
    DragKnob();
  } else if (InRect(where, trackRect) && absMax != absMin) {
    SetNewValue(ValueAt(where.h, true));
  }
}

void CPageSwitcher::DragKnob() {
  if (absMax == absMin) return;
  Prepare();
  // Clears the flag on every way out, including an exception from Commit.
  struct Flag {
    bool* flag;
    ~Flag() { *flag = false; }
  } clear{&dragging};
  dragging = true;
  while (plat::StillDown()) {
    // Handling a page change may leave another port current, and GlobalToLocal converts for the
    // current one.
    Prepare();
    Point mouse;
    plat::GetGlobalMouse(&mouse);
    plat::GlobalToLocal(&mouse);
    const long v = ValueAt(mouse.h, false);
    // Each new position is reported during the drag, so one drag can send many commands. A failure
    // ends it at the last position that succeeded.
    if (v != absValue) Commit(v, absValue);
  }
}

void CPageSwitcher::Draw(Rect* /*area*/) {
  Prepare();
  DrawLabel(false);
  DrawScroller(false);
}

void CPageSwitcher::DrawAllParts(bool erase) {
  if (!ReallyVisible()) return;
  Prepare();
  DrawLabel(erase);
  DrawScroller(erase);
}

std::string CPageSwitcher::LabelText() {
  if (!wantsClicks) return {};
  const long v = absValue;
  if (v <= extraBefore) {
    // Extra pages beyond the fifth share the last name slot.
    const PageName& n = namesBefore[std::clamp<long>(v - 1, 0, kMaxExtraPages - 1)];
    return n.listId != 0 ? plat::IndString(n.listId, n.item) : std::string();
  }
  if (v > absMax - extraAfter) {
    const PageName& n = namesAfter[std::clamp<long>(v - (absMax - extraAfter) - 1, 0, kMaxExtraPages - 1)];
    return n.listId != 0 ? plat::IndString(n.listId, n.item) : std::string();
  }
  const bool zeroFirst = labelMode == kLabelModeZeroFirst;
  // In the zero-first mode the first numbered position is page 0 and has its own label. With
  // absMax 9, 1 extra before and 2 after, value 2 gives n = 0, and value 4 gives n = 2 of a total
  // of 5.
  const long n = v - extraBefore - (zeroFirst ? 1 : 0);
  if (n == 0) return plat::IndString(kPageLabels, kPageZeroLabel);
  const long total = absMax - extraBefore - extraAfter - (zeroFirst ? 1 : 0);
  return plat::IndString(kPageLabels, labelMode) + " " + std::to_string(n) + "/" + std::to_string(total);
}

void CPageSwitcher::DrawLabel(bool erase) {
  const Rect area{short(frame.bottom - GUIScaleSize(kLabelTop)), short(frame.left),
                  short(frame.bottom - GUIScaleSize(kTrackHeight)), short(frame.right)};
  // Erased before the text is checked, so that an old label disappears when the new one is empty.
  if (erase) plat::EraseRect(&area);
  const std::string text = LabelText();
  if (text.empty()) return;
  plat::TextFont(plat::kFontGeneva);
  plat::TextFace(plat::normal);
  GUITextSize(kLabelTextSize);
  plat::MoveTo(short(area.left + 2), short(area.bottom - 2));
  plat::DrawText(text);
}

void CPageSwitcher::DrawScroller(bool /*erase*/) {
  short depth = 1;
  GetPaneScreenDepth(&depth, this);
  const bool colour = depth > 3;
  const long width = trackRect.right - trackRect.left - 2 * scrollerMargin;
  // Multiplied before dividing to keep the precision. At scale 1 on a track 70 wide the knob's
  // centre travels 62 pixels: position 3 of 1 to 5 gives 2 * 62 / 4 = 31, which puts the centre at
  // 4 + 31 = 35, mid-track.
  const long offset = absMax == absMin ? 0 : (absValue - absMin) * width / (absMax - absMin);
  const short left = short(trackRect.left + scrollerMargin - GUIScaleSize(kKnobWidth) / 2 + offset);
  const Rect knob{trackRect.top, left, short(trackRect.bottom - 1), short(left + GUIScaleSize(kKnobWidth))};
  // The old knob is wiped before the lines are drawn, so they fill the gap it leaves, and the new
  // knob then goes on top.
  if (!(knob == knobRect)) plat::EraseRect(&knobRect);
  knobRect = knob;
  RGBColor fore, back;
  plat::GetForeColor(&fore);
  plat::GetBackColor(&back);
  const short from = short(trackRect.left + scrollerMargin), to = short(trackRect.right - scrollerMargin);
  auto line = [&](short v) {
    plat::MoveTo(from, v);
    plat::LineTo(to, v);
  };
  const short first = short(trackRect.top + GUIScaleSize(4));
  const short second = short(first + GUIScaleSize(4));
  if (colour) {
    RGBColor darker, lighter;
    // Shades taken from the current background make the grooves suit whatever panel lies beneath.
    ShiftColour(&back, &darker, false);
    ShiftColour(&back, &lighter, true);
    plat::RGBForeColor(&darker);
    line(first);
    line(second);
    plat::RGBForeColor(&lighter);
    // Each light line lies just below a dark one: at scale 1 the dark ones are 4 and 8 below the
    // track's top, the light ones 5 and 9.
    line(short(second - GUIScaleSize(3)));
    line(short(second - GUIScaleSize(3) + GUIScaleSize(4)));
    plat::RGBForeColor(&fore);
  } else {
    line(second);
    line(short(second - GUIScaleSize(3)));
  }
  if (colour && knobPainter) {
    knobPainter->DrawShade(&knobRect, true);
  } else {
    plat::EraseRect(&knobRect);
    plat::FrameRect(&knobRect);
  }
  if (!wantsClicks) plat::PenPat(&plat::kBlackPattern);
  if (colour) plat::RGBForeColor(&fore);
}
