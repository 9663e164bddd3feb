#include <algorithm>
#include <memory>
#include <vector>

#include "framework/app/CApplication.h"
#include "framework/core/Failures.h"
#include "framework/views/CPane.h"
#include "framework/windows/CWindow.h"
#include "platform/cursors/Cursors.h"
#include "platform/draw/GrafPort.h"
#include "documents/base/CBaseDoc.h"
#include "store/objects/CDBEventObj.h"
#include "store/objects/CDBObject.h"
#include "store/objects/StoreIds.h"
#include "ui/controls/ControlClassIds.h"
#include "ui/dialogs/CDialog.h"
#include "ui/tables/CDragTable.h"
#include "ui/tables/TableClassIds.h"

namespace {

std::vector<CCloneDiscardMaker*>& Makers() {
  static std::vector<CCloneDiscardMaker*> makers;
  return makers;
}

// Reads past one object the document did not take.
void DiscardObject(unsigned short tag, CDBStream* stream) {
  if (!IsDiscardableCloneTag(tag)) FailStore(kErrUnknownTagPasting);
  for (CCloneDiscardMaker* maker : Makers()) {
    std::unique_ptr<CDBObject> object(maker->MakeForDiscard(tag));
    if (!object) continue;
    const long before = stream->GetLoadPosition();
    object->LoadDB(stream);
    // An object that reads nothing would hold the loop on the same bytes.
    if (stream->GetLoadPosition() == before) FailStore(kErrUnknownTagPasting);
    return;
  }
  FailStore(kErrUnknownTagPasting);
}

}  // namespace

bool IsDiscardableCloneTag(unsigned short tag) {
  switch (tag) {
    case 75: case 76: case 78: case 81: case 104: case 109: case 113: return true;
    default: return false;
  }
}

void RegisterCloneDiscardMaker(CCloneDiscardMaker* maker) {
  if (maker && std::find(Makers().begin(), Makers().end(), maker) == Makers().end()) Makers().push_back(maker);
}

void UnregisterCloneDiscardMaker(CCloneDiscardMaker* maker) { std::erase(Makers(), maker); }

CDBObject* CBaseDoc::Install1Clone(unsigned short /*tag*/, Point* /*where*/, long* /*context*/, CDBStream* /*stream*/) {
  return nullptr;
}

void CBaseDoc::InstallClones(CDBStream* stream, Point where, bool dropped) {
  InstallClones(stream, where, dropped ? 1L : 0L);
}

void CBaseDoc::InstallClones(CDBStream* stream, Point where, long context) {
  if (!stream) return;
  if (window) {
    if (auto* dialog = static_cast<CDialog*>(window->GetBasedOn(kClassCDialog)); dialog && !dialog->Validate())
      Failure(kFailCancelled, 0);
  }
  const long cloneVersion = stream->GetVersionNum();
  if (cloneVersion < kOldestStreamVersion) FailStore(kErrCloneDataTooOld);
  if (cloneVersion > kStreamVersion) FailStore(kErrCloneDataTooNew);
  // Drops, pastes and scripted drags all hand over a global point; the
  // objects are offered the place in the main pane (or the window).
  plat::SetCursorID(plat::kWatchCursor);
  if (mainPane) {
    mainPane->Prepare();
    plat::GlobalToLocal(&where);
  } else if (window) {
    window->Prepare();
    plat::GlobalToLocal(&where);
  }
  bool installed = false;
  try {
    while (stream->CanReadMore(2)) {
      const long before = stream->GetLoadPosition();
      unsigned char bytes[2];
      stream->LookNextPart(bytes, 2);
      const auto tag = static_cast<unsigned short>((bytes[0] << 8) | bytes[1]);
      CDBObject* made = Install1Clone(tag, &where, &context, stream);
      // Scripts being recorded get the making of every scriptable object.
      if (made && gApplication && gApplication->Factoring())
        if (auto* scriptable = dynamic_cast<CDBEventObj*>(made)) SendMakeEventAfterMake(scriptable);
      if (stream->GetLoadPosition() == before)
        DiscardObject(tag, stream);
      else
        installed = true;
    }
  } catch (const CException&) {
    // What was installed before the failure stays: the document must ask
    // to be saved, or closing it would lose those objects.
    if (installed) {
      SetChanged(true);
      Notify(nullptr);
    }
    throw;
  }
  if (installed) {
    SetChanged(true);
    Notify(nullptr);
  }
}

namespace {

CDragTable* ObjectTable(CPane* pane) {
  return pane ? static_cast<CDragTable*>(pane->GetBasedOn(kClassCDragTable)) : nullptr;
}

}  // namespace

CDBStream* CBaseDoc::GetCloners(Point where) {
  CDragTable* table = ObjectTable(mainPane);
  return table ? table->GetCloners(where) : nullptr;
}

void CBaseDoc::DoAEGetDragObjectsRgn(plat::RgnHandle region, unsigned long* clipType) {
  CDragTable* table = ObjectTable(mainPane);
  if (!table || !region || !clipType) return;
  table->GetDragRegion(region, Point{0, 0});
  *clipType = table->GetDragClipType();
}

bool CBaseDoc::DoAEDragObjects(CBaseDoc* target, Point from, Point to) {
  std::unique_ptr<CDBStream> clones(GetCloners(from));
  if (!clones) Failure(kErrNothingToDrag, SpecifyMsg(kTableErrorList, kErrNothingToDrag));
  FailNIL(target);
  // Between documents the context is 1; the clone data goes either way.
  target->InstallClones(clones.get(), to, 1L);
  return true;
}

DescType CBaseDoc::GetClassID() { return fileType ? fileType : CDocument::GetClassID(); }
