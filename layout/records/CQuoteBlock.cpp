/*
 * Holds the format of a layout's table: a set of definitions for lines, labels, amounts and
 * columns, and a vertical place and height for first, middle and last pages. While a pane exists,
 * ShowAttrAppearance puts the geometry of one page kind into it, and CollectData reads sizes and
 * columns back from the pane and its sample. Format commands act on the definition of the sample's
 * selected cell, found through CellToDefRef, and otherwise on the whole block or on all
 * definitions. Code that changes a definition must clear cacheValid, because GetMaxLineSizes
 * answers from what MeasureLines stored earlier.
 */
#include "layout/records/CQuoteBlock.h"

#include <algorithm>
#include <string>

#include "framework/core/GUIScale.h"
#include "framework/core/PStrings.h"
#include "framework/views/CPane.h"
#include "layout/records/CBlockFieldName.h"
#include "layout/records/LayoutEditing.h"
#include "platform/draw/Fonts.h"
#include "platform/draw/GrafPort.h"
#include "platform/resources/Resources.h"
#include "store/objects/CObjectList.h"
#include "store/stream/CDBStream.h"
#include "ui/controls/DrawUtils.h"

namespace {

constexpr short kTableWidth = 300;
constexpr short kTableHeight = 100;
constexpr long kTableBlockID = 100;
constexpr unsigned long kTableOptions = 0x800 | 0x1000;
// The strip a selected block pane adds beside the table.
constexpr long kSelectionStrip = 34;
// A column no wider than this is not used.
constexpr short kNarrowestUsedColumn = 9;
constexpr short kNarrowestTotalsColumn = 10;
constexpr short kPictureLine = 32;
constexpr short kSmallPictureLine = 16;
// An old attribute that later files keep in a bit of its own.
constexpr unsigned long kOldOption = 0x100000;
constexpr unsigned long kNewOption = 0x800000;

// Stream versions that changed the form.
constexpr long kFirstOwnOptionVersion = 48;
constexpr long kFirstDefTextVersion = 55;

// The label definitions 21 to 37 go with the amounts 4 to 20.
constexpr short kLabelOffset = 17;
constexpr short kFirstLabelDef = 21;
constexpr short kLastLabelDef = 37;

// The amount definition of the totals lines' sample rows 5 to 22 (17 has
// none).
short LineBase(short row) {
  // The order is irregular, so a row cannot be turned into a definition by subtraction: row 5
  // gives 5, row 6 gives 4 and row 11 gives 7.
  static constexpr short base[] = {5, 4, 6, 8, 9, 10, 7, 11, 12, 13, 14, 15, -1, 16, 17, 18, 19, 20};
  if (row < 5 || row > 22) return -1;
  return base[row - 5];
}

// Preset names of fields 22 to 36 in the second list.
short MoreFieldNameItem(short field) {
  // Indexed by field - 22, so field 22 gives item 66 and field 24 item 33. The answer 0 means no
  // preset, and GetFieldNamePreset then leaves the name empty.
  static constexpr short items[] = {66, 31, 33, 29, 34, 35, 30, 70, 32, 49, 50, 51, 52, 53, 4};
  if (field < 22 || field > kLastNamedField) return 0;
  return items[field - 22];
}

bool InDefRange(short def) { return def >= 0 && def < kNumColDefs; }

void ToPascal(const std::string& text, unsigned char* out) { TCLctopstrcpy(out, text.c_str()); }

// Field renumbering of older files, for the contents of columns and, from
// the version-76 step on, for custom titles too.
short RenumberLateContent(short c, long version) {
  // The steps run from old to new and each works on the result of the one before, so their order
  // must stay. From version 70, content 9 becomes 10 and then 12; content 16 becomes 19, 21 and at
  // last 22.
  if (version <= 76) {
    if (c >= 7 && c <= 15) c += 1;
    else if (c > 15) c += 3;
  }
  if (version <= 77 && c > 8) c += 2;
  if (version <= 79 && c > 17) c += 1;
  return c;
}

short RenumberContent(short c, long version) {
  // Contents 0 and 1 move up by one, higher ones by two. Content 8 of version 44 becomes 10 here,
  // 12 in the switch below, and then 13 and 15 in RenumberLateContent.
  if (version < 45) c = short(c <= 1 ? c + 1 : c + 2);
  if (version <= 40 && c > 14) c += 3;
  if (version <= 48) {
    // A switch maps each number once. As a chain of separate tests, 10 would become 12 and then be
    // taken for the old 12, which becomes 13.
    switch (c) {
      case 10: c = 12; break;
      case 11: c = 17; break;
      case 12: c = 13; break;
      case 13: c = 14; break;
      default:
        if (c > 13) c += 2;
        break;
    }
  }
  return RenumberLateContent(c, version);
}

// Titles took different early steps from column contents: fields 0 and 1 stay as they are here.
// Each test sees the number already moved, so field 15 of version 40 becomes 17, for that reason
// goes on to 20, and ends as 23, 25 and 26 after the late steps.
short RenumberTitleField(short f, long version) {
  if (version < 45 && f >= 2) f += 2;
  if (version < 40 && f >= 29) f += 1;
  if (version < 41 && f >= 17) f += 3;
  return RenumberLateContent(f, version);
}

short StoredDefCount(long version) {
  if (version < 40) return 44;
  if (version <= 65) return 46;
  return kNumColDefs;
}

// The index counts from 1, as in the loops that call this.
CBlockFieldName* FieldNameAt(CObjectList* list, long index) {
  return static_cast<CBlockFieldName*>(list->NthItem(index)->GetBasedOn(kClassCBlockFieldName));
}

}  // namespace

