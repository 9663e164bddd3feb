// The history page's commands and menus: making memos, quotes and linked
// documents, the filter and showing everything again, help and
// preferences for the pane shown, the object menu under New, and what the
// quote, invoice and memo panes add to the page's commands.

#include <iterator>
#include <memory>
#include <string>

#include "app/CKeelixApp.h"
#include "contacts/records/CCustInfo.h"
#include "contacts/records/CCustomer.h"
#include "contacts/window/CCustAddress.h"
#include "contacts/window/CCustHistory.h"
#include "contacts/window/CCustInfoPane.h"
#include "contacts/window/CCustQuoteDisplay.h"
#include "contacts/window/CCustQuoteInvBase.h"
#include "contacts/window/CCustWindow.h"
#include "contacts/window/CFilterDialog.h"
#include "contacts/window/CHistoryTable.h"
#include "contacts/window/CMemoInfoPane.h"
#include "contacts/window/CTemplQuote.h"
#include "contacts/window/LinesExportRunner.h"
#include "documents/base/CBaseDoc.h"
#include "documents/links/CFileLink.h"
#include "documents/office/CPropsDoc.h"
#include "documents/privileges/CPropsPrivileges.h"
#include "framework/app/CApplication.h"
#include "framework/documents/CDocument.h"
#include "framework/menus/CBartenderQ.h"
#include "framework/views/CControl.h"
#include "framework/views/CScrollPane.h"
#include "platform/menus/Menus.h"
#include "platform/resources/Resources.h"
#include "store/objects/CObjectList.h"
#include "ui/controls/CPageSwitcher.h"
#include "ui/controls/CRadioGroupPane.h"
#include "ui/dialogs/CDLOGExtraDir.h"
#include "ui/dialogs/CDialog.h"
#include "ui/dialogs/StandardDialogs.h"
#include "util/help/HelpLauncher.h"

