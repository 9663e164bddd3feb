// A customer's invoice driven as a user drives it, with posted clicks and
// keys only: opened from File › Open, found on the History page, looked at
// through the switcher's views, its picking list narrowed to one supplier,
// its bundles split, supplier orders previewed and cancelled, and the
// invoice itself printed to a PDF; the file keeps the one change made.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/main/CQuoteApp.h"
#include "contacts/records/CCustInfo.h"
#include "contacts/records/CCustomer.h"
#include "contacts/window/CCustHistory.h"
#include "contacts/window/CCustInvoiceDisplay.h"
#include "contacts/window/CCustWindow.h"
#include "contacts/window/CHistoryTable.h"
#include "contacts/window/CTemplInvoice.h"
#include "contacts/window/CTemplQuote.h"
#include "framework/app/AppGlobals.h"
#include "framework/documents/CDocument.h"
#include "platform/dialogs/StandardFile.h"
#include "platform/draw/Screen.h"
#include "platform/events/Events.h"
#include "platform/files/Files.h"
#include "platform/menus/Menus.h"
#include "platform/print/Printing.h"
#include "prefs/CUserPrefs.h"
#include "platform/windows/Windows.h"
#include "quotes/records/CBinderQuote.h"
#include "quotes/records/CInvoice.h"
#include "quotes/records/CInvoiceEntry.h"
#include "quotes/records/CInvoiceHeader.h"
#include "quotes/records/CPageQuote.h"
#include "quotes/records/CPickSupplier.h"
#include "quotes/window/CInvoiceFirstPage.h"
#include "quotes/window/CPickingTable.h"
#include "tests/app/main/DriveHelpers.h"
#include "tests/app/main/OwnCustomerFiles.h"
#include "tests/app/main/QuoteStartFixture.h"
#include "tests/platform/print/PrintFixture.h"
#include "tests/quotes/records/QuoteBodyFixture.h"
#include "ui/controls/C7IconButton.h"
#include "ui/controls/CBroadcastPop.h"
#include "ui/controls/CPageSwitcher.h"
#include "ui/controls/CPopupMenu.h"
#include "ui/controls/CTEMPLFarm.h"
#include "ui/text/CTabbedPanel.h"
#include "ui/text/CToggleSwitcher.h"
#include "ui/text/PagedClassIds.h"
#include "util/files/FileRefs.h"

namespace programtest {
namespace invoice_drive_test {

namespace fs = std::filesystem;

std::string S(const CString& s) { return static_cast<const char*>(s); }

// What the invoice holds that a split-bundles switch must leave alone (it
// regroups the picking list, which keeps every line).
struct InvoiceContent {
  std::string name;
  long stages = 0;
  std::vector<std::string> lines;  // code, name, quantity and stage quantities
  long picked = 0;  // the lines in the picking list, whatever their groups
  bool operator==(const InvoiceContent&) const = default;
};

InvoiceContent ContentOf(CInvoiceHeader* header, CInvoice* body) {
  InvoiceContent out;
  out.name = S(header->GetName());
  out.stages = header->GetNumStages();
  CBinderQuote* binder = body->GetBinder();
  for (long p = 1; p <= binder->GetNumItems(); ++p) {
    CObjectList* page = binder->GetPage(p);
    for (long i = 1; i <= page->GetNumItems(); ++i) {
      auto* line = dynamic_cast<CInvoiceEntry*>(page->NthItem(i));
      if (!line) continue;
      std::string text = S(line->GetProdCode()) + " " + S(line->GetName()) + " " + std::to_string(line->GetQty());
      for (short s = 1; s <= out.stages; ++s) text += " " + std::to_string(line->GetStageQuantity(s));
      out.lines.push_back(text);
    }
  }
  for (long n = 1; n <= body->GetPickingList()->GetNumItems(); ++n) out.picked += body->GetNthSupplier(n)->GetNumLines();
  return out;
}

class InvoiceDriveTest : public CustomerDriveTest {
 protected:
  void SetUp() override {
    CustomerDriveTest::SetUp();
    FirstRun();
    ASSERT_EQ(Start(), 0) << Said();
    gStartupActionsDone = true;
    CustomerPagesApart();
    pdfs = printtest::NewPrintFolder("vq-invoice-drive");
    ASSERT_FALSE(pdfs.empty());
    printtest::UseNoPrinters();
  }
  void TearDown() override {
    plat::SetPopUpMenuHook(nullptr);
    plat::ClearFileDialogScript();
    plat::ClearPrintScript();
    plat::SetPrintSpooler({});
    quote = nullptr;
    app.reset();
    CQuoteApp::DisposePendingLists();
    std::error_code ec;
    if (!pdfs.empty()) fs::remove_all(pdfs, ec);
    CustomerDriveTest::TearDown();
  }
  // File › Print as the menu sends it to the focus. While an invoice is
  // shown, Print carries the output plug-ins' submenu, which takes its
  // command key.
  void ChoosePrint(long command = cmdPrint) {
    RunWith([command] {
      try {
        gGopher->DoCommand(command);
      } catch (const CException& e) {
        ADD_FAILURE() << "print failed with " << e.Code();
      }
    });
  }
  // The stored invoice's header and its body, read from the file.
  static std::pair<CInvoiceHeader*, CInvoice*> StoredInvoice(CCustomer* customer) {
    CObjectList* headers = customer->GetInvoiceHeaderList();
    if (!headers || headers->GetNumItems() != 1) return {nullptr, nullptr};
    auto* header = static_cast<CInvoiceHeader*>(headers->NthItem(1));
    return {header, dynamic_cast<CInvoice*>(header->GetBindersObject())};
  }

