/*
 * Checks menus from item syntax to what is drawn on the screen, including command keys, submenus,
 * popups and menus read from resources. The fixture puts up two titled menus and a submenu; a test
 * then feeds the tracking with scripted mouse samples, posted events or both, and compares the
 * answer, the lit title and the pixels. The input must be in place before a select call, which
 * returns only when the tracking has ended. A choice leaves its title lit, so loops clear it with
 * HiliteMenu(0) before the next case.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/host/Host.h"
#include "platform/resources/Resource.h"
#include "platform/resources/Resources.h"
#include "platform/text/Utf8.h"
#include "tests/platform/windows/WindowFixture.h"

namespace wmtest {
namespace menus_test {

using namespace plat;

constexpr SInt16 kFile = 128;
constexpr SInt16 kEdit = 129;
constexpr SInt16 kRecent = 200;

// Packs an answer as the select calls do, menu ID in the high 16 bits and item number in the low
// 16: Choice(128, 2) is 0x800002. The item must not be negative, or its sign bits would overwrite
// the menu ID.
SInt32 Choice(SInt16 menu, SInt16 item) { return (SInt32(menu) << 16) | item; }

// File: New, Open…, a disabled item, a line, Recent ▸ (One, Two, Three);
// Edit: Undo, Cut.
class MenuTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    file = NewMenu(kFile, "File");
    // A slash gives the command key, a leading parenthesis disables the item and a lone hyphen
    // makes the line. The line counts as an item, so Recent is item 5.
    AppendMenu(file, "New/N;Open…/O;(Disabled/D;-;Recent");
    // The tie is by menu ID alone, so it can be made before the menu with that ID exists.
    SetMenuItemHierarchicalID(file, 5, kRecent);
    edit = NewMenu(kEdit, "Edit");
    AppendMenu(edit, "Undo/Z;Cut/X");
    recent = NewMenu(kRecent, "Recent");
    AppendMenu(recent, "One;Two/T;Three");
    // A before-ID of 0 adds the menu at the end of the bar, so File comes before Edit.
    InsertMenu(file, 0);
    InsertMenu(edit, 0);
    // A menu inserted with hierMenu gets no title in the bar, but can be found by its ID and
    // searched for command keys.
    InsertMenu(recent, hierMenu);
    DrawMenuBar();
  }

  static Point Center(Rect r) { return WindowTest::Center(r); }
  Point ItemCenter(MenuRef m, SInt16 item, const Rect& frame) { return Center(MenuItemRect(m, item, frame)); }

  // Held through each point in turn, released at the last.
  static std::vector<MouseSample> Through(std::vector<Point> points) {
    std::vector<MouseSample> samples;
    // With a single point no leg is made and the result is just a release there, which is how a
    // plain click on a title is scripted. The list must hold at least one point, because the last
    // one is read below.
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
      auto leg = Drag(points[i], points[i + 1], 3);
      // The last sample of a leg would let the button go; without it the button stays down until
      // the release added after the loop.
      leg.pop_back();
      samples.insert(samples.end(), leg.begin(), leg.end());
    }
    samples.push_back({points.back(), false});
    return samples;
  }

  // Reads row by row, leaving out the bottom and right edges, so two readings of the same
  // rectangle can be compared as a whole.
  static std::vector<UInt32> Pixels(const Rect& r) {
    std::vector<UInt32> all;
    for (int v = r.top; v < r.bottom; ++v)
      for (int h = r.left; h < r.right; ++h) all.push_back(Px(h, v));
    return all;
  }

  // Counts pixels whose red, green and blue add up to less than 288, an average below 0x60. Black
  // counts; mid grey 0x808080 adds up to 384 and does not, which tells full text from dimmed text.
  static int DarkPixels(const Rect& r) {
    int n = 0;
    for (UInt32 p : Pixels(r))
      if (((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) < 3 * 0x60) ++n;
    return n;
  }

  MenuRef file = nullptr;
  MenuRef edit = nullptr;
  MenuRef recent = nullptr;
};

TEST_F(MenuTest, ItemSyntaxSetsTextAndAttributes) {
  struct Case {
    const char* data;
    const char* text;
    bool enabled;
    UInt16 cmd;
    UInt16 mark;
    Style style;
    SInt16 icon;
  };
  // The attributes can follow the text in any order and combine. The key 0x1B marks an item that
  // opens a submenu, and its mark is then the submenu's ID, so 'd' means menu 100. A slash with
  // nothing after it is dropped, and a lone hyphen is disabled even without the parenthesis.
  const Case cases[] = {
      {"Plain", "Plain", true, 0, 0, normal, 0},
      {"(Dimmed", "Dimmed", false, 0, 0, normal, 0},
      {"Open…/O", "Open…", true, 'O', 0, normal, 0},
      {"Checked!\u2713", "Checked", true, 0, checkMark, normal, 0},
      {"Loud<B<I", "Loud", true, 0, 0, Style(bold | italic), 0},
      {"Pictured^3", "Pictured", true, 0, 0, normal, 3},
      {"All(<U!*/K^1", "All", false, 'K', '*', underline, 1},
      {"More/\x1B!d", "More", true, kHierarchicalMenuCmd, 'd', normal, 0},
      {"Dangling/", "Dangling", true, 0, 0, normal, 0},
      {"-", "-", false, 0, 0, normal, 0},
      {"(-", "-", false, 0, 0, normal, 0},
  };
  for (const Case& c : cases) {
    MenuRef m = NewMenu(300, "Test");
    AppendMenu(m, c.data);
    // The getters below read item 1, so a wrong count ends the test here.
    ASSERT_EQ(CountMenuItems(m), 1) << c.data;
    UInt16 cmd = 0, mark = 0;
    Style style = normal;
    SInt16 icon = 0;
    GetItemCmd(m, 1, &cmd);
    GetItemMark(m, 1, &mark);
    GetItemStyle(m, 1, &style);
    GetItemIcon(m, 1, &icon);
    EXPECT_EQ(GetMenuItemText(m, 1), c.text) << c.data;
    EXPECT_EQ(IsMenuItemEnabled(m, 1), c.enabled) << c.data;
    EXPECT_EQ(cmd, c.cmd) << c.data;
    EXPECT_EQ(mark, c.mark) << c.data;
    EXPECT_EQ(style, c.style) << c.data;
    EXPECT_EQ(icon, c.icon) << c.data;
    DisposeMenu(m);
  }

  MenuRef m = NewMenu(301, "Test");
  AppendMenu(m, "A;B;C");
  EXPECT_EQ(CountMenuItems(m), 3);
  // The number is the item to insert after: 0 puts the new one first, and 99, beyond the end, puts
  // it last. With First, A, B and C there, Last becomes item 5.
  InsertMenuItem(m, "First", 0);
  InsertMenuItem(m, "Last", 99);
  AppendMenuItemText(m, "Save/S;(x");  // literal: shown as it stands
  EXPECT_EQ(CountMenuItems(m), 6);
  EXPECT_EQ(GetMenuItemText(m, 1), "First");
  EXPECT_EQ(GetMenuItemText(m, 5), "Last");
  EXPECT_EQ(GetMenuItemText(m, 6), "Save/S;(x");
  EXPECT_TRUE(IsMenuItemEnabled(m, 6));
  // Later items move up by one, so the literal text goes from item 6 to item 5, where it is read
  // below.
  DeleteMenuItem(m, 1);
  EXPECT_EQ(GetMenuItemText(m, 1), "A");
  Str255 text;
  GetMenuItemText(m, 5, text);
  EXPECT_EQ(PStringView(text), "Save/S;(x");
}