namespace hist_commands {

// Several commands come in pairs that DoCommand treats alike: 9 and 2510 print, 2000 and 2247 ask
// for a new record, 2052 and 2600 export lines. 2601 to 2699 form a range tested by its two ends,
// so a new command of the page must keep clear of those numbers.
enum : long {
  kHistCmdPrintSetup = 8,
  kHistCmdPrint = 9,
  kHistCmdHelp = 1998,
  kHistCmdNew = 2000,
  kHistCmdPreferences = 2031,
  kHistCmdExportLines = 2052,
  kHistCmdQuoteDiscount = 2065,
  kHistCmdQuoteToInvoice = 2075,
  kHistCmdInvoiceToQuote = 2110,
  kHistCmdNewMemo = 2240,
  kHistCmdNewLink = 2241,
  kHistCmdNewQuote = 2242,
  kHistCmdNewInvoice = 2243,
  kHistCmdNewAddress = 2244,
  kHistCmdNewToo = 2247,
  kHistCmdPrintOther = 2510,
  kHistCmdExportLinesOther = 2600,
  kHistCmdFirstTranslator = 2601,
  kHistCmdLastTranslator = 2699,
  kHistCmdFilter = 2875,
  kHistCmdShowAll = 3076,
  kHistCmdNewEMail = 3077,
  // The address page's own New Address.
  kHistCmdAddressPageNew = 2360,
};

// The dialog that asks which kind New makes: the radio buttons 4 to 7 of
// group item 3 make a memo, a linked document, a quote or an invoice.
constexpr short kNewKindDialog = 2050;
constexpr short kNewKindGroup = 3;
constexpr short kNewKindFirst = 4;
// Indexed by radio button: item kNewKindFirst + i stands for entry i, so item 6 gives entry 2, a
// new quote. The order must follow the dialog's buttons. E-mail has no entry here and is reached
// through ChooseNewCommand's single-kind case.
constexpr long kNewKindCommands[] = {kHistCmdNewMemo, kHistCmdNewLink, kHistCmdNewQuote, kHistCmdNewInvoice};

// An invoice starts as a quote: the user agrees first.
constexpr short kHistAlerts = 2073;
constexpr short kNewInvoiceQuestion = 95;
constexpr short kNewInvoiceOK = 4;

// Names of the kinds in the menus (kind names list).
constexpr short kNameMemo = 17;
constexpr short kNameLink = 15;
constexpr short kNameQuote = 10;
constexpr short kNameInvoice = 11;
constexpr short kNameAddress = 23;
constexpr short kNameEMail = 43;
constexpr long kEditKindNew = 1;

// Print and export texts of the quote and invoice panes.
constexpr short kHistPrintTexts = 2031;
constexpr short kHistPrintQuote = 13;
constexpr short kHistPrintInvoice = 14;
constexpr short kHistMenuTexts = 2030;
constexpr short kHistExportQuote = 34;
constexpr short kHistExportInvoice = 35;

// The preferences window's pages for the panes.
constexpr short kPrefPageQuote = 8;
constexpr short kPrefPageInvoice = 9;
constexpr short kPrefPageEMail = 4;
constexpr short kPrefPageLinks = 15;

// Handed to GoToHelp field by field, in this order.
struct HelpPlace {
  short chapter, section, subsection;
};
constexpr HelpPlace kHelpMemo{43, 50, 61};
constexpr HelpPlace kHelpLinks{43, 50, 62};
constexpr HelpPlace kHelpEMail{43, 50, 60};
constexpr HelpPlace kHelpInvoice{88, 89, 0};
constexpr HelpPlace kHelpQuote{36, 75, 0};
constexpr HelpPlace kHelpHistory{43, 50, 0};

// Null without a pane, and callers read null as "neither a quote nor an invoice is shown". The
// static_cast makes no check at run time, so the class id asked for and the type cast to must name
// the same class.
CCustQuoteInvBase* QuoteOrInvoicePane(CCustInfoPane* pane) {
  return pane ? static_cast<CCustQuoteInvBase*>(pane->GetBasedOn(kClassCCustQuoteInvBase)) : nullptr;
}

CMemoInfoPane* MemoPane(CCustInfoPane* pane) {
  return pane ? static_cast<CMemoInfoPane*>(pane->GetBasedOn(kClassCMemoInfoPane)) : nullptr;
}

// Null both without a menu bar and when the bar is of another class, since dynamic_cast passes
// null through; each caller tests the result before use.
CBartenderQ* NamingBar() { return dynamic_cast<CBartenderQ*>(gBartender); }

// The item of the New command, or nothing when no menu carries it.
bool FindNewItem(plat::MenuRef* menu, short* item) {
  short menuID = 0;
  *menu = nullptr;
  *item = 0;
  // The outputs are cleared before this call, so a missing bar or a failed search leaves them
  // empty and the answer is false. The menu ID is needed for the call but not handed back.
  if (gBartender) gBartender->FindMenuItem(kHistCmdNew, &menuID, menu, item);
  return *menu && *item > 0;
}

bool IsHistMemoCommand(long command) {
  return command == cmdMemoDateNow || command == cmdMemoCreatedNow || command == cmdMemoDial;
}

}  // namespace hist_commands

using namespace hist_commands;

// ---- Commands

