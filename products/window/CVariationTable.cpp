/*
 * Lists a product's variations and properties in two tables and writes edits straight back into
 * the product's own lists. The variation table keeps a flat list of row objects, rebuilt by
 * BuildList and then kept in step by each insert, move and removal, so every change touches both
 * the product's list and the rows. Selecting a single header makes it the edited row; its name and
 * flag live in the page's controls until CollectLine stores them, which happens before the
 * selection changes. The property table has no row objects and shows the product's list directly,
 * looking up each name in the office definitions.
 */
#include "products/window/CVariationTable.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/CKeelixApp.h"
#include "catalogue/records/CatalogueIds.h"
#include "contacts/records/CCustProp.h"
#include "contacts/window/CChooseProp.h"
#include "documents/office/CPropsDoc.h"
#include "framework/core/Failures.h"
#include "framework/core/GUIScale.h"
#include "framework/core/PStrings.h"
#include "framework/menus/CBartender.h"
#include "framework/menus/CBartenderQ.h"
#include "framework/views/CScrollPane.h"
#include "platform/draw/Draw.h"
#include "platform/draw/Fonts.h"
#include "platform/resources/Resources.h"
#include "platform/text/Utf8.h"
#include "prefs/CLocale.h"
#include "prefs/PrefsIds.h"
#include "products/records/CPriceList.h"
#include "products/records/CPriceObject.h"
#include "products/records/CProdProp.h"
#include "products/records/CProdVariation.h"
#include "products/window/CNewVariation.h"
#include "products/window/CPriceInfoDoc.h"
#include "products/window/CVariationInfo.h"
#include "quotes/records/CQuoteEntry.h"
#include "store/stream/CDBStream.h"
#include "ui/controls/CAdornBorder.h"
#include "ui/controls/DrawUtils.h"
#include "ui/dialogs/StandardDialogs.h"
#include "util/files/FileRefs.h"
#include "util/text/NumberText.h"

namespace variation_table {

// Sizes from here to kBaselineAboveBottom are unscaled; they pass through the GUI scale calls
// where they are used, so a new use has to scale them too.
constexpr short kVarRowHeight = 14;
constexpr short kVarTableBorder = 15;
constexpr short kMarkWidth = 15;
constexpr short kLineWidth = 60;
constexpr short kVarTextSize = 9;
constexpr short kTextLeft = 2;
constexpr short kBaselineAboveBottom = 3;
constexpr short kGenevaFont = 3;

// Tags for drag and paste. The variation table accepts the first three and drags out as
// kFlavorVariation; the property table accepts the last two and drags out as kFlavorPropDefs.
constexpr unsigned long kFlavorVariation = FourCC("VarG");
constexpr unsigned long kFlavorProduct = FourCC("PceO");
constexpr unsigned long kFlavorCatalogue = FourCC("CatO");
constexpr unsigned long kFlavorPropDefs = FourCC("CPrp");
constexpr unsigned long kFlavorPropValues = FourCC("CPrv");

// Both tables answer these two commands, each for its own kind of object.
constexpr long kCmdVarNew = 2000;
constexpr long kCmdVarGetInfo = 2002;
// The Edit menu's names of the page's objects (list 2015).
constexpr short kKindVariation = 36;
constexpr short kKindProperty = 24;

// A quote line's link to its product broke, was made, its price type
// changed, or its stored prices changed: its row shows other values.
constexpr long kReasonLineRedrawn[] = {kReasonProductLinkLost, kReasonProductLinked, kReasonPriceTypeChanged, 2028};

// Texts.
constexpr short kUntitledList = 128;
constexpr short kUntitledIndex = 5;
// The next two constants are indexes into this list, as kNoDefinition is into kFieldTexts and the
// two after kPageTexts are into that one.
constexpr short kVarMessages = 2060;
constexpr short kTooManyVariations = 14;
constexpr short kMatrixMark = 20;
constexpr short kFieldTexts = 2073;
constexpr short kNoDefinition = 70;
constexpr short kPageTexts = 1095;
constexpr short kListNotOpen = 3;
constexpr short kNotInList = 4;
// An index into prefs::kMoneyTextList, not into the page texts above it.
constexpr short kMoneyNotAvailable = 13;

std::string Text(short list, short index) { return plat::IndString(list, index); }

std::string Std(const CString& text) { return std::string(static_cast<const char*>(text)); }

// Draws `text` at the cell's left, cut to `width` pixels.
void DrawCut(const std::string& text, const Rect& r, short width) {
  // The text becomes a Pascal string, whose first byte is its length, so it is first cut to 255
  // bytes without splitting a UTF-8 character. The pixel cut allows for the left inset: at scale 1
  // a 60 pixel cell leaves 58 for text. A cell narrower than the inset gets width 0, not a
  // negative one.
  if (text.empty()) return;
  Str255 cut;
  plat::SetPString(cut, plat::Utf8Cut(text, 255));
  TruncStringWidth(cut, short(std::max<long>(width - GUIScaleSize(kTextLeft), 0)));
  plat::MoveTo(short(r.left + GUIScaleSize(kTextLeft)), short(r.bottom - GUIScaleSize(kBaselineAboveBottom)));
  plat::DrawText(std::string(reinterpret_cast<const char*>(cut + 1), cut[0]));
}

// Null when there is no application object, so callers test the result before looking up a
// definition.
CPropsDoc* VariationOfficeProps() { return gKeelixApp ? gKeelixApp->GetPropsDoc() : nullptr; }

// The price type whose prices the product window shows.
long ShownPriceType(CPriceList* list) { return list ? list->ResolvePriceID(list->GetCurrentPriceID()) : 1; }

// The not-available value is tested before any rounding or formatting and shows as a text of its
// own. Without a locale the rounded number is written plainly.
std::string MoneyText(double value) {
  if (IsMoneyNA(value)) return Text(prefs::kMoneyTextList, kMoneyNotAvailable);
  CLocale* locale = CLocale::Current();
  if (!locale) return std::to_string(RoundMoney(value));
  return locale->Money2CString(RoundMoney(value), true);
}

std::string QuantityText(double quantity) {
  CLocale* locale = CLocale::Current();
  // Without a locale the standard conversion gives six decimals: 2.5 reads 2.500000.
  if (!locale) return std::to_string(quantity);
  return locale->Double2CString(quantity, false);
}

// New always offered, and the Edit menu naming the table's kind of object;
// false where there is no menu bar to update.
bool OfferNewOf(short kind) {
  // CVariationTable::UpdateMenus relies on this false to stop before it uses gBartender itself. A
  // menu bar that is not a CBartenderQ still gets New enabled, but no object name.
  if (!gBartender) return false;
  gBartender->EnableCmd(kCmdVarNew);
  if (auto* named = dynamic_cast<CBartenderQ*>(gBartender)) named->SetEditObjectType(kind, 1, false);
  return true;
}

}  // namespace variation_table