CDBObject* CQuoteBlock_fieldNames(unsigned short tag, long) {
  return tag == kTagBlockFieldName ? new CBlockFieldName : nullptr;
}

// Starts with plain definitions and the totals in column 1, whereas the constructor with a place
// makes a table with four columns filled in.
CQuoteBlock::CQuoteBlock() : CLayoutBlock(kTagQuoteBlock, 0, 0) { CQuoteBlockX(); }

CQuoteBlock::CQuoteBlock(short h, short v) : CLayoutBlock(kTagQuoteBlock, h, v) {
  InitGeometry();
  SetPlainDefs();
  // Columns count from 0, so 3 is the last of the four columns filled below.
  totalsCol = 3;
  attributes = kBlockDefaultPages | kTableOptions;
  defs[0].size = 9;
  for (short d = 4; d <= kLastLabelDef; ++d) defs[d].align = kAlignRightCmd;
  // Style 1 is bold and border flag 2 the top edge, so amounts 10, 15 and 20 stand under a line
  // one unit thick. Definition 14 has a width but no edge, and shows no line.
  SetADef(&defs[10], 1, 1, 2);
  SetADef(&defs[20], 1, 1, 2);
  SetADef(&defs[14], 1, 1, 0);
  SetADef(&defs[15], 1, 1, 2);
  defs[15].width = 10;
  defs[32].width = 10;
  const short columnContents[] = {2, 5, 11, 14};
  for (short c = 0; c < 4; ++c) {
    defs[kFirstColumnDef + c].width = 100;
    defs[kFirstColumnDef + c].content = columnContents[c];
  }
  defs[40].align = kAlignRightCmd;
  defs[41].align = kAlignRightCmd;
}

CQuoteBlock::CQuoteBlock(const CQuoteBlock& other)
    : CLayoutBlock(other),
      firstV(other.firstV),
      middleV(other.middleV),
      lastV(other.lastV),
      firstHeight(other.firstHeight),
      middleHeight(other.middleHeight),
      lastHeight(other.lastHeight),
      totalsCol(other.totalsCol),
      fieldNames(other.fieldNames ? other.fieldNames->Copy() : nullptr) {
  std::copy(std::begin(other.defs), std::end(other.defs), std::begin(defs));
  for (short d = 0; d < kNumColDefs; ++d) defTexts[d] = other.defTexts[d];
}

CQuoteBlock::~CQuoteBlock() = default;

void CQuoteBlock::InitGeometry() {
  type = kBlockEntryTable;
  width = kTableWidth;
  height = kTableHeight;
  firstHeight = middleHeight = lastHeight = kTableHeight;
  // Reads v, which the base constructor must have set by now; the three page kinds start at the
  // same place.
  firstV = middleV = lastV = v;
  blockID = kTableBlockID;
}

void CQuoteBlock::SetPlainDefs() {
  for (short d = 0; d < kNumColDefs; ++d) {
    defs[d] = laytColDef{};
    defs[d].font = gDefLayoutFont;
    defTexts[d] = "";
  }
  cacheValid = false;
}

