#pragma once
// The rows of one user's function privileges: the name, then check boxes
// for see, change and delete. A click in a box follows the rights editor's
// rules (documents/privileges/PrivilegeTable.h), headings passing their change to
// their members and members making their heading the union of the group.

#include <vector>

#include "documents/privileges/PrivilegeTable.h"
#include "ui/tables/CArrayPane.h"

// The layout both rights tables share: three rights columns of this width
// beside the names, rows of this height, names in this font and size.
constexpr short kPrivTableRightsColumnWidth = 50;
constexpr short kPrivTableRowHeight = 16;
constexpr short kPrivTableNameFont = 3;
constexpr short kPrivTableNameSize = 10;

class CUserPrivTable : public CArrayPane {
 public:
  // Columns: see, change and delete 50 wide, the name the rest less 150,
  // scaled.
  CUserPrivTable(CView* enclosure, CBureaucrat* supervisor, long width, long height, long h, long v);
  ~CUserPrivTable() override;

  void DoClick(EventRef event, Point where, short modifiers, long when) override;
  void DrawCell(TableCell cell, Rect* r) override;
  // The table redraws the rows a click changed itself, so the array's own
  // "changed" notices are not followed again.
  void ProviderChanged(CCollaborator* provider, long reason, void* info) override;

  // Every row gets every right.
  void AllowAll();
  void AddNewLine(long id, long level, unsigned char rights);
  // A heading row for `first` and member rows for the ids after it up to
  // `last` less one, each with `rightsOf` its rights.
  void AddPriv(long first, long last, const std::function<unsigned char(long id)>& rightsOf);
  std::vector<PrivRow> GetRows();
  void SetRows(const std::vector<PrivRow>& rows);

  // The rights column of a table column (1 see, 2 change, 4 delete), or 0.
  static unsigned char ColumnRight(short column);

 protected:
  // A click on `right` of row `row`, as the click rules of this table have
  // it; answers the rows changed.
  virtual std::vector<std::size_t> ApplyClick(std::vector<PrivRow>& rows, std::size_t row, unsigned char right);
  void StoreRows(const std::vector<PrivRow>& rows, const std::vector<std::size_t>& changed);
};
