/*
 * Shows one quote or invoice header at a time in a pane of the customer's window, and brings in
 * its body only when something needs it. DisplayInfo binds the header; GetQuoteObjFail later finds
 * the body through it, wires the body's binder and subscribes the pane to both. Changes then come
 * back through ProviderChanged and departures through RemoveProvider, which keep the shared header
 * and body pointers in step with the subscriptions. The page switcher chooses between the header's
 * first page and the page area for the body's pages. Export reads the body and records its outcome
 * there and, for an invoice, in the header too.
 */
#include "contacts/window/CCustQuoteInvBase.h"

#include <utility>

#include "contacts/records/CCustInfo.h"
#include "contacts/records/CCustomer.h"
#include "contacts/window/CCustHistory.h"
#include "contacts/window/CTemplQuote.h"
#include "contacts/window/LinesExportRunner.h"
#include "framework/core/Failures.h"
#include "framework/views/CPaneBorder.h"
#include "framework/views/CScrollPane.h"
#include "framework/windows/CWindow.h"
#include "platform/cursors/Cursors.h"
#include "quotes/records/CBinderQuote.h"
#include "quotes/records/CInvoice.h"
#include "quotes/records/CInvoiceHeader.h"
#include "quotes/records/CQuoteHeader.h"
#include "quotes/records/CQuoteObject.h"
#include "quotes/window/CProfitTable.h"
#include "quotes/window/CQteInvFirstPage.h"
#include "quotes/window/CTotalTable.h"
#include "ui/controls/CPageSwitcher.h"
#include "platform/resources/Resources.h"
#include "platform/text/Utf8.h"
#include "ui/dialogs/StandardDialogs.h"
#include "util/services/StandardDialogService.h"

namespace quote_pane_base {

// Notices of a body's binder and pages.
constexpr long kPageDeleted = 2016;
constexpr long kPageContentsChanged = 2054;
constexpr long kBinderDirty = 2055;
// A record replaced by its reloaded successor (information: the successor).
constexpr long kRecordReplaced = 2038;

// The right to change a customer's invoices.
constexpr long kInvoiceChangeRight = 2004;
// The header's column in the history table.
constexpr short kHistNameColumn = 1;
constexpr long kTableBorder = 15;

// DisplayInfo relies on this tag test before its static cast. Null gives false, so a caller that
// accepts null has to test for it separately.
bool IsQuoteOrInvoiceHeader(CDBResObject* object) {
  if (!object) return false;
  const unsigned short tag = object->GetBlockStart();
  return tag == kTagQuoteHeader || tag == kTagInvoiceHeader;
}

// The block tag decides the type, and null or a plain quote header gives null. The result thus
// serves both as the test for an invoice and as the object.
CInvoiceHeader* AsInvoiceHeader(CQuoteHeader* header) {
  return header && header->GetBlockStart() == kTagInvoiceHeader ? static_cast<CInvoiceHeader*>(header) : nullptr;
}

CInvoice* AsInvoice(CQuoteObject* body) {
  return body && body->GetBlockStart() == kTagInvoice ? static_cast<CInvoice*>(body) : nullptr;
}

// Puts an invoice's delivery stage back however the export ends.
class StageKeeper {
 public:
  // Header and body each hold a stage of their own, so both are saved. Either pointer may be null;
  // its saved stage is then 0 and is not written back.
  StageKeeper(CInvoiceHeader* header, CInvoice* invoice)
      : header(header),
        invoice(invoice),
        headerStage(header ? header->GetStage() : 0),
        bodyStage(invoice ? invoice->GetStage() : 0) {}
  StageKeeper(const StageKeeper&) = delete;
  StageKeeper& operator=(const StageKeeper&) = delete;
  ~StageKeeper() {
    if (header) header->SetStage(headerStage);
    if (invoice) invoice->SetStage(bodyStage);
  }
  // 0: every stage.
  void SetStage(short stage) {
    if (header) header->SetStage(stage);
    if (invoice) invoice->SetStage(stage);
  }
  // The stage the header had at construction, not its present one: it still gives, say, 2 after
  // SetStage(0).
  short GetShownStage() const { return headerStage; }

