/*
 * Shows one quote of a customer and turns found, dropped and pasted products into its lines.
 * DisplayInfo takes a header and FindQuoteObject ties the body's binder to the pane's views; both
 * DisplayInfo and the destructor undo that tie, because the body can outlive what the pane shows.
 * The outline and the page view share one scroll pane, and SetPagePos swaps that pane with the
 * totals or profit table. An incoming object goes through PreInstallClones, Install1Clone and
 * PostInstallClones, which clear the old selection, add the object and scroll to the result. The
 * tool panel sits on the history page but belongs to this pane, so it is shown, hidden, resized
 * and deleted by hand here.
 */
#include "contacts/window/CCustQuoteDisplay.h"

#include <memory>
#include <string>
#include <utility>

#include "app/CKeelixApp.h"
#include "catalogue/records/CCatObject.h"
#include "contacts/records/CCustInfo.h"
#include "contacts/window/CAddProdPop.h"
#include "contacts/window/CCustHistory.h"
#include "contacts/window/CFoundPoductsTable.h"
#include "contacts/window/QuickAdd.h"
#include "contacts/window/CSuggestionPane.h"
#include "contacts/window/CTemplQuote.h"
#include "documents/office/CPropsDoc.h"
#include "documents/office/LogChange.h"
#include "documents/privileges/CPropsPrivileges.h"
#include "documents/privileges/FieldPrivs.h"
#include "framework/app/CApplication.h"
#include "framework/app/CDirector.h"
#include "framework/core/Failures.h"
#include "framework/documents/CClipboard.h"
#include "framework/menus/CBartender.h"
#include "framework/views/CControl.h"
#include "framework/views/CScrollPane.h"
#include "framework/windows/WindowGlobals.h"
#include "platform/draw/Region.h"
#include "platform/resources/Resources.h"
#include "prefs/CUserPrefs.h"
#include "products/records/CPriceList.h"
#include "quotes/window/CProfitTable.h"
#include "quotes/window/CTotalTable.h"
#include "products/records/CPriceObject.h"
#include "quotes/records/CBinderQuote.h"
#include "quotes/records/CPageQuote.h"
#include "quotes/records/CQuoteEntry.h"
#include "quotes/records/CQuoteHeader.h"
#include "quotes/records/CQuoteObject.h"
#include "quotes/records/CStickyQuote.h"
#include "quotes/records/QuoteRecords.h"
#include "quotes/records/CBinderView.h"
#include "quotes/window/CHierContsQte.h"
#include "quotes/window/CPagePane.h"
#include "quotes/window/CProfitTable.h"
#include "quotes/window/CQuoteFirstPage.h"
#include "quotes/window/CTotalTable.h"
#include "reports/model/CFindRequest.h"
#include "store/stream/CDBStream.h"
#include "store/objects/CObjectList.h"
#include "ui/PaneServices.h"
#include "ui/controls/CButton.h"
#include "ui/controls/CDip.h"
#include "ui/controls/CPageSwitcher.h"
#include "ui/controls/CTEMPLFarm.h"
#include "ui/dialogs/CDialogTextFix.h"
#include "ui/drag/CDragCats.h"
#include "ui/tables/CTable.h"
#include "ui/text/CAbstractText.h"

namespace {

// Bits of the header's change record, in its second word.
constexpr unsigned long kQuotePaneLogFirstPage = 2;
constexpr unsigned long kQuotePaneLogLines = 4;

constexpr char kQuotePaneReturnKey = 13;
constexpr char kQuotePaneEnterKey = 3;

// What the find request behind the found table looks for: the text
// contained in the product code or the name.
constexpr short kQuotePaneMatchContains = 1;
constexpr long kQuotePaneKeyCode = 1;
constexpr long kQuotePaneKeyName = 2;

// The drags the pane considers at all.
constexpr OSType kQuotePaneDragTypes[] = {FourCC("CatO"), FourCC("PceO"), FourCC("HSQu"), FourCC("QEyO")};
// Also listed among the considered types, so a sticky quote passes the first test in DragIsValid
// before it gets its own rule over the outline.
constexpr OSType kQuotePaneStickyType = FourCC("HSQu");

// What Edit › Paste puts on the quote: the clipboard's products, else its
// catalogue objects.
constexpr OSType kQuotePanePasteTypes[] = {FourCC("PceO"), FourCC("CatO")};

// Asks for sizes without fetching data. It walks the same type list as the paste in DoPaneCommand,
// so a type added to that list reaches both the menu and the command.
bool QuotePaneCanPaste() {
  if (!gClipboard) return false;
  for (OSType type : kQuotePanePasteTypes)
    if (gClipboard->DataSize(type) > 0) return true;
  return false;
}

// Lines of a sticky quote step down and right from the page's corner.
constexpr short kQuotePaneStickyStart = 20;
// Line n, counted from 0, lands at 20 + 10 * n both down and across: the first at 20, the third at
// 40.
constexpr short kQuotePaneStickyStep = 10;

CPropsDoc* QuotePaneProps() { return gKeelixApp ? gKeelixApp->GetPropsDoc() : nullptr; }

// With no properties document there is nobody to ask, and the answer is yes.
bool QuotePaneSees(long id) {
  CPropsDoc* props = QuotePaneProps();
  return !props || props->Privileges()->CanSee(id, false);
}

// Without user preferences the switch reads as off. The word is narrowed to an unsigned char, so
// it has to stay within 0 to 255.
bool QuotePanePref(long word, unsigned long mask) {
  return gUserPrefs && gUserPrefs->GetPrefAttr(static_cast<unsigned char>(word), mask);
}

std::string QuotePaneFieldText(CDialogTextFix* field) {
  return field ? std::string(static_cast<const char*>(field->GetTextCString())) : std::string();
}

void QuotePaneSetFieldText(CDialogTextFix* field, const std::string& text) {
  if (field) field->SetTextPtr(text.data(), long(text.size()));
}

bool QuotePaneHasSelection(CTable* table) { return table && !table->GetSelection()->IsEmpty(); }

long QuotePaneWidth(CPane* pane) {
  LongRect frame{};
  pane->GetFrame(&frame);
  return frame.right - frame.left;
}

}  // namespace