void CQuoteBlock::CQuoteBlockX() {
  InitGeometry();
  SetPlainDefs();
  totalsCol = 1;
}

void CQuoteBlock::SetADef(laytColDef* def, short style, short borderWidth, long borderFlags) {
  def->style = style;
  def->borderWidth = borderWidth;
  def->borderFlags = uint32_t(borderFlags);
}

void* CQuoteBlock::GetBasedOn(short classId) {
  if (classId == kClassCQuoteBlock) return this;
  return CLayoutBlock::GetBasedOn(classId);
}

CQuoteBlock* CQuoteBlock::Copy() { return new CQuoteBlock(*this); }

// ---- Stored form.

void CQuoteBlock::StoreDB(CDBStream* stream) {
  CLayoutBlock::StoreDB(stream);
  // The flag tells LoadDB whether a title list follows. A missing list and an empty one are stored
  // alike, and both load as no list.
  const bool titles = fieldNames && !fieldNames->IsEmpty();
  stream->StoreBoolean(titles);
  if (titles) fieldNames->StoreDB(stream);
  stream->StoreLong(firstV);
  stream->StoreLong(middleV);
  stream->StoreLong(lastV);
  stream->StoreShort(totalsCol);
  stream->StoreShort(firstHeight);
  stream->StoreShort(middleHeight);
  stream->StoreShort(lastHeight);
  for (short d = 0; d < kNumColDefs; ++d) {
    const laytColDef& def = defs[d];
    stream->StoreShort(def.width);
    stream->StoreShort(def.content);
    stream->StoreShort(def.font);
    stream->StoreShort(def.size);
    stream->StoreShort(def.style);
    // In memory the alignment is a menu command, in the stream a constant; LoadDB turns it back
    // with AlignConstToCmd.
    stream->StoreLong(AlignCmdToConst(def.align));
    stream->StoreShort(def.borderWidth);
    stream->StoreUnsignedLong(def.borderFlags);
    stream->StoreRect(&def.margins);
    stream->StoreCString(defTexts[d]);
    // Font numbers can differ between systems, so the family name is stored too, and it is the
    // name that LoadDB goes by.
    stream->StoreCString(plat::FontFamilyName(def.font).c_str());
  }
}

void CQuoteBlock::LoadDB(CDBStream* stream) {
  CLayoutBlock::LoadDB(stream);
  cacheValid = false;
  const long version = stream->GetVersionNum();
  if (version < kFirstOwnOptionVersion) SetAttribute(long(kNewOption), GetAttribute(long(kOldOption)));

  if (stream->LoadBoolean()) {
    // MakeFieldNames also sets the list's factory, which must be there before the list can make
    // entries from stored tags.
    if (!fieldNames) MakeFieldNames();
    fieldNames->LoadDB(stream);
    for (long i = 1; i <= fieldNames->GetNumItems(); ++i) {
      CBlockFieldName* name = FieldNameAt(fieldNames.get(), i);
      name->SetField(RenumberTitleField(name->GetField(), version));
    }
  } else {
    fieldNames.reset();
  }

  stream->LoadLong(&firstV);
  stream->LoadLong(&middleV);
  stream->LoadLong(&lastV);
  stream->LoadShort(&totalsCol);
  // A totals column outside the table would index past its columns.
  totalsCol = std::clamp<short>(totalsCol, 1, kMaxTableColumns - 1);
  stream->LoadShort(&firstHeight);
  stream->LoadShort(&middleHeight);
  stream->LoadShort(&lastHeight);

  // Definitions added since a file was written keep what they hold.
  const short stored = StoredDefCount(version);
  short skip = 0;
  for (short i = 0; i < stored; ++i) {
    // Older files lack definitions 7 and 24, and before version 40 also 14 and 31, so skip jumps
    // over those numbers. In a version 39 file the definition read at i = 7 goes to 8, the one at
    // i = 13 to 15, and the last, i = 43, to 47. That is the same end the 46 definitions of
    // version 40 reach with two skips.
    if (version < 40 && (skip + i == 14 || skip + i == 31)) ++skip;
    if (version <= 65 && (skip + i == 7 || skip + i == 24)) ++skip;
    laytColDef def;
    long align = 0;
    stream->LoadShort(&def.width);
    stream->LoadShort(&def.content);
    stream->LoadShort(&def.font);
    stream->LoadShort(&def.size);
    stream->LoadShort(&def.style);
    stream->LoadLong(&align);
    stream->LoadShort(&def.borderWidth);
    unsigned long flags = 0;
    stream->LoadUnsignedLong(&flags);
    def.borderFlags = uint32_t(flags);
    stream->LoadRect(&def.margins);
    def.content = RenumberContent(def.content, version);
    def.align = int32_t(AlignConstToCmd(short(align)));
    CString text;
    if (version >= kFirstDefTextVersion) stream->LoadCString(text);
    CString fontName;
    stream->LoadCString(fontName);
    short family = 0;
    // The stored number is replaced either way: by the family that the name stands for on this
    // system, or by the default layout font when the name is not found.
    def.font = GetFontNumOrDefault(fontName, &family) ? family : gDefLayoutFont;
    const short number = short(skip + i);
    defs[number] = def;
    defTexts[number] = text;
  }
  cacheValid = false;
}

