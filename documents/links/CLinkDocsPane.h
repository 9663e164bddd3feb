#pragma once
// The linked documents page of the product and catalogue-bundle windows:
// the details page of one file link above a table of all links of a list
// (CDocsTable). It adds links (by a file dialog or a drop), removes them,
// opens them, and keeps the details in step with the selected row; the
// note typed for one link is stored in it when another is shown.

#include "documents/links/CLinkDocsInfo.h"

class CBaseDoc;
class CDocsTable;
class CToggleWind;

// Commands of the page.
constexpr long cmdLinkDocsHelp = 1998;
constexpr long cmdAddLinkedDoc = 2000;
constexpr long cmdLinkDocGetInfo = 2002;
// The Edit menu names the page's objects by this kind.
constexpr short kLinkDocsObjectKind = 15;

class CLinkDocsPane : public CLinkDocsInfo {
 public:
  // In the window's page area. Neither the document nor the list is owned.
  CLinkDocsPane(CToggleWind* window, CBaseDoc* doc, CObjectList* list, short templateID, long width, long height);
  ~CLinkDocsPane() override;

  void ProviderChanged(CCollaborator* provider, long reason, void* info) override;
  // Also sets or clears the shown link's changed bit.
  void SetChanged(bool changed) override;
  void UpdateMenus() override;
  void DoCommand(long command) override;
  // The first showing checks the list's files.
  void Show() override;
  void ChangeSize(Rect* delta, bool redraw) override;
  // Nothing shown, no row selected.
  void DisplayData() override;
  // Also appends the link, selects its row (the last) and shows it.
  CDBObject* Install1Clone(unsigned short tag, Point* where, long* context, CDBStream* stream) override;
  // Removes the link from the list and destroys it.
  virtual bool DoObjectClear(CDBObject* link);
  // Shows `link` (null: nothing) unless it is shown already; with `force`
  // the items are set up again. With `select` the table selects its row
  // (or nothing).
  virtual void SetFileLink(CFileLink* link, bool force, bool select);

  CDocsTable* GetTable() const { return docsTable; }
  CObjectList* GetList() const { return list; }

 private:
  CDocsTable* docsTable = nullptr;  // in the view tree
  CObjectList* list = nullptr;      // the caller's
};
