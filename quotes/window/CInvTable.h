#pragma once
// The invoice's lines: for each page of the binder a page row followed by
// its lines with the quantity of the shown delivery stage, then a total
// row. The shown stage's quantity of a line is edited in place while that
// stage is the last one and open; the ordered and left columns show only
// while part deliveries are in play.

#include <string>

#include "ui/controls/CDecimalText.h"
#include "ui/tables/CArrayPane.h"

class CCustInvoiceDisplay;
class CInvTable;
class CInvoice;
class CInvoiceEntry;
class CInvoiceHeader;
class CPane;

// The quantity editor laid over a line's quantity cell.
class CQtyEdit : public CDecimalText {
 public:
  CQtyEdit(CInvTable* table, CInvoiceEntry* line, short row, long width, long height, long h, long v);
  ~CQtyEdit() override;

  void DoKeyDown(char charCode, unsigned char keyCode, EventRef event) override;
  bool BecomeGopher(bool entering) override;

  CInvoiceEntry* GetLine() const { return line; }
  short GetRow() const { return row; }
  // The quantities it accepts: what is left to send plus this stage's.
  double GetMinimum() const { return minimum; }
  double GetMaximum() const { return maximum; }

 private:
  CInvTable* table;      // the enclosure; not owned
  CInvoiceEntry* line;   // not owned
  short row;
  double minimum = 0;
  double maximum = 0;
};

class CInvTable : public CArrayPane {
 public:
  enum RowKind : short { kRowPage = 0, kRowLine = 1, kRowTotal = 2 };
  struct Row {
    short kind;
    void* object;  // the page, the line, or the body for the total row
  };
  static constexpr short kColumns = 9;
  static constexpr short kQtyColumn = 1;

  CInvTable(CPane* enclosure, CCustInvoiceDisplay* display);
  ~CInvTable() override;

  void* GetBasedOn(short classId) override;
  void ProviderChanged(CCollaborator* provider, long reason, void* info) override;
  void DoClick(EventRef event, Point where, short modifiers, long when) override;
  void RemoveSubview(CView* view) override;
  void DrawRow(long row, short firstCol, short lastCol, bool hiliteEach) override;
  void DrawCell(TableCell cell, Rect* r) override;

  // Attaches an invoice (none empties the table). An open editor that will
  // not give up fails with 1 and attaches nothing.
  void SetInvoice(CInvoice* invoice);
  CInvoice* GetInvoice() const { return invoice; }
  // Quantities may change only in the last stage while it is open.
  void CanChangeQty(CInvoiceHeader* header);
  bool QuantitiesChangeable() const { return qtyChangeable; }
  bool ShowsLastStage() const { return lastStage; }
  void ShowPartStock(bool show);
  bool ShowsPartStock() const { return showPartStock; }

  // Opens the quantity editor over a line row's quantity cell; answers it,
  // or null when the row is no line or quantities may not change.
  CQtyEdit* OpenQtyEditor(short row);
  CQtyEdit* GetOpenEditor() const { return editor; }
  // The editor gave up the target: its value goes into the line.
  void QtyEdited(CQtyEdit* edit, double value);

  short GetRowCountOf() const { return static_cast<short>(rows.size()); }
  const Row& GetRow(short row) const { return rows[static_cast<size_t>(row)]; }
  std::string GetCellText(TableCell cell, short width) override;

 private:
  CInvoice* invoice = nullptr;    // not owned
  std::vector<Row> rows;
  CQtyEdit* editor = nullptr;     // a subview while open
  bool showPartStock = true;
  bool qtyChangeable = true;
  bool lastStage = false;
};