// ---- Sources of lines.

CPriceObject* FindLineSource(CQuoteEntry* line) {
  using namespace variation_table;
  // A direct link to the product answers at once. Only without one is the price list looked up by
  // the line's file reference and searched by product code, where a product marked deleted counts
  // as not found.
  if (!line || !line->HasASourceDocument()) return nullptr;
  if (CDBEventObj* linked = line->GetSourceProduct()) return dynamic_cast<CPriceObject*>(linked);
  FileRef ref{};
  line->GetFileSpec(&ref);
  CPriceList* list = OpenPriceListOf(ref);
  if (!list) return nullptr;
  CPriceObject* product = list->FindByCode(line->GetProdCode());
  return product && !product->GetResState(kResStateDeleted) ? product : nullptr;
}

// Looks for the source first, and only when that fails asks whether the price list is open, which
// decides between the two messages. An empty result therefore means either no source document or a
// source that was found.
CString CheckSourceStatus(CQuoteEntry* line) {
  using namespace variation_table;
  if (!line || !line->HasASourceDocument() || FindLineSource(line)) return CString();
  FileRef ref{};
  line->GetFileSpec(&ref);
  return CString(Text(kPageTexts, OpenPriceListOf(ref) ? kNotInList : kListNotOpen).c_str());
}

// Adds to the count and never resets it, so the caller sets it to zero before walking the
// variations. A null variation or count is ignored.
void CountMatrix(CProdVariation* variation, long* count) {
  using namespace variation_table;
  if (variation && count && variation->GetFlag()) ++*count;
}

bool CVariationTable_FindLine(CVariationLine* row, CQuoteEntry* line) { return row && row->GetLine() == line; }

// ---- Rows.

CVariationLine::CVariationLine(CProdVariation* aVariation, CQuoteEntry* aLine) : variation(aVariation), line(aLine) {}

// DoObjectClear and DoObjectGetInfo ask for this class id before they cast, so an object that is
// not a row is turned away there.
void* CVariationLine::GetBasedOn(short classId) {
  using namespace variation_table;
  return classId == kClassCVariationLine ? this : CDBObject::GetBasedOn(classId);
}

void CVariationLine::GetClipData(CDBStream* stream) {
  using namespace variation_table;
  if (line) line->GetClipData(stream);
  else if (variation) variation->GetClipData(stream);
}

// ---- The variation table.

