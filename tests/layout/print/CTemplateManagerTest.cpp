// The print-template manager: its menu under Page Setup, the commands it
// takes while active, the layouts it keeps per mode, and a print or preview
// from the making of the print document to its deletion, whatever way the
// print ends.

#include "layout/print/CTemplateManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "documents/base/CBaseDoc.h"
#include "framework/core/CException.h"
#include "framework/core/Failures.h"
#include "layout/print/CQuotePrintPaper.h"
#include "platform/dialogs/ModalDialog.h"
#include "platform/text/Utf8.h"
#include "tests/app/PrintMenuFixture.h"

namespace printmanagertest {
namespace template_manager_test {

// Stands in for the document that owns the manager; its changed flag shows whether a print altered
// the layouts.
class OwnerDoc : public CBaseDoc {
 public:
  OwnerDoc() : CBaseDoc(false, 0, 0) {}
  void GetName(Str255 name) override { plat::SetPString(name, "Kitchen refit"); }
};

// A print document that says when it goes.
class TrackedPaper : public CQuotePrintPaper {
 public:
  // alive points at a counter outside the paper, so the count can still be read after the paper is
  // deleted. It goes up here and down in the destructor, and 0 after a print means that no paper
  // was left over.
  TrackedPaper(CTemplateManager* manager, int* alive) : CQuotePrintPaper(manager, nullptr, nullptr, 0, 0), alive(alive) {
    ++*alive;
  }
  ~TrackedPaper() override { --*alive; }
  PrintContent CollectContent() override {
    PrintContent content;
    content.pages.push_back({"Cabinets", {{"K-1", "Oak cabinet", 2, 150, 300}}});
    return content;
  }
  int* alive;
};

class TestManager : public CTemplateManager {
 public:
  using CTemplateManager::CTemplateManager;
  void MakePrintDoc() override {
    ++made;
    // The new document passes to the manager here; no test deletes it, and alive shows that the
    // print did.
    SetPrintDoc(new TrackedPaper(this, &alive));
  }
  // A preview function set by a test answers at once in place of the window; with none set the
  // real preview runs.
  long ShowPrintWindow() override { return preview ? preview() : CTemplateManager::ShowPrintWindow(); }
  void PrintedHappily() override { ++happy; }
  // The command is recorded before anything else, so printed keeps the order of arrival even with
  // countOnly set, when no print document is made.
  void DoPrint(long command) override {
    printed.push_back(command);
    if (!countOnly) CTemplateManager::DoPrint(command);
  }
  std::function<long()> preview;
  bool countOnly = false;
  int made = 0;
  int alive = 0;
  int happy = 0;
  std::vector<long> printed;
};

FileRef Layout(const char* name) {
  FileRef file;
  plat::SetPString(file.vName, "Office:", kFileRefNameBytes);
  file.parID = 42;
  plat::SetPString(file.name, name, kFileRefNameBytes);
  return file;
}

class TemplateManagerTest : public printmenutest::PrintMenuTest {
 protected:
  void SetUp() override {
    PrintMenuTest::SetUp();
    owner = new OwnerDoc;
    manager = std::make_unique<TestManager>(owner);
  }
  // The manager was given the owner and puts the menus back when it goes, so it has to be deleted
  // before the owner and before the base fixture's own teardown.
  void TearDown() override {
    manager.reset();
    delete owner;
    PrintMenuTest::TearDown();
  }
  OwnerDoc* owner = nullptr;
  std::unique_ptr<TestManager> manager;
};

TEST_F(TemplateManagerTest, PageSetupCarriesTheTemplateMenuOnlyWhileActive) {
  ASSERT_EQ(TextOf(kCmdPageSetup), "Page Setup…");
  manager->Activate();
  EXPECT_TRUE(manager->IsActive());
  EXPECT_EQ(TextOf(kCmdPageSetup), "Layouts");
  EXPECT_EQ(SubmenuOf(kCmdPageSetup), kTemplateMenu);
  // Activations are not counted: the single Deactivate below undoes both.
  manager->Activate();
  EXPECT_EQ(SubmenuOf(kCmdPageSetup), kTemplateMenu) << "a second activation changes nothing";

  manager->Deactivate();
  EXPECT_FALSE(manager->IsActive());
  EXPECT_EQ(TextOf(kCmdPageSetup), "Page Setup…");
  EXPECT_EQ(SubmenuOf(kCmdPageSetup), 0);
  EXPECT_EQ(TextOf(cmdPrint), "Print…") << "Print is left alone";

  // A manager that goes while active leaves Page Setup as it found it.
  manager->Activate();
  // The destructor has to do the work of Deactivate here; the null pointer this leaves is fine for
  // the second reset in TearDown.
  manager.reset();
  EXPECT_EQ(SubmenuOf(kCmdPageSetup), 0);
  EXPECT_EQ(TextOf(kCmdPageSetup), "Page Setup…");
}

TEST_F(TemplateManagerTest, PrintAndPageSetupAreEnabledOnlyByAnActiveManager) {
  // Inactive comes first because nothing in the loop deactivates the manager again.
  for (const bool active : {false, true}) {
    SCOPED_TRACE(active);
    if (active) manager->Activate();
    // Both commands start disabled, so an enabled one can only be the work of UpdateMenus.
    bar->DisableCmd(cmdPrint);
    bar->DisableCmd(kCmdPageSetup);
    manager->UpdateMenus();
    EXPECT_EQ(Enabled(cmdPrint), active);
    EXPECT_EQ(Enabled(kCmdPageSetup), active);
  }
}

TEST_F(TemplateManagerTest, TheOutputCommandsGoToDoPrintWhileActive) {
  manager->countOnly = true;
  struct Case {
    long command;
    bool handled;
  };
  // The last three are refused even while active: the manager enables Page Setup, yet choosing it
  // is not a print.
  const Case cases[] = {{cmdPrint, true},           {kCmdPrintPreview, true}, {kCmdPrintToPrinter, true},
                        {kCmdPrintToFile, true},    {kCmdPrintToEMail, true}, {kCmdPrintToFax, true},
                        {kCmdPageSetup, false},     {kCmdOpenLayout, false},  {3, false}};
  for (const Case& c : cases) EXPECT_FALSE(manager->DoCommand(c.command)) << c.command << " while inactive";
  EXPECT_TRUE(manager->printed.empty());
  manager->Activate();
  std::vector<long> expected;
  for (const Case& c : cases) {
    EXPECT_EQ(manager->DoCommand(c.command), c.handled) << c.command;
    if (c.handled) expected.push_back(c.command);
  }
  EXPECT_EQ(manager->printed, expected);
  manager->Deactivate();
}

TEST_F(TemplateManagerTest, ModesKeepALayoutEachAndClearingForgetsThemAll) {
  manager->SetLayoutFile(0, Layout("Invoice.qtl"));
  manager->SetLayoutFile(3, Layout("Picking.vqt"));
  manager->SetTemplateMode(3);
  EXPECT_EQ(plat::PStringView(manager->GetCurrentLayoutFile()->name), "Picking.vqt");
  // A mode out of range is ignored, not clamped, so 3 stays; asking for its layout gives null,
  // which a caller has to check.
  for (short wrong : {short(-1), short(5)}) {
    manager->SetTemplateMode(wrong);
    EXPECT_EQ(manager->GetTemplateMode(), 3) << wrong;
    EXPECT_EQ(manager->GetLayoutFile(wrong), nullptr);
  }
  manager->ClearTemplates();
  // The names are Pascal strings, so a first byte of 0 is an empty name: a cleared mode still
  // gives a FileRef, not null.
  for (short mode = 0; mode < CTemplateManager::kModes; ++mode)
    EXPECT_EQ(manager->GetLayoutFile(mode)->name[0], 0) << mode;
  EXPECT_EQ(manager->GetTemplateMode(), 3) << "the mode stays";
}

TEST_F(TemplateManagerTest, APrintThatReachesThePrinterIsFollowedByPrintedHappily) {
  manager->Activate();
  const auto pdf = PrintTo("Kitchen refit.pdf");
  EXPECT_TRUE(manager->DoCommand(kCmdPrintToPrinter));
  EXPECT_EQ(manager->happy, 1);
  EXPECT_EQ(manager->alive, 0) << "the print document went after the print";
  EXPECT_EQ(manager->GetPrintDoc(), nullptr);
  const std::string text = PdfText(pdf);
  EXPECT_NE(text.find("Oak cabinet"), std::string::npos) << text;

  // Cancelled in the print dialog: nothing printed, nothing to be happy about.
  plat::ScriptPrintDialog({.accept = false});
  // True says that the command was taken, not that anything was printed; happy staying at 1 shows
  // the difference.
  EXPECT_TRUE(manager->DoCommand(kCmdPrintToPrinter));
  EXPECT_EQ(manager->happy, 1);
  EXPECT_EQ(manager->alive, 0);
  EXPECT_FALSE(owner->GetChanged());
  manager->Deactivate();
}

TEST_F(TemplateManagerTest, PrintShowsThePagesBeforeTheyGoToThePrinter) {
  manager->Activate();
  int previews = 0;
  manager->preview = [&] {
    ++previews;
    return kPreviewCancelled;
  };
  EXPECT_TRUE(manager->DoCommand(cmdPrint));
  EXPECT_EQ(previews, 1);
  EXPECT_EQ(manager->happy, 0) << "a cancelled preview printed nothing";
  EXPECT_EQ(manager->alive, 0);

  // Printed from the preview (its Print button, through the print dialog).
  manager->preview = nullptr;
  const auto pdf = PrintTo("from preview.pdf");
  // The Return key is posted as the dialog comes up and waits in the queue until the preview reads
  // its events.
  plat::SetModalDialogHook([](plat::WindowRef) { PostKey('\r'); });
  EXPECT_TRUE(manager->DoCommand(cmdPrint));
  plat::SetModalDialogHook(nullptr);
  EXPECT_EQ(manager->happy, 1);
  EXPECT_NE(PdfText(pdf).find("Cabinets"), std::string::npos);
  manager->Deactivate();
}

TEST_F(TemplateManagerTest, OutputsWithoutAPluginPrintNothing) {
  manager->Activate();
  // Each command still makes a print document and deletes it again, which is why made reaches 3
  // while alive is back at 0 after every pass.
  for (long command : {kCmdPrintToFile, kCmdPrintToEMail, kCmdPrintToFax}) {
    EXPECT_TRUE(manager->DoCommand(command)) << command;
    EXPECT_EQ(manager->alive, 0) << command;
  }
  EXPECT_EQ(manager->made, 3);
  EXPECT_EQ(manager->happy, 0);
  EXPECT_EQ(plat::ScriptedPrintAnswersLeft(), 0u);
  manager->Deactivate();
}

TEST_F(TemplateManagerTest, ALayoutChosenInThePreviewIsKeptUnlessThePreviewIsCancelled) {
  struct Case {
    const char* name;
    long answer;
    const char* layoutAfter;
    bool ownerChanged;
  };
  // For the cancelled case to pass, the layout held before the preview must be back in its mode
  // and the owner must not be marked as changed. The printed answer keeps the new layout and marks
  // the owner.
  const Case cases[] = {
      {"cancelled", kPreviewCancelled, "Plain.qtl", false},
      {"printed", kCmdPrintToPrinter, "Fancy.qtl", true},
  };
  manager->Activate();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    owner->SetChanged(false);
    manager->SetLayoutFile(0, Layout("Plain.qtl"));
    manager->preview = [&] {
      EXPECT_NE(manager->GetPrintDoc(), nullptr) << "the preview shows the document made for it";
      manager->SetLayoutFile(0, Layout("Fancy.qtl"));
      return c.answer;
    };
    EXPECT_TRUE(manager->DoCommand(kCmdPrintPreview));
    EXPECT_EQ(plat::PStringView(manager->GetLayoutFile(0)->name), c.layoutAfter);
    EXPECT_EQ(owner->GetChanged(), c.ownerChanged);
    EXPECT_EQ(manager->alive, 0);
  }
  manager->Deactivate();
}

TEST_F(TemplateManagerTest, AFailureDuringThePrintDeletesThePrintDocumentAndPassesOn) {
  manager->Activate();
  // The return type has to be written out: the body returns no value, so the lambda would
  // otherwise be void and would not fit a function that returns long.
  manager->preview = []() -> long { Failure(-108, 0); };
  try {
    manager->DoCommand(kCmdPrintPreview);
    ADD_FAILURE() << "the failure should pass on";
  } catch (const CException& e) {
    EXPECT_EQ(e.Code(), -108);
  }
  // The document must be deleted and the manager's pointer cleared on the way out of DoCommand; a
  // pointer left behind would refer to a deleted paper.
  EXPECT_EQ(manager->alive, 0);
  EXPECT_EQ(manager->GetPrintDoc(), nullptr);
  EXPECT_EQ(manager->happy, 0);
  manager->Deactivate();
}

}  // namespace template_manager_test
}  // namespace printmanagertest
