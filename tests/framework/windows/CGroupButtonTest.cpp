#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "framework/views/CPane.h"
#include "framework/windows/CGroupButton.h"
#include "framework/windows/CGroupButtonEnclosure.h"
#include "framework/windows/WindowClassIds.h"
#include "tests/framework/windows/WindowsFixture.h"

namespace wintest {
namespace c_group_button_test {

// A pane that is a radio-group enclosure, as a template-built pane is.
class EnclosurePane : public CPane, public CGroupButtonEnclosure {
 public:
  explicit EnclosurePane(CView* encl) : CPane(encl, encl, 200, 100, 0, 0, sizFIXEDLEFT, sizFIXEDTOP) {}
  void* GetBasedOn(short classId) override {
    if (classId == kClassCGroupButtonEnclosure) return CGroupButtonEnclosure::GetBasedOn(classId);
    return CPane::GetBasedOn(classId);
  }
};

// A check box or radio button reduced to its value.
class Button : public CPane, public CGroupButton {
 public:
  Button(CView* encl, short group, bool radio, long id)
      : CPane(encl, encl, 20, 20, 0, 0, sizFIXEDLEFT, sizFIXEDTOP), CGroupButton(group), radio(radio) {
    SetID(id);
    IGroupButton(this);
  }
  void* GetBasedOn(short classId) override {
    if (classId == kClassCGroupButton) return CGroupButton::GetBasedOn(classId);
    return CPane::GetBasedOn(classId);
  }
  void TurnOn() { SetButtonValue(1); }
  short GetButtonValue() override { return value; }
  void SetButtonValue(short v) override {
    value = v;
    if (v) TellTurningOn();
  }
  void TurnOff() override { value = 0; }
  bool IsRadioButton() override { return radio; }

  bool radio;
  short value = 0;
};

class GroupButtonTest : public WindowsTest {};

TEST_F(GroupButtonTest, TurningOnFollowsTheGroupRules) {
  CWindow* w = Window("doc", {60, 20, 300, 400});
  // The buttons, in the enclosure's list order.
  struct Spec {
    short group;
    bool radio;
  };
  const Spec specs[] = {
      {5, false},  // 0 check box
      {5, false},  // 1 check box
      {5, true},   // 2 radio
      {5, true},   // 3 radio
      {7, true},   // 4 radio of another group
      {0, true},   // 5 radio of no group
      {0, false},  // 6 check box of no group
  };
  struct Case {
    const char* what;
    int turnOn;
    std::vector<short> after;  // every button's value afterwards, starting from all on
  };
  const Case cases[] = {
      {"check boxes sharing a group stay independent", 0, {1, 1, 0, 0, 1, 1, 1}},
      {"a radio button turns off every other member of its group", 2, {0, 0, 1, 0, 1, 1, 1}},
      {"a radio button of group 0 turns nothing off", 5, {1, 1, 1, 1, 1, 1, 1}},
      {"a check box of group 0 turns nothing off", 6, {1, 1, 1, 1, 1, 1, 1}},
      {"another group is left alone", 4, {1, 1, 1, 1, 1, 1, 1}},
  };
  std::vector<Button*> buttons;
  for (const Spec& s : specs) buttons.push_back(new Button(w, s.group, s.radio, long(buttons.size() + 1)));
  ASSERT_EQ(w->GetGroupList()->GetNumItems(), long(std::size(specs)));
  for (const Case& c : cases) {
    for (Button* b : buttons) b->value = 1;
    buttons[c.turnOn]->TurnOn();
    std::vector<short> values;
    for (Button* b : buttons) values.push_back(b->value);
    EXPECT_EQ(values, c.after) << c.what;
  }
}

TEST_F(GroupButtonTest, ButtonsRegisterWithTheNearestEnclosureAndLeaveItWhenDeleted) {
  CWindow* w = Window("doc", {60, 20, 300, 400});
  auto* plain = new CPane(w, w, 300, 200, 0, 0, sizFIXEDLEFT, sizFIXEDTOP);
  auto* outer = new Button(plain, 3, true, 1);  // climbs past the plain pane to the window
  auto* farm = new EnclosurePane(w);
  auto* inner = new Button(new CPane(farm, farm, 50, 50, 0, 0, sizFIXEDLEFT, sizFIXEDTOP), 3, true, 2);

  EXPECT_EQ(outer->GetGroupEnclosure(), static_cast<CGroupButtonEnclosure*>(w));
  EXPECT_EQ(inner->GetGroupEnclosure(), static_cast<CGroupButtonEnclosure*>(farm));
  outer->value = 1;
  inner->TurnOn();
  EXPECT_EQ(outer->value, 1) << "a group lives within its enclosure";

  delete outer;
  EXPECT_EQ(w->GetGroupList()->GetNumItems(), 0);
  // The farm's own part goes before its subviews: the buttons must not reach back.
  delete farm;
}

TEST_F(GroupButtonTest, TheWindowAnswersAndSetsTheButtonOnInAStation) {
  CWindow* w = Window("doc", {60, 20, 300, 400});
  auto* a = new Button(w, 4, true, 41);
  auto* b = new Button(w, 4, true, 42);
  new Button(w, 9, false, 90);
  EXPECT_EQ(w->GetStationID(4), 0) << "nothing on yet";
  w->SetStationID(42);
  EXPECT_EQ(b->value, 1);
  EXPECT_EQ(w->GetStationID(4), 42);
  w->SetStationID(41);
  EXPECT_EQ(a->value, 1);
  EXPECT_EQ(b->value, 0);
  EXPECT_EQ(w->GetStationID(4), 41);
  EXPECT_EQ(w->GetStationID(9), 0);
  w->SetStationID(1234);  // no such view: nothing happens
}

}  // namespace c_group_button_test
}  // namespace wintest
