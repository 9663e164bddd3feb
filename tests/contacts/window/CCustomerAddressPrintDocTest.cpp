// The address print-out printed into a PDF as the customer window prints
// it: the rows in order in both post-code orders, the rows a user may not
// see left out, and nothing left on screen afterwards.

#include "contacts/window/CCustomerAddressPrintDoc.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/CKeelixApp.h"
#include "contacts/records/CCustProp.h"
#include "contacts/records/CCustomer.h"
#include "contacts/records/ContactRecords.h"
#include "documents/office/CPropsDoc.h"
#include "documents/office/CPropsUserList.h"
#include "documents/office/CUser.h"
#include "documents/privileges/CPropsPrivileges.h"
#include "framework/app/WindowLayer.h"
#include "framework/documents/CPrinter.h"
#include "tests/layout/records/DisplayPaneReading.h"
#include "tests/platform/print/PrintFixture.h"
#include "tests/ui/UiFixture.h"

namespace contactswindowtest {
namespace address_print_test {

// User numbers, not rights: the 7 here has nothing to do with the 7 that Refuse writes to grant
// everything.
constexpr unsigned long kLocalUser = 7;
constexpr unsigned long kDora = 12;
// The same privilege as the 1002 row of the second test.
constexpr long kSeeNumbers = 1002;

// Gives a test its own application, a properties document with two users and an empty folder for
// the PDFs. MakeCustomer has to run before Print, which prints whatever customer and addressID it
// left.
class AddressPrintTest : public uitest::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    ASSERT_EQ(plat::LoadResourceFolder(std::string(VQ_SOURCE_DIR) + "/resources"), plat::noErr);
    RegisterContactRecords();
    app = std::make_unique<CKeelixApp>();
    props = std::make_unique<CPropsDoc>();
    // Both users exist before the local one is chosen. Rights are only ever set for the local
    // user; Dora is there to be named as salesperson.
    for (unsigned long n : {kLocalUser, kDora}) {
      auto* user = new CUser(props->Users(), n);
      user->SetName(n == kDora ? "Dora Diaz" : "Me");
      props->Users()->GetUserList()->Append(user);
    }
    props->Users()->SetLocalUser(kLocalUser);
    // The application gets a plain pointer and the fixture keeps ownership, so TearDown has to
    // clear it before props goes.
    app->SetPropsDoc(props.get());
    folder = printtest::NewPrintFolder("vq-address-print");
    ASSERT_FALSE(folder.empty());
    printtest::UseNoPrinters();
  }
  void TearDown() override {
    // The customer goes first, while the properties document and the application it was made under
    // still stand.
    customer.reset();
    plat::ClearPrintScript();
    plat::SetPrintSpooler({});
    app->SetPropsDoc(nullptr);
    props.reset();
    app.reset();
    // With an error code the removal does not throw, so a file that cannot be deleted does not
    // keep UiTest::TearDown from running.
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    UiTest::TearDown();
  }

  // Builds a fresh customer with two addresses and notes the ID of the second. Called again in a
  // loop it frees the customer of the round before.
  void MakeCustomer(bool postCodeAfter) {
    customer = std::make_unique<CCustomer>(false);
    customer->SetName("Harbour Tiles");
    customer->SetCode(CString("HT01"));
    customer->SetHasState(true);
    customer->SetPostCodeAfter(postCodeAfter);
    // The second address is printed; the first must not leak into it.
    customer->GetNewAddress();
    customer->SetContactFirst("Bob", 1);
    customer->SetTown("Elsewhere", 1);
    const long i = 2;
    customer->SetContactTitle("Ms", i);
    customer->SetContactFirst("Ann", i);
    customer->SetContactLast("Smith", i);
    customer->SetPhone("01234 567890", i);
    customer->SetFax("01234 567891", i);
    customer->SetAddr1("1 Quay Street", i);
    customer->SetAddr2("Dock Lane", i);
    customer->SetTown("Porthaven", i);
    customer->SetState("Kernow", i);
    customer->SetPostCode("PH1 2AB", i);
    customer->SetCountry("England", i);
    customer->SetEMail("ann@harbour.example", i);
    // Stored as a user number; the print-out must turn 12 into the name given in SetUp, "Dora
    // Diaz".
    customer->SetSalesmanNum(kDora, i);
    customer->SetWebSite(CString("harbour.example"), i);
    // The line break must come out as two printed rows, which the expected lists show as their
    // last two entries.
    customer->SetNotes("Call before noon\nGate code 4411", i);
    // The print document takes an address ID and not an index, so index 2 is translated here.
    addressID = customer->GetAddrIDByIndex(i);
    CCustProp region;
    region.SetName("Region");
    region.SetPropType(4);
    // Without an address ID the value belongs to the company and prints near the top, under the
    // folder. Tea, below, is given the address and prints after the web site.
    customer->AddNewPropValue(&region)->SetText("North");
    CCustProp tea;
    tea.SetName("Tea");
    tea.SetPropType(4);
    tea.SetPersonLevel(true);
    customer->AddNewPropValue(&tea, addressID)->SetText("Milk, no sugar");
  }

