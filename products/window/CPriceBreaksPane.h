#pragma once
// The price breaks page of the product window: the product's quantity
// discounts in a table edited in place, each a minimum quantity and a
// discount, with the price each break gives. An empty table stores no
// breaks, so that the product follows its group's or list's.

#include "ui/text/CTogglePane.h"

class CPriceBreaksTable;
class CPriceInfoDoc;
class CPriceList;
class CPriceObject;
class CToggleWind;

constexpr short kClassCPriceBreaksPane = 10163;
constexpr short kBreaksPageTemplate = 1096;
// The page's items.
constexpr long kBreaksTableItem = 1;

class CPriceBreaksPane : public CTogglePane {
 public:
  // The page in the window's page area, on the copy's breaks. None of the
  // arguments is owned.
  CPriceBreaksPane(CPriceInfoDoc* doc, CPriceList* list, CToggleWind* window, CPriceObject* copy);
  ~CPriceBreaksPane() override;
  CPriceBreaksPane(const CPriceBreaksPane&) = delete;
  CPriceBreaksPane& operator=(const CPriceBreaksPane&) = delete;

  void* GetBasedOn(short classId) override;
  void DisplayData() override;
  void CollectData() override;
  void DoCommand(long command) override;

  CPriceBreaksTable* GetTable() const { return table; }

 private:
  CPriceInfoDoc* doc;
  CPriceList* list;
  CPriceObject* copy;
  CPriceBreaksTable* table = nullptr;  // in the view tree
};
