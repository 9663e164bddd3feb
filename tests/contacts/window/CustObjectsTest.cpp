// A customer's window showing one of the customer's objects and taking
// quote parts dropped on it: an address on the address page, a record on
// its history row with the table as the target (or remembered as the
// target while another window is in front), and a line dropped where no
// quote shows, or on an invoice's row, making a new quote that holds it.

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "contacts/records/CAddress.h"
#include "contacts/window/CCustQuoteDisplay.h"
#include "contacts/window/CCustWindow.h"
#include "documents/links/CFileLink.h"
#include "framework/documents/CClipboard.h"
#include "framework/menus/CBartender.h"
#include "framework/views/CScrollPane.h"
#include "products/records/CSalesTax.h"
#include "products/records/CSalesTaxGroupEnsam.h"
#include "quotes/records/CBinderQuote.h"
#include "quotes/records/CInvoice.h"
#include "quotes/records/CInvoiceEntry.h"
#include "quotes/records/CPageQuote.h"
#include "quotes/records/CQuoteEntry.h"
#include "quotes/records/CQuoteObject.h"
#include "tests/contacts/window/HistoryPageFixture.h"
#include "tests/documents/links/LinkFixture.h"
#include "tests/store/objects/ObjectTestSupport.h"
#include "ui/drag/CDragCats.h"

namespace contactswindowtest {
namespace cust_objects_test {

// Drives a customer's document, window and history table through selecting, dropping, copying,
// pasting and duplicating records. SetUp makes files for two customers and opens Harbour Tiles as
// acme; Beta is opened where a test needs a second window. Results are read from the lists of
// Working(), while Link() and Table() tell what the window shows. Copying a row leaves a link to
// the stored record, so a test saves Harbour and sets the link application before it pastes.
// TearDown closes the documents and clears the globals.
class CustObjectsTest : public HistoryPageTest {
 protected:
  void SetUp() override {
    HistoryPageTest::SetUp();
    for (const char* file : {"/resources/custwindow.json", "/resources/quotepane.json"}) {
      const std::string path = std::string(VQ_SOURCE_DIR) + file;
      // A resource file that is absent is passed over, but one that is there and does not load
      // ends SetUp with its name.
      if (std::filesystem::exists(path)) {
        ASSERT_EQ(plat::LoadResourceFile(path), plat::noErr) << file;
      }
    }
    // Set before Open, because Link() casts the document's window to CCustWindowLink without a
    // check.
    SetCustInfoWindowMaker(&CCustWindowLink::Make);
    MakeOwnFile("Harbour Tiles", {{"Called about the roof", Date(2026, 3, 2), false}});
    MakeOwnFile("Beta");
    acme = Open("Harbour Tiles");
    clipboard = std::make_unique<CClipboard>(false);
  }
  void TearDown() override {
    // Beta stays null in tests that open one window. Clearing the changed flag first leaves Close
    // no unsaved edits to deal with.
    for (CCustInfo* open : {acme, beta}) {
      if (!open) continue;
      open->SetChanged(false);
      open->Close(false);
    }
    acme = beta = nullptr;
    clipboard.reset();
    // The link application is the fixture's own member, so the global must let go of it before the
    // fixture is destroyed.
    SetLinkApplication(nullptr);
    SetCustInfoWindowMaker(nullptr);
    HistoryPageTest::TearDown();
  }

  // The listed customer is released from its holder and passed to the document as a plain pointer.
  // Select brings the new window to the front, so opening Beta makes acme inactive, which the
  // tests rely on.
  CCustInfo* Open(const std::string& name) {
    auto* opened = new CCustInfo(CustomerFilesTest::Listed(name).release(), kLoadMaskFull, true, false, true);
    plat::FSSpec spec = Spec(name);
    opened->OpenFSFile(&spec);
    if (CWindow* w = opened->GetWindow()) w->Select();
    return opened;
  }
  CCustWindowLink* Link() { return static_cast<CCustWindowLink*>(acme->GetCustWindow()); }
  CCustomer* Working() { return acme->GetCustObject(); }
  // Asked afresh at each call, and null when the window has no history page, so a test checks it
  // after choosing a record.
  CHistoryTable* Table() { return Link()->History() ? Link()->History()->GetTable() : nullptr; }

