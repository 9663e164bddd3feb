/*
 * Shows plug-in names in a one-column table inside a chooser dialog and turns the selected row
 * into a position. The pane keeps its own copy of the names; the base class is given an array of
 * pointers to them, while drawing reads the strings directly.
 */
#include "prefs/window/CChoosePlugin.h"

#include <memory>

#include "framework/core/CVoidPtrArray.h"
#include "framework/core/GUIScale.h"
#include "framework/views/CControl.h"
#include "framework/views/CScrollPane.h"
#include "framework/windows/CWindow.h"
#include "platform/draw/GrafPort.h"
#include "platform/draw/Fonts.h"
#include "ui/tables/CTable.h"

namespace {
constexpr short kPluginMessages = 1113;
constexpr short kChooseMessage = 1;
constexpr short kRowHeight = 17;
constexpr short kTextInset = 4;
constexpr short kBaseLineAboveBottom = 4;
}  // namespace

CChoosePlugin::CChoosePlugin(CScrollPane* scrollPane, CBureaucrat* supervisor, std::vector<std::string> list)
    : CChoosePane(scrollPane, supervisor), names(std::move(list)) {
  LongRect frame;
  scrollPane->GetFrame(&frame);
  SetDefaultsScale(short(frame.right - frame.left), kRowHeight);
  // The rows point at the strings in names, so that vector must not grow or be replaced while the
  // array is set.
  rows = std::make_unique<CVoidPtrArray>(short(8));
  for (std::string& name : names) rows->Add(&name);
  SetArray(rows.get(), false);
}

// The array is detached here because rows is destroyed before the base class destructor runs.
CChoosePlugin::~CChoosePlugin() { SetArray(nullptr, false); }

std::string CChoosePlugin::GetCellText(TableCell cell, short) {
  // Rows count from 0 and only column 0 has text; any other cell is empty.
  if (cell.v < 0 || std::size_t(cell.v) >= names.size() || cell.h != 0) return {};
  return names[std::size_t(cell.v)];
}

void CChoosePlugin::DrawCell(TableCell cell, Rect* r) {
  plat::TextFont(kTextFont);
  GUITextSize(kTextSize);
  // A row whose bottom is at 17 gets its baseline at 13, with the text starting 4 in from the
  // left.
  plat::MoveTo(short(r->left + kTextInset), short(r->bottom - kBaseLineAboveBottom));
  plat::DrawText(GetCellText(cell, 0));
}

long ChoosePluginDialog(const std::vector<std::string>& names, bool* remember) {
  auto dir = std::make_unique<CChooseDir>(0, kChoosePluginDialog, false, nullptr);
  auto* scroll = dynamic_cast<CScrollPane*>(dir->GetScrollingField());
  if (!scroll) return 0;
  new CChoosePlugin(scroll, dir.get(), names);
  dir->SetMessage(kPluginMessages, kChooseMessage);
  auto* box = dynamic_cast<CControl*>(dir->GetWindow()->FindViewByID(kRememberPluginItem));
  if (box) box->SetValue(*remember ? 1 : 0);
  const bool accepted = dir->DoModalDialog(kChooseCommand) == kChooseCommand;
  const long line = dir->GetSelectedLine();
  // The box is read back after a cancel too.
  if (box) *remember = box->GetValue() != 0;
  // With three names, accepting the second row gives 2; a cancel or a line outside 1 to 3 gives 0.
  return accepted && line >= 1 && line <= long(names.size()) ? line : 0;
}
