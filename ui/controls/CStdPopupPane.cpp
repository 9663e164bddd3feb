/*
 * Measures, builds and runs a closed popup. Construction ends in IStdPopupPaneX, where
 * CalcDimensions measures the title and font and MakePopupBox then builds the framed subview from
 * those numbers. CalcPopupBox repeats both steps when the font changes. Clicks and command keys
 * invert the title, hand the work on, and invert it back if the pane still exists.
 */
#include "ui/controls/CStdPopupPane.h"

#include <memory>

#include "framework/core/Failures.h"
#include "framework/core/GUIScale.h"
#include "framework/menus/CBartender.h"
#include "framework/views/CPaneBorder.h"
#include "platform/clock/Ticks.h"
#include "platform/draw/Draw.h"
#include "platform/draw/Icons.h"
#include "ui/controls/PopupClassIds.h"

namespace {

constexpr short kDefaultSize = 12;
constexpr unsigned kKeyFlashTicks = 8;


}  // namespace

CStdPopupPane::CStdPopupPane() : font(plat::systemFont), size(kDefaultSize) {}

CStdPopupPane::CStdPopupPane(short menuID, CView* enclosure, CBureaucrat* supervisor, long width, long height,
                             long h, long v, bool autoSelect, bool multiSelect, bool radioStyle)
    : font(plat::systemFont), size(kDefaultSize) {
  // Asked before IPopupPane runs, so that it tells whether the menu was in the table beforehand.
  const bool held = gBartender && gBartender->FindMenuIndex(menuID) >= 0;
  IPopupPane(menuID, autoSelect, multiSelect, enclosure, supervisor, width, height, h, v, sizFIXEDLEFT,
             sizFIXEDTOP, radioStyle);
  // Virtual calls made during this constructor reach this class's own versions, not the overrides
  // of a subclass.
  IStdPopupPaneX(!held);
}

CStdPopupPane::~CStdPopupPane() = default;

void CStdPopupPane::IStdPopupPaneX(bool installHook) {
  if (installHook) InstallHook();
  CalcDimensions();
  MakePopupBox();
}

void* CStdPopupPane::GetBasedOn(short classId) {
  return classId == kClassCStdPopupPane ? this : CPopupPane::GetBasedOn(classId);
}

void CStdPopupPane::PreloadStdPopup(short menuID) {
  FailNIL(gBartender);
  if (gBartender->FindMenuIndex(menuID) < 0) gBartender->AddMenu(menuID, false, 0);
  FailNIL(gBartender->FindMacMenu(menuID));
}

short CStdPopupPane::TitleGap() const { return titleWidth > 0 ? 6 : 1; }

void CStdPopupPane::Prepare() {
  CPane::Prepare();
  // With an environment present, the pane's own font and size are left unused.
  if (environment) return;
  plat::TextFont(font);
  plat::TextSize(Scaled(size));
}

void CStdPopupPane::CalcDimensions() {
  // Must come before the measuring, which uses the port's current font.
  Prepare();
  const std::string title = menu ? menu->GetTitle() : std::string();
  titleWidth = title.empty() ? short(0) : plat::TextWidth(title);
  plat::FontInfo fi;
  plat::GetFontInfo(&fi);
  baseline = short(fi.ascent + 1);
  Rect delta{0, 0, 0, 0};
  // Just a length of 0 is worked out. A title 40 wide and a menu 100 wide give 6 + 40 + 100 + 2 =
  // 148.
  if (width == 0) delta.right = short(TitleGap() + titleWidth + (menu ? menu->GetWidth() : 0) + 2);
  if (height == 0) delta.bottom = short(fi.ascent + fi.descent + fi.leading + 3);
  if (delta.right || delta.bottom) ChangeSize(&delta, false);
  const short lineHeight = short(fi.ascent + fi.descent + fi.leading);
  titleRect = {1, 0, short(lineHeight + 1), short(titleWidth + TitleGap())};
  arrowPoint = {short((height - Scaled(6)) / 2), short(width - Scaled(11))};
}

