/*
 * Builds and runs the paged window of one customer document. CCustWindow is the window and
 * CCustWindowLink the document's handle on it; each holds a pointer to the other and clears the
 * other's on destruction, so either may go first. Build reads the preferences and privileges,
 * makes the address page and leaves the other slots empty until MakePage fills them. The history
 * and the profile can each live on a page of their own or on the address page, so callers use
 * History() and Profile(), which may be null. Commands, prints and drops go through the link to
 * the pane concerned.
 */
#include "contacts/window/CCustWindow.h"

#include "app/CKeelixApp.h"
#include "contacts/records/CAddress.h"
#include "contacts/records/CCustInfo.h"
#include "contacts/records/CCustomer.h"
#include "contacts/records/CCustProp.h"
#include "contacts/window/CCustAddress.h"
#include "contacts/window/CCustHistory.h"
#include "contacts/window/CCustInvoiceDisplay.h"
#include "contacts/window/CCustQuoteDisplay.h"
#include "contacts/window/CMemoInfoPane.h"
#include "contacts/window/CCustProfile.h"
#include "contacts/window/CHistoryTable.h"
#include "documents/links/CLinkDocsInfo.h"
#include "contacts/window/CCustomerAddressPrintDoc.h"
#include "contacts/window/CLinkInfoPane.h"
#include "documents/office/CPropsDoc.h"
#include "documents/privileges/CPropsPrivileges.h"
#include "framework/core/CException.h"
#include "framework/core/GUIScale.h"
#include "framework/menus/CBartender.h"
#include "framework/views/CSizeBox.h"
#include "platform/cursors/Cursors.h"
#include "platform/text/Utf8.h"
#include "prefs/CUserPrefs.h"
#include "ui/controls/CSplitWindowPane.h"
#include "ui/controls/UserPreferences.h"
#include "ui/menus/CWindowMenu.h"
#include "ui/menus/LabelMenus.h"

namespace cust_window {

// Where the user wants the history and the profile: on the address page.
constexpr unsigned char kPageLayoutWord = 2;
constexpr unsigned long kHistoryOnAddressMask = 0x40;
constexpr unsigned long kProfileOnAddressMask = 0x20;

// Ids handed to the privileges' CanSee through MaySee; a refusal hides the pane both as a page and
// on the address page.
constexpr long kHistoryFunction = 2000;
constexpr long kProfileFunction = 3000;

constexpr short kFullUserLevel = 2;
// Unscaled, like the stored custSplitWidth that replaces it; both go through GUIScaleSize before
// they reach the split.
constexpr long kSplitLeftWidth = 286;

// The switcher's page of a quote pane that shows the quote's pages.
constexpr long kQuotePagesView = 2;

// The label is an item of the string list kCustPageLabels. The table is indexed by page number, so
// its rows must keep the order of the page enum.
struct PageLabel {
  short label;
  short icon;
};
// Page 0 address, 1 history, 2 profile, 3 links.
constexpr PageLabel kCustPageTable[kCustPageCount] = {{1, 1032}, {3, 1035}, {2, 137}, {40, 1037}};

constexpr long kCmdPrint = 9;
// The range is inclusive at both ends: 2240, 2241, 2242 and 2243 go to the history.
constexpr long kCmdFirstHistoryNew = 2240;
constexpr long kCmdLastHistoryNew = 2243;

// Without preferences the answer is false, which gives the history and the profile pages of their
// own.
bool PrefOn(unsigned long mask) { return gUserPrefs && gUserPrefs->GetPrefAttr(kPageLayoutWord, mask); }

// Permits by default: with no application, no properties document or no privileges in it, the
// answer is true. A refusal needs a privileges object whose CanSee says no.
bool MaySee(long id) {
  CPropsDoc* props = gKeelixApp ? gKeelixApp->GetPropsDoc() : nullptr;
  return !props || !props->Privileges() || props->Privileges()->CanSee(id, false);
}

bool FullLevel() { return !gUserPrefs || gUserPrefs->GetUserLevel() == kFullUserLevel; }

// Sets the document's print pane for the length of a print.
class PrintPaneFor {
 public:
  // The destructor puts back `usual`, not whatever pane was set before, and does so even when the
  // print throws. The object must therefore outlive the print call.
  PrintPaneFor(CCustInfo* doc, CPane* pane, CPane* usual) : doc(doc), usual(usual) { doc->SetMainPane(pane); }
  ~PrintPaneFor() { doc->SetMainPane(usual); }
  PrintPaneFor(const PrintPaneFor&) = delete;
  PrintPaneFor& operator=(const PrintPaneFor&) = delete;