  // A line dropped at `where` (the window's coordinates), as a drag hands
  // it over. It carries taxes of its own, as the customer pays them.
  short DropLine(const char* code, Point where) {
    // Writes a line into one stream and hands its bytes to the document through a second. The
    // result is the failure code of InstallClones, 0 when nothing failed.
    CQuoteEntry line;
    line.SetProdCode(CString(code));
    auto* group = new CSalesTaxGroupEnsam(false);
    auto* tax = new CSalesTax;
    tax->SetTaxCode(CString("N"));
    tax->SetTaxRate(0.10);
    group->Append(tax);
    line.SetSalesTaxGroup(group);
    CDBStream out(kStreamVersion);
    line.GetClipData(&out);
    // The length is what was stored, not the size of the handle. Both streams live until
    // InstallClones has returned.
    CDBStream in(static_cast<const char*>(*out.GetDBHandle()), out.GetStoredLength());
    // LocalToGlobal converts by the current port, so the window has to be prepared first or the
    // point would be measured from another window.
    acme->GetWindow()->Prepare();
    plat::LocalToGlobal(&where);
    return recordstest::FailureOf([&] { acme->InstallClones(&in, where, 1L); });
  }
  // The middle of a history row, in the window's coordinates.
  Point RowMiddle(CDBResObject* record) {
    // The record's offset in the history serves directly as the table row, so the caller must know
    // the record is listed. The cell goes from frame to window coordinates before halving: a top
    // of 40 and a bottom of 56 give 48. Point takes the vertical value first.
    CCustHistory* history = Link()->History();
    const long row = history->CustObjectOffset(record);
    LongRect frame;
    Table()->GetCellRect(TableCell{row, 1}, &frame);
    Rect cell;
    Table()->FrameToWindR(&frame, &cell);
    return Point{short((cell.top + cell.bottom) / 2), short((cell.left + cell.right) / 2)};
  }
  // The codes of the lines of the quote's body, read from the file when
  // it is not in memory.
  std::vector<std::string> Lines(CQuoteHeader* header) {
    // Pages and items are counted from 1 and read in that order. A header without a body or binder
    // gives an empty list, and items that are not quote entries are skipped. Invoice headers can
    // be passed too, as the paste test does.
    std::vector<std::string> codes;
    CQuoteObject* body = header->GetBindersObject();
    CBinderQuote* binder = body ? body->GetBinder() : nullptr;
    for (long p = 1; binder && p <= binder->GetNumItems(); ++p) {
      CPageQuote* page = binder->GetQuotePage(p);
      for (long i = 1; page && i <= page->GetNumItems(); ++i)
        if (auto* entry = dynamic_cast<CQuoteEntry*>(page->NthItem(i))) codes.push_back(S(entry->GetProdCode()));
    }
    return codes;
  }

  // Harbour's records saved to its file, where a copied row's link finds
  // them; false when the save failed.
  bool SaveHarbour() {
    // Marked as changed first, so that DoSave does not meet a document that counts as unchanged.
    acme->SetChanged(true);
    return acme->DoSave();
  }
  // The record's row selected in Harbour's table and copied with Edit ›
  // Copy.
  void CopyRow(CDBResObject* record) {
    // Selecting also turns the window to its history page, so the table is there to take the
    // command. It works while acme stands behind Beta.
    acme->SelectHistoryObject(record);
    Table()->DoCommand(cmdCopy);
  }
  // Beta's window on its History page, the links of copied rows finding
  // Harbour's document.
  CCustHistory* OpenBetaHistory() {
    // The link application is in place before Beta can paste, since a pasted row is found through
    // its link. Null means Beta has no customer window; beta is kept in the fixture so that
    // TearDown closes it.
    links.openDoc = acme;
    SetLinkApplication(&links);
    beta = Open("Beta");
    auto* betaLink = static_cast<CCustWindowLink*>(beta->GetCustWindow());
    if (!betaLink) return nullptr;
    betaLink->GoPage(kCustHistoryPage);
    return betaLink->History();
  }

