// A customer's history driven as a user drives it, with posted clicks, keys,
// menu picks and drags only: a customer file holding quotes, invoices,
// memos, an e-mail and a linked document opened from File › Open; every
// row opened by the summary button; the filter narrowed to memos of a date
// range and everything shown again; a new quote from New ▸ Quote filled by
// a product dropped from a price list; the quote turned into an invoice
// with its order number, the quote kept and struck through; the file, saved
// from the File menu, read afresh holding what the window showed; and the
// quote's row copied and pasted into another customer's window, both files
// saved and read afresh holding the quote with its line.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/main/CQuoteApp.h"
#include "contacts/records/CCustInfo.h"
#include "contacts/records/CCustomer.h"
#include "contacts/records/CMemo.h"
#include "contacts/window/CCustHistory.h"
#include "contacts/window/CCustQuoteDisplay.h"
#include "contacts/window/CCustWindow.h"
#include "contacts/window/CHistoryTable.h"
#include "documents/links/CFileLink.h"
#include "documents/office/CPricePrefsBase.h"
#include "store/objects/CDBResObject.h"
#include "documents/office/CPropsDoc.h"
#include "documents/shared/CMultiUserDoc.h"
#include "framework/app/AppGlobals.h"
#include "framework/app/MenuBarLayer.h"
#include "framework/documents/CFile.h"
#include "framework/menus/CBartender.h"
#include "platform/draw/Icons.h"
#include "platform/menus/Menus.h"
#include "mail/records/CEMail.h"
#include "mail/records/CEMailAddress.h"
#include "platform/dialogs/StandardFile.h"
#include "platform/events/Events.h"
#include "platform/files/Files.h"
#include "prefs/CUserPrefs.h"
#include "products/records/CPriceList.h"
#include "products/records/CPriceObject.h"
#include "products/window/CPriceListPane.h"
#include "products/window/CPriceListWind.h"
#include "quotes/records/CBinderQuote.h"
#include "quotes/records/CInvoice.h"
#include "quotes/records/CInvoiceHeader.h"
#include "quotes/records/CPageQuote.h"
#include "quotes/records/CQuoteEntry.h"
#include "quotes/records/CQuoteHeader.h"
#include "quotes/records/CQuoteObject.h"
#include "store/objects/CObjectList.h"
#include "tests/app/main/DriveHelpers.h"
#include "tests/app/main/OwnCustomerFiles.h"
#include "tests/app/main/QuoteStartFixture.h"
#include "tests/ui/dialogs/ScreenPoints.h"
#include "ui/controls/C7IconButton.h"
#include "ui/controls/CTimeBaseMgr.h"
#include "util/dates/DateTime.h"

namespace programtest {
namespace history_drive_test {

namespace fs = std::filesystem;

constexpr long kCmdFilter = 2875;
constexpr long kCmdShowAll = 3076;
constexpr long kCmdQuoteToInvoice = 2075;
// The up-arrow key as the keyboard sends it.
constexpr char kUpArrow = 0x1E;
constexpr plat::UInt32 kUpArrowCode = 126;

std::string S(const CString& s) { return static_cast<const char*>(s); }

long long Date(int y, int m, int d) { return LongDateToSeconds(y, m, d); }

// A body's lines as product codes, page by page.
std::vector<std::string> Codes(CQuoteObject* body) {
  std::vector<std::string> codes;
  CBinderQuote* binder = body ? body->GetBinder() : nullptr;
  for (long p = 1; binder && p <= binder->GetNumItems(); ++p) {
    CObjectList* page = binder->GetPage(p);
    for (long i = 1; page && i <= page->GetNumItems(); ++i)
      if (auto* line = dynamic_cast<CQuoteEntry*>(page->NthItem(i))) codes.push_back(S(line->GetProdCode()));
  }
  return codes;
}

class HistoryDriveTest : public PriceListDriveTest {
 protected:
  void SetUp() override {
    PriceListDriveTest::SetUp();
    if (HasFatalFailure()) return;
    CustomerPagesApart();
  }

