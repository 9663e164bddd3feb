/*
 * Puts a platform popup button over the pane in place of the base's box. The full constructor
 * makes that swap, then turns the menu hierarchical if PrepareHierPop answers true. While
 * popupButton exists Draw does nothing; without one, as after the default constructor until
 * MakePopupBox runs, Draw and DrawTitle paint the background, the arrow and the current item by
 * hand.
 */
#include "ui/controls/CBroadcastPop.h"

#include "framework/core/GUIScale.h"
#include "framework/core/PStrings.h"
#include "framework/menus/CBartender.h"
#include "platform/draw/Draw.h"
#include "platform/draw/Icons.h"
#include "ui/controls/CDepthBorder.h"
#include "ui/controls/CPopupButtonControl.h"
#include "ui/controls/CPopupMenuHier.h"
#include "ui/controls/Colours.h"
#include "ui/controls/ControlClassIds.h"
#include "ui/controls/DrawUtils.h"
#include "ui/controls/PanelColours.h"

namespace {

constexpr short kDefaultSize = 12;
constexpr short kOtherFontMark = short(0x889A);
constexpr short kArrowIcon = 3025;
constexpr RGBColor kBlack{0, 0, 0};
constexpr RGBColor kFace{0xF000, 0xEC00, 0xE900};


CDepthBorder* DepthBorderOf(CPane* pane) {
  CPaneBorder* b = pane->GetBorder();
  return b ? static_cast<CDepthBorder*>(b->GetBasedOn(kClassCDepthBorder)) : nullptr;
}

}  // namespace

CBroadcastPop::CBroadcastPop() = default;

CBroadcastPop::CBroadcastPop(short aMenuID, CView* enclosure, CBureaucrat* supervisor, long aWidth, long aHeight,
                             long h, long v, bool autoSelect, bool multiSelect, bool radioStyle)
    : CStdPopupPane(aMenuID, enclosure, supervisor, aWidth, aHeight, h, v, autoSelect, multiSelect, radioStyle),
      menuID(aMenuID) {
  // The box was made by the base's construction, before this class's
  // MakePopupBox could run: it is replaced by the popup button now.
  delete box;
  box = nullptr;
  MakePopupBox();
  if (PrepareHierPop(menuID, true)) ChangeToHierPop();
  gBartender->SetUnchecking(menuID, true);
}

void* CBroadcastPop::GetBasedOn(short classId) {
  return classId == kClassCBroadcastPop ? this : CStdPopupPane::GetBasedOn(classId);
}

std::string CBroadcastPop::GetDrawString() {
  return menu ? menu->GetItemString(menu->GetHighlightSelection()) : std::string();
}

void CBroadcastPop::MakePopupBox() {
  textStart = {1, short(titleWidth + TitleGap())};
  // A second call just refreshes textStart, so the pane keeps a single button.
  if (popupButton) return;
  popupButton = new CMenuPopupButtonControl(this, this, width, height, 0, 0, sizELASTIC, sizELASTIC);
  // The control scales what it is given; these numbers are scaled already.
  long w = 0, hgt = 0;
  popupButton->GetLengths(&w, &hgt);
  // These are differences, not a size: a pane 150 wide whose button came out 225 wide gives a
  // right of -75.
  Rect fix{0, 0, short(height - hgt), short(width - w)};
  if (fix.right || fix.bottom) popupButton->ChangeSize(&fix, false);
}

void CBroadcastPop::ChangeToHierPop() {
  CPopupMenu* old = menu.get();
  // Made before SetMenu replaces the old menu, whose three settings are read here.
  auto* hier = new CPopupMenuHier(menuID, this, old->GetAutoSelect(), old->GetMultiSelect(), old->GetRadioStyle());
  // The bartender counts the menu's users, so the menu stays registered.
  SetMenu(hier);
}

