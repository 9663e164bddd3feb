#pragma once
// The table of quantity price breaks, edited in place: the minimum quantity
// and the discount in percent of each break. It works on its own copy of
// the breaks; the owner takes a copy back when it collects. With a product
// a fourth column shows the product's default retail price after each
// discount.

#include <memory>

#include "ui/tables/CEditCellsPane.h"

class CPriceBreaks;
class CPriceObject;
class CQtyDiscount;

// Editor ranges: the quantity and the discount in percent.
constexpr double kMaxBreakQuantity = 999999;
constexpr double kMaxBreakPercent = 100;

class CPriceBreaksTable : public CEditCellsPane {
 public:
  // Made in `pane`, filling it, with its edit buttons in `enclosure`;
  // `product` (not owned) may be null.
  CPriceBreaksTable(CScrollPane* pane, CPane* enclosure, CPriceObject* product, unsigned char buttons);
  ~CPriceBreaksTable() override;

  bool CanEditCell(Point cell) override;
  bool CanSelectCell(Point /*cell*/) override { return true; }
  void MakeEditDude(Point cell, long width, long height, long h, long v) override;
  void DrawCell(Point cell, Rect* r) override;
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

 private:
  std::unique_ptr<CPriceBreaks> breaks;
  CPriceObject* product = nullptr;  // not owned
};

// Sorts breaks by quantity, compared exactly; breaks of equal quantity keep
// their order.
void SortPriceBreaks(CPriceBreaks& breaks);
