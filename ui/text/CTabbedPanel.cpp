/*
 * Lays the pages of a toggle window out as rows of tabs, draws them and finds the tab under the
 * mouse. Rebuild measures the labels and fills the list of rows; drawing, hit testing and
 * SetPaneIndex then work from that list, so a new page count shows only after a Rebuild. The table
 * beneath has a single column, and one cell of it holds a whole row of tabs. Tabs are kept by
 * switcher position, which toggleWind turns into a page number when a label or icon is needed.
 * Height the strip gains is taken from pageArea.
 */
#include "ui/text/CTabbedPanel.h"

#include <algorithm>

#include "framework/core/Failures.h"
#include "framework/core/GUIScale.h"
#include "framework/views/CEnvirons.h"
#include "framework/views/ViewClassIds.h"
#include "platform/draw/Draw.h"
#include "platform/draw/Picture.h"
#include "ui/controls/CDip.h"
#include "ui/controls/DrawUtils.h"
#include "ui/text/CToggleWind.h"
#include "ui/text/PagedClassIds.h"

namespace {

// Widths of a tab around its label (unscaled): with an icon, without one,
// and the gap an icon leaves before the label.
constexpr short kTabWithIcon = 26;
constexpr short kTabPlain = 8;
constexpr short kIconGap = 4;
// Used without Scaled, like the drop below, so both stay the same number of pixels at any GUI
// scale.
constexpr short kPictEndWidth = 6;
// A tab that is not the current one stands this much lower.
constexpr short kBackTabDrop = 2;
constexpr short kIconLeft = 4;
constexpr short kTabIconTop = 2;
constexpr short kSmallIcon = 16;
constexpr short kLabelAfterIcon = 2;
constexpr short kBaselineAboveIconBottom = 4;
// The window's page-area border loses its top edge to the tabs.
constexpr long kTopEdge = kBorderTop;


}  // namespace

CTabbedPanel::CTabbedPanel(CPane* pageArea, CPane* enclosure, CToggleWind* window)
    : CToggleSwitcher(enclosure, window, 0, 0, 0, 0, sizELASTIC, sizFIXEDSTICKY), pageArea(pageArea) {
  // The strip starts with no height at the top of the page area; the first Rebuild gives it its
  // rows and pushes the page down by as much.
  long h = 0, v = 0;
  pageArea->GetEnclPosition(&h, &v);
  Place(0, v, false);
  FitToEnclosure(true, false);
  long width = 0, height = 0;
  GetLengths(&width, &height);
  SetDefaults(short(width), Scaled(kRowHeight));
  AddCol(1, 0);
  AppendEnvirons(new CDip());
}

void* CTabbedPanel::GetBasedOn(short classId) {
  return classId == kClassCTabbedPanel ? this : CToggleSwitcher::GetBasedOn(classId);
}

// With rebuild false only the count is stored, and the rows stay as they were until the next
// Rebuild.
void CTabbedPanel::SetPaneCount(long count, bool rebuild) {
  pageCount = count;
  if (rebuild) Rebuild();
}