 private:
  CCustInfo* doc;
  CPane* usual;
};

}  // namespace cust_window

// ---- The window.

CCustWindow::CCustWindow(CCustInfo* doc, CCustWindowLink* link)
    : CToggleResizeWind(kCustPageCount, kCustWindowDialog, doc, kCustWindowID), link(link) {}

// The link is null here when it was destroyed first and called ForgetLink; otherwise it must drop
// its pointer now, or it would go on using a deleted window.
CCustWindow::~CCustWindow() {
  if (link) link->WindowGone();
}

void* CCustWindow::GetBasedOn(short classId) {
  return classId == kClassCCustWindow ? this : CToggleResizeWind::GetBasedOn(classId);
}

// Stops at the first failure, so a later pane is not asked once an earlier one has refused. Hidden
// panes are passed over, and a window whose link has gone has just its own fields to check.
bool CCustWindow::Validate() {
  if (!CToggleResizeWind::Validate()) return false;
  if (!link) return true;
  CCustAddress* address = link->GetAddressPage();
  if (address && address->IsVisible() && !address->PaneValidate()) return false;
  CCustHistory* history = link->History();
  return !history || !history->IsVisible() || history->PaneValidate();
}

// Does nothing until the address page exists. A history held on the address page is hidden before
// another page comes up. The page number is read back afterwards instead of trusting `page`,
// because the base class may not have moved: asked for page 3 but still on page 0, the held
// history is shown again.
void CCustWindow::GoPage(short page) {
  if (!link || !link->GetAddressPage()) return;
  if ((page == kCustProfilePage && link->ProfileOnAddressPage()) ||
      (page == kCustHistoryPage && link->HistoryOnAddressPage()))
    page = kCustAddressPage;
  CCustHistory* held = link->HistoryOnAddressPage() ? link->History() : nullptr;
  if (page != kCustAddressPage && held) held->Hide();
  link->MakePage(page);
  CToggleResizeWind::GoPage(page);
  if (GetPageNum() == kCustAddressPage && held) held->Show();
}

// ---- The document's side.

CCustWindowLink::CCustWindowLink(CCustInfo* doc) : doc(doc) {}

CCustWindowLink::~CCustWindowLink() {
  // The document deletes its window after this: the window forgets us.
  if (window) window->ForgetLink();
}

std::unique_ptr<CCustInfoWindow> CCustWindowLink::Make(CCustInfo* doc) {
  return std::make_unique<CCustWindowLink>(doc);
}

// The flag picks the place to look, and historyPage stays null for the whole life of a window that
// has the history on its address page. Null also means that the page has not been visited yet.
CCustHistory* CCustWindowLink::History() const {
  if (historyOnAddress) return address ? address->GetHistoryPane() : nullptr;
  return historyPage;
}

// On the address page there may be a person profile and a company profile; the person's wins and
// the company's is the fallback.
CCustProfile* CCustWindowLink::Profile() const {
  if (profileOnAddress) {
    if (!address) return nullptr;
    return address->GetPersonProfile() ? address->GetPersonProfile() : address->GetCompanyProfile();
  }
  return profilePage;
}

