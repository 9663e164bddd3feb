/*
 * Shows a page's file links as a table of three columns: icon, name and creation date. The
 * constructor installs the table in its scroll pane, sets what can be dragged, pasted and edited,
 * then sizes the columns and attaches the list. Drawing asks GetCellContent what a cell shows, and
 * that works from the places the link last knew, without resolving its alias. Clearing and Get
 * Info go to the enclosing page, which does the work.
 */
#include "documents/links/CDocsTable.h"

#include <algorithm>

#include "framework/core/GUIScale.h"
#include "framework/views/CScrollPane.h"
#include "framework/views/ViewClassIds.h"
#include "platform/draw/Fonts.h"
#include "platform/draw/GrafPort.h"
#include "platform/draw/Icons.h"
#include "platform/resources/Resources.h"
#include "platform/text/Utf8.h"
#include "documents/base/CBaseDoc.h"
#include "documents/links/CFileLink.h"
#include "documents/links/CLinkDocsPane.h"
#include "documents/links/LinkIds.h"
#include "documents/links/LinkServices.h"
#include "store/objects/CObjectList.h"
#include "ui/controls/DrawUtils.h"
#include "ui/drag/CDragCats.h"
#include "ui/drag/CExternalDragFile.h"
#include "ui/tables/CTable.h"
#include "util/dates/DateText.h"

namespace {

// Moves within the window and to other windows, but not back to the
// table's own rows.
constexpr short kDocsDragOptions = 2;

// The text cut to `width` pixels of the current font, whole characters only.
std::string CutToWidth(const std::string& text, short width) {
  // A Pascal string holds at most 255 bytes, so longer text is clipped to that before its width is
  // measured.
  Str255 p = {};
  plat::SetPString(p, text, 255);
  TruncStringWidth(p, width);
  return std::string(plat::PStringView(p));
}

}  // namespace

CDocsTable::CDocsTable(CScrollPane* scrollPane, CLinkDocsPane* pane, CBaseDoc* doc, CObjectList* list)
    : CDragTable(scrollPane, pane, 10, 10, 0, 0, sizELASTIC, sizELASTIC), pane(pane), scroll(scrollPane) {
  scrollPane->InstallPanorama(this);
  FitToEnclosure(true, true);
  SetPasteDoc(doc);
  SetDragOptions(kDocsDragOptions);
  AddPasteType(kClipTypeFileLinks);
  AddPasteType(kClipExternalFile);
  AddPasteType(kClipTypeDocHotLinks);
  // A customer's documents drag as links to the customer's records.
  SetDragClipType(dynamic_cast<CLinkCustomerDoc*>(doc) ? kClipTypeDocHotLinks : kClipTypeFileLinks);
  SetSelectionFlags(kSelOneCell);
  // Column widths are given unscaled, so the fitted pixel width is scaled down first. The name
  // column gets the rest: an unscaled width of 400 leaves 400 - 72 = 328, beside 18 for the icon
  // and 54 for the date.
  const short unscaledWidth = short(GUIScaleDownSize(width));
  SetDefaultsScale(unscaledWidth, kRowHeight);
  SetDblClickCmd(cmdLinkDocGetInfo);
  SetObjectType(kLinkDocsObjectKind);
  SetPermissions(true, true, true);
  // Tops the table up to three columns; with one column present the call is AddCol(2, 0).
  if (GetColCount() < 3) AddCol(short(3 - GetColCount()), short(GetColCount() - 1));
  SetColWidthScale(0, kIconColumnWidth);
  SetColWidthScale(1, short(unscaledWidth - kOtherColumnsWidth));
  SetColWidthScale(2, kDateColumnWidth);
  SetObjectList(list);
  // Only the name caption is placed here, as it starts after the fixed icon column; the date
  // caption depends on the name column's width and waits for LayOutColumns.
  PlaceCaption(kLinkDocsNameCaption, 1, false);
}

CDocsTable::~CDocsTable() = default;

