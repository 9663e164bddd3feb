#pragma once
// The profit page of a quote or invoice pane: a summary of the attached
// body (goods total, discount, sell total, goods cost, margin), then page
// by page a row per line with its quantity, name, margin, cost, price and
// tax. Only users of level 2 see its contents.

#include <string>

#include "ui/tables/CArrayPane.h"

class CDBObject;
class CPane;
class CPageQuote;
class CQuoteEntry;
class CQuoteObject;

class CProfitTable : public CArrayPane {
 public:
  static constexpr short kSummaryRows = 9;  // heading, six totals, a rule, headings

  CProfitTable(CPane* enclosure, CBureaucrat* supervisor, bool interactive);
  ~CProfitTable() override;

  void* GetBasedOn(short classId) override;
  void ProviderChanged(CCollaborator* provider, long reason, void* info) override;
  void RemoveProvider(CCollaborator* provider) override;
  void SelectRect(TableRange* cells, bool extend, bool redraw) override;
  void DrawRow(long row, short firstCol, short lastCol, bool hiliteEach) override;
  void DrawCell(TableCell cell, Rect* r) override;

  // Attaches a body (none empties the table) and makes its rows.
  void SetQuoteObject(CQuoteObject* quote);
  CQuoteObject* GetQuoteObject() const { return quote; }
  bool IsInteractive() const { return interactive; }
  // The row of a line, or -1.
  long ObjectsRow(CDBObject* object);
  // Sets the current line or page of a row (both none for other rows).
  void FindEntry(long row);
  CQuoteEntry* GetCurrentLine() const { return currentLine; }
  CPageQuote* GetCurrentPage() const { return currentPage; }

  // What a cell shows, for drawing and tests; empty for users below level 2.
  std::string GetCellText(TableCell cell, short width) override;

 private:
  void DependOnBinder(bool on);

  CQuoteEntry* currentLine = nullptr;  // not owned
  CPageQuote* currentPage = nullptr;   // not owned
  CQuoteObject* quote = nullptr;       // not owned
  CCollaborator* binder = nullptr;     // depended upon while attached
  bool interactive;
};
