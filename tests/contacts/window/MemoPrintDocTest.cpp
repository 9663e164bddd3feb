// The memo print-out printed into a PDF as the memo pane prints it: its
// rows in order for a plain memo and a call sheet, the created date only
// with the user's switch, and a call sheet's texts under the titles the
// memo pane shows over them.

#include "contacts/window/CMemoPrintDoc.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/CKeelixApp.h"
#include "contacts/records/CCustomer.h"
#include "contacts/records/CMemo.h"
#include "contacts/records/ContactRecords.h"
#include "documents/office/CPropsDoc.h"
#include "documents/office/CPropsUserList.h"
#include "documents/office/CUser.h"
#include "framework/documents/CPrinter.h"
#include "prefs/CUserPrefs.h"
#include "prefs/PrefsRegistration.h"
#include "tests/layout/records/DisplayPaneReading.h"
#include "tests/platform/print/PrintFixture.h"
#include "tests/ui/UiFixture.h"
#include "util/dates/DateText.h"
#include "util/dates/DateTime.h"

namespace contactswindowtest {
namespace memo_print_test {

// Two distinct user numbers: the memo is written by kDora while kLocalUser is the one logged in,
// so the Salesperson row shows whether the memo's own salesman was looked up or the local user was
// taken.
constexpr unsigned long kLocalUser = 7;
constexpr unsigned long kDora = 12;

// Each test gets an office of two users, a customer with two contacts and a memo that points at
// the second. Tests change the memo and the preference, then compare the text Print returns with
// the expected rows.
class MemoPrintTest : public uitest::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    ASSERT_EQ(plat::LoadResourceFolder(std::string(VQ_SOURCE_DIR) + "/resources"), plat::noErr);
    RegisterContactRecords();
    RegisterPrefsClasses();
    app = std::make_unique<CKeelixApp>();
    props = std::make_unique<CPropsDoc>();
    for (unsigned long n : {kLocalUser, kDora}) {
      auto* user = new CUser(props->Users(), n);
      user->SetName(n == kDora ? "Dora Diaz" : "Me");
      props->Users()->GetUserList()->Append(user);
    }
    props->Users()->SetLocalUser(kLocalUser);
    app->SetPropsDoc(props.get());
    prefs = static_cast<CUserPrefs*>(props->GetUserPrefs());
    ASSERT_NE(prefs, nullptr);
    // The global preferences are swapped for those of this test's props document. The old pointer
    // is kept so TearDown can put it back before that document is freed.
    savedPrefs = gUserPrefs;
    gUserPrefs = prefs;
    folder = printtest::NewPrintFolder("vq-memo-print");
    ASSERT_FALSE(folder.empty());
    printtest::UseNoPrinters();

    customer = std::make_unique<CCustomer>(false);
    customer->SetName("Harbour Tiles");
    customer->SetCode(CString("HT01"));
    // Adds the second address, so that contact 2 has a place to be stored. The memo takes its
    // address ID from index 2, so the Contact row must read Ed Stone; a print-out that took the
    // first contact would show Bob Hill.
    customer->GetNewAddress();
    customer->SetContactFirst("Bob", 1);
    customer->SetContactLast("Hill", 1);
    customer->SetContactFirst("Ed", 2);
    customer->SetContactLast("Stone", 2);
    memo.SetAddressID(customer->GetAddrIDByIndex(2));
    memo.SetDate(LongDateToSeconds(2026, 3, 10, 14, 30));
    memo.SetCreated(LongDateToSeconds(2026, 3, 2, 9, 5));
    memo.SetSalesmanNum(kDora);
  }
  // The order matters: gUserPrefs is restored and the app lets go of the props document before
  // props is reset, so neither is left pointing at a freed object. The error code passed to
  // remove_all keeps a folder that can't be deleted from throwing.
  void TearDown() override {
    customer.reset();
    plat::ClearPrintScript();
    plat::SetPrintSpooler({});
    gUserPrefs = savedPrefs;
    app->SetPropsDoc(nullptr);
    props.reset();
    app.reset();
    SetUserPrefsMaker({});
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    UiTest::TearDown();
  }

  // Builds the expected text with the program's own date and time functions, so the tests hold for
  // whatever date format the preferences give.
  static std::string When(long long t) { return GetMyDateString(t, PrefDateFormat()) + " " + MyLongTimeString(t, false); }

