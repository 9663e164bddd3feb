#pragma once
// A headless application whose menu bar is a real bartender over a small
// set of menus, on an 800 × 600 screen, with a target that enables what a
// test asks and records the commands that reach it.

#include <memory>
#include <vector>

#include "framework/core/EventHelpers.h"
#include "framework/menus/BartenderLayer.h"
#include "platform/draw/Screen.h"
#include "platform/menus/Menus.h"
#include "platform/resources/Resource.h"
#include "tests/framework/app/AppFixture.h"

namespace menutest {

constexpr short kAppMenu = 1;
constexpr short kEdit = 7;  // 6 items; item 6 opens kMore
constexpr short kMore = 70;
constexpr short kWindow = 4;
constexpr short kSpare = 8;   // not in the bar; carries 19 too
constexpr short kExtra = 71;  // a submenu nothing opens yet

constexpr long Positional(short menu, short item) { return -(long(menu) * 65536 + item); }

inline nlohmann::json Item(const char* text, const char* key = nullptr) {
  nlohmann::json j{{"text", text}};
  if (key) j["key"] = key;
  return j;
}

inline void AddMenuResources() {
  using plat::AddResource;
  AddResource({FourCC("MBAR"), 1, "", {{"menus", {kAppMenu, kEdit, kWindow}}}});
  AddResource({FourCC("MENU"), kAppMenu, "", {{"title", "App"}, {"items", {Item("Quit#1", "Q")}}}});
  nlohmann::json more = Item("More");
  more["submenu"] = kMore;
  AddResource(
      {FourCC("MENU"),
       kEdit,
       "",
       {{"title", "Edit"},
        {"items",
         {Item("Save#5", "S"), Item("Options"), Item("Find#-1", "F"), Item("-"), Item("Copy#19", "C"), more}}}});
  AddResource({FourCC("MENU"), kMore, "", {{"title", "More"}, {"items", {Item("Zoom#40"), Item("Tiny#41")}}}});
  AddResource({FourCC("MENU"), kWindow, "", {{"title", "Window"}, {"items", {Item("Show Clipboard#22")}}}});
  AddResource({FourCC("MENU"), kSpare, "", {{"title", "Spare"}, {"items", {Item("Copy too#19")}}}});
  AddResource({FourCC("MENU"), kExtra, "", {{"title", "Extra"}, {"items", {Item("Inner#50")}}}});
}

// Counts the redraw chore's visits.
class CountingBartender : public CBartender {
 public:
  using CBartender::CBartender;
  int redraws = 0;
  void UpdateMenuBar() override {
    ++redraws;
    CBartender::UpdateMenuBar();
  }
};

class CountingLayer : public BartenderLayer {
 public:
  CountingBartender* made = nullptr;

 protected:
  std::unique_ptr<CBartender> NewBartender(short barId) override {
    auto b = std::make_unique<CountingBartender>(0);
    b->IBartender(barId);
    made = b.get();
    return b;
  }
};

// The desktop's part of a press: one in the menu-bar strip goes to the bar.
class MenuBarClickLayer : public FakeWindowLayer {
 public:
  void DispatchClick(EventRef event) override {
    const Point where = GetEventMouseWhere(event);
    if (where.v < plat::GetMBarHeight() && gBartender) gBartender->DoMenuClick(where);
  }
};

class MenuTarget : public KeyTarget {
 public:
  using KeyTarget::KeyTarget;
  std::vector<long> enable;
  bool failInUpdate = false;
  void UpdateMenus() override {
    for (long c : enable) gBartender->EnableCmd(c);
    if (failInUpdate) Failure(kFailMemFull, 0);
    KeyTarget::UpdateMenus();
  }
};

class MenuBarTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    plat::InitScreen(800, 600);
    plat::InitMenus();
    AddMenuResources();
    SetWindowLayer(&clicks);
    layer = std::make_unique<CountingLayer>();
    SetMenuBarLayer(layer.get());
  }
  void TearDown() override {
    gGopher = app.get();
    target.reset();
    app.reset();
    plat::ScriptMouse({});
    SetMenuBarLayer(nullptr);
    layer.reset();
    plat::InitMenus();
    plat::DisposeScreen();
    AppTest::TearDown();
  }

  // Starts the application (which makes the bar) with a target in front.
  void StartWithTarget() {
    Start();
    target = std::make_unique<MenuTarget>(app.get());
    gGopher = target.get();
  }

  CountingBartender& Bar() { return *layer->made; }

  static bool Enabled(short menu, short item) { return plat::IsMenuItemEnabled(gBartender->FindMacMenu(menu), item); }

  static plat::UInt32 Px(int h, int v) { return plat::ScreenPixel(h, v).value_or(0xBADBAD); }
  static std::vector<plat::UInt32> Pixels(const Rect& r) {
    std::vector<plat::UInt32> all;
    for (int v = r.top; v < r.bottom; ++v)
      for (int h = r.left; h < r.right; ++h) all.push_back(Px(h, v));
    return all;
  }

  static Point Center(const Rect& r) { return {short((r.top + r.bottom) / 2), short((r.left + r.right) / 2)}; }

  // Pressed at the first point, held through the others, released at the last.
  static std::vector<plat::MouseSample> Through(const std::vector<Point>& points) {
    constexpr int kSteps = 3;
    std::vector<plat::MouseSample> samples;
    for (std::size_t i = 0; i + 1 < points.size(); ++i)
      for (int s = 0; s < kSteps; ++s) {
        const Point a = points[i], b = points[i + 1];
        samples.push_back({{short(a.v + (b.v - a.v) * s / kSteps), short(a.h + (b.h - a.h) * s / kSteps)}, true});
      }
    samples.push_back({points.back(), false});
    return samples;
  }

  MenuBarClickLayer clicks;
  std::unique_ptr<CountingLayer> layer;
  std::unique_ptr<MenuTarget> target;
};

}  // namespace menutest