// The manager is created while the base's arguments are evaluated, before the base or a member of
// this pane exists. Its constructor may therefore keep the pointer to the pane but must not call
// through it.
CCustQuoteDisplay::CCustQuoteDisplay(CPane* page, CCustHistory* history)
    : CCustQuoteInvBase(page, history, new CTemplQuote(history ? history->GetDocument() : nullptr, this),
                        kQuotePaneMenu, kQuotePaneIcon) {
  // A constructor that throws never reaches its own destructor, so the panel has to be dropped by
  // hand here. The members already hold their null initialisers, which lets DropToolPanel tell
  // what was built from what was not.
  try {
    Build();
  } catch (...) {
    // The panel stands on the history page, which outlives a pane that
    // could not be built; it must not lead back here.
    DropToolPanel();
    throw;
  }
}

// Items are looked up by number and cast, so a missing or differently typed item leaves a null
// pointer that the rest of the class tests for. The privileges are set at the end because
// addProdPop has to exist by then. The panel is left hidden until Show.
void CCustQuoteDisplay::Build() {
  CCustInfo* doc = GetDocument();
  firstPage = new CQuoteFirstPage(this);

  toolPanel = new CTEMPLFarm(kQuoteToolItems, history, this, kQuoteToolWidth, kQuoteToolHeight, kQuoteToolH,
                             kQuoteToolV, sizFIXEDSTICKY, sizFIXEDSTICKY);
  toolPanel->SetWantsClicks(true);
  toolPanel->AppendEnvirons(new CDip);
  quickAddField = dynamic_cast<CDialogTextFix*>(toolPanel->FindMyViewByID(kQuoteQuickAddItem));
  if (quickAddField) {
    quickAddField->SetFieldRequired(false);
    // Registers the pane for the field's notices, which arrive in ProviderChanged. RemoveProvider
    // clears the pointer again when the field goes.
    DependUpon(quickAddField);
  }
  addButton = dynamic_cast<CButton*>(toolPanel->FindMyViewByID(kQuoteAddButtonItem));
  if (addButton) {
    // Nothing is selected in the found table yet; the table's selection notice activates the
    // button later.
    addButton->Deactivate();
    addButton->AppendEnvirons(new CDip);
  }
  suggCheckBox = dynamic_cast<CControl*>(toolPanel->FindMyViewByID(kQuoteSuggCheckItem));
  if (suggCheckBox) {
    suggCheckBox->Hide();
    suggCheckBox->AppendEnvirons(new CDip);
    DependUpon(suggCheckBox);
  }
  suggestionPane = dynamic_cast<CSuggestionPane*>(toolPanel->FindMyViewByID(kQuoteSuggestionItem));
  if (suggestionPane) suggestionPane->SetQuotePane(this);
  foundScroll = dynamic_cast<CScrollPane*>(toolPanel->FindMyViewByID(kQuoteFoundScrollItem));
  if (foundScroll) {
    // The found products take the suggestion pane's place, border to border.
    if (suggestionPane) {
      long h = 0, v = 0;
      suggestionPane->GetEnclPosition(&h, &v);
      foundScroll->Place(h - 1, v - 1, false);
    }
    foundScroll->SetSizing(sizELASTIC, sizFIXEDSTICKY);
    foundTable = new CFoundPoductsTable(foundScroll, this);
    DependUpon(foundTable);
    // The request fills the list that belongs to the found table. That fixes the order of
    // teardown: the request is released before the table is deleted.
    findRequest = new CFindRequest(foundTable->GetFoundList());
    findRequest->SetMatchType(kQuotePaneMatchContains);
    findRequest->AddKey(kQuotePaneKeyCode);
    findRequest->AddKey(kQuotePaneKeyName);
    findRequest->SetBackgroundProcess(1);
  }

  mainScroll = new CScrollPane(pageArea, this, 10, 10, 0, 0, sizELASTIC, sizELASTIC, true, true, true);
  mainScroll->FitToEnclFrame(true, true);
  outline = new CHierContsQte(mainScroll, this, doc);
  pageView = new CPagePane(mainScroll, this, doc);
  pageView->Hide();

  MakeOtherTables(pageArea, 1);
  toolPanel->Hide();

  addProdPop = new CAddProdPop(toolPanel, this);
  SwitchSuggFoundView(0);

  const bool canSee = QuotePaneSees(kQuotePrivilege);
  // Asked with 0 here, where MayChangeQuote passes 1 to ask aloud. A pane without a document
  // counts as changeable.
  const bool canChange = !doc || doc->CanChangeFile(kQuotePrivilege, 0);
  SetFieldPrivs(this, canSee, canChange);
  SetFieldPrivs(addProdPop, canSee, canChange);
}

