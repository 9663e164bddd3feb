#pragma once
// The program's standard dialog layouts and texts over the dialog fixture,
// and a user who answers them: each step runs once the program waits idle
// with everything posted before it handled, and looks at the front window
// as the user sees it before posting keys or clicks.

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "framework/app/CApplication.h"
#include "framework/app/CChore.h"
#include "framework/app/CIdleAlert.h"
#include "framework/app/WindowLayer.h"
#include "framework/views/CControl.h"
#include "platform/draw/Region.h"
#include "platform/draw/Screen.h"
#include "platform/windows/Windows.h"
#include "tests/ui/dialogs/DialogFixture.h"
#include "ui/dialogs/DialogFields.h"
#include "ui/dialogs/StandardDialogs.h"

namespace uitest {

class DialogUser : public CChore {
 public:
  using Step = std::function<void(CWindow* front)>;
  void Perform(long*) override {
    if (steps.empty() || plat::PendingEventCount() > 0) return;
    auto step = std::move(steps.front());
    steps.pop_front();
    step(TheWindowLayer().TopWindow());
  }
  // A PNG of the front window in the test's temporary folder, once the
  // window has drawn everything it was asked to.
  void SavePNG(const std::string& name) {
    steps.push_back([this, name](CWindow* w) { SaveOnceDrawn(w, name); });
  }
  std::deque<Step> steps;
  // Whatever a step wants to remember.
  std::vector<std::string> seen;

 private:
  void SaveOnceDrawn(CWindow* w, const std::string& name) {
    plat::Region waiting;
    plat::GetWindowRegion(w->GetMacWindow(), plat::kWindowUpdateRgn, &waiting);
    if (!plat::EmptyRgn(&waiting)) {
      steps.push_front([this, name](CWindow* front) { SaveOnceDrawn(front, name); });
      return;
    }
    Rect bounds;
    w->GetBounds(&bounds);
    EXPECT_EQ(plat::SaveScreenPNG(std::filesystem::path(::testing::TempDir()) / name, bounds), plat::noErr);
  }
};

class StandardDialogsTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    for (const char* file : {"/resources/standarddialogs.json", "/resources/fields.json", "/resources/waiting.json",
                             "/resources/menutexts.json"})
      ASSERT_EQ(plat::LoadResourceFile(std::string(VQ_SOURCE_DIR) + file), plat::noErr);
    InstallStandardDialogService();
    app->AssignIdleChore(&user);
  }
  void TearDown() override {
    if (app) app->CancelIdleChore(&user);
    gDragToDest = false;
    DialogTest::TearDown();
  }

  static std::string Text(CWindow* w, short item) {
    return w ? std::string(static_cast<const char*>(GetFieldCString(w, item))) : std::string();
  }
  static std::string Title(CWindow* w, short item) {
    auto* control = w ? dynamic_cast<CControl*>(w->FindViewByID(item)) : nullptr;
    if (!control) return "<none>";
    Str255 t;
    control->GetTitle(t);
    return std::string(reinterpret_cast<const char*>(t + 1), t[0]);
  }
  static void PostEscape() { PostKey(0x1B, plat::kEscapeKeyCode); }
  static void PostReturn() { PostKey('\r'); }
  static std::string ListText(short list, short index) {
    std::string s;
    plat::GetIndString(s, list, index);
    return s;
  }
  static void ToP(const std::string& s, Str255 p) {
    p[0] = static_cast<unsigned char>(s.size());
    std::copy(s.begin(), s.end(), p + 1);
  }

  DialogUser user;
};

}  // namespace uitest
