/*
 * Runs a drag from the press to the drop. Do drives it: DoDrag first waits to see whether the
 * press is a mere click, then either polls the mouse itself or leaves the tracking to the
 * platform's drag manager. AnimateDrag keeps targetWindow and targetDoc in step with the mouse,
 * and DoFinishAction hands the clones to that document. These two fields are the shared state, and
 * clearing them is how a step calls the drop off. The start point and the object region must be
 * set before Do.
 */
#include "ui/drag/CDragCats.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "framework/app/CIdleAlert.h"
#include "framework/core/CBureaucrat.h"
#include "framework/core/CException.h"
#include "framework/core/Failures.h"
#include "framework/views/ViewGlobals.h"
#include "framework/windows/CWindow.h"
#include "framework/windows/WindowGlobals.h"
#include "platform/clock/Ticks.h"
#include "platform/cursors/Cursors.h"
#include "platform/draw/Draw.h"
#include "platform/files/Files.h"
#include "platform/files/Trash.h"
#include "store/stream/CDBStream.h"
#include "ui/drag/CDragDoc.h"
#include "ui/drag/DragClipFile.h"
#include "util/files/Folders.h"

bool gHasKnDrag = false;

namespace {
constexpr long kClearCommand = 21;
}

// ---- clip types

void CDragCats::AddClipType(OSType type) {
  if (HasClipType(type) || clipTypeCount >= kMaxClipTypes) return;
  clipTypes[clipTypeCount++] = type;
}

bool CDragCats::HasClipType(OSType type) {
  // The search ends at the filled part of the array. The unused slots hold 0, and searching them
  // too would make type 0 seem present.
  return std::find(clipTypes, clipTypes + clipTypeCount, type) != clipTypes + clipTypeCount;
}

// ---- the drag

CDragAllOver::CDragAllOver(long when, CWindow* window, short dragOptions, OSType firstType)
    : startWindow(window), targetWindow(window), options(dragOptions), startTime(when) {
  // The start window is the first target window whatever the options say, but without
  // kDragToStartWindow it has no document, so a drop there installs nothing.
  if ((options & kDragToStartWindow) && window) targetDoc = dynamic_cast<CDragDoc*>(window->GetSupervisor());
  if (firstType != 0) AddClipType(firstType);
}

CDragAllOver::~CDragAllOver() {
  if (long(plat::TickCount()) - startTime > long(plat::GetDblTime())) gClicks = 0;
}

void CDragAllOver::ToggleBorder() {
  if (greyFrame) greyFrame->Toggle();
}

// The outline and the document's drop mark are taken away before DoFinishAction lets the objects
// be installed. When the start window is no target, the outline begins with the default region.
void CDragAllOver::Do() {
  plat::SetCursorID(plat::kGrabCursor);
  if (!(options & kDragToStartWindow) && greyFrame) greyFrame->SetObjectRgn(&defaultRegion);
  DoDrag();
  if (greyFrame && greyFrame->IsVisible()) greyFrame->Toggle();
  if (targetDoc) targetDoc->DragNotValid(this);
  if (startWindow) startWindow->Prepare();
  if (targetWindow) DoFinishAction();
}

void CDragAllOver::DoDrag() {
  const long half = long(plat::GetDblTime()) / 2;
  bool down = true;
  // With a double-click time of 30 ticks, a release within 15 ticks of startTime is a click. If
  // that time has already passed on entry, `down` stays true and the drag begins at once.
  while (long(plat::TickCount()) - startTime < half && (down = plat::StillDown())) {
  }
  if (!down) {
    // A press released this soon is a click, not a drag.
    targetDoc = nullptr;
    targetWindow = nullptr;
    return;
  }
  if (gHasKnDrag)
    ExternalDrag();
  else
    InternalDrag();
}

void CDragAllOver::InternalDrag() {
  for (;;) {
    // The button is read before the mouse and tested only at the end, so the pass that sees the
    // release still moves the drag to the final point.
    const bool down = plat::StillDown();
    Point now;
    plat::GetGlobalMouse(&now);
    if (now != currentPoint) {
      currentPoint = now;
      if (greyFrame && !greyFrame->IsVisible()) greyFrame->Toggle();
      AnimateDrag();
    }
    if (!down) break;
  }
}