void CCustHistory::DoCommand(long command) {
  // GetCurrentPane is null for the linked-documents pane too, so both pointers may be null below.
  // In the switch, a return ends the command here, while a break lets PassCommandOn offer it to
  // the pane and then up the chain.
  CCustInfoPane* pane = GetCurrentPane();
  CCustQuoteInvBase* quoteOrInvoice = QuoteOrInvoicePane(pane);
  switch (command) {
    case kHistCmdPrint:
    case kHistCmdPrintOther:
      if (CMemoInfoPane* memo = MemoPane(pane)) {
        memo->Print();
        return;
      }
      // The page prints a quote or invoice itself just while the profit table is on view;
      // otherwise the command breaks out and PassCommandOn offers it to the pane and its template
      // manager.
      if (quoteOrInvoice && quoteOrInvoice->GetProfitScrollPane() &&
          quoteOrInvoice->GetProfitScrollPane()->IsVisible()) {
        DoPrintHistory(command);
        return;
      }
      break;
    case kHistCmdHelp:
      DoHelp();
      return;
    case kHistCmdNew:
    case kHistCmdNewToo:
      // The recursion ends after one step, because ChooseNewCommand never answers 2000 or 2247. A
      // cancelled choice gives 0 and nothing happens; the e-mail command has no case here and goes
      // on through PassCommandOn.
      if (const long made = ChooseNewCommand()) DoCommand(made);
      return;
    case kHistCmdPreferences:
      // The page number has to be set before the command goes up, for whoever opens the
      // preferences to find it. With a memo or nothing shown, gPrefContext keeps its earlier
      // value.
      if (current == Slot::kQuote) gPrefContext = kPrefPageQuote;
      else if (current == Slot::kInvoice) gPrefContext = kPrefPageInvoice;
      else if (current == Slot::kEMail) gPrefContext = kPrefPageEMail;
      else if (current == Slot::kLink) gPrefContext = kPrefPageLinks;
      CCustPane::DoCommand(command);
      return;
    case kHistCmdExportLines:
    case kHistCmdExportLinesOther:
      if (quoteOrInvoice && CCustQuoteInvBase::CanExportLines()) quoteOrInvoice->DoExport();
      return;
    case kHistCmdQuoteDiscount:
      // The class is checked before the cast below, and Validate stands last so that entries are
      // validated just when there is a quote pane to act on.
      if (current == Slot::kQuote && pane && pane->GetBasedOn(kClassCCustQuoteDisplay) && Validate())
        static_cast<CCustQuoteDisplay*>(pane)->UserSetQuoteDiscount();
      return;
    case kHistCmdQuoteToInvoice:
      if (Validate()) DoQuoteToInvoice();
      return;
    case kHistCmdInvoiceToQuote:
      if (Validate()) DoInvoiceToQuote();
      return;
    case kHistCmdNewMemo:
    case kHistCmdNewLink:
    case kHistCmdNewQuote:
    case kHistCmdNewInvoice:
      DoNewObject(command);
      return;
    case kHistCmdNewAddress:
      // The address page is reached through the document's window, and the command is translated
      // from 2244 to that page's own 2360. Without a visible address page it is dropped, not
      // passed on.
      if (auto* link = GetDocument() ? dynamic_cast<CCustWindowLink*>(GetDocument()->GetCustWindow()) : nullptr)
        if (CCustAddress* address = link->GetAddressPage(); address && address->ReallyVisible())
          address->DoCommand(kHistCmdAddressPageNew);
      return;
    case cmdPageChanged:
      if (pane) pane->DoPageSwitchCommand(command);
      return;
    case kHistCmdFilter:
      RunFilter();
      return;
    case kHistCmdShowAll:
      ShowEverything();
      return;
    default:
      // 2600 never gets here, having its own case above. A translator command without a quote or
      // invoice pane falls through to PassCommandOn, but one that fails Validate stops here.
      if (command >= kHistCmdFirstTranslator && command <= kHistCmdLastTranslator && quoteOrInvoice) {
        if (Validate()) DoTranslatorExport(command);
        return;
      }
      break;
  }
  PassCommandOn(command);
}

// The first taker ends the search. A memo command with a memo shown stops at the memo pane; with a
// quote shown it is offered to the quote pane, then to its template manager, and at last to
// CCustPane.
void CCustHistory::PassCommandOn(long command) {
  CCustInfoPane* pane = GetCurrentPane();
  if (CMemoInfoPane* memo = MemoPane(pane); memo && IsHistMemoCommand(command)) {
    memo->DoCommand(command);
    return;
  }
  if (CCustQuoteInvBase* quoteOrInvoice = QuoteOrInvoicePane(pane)) {
    if (quoteOrInvoice->DoPaneCommand(command)) return;
    // The pane's print-template manager keeps what it handles.
    if (CTemplQuote* manager = quoteOrInvoice->GetTemplateManager(); manager && manager->DoCommand(command)) return;
  }
  // The call must name the base class: a plain DoCommand would enter this class's switch again,
  // come back here for the same command and never end.
  CCustPane::DoCommand(command);
}

