/*
 * Runs an icon button that can act as a push button, a toggle or a radio button in a group, with
 * an optional title. Drawing builds up the face, picture, title, overlay and focus border from
 * shared geometry, so the painted parts and the clickable area agree. A tracked click goes through
 * DoGoodClick, which changes the state, redraws and broadcasts before it sends the click command.
 * The on state is drawn sunken like a press, but the selected look of the picture is kept for the
 * press itself.
 */
#include "ui/controls/C7IconButton.h"

#include <algorithm>

#include "framework/core/CBureaucrat.h"
#include "framework/core/GUIScale.h"
#include "framework/core/LongGeometry.h"
#include "framework/views/ViewGlobals.h"
#include "platform/clock/Ticks.h"
#include "platform/draw/Draw.h"
#include "platform/resources/Resources.h"
#include "platform/text/Utf8.h"
#include "ui/controls/CButtonSimulator.h"
#include "ui/controls/ControlClassIds.h"

namespace {

constexpr short kTallFaceHeight = 17;
constexpr long kLargeIconMinimum = 30;
constexpr short kSubIconTitleSize = 12;
constexpr short kSmallTitleSize = 9;
constexpr short kTitleGap = 4;
constexpr unsigned kSimulatedPressTicks = 8;

void OffsetR(Rect* r, short dh, short dv) {
  r->left = short(r->left + dh);
  r->right = short(r->right + dh);
  r->top = short(r->top + dv);
  r->bottom = short(r->bottom + dv);
}

short TitleWidth(const std::string& title, short font, short size) {
  plat::TextFont(font);
  GUITextSize(size);
  return plat::TextWidth(title);
}

}  // namespace

C7IconButton::C7IconButton(CView* enclosure, CBureaucrat* supervisor, long width, long height, long h, long v,
                           long iconID, short kind, short groupID, SizingOption hSizing, SizingOption vSizing)
    : Cicl8Icon(enclosure, supervisor, width, height, h, v, iconID, hSizing, vSizing),
      CGroupButton(groupID),
      kind(kind),
      face(std::make_unique<CButtonSimulator>(height < kTallFaceHeight ? 1 : 2, -1)) {
  IGroupButton(enclosure);
  wantsClicks = true;
}

C7IconButton::~C7IconButton() = default;

// The untyped result for this class holds the address of the CPane part, so a caller has to cast
// it back to CPane. With two base classes, the addresses of the parts can differ.
void* C7IconButton::GetBasedOn(short classId) {
  if (classId == kClassC7IconButton) return static_cast<CPane*>(this);
  if (void* group = CGroupButton::GetBasedOn(classId)) return group;
  return Cicl8Icon::GetBasedOn(classId);
}

void C7IconButton::SetRounded(short radius) { face->SetRounded(radius); }

// True for a titled toggle or radio button with an icon: its face shrinks to a square at the left
// and the title stands beside it. A push button keeps its title on the face.
bool C7IconButton::HasSubIconArea() { return !title.empty() && kind != kPush && (iconID != 0 || onIcon != 0); }

void C7IconButton::SetGopherAdorned(bool adorned) {
  SetCanBeGopher(adorned);
  gopherAdorned = adorned;
}

void C7IconButton::SetTitle(ConstStringPtr p) {
  title = p ? std::string(reinterpret_cast<const char*>(p + 1), p[0]) : std::string();
}

// The cut to 255 bytes lets the length fit the leading byte. No terminator is written.
void C7IconButton::GetTitle(Str255 out) {
  const std::string_view cut = plat::Utf8Cut(title, 255);
  out[0] = static_cast<unsigned char>(cut.size());
  std::copy(cut.begin(), cut.end(), out + 1);
}

void C7IconButton::SetTitleStrindex(short list, short index) {
  std::string s;
  plat::GetIndString(s, list, index);
  title = std::string(plat::Utf8Cut(s, 255));
}

void C7IconButton::GetIconOutline(Rect* r) {
  Cicl8Icon::GetHitRect(r);
  if (HasSubIconArea()) r->right = short(r->left + (r->bottom - r->top));
}

