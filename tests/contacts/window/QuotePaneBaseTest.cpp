// The base of the quote and invoice panes under the history list, driven
// through the history page as the user selects rows and moves the page
// switcher: which header it shows and what happens to the body it leaves,
// where edits mark the body changed, the scripting page number, the export
// of the lines with the marks it leaves on an invoice, and the pane's
// print-template manager.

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
#include "tests/contacts/window/QuotePaneFixture.h"
#include "tests/store/objects/ObjectTestSupport.h"
#include "ui/dialogs/StandardDialogs.h"
#include "util/services/StandardDialogService.h"
#include "ui/controls/CPageSwitcher.h"

namespace contactswindowtest {
namespace quote_pane_base_test {

using recordstest::FailureOf;

// Runs the export as the dialog would: notes what it was given and the
// invoice's stage at that moment, then ends as told.
class TestExportRunner : public LinesExportRunner {
 public:
  // Ways out of RunExport: ok returns true, cancel returns false, and fail raises kFailMemFull,
  // which the invoice test catches with FailureOf.
  enum class End { ok, cancel, fail };
  struct Call {
    // A copy of the arguments taken on entry. The stage is -1 when no invoice was set, so it can't
    // be mistaken for stage 0, which the tests see when all stages are exported.
    short listId, fields, title, kind;
    unsigned char delimiter;
    short stage;
  };
  // The call is recorded before the ending is chosen, so cancelled and failed exports are counted
  // too. The sequence is written only on the ok path; a caller that keeps columns after a cancel
  // would therefore keep its own starting values.
  bool RunExport(CBinderQuote* binder, short listId, short fields, short titleItem, short kind,
                 ExportSequence* sequence) override {
    EXPECT_NE(binder, nullptr);
    calls.push_back({listId, fields, titleItem, kind, sequence->delimiter, invoice ? invoice->GetStage() : short(-1)});
    if (end == End::fail) Failure(kFailMemFull, 0);
    if (end == End::cancel) return false;
    // Tab and 4 differ from the semicolon and zeros the quote test starts with, so finding them in
    // the body proves the dialog's result was carried back.
    sequence->delimiter = '\t';
    sequence->fields[0] = 4;
    return true;
  }
  End end = End::ok;
  // Not owned. Quote tests leave it null; the invoice test points it at the invoice whose stage
  // should be sampled during the export.
  CInvoiceHeader* invoice = nullptr;
  std::vector<Call> calls;
};

// The current target while a plug-in print runs: notes what the manager
// holds when print reaches it.
class PrintTarget : public CBureaucrat {
 public:
  explicit PrintTarget(OpenTemplQuote* manager) : CBureaucrat(nullptr), manager(manager) {}
  // The command is recorded and goes no further. The manager is questioned here because its state
  // during the print can't be seen once its own DoCommand has returned.
  void DoCommand(long command) override {
    commands.push_back(command);
    heldCommand = manager->GetPlugInCommand();
  }
  OpenTemplQuote* manager;
  std::vector<long> commands;
  // Starts at -1 so that a held command of 0 shows print really arrived and found no plug-in
  // command.
  long heldCommand = -1;
};

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class QuotePaneBaseTest : public QuotePaneFixture {};


// ---- Showing headers

TEST_F(QuotePaneBaseTest, ShowingAnotherHeaderReleasesOnlyAnUnchangedStoredBody) {
  // Each row changes one condition: a body is let go only when it is unchanged and its quote has a
  // stored id. Either a pending change or an id of 0 is enough to keep it.
  struct Case {
    const char* what;
    bool changeBody;
    long id;  // 0: never stored
    bool kept;
  };
  const Case cases[] = {
      {"unchanged and stored: released", false, 21, false},
      {"changed: kept for the save", true, 22, true},
      {"never stored: kept", false, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CQuoteHeader* first = StoredQuote("First", c.id);
    // Gives ids 61, 62 and 40, so the second quote has a nonzero id distinct from the first, even
    // in the row where the first has id 0.
    CQuoteHeader* second = StoredQuote("Second", 40 + c.id);
    pane = MakePane(kHistKindQuote);
    Show(first);
    ASSERT_EQ(pane->GetCurrentHeader(), first);
    EXPECT_EQ(first->GetQuotePane(), pane);
    SwitchTo(2);  // the lines: the body is read
    // Remembered for comparison later. In the released row the pointer must not be followed after
    // Show(second), which is why that branch only checks that the header has no body.
    CQuoteObject* body = pane->GetLoadedBody();
    ASSERT_EQ(body, BodyOf(first));
    if (c.changeBody) pane->SetChanged(true);

    Show(second);
    EXPECT_EQ(pane->GetCurrentHeader(), second);
    EXPECT_EQ(pane->GetLoadedBody(), nullptr);
    EXPECT_EQ(first->GetQuotePane(), nullptr);
    EXPECT_EQ(second->GetQuotePane(), pane);
    EXPECT_EQ(page->GetPageSwitcher()->GetAbsValue(), 1) << "the new header starts on its first page";
    EXPECT_TRUE(pane->GetFirstPage()->IsVisible());
    if (c.kept) {
      // An ASSERT, because the next line reads through the remembered pointer and may do so only
      // if the header still holds that very object.
      ASSERT_EQ(BodyOf(first), body);
      EXPECT_EQ(body->GetResState(kResStateChanged), c.changeBody);
    } else {
      EXPECT_EQ(BodyOf(first), nullptr);
    }
    // The page is emptied while both headers and the window still exist. The window and page
    // pointers belong to the fixture and outlive this round, so they are cleared once the window
    // is deleted.
    page->SetObject(nullptr, 1, 1);
    delete window;
    window = nullptr;
    page = nullptr;
  }
}

TEST_F(QuotePaneBaseTest, TheHeaderShownAgainOrAnotherKindOfRecordChangesNothing) {
  CQuoteHeader* quote = StoredQuote("Roof", 5);
  CMemo* memo = AddMemo("call back", Date(2026, 3, 2));
  pane = MakePane(kHistKindQuote);
  Show(quote);
  SwitchTo(2);
  CQuoteObject* body = pane->GetLoadedBody();
  ASSERT_NE(body, nullptr);

  // DisplayInfo is called on the pane itself, so the repeated header and the memo reach it without
  // the page choosing another pane first. A rebuild would show as a switcher back at 1, as it does
  // for a different header.
  pane->DisplayInfo(quote);
  pane->DisplayInfo(memo);
  EXPECT_EQ(pane->GetCurrentHeader(), quote);
  EXPECT_EQ(pane->GetLoadedBody(), body);
  EXPECT_EQ(page->GetPageSwitcher()->GetAbsValue(), 2) << "still on the lines";
}

TEST_F(QuotePaneBaseTest, WithoutAHeaderTheBodyIsAFailureOfTheDataStore) {
  pane = MakePane(kHistKindQuote);
  // No header was ever shown, so there is nothing to fetch a body from. The failure code is the
  // message's item number, and gLastMessage packs the list and the same item together.
  EXPECT_EQ(FailureOf([&] { pane->GetQuoteObjFail(); }), kNoBodyItem);
  EXPECT_EQ(MessageListId(gLastMessage), kDataErrorList);
  EXPECT_EQ(MessageIndex(gLastMessage), kNoBodyItem);
}

// ---- Pages and changes

TEST_F(QuotePaneBaseTest, EditsMarkTheBodyChangedOnlyAwayFromTheFirstPage) {
  CQuoteHeader* quote = StoredQuote("Roof", 5);
  pane = MakePane(kHistKindQuote);
  Show(quote);
  // The lines are visited first so that a body is loaded. Without one, the unmarked state after
  // the edit on page 1 would prove nothing.
  SwitchTo(2);
  CQuoteObject* body = pane->GetLoadedBody();
  ASSERT_NE(body, nullptr);
  SwitchTo(1);
  ASSERT_TRUE(pane->GetFirstPage()->ReallyVisible());
  ASSERT_FALSE(pane->GetPageArea()->IsVisible());

  pane->SetChanged(true);
  EXPECT_FALSE(body->GetResState(kResStateChanged)) << "a header edit";

  SwitchTo(3);
  EXPECT_FALSE(pane->GetFirstPage()->IsVisible());
  EXPECT_TRUE(pane->GetPageArea()->IsVisible());
  pane->SetChanged(true);
  EXPECT_TRUE(body->GetResState(kResStateChanged)) << "an edit in the lines";
  // The test pane records position pairs. A view such as 3 puts its switcher value first; a
  // numbered page records -1 there instead, as the scripting test shows.
  EXPECT_EQ(pane->positions.back(), std::make_pair(3L, -1L));
}

TEST_F(QuotePaneBaseTest, TheScriptingPageNumberStaysWithinTheSwitcher) {
  CQuoteHeader* quote = StoredQuote("Roof", 5);
  pane = MakePane(kHistKindQuote);
  Show(quote);
  const long max = page->GetPageSwitcher()->GetAbsMaxValue();
  ASSERT_EQ(max, 6) << "three views, page 0 and two pages";
  // With 3 + 1 + 2 = 6 switcher values, the loop tries 0 and 7, the numbers just outside the
  // accepted range 1 to 6.
  for (long refused : {0L, max + 1}) {
    SCOPED_TRACE(refused);
    EXPECT_EQ(FailureOf([&] { pane->SetPageNum(refused); }), kFailCancelled);
    EXPECT_EQ(MessageListId(gLastMessage), kScriptingErrorsList);
    // A refused number must leave the pane where it was, so the range check has to come before any
    // view is switched.
    EXPECT_EQ(pane->GetPageNum(), 1);
    EXPECT_TRUE(pane->GetFirstPage()->IsVisible());
  }
  pane->SetPageNum(5);
  EXPECT_EQ(pane->GetPageNum(), 5);
  EXPECT_FALSE(pane->GetFirstPage()->IsVisible());
  // Nothing visited the lines before this, so the jump from page 1 to 5 must load the body by
  // itself.
  EXPECT_NE(pane->GetLoadedBody(), nullptr);
  EXPECT_EQ(pane->positions.back(), std::make_pair(-1L, -1L)) << "a numbered page";
}

TEST_F(QuotePaneBaseTest, TheBindersNoticesMarkTheBodyAndTheDocumentChanged) {
  CQuoteHeader* quote = StoredQuote("Roof", 5);
  pane = MakePane(kHistKindQuote);
  Show(quote);
  SwitchTo(2);
  CQuoteObject* body = pane->GetLoadedBody();
  ASSERT_NE(body, nullptr);
  struct Case {
    const char* what;
    CCollaborator* from;
    long reason;
    bool marks;
  };
  // A header unrelated to the loaded body. It sends the same reason as the first row, so only the
  // sender can explain why nothing is marked.
  CQuoteHeader other;
  const Case cases[] = {
      {"a page's contents", body->GetBinder()->GetQuotePage(1), 2054, true},
      {"the binder dirty", body->GetBinder(), 2055, true},
      {"a page deleted", body->GetBinder(), 2016, true},
      {"a stranger's notice", &other, 2054, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Both marks are cleared for every row because the earlier rows set them; otherwise the
    // stranger's row would find them still on.
    body->SetResState(kResStateChanged, 0);
    window->SetChanged(false);
    pane->ProviderChanged(c.from, c.reason, nullptr);
    EXPECT_EQ(body->GetResState(kResStateChanged), c.marks);
    EXPECT_EQ(window->GetChanged(), c.marks);
  }
  // The binder's own broadcast reaches the pane.
  body->SetResState(kResStateChanged, 0);
  body->GetBinder()->SetDirty();
  EXPECT_TRUE(body->GetResState(kResStateChanged));
}

TEST_F(QuotePaneBaseTest, AReloadedHeaderOrBodyTakesThePlaceOfTheOld) {
  CQuoteHeader* quote = StoredQuote("Roof", 5);
  pane = MakePane(kHistKindQuote);
  Show(quote);
  SwitchTo(2);
  auto successor = std::unique_ptr<CQuoteHeader>(quote->Copy());
  // Reason 2038 carries the replacement as its third argument. Sent from the header it swaps the
  // header, and sent from the loaded body, as further down, it swaps the body.
  pane->ProviderChanged(quote, 2038, successor.get());
  EXPECT_EQ(pane->GetCurrentHeader(), successor.get());
  EXPECT_EQ(successor->GetQuotePane(), pane);
  EXPECT_NE(pane->GetLoadedBody(), nullptr) << "the same quote: its body stays";

  auto newBody = std::unique_ptr<CQuoteObject>(pane->GetLoadedBody()->Copy());
  pane->ProviderChanged(pane->GetLoadedBody(), 2038, newBody.get());
  EXPECT_EQ(pane->GetLoadedBody(), newBody.get());
  EXPECT_EQ(newBody->GetCustomerOrNull(), customer);
  // Gone before the pane: nothing of it is kept.
  newBody.reset();
  EXPECT_EQ(pane->GetLoadedBody(), nullptr);
  // The successor is a local and is destroyed when this test body ends, before the fixture goes.
  // Emptying the page first makes the pane let go of it in time.
  page->SetObject(nullptr, 1, 1);
}

// ---- Showing, menus and going away

TEST_F(QuotePaneBaseTest, TheManagerAndTheMenuButtonFollowThePane) {
  CQuoteHeader* quote = StoredQuote("Roof", 5);
  pane = MakePane(kHistKindQuote);
  CHistoryMenuButton* button = pane->GetHistoryMenuButton();
  ASSERT_NE(button, nullptr);
  EXPECT_FALSE(button->IsVisible());
  EXPECT_EQ(pane->GetMenuID(), kQuotePaneMenu);

  Show(quote);
  EXPECT_TRUE(button->IsVisible());
  EXPECT_TRUE(pane->Manager()->IsActive());
  EXPECT_TRUE(page->GetPageSwitcher()->IsVisible());

  page->SetObject(nullptr, 1, 1);
  EXPECT_FALSE(button->IsVisible());
  EXPECT_FALSE(pane->Manager()->IsActive());
  EXPECT_EQ(quote->GetQuotePane(), nullptr);
}

TEST_F(QuotePaneBaseTest, OnlyThePaneShownActivatesItsManagerWithTheWindow) {
  CQuoteHeader* quote = StoredQuote("Roof", 5);
  TestQuotePane* quotePane = MakePane(kHistKindQuote);
  // A second pane in the same window that is never shown. Window activation has to tell the two
  // apart by which one is showing.
  TestQuotePane* invoicePane = MakePane(kHistKindInvoice);
  Show(quote);
  ASSERT_TRUE(quotePane->Manager()->IsActive());
  window->Deactivate();
  EXPECT_FALSE(quotePane->Manager()->IsActive());
  window->Activate();
  EXPECT_TRUE(quotePane->Manager()->IsActive());
  EXPECT_FALSE(invoicePane->Manager()->IsActive()) << "a hidden pane's layouts are not offered";
}

TEST_F(QuotePaneBaseTest, APaneDestroyedWhileShowingLeavesNoMenuAndNoPaneInItsHeader) {
  CQuoteHeader* quote = StoredQuote("Roof", 5);
  pane = MakePane(kHistKindQuote);
  Show(quote);
  ASSERT_TRUE(pane->IsMenuInstalled());
  ASSERT_GE(gBartender->FindMenuIndex(kQuotePaneMenu), 0);
  // Unlike the other tests, the page is not emptied first, so the pane's own destruction must
  // remove the menu and clear the header's link. The quote outlives the window and can still be
  // asked.
  delete window;
  window = nullptr;
  page = nullptr;
  pane = nullptr;
  EXPECT_LT(gBartender->FindMenuIndex(kQuotePaneMenu), 0);
  EXPECT_EQ(quote->GetQuotePane(), nullptr);
}

// ---- Export

TEST_F(QuotePaneBaseTest, ExportingIsOfferedOnlyWithAnExportRunner) {
  CQuoteHeader* quote = StoredQuote("Roof", 5);
  pane = MakePane(kHistKindQuote);
  Show(quote);
  // Looks the item up by command number. If no menu holds the command, ref stays null and the
  // answer is false, so a missing item counts as disabled.
  auto enabled = [](long command) {
    short menu = 0, item = 0;
    plat::MenuRef ref = nullptr;
    gBartender->FindMenuItem(command, &menu, &ref, &item);
    return ref && plat::IsMenuItemEnabled(ref, item);
  };
  page->UpdateMenus();
  EXPECT_FALSE(CCustQuoteInvBase::CanExportLines());
  EXPECT_FALSE(enabled(2052));
  page->DoCommand(2052);  // nothing happens without the dialog

  TestExportRunner runner;
  SetLinesExportRunner(&runner);
  EXPECT_TRUE(CCustQuoteInvBase::CanExportLines());
  page->DoCommand(2052);
  // Exactly one call: the earlier command, sent with no runner set, was neither run nor saved up
  // for later.
  EXPECT_EQ(runner.calls.size(), 1u);
}

TEST_F(QuotePaneBaseTest, AQuoteExportsItsLinesAndKeepsTheChosenColumns) {
  CQuoteHeader* quote = StoredQuote("Roof", 5);
  pane = MakePane(kHistKindQuote);
  Show(quote);
  CQuoteObject* body = BodyOf(quote);
  ExportSequence start{};
  start.delimiter = ';';
  body->SetExportSeq(&start);
  TestExportRunner runner;
  SetLinesExportRunner(&runner);

  // Cancel comes first on purpose. The ok run afterwards must still start from the semicolon,
  // which confirms that the cancelled run left the body's sequence alone.
  runner.end = TestExportRunner::End::cancel;
  pane->DoExport();
  ExportSequence after{};
  body->GetExportSeq(&after);
  EXPECT_EQ(after.delimiter, ';') << "cancelled: nothing kept";
  EXPECT_FALSE(body->GetResState(kResStateChanged));

  runner.end = TestExportRunner::End::ok;
  pane->DoExport();
  ASSERT_EQ(runner.calls.size(), 2u);
  const TestExportRunner::Call& call = runner.calls.back();
  EXPECT_EQ(call.listId, kExportLineStrings);
  EXPECT_EQ(call.fields, kExportLineFields);
  EXPECT_EQ(call.title, kExportQuoteTitle);
  EXPECT_EQ(call.kind, kExportQuoteKind);
  EXPECT_EQ(call.delimiter, ';') << "the body's sequence to start from";
  body->GetExportSeq(&after);
  EXPECT_EQ(after.delimiter, '\t');
  EXPECT_EQ(after.fields[0], 4);
  // The chosen columns are kept in the body, so keeping them counts as a change to be saved.
  EXPECT_TRUE(body->GetResState(kResStateChanged));
  EXPECT_TRUE(dialogs.asked.empty()) << "a quote has no stages to ask about";
}

// With three stages and stage 2 shown, a yes runs the export at stage 0, marks stages 1 to 3 and
// returns to 2. Declining runs it at 2 and marks only that stage. Cancel, failure or a missing
// right marks none.
TEST_F(QuotePaneBaseTest, AnInvoiceMarksExportedOnlyTheStagesTheExportCovered) {
  struct Case {
    const char* what;
    int stages;
    short shown;
    int answer;  // -1 not asked, 0 declined, 1 all stages
    TestExportRunner::End end;
    bool mayChange;
    short stageExported;  // what the export ran with
    std::vector<bool> marked;
  };
  using End = TestExportRunner::End;
  const Case cases[] = {
      {"one stage: never asked", 1, 1, -1, End::ok, true, 1, {true}},
      {"three stages, all chosen", 3, 2, 1, End::ok, true, 0, {true, true, true}},
      {"three stages, declined: the shown one", 3, 2, 0, End::ok, true, 2, {false, true, false}},
      {"cancelled", 3, 2, 1, End::cancel, true, 0, {false, false, false}},
      {"the export failed", 3, 2, 1, End::fail, true, 0, {false, false, false}},
      {"no right to change invoices", 3, 2, 1, End::ok, false, 0, {false, false, false}},
  };
  long id = 60;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Grant(2004, c.mayChange ? 7 : 1);
    CInvoiceHeader* invoice = StoredInvoice("Order", ++id, c.stages, c.shown);
    pane = MakePane(kHistKindInvoice);
    Show(invoice);
    TestExportRunner runner;
    runner.end = c.end;
    runner.invoice = invoice;
    SetLinesExportRunner(&runner);
    dialogs.asked.clear();
    dialogs.answers.clear();
    // An answer is queued only where a question is expected; the count of questions asked is then
    // checked, so a single-stage invoice that asks is caught.
    if (c.answer >= 0) dialogs.answers.push_back(c.answer == 1);
    plat::ClearAlertsShown();

    // FailureOf gives 0 when nothing was raised. Catching the failure here lets the checks below
    // run for that row too, above all that the shown stage is put back.
    const short failure = FailureOf([&] { pane->DoExport(); });
    EXPECT_EQ(failure, c.end == End::fail ? kFailMemFull : 0);
    ASSERT_EQ(dialogs.asked.size(), c.answer >= 0 ? 1u : 0u);
    if (c.answer >= 0) {
      EXPECT_EQ(dialogs.asked[0], plat::IndString(kQuotePaneStrings, kExportAllStagesItem));
      EXPECT_EQ(dialogs.okTitles[0], kExportAllStagesYes);
    }
    ASSERT_EQ(runner.calls.size(), 1u) << "the export runs whatever the rights";
    EXPECT_EQ(runner.calls[0].title, kExportInvoiceTitle);
    EXPECT_EQ(runner.calls[0].kind, kExportInvoiceKind);
    EXPECT_EQ(runner.calls[0].stage, c.stageExported);
    EXPECT_EQ(invoice->GetStage(), c.shown) << "the stage shown is put back";
    // The header and the body each report a stage, so both are checked; restoring just one would
    // leave them disagreeing.
    EXPECT_EQ(static_cast<CInvoice*>(BodyOf(invoice))->GetStage(), c.shown);
    for (int s = 1; s <= c.stages; ++s)
      EXPECT_EQ(invoice->GetExported(short(s)), c.marked[std::size_t(s - 1)]) << "stage " << s;
    if (!c.mayChange) {
      EXPECT_FALSE(plat::AlertsShown().empty()) << "the refusal is told";
    }

    // The runner lives only for this round of the loop, so it is unregistered before it is
    // destroyed.
    SetLinesExportRunner(nullptr);
    page->SetObject(nullptr, 1, 1);
    delete window;
    window = nullptr;
    page = nullptr;
  }
}

// ---- The print-template manager

TEST_F(QuotePaneBaseTest, ATagTemplatePrintsAsTypeThreeAnyOtherLayoutAsOne) {
  pane = MakePane(kHistKindQuote);
  OpenTemplQuote* manager = pane->Manager();
  // The rows show that letter case is ignored, that a bare "vqt" without a dot is not an
  // extension, and that an empty name falls back to the page layout.
  const std::pair<const char*, long> cases[] = {
      {"Letter.vqt", kPrintTypeTagTemplate}, {"LETTER.VQT", kPrintTypeTagTemplate},
      {"Plain.qtl", kPrintTypePageLayout},   {"vqt", kPrintTypePageLayout},
      {"", kPrintTypePageLayout},
  };
  for (const auto& [name, type] : cases) {
    SCOPED_TRACE(name);
    FileRef ref{};
    // FileRef names are length-prefixed: "Letter.vqt" stores 10 in byte 0 and its characters from
    // byte 1, with no terminator needed.
    ref.name[0] = (unsigned char)std::strlen(name);
    std::memcpy(ref.name + 1, name, ref.name[0]);
    manager->SetLayoutFile(0, ref);
    EXPECT_EQ(manager->GetPrintType(), type);
  }
}

TEST_F(QuotePaneBaseTest, APlugInCommandPrintsAndLeavesNoPlugInBehind) {
  CQuoteHeader* quote = StoredQuote("Roof", 5);
  pane = MakePane(kHistKindQuote);
  Show(quote);
  OpenTemplQuote* manager = pane->Manager();
  EXPECT_FALSE(manager->NamesPlugIn()) << "activated without a plug-in";
  PrintTarget target(manager);
  gGopher = &target;
  // No output plug-in is registered: the print goes to the printer.
  for (long command : {2512L, 2513L}) {
    SCOPED_TRACE(command);
    target.commands.clear();
    EXPECT_TRUE(manager->DoCommand(command));
    // Either plug-in command must arrive as a single command 9. The list is cleared each round, so
    // a second print would show as an extra entry.
    EXPECT_EQ(target.commands, std::vector<long>{9});
    EXPECT_EQ(target.heldCommand, 0);
    EXPECT_FALSE(manager->NamesPlugIn());
    EXPECT_EQ(manager->GetPlugInCommand(), 0);
  }
}

TEST_F(QuotePaneBaseTest, LinesInDifferentCurrenciesMakeNoPrintDocument) {
  CQuoteHeader* quote = StoredQuote("Roof", 5);
  // One line in another currency is enough to stop the document. It is added before the pane shows
  // the quote.
  AddLine(BodyOf(quote), "Imported tile", 1, "EUR");
  pane = MakePane(kHistKindQuote);
  Show(quote);
  EXPECT_EQ(FailureOf([&] { pane->Manager()->MakePrintDoc(); }), kFailCancelled);
  EXPECT_EQ(pane->Manager()->GetPrintDoc(), nullptr);
  ASSERT_EQ(dialogs.alerts.size(), 1u);
  const std::string mixed = plat::IndString(kQuotePaneStrings, 38);
  // The stored text has a placeholder starting at '^' that the alert fills in, so only the part
  // before it is compared.
  EXPECT_EQ(dialogs.alerts[0].substr(0, mixed.find('^')), mixed.substr(0, mixed.find('^')));
}

// A preview in which the user types into the layout's texts, then ends it.
class TypingPaper : public CQuotePrintPaper {
 public:
  TypingPaper(CTemplateManager* manager, CBinder* binder, CCustQuoteInvBase* pane, long answer)
      : CQuotePrintPaper(manager, binder, pane, 0, 0), owner(pane), answer(answer) {}
  // Stands in for the real preview: no window opens, the body's texts are replaced as if the user
  // had typed, and the prepared answer is returned at once.
  long ShowWindow(std::string_view name) override {
    title = std::string(name);
    CQuoteObject* body = owner->GetLoadedBody();
    auto* texts = new CObjectList(true, false, false, false);
    auto* typed = new CQuoteUserString;
    texts->Append(typed);
    body->SetUserTexts(texts);
    return answer;
  }
  CCustQuoteInvBase* owner;
  long answer;
  // Static, so the test can read the title without keeping a pointer to a paper it has handed to
  // the manager.
  inline static std::string title;
};

TEST_F(QuotePaneBaseTest, ACancelledPreviewPutsBackTheUserTexts) {
  CQuoteHeader* quote = StoredQuote("Roof", 5);
  pane = MakePane(kHistKindQuote);
  Show(quote);
  CQuoteObject* body = pane->GetQuoteObjFail();
  auto* before = new CObjectList(true, false, false, false);
  before->Append(new CQuoteUserString);
  before->Append(new CQuoteUserString);
  body->SetUserTexts(before);

  // The order matters. The cancel must bring back the two original texts; the answer 9 then keeps
  // the single typed one. Reversed, the cancel would have only one text to restore and the
  // expected 2 would fail.
  for (long answer : {kPreviewCancelled, 9L}) {
    SCOPED_TRACE(answer);
    OpenTemplQuote* manager = pane->Manager();
    manager->SetPrintDoc(new TypingPaper(manager, body->GetBinder(), pane, answer));
    EXPECT_EQ(manager->ShowPrintWindow(), answer);
    EXPECT_EQ(TypingPaper::title, "Roof");
    ASSERT_NE(body->GetUserTexts(), nullptr);
    EXPECT_EQ(body->GetUserTexts()->GetNumItems(), answer == kPreviewCancelled ? 2 : 1);
    manager->SetPrintDoc(nullptr);
  }
}

TEST_F(QuotePaneBaseTest, AChosenLayoutGoesIntoTheHeaderAndOnceIntoTheUsersDefaults) {
  CUserPrefs prefs;
  CUserPrefs* const saved = std::exchange(gUserPrefs, &prefs);
  // Puts the old preferences back even when an ASSERT leaves the test early. Declared after prefs,
  // it is destroyed first, so the global never points at a dead object.
  struct Restore {
    CUserPrefs* saved;
    ~Restore() { gUserPrefs = saved; }
  } restore{saved};
  CQuoteHeader* quote = StoredQuote("Roof", 5);
  CInvoiceHeader* invoice = StoredInvoice("Order", 6, 1, 1);
  auto layout = [](const char* name) {
    FileRef ref{};
    ref.vName[0] = 5;
    std::memcpy(ref.vName + 1, "Disk:", 5);
    ref.name[0] = (unsigned char)std::strlen(name);
    std::memcpy(ref.name + 1, name, ref.name[0]);
    return ref;
  };
  auto name = [](const FileRef& ref) { return std::string(reinterpret_cast<const char*>(ref.name + 1), ref.name[0]); };
  struct Case {
    CQuoteHeader* header;
    unsigned short kind;
    short layoutKind;
  };
  for (const Case& c : {Case{quote, kHistKindQuote, kLayoutKindQuote}, Case{invoice, kHistKindInvoice, kLayoutKindInvoice}}) {
    SCOPED_TRACE(c.layoutKind);
    // Clears the default for this kind, so the first choice finds it empty and fills it.
    gUserPrefs->SetDefaultLayout(nullptr, c.layoutKind);
    TestQuotePane* shown = MakePane(c.kind);
    Show(c.header);
    OpenTemplQuote* manager = shown->Manager();
    // The header must follow both choices, while the default keeps the first: after the loop the
    // header names Second.qtl and the preferences First.qtl.
    for (const char* chosen : {"First.qtl", "Second.qtl"}) {
      // Cleared before each choice, so the second one has to mark the header by itself.
      c.header->SetResState(kResStateChanged, 0);
      manager->SetLayoutFile(0, layout(chosen));
      manager->UserChoseLayout();
      FileRef stored{};
      c.header->GetLayoutRef(&stored);
      EXPECT_EQ(name(stored), chosen);
      EXPECT_TRUE(c.header->GetResState(kResStateChanged));
    }
    FileRef def{};
    ASSERT_TRUE(gUserPrefs->GetDefaultLayout(&def, c.layoutKind));
    EXPECT_EQ(name(def), "First.qtl") << "the default is set once";
    // The next round adds its pane to the same window, so the page is emptied first and this pane
    // releases its header.
    page->SetObject(nullptr, 1, 1);
  }
}

}  // namespace quote_pane_base_test
}  // namespace contactswindowtest
