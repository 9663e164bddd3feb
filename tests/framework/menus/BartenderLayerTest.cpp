/*
 * Drives the menu bar through the application's event loop: each test posts mouse or key events,
 * calls Process1Event and looks at what the target recorded and what the bar shows.
 * StartWithTarget comes first, since it supplies the target that enables commands and receives
 * them. An enabled command reaches the target as a number; a command key that finds no enabled
 * item reaches it as a plain key. Bar changes are held back as one urgent chore and drawn after
 * the event.
 */
#include <gtest/gtest.h>

#include "MenuBarFixture.h"

namespace menutest {
namespace bartender_layer_test {

using plat::MenuRef;

TEST_F(MenuBarTest, AMenuChosenByMouseSendsItsCommandToTheTarget) {
  StartWithTarget();
  // Options has no number, so it is enabled by its place, yet choosing it still sends 0. -458755
  // is Find's place as a number: menu 7, item 3, so -(7 * 65536 + 3).
  target->enable = {5, -458755, Positional(kEdit, 2)};  // Save, Find, Options
  MenuRef edit = gBartender->FindMacMenu(kEdit);
  const Point title = Center(plat::MenuTitleRect(kEdit));
  const Rect frame = plat::MenuFrameBelow(kEdit);
  ASSERT_FALSE(frame.Empty());
  auto item = [&](short i) { return Center(plat::MenuItemRect(edit, i, frame)); };
  struct Case {
    const char* why;
    std::vector<Point> path;
    std::vector<long> commands;
  };
  const Case cases[] = {
      {"Save", {title, item(1)}, {5}},
      {"an item with a negative number sends its place", {title, item(3)}, {-458755}},
      {"an item without a number sends 0", {title, item(2)}, {0}},
      {"Copy was not enabled", {title, item(5)}, {}},
      {"released away from the menu", {title, {500, 700}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    target->commands.clear();
    // The path must be in place before Process1Event, because the whole drag from title to release
    // is played within that one call.
    plat::ScriptMouse(Through(c.path));
    plat::PostEvent({.eventClass = plat::kEventClassMouse, .kind = plat::kEventMouseDown, .where = title});
    app->Process1Event();
    EXPECT_EQ(target->commands, c.commands);
    EXPECT_EQ(plat::HilitedMenu(), 0) << "the title goes back once the command is done";
  }
}

TEST_F(MenuBarTest, ACommandKeySendsItsItemsCommandThroughTheLoop) {
  StartWithTarget();
  target->enable = {5, -458755};
  struct Case {
    char key;
    std::vector<long> commands;
    std::string keys;  // what the target got as plain keys
  };
  const Case cases[] = {
      {'s', {5}, ""}, {'F', {-458755}, ""}, {'q', {1}, ""},  // the first menu's items are never dimmed
      {'c', {}, "c"},                                        // Copy was not enabled: the key goes to the target
      {'k', {}, "k"},                                        // no item has it
  };
  for (const Case& c : cases) {
    target->commands.clear();
    target->keys.clear();
    PostKey(c.key, plat::cmdKey);
    app->Process1Event();
    EXPECT_EQ(target->commands, c.commands) << c.key;
    EXPECT_EQ(target->keys, c.keys) << c.key;
    EXPECT_EQ(plat::HilitedMenu(), 0) << c.key;
  }
}

TEST_F(MenuBarTest, ChangesDuringOneEventRedrawTheBarOnceAfterIt) {
  StartWithTarget();
  const Rect editTitle = plat::MenuTitleRect(kEdit);
  const std::vector<plat::UInt32> before = Pixels(editTitle);
  bool drawnDuringEvent = true;
  // All four changes fall within one key event, so the redraw count shows whether they are merged.
  target->onKey = [&](char) {
    gBartender->DisableMenu(kAppMenu);
    gBartender->DisableMenu(kEdit);
    gBartender->DisableMenu(kWindow);
    gBartender->InsertInBar(kSpare, 0);
    drawnDuringEvent = Pixels(editTitle) != before;
  };
  const int redrawsBefore = Bar().redraws;
  PostKey('x');
  app->Process1Event();
  EXPECT_EQ(Bar().redraws - redrawsBefore, 1);
  EXPECT_FALSE(drawnDuringEvent);
  EXPECT_NE(Pixels(editTitle), before) << "the dimmed title is drawn after the event";
  EXPECT_FALSE(plat::MenuTitleRect(kSpare).Empty());

  target->onKey = nullptr;
  PostKey('y');
  app->Process1Event();
  EXPECT_EQ(Bar().redraws - redrawsBefore, 1) << "nothing changed: no redraw";

  // Taking a submenu out of its list changes nothing in the bar.
  gBartender->DeleteFromBar(kMore);
  EXPECT_EQ(app->GetUrgentChores()->GetNumItems(), 0);
  gBartender->DeleteFromBar(kSpare);
  gBartender->EnableMenu(kEdit);
  // Two more changes, DeleteFromBar and EnableMenu, still leave a single chore waiting.
  EXPECT_EQ(app->GetUrgentChores()->GetNumItems(), 1);
}

}  // namespace bartender_layer_test
}  // namespace menutest