  CCustInfo* acme = nullptr;
  CCustInfo* beta = nullptr;
  std::unique_ptr<CClipboard> clipboard;
  linktest::LinkTestApp links;
};

TEST_F(CustObjectsTest, AnAddressShowsOnItsPageAndARecordOnItsSelectedHistoryRow) {
  // Harbour's file was made with one memo, so item 1 is there to be chosen.
  CMemo* memo = dynamic_cast<CMemo*>(Working()->GetMemoList()->NthItem(1));
  ASSERT_NE(memo, nullptr);
  CAddress* second = Working()->GetNewAddress();
  second->SetLastName("Second");

  // The kind of record decides the page: a memo turns the window to the history, an address to the
  // address page.
  acme->SelectHistoryObject(memo);
  EXPECT_EQ(Link()->GetPageNumber(), kCustHistoryPage);
  ASSERT_NE(Table(), nullptr);
  EXPECT_EQ(Table()->SelectedRow(), Link()->History()->CustObjectOffset(memo));
  EXPECT_EQ(Link()->History()->GetShownObject(), memo);
  EXPECT_EQ(gGopher, Table()) << "the active window's table takes the keys";

  acme->SelectHistoryObject(second);
  EXPECT_EQ(Link()->GetPageNumber(), kCustAddressPage);
  EXPECT_EQ(Link()->GetAddressPage()->GetShownAddressID(), second->GetDBElementID());

  // Another customer's window in front: the table is remembered instead.
  beta = Open("Beta");
  ASSERT_FALSE(acme->IsActive());
  acme->SelectHistoryObject(memo);
  EXPECT_EQ(Link()->GetPageNumber(), kCustHistoryPage);
  EXPECT_EQ(Table()->SelectedRow(), Link()->History()->CustObjectOffset(memo));
  // With acme behind, the application's own target must not move, while acme's stored gopher
  // becomes the table, ready for when its window comes forward.
  EXPECT_NE(gGopher, Table());
  EXPECT_EQ(acme->GetGopher(), Table());

  acme->DeselectHistoryObject(memo);
  EXPECT_FALSE(Table()->HasSelection());
}

TEST_F(CustObjectsTest, ALineDroppedWhereNoQuoteShowsOrOnAnInvoiceRowMakesANewQuoteHoldingIt) {
  auto* invoice = new CInvoiceHeader;
  invoice->SetName("Gutters");
  Working()->AppendInvoiceHeader(invoice);
  acme->SelectHistoryObject(invoice);
  ASSERT_NE(Table(), nullptr);
  // RowMiddle uses this offset as a row, so a negative one would give a meaningless point.
  ASSERT_GE(Link()->History()->CustObjectOffset(invoice), 0);

  // Lines come from another window in front, as a drag from a price list.
  beta = Open("Beta");
  ASSERT_FALSE(acme->IsActive());
  // The drop lands on a row that exists but stands for an invoice, so the line cannot simply join
  // the record under the mouse.
  ASSERT_EQ(DropLine("ABC", RowMiddle(invoice)), 0);
  ASSERT_EQ(Working()->GetQuoteHeaderList()->GetNumItems(), 1) << "a new quote, not the invoice";
  auto* first = static_cast<CQuoteHeader*>(Working()->GetQuoteHeaderList()->NthItem(1));
  EXPECT_EQ(Link()->History()->GetShownObject(), first);
  EXPECT_EQ(Lines(first), std::vector<std::string>{"ABC"});
  EXPECT_EQ(Working()->FindInvoice(invoice), nullptr) << "the invoice is not read";

  // On the address page no quote shows: again a new quote.
  acme->SelectHistoryObject(Working()->GetAddressByIndex(1));
  // The point needs no row here, because the address page is showing.
  ASSERT_EQ(DropLine("XYZ", Point{5, 5}), 0);
  ASSERT_EQ(Working()->GetQuoteHeaderList()->GetNumItems(), 2);
  auto* second = static_cast<CQuoteHeader*>(Working()->GetQuoteHeaderList()->NthItem(2));
  EXPECT_EQ(Link()->GetPageNumber(), kCustHistoryPage);
  EXPECT_EQ(Link()->History()->GetShownObject(), second);
  EXPECT_EQ(Lines(second), std::vector<std::string>{"XYZ"});
  // The first quote still has its one line, so the second drop did not add to the quote shown
  // before.
  EXPECT_EQ(Lines(first), std::vector<std::string>{"ABC"});
  EXPECT_TRUE(acme->GetChanged());
}

TEST_F(CustObjectsTest, AQuoteRowCopiedInOneCustomersWindowIsPastedIntoAnothersWithItsLines) {
  // The header is added first and the body is made for it; the two lines go on page 1 of the
  // body's binder.
  CQuoteObject* body = Working()->AddNewQuote(Working()->AddNewQuoteHeader());
  body->GetHeader()->SetName("Roof");
  for (const char* code : {"TILE", "NAIL"}) {
    auto* line = new CQuoteEntry;
    line->SetProdCode(CString(code));
    body->GetBinder()->GetQuotePage(1)->AddObject(line, 0);
  }
  // Only a stored record can be linked to.
  ASSERT_TRUE(SaveHarbour());
  ASSERT_EQ(Working()->GetQuoteHeaderList()->GetNumItems(), 1);
  // Fetched again from the list rather than through body, so the test does not depend on pointers
  // from before the save.
  auto* roof = static_cast<CQuoteHeader*>(Working()->GetQuoteHeaderList()->NthItem(1));
  ASSERT_NE(roof->GetResID(), 0);
  const std::vector<std::string> lines = Lines(roof);
  ASSERT_EQ(lines.size(), 2u);

  // Edit › Paste as the menu bar offers it.
  constexpr short kEditMenu = 7698;
  // The item's text carries a command number after the #, which lets FindMenuItem look it up by
  // cmdPaste.
  plat::AddResource({FourCC("MENU"), kEditMenu, "", {{"title", "Edit"}, {"items", {{{"text", "Paste#20"}}}}}});
  gBartender->AddMenu(kEditMenu, true, 0);
  short menuID = 0, item = 0;
  plat::MenuRef menu = nullptr;
  gBartender->FindMenuItem(cmdPaste, &menuID, &menu, &item);
  ASSERT_NE(menu, nullptr);
  auto pasteOffered = [&](CHistoryTable* table) {
    // Disabled first, so an enabled item afterwards can only be the work of UpdateMenus.
    plat::DisableMenuItem(menu, item);
    table->UpdateMenus();
    return plat::IsMenuItemEnabled(menu, item);
  };

  CopyRow(roof);
  // The link has to be on the clipboard before Beta opens, or a failed paste could not be told
  // from a failed copy.
  ASSERT_GT(gClipboard->DataSize(FourCC("HotQ")), 0);
  CCustHistory* betaHistory = OpenBetaHistory();
  ASSERT_NE(betaHistory, nullptr);
  CHistoryTable* betaTable = betaHistory->GetTable();
  EXPECT_TRUE(pasteOffered(betaTable));
  betaTable->DoCommand(cmdPaste);

  CCustomer* bay = beta->GetCustObject();
  ASSERT_EQ(bay->GetQuoteHeaderList()->GetNumItems(), 1);
  auto* copy = static_cast<CQuoteHeader*>(bay->GetQuoteHeaderList()->NthItem(1));
  EXPECT_EQ(S(copy->GetName()), "Roof");
  EXPECT_EQ(copy->GetResID(), 0) << "a new record of the other customer";
  EXPECT_EQ(betaHistory->GetShownObject(), copy);
  EXPECT_EQ(Lines(copy), lines);
  // Equal lines alone would also fit two headers sharing one body, so the bodies themselves are
  // compared.
  EXPECT_NE(bay->FindQuote(copy), Working()->FindQuote(roof)) << "a body of its own";
  EXPECT_TRUE(beta->GetChanged());
  // Harbour keeps its quote and lines.
  EXPECT_EQ(Working()->GetQuoteHeaderList()->GetNumItems(), 1);
  EXPECT_EQ(Lines(roof), lines);

  // Without a copied row on the clipboard, nothing to paste.
  gClipboard->EmptyScrap();
  EXPECT_FALSE(pasteOffered(betaTable));
  // The bartender is global, so the menu is taken out again and does not reach later tests.
  gBartender->RemoveMenu(kEditMenu);
}

TEST_F(CustObjectsTest, ACopiedMemoInvoiceOrDocumentRowIsPastedAsTheOtherCustomersOwn) {
  auto* gutters = new CInvoiceHeader;
  gutters->SetName("Gutters");
  gutters->AddNewStage();
  Working()->AppendInvoiceHeader(gutters);
  auto* line = new CInvoiceEntry;
  line->SetProdCode(CString("GUT"));
  Working()->AddNewInvoiceForLoad(gutters)->GetBinder()->GetQuotePage(1)->AddObject(line, 0);
  // The stream is a temporary, closed at the end of this statement, so the file is complete before
  // the link to it is made.
  std::ofstream((folder / "plan.txt").string()) << "plan";
  plat::FSSpec plan = Spec("plan.txt");
  Working()->GetDocLinkList()->Append(new CFileLink(&plan));
  ASSERT_TRUE(SaveHarbour());
  CCustHistory* betaHistory = OpenBetaHistory();
  ASSERT_NE(betaHistory, nullptr);
  CCustomer* bay = beta->GetCustObject();

  // One set of steps serves three kinds of record: harbours picks the list to look in, for Beta as
  // well as for Harbour, and text gives a value to compare. The lambdas capture nothing, so they
  // convert to plain function pointers.
  struct Case {
    const char* name;
    CObjectList* (*harbours)(CCustomer*);
    std::string (*text)(CDBResObject*);
  };
  const Case cases[] = {
      {"memo", [](CCustomer* c) { return c->GetMemoList(); },
       [](CDBResObject* r) { return S(static_cast<CMemo*>(r)->GetNotes()); }},
      {"invoice", [](CCustomer* c) { return c->GetInvoiceHeaderList(); },
       [](CDBResObject* r) { return S(static_cast<CInvoiceHeader*>(r)->GetName()); }},
      {"document", [](CCustomer* c) { return c->GetDocLinkList(); },
       [](CDBResObject* r) { return S(static_cast<CFileLink*>(r)->GetLastFileName()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(c.harbours(Working())->GetNumItems(), 1);
    auto* original = static_cast<CDBResObject*>(c.harbours(Working())->NthItem(1));
    CopyRow(original);
    // Beta starts with none of this kind, so the single record found after the paste must be the
    // pasted one.
    ASSERT_EQ(c.harbours(bay)->GetNumItems(), 0);
    betaHistory->GetTable()->DoCommand(cmdPaste);
    ASSERT_EQ(c.harbours(bay)->GetNumItems(), 1);
    auto* copy = static_cast<CDBResObject*>(c.harbours(bay)->NthItem(1));
    EXPECT_EQ(c.text(copy), c.text(original));
    EXPECT_EQ(copy->GetResID(), 0);
    EXPECT_EQ(betaHistory->GetShownObject(), copy);
    EXPECT_EQ(c.harbours(Working())->GetNumItems(), 1) << "Harbour keeps its own";
  }
  auto* copied = static_cast<CInvoiceHeader*>(bay->GetInvoiceHeaderList()->NthItem(1));
  EXPECT_EQ(Lines(copied), std::vector<std::string>{"GUT"}) << "the invoice's body came along";
}

TEST_F(CustObjectsTest, DuplicateAddsACopyOfTheRowsRecordBesideIt) {
  auto* memo = new CMemo;
  memo->SetNotes("ring the depot");
  Working()->AppendMemo(memo);
  CQuoteObject* body = Working()->AddNewQuote(Working()->AddNewQuoteHeader());
  body->GetHeader()->SetName("Roof");
  auto* tile = new CQuoteEntry;
  tile->SetProdCode(CString("TILE"));
  body->GetBinder()->GetQuotePage(1)->AddObject(tile, 0);
  ASSERT_TRUE(SaveHarbour());
  // The copied row's link finds Harbour's own document.
  links.openDoc = acme;
  SetLinkApplication(&links);
  CObjectList* memos = Working()->GetMemoList();
  CObjectList* quotes = Working()->GetQuoteHeaderList();
  // Harbour's own memo and the appended one make 2, so the stored memo is item 2 and its copy is
  // expected as item 3.
  const long memosBefore = memos->GetNumItems();
  ASSERT_EQ(quotes->GetNumItems(), 1);
  auto* roof = static_cast<CQuoteHeader*>(quotes->NthItem(1));
  memo = static_cast<CMemo*>(memos->NthItem(memosBefore));
  ASSERT_EQ(S(memo->GetNotes()), "ring the depot");

  acme->SelectHistoryObject(memo);
  // Cleared after the selection, so the flag found later comes from the command and not from
  // choosing the row or from setting up.
  acme->SetChanged(false);
  // The table takes this command number for Duplicate. It goes through the copied row's link, so
  // the record had to be stored and the link application set beforehand.
  Table()->DoCommand(2004);
  ASSERT_EQ(memos->GetNumItems(), memosBefore + 1);
  auto* memoCopy = static_cast<CMemo*>(memos->NthItem(memosBefore + 1));
  EXPECT_EQ(S(memoCopy->GetNotes()), "ring the depot");
  EXPECT_EQ(memoCopy->GetResID(), 0) << "a new record";
  EXPECT_EQ(memo->GetResID() != 0, true) << "the original stays stored";
  EXPECT_TRUE(acme->GetChanged());

  acme->SelectHistoryObject(roof);
  Table()->DoCommand(2004);
  ASSERT_EQ(quotes->GetNumItems(), 2);
  auto* roofCopy = static_cast<CQuoteHeader*>(quotes->NthItem(2));
  EXPECT_EQ(S(roofCopy->GetName()), "Roof");
  EXPECT_EQ(Lines(roofCopy), std::vector<std::string>{"TILE"});
  EXPECT_NE(Working()->FindQuote(roofCopy), Working()->FindQuote(roof)) << "a body of its own";
  // The original is read again after its copy, to show that its line was neither moved nor
  // doubled.
  EXPECT_EQ(Lines(roof), std::vector<std::string>{"TILE"});
}

TEST_F(CustObjectsTest, HotLinksToDosQuotePartsAndFilesMayBeDroppedOnTheWindow) {
  struct Case {
    OSType flavour;
    bool valid;
  };
  const Case cases[] = {
      {FourCC("HotM"), true},  {FourCC("HotQ"), true},  {FourCC("HotI"), true},  {FourCC("HotE"), true},
      {FourCC("TdoO"), true},  {FourCC("PceO"), true},  {FourCC("CatO"), true},  {FourCC("QEyO"), true},
      {FourCC("HSQu"), true},  {FourCC("FLnk"), true},  {FourCC("HotC"), true},  {FourCC("TEXT"), false},
      {FourCC("CPrv"), false},  // the profile is not on show
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flavour);
    // A new drag for each case, so the answer rests on a single flavour and not on one left from
    // the case before.
    CDragCats drag;
    drag.AddClipType(c.flavour);
    EXPECT_EQ(acme->DragIsValid(Point{5, 5}, &drag), c.valid);
    // Called after accepted and refused flavours alike, before the next drag is tried.
    acme->DragNotValid(&drag);
  }
}

}  // namespace cust_objects_test
}  // namespace contactswindowtest