// The width is set before the caption is placed, because PlaceCaption adds up the current column
// widths.
void CDocsTable::LayOutColumns(bool redraw) {
  SetColWidthScale(1, short(GUIScaleDownSize(width) - kOtherColumnsWidth));
  PlaceCaption(kLinkDocsDateCaption, 2, redraw);
}

// Puts the caption 2 pixels inside its column and 16 scaled pixels above the scroll pane. At scale
// 1 with columns of 18 and 328, the caption of column 2 lands at h + 346 + 2. A page without that
// view is left alone.
void CDocsTable::PlaceCaption(short itemID, short column, bool redraw) {
  if (!pane || !scroll) return;
  CView* view = pane->FindMyViewByID(itemID);
  auto* caption = view ? static_cast<CPane*>(view->GetBasedOn(kClassCPane)) : nullptr;
  if (!caption) return;
  long h = 0, v = 0;
  scroll->GetEnclPosition(&h, &v);
  long start = 0;
  for (short c = 0; c < column; ++c) start += GetColWidth(c);
  caption->Place(h + start + 2, v - GUIScaleSize(16), redraw);
}

CDocsTable::CellContent CDocsTable::GetCellContent(TableCell cell, short cellWidth) {
  CellContent content;
  auto* link = dynamic_cast<CFileLink*>(GetRowsObject(cell.v));
  if (!link) return content;
  plat::FSSpec spec;
  const bool located = link->GetLastFileSpec(&spec);
  switch (cell.h) {
    case 0:
      content.iconID = located ? 0 : kGenericDocIcon;
      return content;
    case 1:
      if (located) {
        content.text = std::string(plat::PStringView(spec.name));
      } else {
        std::string missing;
        plat::GetIndString(missing, kMissingList, kMissingIndex);
        // The name gives way to the marker: in a 200-pixel cell with 50 for the marker and 4 for
        // the space, the name is cut to 146.
        const short room = short(cellWidth - plat::TextWidth(missing) - plat::TextWidth(" "));
        const CString& last = link->GetLastFileName();
        content.text = CutToWidth(std::string(last, std::size_t(last.length())), room) + " " + missing;
      }
      break;
    default:
      // The date is the one kept in the link, so it shows even when the file is not located.
      content.text = MyLongDateString(LongDateTime(link->GetLastFileCreateDate()), kShortDate);
      break;
  }
  if (!content.text.empty()) content.text = CutToWidth(content.text, cellWidth);
  return content;
}

void CDocsTable::DrawCell(TableCell cell, Rect* rect) {
  auto* link = dynamic_cast<CFileLink*>(GetRowsObject(cell.v));
  if (!link) return;
  // Size and font are set before the content is asked for, because the text is cut by measuring it
  // in the current font.
  plat::TextSize(short(GUIScaleSize(kCellTextSize)));
  plat::TextFont(kCellFont);
  const CellContent content = GetCellContent(cell, short(rect->right - rect->left));
  if (cell.h == 0) {
    Rect icon;
    SetIconRect(&icon, short(rect->left + 1), short(rect->top + 1), false);
    if (content.iconID) plat::PlotIconID(&icon, 0, 0, content.iconID);
    else link->DrawIcon(&icon);
    return;
  }
  if (content.text.empty()) return;
  Str255 p = {};
  plat::SetPString(p, content.text, 255);
  plat::MoveTo(short(rect->left + 2), short(rect->top + 13));
  plat::DrawString(p);
}

bool CDocsTable::DoObjectClear(CDBObject* link) { return pane ? pane->DoObjectClear(link) : false; }

bool CDocsTable::DoObjectGetInfo(CDBObject* link) {
  if (!pane || !pane->DoObjectGetInfo(link)) return false;
  // The page may have changed the list meanwhile, so a link without a row is not redrawn.
  if (GetObjectsRow(link) >= 0) RefreshObjectRow(link);
  return true;
}
