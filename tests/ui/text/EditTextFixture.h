#pragma once
// A headless program on an 800 × 600 screen: the framework's application
// with its desktop, clipboard and a real menu bar read from the program's
// resources, so posted keys, Command keys and clicks travel the way a
// user's do. Helpers make a document or modal window holding a text
// engine pane (in a scroll pane or on its own) and post events.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/app/CChore.h"
#include "framework/documents/CClipboard.h"
#include "framework/menus/BartenderLayer.h"
#include "framework/views/CScrollPane.h"
#include "platform/clipboard/Scrap.h"
#include "platform/draw/Screen.h"
#include "tests/framework/app/AppFixture.h"
#include "tests/framework/windows/WindowsFixture.h"
#include "ui/text/CEditText.h"
#include "ui/text/CTextEditTask.h"

namespace edittest {

// Where the tests' text panes sit: 400 × 300.
constexpr Rect kContent{100, 100, 400, 500};

// Notes the text-change notices a pane broadcasts, with the texts the
// record's handles held at that moment.
class ChangeLog : public CCollaborator {
 public:
  struct Change {
    std::string newText, oldText;
    long newStart, newEnd, selAfterStart, selAfterEnd, oldStart, oldEnd, selBeforeStart, selBeforeEnd;
    bool done;
  };
  void ProviderChanged(CCollaborator*, long reason, void* info) override {
    if (reason == kTextSelectionChanged) ++selectionChanges;
    if (reason != kTextChanged) return;
    const auto* r = static_cast<const TextChangeRecord*>(info);
    auto text = [](Handle h) { return h ? std::string(*h, std::size_t(plat::GetHandleSize(h))) : std::string(); };
    changes.push_back({text(r->newText), text(r->oldText), r->newStart, r->newEnd, r->selAfterStart, r->selAfterEnd,
                       r->oldStart, r->oldEnd, r->selBeforeStart, r->selBeforeEnd, r->done});
  }
  std::vector<Change> changes;
  int selectionChanges = 0;
};

// Ends the loop at the first idle turn, once every update has been drawn.
class StopWhenIdle : public CChore {
 public:
  explicit StopWhenIdle(TestApp* app) : app(app) {}
  void Perform(long* sleep) override {
    *sleep = 0;
    app->SetRunning(false);
  }
  TestApp* app;
};

class EditTextTest : public wintest::WindowsTest {
 protected:
  void SetUp() override {
    StartScreen(kScreenWidth, kScreenHeight, false);
    ASSERT_EQ(plat::LoadResourceFolder(std::filesystem::path(VQ_SOURCE_DIR) / "resources"), plat::noErr);
    plat::ClearCurrentScrap();
    SetMenuBarLayer(&menuBar);
    app = std::make_unique<TestApp>();
    app->IApplication(0, 4096, 1024, 512);
    gMLTEUseQD = false;
  }
  void TearDown() override {
    app.reset();
    SetMenuBarLayer(nullptr);
    gMLTEUseQD = false;
    WindowsTest::TearDown();
  }

  // A document window whose content is `content` (global), holding a
  // scroll pane with a vertical bar at (10, 10) and a pane in it.
  // A window whose director belongs to the application, so tasks reach
  // its undo slot.
  void MakeWindow(Rect content, short procID) {
    director = Director("doc", app.get());
    window = new CWindow(&content, false, procID, false, true, director);
    director->SetWindow(window);
    if (procID == kProcModalDialog || procID == kProcMovableModal) window->SetModal(true);
    window->Select();
  }
  CEditText* PaneInScrollPane(Rect content, long width, long height, bool engineBar = false) {
    MakeWindow(content, kProcZoomDocument);
    scroll = new CScrollPane(window, director, width + 16, height, 10, 10, sizFIXEDLEFT, sizFIXEDTOP, false, true,
                             false);
    auto* pane = new CEditText(scroll, director, width, height, 0, 0, sizFIXEDLEFT, sizFIXEDTOP, 0, false,
                               engineBar, false);
    scroll->InstallPanorama(pane);
    return pane;
  }
  // A pane straight in a window made with `procID`.
  CEditText* PaneInWindow(Rect content, long width, long height, long left, long top,
                          short procID = kProcZoomDocument, bool hScroll = false, bool vScroll = false,
                          bool singleLine = false) {
    MakeWindow(content, procID);
    return new CEditText(window, director, width, height, left, top, sizFIXEDLEFT, sizFIXEDTOP, 0, hScroll, vScroll,
                         singleLine);
  }

  // Runs the loop over what `post` posts, until it has nothing left to do.
  // The first run starts the loop, which then posts; later ones post
  // and run the loop again.
  void RunWith(const std::function<void()>& post) {
    StopWhenIdle stop(app.get());
    app->AssignIdleChore(&stop);
    if (!started) {
      app->afterStartUp = post;
      app->Run();
      app->afterStartUp = nullptr;
      started = true;
    } else {
      post();
      app->SetRunning(true);
      app->Run();
    }
    app->CancelIdleChore(&stop);
  }
  static void PostKey(plat::UInt32 character, plat::UInt32 keyCode = 0, plat::UInt32 modifiers = 0) {
    plat::PostEvent({.eventClass = plat::kEventClassKeyboard,
                     .kind = plat::kEventRawKeyDown,
                     .modifiers = modifiers,
                     .character = character,
                     .keyCode = keyCode});
  }
  // Each code point of the UTF-8 text as a key of its own, as the host
  // sends typed and composed text.
  static void PostText(std::string_view utf8) {
    for (std::size_t i = 0; i < utf8.size();) {
      const unsigned char c = static_cast<unsigned char>(utf8[i]);
      const int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
      plat::UInt32 cp = n == 1 ? c : n == 2 ? c & 0x1F : n == 3 ? c & 0x0F : c & 0x07;
      for (int k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + std::size_t(k)]) & 0x3F);
      PostKey(cp);
      i += std::size_t(n);
    }
  }
  static void PostClick(Point where) {
    plat::ScriptMouse({{where, true}, {where, false}});
    plat::PostEvent({.eventClass = plat::kEventClassMouse, .kind = plat::kEventMouseDown, .where = where});
    plat::PostEvent({.eventClass = plat::kEventClassMouse, .kind = plat::kEventMouseUp, .where = where});
  }
  // The global point of a pane's frame point.
  static Point GlobalOf(CEditText* pane, long h, long v) {
    LongRect r{std::int32_t(v), std::int32_t(h), std::int32_t(v + 1), std::int32_t(h + 1)};
    Rect g;
    pane->FrameToGlobalR(&r, &g);
    return {g.top, g.left};
  }
  static std::string Text(CEditText* pane) {
    Handle h = pane->GetTextHandle();
    return std::string(*h, std::size_t(plat::GetHandleSize(h)));
  }
  static std::string Clip() {
    Handle h = nullptr;
    if (!gClipboard || !gClipboard->GetData(FourCC("TEXT"), &h)) return "<none>";
    std::string s(*h, std::size_t(plat::GetHandleSize(h)));
    plat::DisposeHandle(h);
    return s;
  }
  static std::pair<long, long> Selection(CEditText* pane) {
    long s = 0, e = 0;
    pane->GetSelection(&s, &e);
    return {s, e};
  }

  BartenderLayer menuBar;
  bool started = false;
  std::unique_ptr<TestApp> app;
  CWindow* window = nullptr;
  CDirector* director = nullptr;
  CScrollPane* scroll = nullptr;
};

}  // namespace edittest
