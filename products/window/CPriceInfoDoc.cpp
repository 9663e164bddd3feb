/*
 * Builds the product window around a private working copy and carries the user's edits back to the
 * stored product. The constructor makes the copy, ShowWindow builds the header and pages on it,
 * and the pages then edit that copy while the stored product stays as it was. DoSave collects the
 * fields, hands the result to the price list and reports the merged change bits to the log.
 * Notices from the product, the copy, the list, the window and its views meet in ProviderChanged,
 * which repairs references that have gone stale and notes changes. Opening goes through a maker
 * function that InstallPriceInfoDocs registers, so it must run before a window can be opened
 * through the product records.
 */
#include "products/window/CPriceInfoDoc.h"

#include <memory>
#include <string>

#include "app/CKeelixApp.h"
#include "catalogue/records/CPriceIconPane.h"
#include "catalogue/records/CPriceIcons.h"
#include "catalogue/records/CProductIcon.h"
#include "documents/links/CLinkDocsInfo.h"
#include "documents/links/CLinkDocsPane.h"
#include "documents/links/LinkIds.h"
#include "documents/office/CPropsDoc.h"
#include "documents/privileges/CPropsPrivileges.h"
#include "documents/privileges/FieldPrivs.h"
#include "documents/shared/CMultiUserDoc.h"
#include "documents/shared/MultiUserDocFile.h"
#include "framework/app/CApplication.h"
#include "framework/core/CException.h"
#include "framework/core/Failures.h"
#include "framework/core/GUIScale.h"
#include "framework/menus/CBartender.h"
#include "framework/menus/CBartenderQ.h"
#include "framework/views/CSizeBox.h"
#include "platform/appleevents/AEDesc.h"
#include "platform/cursors/Cursors.h"
#include "platform/resources/Resources.h"
#include "platform/text/Utf8.h"
#include "prefs/CNumberFormat.h"
#include "prefs/CUserPrefs.h"
#include "products/records/CPriceList.h"
#include "products/records/CPriceListTransfer.h"
#include "products/records/CPriceObject.h"
#include "products/records/CPricePrefs.h"
#include "products/records/CPriceType.h"
#include "products/records/CPriceTypeSettings.h"
#include "products/window/CPriceBreaksPane.h"
#include "products/window/CPriceCostPane.h"
#include "products/window/CPriceSpecPane.h"
#include "products/window/CStockInfoPane.h"
#include "products/window/CSupplierPane.h"
#include "products/window/CVariationInfo.h"
#include "store/objects/StoreIds.h"
#include "ui/controls/CCurrencyText.h"
#include "ui/controls/CDepthBorder.h"
#include "ui/controls/CDip.h"
#include "ui/controls/CTEMPLFarm.h"
#include "ui/controls/ControlClassIds.h"
#include "ui/controls/UserPreferences.h"
#include "ui/dialogs/CDemoDialog.h"
#include "ui/dialogs/CDialog.h"
#include "ui/dialogs/CDialogText.h"
#include "ui/dialogs/StandardDialogs.h"
#include "ui/drag/CDragCats.h"
#include "ui/menus/CWindowMenu.h"
#include "ui/text/CAbstractText.h"
#include "ui/text/CTogglePane.h"
#include "ui/text/CToggleWind.h"
#include "util/dates/DateTime.h"
#include "util/demo/DemoState.h"
#include "util/help/HelpLauncher.h"

