/*
 * Draws one line of text in the pane's frame. Draw sets the font through UseFont, gets the string
 * from GetTextContent, which subclasses may replace, and places it by alignment and margins;
 * NeededWidth measures with the same font and string, so its answer fits what Draw does.
 */
#include "ui/dialogs/CTitlePane.h"

#include <string>

#include "framework/core/CString.h"
#include "framework/core/GUIScale.h"
#include "framework/views/ViewServices.h"
#include "framework/windows/CWindow.h"
#include "platform/draw/Draw.h"
#include "platform/resources/Resources.h"
#include "ui/controls/ControlClassIds.h"
#include "ui/controls/PanelColours.h"

CTitlePane::CTitlePane(CView* enclosure, CBureaucrat* supervisor, long width, long height, long h, long v,
                       SizingOption hSizing, SizingOption vSizing, short listId, short index)
    : CPane(enclosure, supervisor, width, height, h, v, hSizing, vSizing), listId(listId), index(index) {
  wantsClicks = false;
  canBeGopher = false;
}

void* CTitlePane::GetBasedOn(short classId) {
  return classId == kClassCTitlePane ? this : CPane::GetBasedOn(classId);
}

void CTitlePane::SetStrIndex(short aListId, short anIndex) {
  if (aListId == listId && anIndex == index) return;
  listId = aListId;
  index = anIndex;
  if (ReallyVisible()) Refresh();
}

void CTitlePane::SetTextMargin(short h, short v) {
  marginH = h;
  marginV = v;
}

void CTitlePane::GetTextArea(Rect* r) { FrameToQDR(&frame, r); }

void CTitlePane::GetTextContent(unsigned char* str) {
  // An empty string is set first, so a missing entry or a zero id leaves no text.
  str[0] = 0;
  if (listId == 0 || index == 0) return;
  std::string s;
  if (plat::GetIndString(s, listId, index)) CString(s.c_str()).GetPStr(str);
}

void CTitlePane::GetSelection(long* start, long* end) {
  *start = 0;
  *end = 0;
}

void CTitlePane::AdjustCursor(Point /*where*/, plat::RgnHandle /*mouseRgn*/) { SetDefaultCursor(); }

void CTitlePane::UseFont() {
  Prepare();
  plat::TextFont(fontNumber);
  plat::TextFace(plat::Style(fontStyle));
  if (scaleText)
    GUITextSize(fontSize);
  else
    plat::TextSize(fontSize);
}

short CTitlePane::NeededWidth() {
  Str255 str;
  GetTextContent(str);
  if (str[0] == 0) return 0;
  UseFont();
  const short width = plat::StringWidth(str);
  plat::TextFace(plat::Style(0));
  // The same one pixel and margin that Draw leaves beside the text: 40 wide with margin 2 needs
  // 43.
  return short(width + 1 + marginH);
}

void CTitlePane::Draw(Rect* area) {
  UseFont();
  Str255 str;
  GetTextContent(str);
  if (str[0] == 0) return;

  plat::RGBForeColor(&fontColour);
  auto* w = static_cast<CWindow*>(GetWindow());
  const bool modal = w && w->IsModal();
  RGBColor savedBack;
  plat::GetBackColor(&savedBack);
  // EraseRect fills with the background colour, so the grey has to be set before it; the old one
  // comes back at the end.
  if (modal) {
    plat::RGBBackColor(&gDialogGrey);
    plat::EraseRect(area);
  }

  plat::FontInfo info;
  plat::GetFontInfo(&info);
  Rect r;
  GetTextArea(&r);
  short v = short(r.top + info.ascent + info.leading);
  const short width = plat::StringWidth(str);
  short h;
  // For an area from 10 to 110, text 40 wide and margin 2, right aligned text starts at 67,
  // centred at 40 and left aligned at 13. Centring ignores both margins, and the vertical one
  // raises right aligned text but lowers left aligned text.
  if (alignment == kAlignRight) {
    h = short(r.right - width - 1 - marginH);
    v = short(v - marginV);
  } else if (alignment == kAlignCentre) {
    h = short(r.left + (r.right - r.left - width) / 2);
  } else {
    h = short(r.left + 1 + marginH);
    v = short(v + marginV);
  }
  plat::MoveTo(h, v);
  plat::DrawString(str);

  plat::TextFace(plat::Style(0));
  const RGBColor black{0, 0, 0};
  plat::RGBForeColor(&black);
  if (modal) plat::RGBBackColor(&savedBack);
}
