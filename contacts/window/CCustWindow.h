#pragma once
// The customer window: one customer document as a paged window of four
// pages (address, history, profile, links). The history, or the profile,
// may instead live on the address page, which is then split in two; the
// user's preferences choose when the window is built. Only the address
// page is made with the window; the others on their first visit.
//
// The document reaches the window through CCustWindowLink, the window's
// side of CCustInfoWindow, which the application installs as the maker.

#include <memory>

#include "contacts/records/CCustInfoWindow.h"
#include "ui/text/CToggleWind.h"

class CCustAddress;
class CCustHistory;
class CCustQuoteDisplay;
class CCustInfo;
class CCustProfile;
class CLinkInfoPane;
class CSplitWindowPane;
class CCustWindowLink;

constexpr short kClassCCustWindow = 9103;

// The window's resources: dialog 1010; page labels from list 2041 and the
// page icons.
constexpr short kCustWindowDialog = 1010;
constexpr long kCustWindowID = 5;
constexpr short kCustPageCount = 4;
constexpr short kCustPageLabels = 2041;

enum : short {
  kCustAddressPage = 0,
  kCustHistoryPage = 1,
  kCustProfilePage = 2,
  kCustLinksPage = 3,
};

class CCustWindow : public CToggleResizeWind {
 public:
  CCustWindow(CCustInfo* doc, CCustWindowLink* link);
  ~CCustWindow() override;

  void* GetBasedOn(short classId) override;
  // The dialog's fields, then a visible address page, then a visible
  // history (as a page or on the address page).
  bool Validate() override;
  // The history or profile on the address page stand for their pages; a
  // page not made yet is made first.
  void GoPage(short page) override;

  CCustWindowLink* GetLink() const { return link; }
  void ForgetLink() { link = nullptr; }

 private:
  CCustWindowLink* link;  // the document's; null once it went
};

class CCustWindowLink final : public CCustInfoWindow {
 public:
  explicit CCustWindowLink(CCustInfo* doc);
  ~CCustWindowLink() override;
  CCustWindowLink(const CCustWindowLink&) = delete;
  CCustWindowLink& operator=(const CCustWindowLink&) = delete;

  // The maker the application installs.
  static std::unique_ptr<CCustInfoWindow> Make(CCustInfo* doc);

  // ---- CCustInfoWindow.
  void Build(bool early) override;
  void DisplayCustomer(long addressIndex) override;
  void RebuildContactMenu() override;
  void RedisplayCustomer() override;
  CString GetTitle() override;
  void SetTitle(const CString& title) override;
  void CancelCustomerDependency() override;
  void DependUponCustomer(CCustomer* working) override;
  bool Validate() override;
  void CollectData() override;
  bool GetNewEMailsFlag() override;
  void SetNewEMailsFlag(bool on) override;
  unsigned long TakeCustomerLogBits() override;
  CString GetCompanyField() override;
  CString GetFirstNameField() override;
  CString GetLastNameField() override;
  short GetPageNumber() override;
  bool IsWindowProvider(CCollaborator* provider) override;
  void ApplyViewRestrictions() override;
  CDBResObject* GetHistoryShownObject() override;
  bool ObjectCurrentlyShown(CDBResObject* object) override;
  bool UsingQuoteOrInvoice(CDBResObject* body) override;
  void Activate() override;
  void HoldRebuilding(bool hold) override;
  void CheckToRemoveDisplay(CDBResObject* object) override;
  void QuoteHeaderIDChanged(CDBResObject* header) override;
  void InvoiceHeaderIDChanged(CDBResObject* header) override;
  void AddressIDChanged(long oldID, long newID) override;
  void MemoIDChanged(CDBResObject* memo) override;
  void GetWindowRect(Rect* rect) override;
  short GetAddressPageWidth() override;
  void GoPage(short page) override;
  bool HistoryRefused() override { return historyRefused; }
  bool ProfileRefused() override { return profileRefused; }
  CTogglePane* GetHistoryPane() override;
  CTogglePane* GetProfilePane() override;
  CTogglePane* GetLinkInfoPane() override;
  bool HasHistoryPane() override { return History() != nullptr; }
  bool HasProfilePane() override { return Profile() != nullptr; }
  bool HasLinkInfoPane() override { return links != nullptr; }
  long GetShownAddressID() override;
  void ShowAddressID(long addressID) override;
  CWindow* GetWindow() override;
  CDBResObject* GetSelectedHistoryObject() override;
  void SelectHistoryObject(CDBResObject* record) override;
  bool DoCommand(long command) override;
  short GetContextMenuID() override;
  CBureaucrat* GetHistoryTarget() override;
  void DeselectHistoryObject(CDBResObject* record) override;
  bool DocLinksDragIsValid(Point where, CDragCats* task) override;
  bool ProfileDragIsValid(Point where, CDragCats* task) override;
  bool LinksDragIsValid(Point where, CDragCats* task) override;
  bool HistoryDragIsValid(Point where, CDragCats* task) override;
  void HistoryDragNotValid(CDragCats* task) override;
  bool LinksPageVisible() override;
  void LinksInstall1Clone(unsigned short tag, Point* where, long* context, CDBStream* stream) override;
  CDBObject* DocLinksInstall1Clone(unsigned short tag, Point* where, long* context, CDBStream* stream) override;
  void ProfileInstall1Clone(unsigned short tag, Point* where, long* context, CDBStream* stream) override;
  bool HistoryTableAt(Point where, CDBResObject** record) override;
  CDBResObject* GetShownQuoteTarget() override;
  void QuotePreInstallClones() override;
  void QuotePostInstallClones() override;
  CDBObject* QuoteInstall1Clone(unsigned short tag, Point* where, long* context, CDBStream* stream) override;

  // ---- What the window asks.
  CCustWindow* GetCustWindow() const { return window; }
  CCustAddress* GetAddressPage() const { return address; }
  // The history or profile wherever it lives; null until made.
  CCustHistory* History() const;
  CCustProfile* Profile() const;
  CLinkInfoPane* Links() const { return links; }
  bool HistoryOnAddressPage() const { return historyOnAddress; }
  bool ProfileOnAddressPage() const { return profileOnAddress; }
  // Makes and registers the pane of `page` when it has none yet.
  void MakePage(short page);
  void WindowGone() { window = nullptr; }

 private:
  // The user's level hides the profile page unless it lives on the address
  // page.
  void ConcealProfileByLevel();
  bool PrintPage();
  // The quote pane while the history shows it in its detail area, and
  // that pane only when it is on show.
  CCustQuoteDisplay* QuotePane() const;
  CCustQuoteDisplay* ShownQuotePane() const;

  CCustInfo* doc;
  CCustWindow* window = nullptr;  // the document's window
  CCustAddress* address = nullptr;
  CCustHistory* historyPage = nullptr;
  CCustProfile* profilePage = nullptr;
  CLinkInfoPane* links = nullptr;
  CSplitWindowPane* split = nullptr;
  bool historyOnAddress = false;
  bool profileOnAddress = false;
  bool historyRefused = false;
  bool profileRefused = false;
  // A command handed to a page that passes it back up comes here again:
  // it then goes on to the document's base.
  long passing = 0;
};
