#include "ui/dialogs/CLogWindowDir.h"

#include <vector>

#include "framework/core/Failures.h"
#include "framework/windows/CDecorator.h"
#include "framework/windows/WindowGlobals.h"
#include "platform/resources/DialogResources.h"
#include "ui/controls/CTEMPLFarm.h"
#include "ui/dialogs/CDLOGExtra.h"
#include "ui/dialogs/CDLOGResizeWind.h"
#include "ui/dialogs/CDialogTextFix.h"

CLogWindowDir* gLogWindowDir = nullptr;

namespace {

// The text pane fills the rectangle of the item list's first item, which
// the farm leaves empty (a user item): the pane wants its own scroll bar
// and to follow the window, which no item kind gives.
plat::Rect TextPaneRect() {
  plat::DialogTemplate t;
  std::vector<plat::DialogItem> items;
  if (plat::GetDialogTemplate(kLogWindowDialog, &t) != plat::noErr ||
      plat::GetDialogItems(t.itemsID, &items) != plat::noErr || items.empty())
    Failure(kFailResNotFound, 0);
  return items.front().rect;
}

}  // namespace

CLogWindowDir::CLogWindowDir() {
  const plat::Rect r = TextPaneRect();
  // Its contents follow the window instead of scrolling in it.
  auto* window = new CDLOGResizeWind(kLogWindowDialog, this, 0);
  SetDLOGWindow(window);
  CTEMPLFarm* farm = window->GetTemplPanorama();
  textPane = new CDialogTextFix(farm, farm, r.right - r.left, r.bottom - r.top, r.left, r.top, sizELASTIC,
                                sizELASTIC, false, true, false);
  textPane->SetID(kLogTextPaneID);
  // Read, selected and copied from, never typed into.
  textPane->SetBorder(nullptr);
  textPane->Specify(false, true, false);
  SetLogWindowSink(this);
}

CLogWindowDir::~CLogWindowDir() {
  SetLogWindowSink(nullptr);
  if (gLogWindowDir == this) gLogWindowDir = nullptr;
}

void CLogWindowDir::Open() {
  CDLOGExtra* window = GetDLOGWindow();
  if (!placed && gDecorator) gDecorator->StaggerWindow(window);
  placed = true;
  window->Select();
}

void CLogWindowDir::Append(std::string_view entry, std::string_view trailer) {
  for (std::string_view part : {entry, trailer}) {
    const long end = textPane->GetLength();
    textPane->SetSelection(end, end, false);
    textPane->InsertTextPtr(part.data(), long(part.size()), true);
  }
}

void MakeLogWindow() {
  // Before the desktop exists (early start-up) the entry goes to the file.
  if (!gLogWindowDir && gDesktop) gLogWindowDir = new CLogWindowDir;
}