void CTabbedPanel::Rebuild() {
  // Resizing the strip or the page below could lead back here through ChangeSize; the flag stops a
  // second layout from starting on half-filled rows.
  if (rebuilding) return;
  rebuilding = true;
  rows.clear();
  // StringWidth measures in the current port and font, so both are set first, with the font and
  // size DrawTab uses. Otherwise labels would not fit the widths worked out here.
  Prepare();
  plat::TextFont(kSwitcherLabelFont);
  GUITextSize(kSwitcherLabelSize);
  plat::TextFace(0);
  long panelWidth = 0, oldHeight = 0;
  GetLengths(&panelWidth, &oldHeight);
  rows.emplace_back();
  long rowWidth = 0, laid = 0;
  // In the switcher's order, which need not be the order of page numbers.
  for (short position = 0; laid < pageCount; ++position) {
    const short page = toggleWind->OffsetToPane(position);
    // A negative page means the switcher has no more positions, so the loop ends even if fewer
    // than pageCount tabs were laid.
    if (page < 0) break;
    Str255 label{};
    short iconID = 0;
    toggleWind->GetPaneDisplay(page, label, &iconID);
    // At scale 1 a label 50 pixels wide makes a tab of 8 + 50 = 58 pixels, or 26 + 50 + 4 = 80
    // with an icon.
    long width = Scaled(iconID ? kTabWithIcon : kTabPlain);
    if (label[0] != 0) width += plat::StringWidth(label) + (iconID ? Scaled(kIconGap) : 0);
    // A row takes its first tab whatever the width, so a tab wider than the panel gets a row to
    // itself instead of leaving an empty one. A tab that exactly fills the row still fits.
    if (!rows.back().empty() && rowWidth + width > panelWidth) {
      rows.emplace_back();
      rowWidth = 0;
    }
    rows.back().push_back(TabInfo{short(width), position});
    rowWidth += width;
    ++laid;
  }

  // The table must have as many rows as the list, since FindRow, GetCellRect and DrawCell use the
  // table's row number as an index into it.
  const long wanted = long(rows.size()), have = GetRowCount();
  if (wanted > have)
    AddRow(wanted - have, have - 1);
  else if (wanted < have)
    DeleteRow(have - wanted, wanted);
  long enclosureWidth = panelWidth;
  if (auto* encl = enclosure ? static_cast<CPane*>(enclosure->GetBasedOn(kClassCPane)) : nullptr) {
    long eh = 0;
    encl->GetLengths(&enclosureWidth, &eh);
  }
  const long newHeight = wanted * Scaled(kRowHeight);
  // The rectangle holds changes to the edges, not a position: going from one row to two at scale 1
  // gives bottom = 40 - 20 = 20.
  Rect size{0, 0, short(newHeight - oldHeight), short(enclosureWidth - panelWidth)};
  if (size.bottom != 0 || size.right != 0) CToggleSwitcher::ChangeSize(&size, false);
  SetColWidth(0, short(enclosureWidth));

  // The page keeps its bottom: it gives the tabs what they took.
  if (const short dv = short(newHeight - oldHeight); dv != 0) {
    // Only the top edge moves, by the strip's change in height; a negative dv gives the space back
    // to the page.
    Rect delta{dv, 0, 0, 0};
    pageArea->ChangeSize(&delta, false);
  }
  CPane* windowArea = toggleWind->GetPageArea();
  if (CPaneBorder* border = windowArea ? windowArea->GetBorder() : nullptr; border) {
    const long flags = border->GetBorderFlags();
    if (flags & kTopEdge) {
      Rect margin;
      border->GetMargin(&margin);
      // When the tabs sit directly on the window's page area, clearing the flag also keeps later
      // rebuilds from taking another pixel off the margin. In the other case the flag stays, and
      // the margin is worked out afresh from the new height each time.
      if (windowArea == pageArea) {
        margin.top = short(margin.top - 1);
        border->SetBorderFlags(flags & ~kTopEdge);
      } else {
        margin.top = short(newHeight + 1);
      }
      border->SetMargin(&margin);
    }
  }
  rebuilding = false;
}

void CTabbedPanel::SetPaneIndex(long page) {
  currentPosition = toggleWind->PaneToOffset(short(page));
  // The current tab's row goes last, next to the page; the others keep
  // their turn.
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const std::vector<TabInfo>& last = rows.back();
    if (!last.empty() && last.front().position <= currentPosition && currentPosition <= last.back().position) break;
    std::rotate(rows.begin(), rows.end() - 1, rows.end());
  }
  Refresh();
}

// Returns a switcher position, not a page number, or -1 outside the tabs.
long CTabbedPanel::GetMouseOverIcon(Point windowPoint) {
  LongPt pt;
  WindToFrame(windowPoint, &pt);
  const short row = FindRow(pt.v);
  if (row < 0 || std::size_t(row) >= rows.size() || pt.h < 0 || FindCol(pt.h) < 0) return -1;
  long right = 0;
  for (const TabInfo& tab : rows[std::size_t(row)]) {
    right += tab.width;
    // A tab owns its left edge but not its right: with widths 80 and 58, h = 80 already belongs to
    // the second tab.
    if (right > pt.h) return tab.position;
  }
  return -1;
}

void CTabbedPanel::ForceDrawIcon(long position) {
  if (!ReallyVisible()) return;
  for (std::size_t row = 0; row < rows.size(); ++row) {
    // The offset is summed as in DrawCell, so a tab redrawn alone lands exactly where the full
    // drawing put it.
    short offset = 0;
    for (const TabInfo& tab : rows[row]) {
      if (tab.position == position) {
        Prepare();
        LongRect pixels;
        GetCellRect(TableCell{long(row), 0}, &pixels);
        Rect r;
        FrameToQDR(&pixels, &r);
        DrawTab(&tab, short(r.left + offset), r.top, r.bottom);
        return;
      }
      offset = short(offset + tab.width);
    }
  }
}

void CTabbedPanel::ChangeSize(Rect* delta, bool redraw) {
  long before = 0, h = 0;
  GetLengths(&before, &h);
  CToggleSwitcher::ChangeSize(delta, redraw);
  long after = 0;
  GetLengths(&after, &h);
  // Wrapping depends on width alone, so a change of height needs no new layout. Rebuild's own
  // resizing is ignored, and without pages there is nothing to lay out.
  if (rebuilding || after == before || pageCount <= 0) return;
  SetColWidth(0, short(after));
  Rebuild();
}