TEST_F(MenuTest, MenuKeyFindsEnabledItemsInEitherCase) {
  struct Case {
    UInt32 ch;
    SInt32 answer;
    SInt16 hilited;
  };
  // The key 't' belongs to an item of the submenu: the answer names the submenu, but the title lit
  // is File, through which it is reached.
  const Case cases[] = {
      {'n', Choice(kFile, 1), kFile},   {'N', Choice(kFile, 1), kFile},
      {'x', Choice(kEdit, 2), kEdit},   {'t', Choice(kRecent, 2), kFile},
      {'d', 0, 0},  // the item is disabled
      {'q', 0, 0},
  };
  for (const Case& c : cases) {
    // A key that finds nothing expects no lit title, so the one from the case before has to be
    // cleared first.
    HiliteMenu(0);
    EXPECT_EQ(MenuKey(c.ch), c.answer) << char(c.ch);
    EXPECT_EQ(HilitedMenu(), c.hilited) << char(c.ch);
  }
  // Item 0 stands for the whole menu; Cut itself is still enabled.
  DisableMenuItem(edit, 0);
  EXPECT_EQ(MenuKey('x'), 0) << "a disabled menu gives nothing";
}

TEST_F(MenuTest, MenuSelectChoosesAnItemByMouseAndPutsTheScreenBack) {
  const Rect frame = MenuFrameBelow(kFile);
  ASSERT_FALSE(frame.Empty());
  // Taken before the menu opens, to compare with once it has closed.
  const std::vector<UInt32> before = Pixels(frame);
  const Point title = Center(MenuTitleRect(kFile));

  ScriptMouse(Through({title, ItemCenter(file, 2, frame)}));
  EXPECT_EQ(MenuSelect(title), Choice(kFile, 2));
  EXPECT_EQ(Pixels(frame), before) << "what the menu covered is back";
  EXPECT_EQ(HilitedMenu(), kFile) << "the title stays lit until the command is done";
  // A point near the title's corner, which shows the background and not a letter.
  EXPECT_EQ(Px(MenuTitleRect(kFile).left + 2, 3), kHiliteColor);
  HiliteMenu(0);
  EXPECT_EQ(Px(MenuTitleRect(kFile).left + 2, 3), kMenuBarColor);

  struct Case {
    const char* what;
    std::vector<Point> path;
    SInt32 answer;
  };
  const Point editTitle = Center(MenuTitleRect(kEdit));
  const Rect editFrame = MenuFrameBelow(kEdit);
  const Case cases[] = {
      {"a disabled item", {title, ItemCenter(file, 3, frame)}, 0},
      {"the separator", {title, ItemCenter(file, 4, frame)}, 0},
      {"released outside every menu", {title, {500, 600}}, 0},
      {"across to the next title and down", {title, editTitle, ItemCenter(edit, 1, editFrame)}, Choice(kEdit, 1)},
  };
  for (const Case& c : cases) {
    ScriptMouse(Through(c.path));
    EXPECT_EQ(MenuSelect(title), c.answer) << c.what;
    // No choice must also leave no title lit; a lit title after a choice is checked above.
    if (c.answer == 0) {
      EXPECT_EQ(HilitedMenu(), 0) << c.what;
    }
    HiliteMenu(0);
  }
}

