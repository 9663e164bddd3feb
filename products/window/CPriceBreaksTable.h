#pragma once
// The table of quantity price breaks, edited in place: the minimum quantity
// and the discount in percent of each break. It works on its own copy of
// the breaks; the owner takes a copy back when it collects. With a product
// a fourth column shows the product's default retail price after each
// discount.

#include <memory>
#include <string>

#include "ui/tables/CEditCellsPane.h"

class CObjectList;
class CPriceBreaks;
class CPriceObject;
class CQtyDiscount;

// Editor ranges: the quantity and the discount in percent.
constexpr double kMaxBreakQuantity = 999999;
constexpr double kMaxBreakPercent = 100;

// Columns, and the widths (unscaled) of all but the quantity, which takes
// what the frame has left.
constexpr short kBreaksQuantityColumn = 0;
constexpr short kBreaksDiscountColumn = 1;
constexpr short kBreaksPercentColumn = 2;
constexpr short kBreaksRetailColumn = 3;
constexpr short kBreaksDiscountWidth = 50;
constexpr short kBreaksPercentWidth = 12;
constexpr short kBreaksRetailWidth = 60;

class CPriceBreaksTable : public CEditCellsPane {
 public:
  // Made in `pane`, filling it, with its edit buttons in `enclosure`;
  // `product` (not owned) may be null.
  CPriceBreaksTable(CScrollPane* pane, CPane* enclosure, CPriceObject* product, unsigned char buttons);
  ~CPriceBreaksTable() override;

  bool CanEditCell(TableCell cell) override;
  bool CanSelectCell(TableCell /*cell*/) override { return true; }
  // Every break may go; this is what lets the Delete button take clicks
  // once a row is chosen.
  bool CanDelete(long row) override;
  void MakeEditDude(TableCell cell, long width, long height, long h, long v) override;
  void DrawCell(TableCell cell, Rect* r) override;
  void ChangeSize(Rect* delta, bool redraw) override;
  void DoCommand(long command) override;
  void UpdateMenus() override;

  // Shows a copy of `breaks`, or an empty table for null.
  void SetPriceBreaksCopy(CPriceBreaks* breaks);
  // A new copy of the table's breaks, or null when it has none.
  [[nodiscard]] CPriceBreaks* GetPriceBreaksCopy();
  CPriceBreaks* GetBreaks() { return breaks.get(); }
  void AddNewBreak();
  // Deletes the break of the first selected row; nothing without one.
  void DeleteBreak();
  // A quantity was edited: the breaks back in ascending order.
  void SortBreaks();

  CPriceObject* GetProduct() const { return product; }
  // What column 3 shows for a break: the product's retail for the list's
  // default price type less the discount, in whole smallest money units;
  // empty without a product or a price.
  std::string RetailText(CQtyDiscount* qtyBreak);

 private:
  void FitColumns();

  std::unique_ptr<CPriceBreaks> breaks;
  CPriceObject* product = nullptr;  // not owned
};

// The quantity of a break; collecting it puts the breaks back in order.
class CBreakQtyEditField : public CCellEditDecimal {
 public:
  CBreakQtyEditField(CPriceBreaksTable* table, CQtyDiscount* qtyBreak, long width, long height, long h, long v);
  bool CollectData() override;

 private:
  CPriceBreaksTable* table;  // not owned
  CQtyDiscount* qtyBreak;    // the table's
};

// The discount of a break, shown and typed in percent as money is.
class CBreakDiscEditField : public CCellEditCurrency {
 public:
  CBreakDiscEditField(CPriceBreaksTable* table, CQtyDiscount* qtyBreak, long width, long height, long h, long v);
  bool CollectData() override;

 private:
  CPriceBreaksTable* table;  // not owned
  CQtyDiscount* qtyBreak;    // the table's
};

// The breaks list being sorted, for the sort's comparison and exchange.
extern CObjectList* gSortBreaks;

// Sorts breaks by quantity with the program's quicksort. Breaks compare by
// the sign of their difference, so a fraction apart they are still put in
// order; breaks of equal quantity may change places.
void SortPriceBreaks(CPriceBreaks& breaks);
