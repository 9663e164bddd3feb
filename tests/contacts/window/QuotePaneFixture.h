#pragma once
// The quote and invoice panes' base under a history page of the test's
// own: a pane with the base's views and a template manager the test may
// open up, stored quotes and invoices with their bodies, and the standard
// questions answered from a script.

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "contacts/window/CCustQuoteInvBase.h"
#include "contacts/window/CTemplQuote.h"
#include "contacts/window/LinesExportRunner.h"
#include "framework/core/CBureaucrat.h"
#include "framework/core/Failures.h"
#include "framework/menus/CBartender.h"
#include "framework/views/CScrollPane.h"
#include "layout/print/CQuotePrintPaper.h"
#include "platform/menus/Menus.h"
#include "prefs/CUserPrefs.h"
#include "quotes/records/CBinderQuote.h"
#include "quotes/records/CInvoice.h"
#include "quotes/records/CPageQuote.h"
#include "quotes/records/CQuoteEntry.h"
#include "quotes/records/CQuoteUserString.h"
#include "quotes/window/CQteInvFirstPage.h"
#include "quotes/window/CTotalTable.h"
#include "store/objects/CObjectList.h"
#include "tests/contacts/window/HistoryPageFixture.h"
#include "tests/store/objects/ObjectTestSupport.h"
#include "ui/dialogs/StandardDialogs.h"
#include "util/services/StandardDialogService.h"
#include "ui/controls/CPageSwitcher.h"

namespace contactswindowtest {

// The manager of the test's pane, opened up where the tests look inside.
class OpenTemplQuote : public CTemplQuote {
 public:
  using CTemplQuote::CTemplQuote;
  using CTemplQuote::plugBlock;
  // Set: every command the manager is offered is noted there and kept, not
  // run (a print then neither previews nor prints).
  bool DoCommand(long command) override {
    if (!keptCommands) return CTemplQuote::DoCommand(command);
    keptCommands->push_back(command);
    return true;
  }
  std::vector<long>* keptCommands = nullptr;
};

// A pane as the quote and invoice panes are: its manager made first, a
// first page, the totals and profit tables in the page area, and the
// switcher with three views in front of two pages once a header shows.
class TestQuotePane : public CCustQuoteInvBase {
 public:
  TestQuotePane(CCustHistory* page, long menuID, short iconID)
      : CCustQuoteInvBase(page, page, new OpenTemplQuote(page->GetDocument(), this), menuID, iconID) {
    firstPage = new CQteInvFirstPage(this, 0);
    MakeOtherTables(pageArea, 1);
  }
  void DisplayInfo(CDBResObject* object) override {
    CCustQuoteInvBase::DisplayInfo(object);
    if (!header || object != header) return;
    if (CPageSwitcher* switcher = GetPageSwitcher()) {
      switcher->SetExtraPages(3, 0);
      switcher->SetPageMaxValue(2);
    }
    DoPageSwitchCommand(cmdPageChanged);
  }
  void SetPagePos(long front, long back) override {
    positions.emplace_back(front, back);
    if (totalsScroll) totalsScroll->Show();
  }
  OpenTemplQuote* Manager() { return static_cast<OpenTemplQuote*>(manager); }
  std::vector<std::pair<long, long>> positions;
};

// Answers the questions from a script and notes what was asked; alerts are
// only noted.
class ScriptedDialogs : public CStandardDialogService {
 public:
  void AlertDialog(ConstStringPtr message) override {
    alerts.emplace_back(reinterpret_cast<const char*>(message + 1), message[0]);
  }
  void AlertDialogString(short listId, short index) override { alerts.push_back(plat::IndString(listId, index)); }
  bool ConfirmDialog(ConstStringPtr message, short ok, short, short) override {
    asked.emplace_back(reinterpret_cast<const char*>(message + 1), message[0]);
    okTitles.push_back(ok);
    const bool yes = !answers.empty() && answers.front();
    if (!answers.empty()) answers.pop_front();
    return yes;
  }
  std::deque<bool> answers;
  std::vector<std::string> asked;
  std::vector<short> okTitles;
  std::vector<std::string> alerts;
};

class QuotePaneFixture : public HistoryPageTest {
 protected:
  void SetUp() override {
    HistoryPageTest::SetUp();
    SetStandardDialogService(&dialogs);
    // The panes' own menus come with the panes themselves.
    for (short menu : {kQuotePaneMenu, kInvoicePaneMenu})
      if (!plat::GetResource(FourCC("MENU"), menu))
        plat::AddResource({FourCC("MENU"), menu, "", {{"title", "Pane"}, {"items", {{{"text", "Next Stage#3068"}}}}}});
  }
  void TearDown() override {
    InstallStandardDialogService();
    SetLinesExportRunner(nullptr);
    gGopher = nullptr;
    HistoryPageTest::TearDown();
  }

