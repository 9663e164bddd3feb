#pragma once
// An application made as a program makes it: the program's own resources,
// an 800 × 600 screen, and nothing else put in place by hand. The framework
// installs its desktop and menu bar itself. Helpers drive it as a user
// would: menu choices by mouse, command keys, and runs of the loop that end
// when everything posted has been handled.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/app/AppGlobals.h"
#include "framework/app/CApplication.h"
#include "framework/app/CChore.h"
#include "framework/core/CException.h"
#include "framework/menus/CBartender.h"
#include "platform/clock/Ticks.h"
#include "platform/dialogs/Alerts.h"
#include "platform/dialogs/StandardFile.h"
#include "platform/draw/Screen.h"
#include "platform/events/Events.h"
#include "platform/files/DirRegistry.h"
#include "platform/menus/Menus.h"
#include "platform/resources/Resources.h"
#include "platform/windows/Windows.h"

namespace programtest {

using plat::FourCC;

class ProgramTest : public ::testing::Test {
 protected:
  static constexpr int kScreenWidth = 800;
  static constexpr int kScreenHeight = 600;

  void SetUp() override {
    plat::UseManualClock(true);
    plat::SetTicks(1000);
    plat::InitScreen(kScreenWidth, kScreenHeight);
    plat::FlushEvents();
    plat::InitWindows();
    plat::InitMenus();
    plat::ClearResources();
    plat::ClearAlertsShown();
    plat::SetAlertPresenter(nullptr);
    plat::ClearFileDialogScript();
    std::string message;
    ASSERT_EQ(plat::LoadResourceFolder(plat::ApplicationResourceFolder(), &message), plat::noErr) << message;
    folder = std::filesystem::path(::testing::TempDir()) /
             ("vq-program-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    plat::UseDirRegistryFolder(folder / "registry");
  }
  void TearDown() override {
    app.reset();
    plat::SetAlertPresenter(nullptr);
    plat::ClearAlertsShown();
    plat::ClearFileDialogScript();
    plat::ScriptMouse({});
    plat::FlushEvents();
    plat::InitWindows();
    plat::InitMenus();
    plat::ClearResources();
    plat::DisposeScreen();
    plat::UseManualClock(false);
    std::filesystem::remove_all(folder);
  }

  // Makes the application of type T and starts it as the entry point does.
  template <typename T>
  T* Make() {
    auto made = std::make_unique<T>();
    T* raw = made.get();
    app = std::move(made);
    app->IApplication(0, 4096, 1024, 512);
    return raw;
  }

  // Runs the loop until it has handled what `post` posts and goes idle; the
  // application keeps running afterwards.
  void RunWith(const std::function<void()>& post) {
    class Stop : public CChore {
     public:
      explicit Stop(bool* idle) : idle(idle) {}
      void Perform(long* sleep) override {
        *sleep = 0;
        *idle = true;
      }
      bool* idle;
    };
    bool idle = false;
    Stop stop(&idle);
    post();
    app->AssignIdleChore(&stop);
    // One event or idle turn at a time, as Run does, until the first idle
    // turn after everything posted.
    while (!idle) {
      try {
        app->Process1Event();
      } catch (const CException& e) {
        if (e.Code() != 1) app->ReportException(e.Code(), e.message);
      }
    }
    app->CancelIdleChore(&stop);
  }

  static Point Center(const Rect& r) { return {short((r.top + r.bottom) / 2), short((r.left + r.right) / 2)}; }

  // The user presses on the menu's title, drags to the item and lets go.
  static void PickMenuItem(short menuID, short item) {
    const Point title = Center(plat::MenuTitleRect(menuID));
    const Rect frame = plat::MenuFrameBelow(menuID);
    const Point at = Center(plat::MenuItemRect(gBartender->FindMacMenu(menuID), item, frame));
    plat::ScriptMouse({{title, true}, {at, true}, {at, true}, {at, false}});
    plat::PostEvent({.eventClass = plat::kEventClassMouse, .kind = plat::kEventMouseDown, .where = title});
  }
  static void PostCommandKey(char c) {
    plat::PostEvent({.eventClass = plat::kEventClassKeyboard,
                     .kind = plat::kEventRawKeyDown,
                     .modifiers = plat::cmdKey,
                     .character = plat::UInt32(static_cast<unsigned char>(c))});
  }

  std::filesystem::path folder;
  std::unique_ptr<CApplication> app;
};

}  // namespace programtest