CCustQuoteDisplay::~CCustQuoteDisplay() {
  // The body stays with the customer after the pane: its binder must not
  // keep the views that go with the pane.
  ForgetCatalogueQuestion();
  // The outline lets go of the binder first, then the binder lets go of the scroll pane, switcher
  // and views. Both steps need the views still alive, so they come before anything is deleted.
  if (outline) outline->SetBinder(nullptr);
  if (body)
    if (CBinderQuote* binder = body->GetBinder()) binder->SetEditDisplayMode(nullptr, nullptr, nullptr, nullptr);
  DropToolPanel();
}

// Can run on a half-built pane and more than once, since each owned pointer is exchanged for null
// as it is given up.
void CCustQuoteDisplay::DropToolPanel() {
  // The search may still be walking a document: it must not find its way
  // back into a list that is going, nor lose its request under it.
  if (findRequest) ReleaseFindRequest(std::exchange(findRequest, nullptr));
  if (suggestionPane) suggestionPane->SetQuotePane(nullptr);
  // The tool panel stands on the history page; the pane owns it, so it goes
  // now, with the found table inside it.
  if (toolPanel) {
    // The pointers to the panel and its items are cleared before the delete. A notice sent while
    // the items are being destroyed then meets nulls in ProviderChanged and RemoveProvider instead
    // of objects that are half gone.
    CTEMPLFarm* panel = std::exchange(toolPanel, nullptr);
    suggestionPane = nullptr;
    foundTable = nullptr;
    foundScroll = nullptr;
    addProdPop = nullptr;
    quickAddField = nullptr;
    addButton = nullptr;
    suggCheckBox = nullptr;
    delete panel;
  }
}

void* CCustQuoteDisplay::GetBasedOn(short classId) {
  return classId == kClassCCustQuoteDisplay ? this : CCustQuoteInvBase::GetBasedOn(classId);
}

// The static cast relies on Build having stored a CQuoteFirstPage in this base class field;
// storing another kind of view there would break it.
CQuoteFirstPage* CCustQuoteDisplay::GetQuoteFirstPage() const { return static_cast<CQuoteFirstPage*>(firstPage); }

bool CCustQuoteDisplay::MayChangeQuote() {
  CCustInfo* doc = GetDocument();
  return !doc || doc->CanChangeFile(kQuotePrivilege, 1);
}

// ---- Targets and holes

void CCustQuoteDisplay::ResetToolHoles() {
  if (toolPanel) ResetHoles(toolPanel->GetEnvironment());
}

void CCustQuoteDisplay::ResetPageHoles() {
  if (history) ResetHoles(history->GetEnvironment());
}

// A refusal leaves through Fail, so the caller's remaining steps do not run. SetPagePos depends on
// this: it asks for the target before it hides or shows a scroll pane.
void CCustQuoteDisplay::TakeTarget(CView* view) {
  if (view && !view->BecomeGopher(true)) Fail(kFailCancelled);
}

// Unlike TakeTarget, this ignores a refusal, so an installation that has already happened is not
// cut short by it. A document that is missing or is no director falls through to the direct
// request.
void CCustQuoteDisplay::MakeViewTarget(CView* view) {
  if (!view) return;
  CCustInfo* doc = GetDocument();
  auto* director = dynamic_cast<CDirector*>(doc);
  if (director && !director->IsActive())
    director->SetGopher(view);
  else
    view->BecomeGopher(true);
}

// A quote without a binder counts as showing the outline, so GetShownView falls back to the
// outline as well.
bool CCustQuoteDisplay::BinderShowsOutline() {
  CBinderQuote* binder = body ? body->GetBinder() : nullptr;
  return !binder || binder->InContents();
}

CView* CCustQuoteDisplay::GetShownView() {
  return BinderShowsOutline() ? static_cast<CView*>(outline) : static_cast<CView*>(pageView);
}

// ---- Showing a header and loading its body