  TestQuotePane* MakePane(unsigned short kind) {
    if (!page) MakePage();
    const bool quote = kind == kHistKindQuote;
    auto* made = new TestQuotePane(page, quote ? kQuotePaneMenu : kInvoicePaneMenu,
                                   quote ? kQuotePaneIcon : kInvoicePaneIcon);
    page->InstallDetailPane(kind, made);
    return made;
  }
  // A stored quote: header and loaded body under record id `id`, with one
  // line on its page.
  CQuoteHeader* StoredQuote(const char* name, long id) {
    CQuoteHeader* header = AddQuote(name, Date(2026, 4, 1), true);
    header->SetResID(id);
    CQuoteObject* body = customer->AddNewQuote(header);
    body->SetResID(id);
    AddLine(body, "Tile", 4, "");
    body->SetResState(kResStateChanged, 0);
    header->SetResState(kResStateChanged, 0);
    return header;
  }
  CInvoiceHeader* StoredInvoice(const char* name, long id, int stages, short current) {
    CInvoiceHeader* header = AddInvoice(name, Date(2026, 3, 1), std::vector<long long>(std::size_t(stages), 0),
                                        Date(2026, 4, 1), false);
    header->SetResID(id);
    header->SetStage(current);
    CInvoice* body = customer->AddNewInvoiceForLoad(header);
    body->SetResID(id);
    body->SetStage(current);
    AddLine(body, "Grout", 2, "");
    body->SetResState(kResStateChanged, 0);
    header->SetResState(kResStateChanged, 0);
    return header;
  }
  static CQuoteEntry* AddLine(CQuoteObject* body, const char* name, double qty, const char* currency) {
    CBinderQuote* binder = body->GetBinder();
    if (binder->GetNumItems() == 0) binder->NewPage();
    auto* entry = static_cast<CQuoteEntry*>(binder->GetQuotePage(1)->AppendNewObject(kTagQuoteEntry));
    entry->SetName(name);
    entry->SetQty(qty);
    if (*currency) {
      StoredPrice price{};
      price.priceTypeID = entry->GetPriceTypeID();
      price.retail = 10;
      for (int i = 0; i < 3 && currency[i]; ++i) price.symbol[std::size_t(i)] = (unsigned char)currency[i];
      std::vector<StoredPrice> prices{price};
      entry->SetStoredPrices(&prices);
    }
    return entry;
  }
  CQuoteObject* BodyOf(CQuoteHeader* header) {
    return header->GetBlockStart() == kTagInvoiceHeader ? customer->FindInvoice(static_cast<CInvoiceHeader*>(header))
                                                        : customer->FindQuote(header);
  }
  void Show(CDBResObject* object) { page->SetObject(object, 0, 1); }
  // The switcher moved by the user to absolute position `n`.
  void SwitchTo(long n) {
    page->GetPageSwitcher()->SetAbsValue(n);
    page->DoCommand(cmdPageChanged);
  }
  ScriptedDialogs dialogs;
  TestQuotePane* pane = nullptr;
};

}  // namespace contactswindowtest