namespace price_info_doc {

constexpr short kFullLevel = 2;
// The window's kind in the Window menu (string list 2011).
constexpr long kWindowKind = 11;
// The window's own menu.
constexpr long kProductMenu = 14;
constexpr short kSwitcherIcons = 2;
constexpr long kPageWidth = 212;
constexpr long kPageHeight = 240;
// Where the icon sits in the header: this far left of its right edge and
// below its top, unscaled.
constexpr long kIconFromRight = 46;
constexpr long kIconFromTop = 6;

// User switches: word 1 shows product codes, word 3 mask 2 draws the
// bevels without their top edge.
constexpr unsigned char kCodeSwitchWord = 1;
constexpr unsigned long kCodeSwitchMask = 0x20000;
constexpr long kBevelEdgesPlain = 15;
// Differs from the plain value by the bit worth 2: 15 is binary 1111 and 13 is 1101, so the other
// three edges stay on.
constexpr long kBevelEdgesNoTop = 13;

// Function privileges: the price list, prices and margins (cost page),
// suppliers and stock (suppliers page).
constexpr long kPriceFunction = 4002;
constexpr long kSupplierFunction = 4004;
constexpr long kStockFunction = 4005;

// Texts.
constexpr short kPageTitles = 2041;
constexpr short kMoneyTexts = 2007;
constexpr short kOtherCopyText = 26;
constexpr short kPriceTypeTexts = 2032;
constexpr short kCurrentPriceTypeText = 8;
constexpr short kPriceMessages = 2060;
constexpr short kDuplicateCodeText = 1;

// Commands.
constexpr long kCmdHelp = 1998;
constexpr long kCmdFind = 2003;
constexpr long kCmdClone = 2004;
constexpr long kCmdImport = 2050;
constexpr long kCmdImportOther = 2057;
// The same number as the cost page's kCmdCostListDefaults. The text that UpdateMenus gives this
// command is therefore the text of the command that page declares, and the two constants must
// change together.
constexpr long kCmdPriceListPrices = 3031;
constexpr short kHelpChapter = 112;
constexpr short kHelpSection = 113;
constexpr short kEditKindProduct = 7;
constexpr long kEditKindClone = 5;
// Record only: the page change is told to a recording script, not done again.
constexpr long kRecordPageMode = 0x2010;
constexpr DescType kPropPage = FourCC("tglP");

// Dropped objects: file hot link, address hot link; file link, an outside
// file, document hot link.
constexpr unsigned short kTagFileHotLink = 75;
constexpr unsigned short kTagAddressHotLink = 109;
constexpr unsigned short kTagFileLink = 71;
constexpr unsigned short kTagDroppedFile = 110;
constexpr unsigned short kTagDocHotLink = 16712;
constexpr OSType kFlavorContactLinks = FourCC("HFcn");
constexpr OSType kFlavorProduct = FourCC("PceO");

struct PageRow {
  short templateID;
  short title;
  short icon;
};
// Indexed by page number, so the rows must stay in the order of the page constants. ShowWindow
// takes the title and icon from each row; a title is a position in the page title list. The
// template number is read from here for the links page, while the other pages are made without it.
constexpr PageRow kPages[kProductInfoPages] = {{1092, 15, 1073}, {1091, 13, 1071}, {1096, 35, 1076}, {1094, 19, 1072},
                                               {1097, 37, 1077}, {1095, 21, 1075}, {kLinkDocsProductTemplate, 4, 1034}};

CPropsDoc* OfficeProps() { return gKeelixApp ? gKeelixApp->GetPropsDoc() : nullptr; }

// With no office document, or one that holds no privileges, everything may be seen. The false asks
// without telling the user, since this runs while the window is laid out.
bool MaySee(long id) {
  CPropsDoc* props = OfficeProps();
  return !props || !props->Privileges() || props->Privileges()->CanSee(id, false);
}

// Missing preferences count as the full level, so nothing is locked without them.
bool AtFullLevel() { return !gUserPrefs || gUserPrefs->GetUserLevel() == kFullLevel; }

bool UserSwitch(unsigned char word, unsigned long mask) { return gUserPrefs && gUserPrefs->GetPrefAttr(word, mask); }

long BevelEdges() { return UserSwitch(kPrefTabsWord, kPrefTabsMask) ? kBevelEdgesNoTop : kBevelEdgesPlain; }

// The edge switch is read once, when the border is made. A pane that already has its bevel keeps
// its edges if the switch changes later.
void Bevel(CPane* pane) {
  if (pane) pane->SetBorder(new CDepthBorder(pane, true, true, 1, -1, -1, BevelEdges()));
}

// Looks the page up in the window at each call instead of keeping a pointer to it. The answer is
// null without a window, and also when the pane is missing or of another class, so callers must
// test it.
CSupplierPane* SuppliersPage(CToggleWind* window) {
  if (!window) return nullptr;
  paneInfoStruct info;
  window->GetPaneInfo(kPriceInfoSuppliersPage, &info);
  return dynamic_cast<CSupplierPane*>(info.pane);
}

CPriceSpecPane* SpecPage(CToggleWind* window) {
  if (!window) return nullptr;
  paneInfoStruct info;
  window->GetPaneInfo(kPriceInfoSpecPage, &info);
  return dynamic_cast<CPriceSpecPane*>(info.pane);
}

// The field answers with a Pascal string: byte 0 holds the length and the text starts at byte 1. A
// length byte of 3 followed by "abc" gives "abc", and nothing longer than 255 bytes can come back.
// A view that is no dialog text gives an empty string.
std::string FieldText(CView* view) {
  auto* field = view ? static_cast<CDialogText*>(view->GetBasedOn(kClassCDialogText)) : nullptr;
  if (!field) return {};
  Str255 text{};
  field->GetTextString(text);
  return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
}

void SetFieldText(CView* view, const char* text) {
  auto* field = view ? static_cast<CAbstractText*>(view->GetBasedOn(kClassCAbstractText)) : nullptr;
  if (field) field->SetTextPtr(text, long(std::char_traits<char>::length(text)));
}

// Replaces the first "^0" and leaves any later one as it is. "Type ^0" with "Retail" becomes "Type
// Retail"; a text without the mark comes back unchanged.
std::string WithParam(std::string text, const std::string& param) {
  if (const auto at = text.find("^0"); at != std::string::npos) text.replace(at, 2, param);
  return text;
}

// A product icon set on the pane that the price list does not hold yet.
CProductIcon* NewIconOf(CPriceIconPane* pane, CPriceList* list) {
  // DoSave uses this to find an icon it must store first, and ProviderChanged uses it to keep such
  // an icon on the pane. Null means there is nothing new to store. Without a list, or without its
  // icon list, an icon on the pane counts as new.
  if (!pane) return nullptr;
  auto* icon = dynamic_cast<CProductIcon*>(pane->GetIconObject());
  if (!icon) return nullptr;
  CPriceIcons* icons = list ? list->GetIconsList() : nullptr;
  return icons && icons->Contains(icon) ? nullptr : icon;
}

// A save refused because another product has the code.
void TellDuplicateCode(CPriceObject* product) {
  const CString text = multidoc::ListMessage(kPriceMessages, kDuplicateCodeText,
                                             static_cast<const char*>(product->GetProdCode()));
  Str255 message;
  // A Str255 has room for 255 bytes after its length byte, so the message is cut to fit before it
  // is copied.
  plat::SetPString(message, plat::Utf8Cut(static_cast<const char*>(text), 255));
  DoStopAlert(message, 0);
}

// Sets the document's printed view for the length of a print.
class PrintPaneFor {
 public:
  // The usual pane is held by value, so the destructor can put it back after the main pane has
  // changed. This happens on an exception too, which keeps a failed print from leaving one page as
  // the document's main pane.
  PrintPaneFor(CDocument* doc, CPane* pane, CPane* usual) : doc(doc), usual(usual) { doc->SetMainPane(pane); }
  ~PrintPaneFor() { doc->SetMainPane(usual); }
  PrintPaneFor(const PrintPaneFor&) = delete;
  PrintPaneFor& operator=(const PrintPaneFor&) = delete;

