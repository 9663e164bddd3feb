#pragma once
// The stock view of the price-list window: every stock event of every
// product of the list in one table, oldest first, the events that came
// with the same date and reference shown as one block with its date and
// reference once and a grey line under it. The rows exist only while the
// view shows: the window builds them when the stock page is chosen and
// drops them when another page is.

#include "store/objects/CDBObject.h"
#include "ui/tables/CDragTable.h"

class CObjectList;
class CPriceList;
class CPriceObject;
class CScrollPane;
class CStockEvent;
class CTEMPLFarm;

constexpr short kClassCStockPane = 10167;

// One row: a product and one of its events; neither is owned. The row
// follows both and goes (out of its list, deleted) when either goes.
class CStockDisplay : public CDBObject {
 public:
  CStockDisplay(CPriceObject* product, CStockEvent* event, CObjectList* list);
  ~CStockDisplay() override;
  CStockDisplay(const CStockDisplay&) = delete;
  CStockDisplay& operator=(const CStockDisplay&) = delete;

  void RemoveProvider(CCollaborator* provider) override;
  // Out of its list, then deleted.
  void RemoveMe();

  CPriceObject* GetProduct() const { return product; }
  CStockEvent* GetEvent() const { return event; }

 private:
  CPriceObject* product;
  CStockEvent* event;
  CObjectList* list;
};

class CStockPane : public CDragTable {
 public:
  // Unscaled column widths; the name column takes the rest.
  static constexpr short kColumnWidths[5] = {80, 150, 10, 60, 100};
  static constexpr short kFixedWidth = 320;
  static constexpr short kMinNameWidth = 100;
  static constexpr short kTextInset = 5;

  // In `scroll`, fitted to it; `header` holds the column titles (items
  // 1 to 3) and is not owned.
  CStockPane(CScrollPane* scroll, CPriceList* list, CTEMPLFarm* header);
  ~CStockPane() override;
  CStockPane(const CStockPane&) = delete;
  CStockPane& operator=(const CStockPane&) = delete;

  void* GetBasedOn(short classId) override;
  void DrawCell(TableCell cell, Rect* rect) override;
  void ChangeSize(Rect* delta, bool redraw) override;
  void ProviderChanged(CCollaborator* provider, long reason, void* info) override;
  bool DoObjectClear(CDBObject* row) override;
  bool DoObjectGetInfo(CDBObject* row) override;

  // The rows of every product not marked deleted, sorted.
  void BuildDisplayList();
  void AddProduct(CPriceObject* product);
  void RemoveProduct(CPriceObject* product);
  void DropDisplayList();
  // Sorts; redraws only when the order changed.
  void SortDisplayList();

  CObjectList* GetDisplayList() const { return rows; }
  CStockDisplay* GetRow(long row) const;
  // Whether the row starts a block of the same date and reference, and
  // whether it ends one.
  bool StartsGroup(long row) const;
  bool EndsGroup(long row) const;
  // The text a cell shows, and whether it is drawn bold or italic.
  struct CellContent {
    CString text;
    bool bold = false;
    bool italic = false;
  };
  CellContent GetCellContent(TableCell cell);

 private:
  void FitColumns();
  void PlaceTitles();
  // The rows shown, or none when there are more than a table holds.
  void BindRows();
  void DisposeRows();

  CPriceList* list;               // not owned
  CTEMPLFarm* header;             // not owned
  CObjectList* rows = nullptr;    // owned, with its rows
};

// The rows' order: earlier dates first, then the drawn reference and the
// product's name, both ignoring case.
int CStockPane_CompareObjects(void* a, void* b, void* unused);
