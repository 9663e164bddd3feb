// The lists of an office that has grown, driven as a user drives them: a
// price list of 100,000 products, a customer's history of 40,000 entries
// and a contact list of 40,000 customers, each opened in the running
// program, taken to its end with the End key, its last row shown on the
// screen and selected by a click. The files are written in the fixture
// through the documents' own record writing, one hold of the file for all
// the records, since the test is of the lists, not of making them.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <filesystem>
#include <string>
#include <vector>

#include "app/main/CQuoteApp.h"
#include "app/office/OfficeFolderScan.h"
#include "contacts/CCustListPane.h"
#include "contacts/records/CAddress.h"
#include "contacts/records/CContactList.h"
#include "contacts/records/CCustGroupDoc.h"
#include "contacts/records/CCustomerSummary.h"
#include "contacts/records/CCustInfo.h"
#include "contacts/records/CCustomer.h"
#include "contacts/records/CMemo.h"
#include "contacts/window/CCustHistory.h"
#include "contacts/window/CCustWindow.h"
#include "contacts/window/CHistoryTable.h"
#include "documents/shared/CMultiUserDoc.h"
#include "documents/shared/CSubFileRec.h"
#include "framework/app/AppGlobals.h"
#include "framework/menus/BartenderLayer.h"
#include "framework/menus/CBartender.h"
#include "framework/documents/CFile.h"
#include "framework/views/CPanorama.h"
#include "framework/views/CScrollBar.h"
#include "framework/views/CScrollPane.h"
#include "framework/windows/CWindow.h"
#include "platform/dialogs/StandardFile.h"
#include "platform/draw/Screen.h"
#include "platform/events/Events.h"
#include "platform/files/Files.h"
#include "platform/menus/Menus.h"
#include "products/records/CPriceList.h"
#include "products/records/CPriceObject.h"
#include "products/window/CPriceListPane.h"
#include "products/window/CPriceListWind.h"
#include "store/objects/CObjectList.h"
#include "store/recordfile/CRecordFile.h"
#include "store/recordfile/RecordFailure.h"
#include "store/stream/CDBStream.h"
#include "tests/app/main/DriveHelpers.h"
#include "tests/app/main/QuoteStartFixture.h"
#include "tests/ui/dialogs/ScreenPoints.h"
#include "ui/menus/CWindowMenu.h"
#include "ui/tables/CTable.h"
#include "util/dates/DateTime.h"

namespace programtest {
namespace large_lists_drive_test {

namespace fs = std::filesystem;

// The End key as the keyboard sends it.
constexpr char kEndChar = 4;

// "P-000001" and so on: the numbers keep their order as text too.
std::string Numbered(const char* prefix, long n) {
  char text[32];
  std::snprintf(text, sizeof text, "%s%06ld", prefix, n);
  return text;
}

class LargeListsDriveTest : public PriceListDriveTest {
 protected:
  void SetUp() override {
    PriceListDriveTest::SetUp();
    if (HasFatalFailure()) return;
    CustomerPagesApart();
  }

