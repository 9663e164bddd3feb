#pragma once
// The table of a linked documents page: one row per file link of the list,
// with the file's icon, its name and its creation date. A link whose file
// cannot be found shows the generic document icon and its last known name
// marked as missing.

#include <string>

#include "ui/tables/CDragTable.h"

class CBaseDoc;
class CLinkDocsPane;
class CScrollPane;

class CDocsTable : public CDragTable {
 public:
  static constexpr short kRowHeight = 17;
  static constexpr short kIconColumnWidth = 18;
  static constexpr short kDateColumnWidth = 54;
  // What the name column leaves of the table's width.
  static constexpr short kOtherColumnsWidth = 72;
  // Text size and font of the cells.
  static constexpr short kCellTextSize = 9;
  static constexpr short kCellFont = 3;
  // The marked-missing text: string list 2007, item 23 (item 6 is the
  // page switcher's "Entry").
  static constexpr short kMissingList = 2007;
  static constexpr short kMissingIndex = 23;

  CDocsTable(CScrollPane* scrollPane, CLinkDocsPane* pane, CBaseDoc* doc, CObjectList* list);
  ~CDocsTable() override;

  void DrawCell(TableCell cell, Rect* rect) override;
  bool DoObjectClear(CDBObject* link) override;
  bool DoObjectGetInfo(CDBObject* link) override;

  // What a cell shows: the icon (in column 0; 0 for the link's own) and
  // the text, cut to `width` pixels in the current port's font.
  struct CellContent {
    short iconID = 0;
    std::string text;
  };
  CellContent GetCellContent(TableCell cell, short width);
  // The name column takes what the others leave; the caption above a
  // column (item 9 over the dates, item 10 over the names) follows it.
  void LayOutColumns(bool redraw);

 private:
  void PlaceCaption(short itemID, short column, bool redraw);

  CLinkDocsPane* pane = nullptr;  // the enclosing page; not owned
  CScrollPane* scroll = nullptr;  // not owned
};
