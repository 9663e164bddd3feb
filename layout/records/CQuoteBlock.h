#pragma once
// The entry table of a page layout: up to ten columns of entry lines and
// the table's other line kinds (titles, pictures, descriptions, totals),
// each styled by one of 48 column definitions, with a totals column where
// the amounts of the totals lines stand, and its own place and height on
// the first, middle and last pages of a printout.
//
// Definitions: 0 column titles, 1 page titles, 2 page pictures (no text),
// 3 descriptions, 4 to 20 the amounts of the totals lines, 21 to 37 their
// labels (amount + 17), 38 + c the detail column c.
//
// Stored form (store/FORMATS.md), after the block's: u8 custom titles
// present, the title list when present, the first, middle and last
// positions (3 × i32), the totals column (i16), the three heights (3 ×
// i16), then the 48 definitions, each its 28 bytes, its text and its font's
// family name.

#include <cstdint>
#include <memory>

#include "framework/core/CString.h"
#include "layout/records/CLayoutBlock.h"

class CObjectList;
class CQuoteSampleAccess;

constexpr short kClassCQuoteBlock = 13103;
constexpr unsigned short kTagQuoteBlock = 70;

constexpr short kNumColDefs = 48;
constexpr short kNumCachedDefs = 39;
constexpr short kFirstColumnDef = 38;
constexpr short kMaxTableColumns = 10;
constexpr short kPictureDef = 2;
constexpr short kTotalsAmountDef = 15;  // the totals column's width
constexpr short kBeforeTotalsDef = 32;  // the column before it
// The field that shows the product's picture.
constexpr short kPictureField = 18;
// The last field an entry column can show.
constexpr short kLastContentField = 22;
// The last field with a name.
constexpr short kLastNamedField = 36;

// Size attributes of the page kinds' geometry.
constexpr long kSizeFirstV = 4;
constexpr long kSizeMiddleV = 5;
constexpr long kSizeLastV = 6;
constexpr long kSizeFirstHeight = 7;
constexpr long kSizeMiddleHeight = 8;
constexpr long kSizeLastHeight = 9;

// The preset names of fields: 0 to 21 in one list, the rest in another.
constexpr short kTableFieldNameList = 2009;
constexpr short kMoreTableFieldNamesList = 2007;

// One column definition. Alignment holds the menu command in memory and
// its code in the file.
struct laytColDef {
  int16_t width = 0;
  int16_t content = 0;
  int16_t font = 0;
  int16_t size = 12;
  int16_t style = 0;
  int32_t align = kAlignLeftCmd;
  int16_t borderWidth = 0;
  uint32_t borderFlags = 0;
  Rect margins{};
};

class CQuoteBlock : public CLayoutBlock {
 public:
  // Plain definitions and totals column 1.
  CQuoteBlock();
  // The defaults of a new entry table at (h, v).
  CQuoteBlock(short h, short v);
  // Everything but the line cache.
  CQuoteBlock(const CQuoteBlock& other);
  ~CQuoteBlock() override;
  // Plain definitions, totals column 1, the size and geometry of a new table.
  void CQuoteBlockX();

  void* GetBasedOn(short classId) override;
  [[nodiscard]] CQuoteBlock* Copy() override;
  void StoreDB(CDBStream* stream) override;
  void LoadDB(CDBStream* stream) override;

  long GetSizeAttr(long which) override;
  void SetSizeAttr(long which, long value) override;
  void ShowAttrAppearance(long pageKind) override;
  bool ShowInfo() override;
  void CollectData(long pageKind) override;

  // On the selected sample cell's definition, or, with none selected, on
  // all 48 (font and format) or the block (border and margins).
  void GetFontQuery(TextQuery* query) override;
  void SetFontAttr(TextQuery* query, short what) override;
  void GetBorderQuery(short* width, long* flags) override;
  void SetBorderFlag(long flag) override;
  void SetBorderWidth(short width) override;
  void GetMargin(Rect* r) override;
  void SetMargin(Rect* r) override;
  bool CanTextStyle() override;
  bool CanTextAlign() override;

  short GetTotalsCol() const { return totalsCol; }
  // The definition that styles a sample cell (v row, h column), or -1.
  short CellToDefRef(Point cell);
  // The definition of the selected sample cell, or -1.
  short GetSampleDefRef();
  short GetColContent(Point cell);
  // Row 3: the width of column h; h -2: of the column before the totals;
  // h -3: of the totals column; else 0.
  short GetColWidth(Point cell);
  // A definition outside 0 to 47 answers no border, the block's margins,
  // and font, size and style 0 with left alignment.
  void GetColBorderQuery(short* width, long* flags, short def);
  void GetDefMargin(Rect* r, short def);
  void SetDefMargin(Rect* r, short def);
  // With `scaled`, the size at the interface scale.
  void GetColFontQuery(TextQuery* query, short def, unsigned char scaled);
  // The line height and baseline offset of a definition, measured in the
  // view's port; 21 to 37 answer those of their amount definition.
  void GetMaxLineSizes(CView* view, short def, short* height, short* baseline);

  // The custom title of a field, else its preset name.
  void GetFieldName(unsigned char* name, short field);
  bool GetFieldNameCustom(unsigned char* name, short field);
  void GetFieldNamePreset(unsigned char* name, short field);
  // A title equal to the preset name removes the field's custom title.
  void SetFieldName(short field, CString& title);
  void MakeFieldNames();
  CObjectList* GetFieldNames() const { return fieldNames.get(); }

  // Fits a new table to the page below and right of its place.
  void SizeForPage(short pageWidth, short pageHeight);
  CQuoteSampleAccess* GetSample();

  const laytColDef& GetColDef(short def) const { return defs[def]; }
  laytColDef& ColDef(short def) { return defs[def]; }
  const CString& GetDefText(short def) const { return defTexts[def]; }
  bool IsLineCacheValid() const { return cacheValid; }

 private:
  void InitGeometry();
  void SetPlainDefs();
  void SetADef(laytColDef* def, short style, short borderWidth, long borderFlags);
  // The definition a format operation works on, or -1 for none.
  short SelectedDef();
  void DefsChanged();
  void MeasureLines(CView* view);

  long firstV = 0;
  long middleV = 0;
  long lastV = 0;
  short firstHeight = 100;
  short middleHeight = 100;
  short lastHeight = 100;
  laytColDef defs[kNumColDefs];
  short lineBaseline[kNumCachedDefs] = {};
  short lineHeight[kNumCachedDefs] = {};
  bool cacheValid = false;
  CString defTexts[kNumColDefs];
  short totalsCol = 1;
  std::unique_ptr<CObjectList> fieldNames;
};

// The factory of the custom titles' list.
CDBObject* CQuoteBlock_fieldNames(unsigned short tag, long masterData);