 private:
  // Borrowed pointers: both records must outlive the keeper, whose destructor writes to them.
  CInvoiceHeader* header;
  CInvoice* invoice;
  short headerStage;
  short bodyStage;
};

// Asked through the standard dialogs' service, which the program's dialogs
// answer and tests may script.
bool AskExportAllStages() {
  Str255 question;
  plat::SetPString(question, plat::IndString(kQuotePaneStrings, kExportAllStagesItem));
  if (CStandardDialogService* dialogs = StandardDialogService())
    return dialogs->ConfirmDialog(question, kExportAllStagesYes, kExportAllStagesNo, 0);
  return ConfirmDialog(question, kExportAllStagesYes, kExportAllStagesNo, 0);
}

}  // namespace quote_pane_base

using namespace quote_pane_base;

// The pane owns the manager and deletes it in its destructor. The history button starts hidden and
// appears with the first Show.
CCustQuoteInvBase::CCustQuoteInvBase(CPane* page, CCustHistory* history, CTemplQuote* manager, long menuID,
                                     short iconID)
    : CCustInfoPane(page, history, 0), manager(manager) {
  this->menuID = short(menuID);
  pageArea = new CPane(this, this, 10, 10, 0, 0, sizELASTIC, sizELASTIC);
  pageArea->SetWantsClicks(true);
  pageArea->FitToEnclFrame(true, true);
  histButton = new CHistoryMenuButton(short(menuID), history, this, iconID, kHistButtonH, kHistButtonV,
                                      kHistButtonWidth, kHistButtonHeight);
  histButton->Hide();
}

CCustQuoteInvBase::~CCustQuoteInvBase() {
  // The history button stands on the history page, which deletes it with its
  // other views, perhaps after the pane: it must not lead back here.
  if (histButton) histButton->IBureaucrat(histButton->GetEnclosure());
  if (totalTable)
    if (CPane* editor = totalTable->GetEditDude()) delete editor;
  if (manager) manager->Deactivate();
  RemoveMenus();
  // The header outlives the pane; it must not lead scripts back here.
  if (header) header->SetQuotePane(nullptr);
  // Deleted only after RemoveMenus, which still calls Deactivate through it. Deactivate therefore
  // runs twice in a row here and has to bear that.
  delete manager;
  manager = nullptr;
}

void* CCustQuoteInvBase::GetBasedOn(short classId) {
  return classId == kClassCCustQuoteInvBase ? this : CCustInfoPane::GetBasedOn(classId);
}

CQuoteHeader* CCustQuoteInvBase::GetCurrentHeader() { return header; }

// Asks the header again for its body and moves the subscription only if the answer differs from
// the one held. Without a header the result is null and a body still held is let go. The binder is
// not wired here; GetQuoteObjFail does that.
CQuoteObject* CCustQuoteInvBase::FindQuoteObject() {
  plat::SetCursorID(plat::kWatchCursor);
  CQuoteObject* found = header ? header->GetBindersObject() : nullptr;
  if (found != body) {
    // Cleared first: letting go of a provider reaches RemoveProvider.
    if (CQuoteObject* old = std::exchange(body, nullptr)) CancelDependency(old);
    body = found;
    if (body) DependUpon(body);
  }
  return body;
}

// Gives the body or fails, so callers use the result without a null test. FindQuoteObject sets
// body as a side effect of the condition, which is why the block may use it. The layout and binder
// are wired only on the call that finds the body; later calls see it set and skip the block.
CQuoteObject* CCustQuoteInvBase::GetQuoteObjFail() {
  if (!body && FindQuoteObject()) {
    FileRef layout{};
    if (header) header->GetLayoutRef(&layout);
    if (manager) manager->SetLayoutFile(0, layout);
    if (CBinderQuote* binder = body->GetBinder()) {
      if (header) binder->SetContainer(header);
      CDBEventObj::SetAllContainers(binder, binder);
      DependUpon(binder);
    }
  }
  if (!body) Failure(kNoBodyItem, SpecifyMsg(kDataErrorList, kNoBodyItem));
  return body;
}