void CCustHistory::DoHelp() {
  // Stays in force when no pane is current; a record kind replaces it below.
  HelpPlace place = kHelpHistory;
  switch (current) {
    case Slot::kMemo: place = kHelpMemo; break;
    case Slot::kLink: place = kHelpLinks; break;
    case Slot::kEMail: place = kHelpEMail; break;
    case Slot::kInvoice: place = kHelpInvoice; break;
    case Slot::kQuote: place = kHelpQuote; break;
    case Slot::kNone: break;
  }
  GoToHelp(place.chapter, place.section, place.subsection);
}

long CCustHistory::ChooseNewCommand() {
  // The invoice switch plays no part: invoices come from quotes.
  const bool q = showQuotes, m = showMemos, l = showLinks, e = showEMails;
  // Each shortcut needs exactly one of the four switches on. Quotes with invoices still count as
  // quotes alone and give 2242; memos with links, or all four off, lead to the dialog.
  if (m && !q && !l && !e) return kHistCmdNewMemo;
  if (l && !q && !m && !e) return kHistCmdNewLink;
  if (e && !q && !m && !l) return kHistCmdNewEMail;
  if (q && !m && !l && !e) return kHistCmdNewQuote;

  auto dialog = std::make_unique<CDLOGExtraDir>(kNewKindDialog, 0);
  CView* w = dialog->GetWindow();
  if (auto* kinds = w ? dynamic_cast<CRadioGroupPane*>(w->FindViewByID(kNewKindGroup)) : nullptr)
    kinds->SetStationID(kNewKindFirst);
  dialog->BeginModalDialog();
  if (dialog->DoModalDialog(cmdOK) != cmdOK || !w) return 0;
  // The first button with a nonzero value decides: item 5 is i = 1 and gives 2241. If none is set,
  // the 0 below means no command, just as cancelling does.
  for (short i = 0; i < short(std::size(kNewKindCommands)); ++i)
    if (auto* button = dynamic_cast<CControl*>(w->FindViewByID(short(kNewKindFirst + i)));
        button && button->GetValue() != 0)
      return kNewKindCommands[i];
  return 0;
}

void CCustHistory::DoNewObject(long command) {
  CCustInfo* doc = GetDocument();
  CCustomer* customer = GetCustObject();
  if (!doc || !customer) return;
  // Validation comes before the rights test, the questions and the new record, so a refused entry
  // in the current pane stops the command with nothing added.
  if (!Validate()) return;
  if (command == kHistCmdNewLink) {
    if (!doc->CanChangeFile(kHistPrivLinks, 1)) return;
    CDocumentServices* services = DocumentServices();
    plat::FSSpec spec{};
    // Any kind of file; cancelling adds nothing.
    if (!services || !services->ChooseTypeFile(0, &spec)) return;
    // The list is fetched before the link is created, so leaving early strands no object. The link
    // is appended before PreFlightDisplay, and this method keeps no hold on it afterwards.
    CObjectList* links = customer->GetDocLinkList();
    if (!links) return;
    auto* link = new CFileLink(&spec);
    links->Append(link);
    SetChanged(true);
    link->PreFlightDisplay(0);
    return;
  }
  // Whatever is not a memo here is handled as a quote: a new invoice needs the quote privilege,
  // adds one question and then creates a quote header. The right is tested first, so a user
  // without it is not asked.
  const bool memo = command == kHistCmdNewMemo;
  if (!doc->CanChangeFile(memo ? kHistPrivMemos : kHistPrivQuotes, 1)) return;
  if (command == kHistCmdNewInvoice && !ConfirmDialogString(kHistAlerts, kNewInvoiceQuestion, kNewInvoiceOK, 0, 0))
    return;
  // Recorded, the record comes back as the script's own create event; the
  // new record reaches the list through the customer's list either way.
  if (gApplication && gApplication->Factoring()) customer->SendNewElementToThis(memo ? FourCC("memO") : FourCC("qteH"));
  else if (memo) customer->AddNewMemo();
  else customer->AddNewQuoteHeader();
  // Reached just when creation was requested; a missing right or a declined question has returned
  // by now, leaving the document's changed state alone.
  SetChanged(true);
}