 private:
  CDocument* doc;
  CPane* usual;
};

// Ends the icon chooser of a demonstration step with OK once it shows. The
// chooser is not part of the program yet, so there is never a dialog to
// find and the chore ends with the demonstration.
class CDoCloseIconChoose : public CDemoDialog {
 public:
  static constexpr long kDelay = 300;
  CDoCloseIconChoose() : CDemoDialog(nullptr, cmdOK, kDelay) {}

 protected:
  CDialog* FindDialog() override { return nullptr; }
};

// The open windows as the product records' scripting finds and opens them.
class PriceInfoWindowsImpl : public ProductInfoWindows {
 public:
  // The first test serves a window's working copy, which carries its document as the file save
  // document. A stored product falls through to its info document. GetBasedOn then turns a
  // document of another kind into null instead of casting it blindly.
  ProductInfoWindow* Find(CPriceObject* product) override {
    if (!product) return nullptr;
    if (CPriceInfoDoc* editing = product->PeekFileSaveDoc()) return editing;
    CBaseDoc* doc = product->GetInfoDoc();
    return doc ? static_cast<CPriceInfoDoc*>(doc->GetBasedOn(kClassCPriceInfoDoc)) : nullptr;
  }
  ProductInfoWindow* Open(CPriceObject* product) override {
    if (!product || !GetProductInfoDocMaker()) return nullptr;
    CBaseDoc* doc = product->OpenInfoDoc(nullptr, true);
    return doc ? static_cast<CPriceInfoDoc*>(doc->GetBasedOn(kClassCPriceInfoDoc)) : nullptr;
  }
};

}  // namespace price_info_doc


// ---- Making and showing.

CPriceInfoDoc::CPriceInfoDoc(CPriceObject* aMaster, CPriceList* aList)
    : CBaseDoc(true, 0, 0), master(aMaster), list(aList) {
  using namespace price_info_doc;
  ResetLogChange(&logChange);
  SetMenuID(kProductMenu);
  copy = new CPriceObject(*master);
  copy->SetPriceList(list);
  // This link leads from the working copy back to its window, and PriceInfoWindowsImpl::Find
  // follows it. The destructor must clear it before the copy is deleted.
  copy->SetFileSaveDoc(this);
  DependUpon(master);
  DependUpon(copy);
  DependUpon(list);
  if (CCollaborator* prefs = gUserPreferences ? gUserPreferences->GetPrefsProvider() : nullptr) DependUpon(prefs);
}

CPriceInfoDoc::~CPriceInfoDoc() {
  using namespace price_info_doc;
  // The window's place is stored while the window still exists. ShowWindow reads the same
  // rectangle for the next product window that is the first on its product.
  if (toggleWindow) {
    if (gUserPrefs) {
      Rect place;
      GetWindSize(toggleWindow, &place);
      gUserPrefs->Fields().priceInfoRect = place;
    }
    toggleWindow->Hide();
  }
  // The window goes after this body: nothing in it may call back here.
  if (linksPage) CancelDependency(linksPage);
  // The stock table lets go of the copy's events before the copy goes.
  if (stockPage && stockPage->GetTable()) stockPage->GetTable()->SetObjectList(nullptr);
  if (variationsPage) variationsPage->ProductGoing();
  if (CView* name = toggleWindow ? toggleWindow->FindViewByID(kPriceInfoNameField) : nullptr) CancelDependency(name);
  if (toggleWindow) CancelDependency(toggleWindow);
  if (iconPane) iconPane->SetDragObject(nullptr, 0, false);
  // The supplier list belongs to the copy and this document is its listener, so the link is cut
  // before either of them goes.
  copy->GetSupplierList()->SetListener(nullptr);
  // A product another user deleted lives on only in this window: it goes
  // with it unless its save stored it again.
  if (master && list && list->RemoveOrphan(master)) {
    CPriceObject* orphan = master;
    // The member is cleared before the orphan is unlinked and deleted, so nothing reached from
    // here can use the old pointer through it. The product's own link to this document is cleared
    // only when it points here, since another window may be its info document.
    master = nullptr;
    CancelDependency(orphan);
    if (orphan->GetInfoDoc() == this) orphan->SetInfoDoc(nullptr);
    delete orphan;
  }
  CPriceObject* going = copy;
  // Cleared first for the same reason as the orphan's pointer. The dependency and the save link
  // are then undone on the local pointer before the delete.
  copy = nullptr;
  CancelDependency(going);
  going->SetFileSaveDoc(nullptr);
  delete going;
}

