#pragma once
// Drives the file chooser as a user would: the chooser in front, its list,
// and clicks posted at the middle of a row or of one of its items. Also
// makes the small files the registries and the chooser list.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "framework/views/CPane.h"
#include "framework/views/CScrollPane.h"
#include "framework/windows/CDesktop.h"
#include "framework/windows/CWindow.h"
#include "framework/windows/WindowGlobals.h"
#include "platform/clock/Ticks.h"
#include "platform/events/Events.h"
#include "tests/ui/dialogs/ScreenPoints.h"
#include "platform/files/Files.h"
#include "platform/windows/Windows.h"
#include "ui/dialogs/CChooseDir.h"
#include "ui/tables/CChooseFileRef.h"
#include "util/files/FileRefs.h"

namespace uitest::chooser {

// The file at `path` (made, with its folders, when missing) and its reference.
inline FileRef MakeFileRef(const std::filesystem::path& path) {
  std::filesystem::create_directories(path.parent_path());
  if (!std::filesystem::exists(path)) std::ofstream(path) << "x";
  plat::FSSpec spec;
  EXPECT_EQ(plat::PathToFSSpec(path, &spec), plat::noErr) << path;
  FileRef ref;
  FSSpec2FileRef(spec, &ref);
  return ref;
}

inline CChooseDir* FrontChooser() {
  CWindow* w = gDesktop ? gDesktop->GetTopWindow() : nullptr;
  return w ? dynamic_cast<CChooseDir*>(w->GetDirector()) : nullptr;
}

inline CChooseFileRef* ListOf(CChooseDir* dir) {
  auto* scroll = dynamic_cast<CScrollPane*>(dir->GetScrollingField());
  return scroll ? dynamic_cast<CChooseFileRef*>(scroll->GetPanorama()) : nullptr;
}

// A press and release at the middle of a frame rectangle of a pane, never
// taken for the second click of a double click.
inline void PostClick(CPane* pane, LongRect frame) {
  plat::AdvanceTicks(60);
  Rect r;
  pane->FrameToWindR(&frame, &r);
  Rect c;
  plat::GetWindowBounds(static_cast<CWindow*>(pane->GetWindow())->GetMacWindow(), plat::kWindowContentRgn, &c);
  uitest::ClickAt(Point{short(c.top + (r.top + r.bottom) / 2), short(c.left + (r.left + r.right) / 2)});
}

inline void ClickRow(CChooseFileRef* list, short row) {
  LongRect cell;
  list->GetCellRect({row, 0}, &cell);
  PostClick(list, cell);
}

inline void ClickItem(CChooseDir* dir, short item) {
  auto* pane = dynamic_cast<CPane*>(dir->GetWindow()->FindViewByID(item));
  ASSERT_NE(pane, nullptr) << item;
  LongRect frame;
  pane->GetFrame(&frame);
  PostClick(pane, frame);
}

}  // namespace uitest::chooser
