/*
 * Lets the user state who supplies a product, either as a typed name or as a list of contact
 * links. CSupplierPane moves the texts between the fields and the product copy, takes dropped
 * links and decides which of the two views shows, while CSupplierTable draws, opens and deletes
 * the links. Both work on the one list that GetSupplierList answers, so code that adds or removes
 * a link must call CheckSupplierMode afterwards to bring the views in line.
 */
#include "products/window/CSupplierPane.h"

#include <algorithm>
#include <memory>
#include <string>

#include "app/CKeelixApp.h"
#include "contacts/records/CCustInfo.h"
#include "documents/links/CCustHotLinks.h"
#include "documents/links/CFileHotLink.h"
#include "documents/links/LinkIds.h"
#include "documents/office/CPropsDoc.h"
#include "documents/privileges/CPropsPrivileges.h"
#include "documents/privileges/FieldPrivs.h"
#include "framework/core/Failures.h"
#include "framework/core/GUIScale.h"
#include "framework/views/CScrollPane.h"
#include "platform/draw/Fonts.h"
#include "platform/draw/GrafPort.h"
#include "platform/draw/Icons.h"
#include "platform/text/Utf8.h"
#include "products/records/CPriceList.h"
#include "products/records/CPriceObject.h"
#include "products/window/CPriceInfoDoc.h"
#include "store/objects/CObjectList.h"
#include "ui/controls/CAdornBorder.h"
#include "ui/controls/DrawUtils.h"
#include "ui/dialogs/DialogFields.h"
#include "ui/drag/CDragCats.h"
#include "ui/text/CToggleWind.h"
#include "util/help/HelpLauncher.h"

namespace supplierpane {

constexpr long kSupplierFunction = 4004;
constexpr long kCmdHelp = 1998;
constexpr long kCmdGetInfo = 2002;
constexpr short kHelpChapter = 112;
constexpr short kHelpSection = 90;
constexpr unsigned long kLogSupplier = 128;
constexpr long kTableBorder = 15;
constexpr long kCodeLabelItem = 7;
constexpr short kNameFont = 3;
constexpr short kNameSize = 12;
constexpr short kNameIndent = 18;
constexpr short kSelectionFlags = 4;
constexpr OSType kFlavourContactLinks = FourCC("HFcn");
// The page's size before scaling, as every page of the product window.
constexpr long kPageWidth = 212;
constexpr long kPageHeight = 240;

bool MaySee(long id) {
  CPropsDoc* props = gKeelixApp ? gKeelixApp->GetPropsDoc() : nullptr;
  return !props || !props->Privileges() || props->Privileges()->CanSee(id, false);
}

CPane* PaneOf(CView* view) { return view ? dynamic_cast<CPane*>(view) : nullptr; }

}  // namespace supplierpane

namespace sp = supplierpane;

// ---- CSupplierPane

CSupplierPane::CSupplierPane(CPriceInfoDoc* doc, CPriceList* list, CToggleWind* window, CPriceObject* copy)
    : CTogglePane(kSupplierPageTemplate, window->GetViewPane(), window, sp::kPageWidth, sp::kPageHeight),
      doc(doc),
      list(list),
      copy(copy) {
  for (short item : {kSupplierNameItem, kSupplierPurchaseItem, kSupplierCodeItem}) SetFieldReqd(this, item, false);
  CPane* name = sp::PaneOf(FindMyViewByID(kSupplierNameItem));
  auto* scroll = dynamic_cast<CScrollPane*>(FindMyViewByID(kSupplierTableItem));
  if (!name || !scroll) Failure(plat::resNotFound, 0);
  name->SetSizing(sizELASTIC, sizFIXEDTOP);
  if (CPane* purchase = sp::PaneOf(FindMyViewByID(kSupplierPurchaseItem))) purchase->SetSizing(sizELASTIC, sizELASTIC);
  // The description takes what the page gains in height; the code and
  // its label stay below it.
  for (long item : {kSupplierCodeItem, sp::kCodeLabelItem})
    if (CPane* below = sp::PaneOf(FindMyViewByID(item))) below->SetSizing(sizFIXEDLEFT, sizFIXEDBOTTOM);
  // The table takes the name field's place: one of the two shows at a time.
  long h = 0, v = 0;
  name->GetEnclPosition(&h, &v);
  scroll->Place(h, v, false);
  scroll->SetSizing(sizELASTIC, sizFIXEDTOP);
  // The table must exist before CheckSupplierMode runs, which reaches the scroll pane through it.
  // It works on the copy's own list, not on a duplicate, so a link dropped on the page belongs to
  // the product copy at once.
  table = new CSupplierTable(scroll, this, copy->GetSupplierList());
  FitToEnclosure(true, true);
  // Forced, because what the template shows at first need not match the product's links.
  CheckSupplierMode(true);
}

