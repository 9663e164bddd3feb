#pragma once
// The tables of the variations and properties page. The variation table
// shows, for each variation of the product in order, a header row and one
// row per quote line; its rows are CVariationLine objects it owns. The
// property table shows the product's properties by the names of the office
// definitions they stand for.

#include <memory>
#include <string>

#include "store/objects/CDBObject.h"
#include "store/objects/CObjectList.h"
#include "ui/tables/CDragTable.h"

class CCatObject;
class CCustPropBase;
class CPriceInfoDoc;
class CPriceList;
class CPriceObject;
class CProdVariation;
class CQuoteEntry;
class CScrollPane;
class CVariationInfo;

constexpr short kClassCVariationLine = 10167;
constexpr short kClassCVariationTable = 10168;
constexpr short kClassCProdPropTable = 10169;

// A row of the variation table: a variation's header (no line) or one of
// its quote lines. Owns neither.
class CVariationLine : public CDBObject {
 public:
  CVariationLine(CProdVariation* variation, CQuoteEntry* line);

  void* GetBasedOn(short classId) override;
  [[nodiscard]] CVariationLine* Copy() override { return new CVariationLine(*this); }
  // The line's clip data, or the variation's for a header row.
  void GetClipData(CDBStream* stream) override;

  CProdVariation* GetVariation() const { return variation; }
  CQuoteEntry* GetLine() const { return line; }
  void SetLine(CQuoteEntry* replacement) { line = replacement; }
  bool IsHeader() const { return line == nullptr; }

 private:
  CProdVariation* variation;
  CQuoteEntry* line;
};

class CVariationTable : public CDragTable {
 public:
  CVariationTable(CScrollPane* pane, CVariationInfo* page, CPriceInfoDoc* doc, CPriceObject* product,
                  CPriceList* list);
  ~CVariationTable() override;

  void* GetBasedOn(short classId) override;
  void DrawCell(TableCell cell, Rect* r) override;
  // Column 2 keeps taking what the first two leave of the width.
  void ChangeSize(Rect* delta, bool redraw) override;
  // What a cell shows, and in which face (bold, italic or plain); a
  // header's text is all in column 0, drawn across the row.
  std::string GetCellText(TableCell cell, short width) override;
  short GetCellFace(TableCell cell);
  void SelectRect(TableRange* cells, bool extend, bool redraw) override;
  void DeselectRect(TableRange* cells, bool redraw) override;
  bool DoObjectClear(CDBObject* obj) override;
  bool DoObjectGetInfo(CDBObject* obj) override;
  void DoCommand(long command) override;
  void UpdateMenus() override;
  void ProviderChanged(CCollaborator* provider, long reason, void* info) override;
  void Get1Clone(long index, Point where, CDBStream* stream) override;

  // Inserts `variation` (taken over) at the place of the header rows above
  // `row` (counted from 0), its header row just below `row`, and selects
  // it. The 51st is deleted, told and fails with a cancel.
  void AddVariation(CProdVariation* variation, long row);
  // Inserts `line` (taken over) into the variation of row `afterRow`
  // (counted from 0; negative: the last row), after that row's line or
  // first under a header; an empty table gets an unnamed variation first.
  void AddVariationRef(CQuoteEntry* line, long afterRow);
  // Moves flagged variations, and their rows, after all the others.
  void ShiftMatrixDown();
  void BuildList();
  // The product is about to go before the window: the rows go now and
  // nothing is collected into it any more.
  void ForgetProduct();
  // The edited header row's name and flag into its variation.
  void CollectLine();

  CObjectList* GetRows() { return rows.get(); }
  CVariationLine* GetRow(long row);
  // The header row being edited, counted from 1; 0 none.
  long GetEditedRow() const { return editedRow; }
  CProdVariation* GetEditedVariation();
  // The row of the line (or of the header when `line` is null).
  long FindRow(CProdVariation* variation, CQuoteEntry* line);

 private:
  void FitLastColumn();
  void InsertRow(long at, CVariationLine* row);
  void RemoveRowAt(long index);
  void NewLine();
  void EditLine(CVariationLine* row);

  std::unique_ptr<CObjectList> rows;
  CVariationInfo* page;   // not owned
  CPriceInfoDoc* doc;     // not owned
  CPriceObject* product;  // not owned
  CPriceList* list;       // not owned
  long editedRow = 0;
  bool moving = false;
};

class CProdPropTable : public CDragTable {
 public:
  CProdPropTable(CScrollPane* pane, CVariationInfo* page, CPriceObject* product);
  ~CProdPropTable() override;

  void* GetBasedOn(short classId) override;
  void DrawCell(TableCell cell, Rect* r) override;
  void ChangeSize(Rect* delta, bool redraw) override;
  std::string GetCellText(TableCell cell, short width) override;
  short GetCellFace(TableCell cell);
  void DoCommand(long command) override;
  void UpdateMenus() override;
  bool DoObjectGetInfo(CDBObject* obj) override;
  // What leaves the table is the office definition itself: nothing for a
  // row whose definition the office lacks.
  void Get1Clone(long index, Point where, CDBStream* stream) override;

  // Appends a property of the string id and selects it.
  void AddProperty(const CString& propertyID);

 private:
  CVariationInfo* page;   // not owned
  CPriceObject* product;  // not owned
};

// How the table asks the user for a new line or variation, or for the
// fields of a line without a source: true when confirmed, `*group` true
// when a new variation was chosen. The dialog by default; tests put their
// own user in its place (null brings the dialog back).
using NewVariationAsker = bool (*)(CQuoteEntry* line, bool isNew, bool* group);
void SetNewVariationAsker(NewVariationAsker asker);
bool AskNewVariation(CQuoteEntry* line, bool isNew, bool* group);

// Adds one to `*count` when the variation carries the matrix flag.
void CountMatrix(CProdVariation* variation, long* count);
// True when the row holds that quote line.
bool CVariationTable_FindLine(CVariationLine* row, CQuoteEntry* line);

// A quote line's product, when its price list is open and holds the code;
// null otherwise.
CPriceObject* FindLineSource(CQuoteEntry* line);
// The text shown for a line whose source is missing; empty when the line
// has none or it is found.
CString CheckSourceStatus(CQuoteEntry* line);