  // "Prices", made from File › New with a drill, saved and its window
  // closed.
  fs::path MakeList() {
    CPriceList* list = NewList();
    if (!list) return {};
    auto* product = new CPriceObject;
    product->SetProdCode("DRL");
    product->SetName("Drill");
    product->SetCost(80);
    if (list->AddSaveObject(product) != kSaveOK) return {};
    return CloseList(list);
  }
  // A customer file written by a document without a window, as an import
  // writes one; `fill` adds the records.
  CCustWindow* Open(const fs::path& path) {
    plat::PushFileDialogAnswer(plat::FileDialogAnswer::Choose(path));
    RunWith([] { PostCommandKey('O'); });
    for (CCustInfo* doc : CustomerDocs())
      if (doc->GetFile()) {
        plat::FSSpec spec{};
        doc->GetFile()->GetFSSpec(&spec);
        fs::path opened;
        plat::FSSpecToPath(spec, &opened);
        std::error_code ec;
        if (fs::equivalent(opened, path, ec)) return dynamic_cast<CCustWindow*>(doc->GetWindow());
      }
    return nullptr;
  }
  std::vector<CCustInfo*> CustomerDocs() {
    std::vector<CCustInfo*> found;
    CPtrArray<CDirector>* all = gApplication->GetDirectors();
    for (long i = 1; all && i <= all->GetNumItems(); ++i)
      if (auto* doc = static_cast<CCustInfo*>(all->NthItem(i)->GetBasedOn(kClassCCustInfo))) found.push_back(doc);
    return found;
  }
  // The window in front, its History page clicked; its history.
  CCustHistory* HistoryOf(CCustWindow* window) {
    window->Select();
    Drain();
    Point tab{};
    if (!PageTabPoint(window, kCustHistoryPage, &tab)) return nullptr;
    Click(tab);
    return dynamic_cast<CCustHistory*>(window->GetLink()->GetHistoryPane());
  }
  // The menu item of `command` picked with the mouse, as the menu bar
  // offers it now.
  void PickCommand(long command) {
    short menu = 0, item = 0;
    plat::MenuRef ref = nullptr;
    TheMenuBarLayer().UpdateAllMenus();
    gBartender->FindMenuItem(command, &menu, &ref, &item);
    if (!ref || item <= 0) {
      ADD_FAILURE() << "no menu item for " << command;
      return;
    }
    EXPECT_TRUE(plat::IsMenuItemEnabled(ref, item)) << "command " << command;
    RunWith([menu, item] { PickMenuItem(menu, item); });
  }
  static std::vector<std::string> Listed(CCustHistory* history) {
    std::vector<std::string> names;
    for (long n = 1; n <= history->NumCustObjects(); ++n)
      names.push_back(S(GetSortData(history->NthCustObject(n)).name));
    return names;
  }
  // The middle of a record's row, on the screen.
  static Point RowPoint(CCustHistory* history, CDBResObject* record) {
    return uitest::Centre(uitest::CellOnScreen(history->GetTable(), Point{short(history->CustObjectOffset(record)), 1}));
  }
};

TEST_F(HistoryDriveTest, AHistoryIsOpenedFilteredAddedToConvertedCopiedAndSaved) {
  const fs::path listPath = MakeList();
  ASSERT_FALSE(listPath.empty()) << Said();
  std::ofstream((home / "plan.txt").string()) << "plan";
  const fs::path harbourPath = SaveFilledCustomer(home, "Harbour Tiles", [&](CCustomer* customer) {
    for (auto [notes, date] : {std::pair{"Call about tiles", Date(2026, 6, 3) + 86'399},
                               std::pair{"Send samples", Date(2026, 6, 4) + 1},
                               std::pair{"Visit the site", Date(2026, 5, 20)}}) {
      CMemo* memo = customer->AddNewMemo();
      memo->SetNotes(notes);
      memo->SetDate(date);
    }
    CQuoteHeader* roof = customer->AddNewQuoteHeader();
    roof->SetName("Roof");
    roof->SetDueDate(Date(2026, 7, 1));
    roof->SetStillActive(true);
    auto* porch = new CInvoiceHeader;
    porch->SetName("Porch");
    porch->SetStartDate(Date(2026, 1, 10));
    porch->AddNewStage();
    customer->AppendInvoiceHeader(porch);
    auto* mail = new CEMail;
    mail->SetSubject("Delivery dates");
    mail->SetSentDate(Date(2026, 2, 1));
    mail->SetSalesmanNum(CMultiUserDoc::LocalUserNumber());
    mail->SetAction(kEMailSent);
    auto* from = new CEMailAddress;
    from->SetEMail("office@harbour.example");
    mail->SetFromAddress(from);
    customer->GetEMailList(false)->Append(mail);
    plat::FSSpec plan{};
    (void)plat::PathToFSSpec(home / "plan.txt", &plan);
    customer->GetDocLinkList()->Append(new CFileLink(&plan));
  });
  ASSERT_FALSE(harbourPath.empty());

  // The office numbers its invoices, and this user takes the numbers.
  CPricePrefsBase* numbering = quote->GetPropsDoc()->GetPricePrefs();
  ASSERT_NE(numbering, nullptr);
  gUserPrefs->SetPrefAttr(2, 0x4000, true);
  // Quotes that become invoices are kept.
  gUserPrefs->SetPrefAttr(1, 512, true);

  // The price list at the right, the customer's window at the left on its
  // History page.
  Open(listPath);
  std::vector<CPriceList*> lists = OpenLists();
  ASSERT_EQ(lists.size(), 1u) << Said();
  CPriceList* list = lists[0];
  auto* listWindow = dynamic_cast<CPriceListWind*>(list->GetListWindow());
  ASSERT_NE(listWindow, nullptr);
  list->GetWindow()->Move(440, 420);
  list->GetWindow()->ChangeSize(350, 170);
  CCustWindow* window = Open(harbourPath);
  ASSERT_NE(window, nullptr) << Said();
  window->Move(4, 60);
  window->ChangeSize(790, 530);
  CCustHistory* history = HistoryOf(window);
  ASSERT_NE(history, nullptr);
  const std::vector<std::string> everything = Listed(history);
  ASSERT_EQ(everything.size(), 7u) << Said();

  // The summary button opens every row.
  ClickView(history->GetSummaryButton());
  for (long n = 0; n < history->NumCustObjects(); ++n) {
    auto* row = static_cast<CHistObject*>(history->GetDisplayList()->NthItem(n + 1));
    EXPECT_TRUE(row->IsOpen()) << S(GetSortData(row->GetRecord()).name);
    // Open quotes, invoices and memos show more lines; a link and a message
    // without text keep one.
    const unsigned short kind = row->GetRecord()->GetBlockStart();
    if (kind == kHistKindQuote || kind == kHistKindInvoice || kind == kHistKindMemo) {
      EXPECT_GT(history->GetTable()->GetRowHeight(n), CHistoryTable::kRowHeight);
    }
  }
  Snap(window, "vq-history-drive-open.png");

  // Filter…: only memos, dated 3 June to 3 June: the memo of 3 June
  // 23:59:59 and not the one of 4 June.
  user.answers.push_back([](CWindow* dialog) {
    for (short box : {4, 5, 6, 7, 8}) {
      auto* pane = dynamic_cast<CPane*>(dialog->FindViewByID(box));
      ASSERT_NE(pane, nullptr) << "item " << box;
      PostClick(uitest::PaneCentreOnScreen(pane));
    }
  });
  user.answers.push_back([](CWindow* dialog) {
    // The dates are set as the field's arrows leave them; typing them
    // would depend on the machine's date order.
    for (short item : {9, 10}) {
      auto* field = dynamic_cast<CTimeBaseMgr*>(dialog->FindViewByID(item));
      ASSERT_NE(field, nullptr) << "item " << item;
      field->SetValue(Date(2026, 6, 3) + 12 * 3600);
    }
    DialogAnswerer::PostKey('\r');
  });
  PickCommand(kCmdFilter);
  EXPECT_EQ(Listed(history), std::vector<std::string>{"Call about tiles"}) << Said();

  // Show All lists everything again.
  PickCommand(kCmdShowAll);
  std::vector<std::string> all = Listed(history);
  std::sort(all.begin(), all.end());
  std::vector<std::string> before = everything;
  std::sort(before.begin(), before.end());
  EXPECT_EQ(all, before);

  // New ▸ Quote (its key '3'): a new quote's row, selected, in the quote
  // pane.
  Click(RowPoint(history, history->NthCustObject(1)));
  RunWith([] { PostCommandKey('3'); });
  ASSERT_EQ(history->NumCustObjects(), 8) << Said();
  auto* added = dynamic_cast<CQuoteHeader*>(history->GetShownObject());
  ASSERT_NE(added, nullptr) << "the new quote is shown";
  EXPECT_EQ(history->GetTable()->SelectedRow(), history->CustObjectOffset(added));
  auto* quotePane = dynamic_cast<CCustQuoteDisplay*>(history->GetCurrentPane());
  ASSERT_NE(quotePane, nullptr);
  EXPECT_EQ(quotePane->GetCurrentHeader(), added);

  // The drill dropped on the quote's row from the price list.
  list->GetWindow()->Select();
  Drain();
  CPriceListPane* products = listWindow->GetProductTable();
  const long drillRow = products->GetDisplayList()->Offset(list->FindByCode("DRL"));
  ASSERT_GE(drillRow, 0);
  Drag(products, short(drillRow), 1, RowPoint(history, added));
  CCustInfo* harbour = nullptr;
  for (CCustInfo* doc : CustomerDocs())
    if (doc->GetWindow() == window) harbour = doc;
  ASSERT_NE(harbour, nullptr);
  EXPECT_EQ(Codes(harbour->GetCustObject()->FindQuote(added)), std::vector<std::string>{"DRL"}) << Said();
  const std::string quoteName = S(added->GetName());

  // Quote to Invoice, the order number typed: an invoice row with the
  // office's next number; the quote kept, inactive and struck through.
  window->Select();
  Drain();
  Click(RowPoint(history, added));
  user.answers.push_back(DialogAnswerer::Type("PO-17"));
  PickCommand(kCmdQuoteToInvoice);
  CInvoiceHeader* made = nullptr;
  for (long n = 1; n <= history->NumCustObjects(); ++n)
    if (auto* invoice = dynamic_cast<CInvoiceHeader*>(history->NthCustObject(n));
        invoice && S(invoice->GetOrdNumber()) == "PO-17")
      made = invoice;
  ASSERT_NE(made, nullptr) << Said();
  // The question names the quote, or says "this quote" when it has no name.
  ASSERT_FALSE(user.met_.empty());
  EXPECT_EQ(user.met_.back().message, quoteName.empty() ? std::string("Order number for this quote:")
                                                        : "Order number for \u201C" + quoteName + "\u201D:");
  // The number the office gave last.
  std::string nextNumber = std::to_string(numbering->GetLastInvoiceNum());
  if (numbering->GetNumberWidth() > short(nextNumber.size()))
    nextNumber.insert(0, std::size_t(numbering->GetNumberWidth()) - nextNumber.size(), '0');
  EXPECT_EQ(S(made->GetInvNumber()), nextNumber);
  EXPECT_EQ(made->GetNumStages(), 1);
  EXPECT_GE(history->CustObjectOffset(added), 0) << "the quote stays listed";
  EXPECT_FALSE(added->GetStillActive());
  Snap(window, "vq-history-drive-invoiced.png");

  // File › Save; the file read afresh holds what the window showed.
  RunWith([] { PostCommandKey('S'); });
  {
    StoredCustomer stored = ReadBackCustomer(harbourPath);
    ASSERT_NE(stored.customer, nullptr);
    CObjectList* quotes = stored.customer->GetQuoteHeaderList();
    CObjectList* invoices = stored.customer->GetInvoiceHeaderList();
    ASSERT_EQ(quotes->GetNumItems(), 2);
    ASSERT_EQ(invoices->GetNumItems(), 2);
    CQuoteHeader* kept = nullptr;
    for (long i = 1; i <= quotes->GetNumItems(); ++i)
      if (auto* q = static_cast<CQuoteHeader*>(quotes->NthItem(i)); S(q->GetName()) == quoteName) kept = q;
    ASSERT_NE(kept, nullptr);
    EXPECT_FALSE(kept->GetStillActive());
    CInvoiceHeader* invoice = nullptr;
    for (long i = 1; i <= invoices->GetNumItems(); ++i)
      if (auto* h = static_cast<CInvoiceHeader*>(invoices->NthItem(i)); S(h->GetOrdNumber()) == "PO-17") invoice = h;
    ASSERT_NE(invoice, nullptr);
    EXPECT_EQ(S(invoice->GetInvNumber()), nextNumber);
    EXPECT_EQ(Codes(dynamic_cast<CQuoteObject*>(invoice->GetBindersObject())), std::vector<std::string>{"DRL"});
    EXPECT_EQ(stored.customer->GetMemoList()->GetNumItems(), 3);
  }

  // The stored quote copied from its row with Edit › Copy, and pasted with
  // Edit › Paste on the History page of another customer's window: a new
  // quote row there, shown, with the drill.
  const fs::path bayPath = SaveFilledCustomer(home, "Bay Stores", [](CCustomer*) {});
  ASSERT_FALSE(bayPath.empty());
  window->Select();
  Drain();
  // Saving may have put fresh copies of the records in the list.
  CQuoteHeader* saved = nullptr;
  for (long n = 1; n <= history->NumCustObjects(); ++n)
    if (auto* q = dynamic_cast<CQuoteHeader*>(history->NthCustObject(n));
        q && q->GetBlockStart() == kHistKindQuote && S(q->GetName()) == quoteName)
      saved = q;
  ASSERT_NE(saved, nullptr);
  // The list is short beside the invoice pane: the arrow keys walk the
  // selection up to the quote's row.
  for (int step = 0; step < 20 && history->GetTable()->SelectedRow() > history->CustObjectOffset(saved); ++step)
    RunWith([] { DialogAnswerer::PostKey(kUpArrow, kUpArrowCode); });
  ASSERT_EQ(history->GetShownObject(), saved) << Said();
  PickCommand(cmdCopy);
  CCustWindow* bayWindow = Open(bayPath);
  ASSERT_NE(bayWindow, nullptr) << Said();
  bayWindow->Move(40, 90);
  bayWindow->ChangeSize(700, 480);
  CCustHistory* bayHistory = HistoryOf(bayWindow);
  ASSERT_NE(bayHistory, nullptr);
  ASSERT_EQ(bayHistory->NumCustObjects(), 0);
  PickCommand(cmdPaste);
  ASSERT_EQ(bayHistory->NumCustObjects(), 1) << Said();
  auto* pasted = dynamic_cast<CQuoteHeader*>(bayHistory->NthCustObject(1));
  ASSERT_NE(pasted, nullptr);
  EXPECT_NE(pasted, saved);
  EXPECT_EQ(S(pasted->GetName()), quoteName);
  EXPECT_EQ(bayHistory->GetShownObject(), pasted);
  CCustInfo* bay = nullptr;
  for (CCustInfo* doc : CustomerDocs())
    if (doc->GetWindow() == bayWindow) bay = doc;
  ASSERT_NE(bay, nullptr);
  EXPECT_EQ(bay->GetCustObject(), pasted->GetCustomerOrNull());
  EXPECT_EQ(Codes(pasted->GetBindersObject()), std::vector<std::string>{"DRL"});
  EXPECT_NE(pasted->GetBindersObject(), saved->GetBindersObject());
  EXPECT_EQ(Codes(saved->GetBindersObject()), std::vector<std::string>{"DRL"}) << "the source keeps its own";
  Snap(bayWindow, "vq-history-drive-pasted.png");

  // File › Save in each window; both files read afresh hold the quote.
  RunWith([] { PostCommandKey('S'); });
  window->Select();
  Drain();
  RunWith([] { PostCommandKey('S'); });
  for (const fs::path& path : {harbourPath, bayPath}) {
    SCOPED_TRACE(path.filename().string());
    StoredCustomer stored = ReadBackCustomer(path);
    ASSERT_NE(stored.customer, nullptr);
    CObjectList* quotes = stored.customer->GetQuoteHeaderList();
    CQuoteHeader* copy = nullptr;
    for (long i = 1; i <= quotes->GetNumItems(); ++i)
      if (auto* q = static_cast<CQuoteHeader*>(quotes->NthItem(i)); S(q->GetName()) == quoteName) copy = q;
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(Codes(dynamic_cast<CQuoteObject*>(copy->GetBindersObject())), std::vector<std::string>{"DRL"});
    EXPECT_EQ(quotes->GetNumItems(), path == bayPath ? 1 : 2);
  }
}

// Every icon a history row draws at 16 pixels has a form of that size:
// the invoice's had only its 32-pixel form, which shrank to stray dots.
TEST_F(HistoryDriveTest, EveryIconOfAHistoryRowHasASixteenPixelForm) {
  const struct {
    short id;
    const char* what;
  } icons[] = {{1031, "quote"},   {1030, "invoice"},    {1033, "memo"},     {1036, "call sheet"},
               {154, "e-mail"},   {1012, "link"},       {1080, "due"},      {2050, "done"},
               {1100, "future"},  {1110, "deadline"},   {1130, "meeting"},  {1060, "row closed"},
               {1061, "row open"}};
  for (const auto& icon : icons) {
    plat::IconFamily family;
    ASSERT_TRUE(plat::GetIconFamily(icon.id, &family)) << icon.what;
    EXPECT_TRUE(!family.small1.empty() || !family.small8.empty()) << icon.what << " (" << icon.id << ")";
  }
}

}  // namespace history_drive_test
}  // namespace programtest