CSupplierPane::~CSupplierPane() = default;

void* CSupplierPane::GetBasedOn(short classId) {
  return classId == kClassCSupplierPane ? this : CTogglePane::GetBasedOn(classId);
}

bool CSupplierPane::IsListMode() const {
  CView* scroll = table ? table->GetEnclosure() : nullptr;
  return scroll && scroll->IsVisible();
}

void CSupplierPane::DisplayData() {
  SetFieldContent(this, kSupplierPurchaseItem, static_cast<const char*>(copy->GetPurchaseDescription()));
  SetFieldContent(this, kSupplierCodeItem, static_cast<const char*>(copy->GetSupplierProdCode()));
  SetFieldContent(this, kSupplierNameItem, static_cast<const char*>(copy->GetSupplier()));
  CheckSupplierMode(false);
}

void CSupplierPane::CollectData() {
  CObjectList* links = copy->GetSupplierList();
  // The links decide which form is stored. With two links and a name still in the field, the name
  // is emptied in both field and copy; with no links the typed text is stored.
  if (links->IsEmpty()) {
    copy->SetSupplier(GetFieldCString(this, kSupplierNameItem));
  } else {
    // A product with supplier links keeps no typed name.
    SetFieldContent(this, kSupplierNameItem, "");
    copy->SetSupplier(CString(""));
  }
  copy->SetPurchaseDescription(GetFieldCString(this, kSupplierPurchaseItem));
  copy->SetSupplierProdCode(GetFieldCString(this, kSupplierCodeItem));
}

void CSupplierPane::DoCommand(long command) {
  if (command == sp::kCmdHelp) {
    GoToHelp(sp::kHelpChapter, sp::kHelpSection, 0);
    return;
  }
  CTogglePane::DoCommand(command);
}

// Compares the scroll pane's visibility with the list and swaps the views where they disagree: the
// first link dropped brings up the table, the last one deleted brings back the field. The rights
// are applied on every call that finds both views, swapped or not.
void CSupplierPane::CheckSupplierMode(bool force) {
  CPane* name = sp::PaneOf(FindMyViewByID(kSupplierNameItem));
  CPane* scroll = table ? sp::PaneOf(table->GetEnclosure()) : nullptr;
  if (!name || !scroll) return;
  const bool listMode = !copy->GetSupplierList()->IsEmpty();
  if (force || scroll->IsVisible() != listMode) {
    if (listMode) {
      // The input focus has to leave a view before it is hidden, or typing would go on into a
      // field that no longer shows; the page takes it instead.
      if (ViewContainsGopher(name)) BecomeGopher(true);
      name->Hide();
      scroll->Show();
      SetFieldContent(this, kSupplierNameItem, "");
    } else {
      if (ViewContainsGopher(scroll)) BecomeGopher(true);
      name->Show();
      scroll->Hide();
    }
    Refresh();
  }
  const bool canSee = sp::MaySee(sp::kSupplierFunction);
  const bool canChange = list->CanChangeFile(sp::kSupplierFunction, false);
  SetFieldPrivs(name, canSee, canChange);
  SetFieldPrivs(scroll, canSee, canChange);
  if (!canSee) SetFieldVisible(this, kSupplierRightsItem, false);
}

CDBObject* CSupplierPane::Install1Clone(unsigned short classTag, Point*, long*, CDBStream* stream) {
  // A refused tag returns before the stream is touched. Once SetClipData has run, the stream has
  // moved past the object even if the link is then turned down.
  if (classTag != kTagCAddressHotLink && classTag != kTagCFileHotLink) return nullptr;
  if (!stream || !table) return nullptr;
  std::unique_ptr<CDBObject> made(MakeLinkObject(classTag, 0));
  auto* link = dynamic_cast<CFileHotLink*>(made.get());
  if (!link) return nullptr;
  // Read before the right is asked, so that the drag's stream stays in
  // step whatever the answer; a failing read goes on up.
  link->SetClipData(stream);
  if (!list->CanChangeFile(sp::kSupplierFunction, true)) return nullptr;
  // The file type is known only after the link has been read, hence the late check. Until the
  // release below, a link turned down is freed by the unique_ptr.
  const OSType type = link->GetFileType();
  if (type != kCustFileType && type != kGroupFileType) return nullptr;
  CObjectList* links = copy->GetSupplierList();
  made.release();
  // With five links, a drop on row 2 inserts at position 3 and one on row 5 at position 6; a drop
  // row of 0, or one past the list such as 7, appends.
  const long drop = table->GetDropLine();
  if (drop > 0 && links->GetNumItems() >= drop)
    links->InsertAt(link, drop + 1);
  else
    links->Append(link);
  CheckSupplierMode(false);
  table->SelectObject(link, false, true);
  table->ScrollToSelection();
  doc->LogPageChange(sp::kLogSupplier);
  return link;
}