// Makes the title clickable along with the square. At a height of 20, a title 50 wide gives 20 + 4
// + 50 = 74, starting where DrawTitle places the text.
void C7IconButton::GetHitRect(Rect* r) {
  Cicl8Icon::GetHitRect(r);
  if (!HasSubIconArea()) return;
  Prepare();
  const short width = TitleWidth(title, plat::systemFont, kSubIconTitleSize);
  r->right = short(r->left + (r->bottom - r->top) + kTitleGap + width);
}

void C7IconButton::GetIconRect(Rect* r, bool pressed) {
  Rect outline, frame;
  GetIconOutline(&outline);
  Cicl8Icon::GetHitRect(&frame);
  // The icon size follows the whole frame, not the square outline, and both sides must reach the
  // minimum for the large icon.
  const bool large = frame.right - frame.left >= GUIScaleSize(kLargeIconMinimum) &&
                     frame.bottom - frame.top >= GUIScaleSize(kLargeIconMinimum);
  const short side = short(GUIScaleSize(large ? 32 : 16));
  r->left = short(outline.left + (outline.right - outline.left - side) / 2);
  r->top = short(outline.top + (outline.bottom - outline.top - side) / 2);
  r->right = short(r->left + side);
  r->bottom = short(r->top + side);
  // With a title on the face, the icon moves from the centre to the left, its left margin equal to
  // its top one. In an outline 24 high, an icon of 16 sits 4 pixels in from both.
  if (kind == kPush && !title.empty()) {
    const short topMargin = short(r->top - outline.top);
    OffsetR(r, short(outline.left + topMargin - r->left), 0);
  }
  if (pressed) OffsetR(r, 1, 1);
}

void C7IconButton::DrawIcon(bool hilite) {
  const bool pressed = hilite || state;
  Prepare();
  plat::PenPat(wantsClicks ? &plat::kBlackPattern : &plat::kGrayPattern);
  Rect outline;
  GetIconOutline(&outline);
  face->Draw(&outline, !pressed, nullptr);
  plat::PenPat(&plat::kBlackPattern);
  Rect icon;
  GetIconRect(&icon, pressed);
  DrawIconPicture(&icon, hilite);
  DrawTitle(hilite);
  DrawOverlay(pressed);
  if (gGopher == this && gopherAdorned) DrawAdornBorder();
}

void C7IconButton::DrawIconPicture(const Rect* r, bool hilite) {
  // The on icon also shows during a press, before the state has changed. Without one, the normal
  // icon serves both states, and an id of 0 draws no picture.
  const long id = onIcon != 0 && (state || hilite) ? onIcon : iconID;
  if (id == 0) return;
  const short transform = !wantsClicks ? plat::kTransformDisabled : hilite ? plat::kTransformSelected : plat::kTransformNone;
  plat::PlotIconID(r, plat::kAlignAbsoluteCenter, short(transform + (label << plat::kTransformLabelShift)), short(id));
}

void C7IconButton::DrawTitle(bool hilite) {
  if (title.empty()) return;
  Prepare();
  const bool big = kind != kPush && HasSubIconArea();
  const short offset = big ? 6 : 4;
  const short width = TitleWidth(title, big ? plat::systemFont : plat::kFontGeneva, big ? kSubIconTitleSize : kSmallTitleSize);
  plat::TextFace(plat::normal);
  Rect r;
  Cicl8Icon::GetHitRect(&r);
  const short frameHeight = short(r.bottom - r.top);
  if (kind == kPush) {
    OffsetR(&r, -3, 0);
    if (hilite) OffsetR(&r, 1, 1);
  }
  const short y = short((r.top + r.bottom) / 2 + offset);
  if (!wantsClicks) {
    const short x = short(r.left + frameHeight + kTitleGap);
    const Rect veil{short(y - 12), x, short(y + 3), short(x + width)};
    plat::PenPat(&plat::kGrayPattern);
    plat::PaintRect(&veil);
    plat::PenPat(&plat::kBlackPattern);
    plat::TextMode(plat::notSrcBic);
  }
  // With no icon at all the title is centred in the frame; otherwise it starts a gap after a
  // square as wide as the frame is high.
  const short x = iconID == 0 && onIcon == 0 ? short(r.left + (r.right - r.left - width) / 2)
                                            : short(r.left + frameHeight + kTitleGap);
  plat::MoveTo(x, y);
  plat::DrawText(title);
  plat::TextMode(plat::srcOr);
  plat::TextFont(plat::systemFont);
  plat::TextSize(0);
}