CVariationTable::CVariationTable(CScrollPane* pane, CVariationInfo* aPage, CPriceInfoDoc* aDoc, CPriceObject* aProduct,
                                 CPriceList* aList)
    : CDragTable(pane, pane, 10, 10, 0, 0, sizELASTIC, sizELASTIC),
      rows(std::make_unique<CObjectList>(true, false, false, false)),
      page(aPage),
      doc(aDoc),
      product(aProduct),
      list(aList) {
  using namespace variation_table;
  pane->InstallPanorama(this);
  FitToEnclosure(true, true);
  new CAdornBorder(this, pane, kVarTableBorder);  // installs itself on the pane
  SetDefaultsScale(10, kVarRowHeight);
  // Tops the table up to three columns: mark or header text, quantity with code, and name with
  // price.
  if (GetColCount() < 3) AddCol(short(3 - GetColCount()), short(GetColCount() - 1));
  SetObjectType(kKindVariation);
  SetDragClipType(kFlavorVariation);
  for (unsigned long type : {kFlavorVariation, kFlavorProduct, kFlavorCatalogue}) AddPasteType(type);
  SetDblClickCmd(kCmdVarGetInfo);
  SetPermissions(true, true, true);
  useDeleteTask = false;
  if (doc) SetPasteDoc(doc);
  // The first two widths must be set before FitLastColumn, which subtracts them from the table's
  // width.
  SetColWidthScale(0, kMarkWidth);
  SetColWidthScale(1, kLineWidth);
  FitLastColumn();
  // The base class gets a plain pointer to the list that `rows` owns, so the destructor has to
  // take it back before the list goes.
  SetObjectList(rows.get());
  BuildList();
}

CVariationTable::~CVariationTable() {
  // Nothing is collected any more: the product may be gone already.
  editedRow = 0;
  page = nullptr;
  // Members are destroyed before the base class destructor runs, so the base class must let go of
  // the list here.
  SetObjectList(nullptr);
  // The rows are deleted directly and not through RemoveRowAt, which would cancel dependencies on
  // quote lines that may no longer exist.
  rows->DisposeItems();
}

// Call this while the product's quote lines still exist, since RemoveRowAt cancels the dependency
// on each of them. With the page pointer cleared CollectLine returns early, and with the product
// cleared a later BuildList leaves the table empty.
void CVariationTable::ForgetProduct() {
  editedRow = 0;
  page = nullptr;
  while (rows->GetNumItems() > 0) RemoveRowAt(rows->GetNumItems());
  product = nullptr;
}

// At scale 1 a table 300 pixels wide gives column 2 the remaining 300 - 15 - 60 = 225. When the
// first two columns already fill the width, it keeps 1 pixel.
void CVariationTable::FitLastColumn() {
  const long rest = width - GetColWidth(0) - GetColWidth(1);
  SetColWidth(2, short(std::max<long>(rest, 1)));
}

void CVariationTable::ChangeSize(Rect* delta, bool redraw) {
  CDragTable::ChangeSize(delta, redraw);
  // A resize that comes before the constructor has added its columns finds no column 2 to fit.
  if (GetColCount() > 2) FitLastColumn();
}

void* CVariationTable::GetBasedOn(short classId) {
  using namespace variation_table;
  return classId == kClassCVariationTable ? this : CDragTable::GetBasedOn(classId);
}

// Turns a table row counted from 0 into a list position counted from 1: row 0 is NthItem(1).
// Outside the list the result is null. The cast holds because InsertRow is the way rows enter the
// list and it takes only CVariationLine objects.
CVariationLine* CVariationTable::GetRow(long row) {
  using namespace variation_table;
  if (row < 0 || row >= rows->GetNumItems()) return nullptr;
  return static_cast<CVariationLine*>(rows->NthItem(row + 1));
}

CProdVariation* CVariationTable::GetEditedVariation() {
  using namespace variation_table;
  // editedRow counts from 1 and GetRow from 0, hence the subtraction.
  CVariationLine* row = editedRow > 0 ? GetRow(editedRow - 1) : nullptr;
  return row ? row->GetVariation() : nullptr;
}

// Compares pointers, so two variations with the same name stay distinct. Callers that store the
// result in editedRow add 1, which turns the -1 for not found into 0, the value for no edited row.
long CVariationTable::FindRow(CProdVariation* variation, CQuoteEntry* line) {
  using namespace variation_table;
  for (long r = 0; r < rows->GetNumItems(); ++r) {
    CVariationLine* row = GetRow(r);
    if (row->GetVariation() == variation && row->GetLine() == line) return r;
  }
  return -1;
}

// `at` counts from 1, and positions outside the list are pulled to its start or end. Depending on
// the line is what brings its price and link changes to ProviderChanged; a header has no line to
// depend on.
void CVariationTable::InsertRow(long at, CVariationLine* row) {
  using namespace variation_table;
  rows->InsertAt(row, std::clamp<long>(at, 1, rows->GetNumItems() + 1));
  if (CQuoteEntry* line = row->GetLine()) DependUpon(line);
}

