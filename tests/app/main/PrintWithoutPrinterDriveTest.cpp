// File › Print on a machine without a printer, as a user meets it: the
// print dialog saves the pages as a PDF, the file chosen through the save
// dialog; a cancelled save prints nothing and says nothing; and a failure
// of the printing system is told in words, not only as a number.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "framework/core/ErrorAlert.h"
#include "platform/dialogs/Alerts.h"
#include "platform/dialogs/StandardFile.h"
#include "platform/print/Printing.h"
#include "tests/app/main/DriveHelpers.h"
#include "tests/app/main/OwnCustomerFiles.h"
#include "tests/platform/print/PrintFixture.h"

namespace programtest {
namespace print_without_printer_drive_test {

namespace fs = std::filesystem;

class PrintWithoutPrinterDriveTest : public CustomerDriveTest {
 protected:
  void SetUp() override {
    CustomerDriveTest::SetUp();
    FirstRun();
    ASSERT_EQ(Start(), 0) << Said();
    gStartupActionsDone = true;
    CustomerPagesApart();
    pdfs = printtest::NewPrintFolder("vq-no-printer-drive");
    ASSERT_FALSE(pdfs.empty());
    printtest::UseNoPrinters();
  }
  void TearDown() override {
    plat::ClearFileDialogScript();
    plat::ClearPrintScript();
    plat::SetPrintSpooler({});
    plat::ClearAlertsShown();
    quote = nullptr;
    app.reset();
    CQuoteApp::DisposePendingLists();
    std::error_code ec;
    if (!pdfs.empty()) fs::remove_all(pdfs, ec);
    CustomerDriveTest::TearDown();
  }
  // The customer's file made and opened from File › Open.
  CCustWindow* OpenCustomer(const std::string& name) {
    SaveOwnCustomerFiles(home, {name});
    plat::PushFileDialogAnswer(plat::FileDialogAnswer::Choose(home / name));
    RunWith([] { PostCommandKey('O'); });
    CCustWindow* window = OnlyCustomerWindow();
    if (window) {
      window->Select();
      RunWith([] {});
    }
    return window;
  }
  static std::vector<fs::path> FilesIn(const fs::path& folder) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder)) files.push_back(entry.path());
    return files;
  }

  fs::path pdfs;
};

TEST_F(PrintWithoutPrinterDriveTest, PrintAsksForThePdfFileAndACancelSaysNothing) {
  CCustWindow* window = OpenCustomer("Harbour Tiles");
  ASSERT_NE(window, nullptr) << Said();
  plat::ClearAlertsShown();
  const std::size_t before = plat::FileDialogsShown().size();
  // Print, the dialog as it stands: the save dialog asks where the PDF
  // goes; cancelled, nothing is written and nothing is said.
  plat::PushFileDialogAnswer(plat::FileDialogAnswer::Cancel());
  RunWith([] { PostCommandKey('P'); });
  ASSERT_EQ(plat::FileDialogsShown().size(), before + 1) << Said();
  const plat::FileDialogShown& asked = plat::FileDialogsShown().back();
  EXPECT_EQ(asked.kind, plat::FileDialogKind::save);
  EXPECT_EQ(asked.title, "Save as PDF");
  EXPECT_EQ(asked.defaultName, "Untitled.pdf");
  EXPECT_TRUE(FilesIn(pdfs).empty());
  EXPECT_TRUE(plat::AlertsShown().empty()) << "no error: " << plat::AlertsShown().front().params[0];
}

TEST_F(PrintWithoutPrinterDriveTest, APrintingFailureIsToldInWords) {
  CCustWindow* window = OpenCustomer("Harbour Tiles");
  ASSERT_NE(window, nullptr) << Said();
  struct Case {
    const char* what;
    std::vector<std::string> printers;  // the first is the default
    std::string chosen;                 // the printer the dialog names
    plat::OSStatus error;
    const char* words;  // what the alert's text tells
  };
  const Case cases[] = {
      {"the printer chosen is gone", {"Office"}, "Warehouse", plat::kPMNoDefaultPrinter, "Save as PDF"},
      {"the printing system refuses the pages", {"Office"}, "Office", plat::kPMGeneralError, "did not accept the pages"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    plat::SetPrintSpooler({[&c](std::string* defaultName) {
                             *defaultName = c.printers.front();
                             return c.printers;
                           },
                           [](const std::string&, const fs::path&, const std::string&, plat::UInt32) {
                             return plat::OSStatus(plat::kPMGeneralError);
                           }});
    plat::ClearAlertsShown();
    plat::ScriptPrintDialog({.accept = true, .printer = c.chosen});
    RunWith([] { PostCommandKey('P'); });
    ASSERT_EQ(plat::AlertsShown().size(), 1u) << Said();
    const plat::AlertShown& shown = plat::AlertsShown().front();
    EXPECT_EQ(shown.params[1], std::to_string(c.error));
    EXPECT_EQ(shown.params[0], ErrorMessageText(short(c.error), 0));
    EXPECT_NE(shown.params[0].find(c.words), std::string::npos) << shown.params[0];
  }
}

}  // namespace print_without_printer_drive_test
}  // namespace programtest