// What the user does after the menu opened, as posted events.
struct UserStep {
  enum Kind { move, click, key } kind;
  // Used by move and click only; a key step leaves it empty and sets the character instead.
  Point where;
  UInt32 character = 0;
};

// Posts the steps; a click's press is also a sample of the live mouse,
// which the menu's tracking polls, after `samples`.
void Post(const std::vector<UserStep>& steps, std::vector<MouseSample> samples = {}) {
  // The sample has the button up, so tracking that polls the mouse after the press finds it
  // already released at that spot.
  for (const UserStep& s : steps)
    if (s.kind == UserStep::click) samples.push_back({s.where, false});
  ScriptMouse(samples);
  for (const UserStep& s : steps) {
    switch (s.kind) {
      case UserStep::move:
        PostEvent({.eventClass = kEventClassMouse, .kind = kEventMouseMoved, .where = s.where});
        break;
      case UserStep::click:
        PostEvent({.eventClass = kEventClassMouse, .kind = kEventMouseDown, .where = s.where, .clickCount = 1});
        PostEvent({.eventClass = kEventClassMouse, .kind = kEventMouseUp, .where = s.where});
        break;
      case UserStep::key:
        PostEvent({.eventClass = kEventClassKeyboard, .kind = kEventRawKeyDown, .character = s.character});
        PostEvent({.eventClass = kEventClassKeyboard, .kind = kEventRawKeyUp, .character = s.character});
        break;
    }
  }
}

// A key step posts only a character and no key code, so the menu tracking has to recognise these
// characters.
constexpr UInt32 kLeft = 0x1C, kRight = 0x1D, kUp = 0x1E, kDown = 0x1F, kReturn = 0x0D, kEscape = 0x1B;