void* CPriceInfoDoc::GetBasedOn(short classId) {
  using namespace price_info_doc;
  return classId == kClassCPriceInfoDoc ? this : CBaseDoc::GetBasedOn(classId);
}

// The order matters. The window must exist before the pages, which are built into it, and the
// pages must be registered before SetFieldsLock, which looks at their panes to decide what to
// conceal. Only then can the opening page be chosen, because concealed pages are passed over.
void CPriceInfoDoc::ShowWindow() {
  using namespace price_info_doc;
  plat::SetCursorID(plat::kWatchCursor);
  toggleWindow = new CToggleResizeWind(kProductInfoPages, kPriceInfoDialog, this, kWindowKind);
  SetWindow(toggleWindow);
  if (gWindowMenu) gWindowMenu->AddWindow(toggleWindow);
  CTEMPLFarm* templ = toggleWindow->GetTemplPanorama();
  SetMainPane(templ);
  DependUpon(toggleWindow);

  header = dynamic_cast<CPane*>(toggleWindow->FindViewByID(kPriceInfoHeader));
  if (auto* retail = dynamic_cast<CPane*>(toggleWindow->FindViewByID(kPriceInfoRetail))) retail->AppendEnvirons(new CDip);
  if (header) {
    Bevel(header);
    header->SetSizing(sizFIXEDLEFT, sizFIXEDTOP);

    LongRect frame;
    header->GetFrame(&frame);
    // The frame is in scaled units while the icon's offsets are unscaled, so the width is scaled
    // down before they are combined. A header 300 wide unscaled puts the icon at 300 - 46 = 254
    // from the left.
    const long width = GUIScaleDownSize(frame.right - frame.left);
    iconPane = new CPriceIconPane(list, header, this, width - kIconFromRight, kIconFromTop, copy->GetIconID());
    Bevel(iconPane);
    iconPane->Enable(true);
    // The pane now holds the working copy as the object a drag carries, which is why the
    // destructor sets it back to null before deleting the copy.
    iconPane->SetDragObject(copy, kFlavorProduct, false);
    iconPane->AddDependent(this);
  }

  for (short page = 0; page < kProductInfoPages; ++page) {
    CTogglePane* pane = nullptr;
    if (page == kPriceInfoCostPage) {
      costPage = new CPriceCostPane(this, list, toggleWindow, copy);
      Bevel(costPage);
      pane = costPage;
    } else if (page == kPriceInfoLinksPage) {
      linksPage = new CLinkDocsPane(toggleWindow, this, copy->GetDocLinkList(), kPages[page].templateID, kPageWidth,
                                    kPageHeight);
      Bevel(linksPage);
      DependUpon(linksPage);
      pane = linksPage;
    } else if (page == kPriceInfoStockPage) {
      stockPage = new CStockInfoPane(this, list, toggleWindow, copy, kPageWidth, kPageHeight);
      Bevel(stockPage);
      pane = stockPage;
    } else if (page == kPriceInfoSpecPage) {
      auto* spec = new CPriceSpecPane(this, list, toggleWindow, copy);
      Bevel(spec);
      pane = spec;
    } else if (page == kPriceInfoBreaksPage) {
      auto* breaks = new CPriceBreaksPane(this, list, toggleWindow, copy);
      Bevel(breaks);
      pane = breaks;
    } else if (page == kPriceInfoSuppliersPage) {
      auto* suppliers = new CSupplierPane(this, list, toggleWindow, copy);
      Bevel(suppliers);
      pane = suppliers;
    } else if (page == kPriceInfoVariationsPage) {
      variationsPage = new CVariationInfo(this, list, toggleWindow, copy);
      Bevel(variationsPage);
      pane = variationsPage;
    }
    // Runs for a page without a pane as well, so each page number has its title and icon
    // registered. The null pane is what SetFieldsLock and ShowPage test for later.
    toggleWindow->SetPaneInfo(page, pane, kPageTitles, kPages[page].title, kPages[page].icon, nullptr);
    // Pages whose panes the program does not have yet stay out of sight.
    if (!pane) toggleWindow->ConcealPane(page, true);
  }

  ShowRetail();
  SetFieldText(toggleWindow->FindViewByID(kPriceInfoCodeField), static_cast<const char*>(copy->GetProdCode()));
  SetFieldText(toggleWindow->FindViewByID(kPriceInfoNameField), static_cast<const char*>(copy->GetName()));
  // Only the user's edits of the name count as a change from here on.
  if (CView* name = toggleWindow->FindViewByID(kPriceInfoNameField)) DependUpon(name);
  new CSizeBox(toggleWindow, toggleWindow);
  SetWindName();

  // If another document is already the product's info document, this is a further window on the
  // same product. It is placed by PlaceMatchWindow instead of the stored rectangle, and the other
  // window's copy takes over this copy's time stamp so both carry the same one.
  CBaseDoc* first = master->GetInfoDoc();
  if (first && first != this) {
    PlaceMatchWindow(master, this);
    if (auto* other = static_cast<CPriceInfoDoc*>(first->GetBasedOn(kClassCPriceInfoDoc)))
      other->GetCopyObject()->SetResTimeStamp(copy->GetResTimeStamp());
  } else {
    Rect stored = gUserPrefs ? gUserPrefs->Fields().priceInfoRect : Rect{};
    SetWindSize(toggleWindow, &stored);
  }

  copy->GetSupplierList()->SetListener(this);

  // Two grades of restriction. Without the right to see the price list, the view pane and the page
  // area are both hidden. With the right to see it but not to change it, they stay in place and
  // their fields are limited by SetFieldPrivs.
  if (!MaySee(kPriceListFunction)) {
    if (CPane* view = toggleWindow->GetViewPane()) view->Hide();
    if (templ) templ->Hide();
  } else if (!list->CanChangeFile(kPriceListFunction, false)) {
    SetFieldPrivs(toggleWindow->GetViewPane(), true, false);
    if (templ) SetFieldPrivs(templ, true, false);
  }
  if (templ) {
    templ->SetWantsClicks(true);
    templ->Activate();
  }

  SetFieldsLock();
  // Page 0, or the first page the program has a pane for.
  for (short page = kPriceInfoCostPage; page < kProductInfoPages; ++page) {
    paneInfoStruct pageInfo;
    toggleWindow->GetPaneInfo(page, &pageInfo);
    if (!pageInfo.pane || !pageInfo.shown) continue;
    // If page 0 is concealed and page 1 is shown, the window opens on page 1. The loop stops at
    // the first hit, and if no page qualifies the window opens without a page being chosen.
    toggleWindow->GoPage(page);
    break;
  }
  toggleWindow->Select();
}