// `index` counts from 1. The dependency made by InsertRow is cancelled while the row can still
// name its line. Only the row is deleted; the line and variation stay with the product.
void CVariationTable::RemoveRowAt(long index) {
  using namespace variation_table;
  auto* row = static_cast<CVariationLine*>(rows->NthItem(index));
  if (CQuoteEntry* line = row->GetLine()) CancelDependency(line);
  rows->DeleteItem(index);
  delete row;
}

void CVariationTable::BuildList() {
  using namespace variation_table;
  // Reset before the rows go, since the number would otherwise point at whatever row takes that
  // place.
  editedRow = 0;
  while (rows->GetNumItems() > 0) RemoveRowAt(rows->GetNumItems());
  if (!product) return;
  CObjectList* variations = product ? product->GetVariations() : nullptr;
  // A variation A with lines x and y followed by an empty variation B gives the rows A, x, y, B.
  // Other methods count on this order: a header is directly followed by its own lines.
  for (long v = 1; variations && v <= variations->GetNumItems(); ++v) {
    auto* variation = static_cast<CProdVariation*>(variations->NthItem(v));
    InsertRow(rows->GetNumItems() + 1, new CVariationLine(variation, nullptr));
    for (long l = 1; l <= variation->GetNumItems(); ++l)
      InsertRow(rows->GetNumItems() + 1,
                new CVariationLine(variation, static_cast<CQuoteEntry*>(variation->NthItem(l))));
  }
}

// ---- Drawing.

std::string CVariationTable::GetCellText(TableCell cell, short /*width*/) {
  using namespace variation_table;
  // DrawCell relies on a missing row giving empty text.
  CVariationLine* row = GetRow(cell.v);
  if (!row) return {};
  if (row->IsHeader()) {
    if (cell.h != 0) return {};
    CProdVariation* variation = row->GetVariation();
    std::string text = Std(variation->GetVariationName());
    if (text.empty()) text = Text(kUntitledList, kUntitledIndex);
    if (variation->GetFlag()) text += Text(kVarMessages, kMatrixMark);
    return text;
  }
  CQuoteEntry* line = row->GetLine();
  // Quantity and product code share column 1; the name and the price or status share column 2, and
  // column 0 of a line stays empty.
  if (cell.h == 1) return QuantityText(line->GetQty()) + " " + Std(line->GetProdCode());
  if (cell.h != 2) return {};
  std::string text = Std(line->GetName()) + " ";
  const CString status = CheckSourceStatus(line);
  if (!status.IsEmpty()) return text + Std(status);
  const long type = ShownPriceType(list);
  CPriceObject* source = FindLineSource(line);
  // After an empty status, a null source can only mean that the line has no source document, so
  // the line's own stored price is shown. Otherwise the price is read from the product itself and
  // follows its changes.
  return text + MoneyText(source ? source->GetRetail(type) : line->GetListValue(type));
}

short CVariationTable::GetCellFace(TableCell cell) {
  CVariationLine* row = GetRow(cell.v);
  if (!row || !row->IsHeader()) return 0;
  return row->GetVariation()->GetVariationName().IsEmpty() ? plat::italic : plat::bold;
}

void CVariationTable::DrawCell(TableCell cell, Rect* r) {
  using namespace variation_table;
  const std::string text = GetCellText(cell, 0);
  if (text.empty()) return;
  plat::TextFont(kGenevaFont);
  GUITextSize(kVarTextSize);
  plat::TextFace(plat::Style(GetCellFace(cell)));
  short width = short(r->right - r->left);
  // The row is known to exist here, because a missing one has already returned with empty text.
  if (GetRow(cell.v)->IsHeader()) {
    // The header's text runs across the whole row.
    LongRect frame;
    GetFrame(&frame);
    width = short(frame.right - r->left);
  }
  DrawCut(text, *r, width);
  plat::TextFace(plat::Style(0));
}

// ---- Selecting.

void CVariationTable::SelectRect(TableRange* cells, bool extend, bool redraw) {
  using namespace variation_table;
  // While ShiftMatrixDown is moving rows, a selection change goes straight to the base class.
  // Collecting here would use row numbers in flux and could start a second shift inside the first.
  if (moving) {
    CDragTable::SelectRect(cells, extend, redraw);
    return;
  }
  // The controls must be read before the selection moves on, because ShowVariationItems below
  // replaces what they hold.
  CollectLine();
  CDragTable::SelectRect(cells, extend, redraw);
  TableCell cell{0, 0};
  CVariationLine* row = FirstSelected(&cell) ? GetRow(cell.v) : nullptr;
  // Only a header selected alone can be edited. With a quote line first in the selection, or
  // several rows selected, the page's controls are hidden.
  if (row && row->IsHeader() && !HasMultipleSelections()) {
    editedRow = cell.v + 1;
    if (page) page->ShowVariationItems(row->GetVariation());
  } else {
    editedRow = 0;
    if (page) page->ShowVariationItems(nullptr);
  }
}