bool CSupplierPane::DragIsValid(Point, CDragCats* drag) {
  return drag && ReallyVisible() && drag->HasClipType(sp::kFlavourContactLinks);
}

void CSupplierPane::DragNotValid(CDragCats* drag) {
  if (table && table->ReallyVisible()) table->DragNotValid(drag);
}

// ---- CSupplierTable

CSupplierTable::CSupplierTable(CScrollPane* scroll, CSupplierPane* page, CObjectList* links)
    : CDragTable(scroll, page, 10, 10, 0, 0, sizELASTIC, sizELASTIC), page(page) {
  scroll->InstallPanorama(this);
  FitToEnclosure(true, true);
  SetDragClipType(sp::kFlavourContactLinks);
  SetSelectionFlags(sp::kSelectionFlags);
  SetDblClickCmd(sp::kCmdGetInfo);
  SetPermissions(true, true, true);
  useDeleteTask = false;
  new CAdornBorder(this, scroll, sp::kTableBorder);
  SetDefaultsScale(short(GUIScaleDownSize(width)), kRowHeight);
  SetObjectList(links);
}

// The list is the product copy's, so the table lets go of it before the base destructor runs.
CSupplierTable::~CSupplierTable() { SetObjectList(nullptr); }

void CSupplierTable::ChangeSize(Rect* delta, bool redraw) {
  CDragTable::ChangeSize(delta, redraw);
  // The column follows the table's width. SetColWidthScale is given an unscaled width, hence the
  // scaling down first; a size change before the column exists has nothing to adjust.
  if (GetColCount() >= 1) SetColWidthScale(0, short(GUIScaleDownSize(width)));
}

CString CSupplierTable::RowText(CDBObject* link) {
  auto* hot = dynamic_cast<CHotLink*>(link);
  if (!hot) return CString();
  std::string text = StdString(hot->GetName());
  // A row has room for one line: "North\rSouth" shows as "North South", and a return followed by a
  // line feed leaves two blanks.
  std::replace(text.begin(), text.end(), '\r', ' ');
  std::replace(text.begin(), text.end(), '\n', ' ');
  return CString(text.c_str());
}

void CSupplierTable::DrawCell(TableCell cell, Rect* r) {
  CDBObject* link = GetRowsObject(cell.v);
  if (!link) return;
  Rect icon;
  SetIconRect(&icon, short(r->left + 1), short(r->top + 1), false);
  plat::PlotIconID(&icon, 0, 0, kLinkIcon);
  plat::TextFont(sp::kNameFont);
  plat::TextSize(short(GUIScaleSize(sp::kNameSize)));
  plat::TextFace(plat::Style(0));
  // At a scale of one the text starts 18 + 2 = 20 pixels from the cell's left edge; the 2 is not
  // scaled. In a column narrower than that r->right - h turns negative, so the width is held at 0.
  const short h = short(r->left + GUIScaleSize(sp::kNameIndent) + 2);
  Str255 cut = {};
  plat::SetPString(cut, StdString(RowText(link)), 255);
  TruncStringWidth(cut, short(std::max<long>(r->right - h, 0)));
  plat::MoveTo(h, short(r->bottom - textDescentGap - 1));
  plat::DrawText(plat::PStringView(cut));
}

bool CSupplierTable::GetDragClipGuff(CString& text, short* iconID) {
  // With several rows selected, the first one alone gives the drag its text and icon.
  TableCell cell{0, 0};
  if (!FirstSelected(&cell)) return false;
  CDBObject* link = GetRowsObject(cell.v);
  if (!link) return false;
  text = RowText(link);
  if (iconID) *iconID = kLinkIcon;
  return true;
}

bool CSupplierTable::DoObjectGetInfo(CDBObject* link) {
  auto* hot = dynamic_cast<CFileBaseHotLink*>(link);
  if (!hot) return false;
  return hot->OpenLink() != nullptr;
}

// Takes a link of the table's own list, removes it and deletes it, so the caller's pointer is dead
// once true comes back. Clearing the last link makes CheckSupplierMode bring the name field back.
bool CSupplierTable::DoObjectClear(CDBObject* link) {
  if (!link || !objectList || !objectList->Contains(link)) return false;
  CObjectList* links = objectList;
  links->Remove(link);
  delete link;
  if (page) {
    page->GetInfoDoc()->LogPageChange(sp::kLogSupplier);
    page->CheckSupplierMode(false);
  }
  return true;
}