// The order matters: the placement flags must be settled before the address pane is made, and the
// pane and all page slots must be in place before GoPage, which reads both.
void CCustWindowLink::Build(bool /*early*/) {
  using namespace cust_window;
  plat::SetCursorID(plat::kWatchCursor);
  historyOnAddress = PrefOn(kHistoryOnAddressMask);
  profileOnAddress = PrefOn(kProfileOnAddressMask);
  historyRefused = !MaySee(kHistoryFunction);
  profileRefused = !MaySee(kProfileFunction);
  // A refusal overrides the preference, so the address page is not split for a history the user
  // may not see. The refused flag then conceals the separate page as well.
  if (historyRefused) historyOnAddress = false;
  if (profileRefused) profileOnAddress = false;

  window = new CCustWindow(doc, this);
  doc->SetWindow(window);
  // The label menu is the bar's: a bar without it (no menus yet) is left.
  if (gBartender && gBartender->FindMenuIndex(kLabelMenu) >= 0) ResetLabelMenuSettings(kLabelMenu);
  if (gWindowMenu) gWindowMenu->AddWindow(window);
  doc->SetMainPane(window->GetViewPane());
  if (CCollaborator* prefs = gUserPreferences ? gUserPreferences->GetPrefsProvider() : nullptr)
    doc->DependUpon(prefs);

  // When the master record is loaded to reference depth alone, the window is named from the
  // document's working customer instead.
  CCustomer* master = doc->GetMasterObject();
  CCustomer* named = master->GetDataDepth() == kCustDepthReference ? doc->GetCustObject() : master;
  SetMyWindName(window, GetCustWindowFileName(doc), named);

  const unsigned char mergeProfile = profileOnAddress ? 1 : 0;
  // With the history beside it, the address pane is built inside the split; otherwise it sits
  // directly in the window. The width set here is a default that the stored one replaces further
  // down.
  if (historyOnAddress) {
    split = new CSplitWindowPane(window->GetViewPane(), window);
    split->SetLeftPaneWidth(GUIScaleSize(kSplitLeftWidth));
    address = new CCustAddress(split, mergeProfile);
  } else {
    address = new CCustAddress(window, mergeProfile);
  }
  // Every slot gets its label and icon now, but the address slot alone gets a pane. The null pane
  // in the others is what tells MakePage that there is still one to make.
  for (short page = 0; page < kCustPageCount; ++page)
    window->SetPaneInfo(page, page == kCustAddressPage ? address : nullptr, kCustPageLabels, kCustPageTable[page].label,
                        kCustPageTable[page].icon, nullptr);
  // A slot is concealed for either of two reasons: its pane lives on the address page, or the user
  // may not see it.
  window->ConcealPane(kCustHistoryPage, historyOnAddress || historyRefused);
  window->ConcealPane(kCustProfilePage, profileOnAddress || profileRefused);
  // Before the window shows: a shown window validates the page on show
  // before it hides another, and a new customer's page is not valid yet.
  ConcealProfileByLevel();

  window->GoPage(kCustAddressPage);
  // The stored rectangle and split width are applied after the address page is up. If gUserPrefs
  // is not a CUserPrefs, the window keeps its own size and the split its default width.
  if (auto* prefs = dynamic_cast<CUserPrefs*>(gUserPrefs)) {
    Rect stored = prefs->Fields().custWindowRect;
    doc->SetWindSize(window, &stored);
    if (split) split->SetLeftPaneWidth(GUIScaleSize(prefs->Fields().custSplitWidth));
  }
  if (!doc->IsHidden()) window->Select();
  if (!static_cast<std::string>(address->GetCompanyField()).empty()) address->BecomeGopher(true);

  new CSizeBox(window, window);
  ConcealProfileByLevel();

  // A document without a file has its address-page history and profile filled here;
  // DisplayCustomer makes the same two calls when a customer is displayed.
  if (!doc->GetFile()) {
    if (CCustHistory* held = historyOnAddress ? History() : nullptr) held->BuildDisplayList();
    if (CCustProfile* held = profileOnAddress ? Profile() : nullptr) held->SetAddressID(0);
  }
  // When this document is the master's match document, its working customer's time stamp is copied
  // to the customer of the master's info document, provided that is a different CCustInfo.
  if (master->GetMatchDoc() == doc) {
    auto* info = master->GetInfoDoc() ? static_cast<CCustInfo*>(master->GetInfoDoc()->GetBasedOn(kClassCCustInfo))
                                      : nullptr;
    if (info && info != doc) info->GetCustObject()->SetResTimeStamp(doc->GetCustObject()->GetResTimeStamp());
  }
  doc->MakeMonitorChore();
}