void CVariationTable::DeselectRect(TableRange* cells, bool redraw) {
  using namespace variation_table;
  if (!moving) {
    // Collects before editedRow is cleared; afterwards there would be no variation to write to.
    CollectLine();
    editedRow = 0;
    if (page) page->ShowVariationItems(nullptr);
  }
  CDragTable::DeselectRect(cells, redraw);
}

// Does nothing when no header is being edited or the page has been let go. Otherwise it compares
// the controls with the variation and writes only when the name or flag differs, so merely moving
// through the rows causes no redraw.
void CVariationTable::CollectLine() {
  using namespace variation_table;
  CProdVariation* variation = GetEditedVariation();
  if (!variation || !page) return;
  const CString name = page->GetNameText();
  const bool matrix = page->GetMatrixOn();
  // The stored flag is reduced to on or off first, so any non-zero value equals a pressed button.
  const bool flagChanged = (variation->GetFlag() != 0) != matrix;
  if (std::string(static_cast<const char*>(name)) == Std(variation->GetVariationName()) && !flagChanged) return;
  variation->SetVariationName(name);
  variation->SetFlag(matrix ? 1 : 0);
  // Needed when the flag is cleared as well as when it is set: with X, A, B where A and B are
  // flagged, clearing B must bring A behind it, giving X, B, A.
  if (flagChanged) ShiftMatrixDown();
  // The shift may have moved the header, so its row is looked up again by variation.
  const long row = FindRow(variation, nullptr);
  editedRow = row + 1;
  if (row >= 0) RefreshObjectRow(GetRow(row));
}

// ---- Adding.

void CVariationTable::AddVariation(CProdVariation* variation, long row) {
  using namespace variation_table;
  CObjectList* variations = product->GetVariations();
  // A product with 49 variations takes one more; with 50 it refuses. The object belongs to this
  // method from the call on, so a refused one is deleted here and callers must not use it
  // afterwards.
  if (variations->GetNumItems() >= kMaxVariations) {
    delete variation;
    const std::string text = ReplaceParam(Text(kVarMessages, kTooManyVariations), std::to_string(kMaxVariations), 0);
    Str255 message;
    plat::SetPString(message, plat::Utf8Cut(text, 255));
    AlertDialog(message);
    Failure(kFailCancelled, 0);
  }
  // Logged only after the limit test, so a refused variation leaves no change behind.
  if (doc) doc->LogPageChange(kProductLogVariation);
  const long last = rows->GetNumItems() - 1;
  // A row past the end or below -1 means the last row, while -1 itself means before everything. In
  // an empty table both come to -1.
  if (row > last || row < -1) row = last;
  long headersAbove = 0;
  for (long r = 0; r <= row; ++r)
    if (GetRow(r)->IsHeader()) ++headersAbove;
  // For rows A, a1, B, b1 and row 1, one header lies at or above it, so the new variation becomes
  // number 2, between A and B. The next variation is then number 3, B, whose row 2 gives list
  // position 3 for the new header, just after a1.
  variations->InsertAt(variation, headersAbove + 1);
  // The header goes below the rows of the variation before it, never
  // between a header and its lines.
  long at = rows->GetNumItems() + 1;
  if (headersAbove + 2 <= variations->GetNumItems()) {
    auto* next = static_cast<CProdVariation*>(variations->NthItem(headersAbove + 2));
    at = FindRow(next, nullptr) + 1;
  }
  auto* header = new CVariationLine(variation, nullptr);
  // Deselecting comes before the insertion, while row numbers still match the rows.
  DeselectAll(true);
  InsertRow(at, header);
  for (long l = 1; l <= variation->GetNumItems(); ++l)
    InsertRow(at + l, new CVariationLine(variation, static_cast<CQuoteEntry*>(variation->NthItem(l))));
  SelectObject(header, false, true);
  ScrollToSelection();
  // Rows moved under the old selection's highlight.
  Refresh();
}

void CVariationTable::AddVariationRef(CQuoteEntry* line, long afterRow) {
  using namespace variation_table;
  if (doc) doc->LogPageChange(kProductLogVariation);
  // A line cannot stand without a header above it, so an empty table gets a variation first, and
  // its header, row 0, becomes the row to insert after.
  if (rows->GetNumItems() == 0) {
    AddVariation(new CProdVariation, -1);
    afterRow = 0;
  }
  if (afterRow < 0 || afterRow >= rows->GetNumItems()) afterRow = rows->GetNumItems() - 1;
  CVariationLine* at = GetRow(afterRow);
  CProdVariation* variation = at->GetVariation();
  line->SetVariationLine(true);
  // Offset counts from 0 and InsertAt from 1, so the place after a line is its offset plus 2. For
  // header A with lines x and y and afterRow 1, x has offset 0: the new line becomes number 2 in
  // the variation, and its row goes to list position 3, between x and y.
  if (at->IsHeader()) variation->InsertAt(line, 1);
  else variation->InsertAt(line, variation->Offset(at->GetLine()) + 2);
  DeselectAll(true);
  auto* row = new CVariationLine(variation, line);
  InsertRow(afterRow + 2, row);
  SelectObject(row, false, true);
  ScrollToSelection();
  Refresh();
}

