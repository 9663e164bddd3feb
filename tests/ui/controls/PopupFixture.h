#pragma once
// Windows with a real bartender over a few popup menus, a host that hears
// the popups' changes and commands, and mouse timelines that choose items
// of a popup as a user would.

#include <memory>
#include <string>
#include <vector>

#include "framework/menus/CBartender.h"
#include "platform/menus/Menus.h"
#include "platform/resources/Resource.h"
#include "tests/ui/UiFixture.h"
#include "ui/controls/CPopupMenu.h"
#include "ui/controls/CPopupPane.h"

namespace uitest {

constexpr short kColours = 300;  // Red #501, Green #502, Blue #503
constexpr short kSizes = 301;    // Small #511, Large #512, More ▸ 140
constexpr short kMore = 140;     // A #521, B #522, C #523
constexpr short kEmpty = 302;    // no items
constexpr short kActions = 303;  // Copy #19, Paste #20

inline nlohmann::json MenuItemJson(const char* text) { return nlohmann::json{{"text", text}}; }

// Notes the popups' "POP0" and the commands that reach it.
class PopupHost : public CBureaucrat {
 public:
  PopupHost() : CBureaucrat(nullptr) {}
  void ProviderChanged(CCollaborator* provider, long reason, void* info) override {
    if (reason == kPopupChanged) {
      ++pops;
      lastPop = *static_cast<unsigned short*>(info);
      lastProvider = provider;
    }
  }
  void DoCommand(long command) override { commands.push_back(command); }
  void UpdateMenus() override {
    for (long c : enabled) gBartender->EnableCmd(c);
  }
  void Reset() {
    pops = 0;
    lastPop = 0;
    lastProvider = nullptr;
    commands.clear();
  }
  std::vector<long> enabled;
  int pops = 0;
  unsigned short lastPop = 0;
  CCollaborator* lastProvider = nullptr;
  std::vector<long> commands;
};

class PopupTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    using plat::AddResource;
    using plat::FourCC;
    AddResource({FourCC("MENU"), kColours, "",
                 {{"title", "Colour"},
                  {"items", {MenuItemJson("Red#501"), MenuItemJson("Green#502"), MenuItemJson("Blue#503")}}}});
    nlohmann::json more = MenuItemJson("More");
    more["submenu"] = kMore;
    AddResource({FourCC("MENU"), kSizes, "",
                 {{"title", "Size"}, {"items", {MenuItemJson("Small#511"), MenuItemJson("Large#512"), more}}}});
    AddResource({FourCC("MENU"), kMore, "",
                 {{"title", "More"}, {"items", {MenuItemJson("A#521"), MenuItemJson("B#522"), MenuItemJson("C#523")}}}});
    AddResource({FourCC("MENU"), kEmpty, "", {{"title", "Nothing"}, {"items", nlohmann::json::array()}}});
    AddResource({FourCC("MENU"), kActions, "",
                 {{"title", "Actions"}, {"items", {MenuItemJson("Copy#19"), MenuItemJson("Paste#20")}}}});
    bartender = std::make_unique<CBartender>(0);
    gBartender = bartender.get();
    w = PlainWindow();
  }
  void TearDown() override {
    StopAll();  // the panes give their menus back to the bartender first
    gBartender = nullptr;
    bartender.reset();
    plat::UseManualClock(false);
  }

  // The popup as the pane will show it when clicked: its frame with the
  // start item at the pane's popup point.
  static Rect PopupFrame(CPopupPane* pane, Point local, short startItem) {
    const Point at = pane->CalcPopupPoint(local, 1, 0);
    return plat::PopUpMenuFrame(pane->GetMenu()->GetMacMenu(), at.v, at.h, startItem);
  }
  static Point ItemCenter(plat::MenuRef menu, short item, const Rect& frame) {
    return Center(plat::MenuItemRect(menu, item, frame));
  }
  // Held through each point in turn, released at the last.
  static std::vector<plat::MouseSample> Through(std::vector<Point> points) {
    std::vector<plat::MouseSample> samples;
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
      auto leg = Drag(points[i], points[i + 1], 3);
      leg.pop_back();
      samples.insert(samples.end(), leg.begin(), leg.end());
    }
    samples.push_back({points.back(), false});
    return samples;
  }
  // The pane's point (local) in global coordinates.
  static Point Global(CPane* pane, Point local) {
    pane->Prepare();
    plat::LocalToGlobal(&local);
    return local;
  }

  std::unique_ptr<CBartender> bartender;
  CWindow* w = nullptr;
  PopupHost host;
};

}  // namespace uitest
