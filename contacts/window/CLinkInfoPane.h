#pragma once
// The links page (page 3 of the customer window): the customer's links to
// other customers, whose descriptions are edited in place and which can be
// removed, and the customers of the open contact list that link to it.
// Customers dropped on the page become new links. Every change asks the
// change right on the customer's file first.

#include "contacts/window/CCustPane.h"
#include "ui/tables/CEditCellsPane.h"

class CCustLink;
class CDBStream;
class CDragCats;
class CObjectList;
class CToggleWind;

constexpr short kClassCLinkInfoPane = 9162;
// The page's dialog items.
constexpr short kLinkInfoItems = 1026;

class CDisplayCustLinkTable;
class CEditCustLinkTable;

class CLinkInfoPane : public CCustPane {
 public:
  explicit CLinkInfoPane(CToggleWind* window);
  ~CLinkInfoPane() override;

  void* GetBasedOn(short classId) override;
  void DoCommand(long command) override;
  // Builds a pending linked-from list once a contact list is open.
  void Dawdle(long* sleep) override;

  // The document's working customer is set or dropped.
  void DependUponCustomer(CCustomer* customer);
  void CancelCustomerDependency();
  CCustomer* GetShownCustomer() const { return customer; }

  // File links and customer or address hot links.
  bool DragIsValid(Point where, CDragCats* drag);
  // A dropped or pasted hot link (class tags 75 and 109) becomes a link to
  // its customer; the answer is always 0.
  long Install1Clone(unsigned short classTag, Point* where, long* context, CDBStream* stream);

  // Asks the change right on the customer's file (showing the refusal);
  // true without a document, as in a test page.
  bool MayChangeLinks();

  bool PaneValidate() { return true; }

  CEditCustLinkTable* GetLinksTable() const { return linksTable; }
  CDisplayCustLinkTable* GetLinkedFromTable() const { return linkedFromTable; }

 private:
  CCustomer* customer = nullptr;  // not owned
  CEditCustLinkTable* linksTable = nullptr;          // a subview
  CDisplayCustLinkTable* linkedFromTable = nullptr;  // a subview
};

// A table of customer links: in display-only form the customers linking
// to the page's customer (its list owns the links it makes), in editable
// form the customer's own links (owned by the customer).
class CDisplayCustLinkTable : public CEditCellsPane {
 public:
  CDisplayCustLinkTable(CView* scrollPane, CLinkInfoPane* page, bool editable);
  ~CDisplayCustLinkTable() override;

  void ChangeSize(Rect* delta, bool redraw) override;
  void Draw(Rect* area) override;
  void DrawCell(TableCell cell, Rect* r) override;
  bool DoObjectGetInfo(CDBObject* obj) override;
  void Get1Clone(long index, Point where, CDBStream* stream) override;
  void MakeEditDude(TableCell cell, long width, long height, long h, long v) override;
  bool CanEditCell(TableCell cell) override;
  bool CanSelectCell(TableCell cell) override;

  // The customers of the open contact list linking to `customer`; pending
  // without a contact list or customer.
  void BuildParentList(CCustomer* customer);
  bool IsPending() const { return pending; }
  CObjectList* GetLinks() const { return links; }
  CCustLink* GetLink(long row);

 protected:
  // The column widths for the table's width.
  void FitColumns();

  CObjectList* links = nullptr;  // owned; owns its links only when display-only
  CLinkInfoPane* page;           // not owned
  bool pending = false;
  bool editable;
};

class CEditCustLinkTable : public CDisplayCustLinkTable {
 public:
  CEditCustLinkTable(CView* scrollPane, CLinkInfoPane* page);
  ~CEditCustLinkTable() override;

  bool DoObjectClear(CDBObject* obj) override;
  void MakeEditDude(TableCell cell, long width, long height, long h, long v) override;
  bool CanEditCell(TableCell cell) override;
  bool CanDelete(long row) override;

  // The customer's live links, their display refreshed, in its order.
  void DisplayCustomer(CCustomer* customer);
  // Removes the first selected link as Clear does; false without one.
  bool DeleteLink();
  // A new link appended to the table and to the customer's links.
  void AddLink(CCustLink* link);

 private:
  CCustomer* shown = nullptr;  // not owned
};

// The in-place editor of a link's description.
class CCustLinkEditField : public CCellEditText {
 public:
  CCustLinkEditField(CEditCustLinkTable* table, CCustLink* link, long width, long height, long h, long v);
  ~CCustLinkEditField() override;
  bool CollectData() override;
  CCustLink* GetLink() const { return link; }

 private:
  CEditCustLinkTable* table;  // the enclosure
  CCustLink* link;            // not owned
};