// A profile on the address page has no page to hide, and Build has already concealed its slot.
// Otherwise the page needs both the privilege and the full user level; it is concealed or revealed
// afresh on each call, so a change of level can be applied later.
void CCustWindowLink::ConcealProfileByLevel() {
  using namespace cust_window;
  if (!window || profileOnAddress) return;
  window->ConcealPane(kCustProfilePage, profileRefused || !FullLevel());
}

// May be called repeatedly: a slot that already has a pane is left alone. An out-of-range page,
// the address page and a pane that lives on the address page also change nothing.
void CCustWindowLink::MakePage(short page) {
  using namespace cust_window;
  if (!window || page < 0 || page >= kCustPageCount) return;
  paneInfoStruct info;
  window->GetPaneInfo(page, &info);
  if (info.pane) return;
  CTogglePane* made = nullptr;
  plat::SetCursorID(plat::kWatchCursor);
  switch (page) {
    case kCustHistoryPage:
      if (historyOnAddress) return;
      made = historyPage = new CCustHistory(window);
      InstallQuotePane(historyPage);
      InstallInvoicePane(historyPage);
      InstallMemoPane(historyPage);
      // DependUponCustomer on the link reaches just the panes that exist at that moment, so a page
      // made later has to be tied to the working customer here.
      historyPage->DependUponCustomer(doc->GetCustObject());
      break;
    case kCustProfilePage:
      if (profileOnAddress) return;
      made = profilePage = new CCustProfile(window);
      profilePage->DependUponCustomer(doc->GetCustObject());
      break;
    case kCustLinksPage:
      made = links = new CLinkInfoPane(window);
      links->DependUponCustomer(doc->GetCustObject());
      break;
    default:
      return;
  }
  // Registers the pane under the same label and icon as before; from now on the slot is no longer
  // empty and MakePage returns early for it.
  window->SetPaneInfo(page, made, kCustPageLabels, kCustPageTable[page].label, kCustPageTable[page].icon, nullptr);
}

// The address pane is tied to the customer before it displays anything. The index is then turned
// into an address id, and DisplayData follows once that address is chosen. A history or profile on
// a page of its own is not refreshed here.
void CCustWindowLink::DisplayCustomer(long addressIndex) {
  if (!address) return;
  CCustomer* working = doc->GetCustObject();
  address->DependUponCustomer(working);
  address->BuildContactMenu();
  address->DisplayCustomer();
  address->ChangeAddressID(working->GetAddrIDByIndex(addressIndex));
  address->DisplayData();
  if (historyOnAddress)
    if (CCustHistory* held = History()) held->BuildDisplayList();
  if (profileOnAddress)
    if (CCustProfile* held = Profile()) held->SetAddressID(0);
}

void CCustWindowLink::RebuildContactMenu() {
  if (address) address->BuildContactMenu();
}

void CCustWindowLink::RedisplayCustomer() {
  if (address) address->DisplayCustomer();
}

// The title is a Pascal string: title[0] holds the length and the text starts at title[1]. With a
// length of 5, the characters 1 to 5 are copied and nothing after them is read.
CString CCustWindowLink::GetTitle() {
  if (!window) return CString();
  Str255 title;
  window->GetTitle(title);
  return CString(std::string(reinterpret_cast<const char*>(title + 1), title[0]).c_str());
}

void CCustWindowLink::SetTitle(const CString& title) {
  if (!window) return;
  Str255 text;
  plat::SetPString(text, static_cast<const char*>(title));
  window->SetTitle(text);
}

