#pragma once
// The invoice's picking list: a row per supplier followed by its lines,
// for every supplier or for one. The rows are only views of the picking
// list, rebuilt whenever it changes.

#include <string>

#include "ui/tables/CDragTable.h"

class CCustInvoiceDisplay;
class CInvoice;
class CObjectList;
class CPane;

class CPickingTable : public CDragTable {
 public:
  static constexpr long kNothingShown = -1;
  static constexpr long kAllSuppliers = 0;

  CPickingTable(CPane* enclosure, CCustInvoiceDisplay* display);
  ~CPickingTable() override;

  void* GetBasedOn(short classId) override;
  // Any change of the picking list's groups empties the rows until they are
  // caught up again, so no row outlives its group.
  void ProviderChanged(CCollaborator* provider, long reason, void* info) override;
  void RemoveProvider(CCollaborator* provider) override;
  void DrawCell(TableCell cell, Rect* r) override;

  // 0 every supplier, n the n-th only, -1 none chosen yet (nothing shown).
  void ShowSupplier(long n);
  long GetShownSupplier() const { return shownSupplier; }
  // Rebuilds the rows from the invoice's picking list.
  void CatchUpLines();
  // Empties the rows: the invoice is going away.
  void RemoveInvoice();
  // Clears the selection and redraws.
  void DeselectAll(bool redraw) override;
  // The display's invoice body, loaded when needed.
  virtual CInvoice* GetInvoice();

  std::string GetCellText(TableCell cell, short width) override;

 private:
  CCustInvoiceDisplay* display;  // the supervisor; not owned
  void Watch(CCollaborator* groups);
  void EmptyRows();

  CObjectList* rowList;          // owned; its objects are not
  CCollaborator* watched = nullptr;  // the picking list's groups, depended upon
  long shownSupplier = kNothingShown;
};
