// The customer document's print command: its window prints the page on
// show, except while the history prints a profit table through the
// document, when the document prints its print pane as it stands.

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "contacts/records/CCustInfo.h"
#include "framework/documents/CDocument.h"
#include "framework/views/CPane.h"
#include "platform/print/Printing.h"
#include "tests/contacts/records/CustInfoTestWindow.h"
#include "tests/contacts/records/CustomerFilesAppFixture.h"
#include "tests/platform/print/PrintFixture.h"

namespace recordstest {
namespace cust_info_print_test {

// Opens a customer document with a test window and sends it the print command twice, first with
// the history's profit mode off and then with it on. The window records the commands that reach
// it, and a scripted dialog answer sends the pane's output to a PDF, so the two routes can be told
// apart without a printer. TearDown undoes the global mode, the print pane and the print script.
class CustInfoPrintTest : public CustomerFilesAppTest {
 protected:
  void SetUp() override {
    CustomerFilesAppTest::SetUp();
    printtest::UseNoPrinters();
    MakeOwnFile("Acme");
    doc = new CCustInfo(Listed("Acme").release(), kLoadMaskFull, true, false, true);
    plat::FSSpec spec = Spec("Acme");
    doc->OpenFSFile(&spec);
    window = TestCustWindow::Last();
  }
  void TearDown() override {
    // Cleared here as well, in case an exception left the test body while the mode was on.
    gHistProfitMode = 0;
    if (doc) {
      // The pane was a local of the test body and is gone by now, so the document must let go of
      // it before it closes.
      doc->SetMainPane(nullptr);
      doc->SetChanged(false);
      doc->Close(false);
    }
    plat::ClearPrintScript();
    plat::SetPrintSpooler({});
    CustomerFilesAppTest::TearDown();
  }

  TestWindowMaker maker;
  CCustInfo* doc = nullptr;
  TestCustWindow* window = nullptr;
};

TEST_F(CustInfoPrintTest, WhileTheProfitTablePrintsPrintSkipsTheWindowAndPrintsThePrintPane) {
  ASSERT_NE(window, nullptr);
  window->keepsCommands = true;
  doc->DoCommand(cmdPrint);
  EXPECT_EQ(window->commands, std::vector<long>{cmdPrint}) << "the window prints its page";

  const std::filesystem::path folder = printtest::NewPrintFolder("vq-custinfo-print");
  ASSERT_FALSE(folder.empty());
  const std::filesystem::path pdf = folder / "table.pdf";
  CPane table(nullptr, nullptr, 200, 120, 0, 0, sizFIXEDSTICKY, sizFIXEDSTICKY);
  doc->SetMainPane(&table);
  // Emptied so that an empty list after the second command proves that it did not reach the
  // window.
  window->commands.clear();
  plat::ScriptPrintDialog({.accept = true, .pdfPath = pdf.string()});
  gHistProfitMode = 1;
  doc->DoCommand(cmdPrint);
  gHistProfitMode = 0;
  EXPECT_TRUE(window->commands.empty()) << "not the window's page";
  EXPECT_NE(doc->GetPrinter(), nullptr);
  EXPECT_EQ(plat::ScriptedPrintAnswersLeft(), 0u) << "the print dialog was shown";
  EXPECT_EQ(printtest::ReadPdfInfo(pdf).pages, 1) << "the print pane printed";
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
}

}  // namespace cust_info_print_test
}  // namespace recordstest
