#pragma once
// The suppliers page of the product window: the purchase description, the
// supplier's own product code, and who supplies the product, either one
// name typed in or a table of links to contacts, dropped on the page from
// contact windows and lists. The name field and the table take the same
// place and one shows at a time: the table while the product has supplier
// links (its typed name is then kept empty), the field otherwise.

#include "ui/tables/CDragTable.h"
#include "ui/text/CTogglePane.h"

class CDBStream;
class CDragCats;
class CObjectList;
class CPriceInfoDoc;
class CPriceList;
class CPriceObject;
class CScrollPane;
class CSupplierTable;
class CToggleWind;

constexpr short kClassCSupplierPane = 10165;
constexpr short kSupplierPageTemplate = 1094;
// The page's items.
constexpr long kSupplierNameItem = 1;
constexpr long kSupplierTableItem = 2;
constexpr long kSupplierRightsItem = 3;
constexpr long kSupplierPurchaseItem = 4;
constexpr long kSupplierCodeItem = 5;

class CSupplierPane : public CTogglePane {
 public:
  // The page in the window's page area, on the copy's supplier links.
  // None of the arguments is owned.
  CSupplierPane(CPriceInfoDoc* doc, CPriceList* list, CToggleWind* window, CPriceObject* copy);
  ~CSupplierPane() override;
  CSupplierPane(const CSupplierPane&) = delete;
  CSupplierPane& operator=(const CSupplierPane&) = delete;

  void* GetBasedOn(short classId) override;
  void DisplayData() override;
  void CollectData() override;
  void DoCommand(long command) override;

  // The table while there are links, else the name field; with `force`
  // the views are set up whatever shows now. Applies the user's rights.
  void CheckSupplierMode(bool force);
  // A dropped or pasted contact link (tags 109 and 75) to a contact or
  // contact-group file: inserted after the drop row, or appended. Asks
  // the suppliers' change right first; answers the new link or null.
  CDBObject* Install1Clone(unsigned short classTag, Point* where, long* context, CDBStream* stream);
  bool DragIsValid(Point where, CDragCats* drag);
  void DragNotValid(CDragCats* drag);

  CSupplierTable* GetTable() const { return table; }
  CPriceInfoDoc* GetInfoDoc() const { return doc; }
  // Whether the table (not the name field) shows.
  bool IsListMode() const;

 private:
  CPriceInfoDoc* doc;
  CPriceList* list;
  CPriceObject* copy;
  CSupplierTable* table = nullptr;  // in the view tree
};

class CSupplierTable : public CDragTable {
 public:
  static constexpr short kRowHeight = 17;
  static constexpr short kLinkIcon = 141;

  CSupplierTable(CScrollPane* scroll, CSupplierPane* page, CObjectList* links);
  ~CSupplierTable() override;
  CSupplierTable(const CSupplierTable&) = delete;
  CSupplierTable& operator=(const CSupplierTable&) = delete;

  void DrawCell(TableCell cell, Rect* rect) override;
  void ChangeSize(Rect* delta, bool redraw) override;
  bool GetDragClipGuff(CString& text, short* iconID) override;
  bool DoObjectGetInfo(CDBObject* link) override;
  bool DoObjectClear(CDBObject* link) override;

  // The link's name as a row shows it: returns as blanks.
  static CString RowText(CDBObject* link);

 private:
  CSupplierPane* page;  // the enclosing page
};