void CBroadcastPop::SetTextFont(short aFont, short aSize) {
  font = aFont;
  size = aSize;
  CalcDimensions();
  if (!menu) return;
  // The system font at 12 gets the default mark; the same font at 10, or another font at 12, gets
  // kOtherFontMark.
  const bool systemLook = (font == plat::systemFont || font == 0) && size == kDefaultSize;
  menu->SetMarkChar(systemLook ? CPopupMenu::kDefaultMark : kOtherFontMark);
}

void CBroadcastPop::AppendEnvirons(CEnvirons* env) {
  if (popupButton)
    popupButton->AppendEnvirons(env);
  else
    CStdPopupPane::AppendEnvirons(env);
}

void CBroadcastPop::DoClick(EventRef event, Point /*where*/, short modifiers, long when) {
  Prepare();
  // The base gets textStart instead of the pointer's place, so it makes no difference to it where
  // in the pane the press landed.
  CPopupPane::DoClick(event, textStart, modifiers, when);
}

void CBroadcastPop::NewMenuSelection(short /*item*/) { Refresh(); }

void CBroadcastPop::Activate() {
  if (CDepthBorder* depth = DepthBorderOf(this)) {
    depth->SetBorderColour(0, 0, 0);
    depth->SetColour(&kFace);
  }
  CPopupPane::Activate();
}

void CBroadcastPop::Deactivate() {
  if (CDepthBorder* depth = DepthBorderOf(this)) {
    RGBColor darker, lighter;
    // Both shades start from kFace, not from the border's present colours, so repeated
    // deactivation does not drift darker or lighter.
    ShiftColour(&kFace, &darker, false);
    ShiftColour(&kFace, &lighter, true);
    depth->SetBorderColour(&darker);
    depth->SetColour(&lighter);
  }
  CPopupPane::Deactivate();
}

void CBroadcastPop::DrawTitle() {
  const short offFont = plat::GetPortTextFont(plat::GetPort()) != plat::systemFont ? 1 : 0;
  const bool inactive = !active;
  if (inactive) plat::RGBForeColor(&kFace);
  const short x = short(textStart.h + Scaled(3 + offFont));
  LongRect longFrame = frame;
  Rect drawFrame;
  FrameToQDR(&longFrame, &drawFrame);
  // At a scale of 1, in a frame whose right edge is 100, the text must start left of 80; otherwise
  // none is drawn.
  if (x < drawFrame.right - Scaled(20)) {
    plat::MoveTo(x, baseline);
    Str255 text;
    TCLctopstrncpy(text, GetDrawString().c_str(), 255);
    // The text may run as far as arrowPoint and no further; its length is read from text[0] after
    // the cut.
    TruncStringWidth(text, short(arrowPoint.h - x));
    plat::DrawText(std::string(reinterpret_cast<const char*>(text + 1), text[0]));
  }
  if (inactive) plat::RGBForeColor(&kBlack);
}

void CBroadcastPop::Draw(Rect* /*area*/) {
  if (popupButton) return;
  // At a scale of 1 a pane 100 by 20 gives arrowH 85 and arrowV 2, so the icon below fills 84 to
  // 100 across and 2 to 18 down, flush with the right edge.
  const short arrowH = short(width - Scaled(16) - Scaled(-1));
  const short arrowV = short((height - Scaled(16)) / 2);
  Prepare();
  LongRect longFrame = frame;
  Rect drawFrame;
  FrameToQDR(&longFrame, &drawFrame);
  if (CDepthBorder* depth = DepthBorderOf(this)) {
    depth->EraseBackground(this);
  } else {
    RGBColor before;
    plat::GetBackColor(&before);
    plat::RGBBackColor(&kFace);
    plat::EraseRect(&drawFrame);
    plat::RGBBackColor(&before);
  }
  const Rect icon{arrowV, short(arrowH - 1), short(arrowV + Scaled(16)), short(arrowH - 1 + Scaled(16))};
  plat::PlotIconID(&icon, 0, 0, kArrowIcon);
  DrawTitle();
}
