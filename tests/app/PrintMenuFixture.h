#pragma once
// A running application with the program's resources and its real menu
// bar, a stand-in printing system without printers, a folder for the PDFs
// and a way to read their text back (pdftotext).

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "framework/menus/CBartenderQ.h"
#include "platform/dialogs/ModalDialog.h"
#include "platform/menus/Menus.h"
#include "platform/print/Printing.h"
#include "platform/resources/Resources.h"
#include "tests/platform/print/PrintFixture.h"
#include "tests/ui/dialogs/DialogFixture.h"

namespace printmenutest {

class PrintMenuTest : public uitest::DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    ASSERT_EQ(plat::LoadResourceFolder(std::string(VQ_SOURCE_DIR) + "/resources"), plat::noErr);
    savedBar = gBartender;
    bar = std::make_unique<CBartenderQ>(1);
    gBartender = bar.get();
    folder = printtest::NewPrintFolder("vq-print-menus");
    ASSERT_FALSE(folder.empty());
    printtest::UseNoPrinters();
  }
  void TearDown() override {
    plat::SetModalDialogHook(nullptr);
    plat::ClearPrintScript();
    plat::SetPrintSpooler({});
    if (gBartender == bar.get()) gBartender = savedBar;
    bar.reset();
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    DialogTest::TearDown();
  }

  // The menu and item that carry `command`.
  struct MenuItem {
    plat::MenuRef menu = nullptr;
    short item = 0;
  };
  MenuItem ItemOf(long command) {
    MenuItem found;
    short menuID = 0;
    bar->FindMenuItem(command, &menuID, &found.menu, &found.item);
    return found;
  }
  std::string TextOf(long command) {
    const MenuItem i = ItemOf(command);
    return i.menu ? plat::GetMenuItemText(i.menu, i.item) : std::string("<none>");
  }
  short SubmenuOf(long command) {
    const MenuItem i = ItemOf(command);
    return i.menu ? plat::GetMenuItemHierarchicalID(i.menu, i.item) : short(-1);
  }
  bool Enabled(long command) {
    const MenuItem i = ItemOf(command);
    return i.menu && plat::IsMenuItemEnabled(i.menu, i.item);
  }

  // The next print dialog is accepted and prints to `name` in the folder.
  std::filesystem::path PrintTo(const std::string& name) {
    const std::filesystem::path pdf = folder / name;
    plat::ScriptPrintDialog({.accept = true, .pdfPath = pdf.string()});
    return pdf;
  }
  // The text of a PDF of ours (the path is a temporary one we made).
  static std::string PdfText(const std::filesystem::path& pdf) {
    std::string text;
    const std::string command = "pdftotext -layout '" + pdf.string() + "' - 2>/dev/null";
    FILE* out = popen(command.c_str(), "r");
    if (!out) return text;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, out)) text += buffer;
    pclose(out);
    return text;
  }

  std::unique_ptr<CBartenderQ> bar;
  CBartender* savedBar = nullptr;
  std::filesystem::path folder;
};

}  // namespace printmenutest