// ---- Geometry.

long CQuoteBlock::GetSizeAttr(long which) {
  switch (which) {
    case kSizeFirstV: return firstV;
    case kSizeMiddleV: return middleV;
    case kSizeLastV: return lastV;
    case kSizeFirstHeight: return firstHeight;
    case kSizeMiddleHeight: return middleHeight;
    case kSizeLastHeight: return lastHeight;
    default: return CLayoutBlock::GetSizeAttr(which);
  }
}

// The cases handled here change only the members. An open pane shows them at the next
// ShowAttrAppearance for that page kind, and a CollectData before that writes the pane's values
// over them.
void CQuoteBlock::SetSizeAttr(long which, long value) {
  switch (which) {
    case kSizeFirstV: firstV = value; break;
    case kSizeMiddleV: middleV = value; break;
    case kSizeLastV: lastV = value; break;
    case kSizeFirstHeight: firstHeight = short(value); break;
    case kSizeMiddleHeight: middleHeight = short(value); break;
    case kSizeLastHeight: lastHeight = short(value); break;
    default: CLayoutBlock::SetSizeAttr(which, value); break;
  }
}

void CQuoteBlock::ShowAttrAppearance(long pageKind) {
  CLayoutBlock::ShowAttrAppearance(pageKind);
  if (!pane) return;
  long pageV = 0;
  long pageHeight = 0;
  // A block with one geometry for all pages keeps it in the first page's members, so that test
  // comes first. The first matching page bit wins; if none matches, place and height stay 0.
  if (GetAttribute(long(kBlockOneGeometry)) || (pageKind & long(kBlockFirstPage))) {
    pageV = firstV;
    pageHeight = firstHeight;
  } else if (pageKind & long(kBlockMiddlePages)) {
    pageV = middleV;
    pageHeight = middleHeight;
  } else if (pageKind & long(kBlockLastPage)) {
    pageV = lastV;
    pageHeight = lastHeight;
  }
  long w = 0, ht = 0;
  pane->GetLengths(&w, &ht);
  // ChangeSize takes differences, not a size: a stored height of 100 and a pane of 80 give a
  // bottom of 20, and the pane grows by that much. The width is left alone.
  Rect delta{0, 0, short(pageHeight - ht), 0};
  pane->ChangeSize(&delta, true);
  pane->Place(h, pageV, true);
}

bool CQuoteBlock::ShowInfo() {
  // Noted before the dialog, because picture size decides the height of the entry line. The
  // measurements are dropped only if the dialog changed this bit.
  const bool small = GetAttribute(long(kBlockSmallPictures));
  const bool ok = CLayoutBlock::ShowInfo();
  if (GetAttribute(long(kBlockSmallPictures)) != small) DefsChanged();
  return ok;
}