// historyPage and profilePage are null when those panes live on the address page, so no separate
// call is made for them there.
void CCustWindowLink::CancelCustomerDependency() {
  if (address) address->CancelCustomerDependency();
  if (historyPage) historyPage->CancelCustomerDependency();
  if (profilePage) profilePage->CancelCustomerDependency();
  if (links) links->CancelCustomerDependency();
}

void CCustWindowLink::DependUponCustomer(CCustomer* working) {
  if (address) address->DependUponCustomer(working);
  if (historyPage) historyPage->DependUponCustomer(working);
  if (profilePage) profilePage->DependUponCustomer(working);
  if (links) links->DependUponCustomer(working);
  // History() is used instead of historyPage so that a history on the address page is rebuilt for
  // the new customer too.
  if (CCustHistory* history = History()) history->BuildDisplayList();
}

bool CCustWindowLink::Validate() { return !window || window->Validate(); }

void CCustWindowLink::CollectData() {
  if (!window) return;
  // The window collects the pages marked changed. The address page is
  // collected here only when it was not among them: each collection checks
  // for duplicates, and one save must ask the user about a match once.
  bool addressCollected = false;
  // The changed marks are read before the window collects, so the decision rests on the pages as
  // they stood when the collection began.
  for (short page = 0; address && page < window->CountPages(); ++page) {
    paneInfoStruct info;
    window->GetPaneInfo(page, &info);
    if (info.pane == address && info.changed) addressCollected = true;
  }
  window->CollectData();
  if (address && !addressCollected) address->CollectData();
}

bool CCustWindowLink::GetNewEMailsFlag() { return address && address->GetNewEMailsFlag(); }

void CCustWindowLink::SetNewEMailsFlag(bool on) {
  if (address) address->SetNewEMailsFlag(on);
}

// Reads the bits before clearing them; the caller gets the one copy and must keep it. Zero comes
// back when there is no address page.
unsigned long CCustWindowLink::TakeCustomerLogBits() {
  if (!address) return 0;
  const unsigned long bits = address->GetCustomerLogBits();
  address->ClearCustomerLogBits();
  return bits;
}

CString CCustWindowLink::GetCompanyField() { return address ? address->GetCompanyField() : CString(); }
CString CCustWindowLink::GetFirstNameField() { return address ? address->GetFirstNameField() : CString(); }
CString CCustWindowLink::GetLastNameField() { return address ? address->GetLastNameField() : CString(); }

// Without a window the answer is 0, the same number as the address page.
short CCustWindowLink::GetPageNumber() { return window ? window->GetPageNum() : short(0); }

bool CCustWindowLink::IsWindowProvider(CCollaborator* provider) { return window && provider == window; }

void CCustWindowLink::ApplyViewRestrictions() { ConcealProfileByLevel(); }

CDBResObject* CCustWindowLink::GetHistoryShownObject() {
  CCustHistory* history = History();
  return history ? history->GetShownObject() : nullptr;
}

bool CCustWindowLink::ObjectCurrentlyShown(CDBResObject* object) {
  if (!object) return false;
  if (address && address->GetShownAddress() == object) return true;
  if (dynamic_cast<CCustPropValue*>(object)) {
    CCustProfile* profile = Profile();
    return profile && profile->PaneValidate();
  }
  CCustHistory* history = History();
  return history && history->GetShownObject() == object;
}

bool CCustWindowLink::UsingQuoteOrInvoice(CDBResObject* body) {
  CCustHistory* history = History();
  return history && history->UsingQuoteOrInvoice(body);
}

void CCustWindowLink::Activate() {
  CCustProfile* profile = Profile();
  if (profile && profile->IsVisible()) profile->CheckPropLinks();
}

void CCustWindowLink::HoldRebuilding(bool hold) {
  if (address) address->HoldRebuilding(hold);
  if (CCustHistory* history = History()) history->HoldRebuilding(hold);
  if (CCustProfile* profile = Profile()) profile->SetBuildList(hold ? 1 : 0);
}

