#pragma once
// A headless application with a window layer and a menu bar made of plain
// records, so tests can drive the loop with posted events and the manual
// clock and look at what the loop did.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/app/AppGlobals.h"
#include "framework/app/CApplication.h"
#include "platform/memory/Memory.h"
#include "framework/app/CDirector.h"
#include "framework/app/MenuBarLayer.h"
#include "framework/app/WindowLayer.h"
#include "framework/core/CError.h"
#include "framework/core/Failures.h"
#include "framework/core/LogWindow.h"
#include "platform/clock/Ticks.h"
#include "platform/dialogs/Alerts.h"
#include "platform/events/Events.h"
#include "platform/resources/Resource.h"
#include "platform/resources/Resources.h"
#include "platform/sound/Beep.h"

using plat::FourCC;

// A window the fake layer keeps; handed to the framework as an opaque CWindow.
struct FakeWindow {
  CBureaucrat* supervisor = nullptr;
  bool active = false;
  bool floating = false;
  bool modal = false;
  bool visible = true;
};

inline CWindow* AsWindow(FakeWindow* w) { return reinterpret_cast<CWindow*>(w); }
inline FakeWindow* AsFake(CWindow* w) { return reinterpret_cast<FakeWindow*>(w); }

class FakeWindowLayer : public WindowLayer {
 public:
  std::vector<std::unique_ptr<FakeWindow>> windows;  // front to back
  std::vector<std::string> calls;
  FakeWindow* underMouse = nullptr;
  CBureaucrat* paneOwnerProbe = nullptr;  // a bureaucrat that counts as a pane
  FakeWindow* paneWindow = nullptr;

  FakeWindow* Add(CBureaucrat* supervisor) {
    windows.push_back(std::make_unique<FakeWindow>(FakeWindow{supervisor}));
    return windows.back().get();
  }
  std::vector<CWindow*> Windows() override {
    std::vector<CWindow*> out;
    for (auto& w : windows) out.push_back(AsWindow(w.get()));
    return out;
  }
  CBureaucrat* SupervisorOf(CWindow* w) override { return AsFake(w)->supervisor; }
  bool IsActive(CWindow* w) override { return AsFake(w)->active; }
  bool IsFloating(CWindow* w) override { return AsFake(w)->floating; }
  bool IsModal(CWindow* w) override { return AsFake(w)->modal; }
  bool IsVisible(CWindow* w) override { return AsFake(w)->visible; }
  void DisposeWindow(CWindow* w) override {
    std::erase_if(windows, [w](auto& p) { return p.get() == AsFake(w); });
  }
  CWindow* FrameworkWindowAt(Point) override { return underMouse ? AsWindow(underMouse) : nullptr; }
  void MouseWheel(CWindow*, EventRef, long delta, bool vertical) override {
    calls.push_back("wheel " + std::to_string(delta) + (vertical ? " v" : " h"));
  }
  // What the window's close box does; nothing unless a test says.
  std::function<void(CWindow*)> onUserClose;
  void UserClose(CWindow* w) override {
    if (onUserClose) onUserClose(w);
  }
  void Hide() override { calls.push_back("hide"); }
  void Show() override { calls.push_back("show"); }
  void ToggleClipboard() override { calls.push_back("clipboard"); }
  void Activate(CWindow*) override { calls.push_back("activate"); }
  void Deactivate(CWindow*) override { calls.push_back("deactivate"); }
  bool PaneWindow(CBureaucrat* b, CWindow** window) override {
    *window = paneWindow ? AsWindow(paneWindow) : nullptr;
    return b == paneOwnerProbe;
  }
};

class FakeMenuBar : public MenuBarLayer {
 public:
  std::vector<std::string> calls;
  long menuKeyResult = 0;
  long command = 0;
  std::vector<long> enabled;
  void UpdateMenuBar() override { calls.push_back("redraw"); }
  long MenuKey(char) override { return menuKeyResult; }
  long FindCmdNumber(short, short) override { return command; }
  void EnableCommand(long c) override { enabled.push_back(c); }
  bool Enabled(long c) const { return std::find(enabled.begin(), enabled.end(), c) != enabled.end(); }
};

// The application as the tests drive it: start-up keeps the events a test
// posts, and a hook runs once the loop has started.
class TestApp : public CApplication {
 public:
  std::function<void()> afterStartUp;
  long maxMem = plat::kMaxBlockSize;
  int quitCalls = 0;

  void StartUpAction(short) override {
    if (afterStartUp) afterStartUp();
  }
  // What making the error log's window does; nothing unless a test says.
  std::function<void()> makeLogWindow;
  void MakeLogWindow() override {
    if (makeLogWindow) makeLogWindow();
  }
  long MaxMem() override { return maxMem; }
  bool Quit() override {
    ++quitCalls;
    return CApplication::Quit();
  }
  using CApplication::GrowMemory;
  void SetRunning(bool r) { running = r; }
  void SetCanFail(bool f) { canFail = f; }
  void SetInBackground(bool b) { gInBackground = b; }
};