// The border lies outside the button's own outline, so it is drawn in the enclosure's coordinates,
// reached by way of the window's. Its colour depends on gGopher: black while this button is the
// gopher, else the back colour, which wipes out an earlier border.
void C7IconButton::DrawAdornBorder() {
  Rect outline;
  GetIconOutline(&outline);
  LongRect local;
  QDToFrameR(&outline, &local);
  Rect inWindow;
  FrameToWindR(&local, &inWindow);
  CView* encl = GetEnclosure();
  Rect r = inWindow;
  if (auto* pane = dynamic_cast<CPane*>(encl)) {
    LongRect inEncl;
    pane->WindToFrameR(&inWindow, &inEncl);
    pane->FrameToQDR(&inEncl, &r);
  }
  if (encl) encl->Prepare();
  r = {short(r.top - kFocusGap), short(r.left - kFocusGap), short(r.bottom + kFocusGap), short(r.right + kFocusGap)};
  RGBColor back;
  plat::GetBackColor(&back);
  const RGBColor black{0, 0, 0};
  const bool target = gGopher == this;
  if (!target) plat::RGBForeColor(&back);
  plat::PenSize(2, 2);
  plat::FrameRect(&r);
  plat::PenSize(1, 1);
  plat::RGBForeColor(&black);
  // The enclosure was prepared last, not this button, so the next Prepare is forced.
  CView::ForceNextPrepare();
}

void C7IconButton::SetWantsClicks(bool wants) {
  if (wants == wantsClicks) return;
  CView::SetWantsClicks(wants);
  if (ReallyVisible()) DrawIcon(false);
}

// Nothing changes when the base class refuses. With adornment on, a radio button is also switched
// on by becoming the gopher, including the broadcast that SetState makes.
bool C7IconButton::BecomeGopher(bool become) {
  if (!Cicl8Icon::BecomeGopher(become)) return false;
  if (gopherAdorned) {
    if (become && kind == kRadio) SetState(true);
    if (ReallyVisible()) DrawAdornBorder();
  }
  return true;
}

void C7IconButton::DoClick(EventRef /*event*/, Point where, short /*modifiers*/, long /*when*/) {
  // A radio button that is on cannot be clicked off. The first click of a double click turns it
  // on, so the second arrives here and sends the double-click command.
  if (kind == kRadio && state) {
    if (gClicks == 2) DoCommand(dblClickCmd);
    return;
  }
  if (Track(where)) DoGoodClick();
}

void C7IconButton::DoGoodClick() {
  if (kind == kToggle)
    SetState(!state);
  else if (kind == kRadio)
    SetState(true);
  else
    DrawIcon(false);
  // Sent after the state change, so whoever handles the command finds the new state. A radio
  // button that was already on still sends it when reached through SimulateClick.
  if (clickCmd != 0) DoCommand(clickCmd);
}

void C7IconButton::SimulateClick() {
  Prepare();
  if (kind == kPush) {
    DrawIcon(true);
    plat::Delay(kSimulatedPressTicks);
    DrawIcon(false);
  }
  DoGoodClick();
}

// Skips the broadcast but still calls TellTurningOn when switched on, after the new state is
// stored and drawn.
void C7IconButton::SetStateQuiet(bool on) {
  if (on == state) return;
  state = on;
  if (ReallyVisible()) DrawIcon(false);
  if (on) TellTurningOn();
}

void C7IconButton::SetState(bool on) {
  if (on == state) return;
  SetStateQuiet(on);
  // The broadcast passes the address of a local byte, 1 for on and 0 for off, which is gone once
  // SetState returns.
  unsigned char byte = state ? 1 : 0;
  BroadcastChange(kIconButtonStateChanged, &byte);
}

// Switches off without a broadcast or a call to TellTurningOn, unlike SetState.
void C7IconButton::TurnOff() {
  if (!state) return;
  state = false;
  if (ReallyVisible()) DrawIcon(false);
}