// Finds the target for currentPoint. A window qualifies when it belongs to the framework, its
// supervisor is a CDragDoc, the options allow it and the document accepts the point; otherwise the
// target becomes null.
void CDragAllOver::AnimateDrag() {
  plat::WindowRef macWindow = nullptr;
  plat::FindWindow(currentPoint, &macWindow);
  CWindow* candidate = nullptr;
  CDragDoc* doc = nullptr;
  if (macWindow && plat::GetWindowKind(macWindow) == kFrameworkWindowKind) {
    candidate = WindowOfMacWindow(macWindow);
    doc = candidate ? dynamic_cast<CDragDoc*>(candidate->GetSupervisor()) : nullptr;
    // With only kDragToOtherWindows (2) set, the start window needs 1, and 2 & 1 is 0, so it is
    // passed over.
    const short needed = candidate == startWindow ? kDragToStartWindow : kDragToOtherWindows;
    if (!doc || !(options & needed)) candidate = nullptr;
  }
  if (candidate) {
    // Prepare comes before GlobalToLocal, which converts for the current port.
    candidate->Prepare();
    Point local = currentPoint;
    plat::GlobalToLocal(&local);
    // The old document is told before the new one shows its mark. If the new one then refuses, the
    // old one is told again below, so DragNotValid must bear repeated calls.
    if (targetWindow && targetWindow != candidate && targetDoc) targetDoc->DragNotValid(this);
    if (!doc->DragIsValid(local, this)) candidate = nullptr;
  }
  if (candidate != targetWindow || (!candidate && targetDoc)) {
    if (!candidate && targetDoc) targetDoc->DragNotValid(this);
    targetWindow = candidate;
    targetDoc = candidate ? doc : nullptr;
    if (greyFrame) greyFrame->SetObjectRgn(candidate ? &objectRegion : &defaultRegion);
  }
  if (greyFrame) greyFrame->Move(currentPoint);
}

CDragDoc* CDragAllOver::EndDoc(Point* where) {
  if (targetWindow)
    *where = currentPoint;
  else
    *where = Point{0, 0};
  return targetDoc;
}

void CDragAllOver::DoFinishAction() {
  Point where;
  CDragDoc* doc = EndDoc(&where);
  if (!doc) return;
  const std::unique_ptr<CDBStream> stream(GetCloners(0));
  // `where` is still global here, unlike the local point that DragIsValid gets.
  if (stream) doc->InstallClones(stream.get(), where, true);
}

// ---- through the platform's drag manager

void CDragAllOver::ExternalDrag() {
  // The drag manager draws its own outline.
  delete greyFrame;
  // Do and AnimateDrag test this pointer again after the drag, so it may not be left dangling.
  greyFrame = nullptr;

  plat::EventRecord event;
  event.what = plat::mouseDown;
  event.when = plat::UInt32(startTime);
  event.where = startPoint;
  // The object region is relative to the press, so it is moved to the start point. Taking away a
  // copy inset by 1 leaves an outline one pixel wide: a 34 by 34 square loses its inner 32 by 32.
  plat::Region region = objectRegion;
  plat::OffsetRgn(&region, startPoint.h, startPoint.v);
  plat::Region inner = region;
  plat::InsetRgn(&inner, 1, 1);
  plat::DiffRgn(&region, &inner, &region);

  plat::DragRef drag = nullptr;
  FailOSErr(plat::NewDrag(&drag));
  // FailOSErr can leave this method at many places below, and the drag reference has to be
  // disposed of each time.
  struct Disposer {
    plat::DragRef drag;
    ~Disposer() { plat::DisposeDrag(drag); }
  } disposer{drag};

  bool files = false;
  for (short i = 0; i < clipTypeCount; ++i) {
    if (clipTypes[i] != kClipTypeFiles) continue;
    files = true;
    // A flavor added with null data is a promise: MySendDataProc delivers the data when a receiver
    // asks for it.
    FailOSErr(plat::AddDragItemFlavor(drag, plat::DragItemRef(i + 1), kClipTypeFiles, nullptr, 0));
  }
  if (!files) {
    // The promise names kClipTypeClipFile as the flavor to ask for; a receiver that asks for it
    // makes MySendDataProc write the file.
    const auto promise = plat::EncodePromiseHFS({kClipFileType, kClipFileCreator, 0, kClipTypeClipFile});
    FailOSErr(plat::AddDragItemFlavor(drag, 1, kClipTypePromisedFile, promise.data(), plat::Size(promise.size())));
    FailOSErr(plat::AddDragItemFlavor(drag, 1, kClipTypeClipFile, nullptr, 0));
  }
  for (short i = 0; i < clipTypeCount; ++i)
    if (clipTypes[i] != kClipTypeFiles) FailOSErr(plat::AddDragItemFlavor(drag, 1, clipTypes[i], nullptr, 0));
  const Rect bounds = plat::GetRegionBounds(&region);
  FailOSErr(plat::SetDragItemBounds(drag, 1, &bounds));
  FailOSErr(plat::SetDragSendProc(drag, [this](plat::FlavorType type, plat::DragItemRef item, plat::DragRef d) {
    return MySendDataProc(type, item, d, this);
  }));

  const OSErr err = plat::TrackDrag(drag, &event, &region);
  if (err != plat::noErr && err != plat::userCanceledErr) {
    targetDoc = nullptr;
    targetWindow = nullptr;
    return;
  }
  plat::UInt32 attributes = 0;
  plat::GetDragAttributes(drag, &attributes);
  if (err == plat::noErr && (attributes & plat::kDragInsideSenderApplication)) {
    // The drag manager did the tracking, so the target is looked up once here, at the release
    // point. Do then finishes as after an internal drag.
    plat::GetDragMouse(drag, &currentPoint, nullptr);
    AnimateDrag();
    return;
  }
  plat::FSSpec folder;
  if (err == plat::noErr && plat::GetDropLocation(drag, &folder) && plat::IsTrashFolder(folder)) {
    // Only what was dragged goes to the trash: the current target may be
    // another pane by now, whose objects the user never dragged.
    if (sourcePane && gGopher == sourcePane) gGopher->DoCommand(kClearCommand);
  }
  // A cancelled drag or a drop outside the program ends here. Without a target, Do installs
  // nothing.
  if (targetDoc) targetDoc->DragNotValid(this);
  targetDoc = nullptr;
  targetWindow = nullptr;
}