void CTabbedPanel::DrawCell(TableCell cell, Rect* r) {
  if (cell.v < 0 || std::size_t(cell.v) >= rows.size()) return;
  short left = r->left;
  for (const TabInfo& tab : rows[std::size_t(cell.v)]) {
    DrawTab(&tab, left, r->top, r->bottom);
    left = short(left + tab.width);
  }
  // Only the row touching the page continues its bottom line from the last tab to the right edge.
  if (std::size_t(cell.v) + 1 == rows.size()) {
    const RGBColor black{0, 0, 0};
    plat::RGBForeColor(&black);
    plat::MoveTo(left, short(r->bottom - 1));
    plat::LineTo(r->right, short(r->bottom - 1));
  }
}

void CTabbedPanel::DrawTab(const TabInfo* tab, short left, short top, short bottom) {
  // The window may no longer have a page at this position although the rows still list it.
  if (toggleWind->OffsetToPane(tab->position) < 0) return;
  const bool current = tab->position == currentPosition;
  Rect r{top, left, bottom, short(left + tab->width)};
  if (!current) r.top = short(r.top + kBackTabDrop);

  plat::PicHandle pictures[3] = {};
  LoadTabPict(pictures, current ? kFirstCurrentTabPict : kFirstTabPict);
  const short pictTop = short(r.top + 1);
  // The end pieces keep their width and the middle one stretches: a tab 58 wide at left 0 is drawn
  // as 0 to 6, 6 to 52 and 52 to 58.
  const Rect parts[3] = {
      {pictTop, r.left, r.bottom, short(r.left + kPictEndWidth)},
      {pictTop, short(r.left + kPictEndWidth), r.bottom, short(r.right - kPictEndWidth)},
      {pictTop, short(r.right - kPictEndWidth), r.bottom, r.right},
  };
  for (int i = 0; i < 3; ++i) plat::DrawPicture(pictures[i], &parts[i]);

  Str255 label{};
  short iconID = 0;
  toggleWind->GetPaneDisplay(toggleWind->OffsetToPane(tab->position), label, &iconID);
  const RGBColor black{0, 0, 0}, white{0xFFFF, 0xFFFF, 0xFFFF};
  if (label[0] != 0) {
    const bool marked = tab->position == adorned;
    Rect icon;
    SetIconRect(&icon, short(r.left + Scaled(kIconLeft)), short(r.top + Scaled(kTabIconTop)), false);
    const short iconBottom = short(r.top + Scaled(kTabIconTop) + Scaled(kSmallIcon));
    short textLeft = short(r.left + Scaled(kIconLeft));
    if (iconID != 0) {
      plat::PlotIconID(&icon, plat::kAlignAbsoluteCenter, marked ? plat::kTransformSelected : plat::kTransformNone,
                       iconID);
      textLeft = short(icon.right + Scaled(kLabelAfterIcon));
    }
    plat::RGBForeColor(&black);
    plat::TextFont(kSwitcherLabelFont);
    GUITextSize(kSwitcherLabelSize);
    plat::TextFace(marked ? plat::underline : 0);
    plat::TextMode(plat::srcOr);
    // With r.top at 0 and scale 1 the icon area ends at 2 + 16 = 18, which puts the baseline at
    // 14. Labels without an icon use the same line, so all labels in a row align apart from the
    // back tabs' drop.
    plat::MoveTo(textLeft, short(iconBottom - Scaled(kBaselineAboveIconBottom)));
    plat::DrawString(label);
    plat::TextFace(0);
  }
  plat::RGBForeColor(&black);
  // The current tab gets no bottom line, which leaves it open to the page below.
  if (!current) {
    plat::MoveTo(r.left, short(bottom - 1));
    plat::LineTo(short(r.right - 1), short(bottom - 1));
  }
  plat::RGBBackColor(&white);
}

void CTabbedPanel::LoadTabPict(plat::PicHandle pictures[3], short firstID) {
  for (short i = 0; i < 3; ++i) {
    // The resource layer keeps the one copy; held for as long as the program runs.
    pictures[i] = plat::GetPicture(short(firstID + i));
    if (!pictures[i]) Failure(kFailResNotFound, 0);
    plat::SetPicturePurgeable(pictures[i], false);
  }
}

void CTabbedPanel::ReplaceEnvirons(CEnvirons* env) {
  // The old environment goes with the reset, so the next Prepare must set up drawing again from
  // the new one.
  environment.reset(env);
  CView::ForceNextPrepare();
}