  // The End key pressed with the table as the target, then a click in the
  // middle of the last row's `column`. The last row must lie wholly in the
  // table's aperture, on the screen, and be selected afterwards alone.
  void EndThenClickLastRow(CTable* table, short column, const char* png) {
    ASSERT_TRUE(table->BecomeGopher(true));
    RunWith([] { DialogAnswerer::PostKey(kEndChar, kEndKey); });
    static_cast<CWindow*>(table->GetWindow())->Update();
    long extentH = 0, extentV = 0, spanH = 0, spanV = 0;
    table->GetExtent(&extentH, &extentV);
    table->GetFrameSpan(&spanH, &spanV);
    LongPt at{};
    table->GetPosition(&at);
    EXPECT_EQ(at.v, std::max(0L, extentV - spanV)) << "scrolled to the end";

    const long last = table->GetRowCount() - 1;
    const Rect cell = uitest::CellOnScreen(table, TableCell{last, column});
    LongRect aperture;
    table->GetAperture(&aperture);
    const Rect shown = uitest::OnScreen(table, aperture);
    ASSERT_GE(cell.top, shown.top) << "the last row is in view";
    ASSERT_LE(cell.bottom, shown.bottom) << "the last row is in view";
    // Clear of the horizontal bar, which draws over nothing of it.
    if (CScrollBar* bar = table->GetScrollPane() ? table->GetScrollPane()->GetHorizBar() : nullptr) {
      LongRect barFrame;
      bar->GetFrame(&barFrame);
      const Rect barShown = uitest::OnScreen(bar, barFrame);
      EXPECT_LE(cell.bottom, barShown.top) << "the last row ends above the horizontal bar";
      EXPECT_LE(shown.bottom, barShown.top) << "the rows' aperture ends above the horizontal bar";
    }
    Click(uitest::Centre(cell));
    TableCell selected{0, 0};
    // The first selected row from the top is the last row: it alone.
    ASSERT_TRUE(table->GetSelect(true, &selected)) << "a click on the last row selects it";
    EXPECT_EQ(selected.v, last);
    Snap(static_cast<CWindow*>(table->GetWindow()), png);
  }
};

TEST_F(LargeListsDriveTest, APriceListOf100000ProductsShowsAndSelectsItsLastProduct) {
  constexpr long kProducts = 100'000;
  const fs::path path = home / "Tiles";
  {
    // A new list saved, then its products written as records under one
    // hold of the file, with ids of their own.
    CPriceList list;
    list.SetBuildsWindow(false);
    list.SetHidden(true);
    plat::FSSpec spec{};
    (void)plat::PathToFSSpec(path, &spec);
    ASSERT_TRUE(list.DoSaveAs(&spec));
    list.OpenSharedFile(plat::fsRdWrPerm);
    for (long n = 1; n <= kProducts; ++n) {
      CPriceObject product;
      product.SetProdCode(Numbered("P-", n).c_str());
      product.SetName(Numbered("Roof tile ", n).c_str());
      product.SetCost(1.25 + double(n % 400) / 100.0);
      list.Add1Object(&product, n + 1, false);
    }
    list.CloseSharedFile();
  }

  plat::PushFileDialogAnswer(plat::FileDialogAnswer::Choose(path));
  RunWith([] { PostCommandKey('O'); });
  std::vector<CPriceList*> lists = OpenLists();
  ASSERT_EQ(lists.size(), 1u) << Said();
  CPriceList* list = lists[0];
  ASSERT_EQ(list->GetProdList()->GetNumItems(), kProducts);
  auto* wind = dynamic_cast<CPriceListWind*>(list->GetListWindow());
  ASSERT_NE(wind, nullptr);
  list->GetWindow()->Select();
  RunWith([] { gGopher->DoCommand(kPriceListPageCommands[kPriceListPageProducts]); });
  CPriceListPane* products = wind->GetProductTable();
  ASSERT_NE(products, nullptr);
  ASSERT_EQ(products->GetDisplayList()->GetNumItems(), kProducts) << "every product is listed";
  ASSERT_EQ(products->GetRowCount(), kProducts) << "every product has its row";

  EndThenClickLastRow(products, 1, "vq-large-price-list-end.png");
  const std::vector<CPriceObject*> chosen = products->GetSelectedProducts();
  ASSERT_EQ(chosen.size(), 1u);
  EXPECT_EQ(std::string(static_cast<const char*>(chosen[0]->GetProdCode())), Numbered("P-", kProducts));
}

TEST_F(LargeListsDriveTest, AHistoryOf40000EntriesShowsAndSelectsItsLastEntry) {
  constexpr long kMemos = 40'000;
  const fs::path path = home / "Harbour Tiles.cus";
  {
    const OSType signature = gSignature;
    gSignature = kCustCreator;
    auto* customer = new CCustomer(false);
    customer->SetDataDepth(kCustDepthFull);
    customer->SetName("Harbour Tiles");
    if (customer->GetNumAddresses() == 0) customer->GetNewAddress();
    customer->SetWholeContact("Ann Smith", 1);
    customer->SetDefaultAddrID(customer->GetAddrIDByIndex(1));
    CCustInfo writer(customer, kLoadMaskFull, 0, 1, 1);
    writer.SetChanged(true);
    plat::FSSpec spec{};
    (void)plat::PathToFSSpec(path, &spec);
    bool saved = writer.DoSaveAs(&spec);
    // Then the memos, done ones, listed newest first: the oldest, memo 1,
    // is the last row. They go in as records of ids chosen here, under one
    // hold of the file: a save would look for a free id among all of them
    // for each one.
    const long long first = LongDateToSeconds(2020, 1, 1);
    writer.OpenSharedFile(plat::fsRdWrPerm);
    for (long n = 1; saved && n <= kMemos; ++n) {
      auto* memo = new CMemo;
      memo->SetDone(1);
      memo->SetNotes(Numbered("Call ", n).c_str());
      memo->SetDate(first + n * 3600);
      memo->SetContainer(customer);
      memo->SetElementID(n + 1);
      customer->GetMemoList()->Append(memo);
      writer.Add1Object(memo, n + 1, false);
    }
    writer.CloseSharedFile();
    gSignature = signature;
    ASSERT_TRUE(saved);
  }

  plat::PushFileDialogAnswer(plat::FileDialogAnswer::Choose(path));
  RunWith([] { PostCommandKey('O'); });
  CCustWindow* window = OnlyCustomerWindow();
  ASSERT_NE(window, nullptr) << Said();
  window->Select();
  Drain();
  Point tab{};
  ASSERT_TRUE(PageTabPoint(window, kCustHistoryPage, &tab));
  Click(tab);
  auto* history = dynamic_cast<CCustHistory*>(window->GetLink()->GetHistoryPane());
  ASSERT_NE(history, nullptr);
  ASSERT_EQ(history->NumCustObjects(), kMemos) << "every entry is listed";
  CTable* table = history->GetTable();
  ASSERT_EQ(table->GetRowCount(), kMemos) << "every entry has its row";

  EndThenClickLastRow(table, 1, "vq-large-history-end.png");
  auto* memo = dynamic_cast<CMemo*>(history->NthCustObject(kMemos));
  ASSERT_NE(memo, nullptr);
  EXPECT_EQ(std::string(static_cast<const char*>(GetSortData(memo).name)), Numbered("Call ", 1));
}

// A contact group file of `count` customers, "Customer 000001" and so on,
// as the contact list reads it: one sub-file record for each customer
// holding a customer file whose summary names it. One customer file is
// saved as the program saves a new customer; each record is a copy of it
// with its summary made afresh from the numbered customer (names of one
// length, so each summary takes the saved one's place byte for byte).
void MakeContactGroup(const fs::path& group, const fs::path& scratch, long count) {
  const OSType signature = gSignature;
  gSignature = kCustCreator;
  const auto makeCustomer = [](CCustomer* customer, long n) {
    customer->SetName(Numbered("Customer ", n).c_str());
    customer->SetContactLast(Numbered("Brown ", n).c_str(), 1);
    customer->SetDefaultAddrID(customer->GetAddrIDByIndex(1));
    customer->GetAddressByIndex(1)->SetTown("Leeds");
  };
  {
    auto* customer = new CCustomer(false);
    CCustInfo doc(customer, kLoadMaskAll, false, true, true);
    makeCustomer(customer, 0);
    plat::FSSpec spec{};
    (void)plat::PathToFSSpec(scratch, &spec);
    ASSERT_TRUE(doc.DoSaveAs(&spec));
  }
  std::vector<unsigned char> image;
  {
    std::ifstream in(scratch, std::ios::binary);
    image.assign(std::istreambuf_iterator<char>(in), {});
  }
  const unsigned char* found = nullptr;
  long summaryLength = 0;
  ASSERT_EQ(FindSubFileSummary(image.data(), long(image.size()), long(image.size()), &found, &summaryLength), 0);
  const std::size_t summaryAt = std::size_t(found - image.data());
  {
    CMultiUserDoc made(0, 0, kGroupFileType);
    made.SetBuildsWindow(false);
    plat::FSSpec spec{};
    (void)plat::PathToFSSpec(group, &spec);
    ASSERT_TRUE(made.DoSaveAs(&spec));
  }
  CRecordFile file;
  FailRecordStatus(file.OpenFile(group.string(), true));
  FailRecordStatus(file.HoldFile(CRecordFile::LockKind::exclusive));
  FailRecordStatus(file.BeginChanges());
  for (long n = 1; n <= count; ++n) {
    CCustomer customer(false);
    makeCustomer(&customer, n);
    CCustomerSummary summary;
    summary.MakeHeader(&customer);
    CDBStream stored(kCurrentMultiVersion);
    summary.StoreDB(&stored);
    ASSERT_EQ(stored.GetStoredLength(), summaryLength) << "customer " << n;
    std::memcpy(image.data() + summaryAt, *stored.GetDBHandle(), std::size_t(summaryLength));
    // The sub-file record's head, then the customer's file as it is.
    CDBStream head(kCurrentMultiVersion);
    CSubFileRec sub;
    sub.CDBResObject::StoreDB(&head);
    ASSERT_EQ(head.GetStoredLength(), kSubFileHeaderBytes);
    ObjRecord record;
    FailRecordStatus(file.MakeNewRecord(&record, kSubFileRecordType, plat::SInt32(0x01000000 + n + 1),
                                        plat::SInt32(kSubFileHeaderBytes + long(image.size()))));
    std::memcpy(*record.data, *head.GetDBHandle(), kSubFileHeaderBytes);
    std::memcpy(*record.data + kSubFileHeaderBytes, image.data(), image.size());
    FailRecordStatus(file.AddRecord(&record));
    ForgetRecord(&record);
  }
  FailRecordStatus(file.CommitChanges());
  FailRecordStatus(file.ReleaseFile());
  gSignature = signature;
}

TEST_F(LargeListsDriveTest, AContactListOf40000CustomersShowsAndSelectsItsLastCustomer) {
  constexpr long kCustomers = 40'000;
  MakeContactGroup(home / "Customers", fs::path(::testing::TempDir()) / "one customer", kCustomers);
  if (HasFatalFailure()) return;
  office::ScanAppFolder(office::kScanFirstUse);

  // Window › Contacts › Contact List: with a group file in the office, the
  // Window menu's item is a menu of the list and the groups. The mouse goes
  // down on the title, along to the item, across into its menu.
  constexpr short kContactsMenuID = 124;
  TheMenuBarLayer().UpdateAllMenus();
  plat::MenuRef window = gBartender->FindMacMenu(kWindowMenuID);
  plat::MenuRef contacts = gBartender->FindMacMenu(kContactsMenuID);
  ASSERT_NE(contacts, nullptr);
  short parent = 0, item = 0;
  for (short i = 1; i <= plat::CountMenuItems(window); ++i)
    if (plat::GetMenuItemHierarchicalID(window, i) == kContactsMenuID) parent = i;
  for (short i = 1; i <= plat::CountMenuItems(contacts); ++i)
    if (plat::GetMenuItemText(contacts, i) == "Contact List") item = i;
  ASSERT_NE(parent, 0) << "the Window menu holds the Contacts menu";
  ASSERT_NE(item, 0) << "the Contacts menu offers the contact list";
  RunWith([&] {
    const Point title = uitest::Centre(plat::MenuTitleRect(kWindowMenuID));
    const Rect frame = plat::MenuFrameBelow(kWindowMenuID);
    const Point along = uitest::Centre(plat::MenuItemRect(window, parent, frame));
    const Rect sub = plat::SubmenuFrame(window, parent, frame);
    const Point at = uitest::Centre(plat::MenuItemRect(contacts, item, sub));
    plat::ScriptMouse({{title, true}, {along, true}, {along, true}, {at, true}, {at, true}, {at, false}});
    plat::PostEvent({.eventClass = plat::kEventClassMouse, .kind = plat::kEventMouseDown, .where = title});
  });
  CContactList* list = ContactList();
  ASSERT_NE(list, nullptr) << Said();
  ASSERT_NE(list->GetWindow(), nullptr);
  auto* pane = dynamic_cast<CCustListPane*>(list->GetTable());
  ASSERT_NE(pane, nullptr);
  ASSERT_EQ(pane->GetDisplayList()->GetNumItems(), kCustomers) << "every customer is listed";
  ASSERT_EQ(pane->GetRowCount(), kCustomers) << "every customer has its row";

  EndThenClickLastRow(pane, 1, "vq-large-contact-list-end.png");
  // The last row's cells tell its customer.
  auto* last = static_cast<CCustomer*>(pane->GetDisplayList()->NthItem(kCustomers));
  const std::string name = static_cast<const char*>(last->GetName());
  EXPECT_EQ(name.rfind("Customer ", 0), 0u) << name;
  bool named = false;
  for (short column = 0; column < pane->GetColCount(); ++column)
    named = named || std::string(static_cast<const char*>(pane->GetRowsColText(kCustomers - 1, column))) == name;
  EXPECT_TRUE(named) << "the last row shows " << name;
}

}  // namespace large_lists_drive_test
}  // namespace programtest
