#include "ui/text/CIconPanel.h"

#include <string_view>

#include "framework/core/GUIScale.h"
#include "framework/views/CScrollPane.h"
#include "platform/draw/Draw.h"
#include "platform/draw/Icons.h"
#include "ui/controls/DrawUtils.h"
#include "ui/dialogs/DialogFields.h"
#include "ui/text/CToggleWind.h"
#include "ui/text/PagedClassIds.h"

namespace {

// From the cell's centre to the icon's left edge, from the cell's top to
// the icon, and from the icon's bottom to the label's baseline (unscaled).
constexpr short kIconHalf = 16;
constexpr short kCellIconTop = 2;
constexpr short kLabelBelowIcon = 10;

}  // namespace

CIconPanel::CIconPanel(CScrollPane* column, CToggleWind* window)
    : CToggleSwitcher(column, window, 0, 0, 0, 0, sizELASTIC, sizELASTIC) {
  SetDefaultsScale(kCellWidth, kCellHeight);
  AddCol(1, 0);
  column->InstallPanorama(this);
  FitToEnclosure(true, true);
  // The column's frame takes a pixel at each side: cells as wide as what
  // shows never scroll sideways.
  long width = 0, height = 0;
  GetLengths(&width, &height);
  if (width > 0 && width < GetColWidth(0)) SetColWidth(0, short(width));
}

void* CIconPanel::GetBasedOn(short classId) {
  return classId == kClassCIconPanel ? this : CToggleSwitcher::GetBasedOn(classId);
}

void CIconPanel::SetPaneCount(long count, bool /*rebuild*/) {
  const long rows = GetRowCount();
  if (count > rows)
    AddRow(count - rows, rows - 1);
  else if (count < rows)
    DeleteRow(rows - count, count);
}

void CIconPanel::SetPaneIndex(long page) {
  const short position = toggleWind->PaneToOffset(short(page));
  if (position < GetRowCount()) {
    SelectCell(TableCell{position, 0}, false, true);
    ScrollToSelection();
  }
  if (!IsActive()) Refresh();
}

long CIconPanel::GetMouseOverIcon(Point windowPoint) {
  LongPt pt;
  WindToFrame(windowPoint, &pt);
  const long row = FindRow(pt.v);
  const short col = FindCol(pt.h);
  return row < 0 || col < 0 ? -1 : row;
}

void CIconPanel::ForceDrawIcon(long position) {
  if (!ReallyVisible() || position < 0 || position >= GetRowCount()) return;
  Prepare();
  LongRect pixels;
  GetCellRect(TableCell{position, 0}, &pixels);
  Rect r;
  FrameToQDR(&pixels, &r);
  plat::EraseRect(&r);
  DrawCell(TableCell{position, 0}, &r);
}

void CIconPanel::Hilite(TableRange* cells, bool /*on*/) {
  if (printing || !cells) return;
  ForceDrawIcon(cells->top);
}

void CIconPanel::DrawCell(TableCell cell, Rect* r) {
  if (!ReallyVisible()) return;
  // A highlighted label's descent would reach into the next cell.
  plat::Region savedClip, cellClip(*r);
  plat::GetClip(&savedClip);
  plat::SectRgn(&cellClip, &savedClip, &cellClip);
  plat::SetClip(&cellClip);
  Str255 name{};
  short iconID = 0;
  toggleWind->GetPaneDisplay(toggleWind->OffsetToPane(cell.v), name, &iconID);
  const bool selected = IsSelected(cell);
  if (iconID != 0) {
    const short centre = short((r->left + r->right) / 2);
    Rect icon;
    SetIconRect(&icon, short(centre - GUIScaleSize(kIconHalf)), short(r->top + GUIScaleSize(kCellIconTop)), true);
    plat::PlotIconID(&icon, plat::kAlignAbsoluteCenter, selected ? plat::kTransformSelected : plat::kTransformNone,
                     iconID);
    if (selected) SetHiliteTextMode(this);
    plat::TextFont(kSwitcherLabelFont);
    GUITextSize(kSwitcherLabelSize);
    plat::TextFace(0);
    // A label wider than the cell loses its end rather than run into the next.
    TruncStringWidth(name, short(r->right - r->left - 2));
    const short width = plat::StringWidth(name);
    plat::MoveTo(short(centre - width / 2 + 1), short(icon.bottom + GUIScaleSize(kLabelBelowIcon)));
    plat::DrawString(name);
    if (selected) ReSetHiliteMode();
  }
  const bool adornedCell = cell.v == adorned;
  const RGBColor black{0, 0, 0}, white{0xFFFF, 0xFFFF, 0xFFFF};
  plat::RGBForeColor(adornedCell ? &black : &white);
  const Rect frame{r->top, short(r->left + 1), short(r->bottom - 1), short(r->right - 1)};
  plat::FrameRect(&frame);
  plat::RGBForeColor(&black);
  plat::SetClip(&savedClip);
}