void CPriceInfoDoc::ShowRetail() {
  using namespace price_info_doc;
  auto* retail = toggleWindow ? dynamic_cast<CCurrencyText*>(toggleWindow->FindViewByID(kPriceInfoRetail)) : nullptr;
  if (!retail) return;
  if (CExchangeRate* currency = copy->GetCurrency(0)) retail->SetCustomCurrency(*currency);
  // A product whose price types are based on each other has no price; the
  // cost page tells the user so, and the window must still open to mend it.
  const bool warned = gCPriceObjectWarnRecurr;
  // The warning flag is global and other price questions rely on it. It is switched off just for
  // this question and then given its earlier value, whether a price came back or a CException was
  // caught. In the second case the field is left empty.
  gCPriceObjectWarnRecurr = false;
  try {
    retail->SetDecValue(copy->GetRetail(0));
  } catch (const CException&) {
    retail->SetTextPtr("", 0);
  }
  gCPriceObjectWarnRecurr = warned;
  retail->Refresh();
}

// Called when the window opens, when a save fails validation and when the preferences or the user
// level change, so it must work in both directions: it shows again what an earlier call hid. The
// locked flag is set even when there is no window.
void CPriceInfoDoc::SetFieldsLock() {
  using namespace price_info_doc;
  const bool fullLevel = AtFullLevel();
  locked = !fullLevel;
  if (!toggleWindow) return;
  const bool showCode = fullLevel || UserSwitch(kCodeSwitchWord, kCodeSwitchMask);
  for (long id : {kPriceInfoCodeField, kPriceInfoCodeLabel}) {
    if (CView* view = toggleWindow->FindViewByID(id)) {
      if (showCode) view->Show();
      else view->Hide();
    }
  }
  // One of the two rights is enough to keep a page. A full-level user with the margins right but
  // not the prices right still gets the cost page, and it goes only when both are missing. Below
  // the full level both pages are concealed whatever the rights say.
  const bool costHidden = locked || (!MaySee(kPriceFunction) && !MaySee(kPriceMarginsFunction));
  const bool suppliersHidden = locked || (!MaySee(kSupplierFunction) && !MaySee(kStockFunction));
  // A page the program cannot build yet stays concealed whatever the user may see.
  for (short page : {kPriceInfoCostPage, kPriceInfoSuppliersPage}) {
    paneInfoStruct info;
    toggleWindow->GetPaneInfo(page, &info);
    const bool hidden = page == kPriceInfoCostPage ? costHidden : suppliersHidden;
    toggleWindow->ConcealPane(page, hidden || !info.pane);
  }
}

void CPriceInfoDoc::LogPageChange(unsigned long bit) {
  // Page edits are gathered as bits in word 1, while the mark for a new product sits in word 0.
  // The bits pile up until DoSave reports and clears them.
  MergeLogChange(&logChange, 1, bit);
  SetChanged(true);
}

void CPriceInfoDoc::StockEventAdded(CStockEvent* added) {
  if (stockPage) stockPage->EventAdded(added);
}

void CPriceInfoDoc::StockEventRemoving(CStockEvent* going) {
  if (stockPage) stockPage->RemovingEvent(going);
}

void CPriceInfoDoc::GetName(Str255 name) {
  using namespace price_info_doc;
  // Name and code come from the stored product, not the working copy, so the title does not follow
  // the user's typing. A product "Oak table" with code "T100" gives "Oak table T100". When another
  // window is the product's info document, the other-copy text goes in front.
  std::string title = static_cast<const char*>(master->GetName());
  title += ' ';
  title += static_cast<const char*>(master->GetProdCode());
  if (CBaseDoc* first = master->GetInfoDoc(); first && first != this)
    title = plat::IndString(kMoneyTexts, kOtherCopyText) + title;
  plat::SetPString(name, plat::Utf8Cut(title, 255));
}

// ---- Saving.

