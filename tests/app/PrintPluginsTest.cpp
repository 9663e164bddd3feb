// Output plug-ins: the record naming one, which plug-in serves e-mail and
// fax, and the output submenu under Print with its items enabled only for
// what can be served.

#include "app/PrintPlugins.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/menus/Menus.h"
#include "platform/resources/Resources.h"
#include "tests/app/PrintMenuFixture.h"

namespace print_plugins_test {

// Serves the commands it is given, under a plug-in name of each.
class TestSource : public PrintPluginSource {
 public:
  bool FindPlugin(long command, PrinterPlugBlock* block, bool mayAsk) override {
    // Noted before the search, so that requests this source cannot serve are recorded too.
    asked.push_back(command);
    askedMayAsk = mayAsk;
    for (const auto& [served, name] : serves)
      if (served == command) {
        block->SetName(name);
        return true;
      }
    // Normally false. A test sets it to true to act as a source that claims success but leaves the
    // block without a name.
    return answerWithoutName;
  }
  // Pairs of command and plug-in name; the first pair that matches is used.
  std::vector<std::pair<long, std::string>> serves;
  bool answerWithoutName = false;
  std::vector<long> asked;
  bool askedMayAsk = false;
};

TEST(PrinterPlugBlockTest, ANameIsCutOnACharacterBoundaryAndAnEmptyOneNamesNoPlugIn) {
  PrinterPlugBlock block;
  block.SetName("Fax Out");
  EXPECT_TRUE(block.NamesPlugin());
  EXPECT_EQ(block.Name(), "Fax Out");

  // 62 ASCII bytes and a two-byte character: 64 bytes do not fit in 63.
  block.SetName(std::string(62, 'x') + "é");
  // The "é" is dropped whole, leaving 62 bytes, rather than filling byte 63 with half a character.
  EXPECT_EQ(block.Name(), std::string(62, 'x'));

  block.ClearName();
  EXPECT_FALSE(block.NamesPlugin());
  EXPECT_EQ(block.Name(), "");
}

// The registered source is a member of the fixture, so TearDown unregisters it before it is
// destroyed.
class FindPrintPluginTest : public ::testing::Test {
 protected:
  void TearDown() override { SetPrintPluginSource(nullptr); }
  TestSource source;
};

TEST_F(FindPrintPluginTest, OnlyEMailAndFaxAreServedAndOnlyByANamedPlugin) {
  // The source would serve a file too, so a "not found" for that command comes from
  // FindPrintPluginByCmd and not from the source.
  source.serves = {{kPlugCmdEMail, "Mail Out"}, {kPlugCmdFax, "Fax Out"}, {kPlugCmdFile, "File Out"}};
  struct Case {
    const char* name;
    bool withSource;
    long command;
    bool found;
    const char* plugin;
  };
  const Case cases[] = {
      {"nothing registered", false, kPlugCmdEMail, false, ""},
      {"e-mail", true, kPlugCmdEMail, true, "Mail Out"},
      {"fax", true, kPlugCmdFax, true, "Fax Out"},
      {"a file is no plug-in's", true, kPlugCmdFile, false, ""},
      {"nor is the printer", true, kPlugCmdPrinter, false, ""},
  };
  for (const Case& c : cases) {
    SetPrintPluginSource(c.withSource ? &source : nullptr);
    PrinterPlugBlock block;
    // An old name in the block shows that it is emptied even when no plug-in is found.
    block.SetName("Left over");
    EXPECT_EQ(FindPrintPluginByCmd(c.command, &block, true), c.found) << c.name;
    EXPECT_EQ(block.Name(), c.plugin) << c.name << ": the block is emptied first";
  }
  // Five rows leave two requests: the first has no source to ask, and the file and printer
  // commands are turned down before the source is reached.
  EXPECT_EQ(source.asked, (std::vector<long>{kPlugCmdEMail, kPlugCmdFax})) << "only e-mail and fax are asked for";
  EXPECT_TRUE(source.askedMayAsk);

  // A source that answers yes without naming a plug-in has found none.
  source.serves.clear();
  // With nothing left to serve, the source reaches its last line and answers yes while the block
  // stays empty.
  source.answerWithoutName = true;
  SetPrintPluginSource(&source);
  PrinterPlugBlock block;
  EXPECT_FALSE(FindPrintPluginByCmd(kPlugCmdFax, &block, false));
}

class PrintPlugMenuTest : public printmenutest::PrintMenuTest {
 protected:
  void TearDown() override {
    // The source goes first, while the menus and the rest of the base fixture still exist.
    SetPrintPluginSource(nullptr);
    PrintMenuTest::TearDown();
  }
  TestSource source;
};

TEST_F(PrintPlugMenuTest, PrintCarriesTheSubmenuUntilItIsDetachedAndThenItsKeyAgain) {
  // Found before the submenu is attached, so that the same item can be checked again after it is
  // detached.
  const MenuItem print = ItemOf(kPrintCommand);
  ASSERT_NE(print.menu, nullptr);
  AttachPrintPlugMenu(1);
  EXPECT_EQ(plat::GetMenuItemHierarchicalID(print.menu, print.item), kPrintPlugMenu);
  for (long command : {kPlugCmdPrinter, kPlugCmdEMail, kPlugCmdFax})
    EXPECT_NE(ItemOf(command).menu, nullptr) << command << " is in the submenu";
  // Print's key moves to printing on the printer while Print is a submenu.
  bar->EnableCmd(kPlugCmdPrinter);
  // The result holds the menu's ID in the upper 16 bits and the item's number in the lower 16,
  // which the next two checks take apart.
  const plat::SInt32 chosen = plat::MenuKey('p');
  EXPECT_EQ(chosen >> 16, kPrintPlugMenu);
  EXPECT_EQ(chosen & 0xFFFF, ItemOf(kPlugCmdPrinter).item);
  DetachPrintPlugMenu();
  EXPECT_EQ(plat::GetMenuItemHierarchicalID(print.menu, print.item), 0);
  plat::UInt16 key = 0;
  plat::GetItemCmd(print.menu, print.item, &key);
  EXPECT_EQ(key, plat::UInt16('P'));
}

// Updates the submenu for several values of the outputs and compares the state of all five items
// with each row.
TEST_F(PrintPlugMenuTest, TheOutputsOfAPrintoutDecideWhichItemsAreEnabled) {
  AttachPrintPlugMenu(3);
  const long all[] = {kPlugCmdPrinter, kPlugCmdFile, kPlugCmdEMail, kPlugCmdFax, kPlugCmdEMailAttached};
  for (long command : all) EXPECT_NE(ItemOf(command).menu, nullptr) << command << " is in the submenu";
  struct Case {
    long outputs;
    std::vector<long> enabled;
  };
  const std::vector<long> everything(std::begin(all), std::end(all));
  // The printer is enabled even for 0. The value 1 adds the file and the attached e-mail, and 2 or
  // 8 enables all five. 3 combines 1 and 2 and gives the larger set.
  const Case cases[] = {
      {0, {kPlugCmdPrinter}},
      {1, {kPlugCmdPrinter, kPlugCmdFile, kPlugCmdEMailAttached}},
      {2, everything},
      {8, everything},
      {3, everything},
  };
  for (const Case& c : cases) {
    // Each row starts from the opposite of what it should end with.
    for (long command : all) {
      const bool wanted = std::find(c.enabled.begin(), c.enabled.end(), command) != c.enabled.end();
      // Starting reversed means that an item the update leaves alone ends in the wrong state and
      // is noticed.
      if (wanted) bar->DisableCmd(command);
      else bar->EnableCmd(command);
    }
    UpdatePrintPlugMenu(kPrintPlugMenu, c.outputs);
    for (long command : all) {
      const bool wanted = std::find(c.enabled.begin(), c.enabled.end(), command) != c.enabled.end();
      EXPECT_EQ(Enabled(command), wanted) << "outputs " << c.outputs << ", command " << command;
    }
  }
  // Undone here while the menu bar still exists; TearDown destroys it.
  DetachPrintPlugMenu();
}

// Both e-mail commands share title 89, and the plain Print command has the same title 13 as
// printing on the printer.
TEST_F(PrintPlugMenuTest, TheButtonThatCarriesOutACommandSaysWhatItDoes) {
  struct Case {
    long command;
    short index;  // of the button titles
  };
  const Case cases[] = {{kPlugCmdFile, 43},         {kPlugCmdEMail, 89}, {kPlugCmdEMailAttached, 89},
                        {kPlugCmdFax, 90},          {kPlugCmdPrinter, 13}, {kPrintCommand, 13}};
  for (const Case& c : cases) {
    const std::string text = GetPrintPluginSendText(c.command);
    EXPECT_EQ(text, plat::IndString(2003, c.index)) << c.command;
    // A title missing from the resources could be empty on both sides and still compare equal, so
    // emptiness is checked separately.
    EXPECT_FALSE(text.empty()) << c.command;
  }
}

}  // namespace print_plugins_test