  fs::path pdfs;
};

TEST_F(InvoiceDriveTest, AnInvoiceOpenedFromItsCustomerShowsItsViewsPrintsAndKeepsOnlyTheSplitBundlesChange) {
  const fs::path path = home / "Workshop Supplies.cus";
  {
    quotebody::QuoteBodyFixture records;
    records.Build();
    CCustomer& customer = records.customer;
    customer.SetDataDepth(kCustDepthFull);
    customer.SetName("Workshop Supplies");
    if (customer.GetNumAddresses() == 0) customer.GetNewAddress();
    records.invoice->SetResState(kResStateChanged, 0);
    // Written by a document without a window that leaves the customer to
    // its maker, as an import writes one.
    CCustInfo writer(&customer, kLoadMaskFull, 0, 1, 0);
    writer.SetChanged(true);
    // Saved straight into its file: a new customer's save would ask where.
    plat::FSSpec spec{};
    plat::PathToFSSpec(path, &spec);
    ASSERT_TRUE(writer.DoSaveAs(&spec)) << Said();
    // A quiet document writes the customer's own records and leaves the
    // bodies alone: the body follows its header's stored id and goes
    // through the record-by-record save a window's save runs.
    records.invoice->SetElementID(records.invoiceHeader->GetDBElementID());
    ASSERT_TRUE(writer.SaveQuoteOrInvoice(records.invoice)) << Said();
  }
  ASSERT_TRUE(fs::exists(path));
  InvoiceContent before;
  {
    StoredCustomer stored = ReadBackCustomer(path);
    ASSERT_NE(stored.customer, nullptr);
    auto [header, body] = StoredInvoice(stored.customer);
    ASSERT_NE(body, nullptr) << "the invoice's body is stored with its customer" << Said();
    before = ContentOf(header, body);
    EXPECT_FALSE(body->GetPickSplitBundles());
  }
  ASSERT_EQ(before.picked, 3);
  ASSERT_EQ(before.lines.size(), 3u);

  // File › Open, the History page, the invoice's row.
  plat::PushFileDialogAnswer(plat::FileDialogAnswer::Choose(path));
  RunWith([] { PostCommandKey('O'); });
  CCustWindow* window = OnlyCustomerWindow();
  ASSERT_NE(window, nullptr) << Said();
  window->Select();
  RunWith([] {});
  ClickPage(window, kCustHistoryPage);
  ASSERT_EQ(window->GetPageNum(), kCustHistoryPage);
  auto* history = dynamic_cast<CCustHistory*>(window->GetLink()->GetHistoryPane());
  ASSERT_NE(history, nullptr);
  CInvoiceHeader* header = nullptr;
  for (long n = 1; n <= history->NumCustObjects(); ++n)
    if (auto* h = dynamic_cast<CInvoiceHeader*>(history->NthCustObject(n))) header = h;
  ASSERT_NE(header, nullptr) << "the invoice is listed";
  const long row = history->CustObjectOffset(header);
  Click(uitest::Centre(uitest::CellOnScreen(history->GetTable(), Point{short(row), 1})));
  ASSERT_EQ(history->GetShownObject(), header);
  auto* pane = dynamic_cast<CCustInvoiceDisplay*>(history->GetCurrentPane());
  ASSERT_NE(pane, nullptr) << "the invoice pane shows the invoice";
  ASSERT_EQ(pane->GetCurrentHeader(), header);
  CInvoiceFirstPage* first = pane->GetInvoiceFirstPage();
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->IsVisible());
  ASSERT_NE(first->GetStagePopup(), nullptr);
  EXPECT_TRUE(first->GetStagePopup()->IsVisible());
  EXPECT_EQ(first->GetStagePopup()->GetMenu()->GetNumItems(), 2) << "one item per stage";
  Snap(window, "vq-invoice-first-page.png");