void CCustHistory::RunFilter() {
  auto dialog = std::make_unique<CFilterDialog>(this);
  dialog->Go();
}

void CCustHistory::ShowEverything() {
  // Compared only, never reached: the record may have gone by the time the
  // list is rebuilt.
  const CDBResObject* wasShown = shownObject;
  // The table is asked to take the focus before the list is rebuilt; its answer is not used, so
  // the reset goes ahead either way.
  if (table) table->BecomeGopher(true);
  // The kind switches come from their own reader and are not simply turned on here. They and the
  // four cleared filters must be in place before BuildDisplayList, since the list is built once.
  ReadKindSwitches();
  salespersonFilter = 0;
  addressFilter = 0;
  dateFrom = 0;
  dateTo = 0;
  BuildDisplayList();
  if (!wasShown || !table) return;
  CHistObject* row = nullptr;
  for (long i = 1; i <= displayList->GetNumItems() && !row; ++i) {
    auto* candidate = static_cast<CHistObject*>(displayList->NthItem(i));
    if (candidate->GetRecord() == wasShown) row = candidate;
  }
  if (!row) return;
  // Half of the row before it stays in view.
  const long index = table->GetObjectsRow(row);
  // Adds up the heights of the rows above, counting the last of them by half. With index 3 and
  // rows 20 high, top is 20 + 20 + 10 = 50; with index 0 the loop does not run and the list
  // scrolls to its start.
  long top = 0;
  for (long i = 0; i < index; ++i) {
    const long height = table->GetRowHeight(i);
    top += i + 1 == index ? height / 2 : height;
  }
  LongPt position;
  // The current position is read first so that the horizontal scroll survives; just the vertical
  // part is replaced.
  table->GetPosition(&position);
  position.v = top;
  table->ScrollTo(&position, true);
}

// ---- Menus

void CCustHistory::UpdateMenus() {
  CCustPane::UpdateMenus();
  if (!gBartender) return;
  CCustInfoPane* pane = GetCurrentPane();
  if (CMemoInfoPane* memo = MemoPane(pane)) memo->EnableCommands();

  if (GetCustObject()) {
    gBartender->EnableCmd(kHistCmdFilter);
    gBartender->EnableCmd(kHistCmdShowAll);
  }
  const long row = table ? table->SelectedRow() : -1;
  // SelectedRow counts from 0 and NthCustObject from 1, hence the + 1: row 0 asks for record 1. A
  // missing table gives -1 and enables neither conversion.
  if (CDBResObject* selected = row >= 0 ? NthCustObject(long(row) + 1) : nullptr) {
    if (selected->GetBlockStart() == kHistKindQuote) gBartender->EnableCmd(kHistCmdQuoteToInvoice);
    else if (selected->GetBlockStart() == kHistKindInvoice) gBartender->EnableCmd(kHistCmdInvoiceToQuote);
  }

  if (CCustQuoteInvBase* quoteOrInvoice = QuoteOrInvoicePane(pane)) {
    const bool quote = current == Slot::kQuote;
    if (quote) gBartender->EnableCmd(kHistCmdQuoteDiscount);
    if (CTemplQuote* manager = quoteOrInvoice->GetTemplateManager()) manager->UpdateMenus();
    quoteOrInvoice->UpdatePaneMenus();
    std::string text;
    // A missing or empty text leaves the menu item with the wording it already has, instead of
    // blanking it.
    if (plat::GetIndString(text, kHistPrintTexts, quote ? kHistPrintQuote : kHistPrintInvoice) && !text.empty())
      gBartender->SetCmdText(kHistCmdPrint, text);
    if (plat::GetIndString(text, kHistMenuTexts, quote ? kHistExportQuote : kHistExportInvoice) && !text.empty())
      gBartender->SetCmdText(kHistCmdExportLines, text);
    // Exporting lines waits for the export dialog.
    if (CCustQuoteInvBase::CanExportLines()) {
      gBartender->EnableCmd(kHistCmdExportLines);
      gBartender->EnableCmd(kHistCmdExportLinesOther);
    }
    // Whole quotes and invoices go to the translators that take their kind.
    EnableRecordTranslators(quote ? kTranslateQuoteKind : kTranslateInvoiceKind);
  }

  if (objectMenuInstalled) {
    // Counts the same four switches that ChooseNewCommand tests, leaving invoices out. The two
    // must stay in step: with a count of 1 the New item is named after the kind that New then
    // makes without asking.
    const int kinds = int(showQuotes) + int(showMemos) + int(showLinks) + int(showEMails);
    if (kinds > 0) {
      gBartender->EnableCmd(kHistCmdNew);
      gBartender->EnableCmd(kHistCmdNewToo);
    }
    if (kinds == 1)
      if (CBartenderQ* bar = NamingBar()) {
        const short name = showMemos ? kNameMemo : showLinks ? kNameLink : showQuotes ? kNameQuote : kNameEMail;
        bar->SetEditObjectType(name, kEditKindNew, false);
      }
  }
}

