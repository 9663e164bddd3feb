#pragma once
// The table of the properties window: one row per live custom property
// definition, the automatic ones first, then by name without regard to
// case; columns name, type, level and attributes, whose header labels
// follow the columns.

#include <vector>

#include "ui/tables/CDisplayTable.h"

class CCustPropBase;
class CPropsDoc;
class CView;

class CPropTable : public CDisplayTable {
 public:
  // `header` holds the header labels 1 to 4 (ids 1 to 4); not owned.
  CPropTable(CScrollPane* pane, CPropsDoc* doc, CView* header);

  void ChangeSize(Rect* delta, bool redraw) override;
  void ChangePrefFontAttr() override;
  void DoCommand(long command) override;
  void DrawCell(TableCell cell, Rect* r) override;
  bool DoObjectGetInfo(CDBObject* obj) override;
  bool DoObjectClear(CDBObject* obj) override;
  void SortObjects() override;

  // Offers the definitions for dragging ("CPrp"), or offers nothing.
  void SetCanDrag(unsigned char can);
  // Column widths, and the header labels 2 to 4 moved over columns 1 to 3.
  void AdjustLabels();
  CView* GetHeader() const { return header; }
  // The first selected definition, or null.
  CCustPropBase* GetSelectedProp();
  // The texts of a row's cells, as drawn.
  std::vector<std::string> CellTexts(CCustPropBase* prop);

 private:
  CPropsDoc* doc;   // not owned: the supervisor
  CView* header;    // not owned
};

// Automatic definitions first, then by name ignoring case.
short CPropTable_CompareObjects(CDBObject* a, CDBObject* b);
void SortProps(std::vector<CDBObject*>* props);