TEST_F(MenuTest, AClickOnATitleLeavesTheMenuOpenUntilTheNextClick) {
  const Rect frame = MenuFrameBelow(kFile);
  const std::vector<UInt32> before = Pixels(frame);
  const Point title = Center(MenuTitleRect(kFile));
  const Point editTitle = Center(MenuTitleRect(kEdit));
  const Rect editFrame = MenuFrameBelow(kEdit);
  using S = UserStep;
  struct Case {
    const char* what;
    std::vector<UserStep> then;
    SInt32 answer;
  };
  // Points are vertical first: {5, 700} is in the bar far to the right, {500, 600} low on the
  // desktop. After a click on the title no item is lit, so the first Down lights item 1 and the
  // second item 2.
  const Case cases[] = {
      {"a click on an item chooses it", {{S::move, ItemCenter(file, 1, frame)}, {S::click, ItemCenter(file, 2, frame)}},
       Choice(kFile, 2)},
      {"crossing the empty bar keeps it open",
       {{S::move, {5, 700}}, {S::move, ItemCenter(file, 2, frame)}, {S::key, {}, kReturn}}, Choice(kFile, 2)},
      {"the item under the mouse, by Return", {{S::move, ItemCenter(file, 1, frame)}, {S::key, {}, kReturn}},
       Choice(kFile, 1)},
      {"a click outside closes it", {{S::click, {500, 600}}}, 0},
      {"a click on its title closes it", {{S::click, title}}, 0},
      {"a click on a disabled item leaves it open; Escape closes it",
       {{S::click, ItemCenter(file, 3, frame)}, {S::key, {}, kEscape}}, 0},
      {"a click on another title opens that one", {{S::click, editTitle}, {S::click, ItemCenter(edit, 2, editFrame)}},
       Choice(kEdit, 2)},
      {"the arrows work too", {{S::key, {}, kDown}, {S::key, {}, kDown}, {S::key, {}, kReturn}}, Choice(kFile, 2)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // An event left from the case before would be taken for one of this user's steps.
    FlushEvents();
    Post(c.then, Through({title}));  // pressed and let go on the title, then what the user does
    EXPECT_EQ(MenuSelect(title), c.answer);
    FlushEvents();  // the release of the last key or click
    // The high 16 bits are the menu ID: 0x800002 shifted down by 16 is 128, File.
    EXPECT_EQ(HilitedMenu(), c.answer ? SInt16(c.answer >> 16) : 0);
    HiliteMenu(0);
    EXPECT_EQ(Pixels(frame), before) << "what the menu covered is back";
  }
}

TEST_F(MenuTest, TheKeyboardOpensTheFirstMenuAndMovesThroughTheMenus) {
  const Rect frame = MenuFrameBelow(kFile);
  const std::vector<UInt32> before = Pixels(frame);
  struct Case {
    const char* what;
    std::vector<UInt32> keys;
    SInt32 answer;
  };
  // The keyboard opens File with item 1 lit, so one Down reaches item 2. A second Down skips the
  // disabled item and the line and lands on Recent, item 5; Right opens it with One lit, and Down
  // moves to Two. Up from item 1 wraps round to item 5, and Up from there skips back to item 2.
  const Case cases[] = {
      {"the first item is lit", {kReturn}, Choice(kFile, 1)},
      {"down to the next", {kDown, kReturn}, Choice(kFile, 2)},
      {"down past the disabled item and the line, into the submenu",
       {kDown, kDown, kRight, kDown, kReturn}, Choice(kRecent, 2)},
      {"Return opens a submenu before it chooses", {kUp, kReturn, kReturn}, Choice(kRecent, 1)},
      {"left closes the submenu", {kUp, kRight, kLeft, kUp, kReturn}, Choice(kFile, 2)},
      {"right to the next menu", {kRight, kDown, kReturn}, Choice(kEdit, 2)},
      {"left wraps round to the last menu", {kLeft, kReturn}, Choice(kEdit, 1)},
      {"Escape closes", {kDown, kEscape}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FlushEvents();
    // All the keys are queued first, because the call below does not return until the menu is
    // closed.
    for (UInt32 k : c.keys) Post({{UserStep::key, {}, k}});
    EXPECT_EQ(MenuSelectFromKeyboard(), c.answer);
    FlushEvents();  // the release of the last key or click
    HiliteMenu(0);
    EXPECT_EQ(Pixels(frame), before);
  }
}

TEST_F(MenuTest, TheScreenMadeSmallerWhileAMenuIsOpen) {
  // A long menu reaching below where the screen will end.
  MenuRef longMenu = NewMenu(140, "Long");
  for (int i = 0; i < 20; ++i) AppendMenu(longMenu, "Item " + std::to_string(i + 1));
  InsertMenu(longMenu, 0);
  DrawMenuBar();
  const Rect frame = MenuFrameBelow(140);
  // Makes sure that the menu really reaches below the new screen height, or the test would show
  // nothing.
  ASSERT_GT(frame.bottom, 240);
  const Point title = Center(MenuTitleRect(140));
  // Called once the scripted samples have run out, so the screen shrinks while the menu is still
  // open. The release then ends the tracking, at a point outside the new screen, so nothing is
  // chosen.
  SetEventPump([&](int) {
    HostWindowResized(320, 240);  // the user shrinks the host window meanwhile
    PostEvent({.eventClass = kEventClassMouse, .kind = kEventMouseUp, .where = {500, 700}});
  });
  auto path = Through({title, {500, 700}});
  // Without its final release the script leaves the button down, and the tracking goes on until
  // the pump is called.
  path.pop_back();
  ScriptMouse(path);
  EXPECT_EQ(MenuSelect(title), 0);
  SetEventPump(nullptr);
  FlushEvents();
  // The resize takes width then height, while a Rect runs top, left, bottom, right.
  EXPECT_EQ(ScreenBounds(), (Rect{0, 0, 240, 320}));
  // Px takes the horizontal coordinate first, unlike Point.
  EXPECT_EQ(Px(100, 200), kDesktopColor) << "what the menu covered is desktop again";
}

TEST_F(MenuTest, SubmenusPullOutToTheSide) {
  const Rect frame = MenuFrameBelow(kFile);
  const Rect sub = SubmenuFrame(file, 5, frame);
  ASSERT_FALSE(sub.Empty());
  // The submenu may overlap its parent by up to two pixels.
  EXPECT_GE(sub.left, frame.right - 2);
  const Point title = Center(MenuTitleRect(kFile));
  const Point recentItem = ItemCenter(file, 5, frame);
  // Moves sideways at Recent's own height, so the mouse leaves that item only into the submenu and
  // does not cross anything that would close it.
  const Point intoSub{recentItem.v, SInt16(sub.left + 10)};

  ScriptMouse(Through({title, recentItem, intoSub, ItemCenter(recent, 2, sub)}));
  EXPECT_EQ(MenuSelect(title), Choice(kRecent, 2));

  ScriptMouse(Through({title, recentItem}));
  EXPECT_EQ(MenuSelect(title), 0) << "the item that opens a submenu is no choice";
  EXPECT_EQ(Px(sub.right - 3, sub.top + 10), kDesktopColor) << "the submenu is gone";
}

TEST_F(MenuTest, TheOpenMenuIsDrawnWithTheItemUnderTheMouseLit) {
  WindowRef a = Document({60, 40, 360, 440}, "Quote 1021");
  WindowRef b = Document({120, 300, 480, 760}, "Customers");
  (void)a;
  (void)b;
  const Rect frame = MenuFrameBelow(kFile);
  const Point title = Center(MenuTitleRect(kFile));
  const Rect lit = MenuItemRect(file, 2, frame);

  // When the timeline runs out the loop asks the host; this one looks at
  // the screen and lets the button go.
  std::vector<UInt32> seen;
  SetEventPump([&](int) {
    // Assigned as a whole and not appended, so the size stays 3 however often the pump runs. An
    // empty vector afterwards means that it never ran.
    seen = {Px(lit.left + 2, lit.top + 2), Px(frame.left, frame.top + 10),
            Px(MenuItemRect(file, 1, frame).left + 2, MenuItemRect(file, 1, frame).top + 2)};
    PostEvent({.eventClass = kEventClassMouse, .kind = kEventMouseUp, .where = Center(lit)});
  });
  auto path = Through({title, Center(lit)});
  path.pop_back();
  ScriptMouse(path);
  const SInt32 chosen = MenuSelect(title);
  // The pump refers to locals of this test, so it has to be taken out before they go.
  SetEventPump(nullptr);
  FlushEvents();

  EXPECT_EQ(chosen, Choice(kFile, 2));
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0], kHiliteColor);
  EXPECT_EQ(seen[1], 0x808080u) << "the menu's border";
  EXPECT_EQ(seen[2], 0xFFFFFFu) << "other items unlit";
}

