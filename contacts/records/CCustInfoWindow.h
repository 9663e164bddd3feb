#pragma once
// The customer window as its document sees it. The document lives in the
// business records layer, below every window: imports, quiet updates,
// synchronisation and to-do upkeep open customers without one. What the
// document asks of its window and the window's pages (address, history,
// profile, links and the detail panes under the history) goes through this
// class, which the customer window implements and the application installs
// with SetCustInfoWindowMaker. Without a maker every document answers as
// one without a window.

#include <memory>

#include "framework/core/CString.h"
#include "framework/core/Toolbox.h"
#include "platform/types.h"

class CBureaucrat;
class CCollaborator;
class CCustInfo;
class CCustomer;
class CDBObject;
class CDBResObject;
class CDBStream;
class CDragCats;
class CTogglePane;
class CWindow;

class CCustInfoWindow {
 public:
  virtual ~CCustInfoWindow() = default;

  // ---- Building and showing.
  // Builds the window (with its address page). `early`: the file is not
  // read yet and the master's list entry shows while it is. A failure
  // raises; the document then deletes the window.
  virtual void Build(bool early) = 0;
  // After opening: the address page's contact menu rebuilt, the customer
  // displayed with the address `addressIndex` (GetBestDefaultIndex), a
  // history on the address page rebuilt and a profile there unfiltered.
  virtual void DisplayCustomer(long addressIndex) = 0;
  // The addresses' default or delivery changed: the contact menu anew.
  virtual void RebuildContactMenu() = 0;
  // Another user's header arrived: the address page shows it.
  virtual void RedisplayCustomer() = 0;
  // The window's title ("^0" of the question before another customer
  // is shown) and renaming it (SetWindName's text).
  virtual CString GetTitle() = 0;
  virtual void SetTitle(const CString& title) = 0;

  // The question before a changed window shows another customer
  // (cmdChoose2First save, cmdChoose2Other a window of its own, cmdCancel);
  // the standard two-choice dialog unless a window asks otherwise.
  virtual long AskSaveBeforeOther(ConstStringPtr message, short otherButton, short saveButton,
                                  short cancelButton);

  // ---- The working customer the pages follow.
  // The address page with the panes it holds, the history, profile and
  // links pages let go of the working customer (before it is deleted).
  virtual void CancelCustomerDependency() = 0;
  // They follow `working` again; the history rebuilds its display list.
  virtual void DependUponCustomer(CCustomer* working) = 0;

  // ---- Saving.
  // The page shown and any detail pane accept their entries; false keeps
  // the window as it is (the page showed why).
  virtual bool Validate() = 0;
  // The changed pages and the address page's fields into the working
  // customer.
  virtual void CollectData() = 0;
  // Set when an e-mail address or own domain was added on the address
  // page: existing messages may belong to the customer.
  virtual bool GetNewEMailsFlag() = 0;
  virtual void SetNewEMailsFlag(bool on) = 0;
  // The document's own change-log bits (1 company name, 2 code) the window
  // gathered since they were last taken; taking them clears them.
  virtual unsigned long TakeCustomerLogBits() { return 0; }

  // ---- Names. The address page's fields, for a customer without name.
  virtual CString GetCompanyField() = 0;
  virtual CString GetFirstNameField() = 0;
  virtual CString GetLastNameField() = 0;

  // ---- Pages and notices.
  // 0 address, 1 history, 2 profile, 3 links.
  virtual short GetPageNumber() = 0;
  // The window is the provider of page changes (notice 2003).
  virtual bool IsWindowProvider(CCollaborator* provider) = 0;
  // The user's level changed (notice 2009): pages the user may not see
  // are hidden.
  virtual void ApplyViewRestrictions() = 0;
  // The object the history shows (GetSelection on the history page).
  virtual CDBResObject* GetHistoryShownObject() = 0;
  // An address is shown when it is the address page's current one; a
  // property value when the profile's Validate passes; anything else when
  // the history, the quote pane or the invoice pane shows it.
  virtual bool ObjectCurrentlyShown(CDBResObject* object) = 0;
  // The history uses a loaded quote or invoice body: it stays loaded.
  virtual bool UsingQuoteOrInvoice(CDBResObject* body) = 0;
  // Activating: a visible profile checks its property links.
  virtual void Activate() = 0;

  // ---- Another user's records arriving or going.
  // The address page, history and profile hold (true) or release (false)
  // their rebuilding around the record file's work.
  virtual void HoldRebuilding(bool hold) = 0;
  // Before a record goes: the history and profile drop it from display.
  virtual void CheckToRemoveDisplay(CDBResObject* object) = 0;

  // ---- Id follow-ups when a new object gets its final id.
  // The quote (invoice) pane shows the body: it refreshes.
  virtual void QuoteHeaderIDChanged(CDBResObject* header) = 0;
  virtual void InvoiceHeaderIDChanged(CDBResObject* header) = 0;
  // The address page's current address id follows and renews its link.
  virtual void AddressIDChanged(long oldID, long newID) = 0;
  // The memo pane shows the memo: it renews its hot link.
  virtual void MemoIDChanged(CDBResObject* memo) = 0;

  // ---- Closing: the window's rectangle and the address page's width, in
  // screen units (the document scales them down).
  virtual void GetWindowRect(Rect* rect) = 0;
  virtual short GetAddressPageWidth() = 0;