void CQuoteBlock::CollectData(long pageKind) {
  CLayoutBlock::CollectData(pageKind);
  if (!pane) return;
  if (GetAttribute(long(kBlockOneGeometry)) || (pageKind & long(kBlockFirstPage))) {
    firstV = v;
    firstHeight = height;
  } else if (pageKind & long(kBlockMiddlePages)) {
    middleV = v;
    middleHeight = height;
  } else if (pageKind & long(kBlockLastPage)) {
    lastV = v;
    lastHeight = height;
  }
  CQuoteSampleAccess* sample = GetSample();
  if (!sample) return;
  CBlockPaneAccess* access = PaneAccess();
  // A selected pane includes the strip, which is not part of the table: 334 becomes 300.
  if (access && access->IsSelected()) width = short(width - kSelectionStrip);

  // The totals stand in the last used column, the column before them
  // beside it. With all ten columns used the table ends as if an eleventh
  // were empty: without that, both kept the narrowest width, and a cell
  // that narrow draws none of the totals.
  short first = kMaxTableColumns;
  for (short k = 0; k < kMaxTableColumns; ++k) {
    laytColDef& def = defs[kFirstColumnDef + k];
    def.content = sample->GetColField(k);
    def.width = sample->GetColWidth(k);
    if (def.width == 0 && first == kMaxTableColumns) first = k;
  }
  // With widths 100, 100, 80, 60 and then 0, first is 4: the amount gets 60, the column before it
  // 80, and totalsCol becomes 3. With one used column first is 1, the missing neighbour's width 0
  // is raised to 10, and totalsCol is held at 1, the lowest value LoadDB accepts too.
  short totalsWidth = 1;
  short beforeWidth = 0;
  if (first >= 1) totalsWidth = defs[kFirstColumnDef + first - 1].width;
  if (first >= 2) beforeWidth = defs[kFirstColumnDef + first - 2].width;
  totalsCol = std::max<short>(short(first - 1), 1);
  defs[kBeforeTotalsDef].width = std::max(beforeWidth, kNarrowestTotalsColumn);
  defs[kTotalsAmountDef].width = std::max(totalsWidth, kNarrowestTotalsColumn);
  cacheValid = false;
}

// The order counts: the new size is set, the sample fits its last column to it, and only then does
// CollectData read the column widths back. For a page 600 wide and a block at h = 5 the width is
// 592.
void CQuoteBlock::SizeForPage(short pageWidth, short pageHeight) {
  const short w = short(pageWidth - h - 3);
  const short ht = short(pageHeight - v - 25);
  SetSizeAttr(kSizeWidth, w);
  SetSizeAttr(kSizeHeight, ht);
  firstHeight = middleHeight = lastHeight = ht;
  if (CQuoteSampleAccess* sample = GetSample()) sample->ResizeLastCol();
  CollectData(1);
}

// Null when the block has no pane access or that has no sample, so callers test the result before
// use.
CQuoteSampleAccess* CQuoteBlock::GetSample() {
  CBlockPaneAccess* access = PaneAccess();
  return access ? access->GetSample() : nullptr;
}

// ---- Cells of the sample.

short CQuoteBlock::CellToDefRef(Point cell) {
  const short row = cell.v;
  const short column = cell.h;
  if (row >= 0 && row <= 2) return row;
  if (row == 3) return column >= 0 && column < kMaxTableColumns ? short(kFirstColumnDef + column) : -1;
  if (row == 4) return 3;
  const short base = LineBase(row);
  if (base < 0) return -1;
  if (column == 0) return short(base + kLabelOffset);
  // These two rows have their amount one column further left: with totalsCol 3, column 2 of row 8
  // gives definition 8 and column 3 gives -1.
  if (row == 8 || row == 13) return column + 1 == totalsCol ? base : -1;
  return column == totalsCol ? base : -1;
}

short CQuoteBlock::GetSampleDefRef() {
  CQuoteSampleAccess* sample = GetSample();
  if (!sample || !sample->IsActive()) return -1;
  const Point cell = sample->GetSelectedPart();
  if (cell.v < 0 || cell.h < 0) return -1;
  return CellToDefRef(cell);
}

short CQuoteBlock::GetColContent(Point cell) {
  const short def = CellToDefRef(cell);
  return InDefRange(def) ? defs[def].content : -1;
}

short CQuoteBlock::GetColWidth(Point cell) {
  // Here -2 and -3 are not columns but requests for the two totals widths that CollectData works
  // out: the column before the amount and the amount itself.
  if (cell.h == -2) return defs[kBeforeTotalsDef].width;
  if (cell.h == -3) return defs[kTotalsAmountDef].width;
  if (cell.v == 3 && cell.h >= 0 && cell.h < kMaxTableColumns) return defs[kFirstColumnDef + cell.h].width;
  return 0;
}

void CQuoteBlock::GetColBorderQuery(short* w, long* flags, short def) {
  if (!InDefRange(def)) {
    *w = 0;
    *flags = 0;
    return;
  }
  *w = defs[def].borderWidth;
  *flags = long(defs[def].borderFlags);
}

// A number outside the definitions gets the block's own margins, while SetDefMargin ignores such a
// number.
void CQuoteBlock::GetDefMargin(Rect* r, short def) { *r = InDefRange(def) ? defs[def].margins : margins; }

