/*
 * Holds the one pointer to the office's preset lists and finds, from a view through its pane and
 * window to the director, whether that window's file may be changed.
 */
#include "documents/presets/PresetChoiceServices.h"

#include "framework/app/CDirector.h"
#include "framework/views/CPane.h"
#include "framework/views/ViewClassIds.h"
#include "framework/windows/CWindow.h"
#include "framework/windows/WindowClassIds.h"

namespace {
CPresetLists* gOfficePresets = nullptr;  // not owned
}  // namespace

void SetOfficePresetLists(CPresetLists* lists) { gOfficePresets = lists; }

CPresetLists* OfficePresetLists() { return gOfficePresets; }

bool ViewFileMayChange(CView* view, long privilegeId) {
  auto* pane = view ? static_cast<CPane*>(view->GetBasedOn(kClassCPane)) : nullptr;
  CView* w = pane ? pane->GetWindow() : nullptr;
  auto* window = w ? static_cast<CWindow*>(w->GetBasedOn(kClassCWindow)) : nullptr;
  auto* right = window ? dynamic_cast<CFileChangeRight*>(window->GetDirector()) : nullptr;
  // A missing link in the chain leaves `right` null, which allows the change.
  return !right || right->CanChangeFile(privilegeId, 0);
}