  // The local user's rights to `privilege`: none, or all.
  void Refuse(long privilege, bool refuse = true) {
    // Passing false grants: 7 is written in place of 0. The value is overwritten outright, so no
    // earlier setting comes back by itself.
    props->Privileges()->GetPrivList()->Set(privilege, refuse ? 0 : 7, kLocalUser);
  }

  // Printed as the customer window prints it: made, printed, gone. The
  // lines are read from the print-out before it prints, and the page must
  // show a line of ink where each of them is.
  std::string Print(const std::string& name) {
    CPrinter source(nullptr, nullptr);
    const std::filesystem::path pdf = folder / (name + ".pdf");
    // Scripted before the document prints, so the dialog is accepted at once and the output goes
    // to the PDF that is measured below.
    plat::ScriptPrintDialog({.accept = true, .pdfPath = pdf.string()});
    // Nothing here deletes the document, and the pointer is not used after Print; the last test
    // checks that no director stays behind.
    auto* doc = new CCustomerAddressPrintDoc(&source, customer.get(), addressID);
    const std::vector<displaytest::PrintedLine> lines = displaytest::PrintedLines(doc->GetDisplayPane());
    doc->Print(false);
    EXPECT_EQ(printtest::ReadPdfInfo(pdf).pages, 1);
    const std::vector<long> bands = displaytest::InkBandTops(pdf);
    EXPECT_EQ(bands.size(), lines.size()) << displaytest::Joined(lines);
    // Distances from the first line are compared, so the page margin drops out. With lines at 20
    // and 34 and ink at 60 and 77, the distances are 14 and 17, which is within 4. The smaller
    // count bounds the loop because the size check above does not stop the test.
    for (std::size_t i = 1; i < std::min(bands.size(), lines.size()); ++i)
      EXPECT_NEAR(bands[i] - bands[0], lines[i].top - lines[0].top, 4) << "line " << i << ": " << lines[i].text;
    return displaytest::Joined(lines);
  }

  // No list of directors counts as 0, so the figure can be compared before any has been made.
  long Directors() { return app->GetDirectors() ? app->GetDirectors()->GetNumItems() : 0; }

  std::unique_ptr<CKeelixApp> app;
  std::unique_ptr<CPropsDoc> props;
  std::unique_ptr<CCustomer> customer;
  // 0 until MakeCustomer sets it.
  long addressID = 0;
  std::filesystem::path folder;
};