bool CPriceInfoDoc::DoSave() {
  using namespace price_info_doc;
  // Comes before anything is collected, so a user without the right to change the list leaves the
  // working copy as it was.
  if (!list->CanChangeFile(kPriceListFunction, true)) Failure(kFailCancelled, 0);
  if (toggleWindow) {
    // A field that fails validation ends the save with nothing collected and the window still
    // marked as changed.
    if (!toggleWindow->Validate()) {
      SetFieldsLock();
      return false;
    }
    toggleWindow->CollectData();
  }
  copy->SetUpdated(GetLongDateTime());
  if (toggleWindow) copy->SetName(FieldText(toggleWindow->FindViewByID(kPriceInfoNameField)).c_str());

  if (CProductIcon* chosen = NewIconOf(iconPane, list)) {
    // A product keeps only an icon number, so a new icon must be in the list before the product is
    // saved. An answer of 0 gives up the save. After success the pane drops its icon object and
    // shows the stored one by number, so a second save does not add the icon again.
    const long id = list->AddNewIconCopy(chosen);
    if (id == 0) return false;
    iconPane->SetIconObject(nullptr, false);
    iconPane->SetIconID(id);
  }
  if (iconPane) copy->SetIconID(iconPane->GetIconID());

  // A resource number other than 0 means the product is already stored and is edited in place; 0
  // means it is new and has to be added.
  if (master->GetResID() != 0) {
    // Settings are compacted on a temporary copy, because the cost page relies on the window's
    // copy having a setting for each price type. Compacting the working copy itself would disturb
    // the page while it is still open.
    std::unique_ptr<CPriceObject> saved(new CPriceObject(*copy));
    saved->SetPriceList(list);
    saved->CompactSettings();
    const short answer = list->EditSaveObject(master, saved.get(), false);
    if (answer == kSaveOK) {
      CloseMatchDoc(master, this);
    } else if (answer == kSaveDuplicate) {
      TellDuplicateCode(copy);
    }
    // Copied back after a refusal too. The temporary object is about to go, and the next save from
    // this window starts from the working copy.
    copy->SetResTimeStamp(saved->GetResTimeStamp());
    saved.reset();
    if (answer != kSaveOK) return false;
  } else {
    const short answer = list->AddSaveObjectFixCopyobj(copy, master);
    // A new product whose code another product has is refused as well: the
    // user is told why rather than left with a window that will not save.
    if (answer == kSaveDuplicate) TellDuplicateCode(copy);
    if (answer != kSaveOK) return false;
    // The single edits made while the product was new are dropped from the log and replaced by one
    // mark that says it was added.
    ResetLogChange(&logChange);
    MergeLogChange(&logChange, 0, kProductLogNew);
    CloseMatchDoc(master, this);
  }

  // One call reports all the bits merged since the last save: changing the name and the document
  // links gives one report with both bits set. The reset comes after it, so a save that was
  // refused earlier still has its bits for the next attempt.
  if (CPropsDoc* props = OfficeProps())
    props->AddLogChange(&logChange, list, kLogKindProduct, static_cast<const char*>(copy->GetProdCode()),
                        static_cast<const char*>(copy->GetName()));
  ResetLogChange(&logChange);

  ShowRetail();
  SetWindName();
  SetChanged(false);
  Notify(nullptr);
  return true;
}

// ---- Commands and menus.

void CPriceInfoDoc::DoCommand(long command) {
  using namespace price_info_doc;
  switch (command) {
    case cmdPrint: {
      CTogglePane* page = toggleWindow ? toggleWindow->GetCurrentPane() : nullptr;
      // The page in front is printed, or the usual main pane if there is none. Both arguments are
      // read before the constructor changes mainPane, so the pane to restore is the right one.
      PrintPaneFor printing(this, page ? page : mainPane, mainPane);
      CBaseDoc::DoCommand(command);
      return;
    }
    case kCmdHelp:
      GoToHelp(kHelpChapter, kHelpSection, 0);
      return;
    case kCmdImport:
    case kCmdImportOther:
      list->DoCommand(command);
      return;
    case kCmdPriceInfoGroups:
      list->DoCommand(kCmdShowGroupsPage);
      return;
    case kCmdPriceInfoIcons:
      list->DoCommand(kCmdShowIconsPage);
      return;
    case kCmdPriceInfoProducts:
      list->DoCommand(kCmdShowProductsPage);
      return;
    case kCmdFind:
    case kCmdClone:
      // Finding needs the find window and cloning the installation of
      // pasted products, neither of which the program has yet.
      return;
    default:
      CBaseDoc::DoCommand(command);
  }
}

