#pragma once
// What the import dialogs' tests do as the user: click an item of the
// front window, read a window's title and texts, and keep a picture of a
// window.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "framework/windows/CWindow.h"
#include "platform/draw/Screen.h"
#include "platform/events/Events.h"
#include "platform/windows/Windows.h"
#include "tests/ui/dialogs/ScreenPoints.h"
#include "ui/dialogs/CTextPane.h"

namespace import_dialogs_driver {

inline void ClickOn(CWindow* w, short item) {
  auto* pane = w ? dynamic_cast<CPane*>(w->FindViewByID(item)) : nullptr;
  ASSERT_NE(pane, nullptr) << "item " << item;
  const Point p = uitest::PaneCentreOnScreen(pane);
  plat::ScriptMouse({{p, true}, {p, false}});
  plat::PostEvent({.eventClass = plat::kEventClassMouse, .kind = plat::kEventMouseDown, .where = p});
  plat::PostEvent({.eventClass = plat::kEventClassMouse, .kind = plat::kEventMouseUp, .where = p});
}

inline std::string WindowTitle(CWindow* w) {
  Str255 t;
  w->GetTitle(t);
  return std::string(reinterpret_cast<const char*>(t + 1), t[0]);
}

// What a text item of the window shows.
inline std::string Shown(CWindow* w, short item) {
  auto* pane = dynamic_cast<CTextPane*>(w->FindViewByID(item));
  return pane ? std::string(static_cast<const char*>(pane->GetString())) : "<none>";
}

// The window with its frame, as a PNG in the test's temporary folder.
inline void Snap(CWindow* w, const char* name) {
  Rect bounds;
  plat::GetWindowBounds(w->GetMacWindow(), plat::kWindowStructureRgn, &bounds);
  EXPECT_EQ(plat::SaveScreenPNG(std::filesystem::path(::testing::TempDir()) / name, bounds), plat::noErr);
}

}  // namespace import_dialogs_driver
