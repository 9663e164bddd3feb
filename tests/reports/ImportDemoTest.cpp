// The demonstration's import step: the tour's colon-separated path looked
// up from the home folder (case ignored, marks kept, never leaving the
// folder), the import command sent, and the chore that fills the file in
// finding nothing while no import dialog runs or once the list has gone.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/text/Utf8.h"
#include "products/records/CPriceListTransfer.h"
#include "reports/ImportDemo.h"
#include "tests/products/records/PriceListFixture.h"
#include "util/demo/DemoState.h"

namespace recordstest {
namespace import_demo_test {

class CountingTransfer : public CPriceListTransfer {
 public:
  bool RunImportDialog(CPriceList* list) override {
    ++runs;
    running = list->GetRunningImport();
    return false;
  }
  bool RunExportDialog(CObjectList*, ExportSequence*) override { return false; }
  void RunTranslator(long, CObjectList*) override {}
  bool CanRunTranslators() override { return false; }
  int runs = 0;
  void* running = nullptr;
};

class ImportDemoTest : public PriceListTest {
 protected:
  void SetUp() override {
    PriceListTest::SetUp();
    home = folder / "home";
    std::filesystem::create_directories(home / "Imports" / "Old");
    std::filesystem::create_directories(home / "Éxports");
    std::ofstream(home / "Imports" / "Prices.txt") << "A\tCable\n";
    std::ofstream(home / "Top.txt") << "x";
    std::ofstream(home / "Plain") << "a file, not a folder";
    std::ofstream(folder / "Secret.txt") << "outside the home folder";
    app->SetHomeFolder(home);
    SetPriceListTransfer(&transfer);
  }
  void TearDown() override {
    SetPriceListTransfer(nullptr);
    SetDemoRunning(false);
    PriceListTest::TearDown();
  }
  // Where the path leads, relative to the home folder; empty when the file
  // was left without a name.
  std::string Resolved(const char* path) {
    const plat::FSSpec spec = ResolveDemoPath(CString(path));
    if (spec.name[0] == 0) return "";
    std::filesystem::path full;
    const plat::OSErr err = plat::FSSpecToPath(spec, &full);
    if (err != plat::noErr && err != plat::fnfErr) return "?" + std::to_string(err);
    return std::filesystem::relative(full, home).generic_string();
  }

  std::filesystem::path home;
  CountingTransfer transfer;
};

TEST_F(ImportDemoTest, APathIsLookedUpFolderByFolderInsideTheHomeFolderOnly) {
  struct Case {
    const char* path;
    const char* found;
  };
  const Case cases[] = {
      {"Imports:Prices.txt", "Imports/Prices.txt"},
      {"IMPORTS:Prices.txt", "Imports/Prices.txt"},
      {"imports:old:New.txt", "Imports/Old/New.txt"},
      {"Top.txt", "Top.txt"},
      {"Éxports:Out.txt", "Éxports/Out.txt"},
      {"éxports:Out.txt", "Éxports/Out.txt"},
      {"Exports:Out.txt", ""},  // the mark counts
      {"Missing:Prices.txt", ""},
      {"Plain:Prices.txt", ""},  // a file is no folder to enter
      {"..:Secret.txt", ""},
      {"Imports:..:..:Secret.txt", ""},
      {".:Top.txt", ""},
      {":Top.txt", ""},
      {"Imports::Prices.txt", ""},
      {"Imports:", ""},
      {"Imports/../..:Secret.txt", ""},
      {"../Secret.txt", ""},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(Resolved(c.path), c.found);
  }
}

TEST_F(ImportDemoTest, TheStepSendsTheImportCommandToTheList) {
  auto list = NewList("Prices");
  SimulateImportFile(list.get(), 0, CString("Imports:Prices.txt"));
  EXPECT_EQ(transfer.runs, 1);
  EXPECT_EQ(transfer.running, nullptr) << "the stand-in dialog is not kept";
}

TEST_F(ImportDemoTest, TheChoreFindsNoDialogWithoutARunningImportOrOnceTheListHasGone) {
  auto list = NewList("Prices");
  plat::FSSpec file = ResolveDemoPath(CString("Imports:Prices.txt"));
  ASSERT_NE(file.name[0], 0);
  auto chore = std::make_unique<CDoCloseImport>(list.get(), kDemoImportButton, kDemoImportDelay, file);
  EXPECT_EQ(chore->GetDialog(), nullptr);
  EXPECT_FALSE(chore->GetDone()) << "the file waits for the dialog";
  list.reset();
  EXPECT_EQ(chore->GetDialog(), nullptr) << "the chore no longer reaches the list";
}

}  // namespace import_demo_test
}  // namespace recordstest