void CCustQuoteDisplay::DisplayInfo(CDBResObject* shown) {
  ForgetCatalogueQuestion();
  if (outline) outline->SetBinder(nullptr);
  if (body)
    if (CBinderQuote* binder = body->GetBinder()) binder->SetEditDisplayMode(nullptr, nullptr, nullptr, nullptr);
  CCustQuoteInvBase::DisplayInfo(shown);
  CQuoteHeader* now = GetCurrentHeader();
  if (!now) return;
  if (suggestionPane) suggestionPane->ClearSuggestions();
  if (suggCheckBox) suggCheckBox->Hide();
  if (CPageSwitcher* switcher = GetPageSwitcher()) {
    // The profit view needs both the privilege and user level 2; missing preferences count as no.
    // The number of the last view is what SetExtraPages receives: 4 with profit, 3 without.
    const bool profit = QuotePaneSees(kQuoteProfitPrivilege) && gUserPrefs && gUserPrefs->GetUserLevel() == 2;
    switcher->SetExtraPages(profit ? kQuoteProfitView : kQuoteTotalsView, 0);
    switcher->SetExtraPageInfo(kQuoteOutlineView, true, kQuoteViewLabels, kQuoteOutlineLabel);
    switcher->SetExtraPageInfo(kQuoteTotalsView, true, kQuoteViewLabels, kQuoteTotalsLabel);
    if (profit) switcher->SetExtraPageInfo(kQuoteProfitView, true, kQuoteViewLabels, kQuoteProfitLabel);
    switcher->SetPageMaxValue(now->GetNumPages());
    switcher->SetAbsValue(kQuoteFirstPageView);
  }
  DoPageSwitchCommand(cmdPageChanged);
  // The prompt is ordinary text in the field. ProviderChanged recognises it by comparing the text
  // with the same string resource, so both places must use the same list and item.
  QuotePaneSetFieldText(quickAddField, plat::IndString(kQuoteViewLabels, kQuoteQuickAddPrompt));
}

CQuoteObject* CCustQuoteDisplay::FindQuoteObject() {
  CQuoteObject* found = CCustQuoteInvBase::FindQuoteObject();
  CBinderQuote* binder = found ? found->GetBinder() : nullptr;
  if (!binder) return found;
  // Counterpart of the call with four nulls in DisplayInfo and the destructor. Whatever is handed
  // over here has to be taken back there before the views go.
  binder->SetEditDisplayMode(mainScroll, GetPageSwitcher(), pageView, outline);
  if (outline) outline->SetBinder(binder);
  if (QuotePanePref(kPrefLostSourcesWord, kPrefLostSourcesMask)) {
    try {
      binder->CheckLostDocuments(1);
      if (binder->HasLostSources()) {
        binder->AutoResolveLostDocuments();
        // The second check runs after the resolving, so the binder's record of lost documents
        // reflects what could not be resolved.
        binder->CheckLostDocuments(1);
      }
    } catch (const CException&) {
      // The quote opens all the same; its lines are checked once more
      // without resolving.
      binder->CheckLostDocuments(0);
    }
  } else {
    binder->CheckLostDocuments(0);
  }
  found->ResetTaxExemption();
  return found;
}

// ---- Views

void CCustQuoteDisplay::SetPagePos(long front, long back) {
  CScrollPane* totals = GetTotalsScrollPane();
  CScrollPane* profit = GetProfitScrollPane();
  if (front == kQuoteTotalsView || front == kQuoteProfitView) {
    const bool showTotals = front == kQuoteTotalsView;
    CQuoteObject* shownBody = GetQuoteObjFail();
    if (showTotals) {
      if (CProfitTable* t = GetProfitTable()) t->SetQuoteObject(nullptr);
      if (CTotalTable* t = GetTotalTable()) t->SetQuoteObject(shownBody);
    } else {
      if (CTotalTable* t = GetTotalTable()) t->SetQuoteObject(nullptr);
      if (CProfitTable* t = GetProfitTable()) t->SetQuoteObject(shownBody);
    }
    CScrollPane* shownScroll = showTotals ? totals : profit;
    CScrollPane* otherScroll = showTotals ? profit : totals;
    if (shownScroll && !shownScroll->IsVisible()) {
      TakeTarget(showTotals ? static_cast<CView*>(GetTotalTable()) : static_cast<CView*>(GetProfitTable()));
      if (mainScroll) mainScroll->Hide();
      if (otherScroll) otherScroll->Hide();
      shownScroll->Show();
    }
  } else {
    if (CTotalTable* t = GetTotalTable()) t->SetQuoteObject(nullptr);
    if (CProfitTable* t = GetProfitTable()) t->SetQuoteObject(nullptr);
    CPageSwitcher* switcher = GetPageSwitcher();
    // A page value above 0 means one of the quote's pages is in front and selects the page view.
    // Zero, a negative value or a missing switcher selects the outline.
    CView* view = switcher && switcher->GetPageValue() > 0 ? static_cast<CView*>(pageView)
                                                           : static_cast<CView*>(outline);
    TakeTarget(view);
    if (view && !view->ReallyVisible()) {
      if (totals) totals->Hide();
      if (profit) profit->Hide();
      if (mainScroll) mainScroll->Show();
    }
  }
  if ((front == -1 || front == kQuoteOutlineView) && back == -1)
    if (CBinderQuote* binder = body ? body->GetBinder() : nullptr) binder->DoCommand(cmdQuoteShowPage);
  ResetPageHoles();
}

