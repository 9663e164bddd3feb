// The import dialog over a price list as the user meets it: the file
// dialog at once (but not while the guided demonstration plays), the
// chosen file's mapping, the delimiter, marker and quote controls reaching
// the importer, and an import run from the dialog through the status
// dialog, answered by posted clicks and keys.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "framework/views/CControl.h"
#include "framework/views/CScrollPane.h"
#include "platform/dialogs/StandardFile.h"
#include "platform/draw/Screen.h"
#include "platform/windows/Windows.h"
#include "reports/CImportDialog.h"
#include "reports/CImportPrice.h"
#include "reports/CStatusDir.h"
#include "tests/products/window/PriceInfoDocFixture.h"
#include "tests/reports/ImportDialogsDriver.h"
#include "ui/controls/CBroadcastPop.h"
#include "ui/controls/CCheckBox.h"
#include "ui/controls/CPageSwitcher.h"
#include "ui/dialogs/CSingleCharFld.h"
#include "ui/tables/CTable.h"
#include "util/demo/DemoState.h"

namespace import_dialog_test {

using import_dialogs_driver::ClickOn;
using import_dialogs_driver::Shown;
using import_dialogs_driver::Snap;
using import_dialogs_driver::WindowTitle;

// Each test plays a user against the modal import dialog opened over a price list. It queues the
// file dialog's answer and a list of steps, then calls Go, which returns when the dialog closes;
// meanwhile each step is handed the front window, reads it and posts the clicks or keys that lead
// to the next. The file answer has to be queued before Go, because the file dialog opens at once.
// Values read in the steps are kept in locals and compared after Go, and an empty step list shows
// that the whole script was played.
class ImportDialogTest : public priceinfotest::PriceInfoDocTest {
 protected:
  void SetUp() override {
    PriceInfoDocTest::SetUp();
    // Cleared before and after each test, so neither an unused answer nor the record of dialogs
    // shown carries over to the next one.
    plat::ClearFileDialogScript();
  }
  void TearDown() override {
    // The demonstration flag outlives the fixture, and while it is set the dialog does not ask for
    // a file, so it is put back even for tests that left it alone.
    SetDemoRunning(false);
    plat::ClearFileDialogScript();
    PriceInfoDocTest::TearDown();
  }
  // Binary mode keeps the bare returns in the test data. The unnamed stream closes at the end of
  // its statement, so the file is complete when its path is handed out.
  std::filesystem::path File(const std::string& name, const std::string& bytes) {
    const std::filesystem::path path = folder / name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  static std::string ItemTitle(CWindow* w, short item) {
    auto* control = dynamic_cast<CControl*>(w->FindViewByID(item));
    if (!control) return "<none>";
    Str255 t;
    control->GetTitle(t);
    return std::string(reinterpret_cast<const char*>(t + 1), t[0]);
  }
  static std::string Field(CWindow* w, short item) {
    return std::string(static_cast<const char*>(GetFieldCString(w, item)));
  }
  // The sample text the mapping table shows for field row `row`.
  static std::string Sample(CWindow* w, short row) {
    // The table is reached through the scroll pane that holds it, and its column 2 shows the
    // samples. If either is missing the text "<no table>" fails the comparison in place of a
    // crash.
    auto* scroll = dynamic_cast<CScrollPane*>(w->FindViewByID(CImportDialog::kMappingItem));
    auto* table = scroll ? dynamic_cast<CTable*>(scroll->GetPanorama()) : nullptr;
    return table ? table->GetCellText(TableCell{row, 2}, 400) : "<no table>";
  }
};

TEST_F(ImportDialogTest, TheFileDialogOpensAtOnceAndTheChosenFileShowsItsMapping) {
  const auto path = File("stock.txt", "A1\tApple\t12.00\rB2\tBanana\t3.00\r");
  plat::PushFileDialogAnswer(plat::FileDialogAnswer::Choose(path));
  CImportDialog dialog;
  std::string title, fileName, delimiter, closeTitle;
  // Both start as the opposite of what is expected, so a step that did not run cannot pass for one
  // that did.
  bool importActive = false, translatorShown = true;
  std::string code, name;
  // The step refers to locals of this test, so they are declared before it and must last until Go
  // returns.
  user.steps.push_back([&](CWindow* w) {
    ASSERT_EQ(w, dialog.GetWindow());
    title = WindowTitle(w);
    fileName = Field(w, CImportDialog::kFileNameItem);
    delimiter = Field(w, CImportDialog::kDelimiterItem);
    closeTitle = ItemTitle(w, CImportDialog::kCloseItem);
    importActive = w->FindViewByID(CImportDialog::kImportItem)->IsActive();
    translatorShown = w->FindViewByID(CImportDialog::kTranslatorItem)->ReallyVisible();
    code = Sample(w, 0);
    name = Sample(w, 1);
    Snap(w, "import-dialog.png");
    ClickOn(w, CImportDialog::kCloseItem);
  });
  // Go answers whether anything was imported. Closing the dialog straight away gives false, even
  // with a file chosen.
  EXPECT_FALSE(dialog.Go(list.get()));
  EXPECT_TRUE(user.steps.empty());
  // Leftover steps would hold references to this test's locals, so none may outlive it.
  user.steps.clear();
  EXPECT_EQ(plat::FileDialogsShown().size(), 1u);
  EXPECT_EQ(title, plat::IndString(2006, kImportProductsTitle));
  EXPECT_EQ(fileName, "stock.txt");
  EXPECT_EQ(delimiter, plat::IndString(kKeyNamesID, 1)) << "a tab delimiter is shown by its name";
  EXPECT_EQ(closeTitle, "Cancel");
  EXPECT_TRUE(importActive);
  EXPECT_FALSE(translatorShown);
  EXPECT_EQ(code, "A1") << "the first line's code";
  EXPECT_EQ(name, "Apple");
  EXPECT_FALSE(dialog.GetImported());
}

TEST_F(ImportDialogTest, ACancelledFileDialogLeavesTheImportButtonOff) {
  plat::PushFileDialogAnswer(plat::FileDialogAnswer::Cancel());
  CImportDialog dialog;
  // Starts true so that the final check depends on the step having read the button.
  bool importActive = true;
  user.steps.push_back([&](CWindow* w) {
    importActive = w->FindViewByID(CImportDialog::kImportItem)->IsActive();
    // The import command reaches a dialog without a file from the keyboard.
    dialog.DoCommand(CImportDialog::kCmdImport);
    ClickOn(w, CImportDialog::kCloseItem);
  });
  EXPECT_FALSE(dialog.Go(list.get()));
  EXPECT_TRUE(user.steps.empty());
  user.steps.clear();
  EXPECT_FALSE(importActive);
  // Still the one dialog from the start: the import command given without a file did not ask for
  // another.
  EXPECT_EQ(plat::FileDialogsShown().size(), 1u);
}

TEST_F(ImportDialogTest, TheWindowGrowsInHeightOnlyAndTheMappingTakesTheHeight) {
  plat::PushFileDialogAnswer(plat::FileDialogAnswer::Cancel());
  CImportDialog dialog;
  struct Shape {
    short width = 0, height = 0, mappingHeight = 0, closeFromBottom = 0, importFromBottom = 0;
  };
  // Positions are taken as distances from the window's bottom edge. A button that moves down with
  // the edge keeps its distance, while the mapping is measured by its own height.
  auto shape = [](CWindow* w) {
    const Rect content = Bounds(w);
    // A pane's frame is in its own coordinates and is converted to the window's, so that different
    // panes can be compared. An item that is not found gives an empty rectangle.
    auto frameOf = [&](short item) {
      Rect r{};
      if (auto* pane = dynamic_cast<CPane*>(w->FindViewByID(item))) {
        LongRect frame;
        pane->GetFrame(&frame);
        pane->FrameToWindR(&frame, &r);
      }
      return r;
    };
    const short height = short(content.bottom - content.top);
    return Shape{short(content.right - content.left), height,
                 short(frameOf(CImportDialog::kMappingItem).bottom - frameOf(CImportDialog::kMappingItem).top),
                 short(height - frameOf(CImportDialog::kCloseItem).bottom),
                 short(height - frameOf(CImportDialog::kImportItem).bottom)};
  };
  Shape before, after;
  user.steps.push_back([&](CWindow* w) {
    before = shape(w);
    // Asks for 100 more in width and 60 more in height. The width must stay as it was, and all 60
    // must go to the mapping.
    w->ChangeSize(short(before.width + 100), short(before.height + 60));
    after = shape(w);
    ClickOn(w, CImportDialog::kCloseItem);
  });
  dialog.Go(list.get());
  EXPECT_TRUE(user.steps.empty());
  user.steps.clear();
  EXPECT_EQ(after.width, before.width);
  EXPECT_EQ(after.height, before.height + 60);
  EXPECT_EQ(after.mappingHeight, before.mappingHeight + 60);
  EXPECT_EQ(after.closeFromBottom, before.closeFromBottom);
  EXPECT_EQ(after.importFromBottom, before.importFromBottom);
}

// Below the mapping the line switcher (its label clear between its
// buttons and its slider) and the price-type popup share the room above
// the buttons without touching the table, each other or the buttons, and
// keep it when the window grows.
TEST_F(ImportDialogTest, TheSwitcherAndThePriceTypePopupLieBetweenTheMappingAndTheButtons) {
  plat::PushFileDialogAnswer(plat::FileDialogAnswer::Cancel());
  CImportDialog dialog;
  // Brings each pane's frame into window coordinates, the common ground for the comparisons below.
  auto inWindow = [](CPane* pane) {
    LongRect frame{};
    pane->GetFrame(&frame);
    Rect r{};
    pane->FrameToWindR(&frame, &r);
    return r;
  };
  // The comparisons are strict, so rectangles that share just an edge do not meet: one ending at
  // 100 and another starting at 100 are apart.
  auto meet = [](const Rect& a, const Rect& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
  };
  constexpr short kHelpItem = 13;
  // Run twice, before and after the window grows, so it measures everything afresh and keeps no
  // rectangle from the first pass.
  auto check = [&](CWindow* w) {
    auto* importer = dynamic_cast<CImportPrice*>(dialog.GetImporter());
    ASSERT_NE(importer, nullptr);
    CPageSwitcher* switcher = importer->GetSwitcher();
    CBroadcastPop* popup = importer->GetTypePopup();
    ASSERT_NE(switcher, nullptr);
    ASSERT_NE(popup, nullptr);
    // A hidden popup would make the checks on its place meaningless, so it is required to be
    // showing first.
    EXPECT_TRUE(popup->ReallyVisible()) << "the office has two price types";
    const Rect mapping = inWindow(dynamic_cast<CPane*>(w->FindViewByID(CImportDialog::kMappingItem)));
    const Rect content = Bounds(w);
    const struct {
      const char* what;
      Rect r;
    } below[] = {{"switcher", inWindow(switcher)}, {"popup", inWindow(popup)}};
    for (const auto& b : below) {
      SCOPED_TRACE(b.what);
      EXPECT_GE(b.r.top, mapping.bottom);
      EXPECT_GE(b.r.left, mapping.left);
      EXPECT_LE(b.r.right, mapping.right);
      for (short item : {CImportDialog::kCloseItem, CImportDialog::kImportItem, kHelpItem})
        EXPECT_LE(b.r.bottom, inWindow(dynamic_cast<CPane*>(w->FindViewByID(item))).top) << item;
      EXPECT_LE(b.r.bottom, content.bottom - content.top);
    }
    EXPECT_FALSE(meet(below[0].r, below[1].r));
    // The label needs a 9-point line between the buttons and the slider.
    const Rect back = inWindow(switcher->GetBackButton());
    // FrameToWindR takes a LongRect, so the slider's track is copied side by side into one before
    // it is converted.
    LongRect track{switcher->GetTrackRect().top, switcher->GetTrackRect().left, switcher->GetTrackRect().bottom,
                   switcher->GetTrackRect().right};
    Rect trackInWindow{};
    switcher->FrameToWindR(&track, &trackInWindow);
    // The label lies between the bottom of the buttons and the top of the track; 11 pixels leave
    // room for its 9-point line.
    EXPECT_GE(trackInWindow.top - back.bottom, 11);
  };
  user.steps.push_back([&](CWindow* w) {
    check(w);
    Snap(w, "import-dialog-below-mapping.png");
    const Rect content = Bounds(w);
    // The width is passed unchanged and the height grows by 80, after which the same layout rules
    // must hold again.
    w->ChangeSize(short(content.right - content.left), short(content.bottom - content.top + 80));
    check(w);
    ClickOn(w, CImportDialog::kCloseItem);
  });
  dialog.Go(list.get());
  EXPECT_TRUE(user.steps.empty());
  user.steps.clear();
}

TEST_F(ImportDialogTest, DuringTheDemonstrationTheFileComesFromItsScript) {
  // Set before the dialog is made. No file answer is queued, as no file dialog may open.
  SetDemoRunning(true);
  CImportDialog dialog;
  bool activeAtFirst = true, activeWithFile = false;
  std::string shown;
  user.steps.push_back([&](CWindow* w) {
    activeAtFirst = w->FindViewByID(CImportDialog::kImportItem)->IsActive();
    // Stands in for the demonstration's script. Showing a name is enough to switch the import
    // button on; no file of that name is written by this test.
    dialog.ShowFileName("Demo prices.txt");
    shown = Field(w, CImportDialog::kFileNameItem);
    activeWithFile = w->FindViewByID(CImportDialog::kImportItem)->IsActive();
    ClickOn(w, CImportDialog::kCloseItem);
  });
  EXPECT_FALSE(dialog.Go(list.get()));
  EXPECT_TRUE(user.steps.empty());
  user.steps.clear();
  EXPECT_TRUE(plat::FileDialogsShown().empty());
  EXPECT_FALSE(activeAtFirst);
  EXPECT_EQ(shown, "Demo prices.txt");
  EXPECT_TRUE(activeWithFile);
}

TEST_F(ImportDialogTest, TheDelimiterAndQuoteControlsChangeHowTheFileIsRead) {
  // Tab-delimited at first, as a new list's mapping says.
  const auto path = File("quoted.txt", "\"A1\",Apple\r");
  plat::PushFileDialogAnswer(plat::FileDialogAnswer::Choose(path));
  CImportDialog dialog;
  std::string byTab, byComma, unquoted, tabAgain, markerKept;
  bool quotesBefore = false;
  // The sample is read before the events are posted. The click puts the typing in the delimiter
  // field, and the comma's effect is read in the next step, once the posted events have been
  // handled.
  user.steps.push_back([&](CWindow* w) {
    byTab = Sample(w, 0);
    quotesBefore = dynamic_cast<CCheckBox*>(w->FindViewByID(CImportDialog::kQuoteItem))->IsChecked();
    ClickOn(w, CImportDialog::kDelimiterItem);
    PostKey(',');
  });
  user.steps.push_back([&](CWindow* w) {
    byComma = Sample(w, 0);
    ClickOn(w, CImportDialog::kQuoteItem);
  });
  // The box is clicked a second time, which switches quote handling off again before the delimiter
  // goes back to a tab.
  user.steps.push_back([&](CWindow* w) {
    unquoted = Sample(w, 0);
    ClickOn(w, CImportDialog::kQuoteItem);
  });
  user.steps.push_back([&](CWindow* w) {
    ClickOn(w, CImportDialog::kDelimiterItem);
    PostKey('\t');
  });
  user.steps.push_back([&](CWindow* w) {
    tabAgain = Sample(w, 0);
    // A character no sequence byte can hold: the marker stays.
    ClickOn(w, CImportDialog::kMarkerItem);
    plat::PostEvent({.eventClass = plat::kEventClassKeyboard, .kind = plat::kEventRawKeyDown, .character = 0x20AC});
  });
  user.steps.push_back([&](CWindow* w) {
    markerKept = Field(w, CImportDialog::kMarkerItem);
    ClickOn(w, CImportDialog::kCloseItem);
  });
  dialog.Go(list.get());
  EXPECT_TRUE(user.steps.empty());
  user.steps.clear();
  EXPECT_FALSE(quotesBefore);
  // The line "A1",Apple holds no tab, so it is one column. The comma cuts it down to "A1" with its
  // quotes, and the quote box then takes the quotes away.
  EXPECT_EQ(byTab, "\"A1\",Apple");
  EXPECT_EQ(byComma, "\"A1\"");
  EXPECT_EQ(unquoted, "A1") << "the quote box switched quote handling on";
  EXPECT_EQ(tabAgain, "\"A1\",Apple") << "the Tab key sets the tab character";
  // The marker the new list started with, U+00AC, written as its two UTF-8 bytes.
  EXPECT_EQ(markerKept, "\xC2\xAC");
}

TEST_F(ImportDialogTest, AnImportRunFromTheDialogRetitlesItsCloseButtonAndIsReported) {
  // The middle line starts with a tab, so its code is empty and it is rejected. Both cases
  // therefore report 2 accepted and 1 rejected.
  const auto path = File("new.txt", "C3\tCherry\t4.00\r\tNo code\t1.00\rD4\tDate\t2.50");
  struct Case {
    const char* what;
    short statusButton;
    bool imported;
    const char* closeTitle;
  };
  // The order matters because both cases share one list. Importing first would leave C3 and D4 in
  // it, and the cancelled case could no longer show that nothing was added.
  const Case cases[] = {
      {"cancelled in the status dialog", CStatusDir::kCancelItem, false, "Cancel"},
      {"imported", CStatusDir::kImportItem, true, "Done"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each pass opens a new dialog that asks for its file at once, so the answer is queued afresh
    // for each.
    plat::ClearFileDialogScript();
    plat::PushFileDialogAnswer(plat::FileDialogAnswer::Choose(path));
    CImportDialog dialog;
    std::string accepted, rejected, closeTitle;
    user.steps.push_back([&](CWindow* w) { ClickOn(w, CImportDialog::kImportItem); });
    user.steps.push_back([&](CWindow* w) {
      ASSERT_NE(w, dialog.GetWindow()) << "the status dialog is in front";
      accepted = Shown(w, CStatusDir::kAcceptedItem);
      rejected = Shown(w, CStatusDir::kErrorCountItem);
      ClickOn(w, c.statusButton);
    });
    // Runs once the status dialog has gone and the import dialog is in front again. The close
    // button is read before it is clicked, as its title tells whether an import took place.
    user.steps.push_back([&](CWindow* w) {
      closeTitle = ItemTitle(w, CImportDialog::kCloseItem);
      ClickOn(w, CImportDialog::kCloseItem);
    });
    EXPECT_EQ(dialog.Go(list.get()), c.imported);
    EXPECT_TRUE(user.steps.empty());
    user.steps.clear();
    EXPECT_EQ(dialog.GetImported(), c.imported);
    EXPECT_EQ(accepted, "2");
    EXPECT_EQ(rejected, "1");
    EXPECT_EQ(closeTitle, c.closeTitle);
    // The accepted lines reached the list only when the user imported.
    EXPECT_EQ(list->FindByCode(CString("C3")) != nullptr, c.imported);
    EXPECT_EQ(list->FindByCode(CString("D4")) != nullptr, c.imported);
  }
}

}  // namespace import_dialog_test