void CQuoteBlock::SetDefMargin(Rect* r, short def) {
  if (!InDefRange(def)) return;
  defs[def].margins = *r;
  DefsChanged();
}

void CQuoteBlock::GetColFontQuery(TextQuery* query, short def, unsigned char scaled) {
  if (!InDefRange(def)) {
    *query = TextQuery{0, 0, 0, kAlignLeftCmd};
    return;
  }
  query->font = defs[def].font;
  // Drawing wants the scaled size. A query that may come back through SetFontAttr needs the plain
  // one, since that method stores the size as it gets it.
  query->size = scaled ? Scaled(defs[def].size) : defs[def].size;
  query->style = defs[def].style;
  query->align = defs[def].align;
}

// ---- Format operations.

short CQuoteBlock::SelectedDef() {
  const short def = GetSampleDefRef();
  return InDefRange(def) ? def : short(-1);
}

void CQuoteBlock::DefsChanged() {
  // Cleared before the sample is told, so that a redraw asking GetMaxLineSizes measures again and
  // does not get the old heights.
  cacheValid = false;
  if (CQuoteSampleAccess* sample = GetSample()) sample->ModContent();
}

void CQuoteBlock::GetFontQuery(TextQuery* query) {
  const short selected = SelectedDef();
  if (selected >= 0) {
    *query = TextQuery{};
    // The picture definition has an alignment but no text, so its font, size and style keep the
    // values of an empty query.
    if (selected != kPictureDef) GetColFontQuery(query, selected, false);
    else query->align = defs[selected].align;
    return;
  }
  // Each field: the value all definitions share, else -2.
  bool first = true;
  for (short d = 0; d < kNumColDefs; ++d) {
    const laytColDef& def = defs[d];
    // The lambda copies first, so it has to be made anew in each round; made before the loop, it
    // would take every value for the first one and never notice a difference.
    auto merge = [first](auto& field, auto value) {
      if (first) field = value;
      else if (field != value) field = -2;
    };
    if (d != kPictureDef) {
      merge(query->font, def.font);
      merge(query->size, def.size);
      merge(query->style, def.style);
    } else if (first) {
      query->font = query->size = query->style = -1;
    }
    merge(query->align, long(def.align));
    first = false;
  }
}

void CQuoteBlock::SetFontAttr(TextQuery* query, short what) {
  const short selected = SelectedDef();
  const short from = selected >= 0 ? selected : short(0);
  const short to = selected >= 0 ? selected : short(kNumColDefs - 1);
  for (short d = from; d <= to; ++d) {
    laytColDef& def = defs[d];
    if (what & kTextSetFont) def.font = query->font;
    if (what & kTextSetSize) def.size = query->size;
    if (what & kTextSetStyle) {
      // For one selected cell a style is switched on or off: bold, 1, applied to style 3 leaves 2.
      // Style 0 clears all styles. Without a selection the style is set outright, since switching
      // would leave definitions that differed before still different.
      if (selected >= 0 && query->style != 0) def.style = short(def.style ^ query->style);
      else def.style = query->style;
    }
    if (what & kTextSetAlign) def.align = int32_t(query->align);
  }
  DefsChanged();
}

void CQuoteBlock::GetBorderQuery(short* w, long* flags) {
  const short selected = SelectedDef();
  if (selected < 0) return CLayoutBlock::GetBorderQuery(w, flags);
  GetColBorderQuery(w, flags, selected);
}

void CQuoteBlock::SetBorderFlag(long flag) {
  const short selected = SelectedDef();
  if (selected < 0) return CLayoutBlock::SetBorderFlag(flag);
  laytColDef& def = defs[selected];
  // All sides and no sides are set outright, while other flags switch their edge: flag 2 on flags
  // 10 leaves 8.
  if (flag == long(kBorderAllSides)) def.borderFlags = kBorderAllSides;
  else if (flag == 0) def.borderFlags = 0;
  else def.borderFlags ^= uint32_t(flag);
  // An edge of width 0 would not show, so the first edge brings width 1. SetBorderWidth does the
  // reverse and gives all sides to a definition that had none.
  if (def.borderFlags != 0 && def.borderWidth == 0) def.borderWidth = 1;
  DefsChanged();
}