  // The switcher's forward arrow, twice: the lines, then the picking list.
  CPageSwitcher* switcher = history->GetPageSwitcher();
  ASSERT_NE(switcher, nullptr);
  ClickView(switcher->GetForwardButton());
  ASSERT_EQ(switcher->GetAbsValue(), kInvoiceLinesView);
  ClickView(switcher->GetForwardButton());
  ASSERT_EQ(switcher->GetAbsValue(), kInvoicePickingView);
  CTemplInvoice* manager = pane->GetInvoiceManager();
  EXPECT_EQ(manager->GetTemplateMode(), kInvoiceModeSupplierOrders);
  EXPECT_TRUE(pane->GetSupplierPanel()->IsVisible());
  EXPECT_TRUE(pane->GetPickingArea()->IsVisible());
  EXPECT_EQ(pane->GetPickingTable()->GetShownSupplier(), CPickingTable::kAllSuppliers);
  Snap(window, "vq-invoice-picking-all.png");

  // Bolt from the supplier popup.
  CBroadcastPop* popup = pane->GetSupplierPop();
  ASSERT_NE(popup, nullptr);
  ASSERT_EQ(popup->GetMenu()->GetNumItems(), 4);
  ASSERT_EQ(popup->GetMenu()->GetItemString(4), "Bolt");
  plat::SetPopUpMenuHook([](plat::MenuRef menu, const Rect& frame) {
    const Point at = uitest::Centre(plat::MenuItemRect(menu, 4, frame));
    plat::ScriptMouse({{at, true}, {at, false}});
  });
  ClickView(popup);
  plat::SetPopUpMenuHook(nullptr);
  EXPECT_EQ(popup->GetMenu()->GetHighlightSelection(), 4);
  EXPECT_EQ(pane->GetPickingTable()->GetShownSupplier(), 2) << "Bolt only";

  // The split-bundles button changes the invoice's option.
  C7IconButton* split = pane->GetSplitBundlesButton();
  ASSERT_NE(split, nullptr);
  ClickView(split);
  CInvoice* body = pane->GetLoadedInvoice();
  ASSERT_NE(body, nullptr);
  EXPECT_TRUE(body->GetPickSplitBundles());
  EXPECT_TRUE(split->GetState());
  Snap(window, "vq-invoice-picking-bolt.png");

  // File › Print in supplier-order mode: the preview, titled with the
  // invoice's name; Cancel. Nothing is saved for supplier orders.
  const auto written = fs::last_write_time(path);
  const std::size_t met = user.met_.size();
  user.answers.push_back(DialogAnswerer::Escape());
  ChoosePrint();
  ASSERT_EQ(user.met_.size(), met + 1) << Said();
  EXPECT_EQ(user.met_.back().title, "Workshop order");
  EXPECT_EQ(fs::last_write_time(path), written);
  EXPECT_EQ(OnlyCustomerWindow(), window);

  // Back on the lines, Print: the preview's OK, then the print dialog
  // prints to a PDF.
  ClickView(switcher->GetBackButton());
  ASSERT_EQ(switcher->GetAbsValue(), kInvoiceLinesView);
  EXPECT_EQ(manager->GetTemplateMode(), kInvoiceModeInvoice);
  // The quote preview command shows the invoice's preview too; Cancel
  // saves and prints nothing.
  user.answers.push_back(DialogAnswerer::Escape());
  ChoosePrint(cmdQuotePreview);
  ASSERT_EQ(user.met_.size(), met + 2) << Said();
  EXPECT_EQ(user.met_.back().title, "Workshop order");
  EXPECT_EQ(fs::last_write_time(path), written);
  const fs::path pdf = pdfs / "invoice.pdf";
  plat::ScriptPrintDialog({.accept = true, .pdfPath = pdf.string()});
  user.answers.push_back([](CWindow*) { DialogAnswerer::PostKey('\r'); });
  ChoosePrint();
  ASSERT_TRUE(fs::exists(pdf)) << Said();
  const std::string text = PdfText(pdf);
  for (const char* expected : {"Order", "A-100", "Widget", "A-200", "Gadget", "B-300", "Bolt pack"})
    EXPECT_NE(text.find(expected), std::string::npos) << expected << " in:\n" << text;

  // The changed invoice was saved before it printed: the file holds the
  // option and nothing else changed.
  StoredCustomer stored = ReadBackCustomer(path);
  ASSERT_NE(stored.customer, nullptr);
  auto [storedHeader, storedBody] = StoredInvoice(stored.customer);
  ASSERT_NE(storedBody, nullptr);
  EXPECT_TRUE(storedBody->GetPickSplitBundles());
  EXPECT_EQ(ContentOf(storedHeader, storedBody), before);
}

}  // namespace invoice_drive_test
}  // namespace programtest
