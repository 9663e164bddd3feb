// The format menus and the label menus with the program's menu resources:
// what each command puts in the record, which items a record checks, the
// size dialog and colour picker answered as a user would, and label menus
// rebuilt from the office's labels.

#include "ui/menus/FormatMenus.h"

#include <deque>
#include <string>

#include "framework/app/CApplication.h"
#include "framework/app/CChore.h"
#include "framework/core/CException.h"
#include "framework/windows/CWindow.h"
#include "platform/dialogs/ColourPicker.h"
#include "platform/draw/Fonts.h"
#include "platform/resources/Resource.h"
#include "tests/ui/dialogs/DialogFixture.h"
#include "ui/menus/LabelMenus.h"
#include "ui/menus/OfficeLabels.h"

namespace uitest {
namespace format_menus_test {

// Keys typed once a dialog of the layer's program stands in front and active.
class TypeWhenShown : public CChore {
 public:
  // The keys are kept as given, so the caller spells out the ending itself: "\r" accepts the
  // dialog and "\x1B" cancels it.
  explicit TypeWhenShown(std::string keys) : keys(std::move(keys)) {}
  void Perform(long* /*sleep*/) override {
    // An idle chore is performed again and again while the dialog waits. This flag lets the keys
    // through once; without it they would be typed again on the next idle turn.
    if (posted) return;
    CWindow* front = WindowOfMacWindow(plat::FrontWindow());
    // Keys posted before the modal window is active could go to another window or be lost, so the
    // chore leaves and tries again at the next idle turn.
    if (!front || !front->IsModal() || !front->IsActive()) return;
    // Set before the posting loop, so another call of Perform finds the work already done.
    posted = true;
    // Escape is known by its key code.
    for (char c : keys)
      plat::PostEvent({.eventClass = plat::kEventClassKeyboard, .kind = plat::kEventRawKeyDown,
                       .character = plat::UInt32(static_cast<unsigned char>(c)),
                       .keyCode = c == kEscapeChar ? plat::UInt32(plat::kEscapeKeyCode) : 0});
  }
  std::string keys;
  bool posted = false;
};

// Stands in for the office's label list. A test edits `labels` directly and then rebuilds a menu,
// since nothing here tells the menus of a change.
class TestLabels : public OfficeLabels {
 public:
  short GetNumLabels() override { return short(labels.size()); }
  // Labels are numbered from 1 and the deque from 0, so label 2 is labels[1]. No range is checked:
  // an index outside 1 to GetNumLabels() reads past the deque.
  void GetLabelColourByIndex(short index, RGBColor* colour) override { *colour = labels[std::size_t(index - 1)].second; }
  CString GetLabelNameByIndex(short index) override { return CString(labels[std::size_t(index - 1)].first.c_str()); }
  std::deque<std::pair<std::string, RGBColor>> labels;
};

// Gives the tests a menu bar with the style, colour and font menus ready. Marks are read back from
// the menus themselves, so a test sees what a user would see. The label menu is not in the bar
// until a test adds it, because one test needs it absent.
class FormatMenusTest : public DialogTest {
 protected:
  // The order matters: the menu resources must exist before AddMenu and InitFontFormatMenus look
  // them up. ASSERT_EQ ends the set-up at the first file that fails to load.
  void SetUp() override {
    DialogTest::SetUp();
    for (const char* file : {"/resources/formatmenus.json", "/resources/fields.json"})
      ASSERT_EQ(plat::LoadResourceFile(std::string(VQ_SOURCE_DIR) + file), plat::noErr);
    // The number after # is the item's command and is not part of the shown text: "Bold#31"
    // becomes the item "Bold" with command 31. The tests rely on both halves.
    plat::AddResource({FourCC("MENU"), 12, "", {{"title", "Style"}, {"items", {
        {{"text", "Plain#30"}}, {{"text", "Bold#31"}}, {{"text", "Italic#32"}}, {{"text", "Underline#33"}},
        {{"text", "Outline#34"}}, {{"text", "Shadow#35"}}, {{"text", "Condense#36"}}, {{"text", "Extend#37"}},
        {{"text", "Right#40"}}, {{"text", "Left#41"}}, {{"text", "Centre#42"}}, {{"text", "Justify#43"}}}}}});
    // A second label menu with the same two fixed items. It is a resource here and joins the bar
    // when a test calls AddMenu(1002).
    plat::AddResource({FourCC("MENU"), 1002, "", {{"title", "Rule label"}, {"items", {
        {{"text", "No Label#2080"}}, {{"text", "-"}}}}}});
    gBartender->AddMenu(12, false, 0);
    plat::ClearColourPickerScript();
    InitFontFormatMenus();
    // The flag is a global that outlasts a test, so it is put back here and in TearDown; a
    // leftover true would make the menus look installed already.
    gFontMenusInstalled = false;
  }
  void TearDown() override {
    // The label test points this global at an object on its own stack, which is gone by now. It
    // must be null before the base class tears down.
    gOfficeLabels = nullptr;
    plat::ClearColourPickerScript();
    gFontColours.clear();
    gFontMenusInstalled = false;
    DialogTest::TearDown();
  }
  // Compares with the check mark itself, so an item carrying some other mark does not count as
  // checked.
  static bool Checked(short menuID, short item) {
    plat::UInt16 mark = 0;
    plat::GetItemMark(gBartender->FindMacMenu(menuID), item, &mark);
    return mark == plat::checkMark;
  }
  static bool CommandChecked(long command) {
    short menuID = 0, item = 0;
    plat::MenuRef menu = nullptr;
    gBartender->FindMenuItem(command, &menuID, &menu, &item);
    return menu && Checked(menuID, item);
  }
  // Every checked item, as "menu/item".
  static std::vector<std::string> AllChecked() {
    std::vector<std::string> out;
    // The order of this list is the order of the result, and within a menu the items go from top
    // to bottom. Tests compare whole vectors, so an extra check anywhere in these four menus fails
    // them.
    for (short id : {short(12), kColourMenu, kFontSizeMenu, kLabelMenu}) {
      plat::MenuRef m = gBartender->FindMacMenu(id);
      // The label menu is missing from the bar in most tests and is passed over.
      if (!m) continue;
      for (short i = 1; i <= plat::CountMenuItems(m); ++i)
        if (Checked(id, i)) out.push_back(std::to_string(id) + "/" + plat::GetMenuItemText(m, i));
    }
    return out;
  }
  // Takes the marks off through the menu calls rather than through UpdateFontMenu, so a mark left
  // by one case cannot pass for the work of the next.
  static void ClearChecks() {
    for (short id : {short(12), kColourMenu, kFontSizeMenu, kLabelMenu})
      if (plat::MenuRef m = gBartender->FindMacMenu(id))
        for (short i = 1; i <= plat::CountMenuItems(m); ++i) plat::CheckMenuItem(m, i, false);
  }
  // Goes from text to item number to command, so a test can name an item without knowing its
  // place. The text must match the item's shown text.
  static long ItemCommand(short menuID, const std::string& text) {
    return gBartender->FindCmdNumber(menuID, gBartender->FindItemText(menuID, text));
  }
  // Runs the size command with a user at the keyboard. The command does not return until the
  // dialog is dismissed, so the typing has to come from an idle chore assigned beforehand. The
  // keys must therefore end the dialog, or the call would wait on.
  bool RunSizeCommand(MenuFontFormat* f, const std::string& keys) {
    TypeWhenShown user(keys);
    gApplication->AssignIdleChore(&user);
    const bool done = DoFontMenuCommand(cmdOtherSize, f);
    // The chore lives on this stack frame, so the application has to let go of it before the
    // return.
    gApplication->CancelIdleChore(&user);
    return done;
  }
};

TEST_F(FormatMenusTest, TheMenusHoldTheirColoursAndFonts) {
  plat::MenuRef colours = gBartender->FindMacMenu(kColourMenu);
  ASSERT_EQ(gFontColours.size(), 16u);
  // Two fixed items come before the colours, so colour n, counted from 0, is item n + 3: Black is
  // item 3 and White, the sixteenth, is item 18.
  EXPECT_EQ(plat::CountMenuItems(colours), 2 + 16);
  EXPECT_EQ(plat::GetMenuItemText(colours, 3), "Black");
  EXPECT_EQ(plat::GetMenuItemText(colours, 18), "White");
  RGBColor swatch;
  ASSERT_TRUE(plat::GetItemColourSwatch(colours, 10, &swatch));
  EXPECT_EQ(swatch, (RGBColor{0x8000, 0x8000, 0x8000})) << "Gray";
  ASSERT_TRUE(plat::GetItemColourSwatch(colours, 16, &swatch));
  EXPECT_EQ(swatch, (RGBColor{0xC000, 0xC000, 0xC000})) << "Silver";
  EXPECT_EQ(gFontNamesMenuBaseItems, 8);
  plat::MenuRef fonts = gBartender->FindMacMenu(kFontSizeMenu);
  // The installed families follow the 8 base items, one item a family, so the expected count
  // depends on the machine's fonts.
  EXPECT_EQ(plat::CountMenuItems(fonts), 8 + short(plat::InstalledFontFamilies().size()));

  // Into the bar once, at the end, font menu first; out again.
  AddFontFormatMenus();
  AddFontFormatMenus();
  EXPECT_TRUE(gFontMenusInstalled);
  EXPECT_GE(gBartender->FindMenuIndex(kFontSizeMenu), 0);
  RemoveFontFormatMenus();
  EXPECT_FALSE(gFontMenusInstalled);
  EXPECT_NE(gBartender->FindMacMenu(kColourMenu), nullptr) << "still known to the menu bar";
}

TEST_F(FormatMenusTest, EachCommandFillsItsField) {
  const std::string family = plat::InstalledFontFamilies().front();
  plat::SInt16 familyNumber = 0;
  ASSERT_TRUE(plat::FindFontFamily(family, &familyNumber));
  plat::MenuRef fonts = gBartender->FindMacMenu(kFontSizeMenu);
  // Adds a name that no installed family bears after the real families, so that choosing it
  // exercises the failed lookup.
  gBartender->InsertMenuCmd(-1, "No Such Font", kFontSizeMenu, plat::CountMenuItems(fonts));
  struct Case {
    const char* what;
    long command;
    bool done;
    unsigned char valid;
    MenuFontFormat expect;
  };
  // The style commands set one bit, counted from Bold at 31: Underline is 33, so 1 << 2 = 4, and
  // Extend is 37, so 1 << 6 = 64. Plain is 0 yet still valid. An alignment command is stored as
  // its own number. Refused commands leave the record with no valid field.
  const Case cases[] = {
      {"underline", 33, true, MenuFontFormat::kStyle, {.style = 4}},
      {"plain", 30, true, MenuFontFormat::kStyle, {.style = 0}},
      {"extend", 37, true, MenuFontFormat::kStyle, {.style = 64}},
      {"centre", 42, true, MenuFontFormat::kCommand, {.command = 42}},
      {"a size item", ItemCommand(kFontSizeMenu, "18"), true, MenuFontFormat::kSize, {.size = 18}},
      {"a family item", ItemCommand(kFontSizeMenu, family), true, MenuFontFormat::kFamily,
       {.fontFamily = static_cast<unsigned short>(familyNumber)}},
      {"an unknown family", ItemCommand(kFontSizeMenu, "No Such Font"), false, 0, {}},
      {"Other Size's own item is no size", ItemCommand(kFontSizeMenu, "-"), false, 0, {}},
      {"a named colour", ItemCommand(kColourMenu, "Gray"), true, MenuFontFormat::kColour,
       {.colour = {0x8000, 0x8000, 0x8000}}},
      {"the colour menu's own item", MenuItemCommand(kColourMenu, 2), false, 0, {}},
      {"another menu's item", MenuItemCommand(4, 1), false, 0, {}},
      {"another command", 19, false, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh record for each case: comparing all its fields below shows that the command filled
    // its own field and left the others at their defaults.
    MenuFontFormat f;
    EXPECT_EQ(DoFontMenuCommand(c.command, &f), c.done);
    EXPECT_EQ(f.valid, c.valid);
    EXPECT_EQ(f.style, c.expect.style);
    EXPECT_EQ(f.command, c.expect.command);
    EXPECT_EQ(f.size, c.expect.size);
    EXPECT_EQ(f.fontFamily, c.expect.fontFamily);
    EXPECT_EQ(f.colour, c.expect.colour);
  }
  // One record serves all three calls on purpose of the check: `valid` is replaced, not added to,
  // so kSize is gone once the colour is asked about, and a command that needs no more information
  // leaves 0.
  MenuFontFormat f;
  EXPECT_TRUE(NeedFontMenuCommandInfo(cmdOtherSize, &f));
  EXPECT_EQ(f.valid, MenuFontFormat::kSize);
  EXPECT_TRUE(NeedFontMenuCommandInfo(cmdOtherColour, &f));
  EXPECT_EQ(f.valid, MenuFontFormat::kColour);
  EXPECT_FALSE(NeedFontMenuCommandInfo(33, &f));
  EXPECT_EQ(f.valid, 0);
}

TEST_F(FormatMenusTest, TheRecordChecksItsItems) {
  struct Case {
    const char* what;
    MenuFontFormat format;
    std::vector<std::string> checked;
  };
  // A style may check several items: 5 is 1 + 4, Bold and Underline. Sizes and colours need an
  // exact match, so 11 points and the grey 0x8080 fall to the "Other" items although 12 and 0x8000
  // are near.
  const Case cases[] = {
      {"12 points", {.size = 12, .valid = MenuFontFormat::kSize}, {"16/12"}},
      {"11 points: no such item", {.size = 11, .valid = MenuFontFormat::kSize}, {"16/Other Size…"}},
      {"bold underline", {.style = 5, .valid = MenuFontFormat::kStyle}, {"12/Bold", "12/Underline"}},
      {"plain", {.style = 0, .valid = MenuFontFormat::kStyle}, {"12/Plain"}},
      {"justified", {.command = 43, .valid = MenuFontFormat::kCommand}, {"12/Justify"}},
      {"grey", {.colour = {0x8000, 0x8000, 0x8000}, .valid = MenuFontFormat::kColour}, {"15/Gray"}},
      {"a grey of no name", {.colour = {0x8080, 0x8080, 0x8080}, .valid = MenuFontFormat::kColour},
       {"15/Other Colour…"}},
      {"fields not valid check nothing", {.size = 12, .style = 1, .valid = 0}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ClearChecks();
    // The cases are const, so the update gets a copy to point at.
    MenuFontFormat f = c.format;
    UpdateFontMenu(&f, true);
    EXPECT_EQ(AllChecked(), c.checked);
  }
  // Without a "12" item, 12 points is another size.
  gBartender->RemoveMenuCmd(ItemCommand(kFontSizeMenu, "12"));
  ClearChecks();
  MenuFontFormat twelve{.size = 12, .valid = MenuFontFormat::kSize};
  UpdateFontMenu(&twelve, false);
  EXPECT_EQ(AllChecked(), std::vector<std::string>{"16/Other Size…"});
  // A family checks its name.
  const std::string family = plat::InstalledFontFamilies().front();
  plat::SInt16 number = 0;
  plat::FindFontFamily(family, &number);
  ClearChecks();
  MenuFontFormat named{.fontFamily = static_cast<unsigned short>(number), .valid = MenuFontFormat::kFamily};
  UpdateFontMenu(&named, false);
  // One entry in the vector also shows that a family without a valid size leaves "Other Size…"
  // unchecked.
  EXPECT_EQ(AllChecked(), std::vector<std::string>{"16/" + family});
}

TEST_F(FormatMenusTest, OtherSizeAndOtherColourAskTheUser) {
  // Two fields are valid at the start, so the test can tell the size's bit from the style's.
  MenuFontFormat f{.size = 14, .style = 2, .valid = MenuFontFormat::kSize | MenuFontFormat::kStyle};
  // The field shows 14, selected; typing replaces it.
  EXPECT_TRUE(RunSizeCommand(&f, "22\r"));
  EXPECT_EQ(f.size, 22);
  EXPECT_EQ(f.valid, MenuFontFormat::kSize | MenuFontFormat::kStyle);
  EXPECT_EQ(f.style, 2);

  // The size it started from is no longer asked for once the user cancels.
  const MenuFontFormat before = f;
  // Escape arrives after 30 has been typed, so the typed value must be dropped: the size stays 22,
  // while its bit leaves `valid` and the style's bit stays.
  EXPECT_FALSE(RunSizeCommand(&f, "30\x1B"));
  EXPECT_EQ(f.size, before.size) << "a cancel changes no value";
  EXPECT_EQ(f.style, before.style);
  EXPECT_EQ(f.valid, MenuFontFormat::kStyle);
  EXPECT_EQ(plat::FrontWindow(), nullptr) << "the dialog is gone";

  const RGBColor teal{0, 0x8000, 0x8000};
  // The answer is queued before the command, since the picker takes it as soon as it is shown.
  plat::PushColourPickerAnswer(teal);
  // The colour is set but not marked valid; the picker still starts from it, as the check of
  // `start` below shows.
  MenuFontFormat c{.colour = {0xFF00, 0, 0}};
  EXPECT_TRUE(DoFontMenuCommand(cmdOtherColour, &c));
  EXPECT_EQ(c.colour, teal);
  EXPECT_EQ(c.valid, MenuFontFormat::kColour);
  EXPECT_EQ(plat::ColourPickersShown().back().start, (RGBColor{0xFF00, 0, 0}));
  // An empty answer stands for the user's cancel. The colour then stays as it was and no bit is
  // set.
  plat::PushColourPickerAnswer(std::nullopt);
  MenuFontFormat d{.colour = {1, 2, 3}};
  EXPECT_FALSE(DoFontMenuCommand(cmdOtherColour, &d));
  EXPECT_EQ(d.colour, (RGBColor{1, 2, 3}));
  EXPECT_EQ(d.valid, 0);
}

TEST_F(FormatMenusTest, LabelMenusFollowTheOfficesLabels) {
  TestLabels labels;
  labels.labels = {{"Hot", {0xFF00, 0, 0}}, {"Warm", {0xFF00, 0x8000, 0}}, {"Cold", {0, 0, 0xFF00}}};
  gOfficeLabels = &labels;
  // A menu the bar does not know is the resource failure.
  try {
    // The menu's resource is loaded but AddMenu has not been called for it, and that alone makes
    // the build fail.
    BuildLabelMenu(kLabelMenu);
    ADD_FAILURE() << "no failure";
  } catch (const CException& e) {
    EXPECT_EQ(e.Code(), -192);
  }
  gBartender->AddMenu(kLabelMenu, false, 0);
  ResetLabelMenuSettings(kLabelMenu);
  RebuildLabelMenu(kLabelMenu);
  plat::MenuRef menu = gBartender->FindMacMenu(kLabelMenu);
  // Two fixed items and three labels. Label n sits at item n + 2, so Warm, label 2, is item 4 and
  // Cold, label 3, is item 5.
  ASSERT_EQ(plat::CountMenuItems(menu), 5);
  EXPECT_EQ(plat::GetMenuItemText(menu, 5), "Cold");
  RGBColor swatch;
  ASSERT_TRUE(plat::GetItemColourSwatch(menu, 4, &swatch));
  EXPECT_EQ(swatch, (RGBColor{0xFF00, 0x8000, 0}));

  EXPECT_EQ(CommandToLabel(cmdNoLabel), 0);
  EXPECT_EQ(CommandToLabel(gBartender->FindCmdNumber(kLabelMenu, 5)), 3);
  // An item of another menu gives 0, the same answer as No Label, so a caller cannot tell the two
  // apart by the result.
  EXPECT_EQ(CommandToLabel(MenuItemCommand(kColourMenu, 5)), 0);
  EXPECT_EQ(LabelToCommand(0), cmdNoLabel);
  EXPECT_EQ(LabelToCommand(2), gBartender->FindCmdNumber(kLabelMenu, 4));
  EXPECT_EQ(LabelToMenuitem(0), 1);
  EXPECT_EQ(LabelToMenuitem(3), 5);
  // Item 2 is the dividing line, which stands for no label.
  EXPECT_EQ(MenuitemToLabel(2), 0);
  EXPECT_EQ(MenuitemToLabel(4), 2);

  // The marks are not cleared between these calls, so each call must also take off the mark set
  // before it. Label 0 checks "No Label", while -1 checks nothing.
  CheckLabelMenu(2, kLabelMenu);
  EXPECT_EQ(AllChecked(), std::vector<std::string>{"122/Warm"});
  CheckLabelMenu(0, kLabelMenu);
  EXPECT_EQ(AllChecked(), std::vector<std::string>{"122/No Label"});
  CheckLabelMenu(-1, kLabelMenu);
  EXPECT_TRUE(AllChecked().empty());

  // Another label menu checks its own items.
  gBartender->AddMenu(1002, false, 0);
  RebuildLabelMenu(1002);
  // Label 3 is item 5 here too, because this menu also has two fixed items.
  CheckLabelMenu(3, 1002);
  EXPECT_TRUE(Checked(1002, 5));
  EXPECT_FALSE(Checked(1002, 1));

  // A label deleted: the fixed items and one item a remaining label.
  labels.labels.erase(labels.labels.begin() + 1);
  RebuildLabelMenu(kLabelMenu);
  // `menu` was fetched before the rebuild and is still used here: the rebuild changes the items of
  // the same menu.
  ASSERT_EQ(plat::CountMenuItems(menu), 4);
  EXPECT_EQ(plat::GetMenuItemText(menu, 1), "No Label");
  EXPECT_EQ(plat::GetMenuItemText(menu, 2), "-");
  EXPECT_EQ(plat::GetMenuItemText(menu, 3), "Hot");
  EXPECT_EQ(plat::GetMenuItemText(menu, 4), "Cold");
  // Item 4 was Warm's orange before, so blue shows that the swatch moved with its label.
  ASSERT_TRUE(plat::GetItemColourSwatch(menu, 4, &swatch));
  EXPECT_EQ(swatch, (RGBColor{0, 0, 0xFF00}));
  EXPECT_EQ(gBartender->FindCmdNumber(kLabelMenu, 1), cmdNoLabel);
}

}  // namespace format_menus_test
}  // namespace uitest