void CQuoteBlock::SetBorderWidth(short w) {
  const short selected = SelectedDef();
  if (selected < 0) return CLayoutBlock::SetBorderWidth(w);
  laytColDef& def = defs[selected];
  if (def.borderWidth == w) return;
  def.borderWidth = w;
  if (w != 0 && def.borderFlags == 0) def.borderFlags = kBorderAllSides;
  DefsChanged();
}

void CQuoteBlock::GetMargin(Rect* r) {
  const short selected = SelectedDef();
  if (selected < 0) return CLayoutBlock::GetMargin(r);
  *r = defs[selected].margins;
}

void CQuoteBlock::SetMargin(Rect* r) {
  const short selected = SelectedDef();
  if (selected < 0) return CLayoutBlock::SetMargin(r);
  SetDefMargin(r, selected);
}

bool CQuoteBlock::CanTextAlign() {
  CQuoteSampleAccess* sample = GetSample();
  CBlockPaneAccess* access = PaneAccess();
  return sample && sample->IsActive() && access && access->IsSelected();
}

bool CQuoteBlock::CanTextStyle() {
  if (!CanTextAlign()) return false;
  // GetSample is used untested here because CanTextAlign has just answered true, which it does
  // only with a sample.
  const Point cell = GetSample()->GetSelectedPart();
  return CellToDefRef(cell) != kPictureDef;
}

// ---- Line measurements.

void CQuoteBlock::MeasureLines(CView* view) {
  // Measuring changes the text settings of the current port, so the view makes its port current
  // first; font, size and face are saved here and put back at the end.
  view->Prepare();
  plat::GrafPtr port = plat::GetPort();
  const short oldFont = plat::GetPortTextFont(port);
  const short oldSize = plat::GetPortTextSize(port);
  const plat::Style oldFace = plat::GetPortTextFace(port);
  auto measure = [](const laytColDef& def, plat::FontInfo* info) {
    plat::TextFont(def.font);
    plat::TextSize(Scaled(def.size));
    plat::TextFace(plat::Style(def.style));
    plat::GetFontInfo(info);
  };
  // Border flag 2 is the top edge and 8 the bottom edge. A width without its flag adds no height.
  auto top = [](const laytColDef& def) { return short(def.borderFlags & 2 ? def.borderWidth : 0); };
  auto bottom = [](const laytColDef& def) { return short(def.borderFlags & 8 ? def.borderWidth : 0); };

  for (short d = 0; d < kFirstColumnDef; ++d) {
    const laytColDef& def = defs[d];
    short base = short(top(def) + def.margins.top);
    short ht = short(top(def) + bottom(def) + def.margins.top + def.margins.bottom);
    if (d != kPictureDef) {
      plat::FontInfo info{};
      measure(def, &info);
      // With a top border of 1, no margins, ascent 9, descent 2 and no leading, the baseline is 11
      // and the height 14.
      base = short(base + info.ascent + info.leading + 1);
      ht = short(ht + info.ascent + info.leading + info.descent + 2);
    }
    lineBaseline[d] = base;
    lineHeight[d] = ht;
  }
  for (short d = kFirstLabelDef; d <= kLastLabelDef; ++d) {
    // A label shares its row with an amount, so the larger measure of the two is kept under the
    // amount's number: amount 5 takes in label 22. This needs both measured, hence a loop of its
    // own.
    const short amount = short(d - kLabelOffset);
    lineBaseline[amount] = std::max(lineBaseline[amount], lineBaseline[d]);
    lineHeight[amount] = std::max(lineHeight[amount], lineHeight[d]);
  }

  // The entry line: the tallest of the used columns.
  short topBorder = 0, bottomBorder = 0;
  // The thickest borders are found in a pass of their own because the next pass adds them to each
  // column, so that cells with and without borders share one baseline.
  for (short c = 0; c < kMaxTableColumns; ++c) {
    const laytColDef& def = defs[kFirstColumnDef + c];
    if (def.width <= kNarrowestUsedColumn) continue;
    topBorder = std::max(topBorder, top(def));
    bottomBorder = std::max(bottomBorder, bottom(def));
  }
  short base = 0, ht = 0;
  for (short c = 0; c < kMaxTableColumns; ++c) {
    const laytColDef& def = defs[kFirstColumnDef + c];
    if (def.width <= kNarrowestUsedColumn) continue;
    plat::FontInfo info{};
    measure(def, &info);
    short ascent = info.ascent;
    if (def.content == kPictureField) {
      const short picture = Scaled(GetAttribute(long(kBlockSmallPictures)) ? kSmallPictureLine : kPictureLine);
      // The picture counts as ascent, so it raises the baseline as well as the height of the line.
      ascent = std::max(ascent, picture);
    }
    base = std::max(base, short(ascent + info.leading + topBorder + def.margins.top + 1));
    ht = std::max(ht, short(ascent + info.leading + info.descent + topBorder + bottomBorder + def.margins.top +
                            def.margins.bottom + 2));
  }
  // The columns share this one entry, so the entry line is asked for by the number of the first
  // column.
  lineBaseline[kFirstColumnDef] = base;
  lineHeight[kFirstColumnDef] = ht;

  plat::TextFont(oldFont);
  plat::TextSize(oldSize);
  plat::TextFace(oldFace);
  cacheValid = true;
}