CBinderQuote* CCustQuoteInvBase::GetBinder() { return GetQuoteObjFail()->GetBinder(); }

void CCustQuoteInvBase::MakeOtherTables(CView* area, unsigned char isQuote) {
  auto makeScroll = [&]() {
    auto* scroll = new CScrollPane(area, this, 10, 10, 0, 0, sizELASTIC, sizELASTIC, true, true, true);
    scroll->FitToEnclFrame(true, true);
    return scroll;
  };
  // Expects a table already built inside the given scroll pane, hence the order below: scroll,
  // table, fit. Both tables start hidden.
  auto fit = [](CScrollPane* scroll, CPane* table) {
    scroll->InstallPanorama(dynamic_cast<CPanorama*>(table));
    table->FitToEnclosure(true, true);
    table->SetBorder(new CPaneBorder(kTableBorder));
    scroll->Hide();
  };
  totalsScroll = makeScroll();
  totalTable = new CTotalTable(totalsScroll, this, isQuote != 0);
  fit(totalsScroll, totalTable);
  profitScroll = makeScroll();
  profitTable = new CProfitTable(profitScroll, this, isQuote != 0);
  fit(profitScroll, profitTable);
}

// ---- Showing a header

void CCustQuoteInvBase::DisplayInfo(CDBResObject* object) {
  // Null is accepted and empties the pane; an object of another kind is ignored and leaves the
  // present header showing.
  if (object && !IsQuoteOrInvoiceHeader(object)) return;
  auto* next = static_cast<CQuoteHeader*>(object);
  if (next == header) return;

  // The tables drop the body before the pane does, so neither still points to it once the pane has
  // let go.
  if (body) {
    if (profitTable) profitTable->SetQuoteObject(nullptr);
    if (totalTable) totalTable->SetQuoteObject(nullptr);
    CQuoteObject* old = std::exchange(body, nullptr);
    if (CBinderQuote* binder = old->GetBinder()) CancelDependency(binder);
    CancelDependency(old);
    // A changed body stays with the customer, to be saved with it.
    if (old->GetResState(0) && old->GetResID() != 0)
      if (CCustomer* customer = GetCustObject()) {
        if (CInvoice* invoice = AsInvoice(old)) customer->RemoveInvoice(invoice);
        else customer->RemoveQuote(old);
      }
  }
  if (CQuoteHeader* old = std::exchange(header, nullptr)) {
    old->SetQuotePane(nullptr);
    CancelDependency(old);
    if (manager) manager->ClearTemplates();
  }

  // The body is not loaded here: the switcher goes back to page 1, which needs only the header,
  // and DoPageSwitchCommand fetches the body when another page is asked for.
  header = next;
  if (header) {
    DependUpon(header);
    FileRef layout{};
    header->GetLayoutRef(&layout);
    if (manager) manager->SetLayoutFile(0, layout);
    if (CPageSwitcher* switcher = GetPageSwitcher()) {
      switcher->SetAbsValue(1);
      switcher->SetExtraPages(1, 0);
    }
    header->SetCustomer(GetCustObject());
    header->SetQuotePane(this);
  }
  // Also reached with a null header, so that the first page hears of the emptied pane.
  if (firstPage) firstPage->DisplayInfo();
}

// ---- Pages

void CCustQuoteInvBase::DoPageSwitchCommand(long /*command*/) {
  CPageSwitcher* switcher = GetPageSwitcher();
  if (!switcher) return;
  const bool dragging = switcher->Dragging();
  auto* window = dragging ? dynamic_cast<CWindow*>(GetWindow()) : nullptr;
  // Redraws at once while the switcher is being dragged, so that each change shows during the
  // drag. Otherwise window is null and the step does nothing.
  auto step = [window]() {
    if (window) window->Update();
  };
  long front = -1, back = -1;
  switcher->GetExtraPageNum(&front, &back);
  if (front == 1) {
    if (firstPage && !firstPage->IsVisible()) {
      pageArea->Hide();
      step();
      firstPage->Show();
      step();
    }
    switcher->SetAbsValue(1);
    return;
  }
  // Fetched before any view is hidden: if there is no body, the failure leaves the page shown as
  // it was.
  GetQuoteObjFail();
  step();
  // Needed only when coming from the first page or when the page area is hidden. Going from page 2
  // to page 3 skips this block and only SetPagePos moves the view.
  if ((firstPage && firstPage->IsVisible()) || !pageArea->IsVisible()) {
    if (firstPage) firstPage->Hide();
    step();
    pageArea->Show();
    step();
  }
  SetPagePos(front, back);
  step();
}

