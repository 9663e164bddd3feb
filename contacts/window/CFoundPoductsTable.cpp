/*
 * Shows the results of a product search as rows of a one-column table and supplies them to drags.
 * The search appends items to foundList; the table watches that list, selects the first row when
 * results begin to arrive, and builds each row's text from the found object and its document.
 * While there are no rows, Draw paints the pane's message instead. Rows count from 0 and list
 * items from 1, so each access has to use the right base.
 */
#include "contacts/window/CFoundPoductsTable.h"

#include "catalogue/records/CCatObject.h"
#include "contacts/window/CCustQuoteDisplay.h"
#include "documents/base/CBaseDoc.h"
#include "framework/core/CArray.h"
#include "framework/core/GUIScale.h"
#include "framework/documents/CFile.h"
#include "framework/views/CScrollPane.h"
#include "platform/draw/DrawTypes.h"
#include "platform/draw/Fonts.h"
#include "platform/draw/GrafPort.h"
#include "platform/text/Utf8.h"
#include "products/records/CPriceObject.h"
#include "reports/model/CFoundItem.h"
#include "store/stream/CDBStream.h"
#include "ui/drag/CDragCats.h"
#include "ui/controls/DrawUtils.h"
#include "util/files/FileTypes.h"

namespace found_table {

constexpr unsigned long kProductClipType = FourCC("PceO");
constexpr unsigned long kCatalogueClipType = FourCC("CatO");
// Rows are chosen and extended by row (selection flags of the table).
constexpr long kRowSelection = 3;
// Text sits this far from the cell's left and above its bottom.
constexpr short kTextInset = 2;
constexpr short kTextAboveBottom = 3;

void UseTextFont() {
  plat::TextFont(CFoundPoductsTable::kTextFont);
  plat::TextSize(Scaled(CFoundPoductsTable::kTextSize));
}

}  // namespace found_table

CFoundPoductsTable::CFoundPoductsTable(CScrollPane* scroll, CCustQuoteDisplay* pane)
    : CDragTable(scroll, pane, 10, 10, 0, 0, sizELASTIC, sizELASTIC), pane(pane) {
  FitToEnclosure(true, true);
  if (scroll) scroll->InstallPanorama(this);
  SetWantsClicks(true);
  // The column is given the table's width, so this must follow FitToEnclosure. The width is scaled
  // down first because the row height beside it is an unscaled measure too.
  SetDefaultsScale(short(GUIScaleDownSize(width)), kRowHeight);
  SetDragClipType(found_table::kProductClipType);
  SetSelectionFlags(found_table::kRowSelection);
  SetObjectList(&foundList);
  SetDblClickCmd(kGetInfoCommand);
}

CFoundPoductsTable::~CFoundPoductsTable() {
  // The list is a field: the table lets go of it before it goes.
  SetObjectList(nullptr);
  foundList.DisposeItems();
}

void CFoundPoductsTable::ResizeFrame(Rect* delta) {
  // The base class resizes first, so that width already holds the new value when the column takes
  // it over.
  CDragTable::ResizeFrame(delta);
  if (GetColCount() > 0) SetColWidth(0, short(width));
}

void CFoundPoductsTable::ProviderChanged(CCollaborator* provider, long reason, void* info) {
  // The base class goes first, so that the table can take in the new item before its rows are
  // counted below. Once something is selected, later results leave the selection alone.
  CDragTable::ProviderChanged(provider, reason, info);
  // The first result arriving is ready to be added with Return.
  if (reason == kArrInserted && provider == foundList.GetList() && !HasSelection() && GetRowCount() > 0)
    SelectCell(TableCell{0, 0}, false, true);
}

void CFoundPoductsTable::Draw(Rect* area) {
  if (GetRowCount() > 0) {
    CDragTable::Draw(area);
    return;
  }
  Str255 message = {};
  if (pane) plat::SetPString(message, pane->GetFindDisplay());
  found_table::UseTextFont();
  plat::TextFace(plat::italic);
  // The message sits on the first row's baseline, 16 - 3 = 13 units below the top before scaling.
  plat::MoveTo(found_table::kTextInset, Scaled(kRowHeight - found_table::kTextAboveBottom));
  plat::DrawString(message);
  // The face is set back because UseTextFont sets only font and size; rows drawn later would
  // otherwise come out italic.
  plat::TextFace(plat::normal);
}

CFoundItem* CFoundPoductsTable::GetFoundItem(short row) {
  if (row < 0 || row >= foundList.GetNumItems()) return nullptr;
  // Row 0 is list item 1. An item of another type also answers null.
  return dynamic_cast<CFoundItem*>(foundList.NthItem(row + 1));
}

std::string CFoundPoductsTable::GetCellText(TableCell cell, short /*width*/) {
  CFoundItem* item = GetFoundItem(cell.v);
  if (!item) return {};
  std::string text;
  CDBObject* found = item->GetFoundObject();
  // A product with code A12 and name Lamp from the file Prices reads "A12 Lamp (Prices)". A found
  // object of neither type leaves only the file part, and a document without a file leaves out the
  // brackets.
  if (auto* product = dynamic_cast<CPriceObject*>(found))
    text = std::string(static_cast<const char*>(product->GetProdCode())) + " " +
           static_cast<const char*>(product->GetName());
  else if (auto* object = dynamic_cast<CCatObject*>(found))
    text = std::string(static_cast<const char*>(object->GetProdCode())) + " " +
           static_cast<const char*>(object->GetName());
  CBaseDoc* doc = item->GetDocument();
  if (CFile* file = doc ? doc->GetFile() : nullptr) {
    Str255 name = {};
    file->GetName(name);
    GetFileMainName(name);
    text += " (" + std::string(plat::PStringView(name)) + ")";
  }
  return text;
}

void CFoundPoductsTable::DrawCell(TableCell cell, Rect* r) {
  found_table::UseTextFont();
  Str255 text = {};
  plat::SetPString(text, GetCellText(cell, short(r->right - r->left)));
  // The text starts at the inset, so the room for it is the cell's width less that inset.
  TruncStringWidth(text, short(r->right - r->left - found_table::kTextInset));
  plat::MoveTo(short(r->left + found_table::kTextInset), short(r->top + Scaled(kRowHeight - found_table::kTextAboveBottom)));
  plat::DrawString(text);
}

void CFoundPoductsTable::SetTaskClipTypes(CDragCats* task) {
  if (task) task->AddClipType(OSType(found_table::kCatalogueClipType));
}

void CFoundPoductsTable::Get1Clone(long index, Point /*where*/, CDBStream* stream) {
  // The index is a list position counted from 1, unlike the row in GetFoundItem. An index out of
  // range, or an item without a source object, writes nothing to the stream.
  if (index < 1 || index > foundList.GetNumItems()) return;
  auto* item = dynamic_cast<CFoundItem*>(foundList.NthItem(index));
  // A product is found as its clip: the clip carries the file it came from.
  CDBObject* clip = item ? item->GetSourceObject() : nullptr;
  if (clip) clip->GetClipData(stream);
}