void CQuoteBlock::GetMaxLineSizes(CView* view, short def, short* ht, short* baseline) {
  if (!cacheValid) MeasureLines(view);
  // Labels are answered from their amount's entry, where MeasureLines put the larger value: 22
  // reads entry 5.
  if (def >= kFirstLabelDef && def <= kLastLabelDef) def = short(def - kLabelOffset);
  if (def < 0 || def >= kNumCachedDefs) {
    *ht = 0;
    *baseline = 0;
    return;
  }
  *ht = lineHeight[def];
  *baseline = lineBaseline[def];
}

// ---- Field names.

void CQuoteBlock::MakeFieldNames() {
  fieldNames = std::make_unique<CObjectList>(true, false, false, false);
  fieldNames->SetMasterProc(CQuoteBlock_fieldNames);
}

bool CQuoteBlock::GetFieldNameCustom(unsigned char* name, short field) {
  // Byte 0 of a Pascal string is its length, so a caller gets an empty name whenever the answer is
  // false.
  name[0] = 0;
  if (!fieldNames) return false;
  for (long i = 1; i <= fieldNames->GetNumItems(); ++i) {
    CBlockFieldName* entry = FieldNameAt(fieldNames.get(), i);
    if (entry && entry->GetField() == field && field >= 0 && field <= kLastNamedField) {
      ToPascal(static_cast<const char*>(entry->GetTitle()), name);
      return true;
    }
  }
  return false;
}

void CQuoteBlock::GetFieldNamePreset(unsigned char* name, short field) {
  std::string text;
  // Fields below 22 use their own number in the first list, later ones go through
  // MoreFieldNameItem: field 23 is item 31 of the second list. A field outside both ranges gives
  // an empty name.
  if (field >= 0 && field < 22) plat::GetIndString(text, kTableFieldNameList, field);
  else if (const short item = MoreFieldNameItem(field)) plat::GetIndString(text, kMoreTableFieldNamesList, item);
  ToPascal(text, name);
}

void CQuoteBlock::GetFieldName(unsigned char* name, short field) {
  if (!GetFieldNameCustom(name, field)) GetFieldNamePreset(name, field);
}

// Keeps an entry only for a title that differs from the preset. An empty title or the preset's own
// text removes the entry, and GetFieldName then answers the preset again.
void CQuoteBlock::SetFieldName(short field, CString& title) {
  Str255 preset;
  GetFieldNamePreset(preset, field);
  // The length comes from byte 0 and the text starts at byte 1, as the string is not read up to a
  // terminator.
  const std::string presetName(reinterpret_cast<const char*>(preset + 1), preset[0]);
  const std::string text = static_cast<const char*>(title);
  const bool empty = text.empty() || text == presetName;
  // The list counts from 1, so 0 stands for no entry found and also ends the search once it
  // changes.
  long index = 0;
  if (fieldNames) {
    for (long i = 1; i <= fieldNames->GetNumItems() && index == 0; ++i)
      if (FieldNameAt(fieldNames.get(), i)->GetField() == field) index = i;
  }
  if (empty) {
    if (index == 0) return;
    fieldNames->DisposeItem(index);
    // With its last entry gone the list goes too, the same state that a file without titles loads
    // into.
    if (fieldNames->IsEmpty()) fieldNames.reset();
    return;
  }
  if (index != 0) {
    FieldNameAt(fieldNames.get(), index)->SetTitle(title);
    return;
  }
  if (!fieldNames) MakeFieldNames();
  fieldNames->Append(new CBlockFieldName(field, title));
}