TEST_F(MenuTest, TheBarShowsTitlesDimmedWhenTheirMenuIsDisabled) {
  const Rect fileTitle = MenuTitleRect(kFile);
  const Rect editTitle = MenuTitleRect(kEdit);
  EXPECT_EQ(fileTitle.top, 0);
  EXPECT_EQ(editTitle.left, fileTitle.right);
  EXPECT_GT(DarkPixels(fileTitle), 10);
  EXPECT_GT(DarkPixels(editTitle), 10);

  DisableMenuItem(edit, 0);
  InvalMenuBar();
  EXPECT_GT(DarkPixels(fileTitle), 10);
  EXPECT_EQ(DarkPixels(editTitle), 0);
  int drawn = 0;
  // Adds one for each pixel that differs from the bar's colour. No dark pixels would also be true
  // of a missing title; this count tells dimmed from gone.
  for (UInt32 p : Pixels(editTitle)) drawn += p != kMenuBarColor;
  EXPECT_GT(drawn, 10) << "the title is still there, dimmed";

  // Takes the menu out of the bar without disposing of it, so the same MenuRef can be inserted
  // again below.
  DeleteMenu(kFile);
  EXPECT_EQ(GetMenuHandle(kFile), nullptr);
  EXPECT_EQ(MenuBarIDs(), std::vector<SInt16>{kEdit});
  // A before-ID naming a menu in the bar puts the new one in front of it, which restores the first
  // order.
  InsertMenu(file, kEdit);
  EXPECT_EQ(MenuBarIDs(), (std::vector<SInt16>{kFile, kEdit}));
  EXPECT_EQ(GetMenuHandle(kRecent), recent) << "submenus are found too";
}

