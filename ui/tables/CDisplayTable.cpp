/*
 * Keeps a filtered list of the objects in sourceList and shows that list as the table's rows.
 * Changes reach the table in two steps: a notice from the source list alters displayList, and the
 * notice this causes updates the rows. The rebuilding flag tells ProviderChanged that the class
 * itself is changing the lists. Both lists hold the same object pointers, so an object has to
 * leave displayList before it is deleted.
 */
#include "ui/tables/CDisplayTable.h"

#include "framework/app/CDirector.h"
#include "framework/views/CScrollPane.h"
#include "framework/windows/CWindow.h"
#include "platform/cursors/Cursors.h"
#include "store/objects/CDBResObject.h"
#include "store/objects/CObjectList.h"
#include "ui/drag/CDragDoc.h"
#include "ui/tables/TableClassIds.h"

namespace {
constexpr unsigned char kDeletedState = 2;
}

CDisplayTable::CDisplayTable(CScrollPane* pane, CObjectList* source)
    : CDragTable(pane, pane, 10, 10, 0, 0, sizELASTIC, sizELASTIC), sourceList(source) {
  pane->InstallPanorama(this);
  FitToEnclosure(true, true);
  SetSelectionFlags(kSelOneCell);
  displayList = new CObjectList(false, true, false, false);
  // The list is filled before the table is bound to it. The virtual call made here runs this
  // class's version, and SortObjects does nothing yet, so a derived order is not applied.
  BuildDisplayList();
  SetObjectList(displayList);
  if (sourceList) DependUpon(sourceList->GetList());
}

CDisplayTable::~CDisplayTable() {
  if (sourceList) CancelDependency(sourceList->GetList());
  // The table lets go of the list before the list is emptied and deleted. The objects themselves
  // stay with their owner.
  SetObjectList(nullptr);
  displayList->DeleteItems();
  delete displayList;
}

void* CDisplayTable::GetBasedOn(short classId) {
  return classId == kClassCDisplayTable ? this : CDragTable::GetBasedOn(classId);
}

void CDisplayTable::SetDefaults(short colWidth, short rowHeight) {
  CDragTable::SetDefaults(colWidth, rowHeight);
  for (long r = 0; r < GetRowCount(); ++r) SetRowHeight(r, rowHeight);
}

void CDisplayTable::BuildDisplayList() {
  plat::SetCursorID(plat::kWatchCursor);
  DeselectAll(true);
  rebuilding = true;
  displayList->DeleteItems();
  if (sourceList) {
    for (long i = 1; i <= sourceList->GetNumItems(); ++i) {
      CDBObject* obj = sourceList->NthItem(i);
      auto* record = dynamic_cast<CDBResObject*>(obj);
      // Only a CDBResObject can carry the deleted mark; other objects are shown as they are.
      if (record && record->GetResState(kDeletedState)) continue;
      displayList->Append(obj);
    }
  }
  SortObjects();
  rebuilding = false;
}

void CDisplayTable::SelectObjectPos(long index) { SelectCell(TableCell{index - 1, 0}, false, true); }

void CDisplayTable::CheckToRemoveDisplay(CDBObject* obj) { displayList->Remove(obj); }

bool CDisplayTable::DoObjectClear(CDBObject* obj) {
  CheckToRemoveDisplay(obj);
  auto* record = dynamic_cast<CDBResObject*>(obj);
  if (!record || record->GetResID() == 0) {
    // With the flag set, ProviderChanged skips the source's deletion notice, as the row has
    // already been taken out.
    rebuilding = true;
    if (sourceList) sourceList->Remove(obj);
    rebuilding = false;
    delete obj;
  } else {
    record->SetResState(kDeletedState, true);
  }
  return true;
}

void CDisplayTable::ProviderChanged(CCollaborator* provider, long reason, void* info) {
  const bool structural = reason == kArrInserted || reason == kArrDeleted;
  if (structural && provider == displayList->GetList()) {
    if (!rebuilding && ReallyVisible()) {
      CDragTable::ProviderChanged(provider, reason, info);
      if (reason == kArrInserted) {
        auto* window = dynamic_cast<CWindow*>(GetWindow());
        auto* doc = window ? dynamic_cast<CDragDoc*>(window->GetDirector()) : nullptr;
        if (doc && doc->IsSharedRecordDoc() && !doc->IsReloadingOthersChanges()) {
          // The notice gives the place before sorting, so the row is selected before SortObjects
          // can move it.
          SelectObjectPos(*static_cast<long*>(info));
          SortObjects();
          ScrollToSelection();
        }
      }
    } else {
      CDragTable::ProviderChanged(provider, reason, info);
      if (reason == kArrInserted) SortObjects();
    }
    return;
  }
  if (structural && sourceList && provider == sourceList->GetList()) {
    if (reason == kArrInserted) {
      const long i = *static_cast<long*>(info);
      displayList->Append(sourceList->NthItem(i));
    } else if (!rebuilding) {
      // The notice names the object that went: looking for it among all
      // the rows at each step made emptying a large source slow.
      const auto* gone = static_cast<const ArrDeleteInfo*>(info);
      auto* went = gone && gone->item ? *static_cast<CDBObject* const*>(gone->item) : nullptr;
      // An object listed twice in the source stays on show until its last entry goes.
      if (went && !sourceList->Contains(went)) displayList->Remove(went);
    }
    return;
  }
  CDragTable::ProviderChanged(provider, reason, info);
}