void CCustWindowLink::CheckToRemoveDisplay(CDBResObject* object) {
  if (CCustHistory* history = History()) history->CheckToRemoveDisplay(object);
  if (CCustProfile* profile = Profile()) profile->CheckToRemoveDisplay(object);
}

// The quote, invoice and memo panes that refresh on a new id come with
// their own classes; the history's rows show the record as it is.
void CCustWindowLink::QuoteHeaderIDChanged(CDBResObject*) {}
void CCustWindowLink::InvoiceHeaderIDChanged(CDBResObject*) {}
void CCustWindowLink::MemoIDChanged(CDBResObject*) {}

void CCustWindowLink::AddressIDChanged(long oldID, long newID) {
  if (address) address->AddressIDChanged(oldID, newID);
}

// The rectangle is emptied first, so a caller without a window gets zeros and not stale values.
void CCustWindowLink::GetWindowRect(Rect* rect) {
  *rect = Rect{};
  if (window) window->GetBounds(rect);
}

// Both results are scaled widths. With a split it is the left pane's present width, which follows
// the user's dragging; without one it is the stored width, or 286 if there are no preferences, put
// through GUIScaleSize.
short CCustWindowLink::GetAddressPageWidth() {
  long width = 0, height = 0;
  if (split && split->GetLeftPane()) {
    split->GetLeftPane()->GetLengths(&width, &height);
    return short(width);
  }
  // Without the split the stored width stays as it was.
  auto* prefs = dynamic_cast<CUserPrefs*>(gUserPrefs);
  return short(GUIScaleSize(prefs ? prefs->Fields().custSplitWidth : cust_window::kSplitLeftWidth));
}

void CCustWindowLink::GoPage(short page) {
  if (window) window->GoPage(page);
}

// Makes the page if needed but does not switch to it. It does not test historyRefused;
// SelectHistoryObject and DocLinksInstall1Clone do so before they call it.
CTogglePane* CCustWindowLink::GetHistoryPane() {
  if (historyOnAddress) return History();
  MakePage(kCustHistoryPage);
  return historyPage;
}

CTogglePane* CCustWindowLink::GetProfilePane() {
  if (profileOnAddress) return Profile();
  MakePage(kCustProfilePage);
  return profilePage;
}

CTogglePane* CCustWindowLink::GetLinkInfoPane() {
  MakePage(kCustLinksPage);
  return links;
}

// Zero stands for no shown address, also while another page hides the address page.
long CCustWindowLink::GetShownAddressID() {
  return address && address->IsVisible() ? address->GetShownAddressID() : 0;
}

void CCustWindowLink::ShowAddressID(long addressID) {
  if (!address) return;
  GoPage(kCustAddressPage);
  address->ChangeAddressID(addressID);
}

CWindow* CCustWindowLink::GetWindow() { return window; }

CDBResObject* CCustWindowLink::GetSelectedHistoryObject() { return GetHistoryShownObject(); }

// The pane is made first so that History() has something to return. GoPage then turns the history
// page into the address page if the history lives there.
void CCustWindowLink::SelectHistoryObject(CDBResObject* record) {
  if (!window || !record || historyRefused) return;
  GetHistoryPane();
  GoPage(kCustHistoryPage);
  if (CCustHistory* history = History()) history->SetObject(record, 0, 1);
}

