#pragma once
// The totals page of a quote or invoice pane: one row per total of the
// attached body (heading, goods total, the discount while there is one,
// sub-total, tax, full total). The body is attached while the page is
// shown and detached (none) when another page is.

#include <string>
#include <vector>

#include "ui/tables/CEditCellsPane.h"

class CPane;
class CQuoteObject;

class CTotalTable : public CEditCellsPane {
 public:
  enum LineType : unsigned short {
    kLineHeading = 1,
    kLineGoods = 2,
    kLineSubTotal = 5,
    kLineTax = 6,
    kLineDiscount = 9,
    kLineFullTotal = 11,
  };

  CTotalTable(CPane* enclosure, CBureaucrat* supervisor, bool editable);
  ~CTotalTable() override;

  void* GetBasedOn(short classId) override;
  void ProviderChanged(CCollaborator* provider, long reason, void* info) override;
  void RemoveProvider(CCollaborator* provider) override;
  void DrawCell(TableCell cell, Rect* r) override;
  void DrawRow(long row, short firstCol, short lastCol, bool hiliteEach) override;

  // Attaches a body (none detaches) and rebuilds the rows. An open cell
  // editor that will not give up fails with 1 and attaches nothing.
  void SetQuoteObject(CQuoteObject* quote);
  // The discount row follows the body's discount.
  void CheckDiscount();
  CQuoteObject* GetQuoteObject() const { return quote; }
  bool IsEditable() const { return editable; }
  // The open cell editor, or null (none opens yet).
  CView* GetEditField() const { return editField; }

  const std::vector<unsigned short>& GetLines() const { return lines; }
  // What a cell shows (label and amount columns), for drawing and tests.
  std::string GetCellText(TableCell cell, short width) override;

 private:
  void RebuildLines();

  CView* editField = nullptr;    // a subview while open
  CQuoteObject* quote = nullptr;  // depended upon; not owned
  std::vector<unsigned short> lines;
  bool editable;
};