void CStdPopupPane::MakePopupBox() {
  textStart = {1, short(titleWidth + TitleGap())};
  box = new CPane(this, this, width - titleWidth - TitleGap() - 2, height - 3, titleWidth + TitleGap(), 1,
                  sizFIXEDLEFT, sizFIXEDTOP);
  // The pane scales what it is given; these numbers are scaled already.
  long boxWidth = 0, boxHeight = 0;
  box->GetLengths(&boxWidth, &boxHeight);
  // Takes back the difference between the size asked for and the size made. If 100 was asked for
  // and the pane came out 150 wide, the width changes by -50.
  Rect unscale{0, 0, short(height - 3 - boxHeight), short(width - titleWidth - TitleGap() - 2 - boxWidth)};
  if (unscale.right || unscale.bottom) box->ChangeSize(&unscale, false);
  auto* frame = new CPaneBorder(kBorderBox);
  frame->SetShadow(2, 2, 1, 1);
  box->SetBorder(frame);
}

void CStdPopupPane::CalcPopupBox() {
  if (active) Refresh();
  // CalcDimensions measures just lengths that are 0, so the pane is shrunk to nothing first. A
  // width or height given at construction is therefore replaced by a measured one.
  Rect toZero{0, 0, short(-height), short(-width)};
  ChangeSize(&toZero, false);
  CalcDimensions();
  delete box;
  // Cleared so that no dangling pointer remains should making the new box fail.
  box = nullptr;
  MakePopupBox();
  CView::ForceNextPrepare();
  if (active) Refresh();
}

void CStdPopupPane::SetTextFont(short aFont, short aSize) {
  font = aFont;
  size = aSize;
  CalcPopupBox();
}

void CStdPopupPane::InvertTitle() {
  Prepare();
  plat::InvertRect(&titleRect);
}

void CStdPopupPane::Draw(Rect* /*area*/) {
  if (!menu) return;
  plat::MoveTo(0, baseline);
  plat::DrawText(menu->GetTitle());
  const Rect arrow{arrowPoint.v, arrowPoint.h, short(arrowPoint.v + 16), short(arrowPoint.h + 16)};
  plat::PlotSICN(&arrow, 0, 0, kArrowSICN, kArrowIndex);
  short h = textStart.h;
  if (plat::GetPortTextFont(plat::GetPort()) != plat::systemFont) {
    plat::FontInfo fi;
    plat::GetFontInfo(&fi);
    h = short(h + fi.widMax + 2);
  }
  plat::MoveTo(h, baseline);
  plat::DrawText(menu->GetItemString(menu->GetHighlightSelection()));
}

void CStdPopupPane::DoClick(EventRef event, Point where, short modifiers, long when) {
  if (!box) return;
  LongPt inFrame;
  QDToFrame(where, &inFrame);
  Point inWindow;
  FrameToWind(&inFrame, &inWindow);
  LongRect boxFrame;
  box->GetFrame(&boxFrame);
  Rect boxInWindow;
  box->FrameToWindR(&boxFrame, &boxInWindow);
  // Compared in window coordinates, where the point and the box share one system; a click on the
  // title or beside the box does nothing.
  if (!boxInWindow.Contains(inWindow)) return;
  InvertTitle();
  // This copy keeps the flag alive after the pane, so it can be read even when handling the click
  // has deleted the pane.
  const std::shared_ptr<bool> stillHere = alive;
  CPopupPane::DoClick(event, textStart, modifiers, when);
  if (*stillHere) InvertTitle();
}

void CStdPopupPane::NewMenuSelection(short /*item*/) {
  if (!box) return;
  LongRect interior;
  box->GetInterior(&interior);
  // Leaves out the strip at the right, where the arrow stands and does not change with the item.
  interior.right -= 16;
  box->RefreshLongRect(&interior);
}

void CStdPopupPane::DoKeyDown(char charCode, unsigned char keyCode, EventRef event) {
  if (!menu) return;
  long command = 0;
  short item = 0;
  menu->CheckCmdKey(charCode, keyCode, event, &command, &item);
  if (command == 0) return;
  InvertTitle();
  const std::shared_ptr<bool> stillHere = alive;
  DoCommand(command);
  // The command may have deleted the pane; past this point its members are used again.
  if (!*stillHere) return;
  menu->SelectItem(item, kPMToggle);
  // Keeps the title inverted long enough to be seen before it is turned back.
  plat::Delay(kKeyFlashTicks);
  InvertTitle();
}