// Returns true when the command was dealt with here, and false to let the caller carry on.
// `passing` breaks the loop when a page hands the same command back up: print (9) reaches the
// document's base, and if 9 arrives here again meanwhile, the answer is false.
bool CCustWindowLink::DoCommand(long command) {
  using namespace cust_window;
  if (!window || passing == command) return false;
  // Keeps the earlier value instead of resetting to 0, so commands can nest: if 2240 arrives while
  // 9 is under way, the slot goes from 9 to 2240 and back to 9. The destructor restores it even
  // when a command throws.
  struct Passing {
    long& slot;
    long before;
    Passing(long& slot, long command) : slot(slot), before(slot) { slot = command; }
    ~Passing() { slot = before; }
  } guard(passing, command);
  if (command == kCmdPrint) return PrintPage();
  if (command >= kCmdFirstHistoryNew && command <= kCmdLastHistoryNew) {
    if (historyRefused) return false;
    CCustHistory* history = History();
    // A missing or hidden history is brought up first. The pointer is fetched again afterwards
    // because GoPage may just have made the pane.
    if (!history || !history->IsVisible()) {
      GoPage(kCustHistoryPage);
      history = History();
    }
    if (!history) return false;
    history->DoCommand(command);
    return true;
  }
  return false;
}

// Expects a window, which DoCommand has checked. The address page prints through a document of its
// own; any other page prints as the document's main pane.
bool CCustWindowLink::PrintPage() {
  using namespace cust_window;
  CTogglePane* current = window->GetCurrentPane();
  if (!current || current == address) {
    if (!address) return false;
    // Edits still in the fields are collected first, so that the printout, which is made from the
    // working customer, includes them.
    address->CollectData();
    auto* printout = new CCustomerAddressPrintDoc(doc->GetPrinter(), doc->GetCustObject(), address->GetShownAddressID());
    try {
      printout->Print(false);
    } catch (const CException&) {
      delete printout;
      throw;
    }
    return true;
  }
  if (!doc->GetPrinter()) doc->MakePrinter();
  PrintPaneFor pane(doc, current, window->GetViewPane());
  // The qualified call skips virtual dispatch and runs the base class's print directly. `pane` is
  // still alive at this point, so the base finds the current page as the main pane.
  doc->CSubMultiFile::DoCommand(kCmdPrint);
  return true;
}

short CCustWindowLink::GetContextMenuID() {
  CCustHistory* history = History();
  return history ? history->GetDisplayedMenuID() : short(0);
}

CBureaucrat* CCustWindowLink::GetHistoryTarget() {
  CCustHistory* history = History();
  return history ? history->GetTable() : nullptr;
}

// Acts just when `record` is the one on show; a selection that has moved on to another record is
// left as it is.
void CCustWindowLink::DeselectHistoryObject(CDBResObject* record) {
  CCustHistory* history = History();
  if (!history || !record || history->GetShownObject() != record) return;
  CHistoryTable* table = history->GetTable();
  if (table && table->HasSelection()) table->DeselectAll(true);
}

// ---- Drops. The profile takes property definitions and values wherever
// it is shown, the links page files and hot links while on show, and the
// history's document-links pane files and document links, the history
// being made when the drop lands.

bool CCustWindowLink::DocLinksDragIsValid(Point where, CDragCats* task) {
  // With no link pane to ask, the drag is judged by its contents alone, since the pane is not made
  // until the drop.
  if (historyRefused) return false;
  CCustHistory* history = History();
  if (history && history->GetLinkPane()) return history->GetLinkPane()->DragIsValid(where, task);
  return CLinkDocsInfo_DragIsValid(task);
}

bool CCustWindowLink::ProfileDragIsValid(Point /*where*/, CDragCats* task) {
  CCustProfile* profile = Profile();
  return profile && profile->ReallyVisible() && CCustProfile_DragIsValid(task);
}

bool CCustWindowLink::LinksDragIsValid(Point where, CDragCats* task) {
  return links && links->ReallyVisible() && links->DragIsValid(where, task);
}

// A history that has not been made yet raises no objection, so the answer is true.
bool CCustWindowLink::HistoryDragIsValid(Point where, CDragCats* task) {
  CCustHistory* history = History();
  return !history || history->DragIsValid(where, task);
}

void CCustWindowLink::HistoryDragNotValid(CDragCats* task) {
  if (CCustHistory* history = History()) history->DragNotValid(task);
}

bool CCustWindowLink::LinksPageVisible() { return links && links->ReallyVisible(); }