// ---- Showing, hiding and size

void CCustQuoteDisplay::Show() {
  CCustQuoteInvBase::Show();
  // The panel stands on the history page, outside this pane, so showing the pane does not bring it
  // along. Hide does the reverse for the same reason.
  if (toolPanel) toolPanel->Show();
  if (addProdPop) addProdPop->Show();
  ResetPageHoles();
  if (body) body->ResetTaxExemption();
}

void CCustQuoteDisplay::Hide() {
  CCustQuoteInvBase::Hide();
  if (toolPanel) toolPanel->Hide();
  if (addProdPop) addProdPop->Hide();
  ResetPageHoles();
}

void CCustQuoteDisplay::ChangeSize(Rect* delta, bool redraw) {
  CCustQuoteInvBase::ChangeSize(delta, redraw);
  if (suggestionPane) {
    LongPt top{};
    suggestionPane->ScrollTo(&top, false);
  }
  if (!toolPanel) return;
  CView* window = GetWindow();
  if (!window) return;
  LongRect windowFrame{};
  window->GetInterior(&windowFrame);
  LongRect panelFrame{};
  toolPanel->GetFrame(&panelFrame);
  Rect panelInWindow{};
  toolPanel->FrameToWindR(&panelFrame, &panelInWindow);
  // Distance from the panel's right edge to the window's, less the margin. In a window 800 wide
  // the edge belongs at 794, so a panel ending at 704 gets dh = 90; in one 600 wide it gets -110.
  long dh = (windowFrame.right - windowFrame.left - kQuoteToolRightMargin) - panelInWindow.right;
  if (suggestionPane) {
    // The suggestion pane follows the panel's width; it keeps its minimum.
    const long room = QuotePaneWidth(suggestionPane) - kQuoteSuggMinWidth;
    // Limits shrinking to what the suggestion pane can lose. At a width of 100 the room is 70, so
    // a dh of -110 becomes -70; at 30 or less there is no room and the shrinking is dropped.
    if (dh < -room) dh = room > 0 ? -room : 0;
  }
  if (dh != 0) {
    // A Rect lists top, left, bottom, right, so only the right edge moves and the panel keeps its
    // place and height.
    Rect grow{0, 0, 0, short(dh)};
    toolPanel->ChangeSize(&grow, redraw);
  }
  if (suggestionPane) {
    // The resize may have carried the pane across its minimum width, so visibility is decided
    // again. Exactly 30 is still too narrow, and an unticked box keeps the pane hidden at any
    // width.
    const bool checked = suggCheckBox && suggCheckBox->GetValue() == 1;
    if (checked && QuotePaneWidth(suggestionPane) > kQuoteSuggMinWidth)
      suggestionPane->Show();
    else
      suggestionPane->Hide();
  }
}

// The two views share one place, so one is hidden whenever the other is asked for. With
// suggestions wanted but the pane too narrow, both end up hidden.
void CCustQuoteDisplay::SwitchSuggFoundView(unsigned char suggestions) {
  if (suggestions) {
    if (foundScroll) foundScroll->Hide();
    if (suggestionPane) {
      if (QuotePaneWidth(suggestionPane) > kQuoteSuggMinWidth)
        suggestionPane->Show();
      else
        suggestionPane->Hide();
    }
  } else {
    if (foundScroll) foundScroll->Show();
    if (suggestionPane) suggestionPane->Hide();
  }
  ResetToolHoles();
}

// ---- Changes and notices

void CCustQuoteDisplay::SetChanged(bool changed) {
  CCustQuoteInvBase::SetChanged(changed);
  CQuoteHeader* shown = GetCurrentHeader();
  if (!shown || !changed) return;
  // What is in front at the moment of the change decides how it is logged: bit 2 for the first
  // page, bit 4 for anything else. A call with false logs nothing.
  const bool onFirstPage = firstPage && firstPage->IsVisible();
  MergeLogChange(shown->GetLogChange(), 1, onFirstPage ? kQuotePaneLogFirstPage : kQuotePaneLogLines);
}

void CCustQuoteDisplay::AddSuggestion(CQuoteEntry* line) {
  if (!suggestionPane || !line) return;
  // Read before the line is added, to tell the first suggestions from later ones. Going from 0 to
  // 2 ticks the box; going from 2 to 3 leaves it alone, so a user who has unticked it is not
  // overruled.
  const long before = suggestionPane->GetLength();
  suggestionPane->AddSuggestion(line);
  if (suggestionPane->GetLength() == 0 || !suggCheckBox) return;
  if (!suggCheckBox->IsVisible()) suggCheckBox->Show();
  // The box's notice shows the suggestions.
  if (before == 0) suggCheckBox->SetValue(1);
}