  // ---- Pages as the document's callers reach them. A window without
  // pages of its own answers as a document without a window.
  // Shows page `page` (0 address, 1 history, 2 profile, 3 links).
  virtual void GoPage(short /*page*/) {}
  // The user may not see the history (2000) or the profile (3000): the
  // window was built without them.
  virtual bool HistoryRefused() { return false; }
  virtual bool ProfileRefused() { return false; }
  // The history, profile and links panes, made on first use (as a page,
  // or the address page's own when it holds them); null without.
  virtual CTogglePane* GetHistoryPane() { return nullptr; }
  virtual CTogglePane* GetProfilePane() { return nullptr; }
  virtual CTogglePane* GetLinkInfoPane() { return nullptr; }
  // Whether that pane exists already.
  virtual bool HasHistoryPane() { return false; }
  virtual bool HasProfilePane() { return false; }
  virtual bool HasLinkInfoPane() { return false; }
  // The id of the address a visible address page shows, 0 otherwise; and
  // showing the address of that id on the address page.
  virtual long GetShownAddressID() { return 0; }
  virtual void ShowAddressID(long /*addressID*/) {}
  // The window's frame, for naming it and for the Window menu.
  virtual CWindow* GetWindow() { return nullptr; }
  // The history's selected record and selecting one on the history page.
  virtual CDBResObject* GetSelectedHistoryObject() { return nullptr; }
  virtual void SelectHistoryObject(CDBResObject* /*record*/) {}

  // ---- Menus and commands the window answers before the document.
  virtual void UpdateMenus() {}
  // True when the window handled `command`: printing (9) and the
  // history's new-object commands (2240 to 2243).
  virtual bool DoCommand(long /*command*/) { return false; }
  // The context menu of a history showing a record (1 to 255), else 0.
  virtual short GetContextMenuID() { return 0; }

  // ---- Showing one object. The history table, which becomes the target
  // once the history shows an object; null without a history.
  virtual CBureaucrat* GetHistoryTarget() { return nullptr; }
  // The history shows `record` and its table has a selection: the table
  // deselects all.
  virtual void DeselectHistoryObject(CDBResObject* /*record*/) {}

  // ---- Drops and pastes. Each page or pane answers only for what it
  // takes; a window without it refuses.
  // The history's document-links pane: files, file links and document
  // hot links.
  virtual bool DocLinksDragIsValid(Point /*where*/, CDragCats* /*task*/) { return false; }
  // The profile, wherever it is shown: property definitions and values.
  virtual bool ProfileDragIsValid(Point /*where*/, CDragCats* /*task*/) { return false; }
  // A visible links page: customer and address hot links.
  virtual bool LinksDragIsValid(Point /*where*/, CDragCats* /*task*/) { return false; }
  // A visible history highlights the row a quote part would go to; false
  // refuses (the history's own shown record dragged onto its row).
  virtual bool HistoryDragIsValid(Point /*where*/, CDragCats* /*task*/) { return true; }
  virtual void HistoryDragNotValid(CDragCats* /*task*/) {}

  // Each reads the object when its page takes it; one that does not must
  // read nothing.
  virtual bool LinksPageVisible() { return false; }
  virtual void LinksInstall1Clone(unsigned short /*tag*/, Point* /*where*/, long* /*context*/,
                                  CDBStream* /*stream*/) {}
  // The link the history's document-links pane made (the history made
  // first), not yet the customer's; null when none was made.
  virtual CDBObject* DocLinksInstall1Clone(unsigned short /*tag*/, Point* /*where*/, long* /*context*/,
                                           CDBStream* /*stream*/) {
    return nullptr;
  }
  // A profile on show installs property definitions and values.
  virtual void ProfileInstall1Clone(unsigned short /*tag*/, Point* /*where*/, long* /*context*/,
                                    CDBStream* /*stream*/) {}

  // ---- Quote parts (products, catalogue items, lines, sticky quotes).
  // Whether the history is visible and `where` (the main pane's
  // coordinates) lies in its table; `record` is then the record of the row
  // the drag highlighted, else of the row at the point, or null.
  virtual bool HistoryTableAt(Point /*where*/, CDBResObject** record) {
    *record = nullptr;
    return false;
  }
  // The quote header a visible quote pane shows, the pane turned to its
  // page view first when that is hidden; null when no quote pane shows.
  virtual CDBResObject* GetShownQuoteTarget() { return nullptr; }
  // The quote pane told around one installation of dropped or pasted
  // objects, and the pane (showing the target quote by then) installing
  // one of them.
  virtual void QuotePreInstallClones() {}
  virtual void QuotePostInstallClones() {}
  virtual CDBObject* QuoteInstall1Clone(unsigned short /*tag*/, Point* /*where*/, long* /*context*/,
                                        CDBStream* /*stream*/) {
    return nullptr;
  }
};

// The customer window's maker, installed by the application; null: no
// document builds a window.
using CustInfoWindowMaker = std::unique_ptr<CCustInfoWindow> (*)(CCustInfo* doc);
void SetCustInfoWindowMaker(CustInfoWindowMaker maker);
CustInfoWindowMaker GetCustInfoWindowMaker();

// The customer window's title: a customer of a group file "group: name"
// (its first contact when it has no name), a customer's own file the
// customers' word (2006/14) and the file's main name; an empty part after
// ": " is the untitled word (128/5).
CString GetMyWindName(const CString& fileName, CCustomer* customer);
// Titles `window` so, only when the title differs (case counts); the
// Window menu then follows.
void SetMyWindName(CWindow* window, const CString& fileName, CCustomer* customer);
// The file a customer window is named after: the group file of a group
// customer, else the document's own file; empty before the first save.
CString GetCustWindowFileName(CCustInfo* doc);