  // Printed as the memo pane prints it; the lines read before printing,
  // each matched by a band of ink on the page. With `png` page 1 is kept
  // as a picture.
  std::string Print(const std::string& name, const char* png = nullptr) {
    CPrinter source(nullptr, nullptr);
    const std::filesystem::path pdf = folder / (name + ".pdf");
    // The print dialog is answered in advance: accepted, with the output sent to the PDF path. It
    // has to be scripted before doc->Print, which would otherwise find no answer waiting.
    plat::ScriptPrintDialog({.accept = true, .pdfPath = pdf.string()});
    auto* doc = new CMemoPrintDoc(&source, &memo, customer.get());
    const std::vector<displaytest::PrintedLine> lines = displaytest::PrintedLines(doc->GetDisplayPane());
    doc->Print(false);
    EXPECT_EQ(printtest::ReadPdfInfo(pdf).pages, 1);
    const std::vector<long> bands = displaytest::InkBandTops(pdf);
    // One band of ink per line read from the pane: the plain open memo has eight rows and so needs
    // eight bands. A row missing from the page, or two rows printed over each other, changes the
    // count.
    EXPECT_EQ(bands.size(), lines.size()) << displaytest::Joined(lines);
    if (png) {
      const std::filesystem::path stem = std::filesystem::path(::testing::TempDir()) / png;
      // With -singlefile pdftoppm adds no page number, so the picture is the stem plus .png. The
      // check on the exit status means the tool must be installed wherever the call sheet case
      // runs.
      const std::string command = "pdftoppm -r 72 -png -singlefile -f 1 -l 1 '" + pdf.string() + "' '" +
                                  stem.string() + "' 2>/dev/null";
      EXPECT_EQ(std::system(command.c_str()), 0);
    }
    return displaytest::Joined(lines);
  }

  std::unique_ptr<CKeelixApp> app;
  std::unique_ptr<CPropsDoc> props;
  CUserPrefs* prefs = nullptr;
  CUserPrefs* savedPrefs = nullptr;
  std::unique_ptr<CCustomer> customer;
  CMemo memo;
  std::filesystem::path folder;
};

TEST_F(MemoPrintTest, RowsOfAPlainMemoACallSheetAndWithoutTheCreatedDate) {
  const std::string date = When(LongDateToSeconds(2026, 3, 10, 14, 30));
  const std::string created = When(LongDateToSeconds(2026, 3, 2, 9, 5));
  struct Case {
    const char* what;
    bool callSheet;
    bool done;
    bool createdShown;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"plain, open",
       false,
       false,
       true,
       {"Memo", "Company: Harbour Tiles Code: HT01", "Contact: Ed Stone", "Date: " + date, "Created: " + created,
        "Salesperson: Dora Diaz", "Asked for the spring price list", "Call back on Friday"}},
      {"plain, done, no created date",
       false,
       true,
       false,
       {"Memo", "Company: Harbour Tiles Code: HT01", "Contact: Ed Stone", "Done on: " + date,
        "Salesperson: Dora Diaz", "Asked for the spring price list", "Call back on Friday"}},
      // The objectives under their own title on the left, as the pane
      // shows them; the results on the right.
      {"call sheet",
       true,
       false,
       true,
       {"Memo", "Company: Harbour Tiles Code: HT01", "Contact: Ed Stone", "Date: " + date, "Created: " + created,
        "Salesperson: Dora Diaz", "Objectives Results", "Sell tiles Asked for the spring price list",
        "Call back on Friday"}},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // This attribute bit is the user's switch for the created date. It is set for every case,
    // since the prefs object is shared by the whole loop and would keep the previous case's
    // setting.
    prefs->SetPrefAttr(2, 0x20000, c.createdShown);
    memo.SetCallSheet(c.callSheet ? 1 : 0);
    memo.SetDone(c.done ? 1 : 0);
    memo.SetObjectives(c.callSheet ? "Sell tiles" : "");
    // The carriage return splits the notes into two printed rows. On a call sheet the first shares
    // its row with the objectives, and the second stands alone.
    memo.SetNotes("Asked for the spring price list\rCall back on Friday");
    std::string expected;
    for (const std::string& line : c.lines) expected += line + "\n";
    EXPECT_EQ(Print("memo" + std::to_string(++n), c.callSheet ? "memo-call-sheet" : nullptr), expected);
  }
}

// IDs that match nothing must leave the title of the row in place with nothing after it, not drop
// the row: Contact: and Salesperson: are still expected, making six rows in all.
TEST_F(MemoPrintTest, AContactTheCustomerNoLongerHasPrintsNoContactAndAnUnknownSalespersonNoName) {
  memo.SetAddressID(999);
  memo.SetSalesmanNum(4242);
  memo.SetNotes("Left a message");
  prefs->SetPrefAttr(2, 0x20000, false);
  EXPECT_EQ(Print("gone"), "Memo\nCompany: Harbour Tiles Code: HT01\nContact:\nDate: " +
                               When(LongDateToSeconds(2026, 3, 10, 14, 30)) + "\nSalesperson:\nLeft a message\n");
}

}  // namespace memo_print_test
}  // namespace contactswindowtest