// Notices about typing, table selection, control values and installed lines end here and do not
// reach the base class. Those about the quick-add field gaining the target and about a deleted
// page are handled and then passed on.
void CCustQuoteDisplay::ProviderChanged(CCollaborator* provider, long reason, void* info) {
  if (reason == kBurGainedTarget && provider && provider == quickAddField) {
    if (QuotePaneFieldText(quickAddField) == plat::IndString(kQuoteViewLabels, kQuoteQuickAddPrompt))
      QuotePaneSetFieldText(quickAddField, std::string());
    CCustQuoteInvBase::ProviderChanged(provider, reason, info);
    return;
  }
  if (reason == kTextChanged && provider && provider == quickAddField) {
    SearchAsYouType();
    return;
  }
  if (reason == kTableSelectionChanged) {
    if (!provider || provider != foundTable || !addButton) return;
    if (QuotePaneHasSelection(foundTable))
      addButton->Activate();
    else
      addButton->Deactivate();
    return;
  }
  if (reason == kControlValueChanged) {
    if (provider && provider == suggCheckBox) SwitchSuggFoundView(suggCheckBox->GetValue() == 1);
    return;
  }
  if (reason == kChangePageDeleted) {
    // The rounding is recalculated before the base class hears of the deleted page, so whatever it
    // does next starts from current totals.
    if (body) body->CalcTotalRounding();
    CCustQuoteInvBase::ProviderChanged(provider, reason, info);
    return;
  }
  if (reason == kChangeLineInstalled) {
    // The cast goes through CDBObject because a void pointer carries no type: it must first be
    // turned back into the type the sender passed. The sender therefore has to supply a CDBObject
    // pointer that really is a quote entry.
    AddSuggestion(static_cast<CQuoteEntry*>(static_cast<CDBObject*>(info)));
    return;
  }
  CCustQuoteInvBase::ProviderChanged(provider, reason, info);
}

void CCustQuoteDisplay::RemoveProvider(CCollaborator* provider) {
  if (provider == quickAddField) quickAddField = nullptr;
  if (provider == suggCheckBox) suggCheckBox = nullptr;
  if (provider == foundTable) foundTable = nullptr;
  CCustQuoteInvBase::RemoveProvider(provider);
}

// ---- Menus and commands

void CCustQuoteDisplay::UpdateMenus() {
  CCustQuoteInvBase::UpdateMenus();
  UpdatePaneMenus();
}

void CCustQuoteDisplay::UpdatePaneMenus() {
  if (!gBartender) return;
  CQuoteHeader* shown = GetCurrentHeader();
  if (!shown) return;
  // Custom lines and pasting are offered only while the outline or a page is in front; the
  // per-page switch stays available in the totals and profit views too.
  if (mainScroll && mainScroll->ReallyVisible()) {
    if (CBinderQuote* binder = body ? body->GetBinder() : nullptr) binder->UpdateMenus();
    gBartender->EnableCmd(cmdQuoteCustomLine);
    if (QuotePaneCanPaste()) gBartender->EnableCmd(cmdPaste);
  }
  gBartender->EnableCmd(cmdQuotePerPage);
  gBartender->CheckMarkCmd(cmdQuotePerPage, shown->GetQuotePerPage());
}

void CCustQuoteDisplay::DoCommand(long command) {
  // The pane answers first, then the binder if its views are in front, then the base class. The
  // first one to report the command as handled ends the chain.
  if (DoPaneCommand(command)) return;
  if (mainScroll && mainScroll->ReallyVisible())
    if (CBinderQuote* binder = body ? body->GetBinder() : nullptr)
      if (binder->DoCommand(command)) return;
  CCustQuoteInvBase::DoCommand(command);
}

// True means the command stops here, even if nothing was done, as when the right to change the
// quote is refused. Paste answers false when it finds nothing usable, which lets the binder or the
// base class try.
bool CCustQuoteDisplay::DoPaneCommand(long command) {
  switch (command) {
    case cmdQuoteGetInfoFound:
      GetInfoFound();
      return true;
    case cmdQuoteOpenQuickAdd:
      OpenQuickAdd("");
      return true;
    case cmdQuoteCustomLine:
      if (GetCurrentHeader()) DoCustomLine();
      return true;
    case cmdQuotePerPage: {
      CQuoteHeader* shown = GetCurrentHeader();
      if (!shown) return true;
      // The pane's locked views do not reach the menu: the right is asked here.
      if (!MayChangeQuote()) return true;
      shown->SetQuotePerPage(!shown->GetQuotePerPage());
      SetChanged(true);
      return true;
    }
    case cmdQuoteAddFound:
      AddFoundProducts();
      return true;
    case cmdPaste: {
      // Installed as a drop is, through the document, which asks the right
      // to change quotes; lines of no kind the quote takes stay out.
      if (!gClipboard || !GetCurrentHeader() || !mainScroll || !mainScroll->ReallyVisible()) return false;
      CCustInfo* doc = GetDocument();
      // The first type that yields data wins, so a clipboard holding both products and catalogue
      // objects pastes just the products.
      for (OSType type : kQuotePanePasteTypes) {
        Handle data = nullptr;
        if (!gClipboard->GetData(type, &data) || !data) continue;
        // The stream owns the data from here.
        CDBStream stream(data, true);
        if (doc) doc->InstallClones(&stream, Point{0, 0}, 1L);
        return true;
      }
      return false;
    }
    default:
      return false;
  }
}

