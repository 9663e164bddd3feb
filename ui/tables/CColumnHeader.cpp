/*
 * Draws a list column's header and turns mouse presses on it into column actions. ZoneAt sorts a
 * point into the resize strip, the sort area or neither; DoClick and AdjustCursor both ask it, so
 * cursor and press agree. The strip comes from CalcDimensions, which has to run again whenever the
 * frame changes. The popup supplies the title text, and it stays hidden while the column is no
 * wider than 35 scaled units.
 */
#include "ui/tables/CColumnHeader.h"

#include <string>

#include "framework/core/CString.h"
#include "framework/core/GUIScale.h"
#include "platform/cursors/Cursors.h"
#include "platform/draw/Draw.h"
#include "platform/draw/Icons.h"
#include "platform/resources/Resources.h"
#include "ui/controls/CDepthBorder.h"
#include "ui/controls/ControlClassIds.h"
#include "ui/controls/DrawUtils.h"
#include "ui/tables/CPopTable.h"

CColumnHeader::CColumnHeader(long menuID, CView* enclosure, CPopTable* table, long width, long height, long h,
                             long v)
    : CTitlePane(enclosure, table, width, height, h, v, sizFIXEDLEFT, sizFIXEDTOP, 0, 0), table(table) {
  wantsClicks = true;
  SetTextMargin(2, 4);
  // Called from a constructor, the virtual SetMenuID and CalcDimensions run this class's versions,
  // even in a derived header.
  SetMenuID(menuID);
  SetBorder(new CDepthBorder(this, true, true, 1, -1, -1, 15));
  CalcDimensions();
}

CColumnHeader::~CColumnHeader() = default;

void CColumnHeader::SetMenuID(long menuID) {
  if (popup) {
    CHeaderPop* old = popup;
    // The member is cleared before the delete, so code that looks at popup during the destruction
    // finds null.
    popup = nullptr;
    delete old;
  }
  if (menuID == 0) return;
  popup = new CHeaderPop(short(menuID), this, this, GUIScaleDownSize(width), 1, scaleText);
  popup->SetTextFont(fontNumber, fontSize);
  if (popup->GetMenu()) popup->GetMenu()->SetMarkChar(kHeaderPopMark);
  if (width <= GUIScaleSize(35)) popup->Hide();
  if (ReallyVisible()) Refresh();
}

void CColumnHeader::SetTextEnable(bool on) {
  if (on == textShown) return;
  textShown = on;
  if (ReallyVisible()) Refresh();
}

void CColumnHeader::ShowAsKey(bool isKey, bool ascending) {
  if (!sortable) return;
  key = isKey;
  keyAscending = ascending;
  SetFontStyle(isKey ? plat::bold : 0);
  if (auto* depth = static_cast<CDepthBorder*>(border ? border->GetBasedOn(kClassCDepthBorder) : nullptr))
    depth->SetRaised(!isKey);
  if (ReallyVisible()) Refresh();
}

void CColumnHeader::SelectItem(long fieldIndex) {
  if (popup && popup->GetMenu()) popup->GetMenu()->SelectItem(short(fieldIndex), tPMSelectAction(0));
}

long CColumnHeader::GetPopIndex() {
  return popup && popup->GetMenu() ? popup->GetMenu()->GetHighlightSelection() : 0;
}

void CColumnHeader::ChangeColWidth(long change) {
  Rect delta{0, 0, 0, short(change)};
  ChangeSize(&delta, true);
  if (popup) {
    // Only the right edge moves in delta, so the popup shifts by the same amount to keep its
    // distance from that edge.
    popup->Offset(change, 0, true);
    if (width <= GUIScaleSize(35))
      popup->Hide();
    else
      popup->Show();
  }
  CalcDimensions();
}

void CColumnHeader::ResizeFrame(Rect* delta) {
  CTitlePane::ResizeFrame(delta);
  CalcDimensions();
}

void CColumnHeader::CalcDimensions() {
  Rect r{};
  LongRect f = frame;
  FrameToQDR(&f, &r);
  if (r.right - r.left < 1) {
    // A header without width gets an empty strip, which ZoneAt takes as no zone at all.
    resizeZone = {r.top, r.right, r.bottom, r.right};
    return;
  }
  // Where GUIScaleSize(3) gives 3, a header from 10 to 110 has its strip from 107 up to, not
  // including, 110.
  resizeZone = {r.top, short(r.right - GUIScaleSize(3)), short(r.bottom + 1), r.right};
}

void CColumnHeader::SetFontSize(short size) {
  CTitlePane::SetFontSize(size);
  if (popup) popup->SetTextFont(fontNumber, fontSize);
}

void CColumnHeader::SetFontNumber(short font) {
  CTitlePane::SetFontNumber(font);
  if (popup) popup->SetTextFont(fontNumber, fontSize);
}

void CColumnHeader::GetTextArea(Rect* r) {
  CTitlePane::GetTextArea(r);
  // Leaves room for the arrow that Draw puts at the left edge of a key column.
  if (key) r->left = short(r->left + GUIScaleSize(13));
}