void CPriceInfoDoc::UpdateMenus() {
  using namespace price_info_doc;
  // The base class goes first, so that the settings below have the last word on the commands they
  // name.
  CBaseDoc::UpdateMenus();
  if (!gBartender) return;
  gBartender->DisableCmd(cmdSaveAs);
  // The list's import, which this window passes on.
  if (GetPriceListTransfer() && list->GetFile())
    for (long command : {kCmdImport, kCmdImportOther}) gBartender->EnableCmd(command);
  for (long command : {kCmdPriceInfoGroups, kCmdPriceInfoIcons, kCmdPriceInfoProducts}) gBartender->EnableCmd(command);
  gBartender->DisableCmd(kCmdClone);
  gBartender->DisableCmd(kCmdFind);
  // The cost page names the price type its prices are for; without that
  // page, the list's current type.
  CString typeName;
  // The cost page answers -1 until it has shown a type, so that value must not be looked up as a
  // type number. If the type is not found, the name stays empty and the "^0" in the menu text is
  // replaced by nothing.
  const long shownType = costPage && costPage->GetShownType() != -1 ? costPage->GetShownType()
                                                                     : list->ResolvePriceID(list->GetCurrentPriceID());
  if (CPricePrefs* prefs = OfficePricePrefs())
    if (CPriceType* type = prefs->FindPriceTypeByID(shownType)) typeName = type->GetName();
  gBartender->SetCmdText(kCmdPriceListPrices, WithParam(plat::IndString(kPriceTypeTexts, kCurrentPriceTypeText),
                                                        static_cast<const char*>(typeName)));
  if (auto* named = dynamic_cast<CBartenderQ*>(gBartender)) named->SetEditObjectType(kEditKindProduct, kEditKindClone, false);
}

// ---- Notices.

void CPriceInfoDoc::ProviderChanged(CCollaborator* provider, long reason, void* info) {
  using namespace price_info_doc;
  // Turning a page is not an edit, so this returns without marking the document changed or calling
  // the base class.
  if (reason == kPageChanged && toggleWindow && provider == toggleWindow) {
    if (gApplication && gApplication->Factoring() && info) {
      // The window counts pages from 0 and scripts count from 1, so page 0 is recorded as 1. The
      // notice carries a short, which is widened to 32 bits to match the "long" type it is sent
      // with.
      const plat::SInt32 page = *static_cast<short*>(info) + 1;
      copy->SendSetPropertyToThis(kPropPage, FourCC("long"), &page, sizeof page, kRecordPageMode);
    }
    return;
  }
  // Cases that return are finished here, while those that break go on to the base class as well. A
  // new case has to choose with that in mind.
  switch (reason) {
    case kUserPrefsAccepted:
    case kUserLevelChanged:
      SetFieldsLock();
      return;
    case kChangeGroupMenu:
      // When the copy's group has been deleted, the copy falls back to no group. The stored
      // product is not touched from here.
      if (copy->GetGroupID() != 0 && list->GetProdGroup(copy->GetGroupID()) == nullptr) copy->SetGroupID(0);
      return;
    case kChangePriceIcons:
      if (!iconPane) return;
      // The number is dropped only if the list no longer has that icon and the pane holds no new
      // one. A new icon is unknown to the list until DoSave stores it, so without the second test
      // a list change would wipe out the user's choice.
      if (copy->GetIconID() != 0 && !list->GetIconsList()->FindObjByID(copy->GetIconID()) &&
          !NewIconOf(iconPane, list)) {
        iconPane->SetIconID(0);
      } else {
        iconPane->Refresh();
      }
      return;
    case kChangeResigned:
      // The info is the record that takes the place of the stored product. The dependency moves
      // with the pointer, or later notices about the new record would not arrive. The pointer is
      // read back as a CDBObject before it is narrowed, so the address is adjusted correctly for
      // the derived class.
      if (provider == master && info) {
        CancelDependency(master);
        master = static_cast<CPriceObject*>(static_cast<CDBObject*>(info));
        DependUpon(master);
        return;
      }
      break;
    case kChangeHotLinkRepointed:
    case kIconPaneChanged:
      SetChanged(true);
      return;
    case kLinkDocsChanged:
      MergeLogChange(&logChange, 1, kProductLogDocLinks);
      break;
    case kTextChanged:
      // Other text fields send the same notice, so the provider is compared with the name field
      // before the name bit is set. The field became a provider only after ShowWindow had filled
      // it in.
      if (toggleWindow && provider == toggleWindow->FindViewByID(kPriceInfoNameField))
        MergeLogChange(&logChange, 1, kProductLogName);
      break;
    default:
      break;
  }
  CBaseDoc::ProviderChanged(provider, reason, info);
}

void CPriceInfoDoc::RemoveProvider(CCollaborator* provider) {
  using namespace price_info_doc;
  if (provider == linksPage) linksPage = nullptr;
  // The icon pane and the header sit inside the window, so their pointers are cleared along with
  // it. Methods that test these pointers then do nothing instead of reaching into deleted views.
  if (provider == toggleWindow) {
    toggleWindow = nullptr;
    costPage = nullptr;
    linksPage = nullptr;
    variationsPage = nullptr;
    iconPane = nullptr;
    header = nullptr;
  }
  CBaseDoc::RemoveProvider(provider);
}

// ---- Drops and pastes.

