#pragma once
// The outline of a binder: a row for each page, and under it, indented, a
// row for each of the page's lines (code, name, quantity, price). It
// follows the binder and its pages through their change notices and keeps
// an insertion row: the row of the page the next installed objects go to.
// Installing a clip goes to the insertion row's page, else the page of the
// selected row, else the last page, through that page's installation.

#include <vector>

#include "quotes/records/CBinderView.h"
#include "ui/tables/CTable.h"

class CBaseDoc;
class CBinderEdit;
class CCustInfo;
class CCustQuoteInvBase;
class CDBObject;
class CDBStream;
class CObjectList;
class CScrollPane;

class CHierEditConts : public CTable, public CBinderView {
 public:
  enum RowKind : short { kRowPage = 0, kRowLine = 1 };
  struct Row {
    short kind;
    CObjectList* page;   // the page, or the page the line is on; not owned
    CDBObject* object;   // the page or the line; not owned
  };
  enum Column : short { kCodeColumn = 0, kNameColumn = 1, kQtyColumn = 2, kPriceColumn = 3, kColumns = 4 };
  static constexpr short kNoRow = -1;

  CHierEditConts(CView* enclosure, CBureaucrat* supervisor, CBaseDoc* document, long chooseSourceCommand);
  ~CHierEditConts() override;

  void* GetBasedOn(short classId) override;
  // A change of the binder (its pages' notices come through it) rebuilds
  // the rows; the lines being installed are selected.
  void ProviderChanged(CCollaborator* provider, long reason, void* info) override;
  void RemoveProvider(CCollaborator* provider) override;
  void DoClick(EventRef event, Point where, short modifiers, long when) override;
  // Rows a page or line no longer backs are rebuilt before drawing.
  void Draw(Rect* area) override;
  void DrawCell(TableCell cell, Rect* r) override;
  std::string GetCellText(TableCell cell, short width) override;
  void ScrollToSelection() override;

  // ---- What the binder asks of its outline.
  CPanorama* GetViewPane() override { return this; }
  // Shows the binder's pages (none empties the outline).
  void SetBinder(CBinderEdit* binder) override;
  CDBObject* InstallClip(unsigned short tag, Point* where, long* index, CDBStream* stream) override;
  void SelectViewAll(bool on) override;
  // Product, catalogue and line drags over the outline while a binder is
  // shown.
  bool ViewDragIsValid(Point where, CDragCats* task) override;

  CBinderEdit* GetBinder() const { return binder; }
  // Installs one clip of `stream` on the page the outline points at and
  // answers the object installed; null without a binder or page.
  virtual CDBObject* Install1Clone(unsigned short classTag, Point* where, long* index, CDBStream* stream);
  // Every row loses its selection.
  virtual void DeselectAll();
  using CTable::DeselectAll;

  // The insertion row (kNoRow for none): the row of the page the next
  // installations go to, set by a command-click on a row. A line's row
  // stands for its page's row.
  short GetInsertionRow() const;
  void SetInsertionRow(short row);
  void ClearInsertionRow() override;
  CObjectList* GetInsertionPage() const { return insertionPage; }
  // The page the next installation goes to (null without pages).
  CObjectList* GetTargetPage();

  // The rows as shown.
  short CountRows() const { return static_cast<short>(rows.size()); }
  const Row& GetRowAt(short row) const { return rows[static_cast<size_t>(row)]; }
  // The row showing the object (a page or a line), kNoRow when none does.
  short FindRowOf(CDBObject* object) const;
  // Selects the object's row alone.
  void SelectObject(CDBObject* object);
  // Rebuilds the rows from the binder, keeping the selected object.
  void RebuildRows();

  CBaseDoc* GetMyDoc() const { return document; }
  long GetChooseSourceCommand() const { return chooseSourceCommand; }

 private:
  // The rows the binder's pages and lines call for now.
  std::vector<Row> CollectRows() const;

  CBaseDoc* document;            // not owned
  long chooseSourceCommand;
  CBinderEdit* binder = nullptr; // depended upon; not owned
  std::vector<Row> rows;
  // Lines announced as being installed: selected once they are on a page.
  std::vector<CDBObject*> installing;
  CObjectList* insertionPage = nullptr;  // a page of the binder; not owned
};

// The outline of a quote or invoice body in the quote pane's main scroll
// pane.
class CHierContsQte : public CHierEditConts {
 public:
  static constexpr long kChooseSourceCommand = 2193;

  CHierContsQte(CScrollPane* scroll, CCustQuoteInvBase* pane, CCustInfo* document);
  ~CHierContsQte() override;

  void* GetBasedOn(short classId) override;

  CCustQuoteInvBase* GetQuotePane() const { return pane; }

 private:
  CCustQuoteInvBase* pane;  // the supervisor; not owned
};