// Delivers promised data while TrackDrag is running. A clip type is answered with the stream's
// bytes, kClipTypeClipFile with the file made in the drop folder. A CException becomes an error
// code rather than passing through the drag manager.
OSErr CDragAllOver::MySendDataProc(plat::FlavorType type, plat::DragItemRef item, plat::DragRef drag,
                                   CDragAllOver* task) {
  struct InProgress {
    InProgress() { gDragToDest = true; }
    ~InProgress() { gDragToDest = false; }
  } inProgress;
  CDBStream* stream = nullptr;
  try {
    if (task->HasClipType(type)) {
      stream = task->GetCloners(type);
      if (!stream) return plat::badDragFlavorErr;
      // These bytes belong to the stream, so it is deleted only after they have been handed over.
      const char* bytes = stream->GetDBHandle() ? *stream->GetDBHandle() : nullptr;
      const OSErr err = plat::SetDragItemFlavorData(drag, item, type, bytes, stream->GetStoredLength());
      delete stream;
      return err == plat::noErr ? OSErr(plat::noErr) : OSErr(plat::badDragFlavorErr);
    }
    if (type != kClipTypeClipFile) return plat::badDragFlavorErr;
    plat::FSSpec folder;
    if (!plat::GetDropLocation(drag, &folder)) return plat::badDragFlavorErr;
    plat::SInt32 dirID = 0;
    if (GetFolderID(folder, &dirID) != plat::noErr) return plat::badDragFlavorErr;
    stream = task->GetCloners(kClipTypeClipFile);
    if (!stream) return plat::badDragFlavorErr;
    plat::FSSpec made;
    // `folder` names the drop folder by its parent, so the new file needs the folder's own ID as
    // its parID.
    made.vRefNum = folder.vRefNum;
    made.parID = dirID;
    bool done = false;
    // Linked files are copied only when links are all the drag carries; otherwise, or when the
    // copying does not succeed, a clip file is made.
    if (task->clipTypeCount == 1 && task->clipTypes[0] == kClipTypeFileLinks) {
      done = CopyDragFile(task, stream, &made);
      if (!done) {
        // The walk read the stream; the clip file holds it whole.
        delete stream;
        stream = task->GetCloners(kClipTypeClipFile);
        if (!stream) return plat::badDragFlavorErr;
      }
    }
    if (!done) MakeDragClipFile(task, stream, &made);
    delete stream;
    // Cleared so that the handler below does not delete it a second time.
    stream = nullptr;
    if (plat::SetDragItemFlavorData(drag, item, kClipTypeClipFile, &made, plat::Size(sizeof made)) != plat::noErr) {
      // The folder cannot be told of the file: the drop did not happen, and
      // the file it would have found goes again.
      plat::FSpDelete(made);
      return plat::badDragFlavorErr;
    }
    return plat::noErr;
  } catch (const CException&) {
    delete stream;
    return plat::badDragFlavorErr;
  }
}
