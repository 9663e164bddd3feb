#pragma once
// A running application (not its loop) with the framework's desktop, a
// real menu bar of three menus and the program's dialog resources, so
// dialogs can run their modal loop over posted keys and clicks.

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/menus/BartenderLayer.h"
#include "framework/menus/CBartender.h"
#include "framework/views/CPanorama.h"
#include "platform/draw/Region.h"
#include "platform/menus/Menus.h"
#include "platform/windows/Windows.h"
#include "platform/resources/Resource.h"
#include "tests/framework/app/AppFixture.h"
#include "tests/ui/UiFixture.h"
#include "ui/controls/CButton.h"
#include "ui/dialogs/CDialog.h"
#include "ui/dialogs/CDialogDirector.h"

namespace uitest {

// A dialog director that runs scripted steps between the loop's events.
class ScriptedDirector : public CDialogDirector {
 public:
  using CDialogDirector::CDialogDirector;
  void ProcessEventLoopCallback() override {
    ++turns;
    if (!steps.empty()) {
      auto step = std::move(steps.front());
      steps.pop_front();
      step();
      return;
    }
    // A phase runs once everything posted before it has been handled and
    // the window has been drawn: posted events come before updates, so a
    // phase that posts at once would otherwise keep the window from ever
    // being drawn.
    if (phases.empty() || plat::PendingEventCount() > 0 || !Drawn()) return;
    auto phase = std::move(phases.front());
    phases.pop_front();
    phase();
  }
  bool Drawn() {
    CWindow* window = GetWindow();
    if (!window || !plat::IsWindowVisible(window->GetMacWindow())) return true;
    plat::Region waiting;
    plat::GetWindowRegion(window->GetMacWindow(), plat::kWindowUpdateRgn, &waiting);
    return plat::EmptyRgn(&waiting);
  }
  void DoCommand(long command) override {
    if (command != cmdOK && command != cmdCancel) log.push_back("cmd " + std::to_string(command));
    CDialogDirector::DoCommand(command);
  }
  void ProviderChanged(CCollaborator* provider, long reason, void* info) override {
    if (reason == FourCC("CON0") || reason == FourCC("DIA0"))
      log.push_back(FourCCName(reason) + " " + std::to_string(*static_cast<short*>(info)));
    else if (reason == FourCC("ABS1"))
      log.push_back("ABS1");
    CDialogDirector::ProviderChanged(provider, reason, info);
  }
  static std::string FourCCName(long code) {
    std::string s(4, ' ');
    for (int i = 0; i < 4; ++i) s[std::size_t(i)] = char((code >> (24 - 8 * i)) & 0xFF);
    return s;
  }
  // One a turn of the loop.
  std::deque<std::function<void()>> steps;
  // One each time the queue has run dry.
  std::deque<std::function<void()>> phases;
  std::vector<std::string> log;
  int turns = 0;
};

class DialogTest : public UiTest {
 protected:
  void SetUp() override {
    StartScreen(kScreenWidth, kScreenHeight, false);
    AddStartUpResources();
    for (const char* file : {"/resources/dialogs.json", "/resources/controls.json"})
      ASSERT_EQ(plat::LoadResourceFile(std::string(VQ_SOURCE_DIR) + file), plat::noErr);
    using plat::AddResource;
    AddResource({FourCC("MBAR"), 1, "", {{"menus", {1, 3, 4}}}});
    AddResource({FourCC("MENU"), 1, "", {{"title", "File"}, {"items", {{{"text", "Quit#1"}}}}}});
    AddResource({FourCC("MENU"), 3, "", {{"title", "Edit"}, {"items", {{{"text", "Copy#19"}}}}}});
    AddResource({FourCC("MENU"), 4, "", {{"title", "Window"}, {"items", {{{"text", "Hide#2032"}}}}}});
    plat::ClearAlertsShown();
    plat::SetAlertPresenter(nullptr);
    SetMenuBarLayer(&menuBar);
    app = std::make_unique<TestApp>();
    app->IApplication(0, 4096, 1024, 512);
    ASSERT_NE(gBartender, nullptr);
  }
  void TearDown() override {
    app.reset();
    SetMenuBarLayer(nullptr);
    plat::ClearAlertsShown();
    UiTest::TearDown();
  }

  // A modal dialog of 300 × 200 with a panorama and OK (100, the default
  // when the loop starts with it) and Cancel (101) buttons at its foot.
  void MakeDialog(bool scrolling = false) {
    director = new ScriptedDirector(app.get());
    Rect bounds{100, 150, 300, 450};
    dialog = new CDialog(&bounds, false, kProcMovableModal, false, director);
    director->SetWindow(dialog);
    dialog->MakePanorama(scrolling, scrolling, false);
    static const unsigned char kOK[] = "\x02OK";
    static const unsigned char kCancel[] = "\x06" "Cancel";
    ok = new CButton(70, 20, 210, 160, kOK, true, kPushButtonKind, dialog->GetPanorama(), dialog);
    ok->SetClickCmd(cmdOK);
    cancel = new CButton(70, 20, 120, 160, kCancel, true, kPushButtonKind, dialog->GetPanorama(), dialog);
    cancel->SetClickCmd(cmdCancel);
  }
  static void PostKey(char c, plat::UInt32 keyCode = 0, plat::UInt32 modifiers = 0) {
    plat::PostEvent({.eventClass = plat::kEventClassKeyboard,
                     .kind = plat::kEventRawKeyDown,
                     .modifiers = modifiers,
                     .character = plat::UInt32(static_cast<unsigned char>(c)),
                     .keyCode = keyCode});
  }
  static void PostText(const char* text) {
    for (const char* p = text; *p; ++p) PostKey(*p);
  }
  // The menu bar's enable bits, read without changing them.
  static long MenuBits() {
    const long bits = gBartender->SetMenuBarState(0);
    gBartender->SetMenuBarState(bits);
    return bits;
  }

  BartenderLayer menuBar;
  std::unique_ptr<TestApp> app;
  ScriptedDirector* director = nullptr;
  CDialog* dialog = nullptr;
  CButton* ok = nullptr;
  CButton* cancel = nullptr;
};

}  // namespace uitest
