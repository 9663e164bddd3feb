/*
 * Shows one stored object at a time in a panel of fields and writes the user's edits back to it.
 * The manager picks the panel by the object's class tag, collects pending edits before it
 * switches, and keeps one current panel. Each panel depends on its displayed object, so it empties
 * itself when the object goes away and moves to the successor when the object is replaced. The
 * changed flag links the two: it decides whether edits are collected and whether a successor's
 * values may overwrite the fields.
 */
#include "ui/tables/CEditPanel.h"

#include "framework/core/CArray.h"
#include "framework/core/Failures.h"
#include "store/objects/CDBObject.h"
#include "store/objects/StoreIds.h"
#include "ui/tables/TableClassIds.h"

CEditPanel::CEditPanel(CView* enclosure, short templateID)
    : CTEMPLFarm(templateID, enclosure, enclosure, 10, 10, 0, 0, sizELASTIC, sizELASTIC) {
  SetWantsClicks(true);
  FitToEnclosure(true, true);
}

CEditPanel::~CEditPanel() = default;

void* CEditPanel::GetBasedOn(short classId) {
  return classId == kClassCEditPanel ? this : CTEMPLFarm::GetBasedOn(classId);
}

void CEditPanel::RemoveProvider(CCollaborator* provider) {
  CTEMPLFarm::RemoveProvider(provider);
  if (displayObject && provider == displayObject) {
    // Cleared first because this dependency is already ending; otherwise DisplayNewObject would
    // try to cancel it again.
    displayObject = nullptr;
    ForceRemoveObject();
  }
}

void CEditPanel::ProviderChanged(CCollaborator* provider, long reason, void* info) {
  if (reason != kChangeResigned || !displayObject || provider != displayObject) {
    CTEMPLFarm::ProviderChanged(provider, reason, info);
    return;
  }
  // The successor may be null; an unchanged panel is then emptied and hidden.
  auto* successor = static_cast<CDBObject*>(info);
  if (!changed) {
    DisplayNewObject(successor);
    return;
  }
  // The user's edits stay in the fields; the successor receives them when
  // they are collected.
  // Cleared first: cancelling the dependency tells RemoveProvider, which
  // would otherwise drop the edits.
  CDBObject* old = displayObject;
  displayObject = nullptr;
  CancelDependency(old);
  displayObject = successor;
  if (successor) DependUpon(successor);
}

void CEditPanel::Notify(CTask* task) {
  if (task) SetChanged(true);
  CTEMPLFarm::Notify(task);
}

void CEditPanel::SetChanged(bool flag) {
  changed = flag;
  CTEMPLFarm::SetChanged(flag);
}

bool CEditPanel::GetChanged() { return changed; }

void CEditPanel::ForceRemoveObject() { DisplayNewObject(nullptr); }

// Discards pending edits, so a caller that wants them must collect first. The old pointer is
// cleared before its dependency is cancelled, or RemoveProvider would call back into this method.
// A null object hides the panel, but showing it again is left to the manager.
void CEditPanel::DisplayNewObject(CDBObject* obj) {
  if (CDBObject* old = displayObject) {
    displayObject = nullptr;
    CancelDependency(old);
  }
  displayObject = obj;
  SetChanged(false);
  if (!obj) {
    Hide();
    return;
  }
  DependUpon(obj);
  SetPanelData();
}

bool CEditPanel::CollectCurrentObject() {
  // On failure the panel stays marked as changed, so the edits can be collected again later.
  if (!GetPanelData()) return false;
  SetChanged(false);
  return true;
}

// Taking the focus for the panel forces the active field to give it up, which that field can
// refuse.
bool CEditPanel::Validate() { return BecomeGopher(true); }

namespace {

struct PanelEntry {
  CEditPanel* panel;
  unsigned short classTag;
};

}  // namespace

CEditPanelManager::CEditPanelManager() : panels(new CArray(sizeof(PanelEntry), 3)) {}

// Only the list is deleted here, not the panels in it.
CEditPanelManager::~CEditPanelManager() { delete panels; }

void CEditPanelManager::AddObjPanel(CEditPanel* panel, unsigned short classTag) {
  PanelEntry entry{panel, classTag};
  panels->Add(&entry);
  panel->Hide();
}

// Positions in the array start at 1. If a tag was added twice, the panel added first is found.
CEditPanel* CEditPanelManager::GetObjPanel(unsigned short classTag) {
  PanelEntry entry{};
  for (long i = 1, n = panels->GetNumItems(); i <= n; ++i) {
    panels->GetArrayItem(&entry, i);
    if (entry.classTag == classTag) return entry.panel;
  }
  return nullptr;
}

CDBObject* CEditPanelManager::GetDisplayObject() {
  return currentPanel ? currentPanel->GetDisplayObject() : nullptr;
}

bool CEditPanelManager::GetChanged() { return currentPanel && currentPanel->GetChanged(); }

void CEditPanelManager::SetChanged(bool flag) {
  if (currentPanel) currentPanel->SetChanged(flag);
}

void CEditPanelManager::ForceRemoveObject() {
  if (currentPanel) currentPanel->ForceRemoveObject();
}

bool CEditPanelManager::Validate() {
  if (!currentPanel || !currentPanel->GetDisplayObject()) return true;
  return currentPanel->Validate();
}

bool CEditPanelManager::CollectData() {
  if (currentPanel && currentPanel->GetDisplayObject() && currentPanel->GetChanged()) {
    // Failure leaves through the failure handler instead of returning false, so DisplayNewObject
    // stops before it replaces the object whose edits couldn't be stored.
    if (!Validate() || !currentPanel->CollectCurrentObject()) Failure(kFailCancelled, 0);
  }
  return true;
}

void CEditPanelManager::DisplayNewObject(CDBObject* obj) {
  CollectData();
  // Tested after collecting, so choosing the same object again still stores its edits but doesn't
  // refill the fields.
  if (currentPanel && obj && currentPanel->GetDisplayObject() == obj) return;
  CEditPanel* panel = obj ? GetObjPanel(obj->GetBlockStart()) : nullptr;
  // Two objects with the same class tag share a panel, which then just swaps its object; a
  // different tag, or no object, empties and hides the old panel.
  if (currentPanel && currentPanel != panel) {
    currentPanel->DisplayNewObject(nullptr);
    currentPanel = nullptr;
  }
  // A class without a panel shows nothing rather than another class's fields.
  if (!panel) return;
  panel->DisplayNewObject(obj);
  currentPanel = panel;
  panel->Show();
}

void CEditPanelManager::DisplayNothing(bool keepChanges) {
  // Clearing the flag makes the CollectData call in DisplayNewObject skip the edits. With
  // keepChanges they are stored first, and a failure there leaves the panel as it was.
  if (!keepChanges) SetChanged(false);
  DisplayNewObject(nullptr);
}