void CVariationTable::ShiftMatrixDown() {
  using namespace variation_table;
  // Remembered as a pointer because its row number may no longer be right after the moves.
  CProdVariation* edited = GetEditedVariation();
  moving = true;
  try {
    CObjectList* variations = product->GetVariations();
    // The flagged variations are gathered before any is moved. Moving them during the walk would
    // skip the one that slides into the gap and meet the moved one again at the end.
    std::vector<CProdVariation*> flagged;
    for (long v = 1; v <= variations->GetNumItems(); ++v) {
      auto* variation = static_cast<CProdVariation*>(variations->NthItem(v));
      if (variation->GetFlag()) flagged.push_back(variation);
    }
    for (CProdVariation* variation : flagged) {
      // Sending each to the end in turn keeps their order: A, B, C with A and C flagged becomes B,
      // C, A and then B, A, C.
      variations->MoveToIndex(variation, variations->GetNumItems());
      std::vector<CVariationLine*> own;
      for (long r = 0; r < rows->GetNumItems(); ++r)
        if (GetRow(r)->GetVariation() == variation) own.push_back(GetRow(r));
      // The rows follow in their old order, so the header still comes first with its lines after
      // it.
      for (CVariationLine* row : own) rows->MoveToIndex(row, rows->GetNumItems());
    }
  } catch (...) {
    // The mark has to be cleared on failure too, or later selections would no longer collect or
    // show the edited header.
    moving = false;
    throw;
  }
  moving = false;
  ScrollToSelection();
  Refresh();
  if (edited) editedRow = FindRow(edited, nullptr) + 1;
}

// ---- Clearing and Get Info.

bool CVariationTable::DoObjectClear(CDBObject* obj) {
  using namespace variation_table;
  // Handles a null object and any object that is not a row by returning false, with nothing
  // changed or logged.
  auto* row = static_cast<CVariationLine*>(obj ? obj->GetBasedOn(kClassCVariationLine) : nullptr);
  if (!row) return false;
  CProdVariation* variation = row->GetVariation();
  const long index = rows->Offset(row) + 1;
  if (index < 1) return false;
  if (doc) doc->LogPageChange(kProductLogVariation);
  if (CQuoteEntry* line = row->GetLine()) {
    // The row goes first, because removing it still needs the line to cancel the dependency; only
    // then is the line taken out of the variation and deleted.
    RemoveRowAt(index);
    variation->Remove(line);
    delete line;
    return true;
  }
  if (editedRow) {
    // Ends the edit without collecting, so that nothing is written to the variation about to be
    // deleted.
    editedRow = 0;
    if (page) page->ShowVariationItems(nullptr);
  }
  // `index` counts from 1 but GetRow from 0, so GetRow(index) is the row just below the header.
  // The lines are removed from there until another variation begins, and the header last, all
  // before the variation is deleted.
  while (index + 1 <= rows->GetNumItems() && GetRow(index)->GetVariation() == variation)
    RemoveRowAt(index + 1);
  RemoveRowAt(index);
  product->GetVariations()->Remove(variation);
  delete variation;
  return true;
}

bool CVariationTable::DoObjectGetInfo(CDBObject* obj) {
  using namespace variation_table;
  auto* row = static_cast<CVariationLine*>(obj ? obj->GetBasedOn(kClassCVariationLine) : nullptr);
  if (!row || row->IsHeader()) return false;
  EditLine(row);
  return true;
}

// A line whose product is found opens that product's own window and is not changed here. Otherwise
// the user edits a copy, so cancelling leaves the line as it was.
void CVariationTable::EditLine(CVariationLine* row) {
  using namespace variation_table;
  CQuoteEntry* line = row->GetLine();
  if (CPriceObject* source = FindLineSource(line)) {
    source->OpenInfoDoc(source->GetPriceList(), true);
    return;
  }
  std::unique_ptr<CQuoteEntry> edited(line->Copy());
  bool group = false;
  if (!AskNewVariation(edited.get(), false, &group)) return;
  CProdVariation* variation = row->GetVariation();
  auto* replacement = edited->Copy();
  replacement->SetVariationLine(true);
  const long at = variation->Offset(line) + 1;
  // The order matters: the table stops depending on the old line, the replacement takes its place
  // in the variation and in the row, and only when nothing here refers to the old line is it
  // deleted.
  CancelDependency(line);
  variation->SetArrayItem(replacement, at);
  variation->PostObjectInsert(replacement);
  row->SetLine(replacement);
  DependUpon(replacement);
  delete line;
  if (doc) doc->LogPageChange(kProductLogVariation);
  RefreshObjectRow(row);
}

