/*
 * Drives popup panes, menu buttons and bare menus with scripted mouse paths and key events, then
 * checks the current item, the marks, the notices and the commands that come out. A mouse test
 * works out beforehand where the popup will open, giving PopupFrame the item expected at the
 * press, and turns item centres into a path with Through. The results land in the fixture's host,
 * which keeps counting until Reset.
 */
#include "platform/resources/Resource.h"
#include "tests/ui/controls/PopupFixture.h"
#include "ui/controls/CBroadcastPop.h"
#include "ui/controls/CDepthBorder.h"
#include "ui/controls/CMenuButton.h"
#include "ui/controls/CPopupMenuHier.h"
#include "ui/controls/CStdPopupPane.h"
#include "ui/controls/PopupClassIds.h"

namespace uitest {
namespace popup_test {

enum class Pick { kCurrent, kAnother, kNothing };

// Checked items 1..3 as bits 0..2.
int CheckedMask(CPopupMenu* menu) {
  int mask = 0;
  // Menu items count from 1, so item i sets bit i - 1: with items 1 and 3 checked the mask is
  // 0b001 | 0b100 = 0b101.
  for (short i = 1; i <= 3; ++i)
    if (menu->ItemIsChecked(i)) mask |= 1 << (i - 1);
  return mask;
}

// A new pane has item 1 current. With autoSelect the menu sets the check marks itself, and in
// single-select choosing the current item again sends only its command; without it nothing is
// checked and a choice broadcasts even when the item stays the same.
TEST_F(PopupTest, ChoosingFromAStandardPopupSetsTheItemBroadcastsAndSendsTheCommand) {
  struct Case {
    const char* what;
    bool autoSelect, multiSelect, radio;
    Pick pick;
    // In the multi-select rows, toggling item 1 off leaves no current item, given as 0, while
    // adding item 3 keeps item 1 current and checks both.
    short current;
    int pops;
    std::vector<long> commands;
    int checked;
  };
  const Case cases[] = {
      {"auto, the current item again", true, false, false, Pick::kCurrent, 1, 0, {501}, 0b001},
      {"auto, another item", true, false, false, Pick::kAnother, 3, 1, {503}, 0b100},
      {"auto, nothing", true, false, false, Pick::kNothing, 1, 0, {}, 0b001},
      {"auto multi, the current item toggles off", true, true, false, Pick::kCurrent, 0, 1, {501}, 0b000},
      {"auto multi, another item toggles on", true, true, false, Pick::kAnother, 1, 1, {503}, 0b101},
      {"plain, the current item still broadcasts", false, false, false, Pick::kCurrent, 1, 1, {501}, 0},
      {"plain, another item", false, false, false, Pick::kAnother, 3, 1, {503}, 0},
      {"radio, the current item", false, false, true, Pick::kCurrent, 1, 1, {501}, 0},
      {"radio, another item", false, false, true, Pick::kAnother, 3, 1, {503}, 0},
      {"radio, nothing", false, false, true, Pick::kNothing, 1, 0, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    host.Reset();
    auto* pane = new CStdPopupPane(kColours, w, &host, 160, 0, 20, 20, c.autoSelect, c.multiSelect, c.radio);
    LongRect boxFrame;
    pane->GetBox()->GetFrame(&boxFrame);
    Rect box;
    pane->GetBox()->FrameToWindR(&boxFrame, &box);
    // The mouse works in global coordinates, so the window's top left is added to the box's frame.
    // The title would not do for the press: clicks on it open no menu.
    const Point press = Center(Rect{short(box.top + Bounds(w).top), short(box.left + Bounds(w).left),
                                    short(box.bottom + Bounds(w).top), short(box.right + Bounds(w).left)});
    // A popup opens with its current item, here 1, at the popup point; another start item would
    // shift the centres computed below.
    const Rect frame = PopupFrame(pane, pane->GetTextStart(), 1);
    plat::MenuRef menu = pane->GetMenu()->GetMacMenu();
    const Point release = c.pick == Pick::kCurrent   ? ItemCenter(menu, 1, frame)
                          : c.pick == Pick::kAnother ? ItemCenter(menu, 3, frame)
                                                     : Point{590, 20};
    Click(press, Through({press, release}));
    EXPECT_EQ(pane->GetMenu()->GetHighlightSelection(), c.current);
    EXPECT_EQ(host.pops, c.pops);
    if (c.pops) {
      EXPECT_EQ(host.lastProvider, pane) << "the pane passes its menu's change on as its own";
    }
    EXPECT_EQ(host.commands, c.commands);
    EXPECT_EQ(CheckedMask(pane->GetMenu()), c.checked);
    // Samples left over would mean the menu stopped following the mouse before the release, and
    // would spill into the next row.
    EXPECT_EQ(plat::ScriptedMouseSamplesLeft(), 0u);
    // The next pane goes to the same place in the same window, so this one has to leave first.
    delete pane;
  }
}

TEST_F(PopupTest, AnEmptyMenuAnswersZeroAndAMissingMenuFails) {
  CStdPopupPane pane(kEmpty, w, &host, 100, 20, 20, 20, true, false);
  // No mouse path is scripted: with no items to choose from, the call has to answer 0 without one.
  EXPECT_EQ(pane.GetMenu()->PopupSelect({200, 200}, 0), 0);
  EXPECT_EQ(pane.GetMenu()->GetHighlightSelection(), 0);
  EXPECT_EQ(host.pops, 0);
  EXPECT_ANY_THROW(CPopupMenu(999, &host, true, false));
}

// The command of a choice may close what owns the menu, or the popup pane
// itself with the window that holds it.
template <class Victim>
class Deleter : public PopupHost {
 public:
  void DoCommand(long command) override {
    PopupHost::DoCommand(command);
    // This runs inside a call on the victim itself, such as PopupSelect or DoKeyDown, so once
    // DoCommand returns, that code may no longer use the victim's members.
    delete victim;
    victim = nullptr;
  }
  Victim* victim = nullptr;
};

// Item 2 differs from the current item 1, so its choice would normally be broadcast. The command
// goes out before that notice and deletes the menu, which is why pops stays 0 although 502 was
// sent.
TEST_F(PopupTest, AMenuDeletedByItsCommandAnswersZeroAndIsNotTouchedAgain) {
  Deleter<CPopupMenu> deleter;
  auto* menu = new CPopupMenu(kColours, &deleter, true, false);
  deleter.victim = menu;
  const Point at{300, 300};
  const Rect frame = plat::PopUpMenuFrame(menu->GetMacMenu(), at.v, at.h, 1);
  plat::ScriptMouse(Through({at, ItemCenter(menu->GetMacMenu(), 2, frame)}));
  EXPECT_EQ(menu->PopupSelect(at, 0), 0);
  EXPECT_EQ(deleter.victim, nullptr);
  EXPECT_EQ(deleter.commands, std::vector<long>{502});
  EXPECT_EQ(deleter.pops, 0);
}

// In single-select one item stays checked, so unchecking the current one, or naming item 4 of
// three, does nothing. A multi-select menu can end with none checked, and it broadcasts even when
// kPMCheck finds the item checked already.
TEST_F(PopupTest, SelectItemChecksTogglesAndUnchecksAsTheMenuAllows) {
  struct Case {
    const char* what;
    bool multi;
    short item;
    tPMSelectAction action;
    short current;
    int pops;
    int checked;
  };
  // Item 1 is current and checked before each call.
  const Case cases[] = {
      {"single: uncheck does nothing", false, 1, kPMUncheck, 1, 0, 0b001},
      {"single: the same item again", false, 1, kPMCheck, 1, 0, 0b001},
      {"single: another item", false, 2, kPMToggle, 2, 1, 0b010},
      {"single: out of range", false, 4, kPMCheck, 1, 0, 0b001},
      {"multi: check the checked one", true, 1, kPMCheck, 1, 1, 0b001},
      {"multi: uncheck", true, 1, kPMUncheck, 0, 1, 0b000},
      {"multi: toggle another on", true, 3, kPMToggle, 1, 1, 0b101},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    host.Reset();
    CPopupMenu menu(kColours, &host, true, c.multi);
    menu.SelectItem(c.item, c.action);
    EXPECT_EQ(menu.GetHighlightSelection(), c.current);
    EXPECT_EQ(host.pops, c.pops);
    EXPECT_EQ(CheckedMask(&menu), c.checked);
  }
}

TEST_F(PopupTest, AStandardPopupOfNoSizeTakesItsComputedSizeAndIgnoresClicksOnItsTitle) {
  auto* pane = new CStdPopupPane(kColours, w, &host, 0, 0, 20, 20, true, false);
  // The font and width calls below measure with the current port, so the pane's own must be made
  // current first.
  pane->Prepare();
  plat::FontInfo fi;
  plat::GetFontInfo(&fi);
  const short title = plat::TextWidth(std::string("Colour"));
  const short menuWidth = plat::MenuWidth(pane->GetMenu()->GetMacMenu(), plat::systemFont, 12);
  long width = 0, height = 0;
  pane->GetLengths(&width, &height);
  // With a title 40 wide and a menu 60 wide this comes to 6 + 40 + 60 + 2 = 108.
  EXPECT_EQ(width, 6 + title + menuWidth + 2);
  EXPECT_EQ(height, fi.ascent + fi.descent + fi.leading + 3);
  EXPECT_EQ(pane->GetTitleWidth(), title);

  const Point onTitle = Global(pane, {short(fi.ascent), 3});
  // The path is scripted only to stay unread: a menu opened by this press would have used up its
  // samples.
  Click(onTitle, Through({onTitle, {590, 20}}));
  EXPECT_EQ(host.pops, 0);
  EXPECT_TRUE(host.commands.empty());
  EXPECT_GT(plat::ScriptedMouseSamplesLeft(), 0u) << "no menu followed the mouse";
  plat::ScriptMouse({});
}

TEST_F(PopupTest, ASubmenuChoiceMakesTheBroadcastPopupHierarchicalAndOpensOverItsSubmenu) {
  auto* pop = new CBroadcastPop(kSizes, w, &host, 140, 20, 20, 20, false, false, true);
  ASSERT_NE(pop->GetMenu()->GetBasedOn(kClassCPopupMenuHier), nullptr);
  plat::MenuRef menu = pop->GetMenu()->GetMacMenu();
  plat::MenuRef more = plat::GetMenuHandle(kMore);
  ASSERT_NE(more, nullptr);
  EXPECT_EQ(FindSubmenuIndex(kSizes, kMore), 3);
  // A submenu choice is packed as menu ID times 256 plus item: 140 * 256 + 3 = 35843. As a signed
  // 16-bit number that would read -29693, hence the cast.
  EXPECT_EQ(static_cast<unsigned short>(FindCmdMatch(kSizes, 523)), 35843);
  EXPECT_EQ(FindCmdMatch(kSizes, 999), 0);

  // Starting on item 1, through "More" to its third item.
  const Point press = Global(pop, {10, 70});
  Rect frame = PopupFrame(pop, pop->GetTextStart(), 1);
  Rect sub = plat::SubmenuFrame(menu, 3, frame);
  Click(press, Through({press, ItemCenter(menu, 3, frame), {short(sub.top + 10), short(sub.left + 4)},
                        ItemCenter(more, 3, sub)}));
  EXPECT_EQ(static_cast<unsigned short>(pop->GetMenu()->GetHighlightSelection()), 35843);
  EXPECT_EQ(host.lastPop, 35843);
  EXPECT_EQ(host.pops, 1);
  EXPECT_EQ(host.commands, std::vector<long>{523});
  EXPECT_EQ(pop->GetDrawString(), "C");

  // Now "More" lies under the mouse: straight across into its submenu, which
  // only works when the popup opened with that item at the press.
  frame = PopupFrame(pop, pop->GetTextStart(), 3);
  // The submenu's place follows from its parent's, so it is worked out again now that the parent
  // opens with item 3 at the press.
  sub = plat::SubmenuFrame(menu, 3, frame);
  Click(press, Through({press, {short(sub.top + 10), short(sub.left + 4)}, ItemCenter(more, 1, sub)}));
  EXPECT_EQ(static_cast<unsigned short>(pop->GetMenu()->GetHighlightSelection()), 35841);
  EXPECT_EQ(host.pops, 2);
}

TEST_F(PopupTest, TheBroadcastPopupMarksInTheSystemFontWithTheCheckAndOtherwiseWithTheAlias) {
  auto* pop = new CBroadcastPop(kColours, w, &host, 140, 20, 20, 20, true, false);
  EXPECT_EQ(pop->GetMenu()->GetMarkChar(), 18);
  pop->SetTextFont(plat::applFont, 10);
  EXPECT_EQ(static_cast<unsigned short>(pop->GetMenu()->GetMarkChar()), 0x889A);
  // Going back to the system font must bring the check back: the mark follows each font change,
  // not just the first.
  pop->SetTextFont(plat::systemFont, 12);
  EXPECT_EQ(pop->GetMenu()->GetMarkChar(), 18);
}

TEST_F(PopupTest, AnInactiveBroadcastPopupWithADepthBorderShowsItsFaceWhiteAndItsBorderGrey) {
  auto* pop = new CBroadcastPop(kColours, w, &host, 140, 20, 20, 20, true, false);
  auto* depth = new CDepthBorder(pop, false, true, 2, 2, 2, kBorderBox);
  pop->SetBorder(depth);
  struct Case {
    const char* what;
    bool active;
    RGBColor border, face;
  };
  // Both rows act on the same pane, so their order counts: the second shows that Activate undoes
  // the colours Deactivate brought in.
  const Case cases[] = {
      {"inactive", false, {0xAE00, 0xAA00, 0xA700}, {0xFFFF, 0xFFFF, 0xFFFF}},
      {"active again", true, {0, 0, 0}, {0xF000, 0xEC00, 0xE900}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.active)
      pop->Activate();
    else
      pop->Deactivate();
    RGBColor border, face;
    depth->GetBorderColour(&border);
    depth->GetColour(&face);
    EXPECT_EQ(border, c.border);
    EXPECT_EQ(face, c.face);
  }
}

TEST_F(PopupTest, ACommandKeyChoosesItsItemAndOtherKeysAreTakenQuietly) {
  nlohmann::json red = MenuItemJson("Red#501"), blue = MenuItemJson("Blue#503");
  red["key"] = "R";
  blue["key"] = "B";
  // Green gets no key, which leaves Command-g without a match. The resource has to exist before
  // the pane is built, because the pane finds its menu by this ID.
  plat::AddResource({plat::FourCC("MENU"), 304, "", {{"title", "Keys"}, {"items", {red, MenuItemJson("Green#502"), blue}}}});
  auto* pane = new CStdPopupPane(304, w, &host, 160, 0, 20, 20, true, false);
  struct Case {
    const char* what;
    char key;
    plat::UInt32 modifiers;
    short current;
    std::vector<long> commands;
  };
  // The rows share one pane, so the current item carries over: Command-b sets 3, the next three
  // keys leave it there, and Command-R sets 1.
  const Case cases[] = {
      {"Command-b, lower case", 'b', plat::cmdKey, 3, {503}},
      {"b without Command", 'b', 0, 3, {}},
      {"Command-g matches nothing", 'g', plat::cmdKey, 3, {}},
      {"Command-Escape", 27, plat::cmdKey, 3, {}},
      {"Command-R", 'R', plat::cmdKey, 1, {501}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    host.Reset();
    plat::Event e;
    e.modifiers = c.modifiers;
    const plat::UInt32 before = plat::TickCount();
    pane->DoKeyDown(c.key, 0, &e);
    EXPECT_EQ(pane->GetMenu()->GetHighlightSelection(), c.current);
    EXPECT_EQ(host.commands, c.commands);
    EXPECT_EQ(plat::TickCount() - before, c.commands.empty() ? 0u : 8u) << "the title shows inverted 8 ticks";
  }
}

TEST_F(PopupTest, APopupDeletedByItsOwnCommandTouchesNothingOfItselfAfterwards) {
  nlohmann::json red = MenuItemJson("Red#501");
  red["key"] = "R";
  plat::AddResource({plat::FourCC("MENU"), 304, "", {{"title", "Keys"}, {"items", {red, MenuItemJson("Green#502")}}}});
  Deleter<CPane> deleter;
  struct Case {
    const char* what;
    bool broadcast;
    bool byKey;
  };
  const Case cases[] = {
      {"a standard popup, chosen with the mouse", false, false},
      {"a standard popup, by its command key", false, true},
      {"a broadcast popup, by its command key", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    deleter.Reset();
    CStdPopupPane* pane = c.broadcast ? new CBroadcastPop(304, w, &deleter, 160, 20, 20, 20, true, false, false)
                                      : new CStdPopupPane(304, w, &deleter, 160, 0, 20, 20, true, false);
    deleter.victim = pane;
    if (c.byKey) {
      plat::Event e;
      e.modifiers = plat::cmdKey;
      pane->DoKeyDown('r', 0, &e);
    } else {
      LongRect boxFrame;
      pane->GetBox()->GetFrame(&boxFrame);
      Rect box;
      pane->GetBox()->FrameToWindR(&boxFrame, &box);
      const Point press{short((box.top + box.bottom) / 2 + Bounds(w).top),
                        short((box.left + box.right) / 2 + Bounds(w).left)};
      // The frame and the item's centre are read from the pane before the click, because the click
      // deletes it.
      const Rect frame = PopupFrame(pane, pane->GetTextStart(), 1);
      Click(press, Through({press, ItemCenter(pane->GetMenu()->GetMacMenu(), 1, frame)}));
    }
    // The pane pointer dangles from here on, so the checks use only the deleter and the loop has
    // no delete.
    EXPECT_EQ(deleter.victim, nullptr) << "the command deleted the popup";
    EXPECT_EQ(deleter.commands, std::vector<long>{501});
  }
}

// A field in another pane has the target; the menu button sends it what
// it enables, and what nothing enables cannot be chosen.
class Field : public CPane {
 public:
  using CPane::CPane;
  // Enables Copy (19) alone and does not call the inherited method, so Paste stays disabled while
  // this field is the target.
  void UpdateMenus() override { gBartender->EnableCmd(19); }
  void DoCommand(long command) override { commands.push_back(command); }
  std::vector<long> commands;
};

TEST_F(PopupTest, AMenuButtonSendsTheEnabledCommandToTheTarget) {
  auto* panel = new CPane(w, w, 200, 100, 10, 100, sizFIXEDLEFT, sizFIXEDTOP);
  auto* field = new Field(panel, panel, 100, 20, 10, 10, sizFIXEDLEFT, sizFIXEDTOP);
  auto* button = new CMenuButton(kActions, w, &host, 0, 10, 10, 100, 18);
  EXPECT_EQ(button->GetDrawString(), "Actions");
  plat::MenuRef menu = button->GetMenu()->GetMacMenu();
  const Point press = Global(button, {9, 50});
  // Computed once for the three rows, which holds only while the button keeps opening with item 1
  // at its popup point.
  const Rect frame = PopupFrame(button, button->GetTextStart(), 1);
  struct Case {
    const char* what;
    CBureaucrat* target;
    short item;
    std::vector<long> toField, toHost;
  };
  // The host would enable both commands, but it is the button's supervisor, not the field's: with
  // the field as target, the chain does not reach it.
  host.enabled = {19, 20};
  const Case cases[] = {
      {"Copy, which the field enables", field, 1, {19}, {}},
      {"Paste, which nothing on the field's chain enables", field, 2, {}, {}},
      {"the button itself the target: Paste climbs from its supervisor", button, 2, {}, {20}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    field->commands.clear();
    host.commands.clear();
    gGopher = c.target;
    Click(press, Through({press, ItemCenter(menu, c.item, frame)}));
    EXPECT_EQ(field->commands, c.toField);
    EXPECT_EQ(host.commands, c.toHost);
  }
  gGopher = nullptr;
}

}  // namespace popup_test
}  // namespace uitest