void CCustHistory::AddObjectMenu() {
  if (objectMenuInstalled) return;
  CBartenderQ* bar = NamingBar();
  plat::MenuRef newMenu = nullptr;
  short newItem = 0;
  // Without a New item in the menus there is nothing to hang it on.
  if (!bar || !FindNewItem(&newMenu, &newItem)) return;
  // A negative index means the bar does not hold the menu yet. Its resource is checked before
  // AddMenu, and a failure leaves the installed flag off, so a later call tries again.
  if (bar->FindMenuIndex(CBartenderQ::kObjectMenu) < 0) {
    if (!plat::GetMenu(CBartenderQ::kObjectMenu)) return;
    bar->AddMenu(CBartenderQ::kObjectMenu, true, CBartender::kHierMenu);
    bar->SetDimOption(CBartenderQ::kObjectMenu, kDimNone);
  }
  // The menu may still be in the bar from an earlier installation; emptying it first keeps its
  // items from being added twice.
  bar->EmptyMenuItems(CBartenderQ::kObjectMenu, 0, 0);
  bar->AddObjectMenuItem(0, kHistCmdNewToo, 'K');
  bar->AddObjectMenuItem(kNameMemo, kHistCmdNewMemo, '1');
  bar->AddObjectMenuItem(kNameLink, kHistCmdNewLink, '2');
  bar->AddObjectMenuItem(kNameQuote, kHistCmdNewQuote, '3');
  bar->AddObjectMenuItem(kNameInvoice, kHistCmdNewInvoice, '4');
  if (onAddressPage) bar->AddObjectMenuItem(kNameAddress, kHistCmdNewAddress, '5');
  bar->AddEmptyObjectMenu();
  objectMenuInstalled = true;
}

void CCustHistory::RemoveObjectMenu() {
  if (!objectMenuInstalled) return;
  // Cleared before the lookups that may return early, so the page counts the menu as gone even
  // when no New item is found, and AddObjectMenu can fill it afresh.
  objectMenuInstalled = false;
  CBartenderQ* bar = NamingBar();
  plat::MenuRef newMenu = nullptr;
  short newItem = 0;
  if (!bar || !FindNewItem(&newMenu, &newItem)) return;
  // Another window's New item may be the one in front by now: only the
  // item that carries the object menu lets go of it.
  if (plat::GetMenuItemHierarchicalID(newMenu, newItem) == CBartenderQ::kObjectMenu) bar->RemoveObjectMenu();
  else bar->EmptyMenuItems(CBartenderQ::kObjectMenu, 0, 0);
}