void CVariationTable::NewLine() {
  using namespace variation_table;
  // The new line stays owned here while the dialog is open, so cancelling or choosing a variation
  // discards it. A confirmed line is handed on as a copy, because AddVariationRef takes over what
  // it gets.
  auto fresh = std::make_unique<CQuoteEntry>();
  fresh->SetVariationLine(true);
  fresh->FillRetailList();
  bool group = false;
  if (!AskNewVariation(fresh.get(), true, &group)) return;
  if (group) {
    AddVariation(new CProdVariation, rows->GetNumItems() - 1);
    // The new variation was added at the end and may stand after flagged ones: A, M, N with M
    // flagged becomes A, N, M.
    ShiftMatrixDown();
  } else {
    TableCell cell{0, 0};
    const long after = FirstSelected(&cell) ? cell.v : rows->GetNumItems() - 1;
    AddVariationRef(fresh->Copy(), after);
  }
  if (doc) doc->SetChanged(true);
}

// ---- Commands.

void CVariationTable::DoCommand(long command) {
  using namespace variation_table;
  switch (command) {
    case kCmdVarNew:
      // Stores what was typed for the edited header before the dialog opens and the selection
      // moves to the new row.
      CollectLine();
      NewLine();
      return;
    default:
      CDragTable::DoCommand(command);
  }
}

void CVariationTable::UpdateMenus() {
  using namespace variation_table;
  // Runs first, so that its menu settings cannot undo the ones made below.
  CDragTable::UpdateMenus();
  if (!OfferNewOf(kKindVariation)) return;
  TableCell cell{0, 0};
  if (FirstSelected(&cell))
    if (CVariationLine* row = GetRow(cell.v); row && row->IsHeader()) gBartender->DisableCmd(kCmdVarGetInfo);
}

void CVariationTable::ProviderChanged(CCollaborator* provider, long reason, void* info) {
  using namespace variation_table;
  if (std::find(std::begin(kReasonLineRedrawn), std::end(kReasonLineRedrawn), reason) !=
      std::end(kReasonLineRedrawn)) {
    // Finds the row by the line that sent the change, and the news ends there. A table that is not
    // visible skips the redraw, as its cells read their values anew when drawn.
    for (long r = 0; r < rows->GetNumItems(); ++r) {
      CVariationLine* row = GetRow(r);
      if (row->GetLine() && row->GetLine() == provider) {
        if (ReallyVisible()) RefreshObjectRow(row);
        return;
      }
    }
  }
  CDragTable::ProviderChanged(provider, reason, info);
}

void CVariationTable::Get1Clone(long index, Point /*where*/, CDBStream* stream) {
  using namespace variation_table;
  // `index` counts from 1, unlike the rows of GetRow; outside the list nothing is written.
  if (index < 1 || index > rows->GetNumItems()) return;
  rows->NthItem(index)->GetClipData(stream);
}

// ---- The property table.

CProdPropTable::CProdPropTable(CScrollPane* pane, CVariationInfo* aPage, CPriceObject* aProduct)
    : CDragTable(pane, pane, 10, 10, 0, 0, sizELASTIC, sizELASTIC), page(aPage), product(aProduct) {
  using namespace variation_table;
  pane->InstallPanorama(this);
  FitToEnclosure(true, true);
  new CAdornBorder(this, pane, kVarTableBorder);
  SetSelectionFlags(kSelClickAdds);
  SetDefaultsScale(10, kVarRowHeight);
  // The table has one column as wide as itself, with at least 1 pixel, and ChangeSize keeps it so.
  SetColWidth(0, short(std::max<long>(width, 1)));
  SetObjectType(kKindProperty);
  SetDragClipType(kFlavorPropDefs);
  for (unsigned long type : {kFlavorPropDefs, kFlavorPropValues}) AddPasteType(type);
  SetDblClickCmd(kCmdVarGetInfo);
  SetPermissions(true, true, true);
  useDeleteTask = false;
  if (CPriceInfoDoc* doc = page ? page->GetDoc() : nullptr) SetPasteDoc(doc);
  // The rows are the product's own property objects, so adding to this list also adds a row. The
  // table does not own the list and only lets go of it in its destructor.
  SetObjectList(product ? product->GetContactProps() : nullptr);
}

CProdPropTable::~CProdPropTable() { SetObjectList(nullptr); }

void CProdPropTable::ChangeSize(Rect* delta, bool redraw) {
  CDragTable::ChangeSize(delta, redraw);
  SetColWidth(0, short(std::max<long>(width, 1)));
}

void* CProdPropTable::GetBasedOn(short classId) {
  using namespace variation_table;
  return classId == kClassCProdPropTable ? this : CDragTable::GetBasedOn(classId);
}

