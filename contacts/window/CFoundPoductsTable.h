#pragma once
// The quote tool panel's table of found products: one row per product the
// pane's search as you type found in the open price lists and catalogues,
// shown as code, name and the file it came from. The table owns the found
// list the pane's find request fills; rows are dragged as products and
// opened with a double click (Get Info). Empty, it shows what the search is
// doing instead.

#include <string>

#include "store/objects/CObjectList.h"
#include "ui/tables/CDragTable.h"

class CCustQuoteDisplay;
class CFoundItem;
class CScrollPane;

class CFoundPoductsTable : public CDragTable {
 public:
  static constexpr short kRowHeight = 16;
  static constexpr short kTextFont = 3;
  static constexpr short kTextSize = 9;
  static constexpr long kGetInfoCommand = 2002;

  // Installed as the scroll pane's panorama; the pane is the supervisor.
  CFoundPoductsTable(CScrollPane* scroll, CCustQuoteDisplay* pane);
  ~CFoundPoductsTable() override;

  // A result arriving while nothing is selected selects the first row.
  void ProviderChanged(CCollaborator* provider, long reason, void* info) override;
  // Without rows, the pane's message of what the search is doing.
  void Draw(Rect* area) override;
  void DrawCell(TableCell cell, Rect* r) override;
  // Found products go to catalogues and quotes too.
  void SetTaskClipTypes(CDragCats* task) override;
  // A row's clone is its found product's clip, which names the file the
  // product came from.
  void Get1Clone(long index, Point where, CDBStream* stream) override;
  // The one column stays as wide as the table.
  void ResizeFrame(Rect* delta) override;
  // The row's text before it is cut to the cell: "code name (file)".
  std::string GetCellText(TableCell cell, short width) override;

  // Owns its found items; the pane's find request appends to it.
  CObjectList* GetFoundList() { return &foundList; }
  // The item shown in the row (0-based), or null.
  CFoundItem* GetFoundItem(short row);

 private:
  CCustQuoteDisplay* pane;  // the supervisor; not owned
  CObjectList foundList{true, false, false, false};
};
