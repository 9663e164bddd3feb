#pragma once
// Icon panes and buttons in a plain window: a solid black 32-pixel icon
// family (and its 16-pixel parts), and a pane that writes down the commands
// and icon-button notices reaching it.

#include <string>
#include <vector>

#include "framework/views/ViewGlobals.h"
#include "platform/draw/Icons.h"
#include "platform/resources/Resource.h"
#include "tests/ui/UiFixture.h"
#include "ui/controls/C7IconButton.h"
#include "ui/controls/Cicl8Icon.h"

namespace uitest {

constexpr short kBlackIcon = 128;

class IconListener : public CPane {
 public:
  explicit IconListener(CView* encl) : CPane(encl, encl, 380, 280, 0, 0, sizFIXEDLEFT, sizFIXEDTOP) {
    wantsClicks = true;  // so that clicks and the cursor reach the panes inside
  }
  void DoCommand(long c) override { log.push_back("cmd " + std::to_string(c)); }
  void ProviderChanged(CCollaborator* provider, long reason, void* info) override {
    auto* view = dynamic_cast<CView*>(provider);
    if (reason == kIconButtonStateChanged)
      log.push_back("2004 from " + std::to_string(view ? view->GetID() : 0) + " = " +
                    std::to_string(*static_cast<unsigned char*>(info)));
  }
  std::vector<std::string> log;
};

class IconTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    ForgetClicks();
    AddIcon(kBlackIcon);
    w = PlainWindow();
    listener = new IconListener(w);
  }
  void TearDown() override {
    ForgetClicks();
    delete gPopupText;
    gPopupText = nullptr;
    gPopupHotRect = Rect{};
    gPopupTextNow = 0;
    UiTest::TearDown();
  }
  // The dispatcher's record of earlier presses, which DoubleClickOn fakes.
  static void ForgetClicks() {
    gLastMouseDown = {};
    gLastMouseUp = {};
    gClicks = 1;
  }
  static void AddIcon(short id) {
    auto hex = [](std::size_t bytes) { return std::string(bytes * 2, 'F'); };
    plat::AddResource({FourCC("ICN#"), id, "", {{"hex", hex(plat::kLarge1Size)}}});
    plat::AddResource({FourCC("ics#"), id, "", {{"hex", hex(plat::kSmall1Size)}}});
  }
  // A pane's frame in the window's coordinates.
  static Rect InWindow(CPane* pane) {
    LongRect frame;
    pane->GetFrame(&frame);
    Rect r;
    pane->FrameToWindR(&frame, &r);
    return r;
  }
  Point Global(CPane* pane, int dh, int dv) {
    const Rect r = InWindow(pane);
    const Rect c = Bounds(w);
    return Point{short(c.top + r.top + dv), short(c.left + r.left + dh)};
  }
  void ClickAt(Point global) { Click(global); }
  // A press and release inside the pane.
  void ClickOn(CPane* pane) { Click(Global(pane, 5, 5)); }
  // A second click right after the first, on the same spot.
  void DoubleClickOn(CPane* pane) {
    ClickOn(pane);
    gLastMouseUp.when = plat::TickCount();
    gLastMouseDown.where = Point{short(InWindow(pane).top + 5), short(InWindow(pane).left + 5)};
    ClickOn(pane);
  }

  CWindow* w = nullptr;
  IconListener* listener = nullptr;
};

}  // namespace uitest