TEST_F(MenuTest, MenusAndTheBarComeFromResources) {
  Resource menu;
  menu.type = FourCC("MENU");
  menu.id = 140;
  // Here the attributes are separate keys and not signs within the text. The hyphen item comes out
  // disabled without being told so, and "submenu" becomes the special command key with the ID as
  // its mark.
  menu.data = {{"title", "Format"},
               {"items",
                {{{"text", "Save#5"}, {"key", "s"}},
                 {{"text", "-"}},
                 {{"text", "Labels"}, {"submenu", 141}},
                 {{"text", "Plain"}, {"enabled", false}, {"mark", "\u2713"}}}}};
  AddResource(menu);
  Resource bar;
  bar.type = FourCC("MBAR");
  bar.id = 5;
  bar.data = {{"menus", {140, 128}}};
  AddResource(bar);

  MenuRef m = GetMenu(140);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(GetMenu(140), m) << "the same menu until disposed of";
  EXPECT_EQ(GetMenuTitle(m), "Format");
  EXPECT_EQ(CountMenuItems(m), 4);
  EXPECT_EQ(GetMenuItemText(m, 1), "Save#5");
  UInt16 cmd = 0, mark = 0;
  GetItemCmd(m, 1, &cmd);
  // The key keeps the case it has in the resource.
  EXPECT_EQ(cmd, 's');
  EXPECT_FALSE(IsMenuItemEnabled(m, 2));
  GetItemCmd(m, 3, &cmd);
  GetItemMark(m, 3, &mark);
  EXPECT_EQ(cmd, kHierarchicalMenuCmd);
  EXPECT_EQ(mark, 141);
  EXPECT_FALSE(IsMenuItemEnabled(m, 4));
  GetItemMark(m, 4, &mark);
  EXPECT_EQ(mark, checkMark);
  CheckMenuItem(m, 4, false);
  GetItemMark(m, 4, &mark);
  EXPECT_EQ(mark, noMark);

  std::vector<SInt16> ids;
  // Gives only the IDs, in the order of the resource.
  EXPECT_EQ(GetMenuBarResource(5, &ids), noErr);
  EXPECT_EQ(ids, (std::vector<SInt16>{140, 128}));

  EXPECT_EQ(GetMenu(999), nullptr);
  // ResError tells about the latest resource call, so it is read before the next one.
  EXPECT_EQ(ResError(), resNotFound);
  EXPECT_EQ(GetMenuBarResource(998, &ids), resNotFound);
  RemoveResource(FourCC("MENU"), 140);
  RemoveResource(FourCC("MBAR"), 5);
}

}  // namespace menus_test
}  // namespace wmtest