void CCustWindowLink::LinksInstall1Clone(unsigned short tag, Point* where, long* context, CDBStream* stream) {
  if (LinksPageVisible()) links->Install1Clone(tag, where, context, stream);
}

CDBObject* CCustWindowLink::DocLinksInstall1Clone(unsigned short tag, Point* where, long* context,
                                                  CDBStream* stream) {
  if (historyRefused) return nullptr;
  if (!History()) GetHistoryPane();
  CCustHistory* history = History();
  CLinkDocsInfo* pane = history ? history->GetLinkPane() : nullptr;
  return pane ? pane->Install1Clone(tag, where, context, stream) : nullptr;
}

void CCustWindowLink::ProfileInstall1Clone(unsigned short tag, Point* where, long* context, CDBStream* stream) {
  CCustProfile* profile = Profile();
  if (profile && profile->ReallyVisible()) profile->Install1Clone(tag, where, context, stream);
}

// ---- Quote parts.

CCustQuoteDisplay* CCustWindowLink::QuotePane() const {
  // Asks the current detail pane for the quote pane's class id, so another kind of pane, such as
  // the invoice's, gives null. The cast from void* relies on that id matching the type.
  CCustHistory* history = History();
  CCustInfoPane* pane = history ? history->GetCurrentPane() : nullptr;
  return pane ? static_cast<CCustQuoteDisplay*>(pane->GetBasedOn(kClassCCustQuoteDisplay)) : nullptr;
}

CCustQuoteDisplay* CCustWindowLink::ShownQuotePane() const {
  CCustQuoteDisplay* pane = QuotePane();
  return pane && pane->ReallyVisible() ? pane : nullptr;
}

// The result says whether the point is over a visible history table, and `record` says which row.
// True with a null record means the table was hit but no row was.
bool CCustWindowLink::HistoryTableAt(Point where, CDBResObject** record) {
  *record = nullptr;
  CCustHistory* history = History();
  CHistoryTable* table = history ? history->GetTable() : nullptr;
  if (!table || !history->ReallyVisible()) return false;
  if (!table->Contains(where)) return false;
  // The row the drag highlighted; a paste has none and takes the row at
  // the point.
  long line = table->GetDropLine();
  // The highlighted row is used once and cleared, so that a later paste does not take the row of
  // an earlier drag.
  table->SetDropLine(0);
  TableCell cell{};
  if (line <= 0 && table->Wind2Cell(where, &cell)) line = cell.v + 1;
  if (line > 0) *record = history->NthCustObject(line);
  return true;
}

// Null tells the caller that there is no quote on show to take the parts. The switch of view comes
// before the header is returned, so the pages are up when the parts arrive.
CDBResObject* CCustWindowLink::GetShownQuoteTarget() {
  CCustQuoteDisplay* pane = ShownQuotePane();
  if (!pane) return nullptr;
  // Parts land on the pages: a first page, totals or profit on show gives
  // way to the quote's own view.
  if (pane->GetPageArea() && !pane->GetPageArea()->ReallyVisible()) pane->SetPageNum(cust_window::kQuotePagesView);
  return pane->GetCurrentHeader();
}

// This and the two methods below use QuotePane, not ShownQuotePane, so an installation that has
// begun can finish even if the pane is hidden meanwhile.
void CCustWindowLink::QuotePreInstallClones() {
  if (CCustQuoteDisplay* pane = QuotePane()) pane->PreInstallClones();
}

void CCustWindowLink::QuotePostInstallClones() {
  if (CCustQuoteDisplay* pane = QuotePane()) pane->PostInstallClones();
}

// Null comes back whether or not a pane took the part, so a caller cannot read success from the
// result.
CDBObject* CCustWindowLink::QuoteInstall1Clone(unsigned short tag, Point* where, long* context, CDBStream* stream) {
  CCustQuoteDisplay* pane = QuotePane();
  if (!pane) return nullptr;
  pane->Install1Clone(tag, where, context, stream);
  return nullptr;
}