namespace variation_table {

// A property holds only the string id of a definition, so its name is looked up each time it is
// needed. Null covers three cases: no office properties, no property, or an id the office does not
// know. The cast expects an object from the product's property list.
CCustPropBase* DefinitionOf(CDBObject* property) {
  CPropsDoc* props = VariationOfficeProps();
  if (!props || !property) return nullptr;
  return props->FindProperty(static_cast<CDBEventObj*>(property)->GetStringID());
}

}  // namespace variation_table

std::string CProdPropTable::GetCellText(TableCell cell, short /*width*/) {
  using namespace variation_table;
  CDBObject* property = GetRowsObject(cell.v);
  if (!property || cell.h != 0) return {};
  CCustPropBase* definition = DefinitionOf(property);
  return definition ? Std(definition->GetName()) : Text(kFieldTexts, kNoDefinition);
}

short CProdPropTable::GetCellFace(TableCell cell) {
  using namespace variation_table;
  CDBObject* property = GetRowsObject(cell.v);
  // Italic marks a property without a definition, matching the substitute text from GetCellText; a
  // row without an object stays plain.
  return property && !DefinitionOf(property) ? plat::italic : 0;
}

void CProdPropTable::DrawCell(TableCell cell, Rect* r) {
  using namespace variation_table;
  const std::string text = GetCellText(cell, 0);
  if (text.empty()) return;
  plat::TextFont(kGenevaFont);
  GUITextSize(kVarTextSize);
  plat::TextFace(plat::Style(GetCellFace(cell)));
  DrawCut(text, *r, short(r->right - r->left));
  plat::TextFace(plat::Style(0));
}

// Appends whatever id it is given and logs nothing: DoCommand keeps used definitions out of the
// choice beforehand and logs the change afterwards.
void CProdPropTable::AddProperty(const CString& propertyID) {
  using namespace variation_table;
  CObjectList* properties = product ? product->GetContactProps() : nullptr;
  if (!properties) return;
  auto* property = new CProdProp(propertyID);
  properties->Append(property);
  DeselectAll(true);
  SelectObject(property, false, true);
  ScrollToSelection();
}

void CProdPropTable::DoCommand(long command) {
  using namespace variation_table;
  CPriceInfoDoc* doc = page ? page->GetDoc() : nullptr;
  switch (command) {
    case kCmdVarNew: {
      CObjectList* properties = product ? product->GetContactProps() : nullptr;
      CPropsDoc* props = VariationOfficeProps();
      if (!properties || !props) return;
      // The definitions already used are left out of the choice.
      CObjectList used(false, false, false, false);
      for (long i = 1; i <= properties->GetNumItems(); ++i)
        if (CCustPropBase* definition = DefinitionOf(properties->NthItem(i))) used.Append(definition);
      CCustProp* chosen = nullptr;
      try {
        chosen = AddNewProp(&used, false, 0, nullptr);
      } catch (...) {
        // The list of used definitions is emptied on both ways out, before its destructor runs.
        used.DeleteItems();
        throw;
      }
      used.DeleteItems();
      // Without a choice nothing is added and nothing is logged.
      if (!chosen) return;
      AddProperty(chosen->GetStringID());
      if (doc) doc->LogPageChange(kProductLogProperty);
      return;
    }
    case cmdClear:
      // Tested and logged before the base class clears, while the selection still tells whether
      // there is anything to remove.
      if (doc && HasSelection()) doc->LogPageChange(kProductLogProperty);
      CDragTable::DoCommand(command);
      return;
    default:
      CDragTable::DoCommand(command);
  }
}

void CProdPropTable::UpdateMenus() {
  using namespace variation_table;
  CDragTable::UpdateMenus();
  // The result can be ignored, since nothing after this needs the menu bar.
  OfferNewOf(kKindProperty);
}

bool CProdPropTable::DoObjectGetInfo(CDBObject* obj) {
  using namespace variation_table;
  CPropsDoc* props = VariationOfficeProps();
  CCustPropBase* definition = DefinitionOf(obj);
  // Answers true even without a definition to open, so Get Info on such a row counts as handled.
  if (!props || !definition) return true;
  // The definitions window is shown first when it has no table yet, before the edit is asked for.
  if (!props->GetPropTable()) props->ShowWindow();
  props->EditProp(&definition);
  // The name may have changed in the edit; redrawing the row looks the definition up again.
  RefreshObjectRow(obj);
  return true;
}

void CProdPropTable::Get1Clone(long index, Point /*where*/, CDBStream* stream) {
  using namespace variation_table;
  // `index` counts from 1 and is checked against the product's list, not against the rows on
  // screen.
  CObjectList* properties = product ? product->GetContactProps() : nullptr;
  if (!properties || index < 1 || index > properties->GetNumItems()) return;
  if (CCustPropBase* definition = DefinitionOf(properties->NthItem(index))) definition->GetClipData(stream);
}