void CCustQuoteDisplay::DoKeyDown(char charCode, unsigned char keyCode, EventRef event) {
  // In the quick-add field, Return and Enter stand for a click on the add button. They are
  // consumed even when no found product is selected, so the base class does not see them.
  if ((charCode == kQuotePaneReturnKey || charCode == kQuotePaneEnterKey) && quickAddField &&
      gGopher == quickAddField) {
    if (foundTable && QuotePaneHasSelection(foundTable) && addButton) addButton->SimulateClick();
    return;
  }
  CCustQuoteInvBase::DoKeyDown(charCode, keyCode, event);
}

// ---- Drops and pastes

bool CCustQuoteDisplay::DragIsValid(Point where, CDragCats* drag) {
  if (!drag) return false;
  bool considered = false;
  for (OSType type : kQuotePaneDragTypes) considered = considered || drag->HasClipType(type);
  if (!considered) return false;
  if (drag->HasClipType(kQuotePaneStickyType) && outline && BinderShowsOutline() && outline->ReallyVisible() &&
      outline->Contains(where))
    return true;
  // With the totals or profit view in front there is no place to check, so the drag is accepted;
  // Install1Clone then switches to the outline before installing.
  if (!mainScroll || !mainScroll->ReallyVisible()) return true;
  CBinderQuote* binder = body ? body->GetBinder() : nullptr;
  return binder && binder->DragIsValid(where, drag);
}

void CCustQuoteDisplay::DragNotValid(CDragCats* drag) {
  if (!GetCurrentHeader()) return;
  if (CBinderQuote* binder = body ? body->GetBinder() : nullptr) binder->DragNotValid(drag);
}

// The old selection is cleared first so that PostInstallClones, which scrolls to the selection, is
// not led to lines chosen earlier.
void CCustQuoteDisplay::PreInstallClones() {
  if (outline && !outline->ReallyVisible()) outline->ClearInsertionRow();
  CBinderQuote* binder = body ? body->GetBinder() : nullptr;
  if (!binder) return;
  if (binder->InContents()) {
    if (outline) outline->DeselectAll();
  } else if (auto* page = dynamic_cast<CPageQuote*>(binder->GetCurrentPage())) {
    page->SetAllHilites(false);
  }
}

CDBObject* CCustQuoteDisplay::Install1Clone(unsigned short classTag, Point* where, long* count, CDBStream* stream) {
  if (!mainScroll || !mainScroll->ReallyVisible()) {
    // Objects go into the outline or a page, so the outline is brought forward if neither is
    // showing. The check is repeated because the switch may not have happened; in that case
    // nothing is installed.
    SetPageNum(kQuoteOutlineView);
    if (!mainScroll || !mainScroll->ReallyVisible()) return nullptr;
  }
  if (outline && outline->ReallyVisible()) {
    outline->ClearInsertionRow();
    MakeViewTarget(outline);
  } else {
    MakeViewTarget(pageView);
  }
  CBinderQuote* binder = GetBinder();
  CDBObject* installed = nullptr;
  if (classTag == kTagStickyQuote) {
    // A temporary holder: AddStickyQuote puts copies of its lines on the page, so the sticky quote
    // itself can be deleted at the end of this block.
    auto sticky = std::make_unique<CStickyQuote>();
    sticky->SetClipData(stream);
    AddStickyQuote(sticky.get());
  } else if (QuotePanePref(kPrefGroupPagesWord, kPrefGroupPagesMask)) {
    installed = AddEntryByGroupName(classTag, stream);
  } else if (binder->InContents()) {
    if (CBinderView* contents = binder->GetContents())
      installed = contents->InstallClip(classTag, where, count, stream);
  } else if (auto* page = dynamic_cast<CPageQuote*>(binder->GetCurrentPage())) {
    // The context (a paste says 1) is no place among the page's lines.
    long atEnd = 0;
    installed = page->Install1Clone(classTag, where, &atEnd, stream);
  }
  SetChanged(true);
  return installed;
}

void CCustQuoteDisplay::PostInstallClones() {
  CBinderQuote* binder = body ? body->GetBinder() : nullptr;
  CView* view = nullptr;
  if (binder && !binder->InContents()) {
    if (auto* page = dynamic_cast<CPageQuote*>(binder->GetCurrentPage())) {
      // The new lines may reach beyond the old bounds, so these are brought up to date before
      // scrolling to them.
      page->AdjustBounds();
      page->ScrollToSelection();
    }
    view = pageView;
  } else {
    if (outline) outline->ScrollToSelection();
    view = outline;
  }
  MakeViewTarget(view);
}