// Fills a Pascal string, whose first byte is its length, so a very narrow column gets an empty
// title. With no item chosen in the menu the title is empty too; without a popup, or with the text
// switched off, the standard string from the resources stands in.
void CColumnHeader::GetTextContent(unsigned char* str) {
  str[0] = 0;
  if (width <= GUIScaleSize(10)) return;
  const long room = width - GUIScaleSize(20) - marginH;
  std::string text;
  if (textShown && popup && popup->GetMenu()) {
    CPopupMenu* menu = popup->GetMenu();
    if (menu->GetHighlightSelection() > 0) text = menu->GetItemString(menu->GetHighlightSelection());
  } else {
    plat::GetIndString(text, kHeaderTitleList, kHeaderTitleIndex);
  }
  CString(text.c_str()).GetPStr(str);
  TruncStringWidth(str, short(room > 0 ? room : 0));
}

void CColumnHeader::Draw(Rect* area) {
  CalcDimensions();
  CTitlePane::Draw(area);
  Prepare();
  Rect r{};
  LongRect f = frame;
  FrameToQDR(&f, &r);
  if (key) {
    Rect icon{short(r.top + 2), r.left, short(r.top + 2 + GUIScaleSize(16)), short(r.left + GUIScaleSize(16))};
    plat::PlotIconID(&icon, 0, 0, keyAscending ? kSortAscIcon : kSortDescIcon);
  }
  const RGBColor black{0, 0, 0};
  // On paper the bottom line replaces the grip and the top line.
  if (printing) {
    plat::MoveTo(short(r.right - 1), short(r.bottom - 1));
    plat::LineTo(r.left, short(r.bottom - 1));
    return;
  }
  if (resizeZone.right > resizeZone.left) {
    plat::PenPat(&plat::kGrayPattern);
    plat::PaintRect(&resizeZone);
    plat::PenNormal();
  }
  const RGBColor grey{40960, 40960, 40960};
  plat::RGBForeColor(&grey);
  plat::MoveTo(short(r.right - 1), r.top);
  plat::LineTo(r.left, r.top);
  plat::RGBForeColor(&black);
}

void CColumnHeader::AboutToPrint(short* first, short* last) {
  CTitlePane::AboutToPrint(first, last);
  if (popup) popup->Hide();
}

void CColumnHeader::DonePrinting() {
  CTitlePane::DonePrinting();
  if (popup && width > GUIScaleSize(35)) popup->Show();
}

CColumnHeader::Zone CColumnHeader::ZoneAt(Point where) {
  CalcDimensions();
  if (resizeZone.right <= resizeZone.left) return kNone;
  // The strip is tested first because, with the popup hidden, the sort area runs to the right edge
  // and overlaps it.
  if (where.h >= resizeZone.left && where.h < resizeZone.right && where.v >= resizeZone.top &&
      where.v < resizeZone.bottom)
    return kResize;
  if (!popup) return kNone;
  Rect r{};
  LongRect f = frame;
  FrameToQDR(&f, &r);
  // A visible popup keeps the last 20 units for itself: with unscaled sizes a header from 10 to
  // 110 sorts on 15 to 89.
  const long popRoom = popup->IsVisible() ? GUIScaleSize(20) : 0;
  if (where.h > r.left + GUIScaleSize(4) && where.h < r.right - popRoom) return kSort;
  return kNone;
}

void CColumnHeader::DoClick(EventRef event, Point where, short modifiers, long when) {
  switch (ZoneAt(where)) {
    case kResize:
      plat::SetCursorID(kStretchCursorID);
      table->ResizeColumn(this);
      return;
    case kSort:
      table->HeaderClick(this, event, where, modifiers, when);
      return;
    case kNone:
      CTitlePane::DoClick(event, where, modifiers, when);
      return;
  }
}

void CColumnHeader::AdjustCursor(Point where, plat::RgnHandle rgn) {
  // The cursor point comes in window coordinates, the zones are in the
  // header's drawing coordinates.
  Prepare();
  LongPt framePt{};
  WindToFrame(where, &framePt);
  Point local{};
  FrameToQD(&framePt, &local);
  switch (ZoneAt(local)) {
    case kResize:
      plat::SetCursorID(kResizeCursorID);
      return;
    case kSort:
      // A descending key column keeps the ordinary cursor of the base class.
      if (sortable) {
        if (!key) {
          plat::SetCursorID(kSortAscCursorID);
          return;
        }
        if (keyAscending) {
          plat::SetCursorID(kSortDescCursorID);
          return;
        }
      }
      break;
    case kNone:
      break;
  }
  CTitlePane::AdjustCursor(where, rgn);
}

void CColumnHeader::ProviderChanged(CCollaborator* provider, long reason, void* info) {
  if (reason == kPopupChanged && provider == popup && ReallyVisible()) Refresh();
  // The notice goes on to the supervisor, the table, whether or not the header redrew itself.
  if (CBureaucrat* up = GetSupervisor()) up->ProviderChanged(provider, reason, info);
}