TEST_F(AddressPrintTest, EveryRowInOrderForEitherPostCodeOrderWithAndWithoutTheNumbers) {
  struct Case {
    bool postCodeAfter;
    bool numbers;  // the user may see phones, faxes, e-mails and web sites
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {true,
       true,
       {"Customer Address", "Company: Harbour Tiles Code: HT01", "Folder:", "Region: North",
        "Title: Ms First Name: Ann Last Name: Smith", "Phone: 01234 567890 Fax: 01234 567891",
        "Address Line 1: 1 Quay Street E-mail: ann@harbour.example", "Address Line 2: Dock Lane", "Town: Porthaven",
        "State: Kernow Post Code: PH1 2AB", "Country: England", "Salesperson: Dora Diaz", "Web Site: harbour.example",
        "Tea: Milk, no sugar", "Call before noon", "Gate code 4411"}},
      {false,
       true,
       {"Customer Address", "Company: Harbour Tiles Code: HT01", "Folder:", "Region: North",
        "Title: Ms First Name: Ann Last Name: Smith", "Phone: 01234 567890 Fax: 01234 567891",
        "Address Line 1: 1 Quay Street E-mail: ann@harbour.example", "Address Line 2: Dock Lane", "Town: Porthaven",
        "Post Code: PH1 2AB State: Kernow", "Country: England", "Salesperson: Dora Diaz", "Web Site: harbour.example",
        "Tea: Milk, no sugar", "Call before noon", "Gate code 4411"}},
      {true,
       false,
       {"Customer Address", "Company: Harbour Tiles Code: HT01", "Folder:", "Region: North",
        "Title: Ms First Name: Ann Last Name: Smith", "Address Line 1: 1 Quay Street", "Address Line 2: Dock Lane",
        "Town: Porthaven", "State: Kernow Post Code: PH1 2AB", "Country: England", "Salesperson: Dora Diaz",
        "Tea: Milk, no sugar", "Call before noon", "Gate code 4411"}},
      {false,
       false,
       {"Customer Address", "Company: Harbour Tiles Code: HT01", "Folder:", "Region: North",
        "Title: Ms First Name: Ann Last Name: Smith", "Address Line 1: 1 Quay Street", "Address Line 2: Dock Lane",
        "Town: Porthaven", "Post Code: PH1 2AB State: Kernow", "Country: England", "Salesperson: Dora Diaz",
        "Tea: Milk, no sugar", "Call before noon", "Gate code 4411"}},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.postCodeAfter ? "post code after the town" : "post code before the town") +
                 (c.numbers ? "" : ", without the numbers"));
    // Set in every round, for granting as well as refusing, because the rights last through the
    // whole test.
    Refuse(kSeeNumbers, !c.numbers);
    MakeCustomer(c.postCodeAfter);
    std::string expected;
    for (const std::string& line : c.lines) expected += line + "\n";
    // The counter gives each round a PDF of its own, order1 to order4.
    EXPECT_EQ(Print("order" + std::to_string(++n)), expected);
  }
}

TEST_F(AddressPrintTest, RowsTheUserMayNotSeeAreLeftOut) {
  struct Case {
    long privilege;
    std::vector<std::string> gone;  // texts that must not be printed
    std::vector<std::string> kept;
  };
  // The kept texts are mostly neighbours of the missing ones: without the address the e-mail that
  // shared its first row must still print with its label.
  const Case cases[] = {
      {1000, {"Harbour Tiles", "HT01", "Ms", "Ann", "Smith"}, {"1 Quay Street", "01234 567890"}},
      {1001, {"1 Quay Street", "Dock Lane", "Porthaven", "Kernow", "PH1 2AB", "England"}, {"E-mail: ann@harbour.example"}},
      {1002, {"01234 567890", "01234 567891", "ann@harbour.example", "harbour.example"}, {"Town: Porthaven"}},
      {1003, {"Call before noon", "Gate code"}, {"Salesperson: Dora Diaz"}},
      {1004, {"Salesperson", "Dora Diaz"}, {"Call before noon"}},
      {3000, {"Region", "North", "Tea", "Milk"}, {"Company: Harbour Tiles Code: HT01"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.privilege);
    Refuse(c.privilege);
    MakeCustomer(true);
    const std::string printed = (Print("without" + std::to_string(c.privilege)));
    for (const std::string& text : c.gone) EXPECT_EQ(printed.find(text), std::string::npos) << text << "\n" << printed;
    for (const std::string& text : c.kept) EXPECT_NE(printed.find(text), std::string::npos) << text << "\n" << printed;
    // Granted again, so that the next round lacks its own privilege only.
    Refuse(c.privilege, false);
  }
}

TEST_F(AddressPrintTest, PrintingLeavesNoWindowOrDocumentBehind) {
  MakeCustomer(true);
  // Taken just before printing. The director count is compared too, since a document could outlive
  // its window without changing which window is on top.
  CWindow* before = TheWindowLayer().TopWindow();
  const long directors = Directors();
  Print("gone");
  EXPECT_EQ(TheWindowLayer().TopWindow(), before);
  EXPECT_EQ(Directors(), directors);
}

}  // namespace address_print_test
}  // namespace contactswindowtest