std::string CCustQuoteDisplay::GroupPageName(CQuoteEntry* line) {
  CPriceObject* product = line ? line->GetObject() : nullptr;
  if (product && product->GetGroupID() != 0) {
    CPriceList* list = product->GetPriceList();
    // The product's own price list is preferred, and the line's list document stands in when there
    // is none. With neither, or with group 0 or no product, the line goes to the page for lines of
    // no group.
    if (!list) list = line->GetListDocument();
    if (list) return static_cast<const char*>(list->GetProdGroupName(product->GetGroupID()));
  }
  return plat::IndString(kQuotePaneStrings, kNoGroupPageName);
}

CDBObject* CCustQuoteDisplay::AddEntryByGroupName(unsigned short classTag, CDBStream* stream) {
  CBinderQuote* binder = GetBinder();
  auto* first = dynamic_cast<CPageQuote*>(binder->GetPage(1));
  if (!first) return nullptr;
  // Page 1 reads the line from the stream whichever page it ends up on, because the target depends
  // on the product, which is known only after reading.
  std::unique_ptr<CQuoteEntry> line(first->CreateClipMatchObj(classTag, stream));
  if (!line) return nullptr;
  CheckQuoteEntrySource(line.get());
  const std::string name = GroupPageName(line.get());

  CPageQuote* target = nullptr;
  for (long n = 1; n <= binder->GetNumItems() && !target; ++n) {
    auto* page = dynamic_cast<CPageQuote*>(binder->GetPage(n));
    // The comparison is exact, including case, and the search stops at the first page that
    // matches.
    if (page && static_cast<const char*>(page->GetName()) == name) target = page;
  }
  if (!target) {
    // A first page that still has its default name is renamed rather than left behind. Dropping
    // groups A, B and A on a new quote gives A page 1, B a new page, and sends the last line back
    // to page 1.
    if (static_cast<const char*>(first->GetName()) == plat::IndString(kDefaultPageNameList, kDefaultPageNameItem)) {
      target = first;
    } else {
      target = dynamic_cast<CPageQuote*>(binder->NewPage());
      if (!target) return nullptr;
      if (outline) outline->DeselectAll();
    }
    target->SetName(name.c_str());
  }
  const bool more = stream && stream->CanReadMore(2);
  long index = 0;
  Point corner{};
  // Released only now, so that the earlier returns still delete the line. From here on the target
  // page is responsible for it.
  CQuoteEntry* handed = line.release();
  return target->TestInstallObject(&handed, &index, more, &corner);
}

void CCustQuoteDisplay::AddStickyQuote(CStickyQuote* sticky) {
  CBinderQuote* binder = GetBinder();
  auto* page = dynamic_cast<CPageQuote*>(binder->GetPage(1));
  // Page 1 is used only while it has no lines, so a sticky quote is not mixed in with existing
  // ones.
  if (page && page->GetNumItems() != 0) page = dynamic_cast<CPageQuote*>(binder->NewPage());
  if (!page) Fail(kFailCancelled);
  CObjectList* lines = sticky ? sticky->GetEntryList() : nullptr;
  const long count = lines ? lines->GetNumItems() : 0;
  for (long n = 0; n < count; ++n) {
    auto* original = dynamic_cast<CQuoteEntry*>(lines->NthItem(n + 1));
    if (!original) continue;
    std::unique_ptr<CQuoteEntry> copy;
    try {
      copy.reset(original->Copy());
      CheckQuoteEntrySource(copy.get());
      copy->SetFixedName(true);
      // The step uses the line's place in the list, not the number added so far. If the second of
      // three lines fails, the others still stand at 20 and 40 with a gap between.
      const short at = short(kQuotePaneStickyStart + kQuotePaneStickyStep * n);
      copy->SetLocation(Point{at, at});
      AddSuggestion(copy.get());
      // Kept because release empties the owner, and ShowObject needs the line after it has been
      // appended.
      CQuoteEntry* added = copy.get();
      page->Append(copy.release());
      page->ShowObject(added);
    } catch (const CException&) {
      // A line that cannot be added is left out; the others still come.
    }
  }
  // The lines went in without a notice each; the views catch up at once.
  page->BroadcastChange(kChangePageContents, nullptr);
  SetChanged(true);
}

CCustQuoteDisplay* InstallQuotePane(CCustHistory* page) {
  if (!page) return nullptr;
  try {
    // The history page is passed twice, as the view the pane is placed in and as the history it
    // works with.
    auto* pane = new CCustQuoteDisplay(page, page);
    page->InstallDetailPane(kHistKindQuote, pane);
    return pane;
  } catch (const CException&) {
    // A pane that failed took its own views with it; what it had placed on
    // the page goes with the page.
    return nullptr;
  }
}