long CCustQuoteInvBase::GetPageNum() {
  CPageSwitcher* switcher = GetPageSwitcher();
  return switcher ? switcher->GetAbsValue() : 1;
}

void CCustQuoteInvBase::SetPageNum(long n) {
  CPageSwitcher* switcher = GetPageSwitcher();
  // With no switcher the upper limit is 0, so no number fits the range 1 to 0 and even page 1 is
  // refused. The next line depends on that, as it uses the switcher untested.
  AERangeFail(n, 1, switcher ? switcher->GetAbsMaxValue() : 0);
  switcher->SetAbsValue(n);
  DoPageSwitchCommand(cmdPageChanged);
}

// ---- Changes

void CCustQuoteInvBase::SetChanged(bool changed) {
  CCustInfoPane::SetChanged(changed);
  // Edits on the first page belong to the header alone.
  if (body && !(firstPage && firstPage->ReallyVisible())) body->SetResState(kResStateChanged, changed);
}

// A notice handled here returns at once and does not reach the inherited method; the rest go on to
// it, including these same reasons when they come from a record that is not this pane's.
void CCustQuoteInvBase::ProviderChanged(CCollaborator* provider, long reason, void* info) {
  CBinderQuote* binder = body ? body->GetBinder() : nullptr;
  switch (reason) {
    case kPageDeleted:
    case kPageContentsChanged:
    case kBinderDirty:
      if (binder && (provider == binder || binder->Contains(dynamic_cast<CDBObject*>(provider)))) {
        SetChanged(true);
        Notify(nullptr);
        // Set directly as well, since SetChanged leaves the body alone while the first page is
        // showing, and this change is the body's.
        body->SetResState(kResStateChanged, 1);
        if (header) RefreshObjectCell(header, kHistNameColumn);
        return;
      }
      break;
    case kRecordReplaced:
      if (provider && provider == header && info) {
        // The successor travels as a void pointer to its CDBObject part, so it is cast back to
        // that type first and only then to the record's own.
        auto* successor = static_cast<CQuoteHeader*>(static_cast<CDBObject*>(info));
        CancelDependency(std::exchange(header, nullptr));
        header = successor;
        DependUpon(header);
        header->SetQuotePane(this);
        DisplayInfo(header);
        return;
      }
      if (provider && provider == body && info) {
        // This is still the old body's binder, read at the top of the method; the successor's
        // binder is subscribed to separately below.
        if (binder) CancelDependency(binder);
        CancelDependency(std::exchange(body, nullptr));
        body = static_cast<CQuoteObject*>(static_cast<CDBObject*>(info));
        DependUpon(body);
        if (CBinderQuote* next = body->GetBinder()) DependUpon(next);
        body->SetCustomer(GetCustObject());
        return;
      }
      break;
    default:
      break;
  }
  CCustInfoPane::ProviderChanged(provider, reason, info);
}

// Only the pointers are dropped, without CancelDependency, because the link is already being
// undone. The tables let go of the body first, and the inherited method runs whichever record it
// was.
void CCustQuoteInvBase::RemoveProvider(CCollaborator* provider) {
  if (body && provider == body) {
    if (profitTable) profitTable->SetQuoteObject(nullptr);
    if (totalTable) totalTable->SetQuoteObject(nullptr);
    body = nullptr;
  } else if (header && provider == header) {
    header = nullptr;
  }
  CCustInfoPane::RemoveProvider(provider);
}

void CCustQuoteInvBase::CollectData() {
  // Making the table the gopher takes the focus from its open editor. If that is refused,
  // collecting stops here, before the first page is read.
  if (totalTable && totalTable->GetEditDude() && !totalTable->BecomeGopher(true)) Fail(kFailCancelled);
  if (firstPage) firstPage->CollectData();
}