inline void AddStartUpResources() {
  plat::AddResource({FourCC("STR "), 301, "", "Something went wrong."});
  plat::AddResource({FourCC("STR#"), 131, "", {"m1", "m2", "m3", "m4", "m5", "m6", "m7", "An unexpected error."}});
  plat::AddResource({FourCC("STR#"), 129, "", {"Memory is low."}});
  plat::AddResource({FourCC("STR#"), 128, "", {"", "", "Undo ", "Redo "}});
  plat::AddResource({FourCC("STR#"), 130, "", {"Typing", "Moving"}});
  plat::AddResource({FourCC("Estr"), -43, "", "The file could not be found."});
  plat::AddResource({FourCC("Estr"), -1708, "", "The script asked for something this program does not do."});
  // The text and wait cursors, plain blocks.
  const nlohmann::json rows = std::vector<std::string>(16, "################");
  for (short id : {short(1), short(4)}) plat::AddResource({FourCC("CURS"), id, "", {{"hotSpot", {0, 0}}, {"rows", rows}}});
  // The smallest menu bar: the first menu with Quit.
  plat::AddResource({FourCC("MBAR"), 1, "", {{"menus", {1}}}});
  plat::AddResource({FourCC("MENU"), 1, "",
                     {{"title", "App"}, {"items", nlohmann::json::array({{{"text", "Quit#1"}, {"key", "Q"}}})}}});
  plat::AddResource({FourCC("WIND"), 200, "",
                     {{"bounds", {60, 20, 260, 420}}, {"procID", 8}, {"visible", false}, {"goAway", true},
                      {"title", "Clipboard"}}});
  for (short id : {short(128), short(251), short(252)}) {
    plat::AddResource({FourCC("ALRT"), id, "", {{"bounds", {0, 0, 130, 360}}}});
    plat::AddResource({FourCC("DITL"), id, "", nlohmann::json::object()});
  }
}

class AppTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::UseManualClock(true);
    plat::SetTicks(1000);
    plat::FlushEvents();
    plat::ClearResources();
    AddStartUpResources();
    plat::ClearAlertsShown();
    plat::SetAlertPresenter(nullptr);
    plat::ResetBeepCount();
    SetWindowLayer(&windows);
    SetMenuBarLayer(&menus);
    app = std::make_unique<TestApp>();
  }
  void TearDown() override {
    app.reset();
    SetWindowLayer(nullptr);
    SetMenuBarLayer(nullptr);
    plat::FlushEvents();
    plat::ClearResources();
    plat::ClearAlertsShown();
    plat::UseManualClock(false);
  }
  void Start() { app->IApplication(0, 4096, 1024, 512); }
  // Runs the loop over the events `post` posts once it has started, and
  // ends it with the host's quit.
  void RunWith(const std::function<void()>& post) {
    app->afterStartUp = [post] {
      post();
      plat::PostEvent({.eventClass = plat::kEventClassApplication, .kind = plat::kEventAppQuit});
    };
    app->Run();
  }
  static void PostKey(char c, plat::UInt32 modifiers = 0) {
    plat::PostEvent({.eventClass = plat::kEventClassKeyboard,
                     .kind = plat::kEventRawKeyDown,
                     .modifiers = modifiers,
                     .character = plat::UInt32(static_cast<unsigned char>(c))});
  }

  FakeWindowLayer windows;
  FakeMenuBar menus;
  std::unique_ptr<TestApp> app;
};

// The error log window as a list of entries and trailers.
class LogRecorder : public LogWindowSink {
 public:
  std::vector<std::string> entries;
  std::vector<std::string> trailers;
  int opened = 0;
  void Open() override { ++opened; }
  void Append(std::string_view entry, std::string_view trailer) override {
    entries.emplace_back(entry);
    trailers.emplace_back(trailer);
  }
};

// A target that records the keys it gets and fails on some.
class KeyTarget : public CBureaucrat {
 public:
  explicit KeyTarget(CBureaucrat* supervisor) : CBureaucrat(supervisor) {}
  std::string keys;
  std::vector<long> commands;
  std::function<void(char)> onKey;
  long dawdleSleep = -1;
  void DoKeyDown(char c, unsigned char, EventRef) override {
    keys += c;
    if (onKey) onKey(c);
  }
  void DoCommand(long c) override { commands.push_back(c); }
  void Dawdle(long* sleep) override {
    if (dawdleSleep >= 0) *sleep = dawdleSleep;
  }
};