CDBObject* CPriceInfoDoc::Install1Clone(unsigned short tag, Point* where, long* context, CDBStream* stream) {
  using namespace price_info_doc;
  // The tag decides which page takes the object, and that page is brought to the front before it
  // installs anything. Null means no page could take it.
  switch (tag) {
    case kTagFileHotLink:
    case kTagAddressHotLink: {
      CSupplierPane* suppliers = SuppliersPage(toggleWindow);
      if (!suppliers) return nullptr;
      toggleWindow->GoPage(kPriceInfoSuppliersPage);
      return suppliers->Install1Clone(tag, where, context, stream);
    }
    case kTagFileLink:
    case kTagDroppedFile:
    case kTagDocHotLink:
      if (!linksPage || !toggleWindow) return nullptr;
      toggleWindow->GoPage(kPriceInfoLinksPage);
      return linksPage->Install1Clone(tag, where, context, stream);
    default:
      // Products, catalogue items, quote lines, variations and property
      // definitions go to the variations page while it shows; else products
      // and catalogue items become suggestions.
      if (variationsPage && variationsPage->ReallyVisible())
        return variationsPage->Install1Clone(tag, where, context, stream);
      if (CPriceSpecPane* spec = SpecPage(toggleWindow)) {
        toggleWindow->GoPage(kPriceInfoSpecPage);
        return spec->Install1Clone(tag, where, context, stream);
      }
      if (variationsPage) return variationsPage->Install1Clone(tag, where, context, stream);
      return nullptr;
  }
}

bool CPriceInfoDoc::DragIsValid(Point where, CDragCats* task) {
  using namespace price_info_doc;
  if (!task) return false;
  auto* allOver = dynamic_cast<CDragAllOver*>(task);
  // A drag that started in this same window is refused before any page is asked.
  if (allOver && toggleWindow && allOver->GetStartWindow() == toggleWindow) return false;
  if (task->HasClipType(kFlavorContactLinks)) {
    CSupplierPane* suppliers = SuppliersPage(toggleWindow);
    // Contact links are for the suppliers page alone: if it refuses, the links, specification and
    // variations pages are not tried.
    return suppliers && suppliers->DragIsValid(where, task);
  }
  if (linksPage && linksPage->DragIsValid(where, task)) return true;
  if (CPriceSpecPane* spec = SpecPage(toggleWindow); spec && spec->DragIsValid(where, task)) return true;
  return variationsPage && variationsPage->DragIsValid(where, task);
}

void CPriceInfoDoc::DragNotValid(CDragCats* task) {
  // Sent to both pages without checking which of them the drag was over, so each can undo any
  // feedback it gave.
  if (CSupplierPane* suppliers = price_info_doc::SuppliersPage(toggleWindow)) suppliers->DragNotValid(task);
  if (variationsPage) variationsPage->DragNotValid(task);
}

void CPriceInfoDoc::Activate() { CBaseDoc::Activate(); }

// ---- The window as the product's scripting sees it.

CWindow* CPriceInfoDoc::GetWindow() { return CBaseDoc::GetWindow(); }

short CPriceInfoDoc::GetPage() { return toggleWindow ? toggleWindow->GetPageNum() : 0; }

void CPriceInfoDoc::ShowPage(short page) {
  using namespace price_info_doc;
  if (!toggleWindow) return;
  paneInfoStruct info;
  toggleWindow->GetPaneInfo(page, &info);
  // A page that SetFieldsLock has concealed cannot be opened from a script this way; the request
  // is ignored without an error.
  if (info.pane && info.shown) toggleWindow->GoPage(page);
}

void CPriceInfoDoc::BringForward() {
  using namespace price_info_doc;
  if (toggleWindow) toggleWindow->Select();
}

void CPriceInfoDoc::DoCloseEvent(CAppleEvent* event, AEDesc* result) { CBaseDoc::DoCloseEvent(event, result); }

void CPriceInfoDoc::DoSaveEvent(CAppleEvent* event, AEDesc* result) { CBaseDoc::DoSaveEvent(event, result); }

void CPriceInfoDoc::ChooseIcon() {
  using namespace price_info_doc;
  if (DemoRunning()) new CDoCloseIconChoose;
  if (!iconPane) return;
  iconPane->BecomeGopher(true);
  // The chooser answers this once the program has one.
  iconPane->DoCommand(kCmdChooseIcon);
}

// ---- The maker.

CBaseDoc* MakePriceInfoDoc(CPriceObject* product, CPriceList* list) {
  using namespace price_info_doc;
  if (!product || !list) return nullptr;
  auto* doc = new CPriceInfoDoc(product, list);
  try {
    doc->ShowWindow();
  } catch (...) {
    // The destructor copes with a window that is only partly built, as it tests the window and
    // page pointers before using them. The exception is passed on after the clean-up, so the
    // caller learns why no window opened.
    delete doc;
    throw;
  }
  return doc;
}

ProductInfoWindows* PriceInfoWindows() {
  using namespace price_info_doc;
  // One shared object, made on first use. Its fixed address is what lets RemovePriceInfoDocs
  // recognise its own registration.
  static PriceInfoWindowsImpl windows;
  return &windows;
}

void InstallPriceInfoDocs() {
  using namespace price_info_doc;
  SetProductInfoDocMaker(&MakePriceInfoDoc);
  SetProductInfoWindows(PriceInfoWindows());
}

void RemovePriceInfoDocs() {
  using namespace price_info_doc;
  // Each registration is cleared only if it is still the one made here, so one that was installed
  // afterwards by other code stays in place.
  if (GetProductInfoDocMaker() == &MakePriceInfoDoc) SetProductInfoDocMaker(nullptr);
  if (GetProductInfoWindows() == PriceInfoWindows()) SetProductInfoWindows(nullptr);
}

void SimulateChooseIcon(CPriceObject* product) {
  using namespace price_info_doc;
  // Does nothing when the product has no window to be found; it does not open one.
  if (ProductInfoWindow* window = ProdGetInfo(product)) window->ChooseIcon();
}