void CCustQuoteInvBase::BuildAfterActivate() {
  if (firstPage) firstPage->BuildAfterActivate();
}

// ---- Showing and menus

void CCustQuoteInvBase::Hide() {
  CCustInfoPane::Hide();
  if (mainScroll) mainScroll->Hide();
  if (totalsScroll) totalsScroll->Hide();
  if (manager) manager->Deactivate();
  // The button stands on the history page, not inside this pane, so hiding the pane does not hide
  // it.
  if (histButton) histButton->Hide();
}

void CCustQuoteInvBase::Show() {
  CCustInfoPane::Show();
  if (CPageSwitcher* switcher = GetPageSwitcher()) switcher->Show();
  // Mirrors the test in Activate: the manager needs the pane both shown and active, so whichever
  // of the two comes second turns it on.
  if (manager && IsActive()) manager->Activate();
  if (histButton) histButton->Show();
}

void CCustQuoteInvBase::Activate() {
  CCustInfoPane::Activate();
  // Both panes hear the window's activation; only the one shown prints.
  if (manager && IsVisible()) manager->Activate();
}

void CCustQuoteInvBase::Deactivate() {
  CCustInfoPane::Deactivate();
  if (manager) manager->Deactivate();
}

void CCustQuoteInvBase::AddMenus() {
  if (manager) manager->Activate();
  CCustInfoPane::AddMenus();
}

void CCustQuoteInvBase::RemoveMenus() {
  if (manager) manager->Deactivate();
  CCustInfoPane::RemoveMenus();
}

// ---- Export

bool CCustQuoteInvBase::CanExportLines() { return GetLinesExportRunner() != nullptr; }

void CCustQuoteInvBase::DoExport() {
  LinesExportRunner* runner = GetLinesExportRunner();
  if (!runner) return;
  CQuoteObject* quote = GetQuoteObjFail();
  ExportSequence sequence{};
  quote->GetExportSeq(&sequence);
  CInvoice* invoice = AsInvoice(quote);
  CInvoiceHeader* invHeader = invoice ? AsInvoiceHeader(header) : nullptr;

  StageKeeper stages(invHeader, invoice);
  // A quote counts 0 stages and an invoice with one stage has no choice to offer, so neither asks.
  // With 3 stages and stage 2 shown, yes exports and marks 1 to 3, while no exports with stage 2
  // still set and marks only that one.
  const long numStages = invHeader ? invHeader->GetNumStages() : 0;
  bool allStages = numStages <= 1;
  if (numStages > 1 && AskExportAllStages()) {
    allStages = true;
    stages.SetStage(0);
  }
  const bool ok = runner->RunExport(quote->GetBinder(), kExportLineStrings, kExportLineFields,
                                    invoice ? kExportInvoiceTitle : kExportQuoteTitle,
                                    invoice ? kExportInvoiceKind : kExportQuoteKind, &sequence);
  // The runner was given a local copy of the sequence, so a failed export leaves the body's own
  // untouched.
  if (!ok) return;
  // The export has run; recording it changes the invoice.
  if (invoice) {
    CCustInfo* doc = GetDocument();
    // Checked only now, so a user without the right still gets the export, but neither the
    // sequence nor the exported marks are recorded. Quotes skip this check.
    if (doc && !doc->CanChangeFile(kInvoiceChangeRight, true)) return;
  }
  quote->SetExportSeq(&sequence);
  // The sequence is the body's, whichever page is shown.
  quote->SetResState(kResStateChanged, 1);
  if (invHeader) {
    // Only what this export covered is marked.
    if (allStages) {
      // Stages count from 1, because 0 stands for all of them. A shown stage of 0 therefore fails
      // the range test in the other branch and marks nothing.
      for (long s = 1; s <= numStages; ++s) invHeader->SetExported(true, short(s));
    } else if (stages.GetShownStage() >= 1 && stages.GetShownStage() <= numStages) {
      invHeader->SetExported(true, stages.GetShownStage());
    }
  }
  SetChanged(true);
}