namespace wmtest {
namespace menus_test {

// The popup is kept on the screen and below the bar; where there is room,
// the start item lies exactly at the point asked for.
TEST_F(MenuTest, PopUpMenuFramePutsTheStartItemAtThePointAndStaysOnTheScreen) {
  const Rect screen = ScreenBounds();
  struct Case {
    const char* what;
    Point at;
    SInt16 item;
    // Whether there is room for the start item at the point; if not, only the limits of the screen
    // and the bar are checked.
    bool itemAtPoint;
  };
  // Starting at item 3 under the bar would put items 1 and 2 above the top of the screen, so the
  // frame has to move down and the item misses the point.
  const Case cases[] = {
      {"middle, first item", {300, 400}, 1, true},
      {"middle, third item", {300, 400}, 3, true},
      {"near the bottom", {590, 400}, 1, false},
      {"near the right edge", {300, 790}, 1, false},
      {"under the bar", {5, 400}, 3, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Rect frame = PopUpMenuFrame(file, c.at.v, c.at.h, c.item);
    ASSERT_FALSE(frame.Empty());
    EXPECT_GE(frame.top, screen.top + GetMBarHeight());
    EXPECT_LE(frame.bottom, screen.bottom);
    EXPECT_LE(frame.right, screen.right);
    EXPECT_GE(frame.left, screen.left);
    if (c.itemAtPoint) {
      const Rect item = MenuItemRect(file, c.item, frame);
      EXPECT_EQ(item.top, c.at.v);
      EXPECT_EQ(frame.left, c.at.h);
    }
  }
}

TEST_F(MenuTest, PopUpMenuSelectFollowsTheMouseIntoSubmenusAndAnswersZeroForNoChoice) {
  const Point at{300, 300};
  // Must use the same point and start item as the select call below, or the item centres would
  // belong to another frame.
  const Rect frame = PopUpMenuFrame(file, at.v, at.h, 2);
  const Rect sub = SubmenuFrame(file, 5, frame);
  const std::vector<UInt32> before = Pixels(frame);
  struct Case {
    const char* what;
    std::vector<Point> path;
    SInt32 answer;
  };
  // The release in the bar strip answers 0: a popup does not pass over to the menus of the bar.
  const Case cases[] = {
      {"released on the start item", {at, ItemCenter(file, 2, frame)}, Choice(kFile, 2)},
      {"another item", {at, ItemCenter(file, 1, frame)}, Choice(kFile, 1)},
      {"a disabled item", {at, ItemCenter(file, 3, frame)}, 0},
      {"outside", {at, {580, 20}}, 0},
      {"into the bar strip", {at, {3, 30}}, 0},
      {"a submenu item",
       {at, ItemCenter(file, 5, frame), {short(sub.top + 10), short(sub.left + 4)}, ItemCenter(recent, 3, sub)},
       Choice(kRecent, 3)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptMouse(Through(c.path));
    EXPECT_EQ(PopUpMenuSelect(file, at.v, at.h, 2), c.answer);
    EXPECT_EQ(Pixels(frame), before) << "what the popup covered is back";
  }
}

TEST_F(MenuTest, MenuWidthFollowsTheSizeAndResourceNamesBecomeItems) {
  EXPECT_GT(MenuWidth(file, systemFont, 24), MenuWidth(file, systemFont, 12));
  AddResource({FourCC("snd "), 5, "Beep", nullptr});
  AddResource({FourCC("snd "), 2, "Alarm", nullptr});
  // Of another type, so it must be left out and the count stays 2.
  AddResource({FourCC("STR "), 1, "Not a sound", "x"});
  MenuRef sounds = NewMenu(300, "Sounds");
  AppendResMenu(sounds, FourCC("snd "));
  ASSERT_EQ(CountMenuItems(sounds), 2);
  // Alarm was added second but comes first, so the items do not follow the order of adding. Name
  // order and ID order agree here, and the test does not tell them apart.
  EXPECT_EQ(GetMenuItemText(sounds, 1), "Alarm");
  EXPECT_EQ(GetMenuItemText(sounds, 2), "Beep");
  DisposeMenu(sounds);
}

// Marks that name no character of their own all draw as the check mark.
TEST_F(MenuTest, CheckMarkAliasesDrawAsTheCheckMark) {
  const Point at{300, 300};
  // The popup is looked at while it is up, with the mouse resting outside.
  auto markArea = [&](UInt16 mark) {
    SetItemMark(edit, 1, mark);
    const Rect frame = PopUpMenuFrame(edit, at.v, at.h, 1);
    const Rect item = MenuItemRect(edit, 1, frame);
    // A strip 16 pixels wide at the item's left, where the mark is drawn, so that only the mark is
    // compared.
    const Rect area{item.top, SInt16(item.left + 1), item.bottom, SInt16(item.left + 17)};
    std::vector<UInt32> seen;
    SetEventPump([&](int) {
      seen = Pixels(area);
      PostEvent({.eventClass = kEventClassMouse, .kind = kEventMouseUp, .where = {580, 20}});
    });
    // A single sample with the button held, away from the popup, keeps the item unlit; its
    // highlight would change the pixels compared.
    ScriptMouse({{{580, 20}, true}});
    EXPECT_EQ(PopUpMenuSelect(edit, at.v, at.h, 1), 0);
    SetEventPump(nullptr);
    FlushEvents();
    return seen;
  };
  const std::vector<UInt32> check = markArea(checkMark);
  // Empty would mean that the pump never ran, and the alias comparisons below would then pass on
  // nothing.
  ASSERT_FALSE(check.empty());
  EXPECT_NE(check, markArea(noMark)) << "the check mark shows";
  for (UInt16 alias : {UInt16(18), UInt16(0x889A), UInt16(154)}) {
    SCOPED_TRACE(alias);
    EXPECT_EQ(markArea(alias), check);
  }
  EXPECT_NE(markArea('*'), check) << "a mark of its own draws as itself";
}

TEST_F(MenuTest, AnItemsIconIsDrawnBeforeItsText) {
  std::string solid;
  // 64 bytes of FF: a 16 by 16 picture with one bit for each pixel takes 32 bytes, and its mask
  // another 32.
  for (int i = 0; i < 64; ++i) solid += "FF";  // a black square and its mask
  AddResource({FourCC("ics#"), 900, "", {{"hex", solid}}});
  SetItemIcon(file, 1, 900);
  // Asked for after the icon is set, since an icon may change the size of the menu.
  const Rect frame = MenuFrameBelow(kFile);
  const Point title = Center(MenuTitleRect(kFile));
  const Rect withIcon = MenuItemRect(file, 1, frame);
  const Rect plain = MenuItemRect(file, 2, frame);
  std::vector<UInt32> seen;
  SetEventPump([&](int) {
    const SInt16 v = SInt16((withIcon.top + withIcon.bottom) / 2);
    // 18 is the distance from the item's left to the icon and 8 is half the icon's width, so the
    // probe hits its middle. The plain row is lit at this moment, so its pixel is only expected
    // not to be black.
    seen = {Px(withIcon.left + 18 + 8, v), Px(plain.left + 18 + 8, SInt16(plain.top + 2))};
    PostEvent({.eventClass = kEventClassMouse, .kind = kEventMouseUp, .where = Center(plain)});
  });
  auto path = Through({title, Center(plain)});
  path.pop_back();
  ScriptMouse(path);
  MenuSelect(title);
  SetEventPump(nullptr);
  FlushEvents();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0], 0x000000u) << "the icon's square";
  EXPECT_NE(seen[1], 0x000000u) << "no icon, no square";
}

}  // namespace menus_test
}  // namespace wmtest
