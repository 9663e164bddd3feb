/*
 * Shows an icon that stands for one object and lets the user drag that object to other windows.
 * SetDragObject supplies the object; while there is none, the icon takes no clicks and is drawn
 * disabled. Track runs a whole drag before it returns: it builds a task, gives it the outline,
 * runs and deletes it, then reports whether the press counts as a click. At a drop the task's
 * DoFinishAction passes a clone stream to the target document.
 */
#include "ui/drag/CDragIcon.h"

#include <memory>

#include "framework/core/CException.h"
#include "framework/windows/CWindow.h"
#include "platform/clock/Ticks.h"
#include "platform/cursors/Cursors.h"
#include "platform/draw/Draw.h"
#include "platform/draw/Icons.h"
#include "platform/windows/Windows.h"
#include "store/objects/CDBObject.h"
#include "store/stream/CDBStream.h"
#include "ui/controls/PlottableIcon.h"
#include "ui/drag/CDragDoc.h"

namespace {
constexpr short kDragIconHelpText = 22;
constexpr short kSmallestOutline = 34;
// The right and bottom edges lie outside, as for pixels in a rectangle.
bool Inside(Point p, const Rect& r) { return p.v >= r.top && p.v < r.bottom && p.h >= r.left && p.h < r.right; }
}  // namespace

CDragIcon::CDragIcon(CView* enclosure, CBureaucrat* supervisor, long h, long v, long iconID, long width, long height)
    : Cicl8Icon(enclosure, supervisor, width, height, h, v, iconID, sizFIXEDSTICKY, sizFIXEDSTICKY) {
  SetPopupText(kDragIconHelpText);
  SetWantsClicks(false);
}

CDragIcon::~CDragIcon() {
  if (ownsDragObject) delete dragObject;
  if (ownsIcon) delete clipIcon;
}

void CDragIcon::SetDragObject(CDBObject* object, OSType type, bool owns) {
  const bool had = dragObject != nullptr;
  // Setting the same object again does not delete it, so a call can change just its type or
  // ownership. Another object replaces and deletes an owned one.
  if (ownsDragObject && object != dragObject) delete dragObject;
  dragObject = object;
  clipType = type;
  ownsDragObject = owns;
  SetWantsClicks(object != nullptr);
  if (had != (object != nullptr) && IsVisible()) DrawIcon(false);
}

void CDragIcon::SetClickCmd(long command) {
  Cicl8Icon::SetClickCmd(command);
  // Taking clicks depends on the object alone, whatever the base class makes of the command.
  SetWantsClicks(dragObject != nullptr);
}

void CDragIcon::SetDblClickCmd(long command) {
  Cicl8Icon::SetDblClickCmd(command);
  SetWantsClicks(dragObject != nullptr);
}

void CDragIcon::SetDragClipIcon(short id, PlottableIcon* icon, bool owns) {
  if (ownsIcon && icon != clipIcon) delete clipIcon;
  clipIconID = id;
  clipIcon = icon;
  ownsIcon = owns;
}

PlottableIcon* CDragIcon::GetDragClipGuff(CString& name, short* iconID) {
  // An icon ID of 0 means none was set; an object with link information then supplies its own name
  // and icon ID.
  if (clipIconID == 0) {
    if (auto* link = dynamic_cast<CDragLinkInfo*>(dragObject)) {
      name = link->GetLinkName();
      *iconID = link->GetLinkIconID();
      return nullptr;
    }
  }
  name = clipName;
  *iconID = clipIconID;
  return clipIcon;
}

// The caller owns the stream; without an object there is none. If the object fails to write
// itself, the half-made stream is deleted and the failure passes on.
CDBStream* CDragIcon::GetCloners(Point /*where*/) {
  if (!dragObject) return nullptr;
  auto* stream = new CDBStream(kStreamVersion);
  try {
    dragObject->GetClipData(stream);
  } catch (...) {
    delete stream;
    throw;
  }
  return stream;
}

void CDragIcon::GetDragRgn(plat::RgnHandle rgn) {
  LongRect frame;
  GetFrame(&frame);
  Rect r;
  FrameToQDR(&frame, &r);
  // Only the width is tested: an icon 16 wide gets a 34 by 34 outline at the origin, whatever its
  // height.
  if (r.right - r.left < kSmallestOutline) r = Rect{0, 0, kSmallestOutline, kSmallestOutline};
  plat::RectRgn(rgn, &r);
}

void CDragIcon::DrawIcon(bool hilite) {
  if (!iconID) return;
  Prepare();
  Rect r;
  GetIconRect(&r, hilite);
  short transform = short((hilite ? plat::kTransformSelected : 0) + (label << plat::kTransformLabelShift));
  if (!GetWantsClicks()) transform = short(transform | plat::kTransformDisabled);
  PlotFamily(&r, plat::kAlignNone, transform);
}

void CDragIcon::AdjustCursor(Point where, plat::RgnHandle mouseRgn) {
  if (!dragObject) {
    Cicl8Icon::AdjustCursor(where, mouseRgn);
    return;
  }
  plat::SetCursorID(plat::kHandCursor);
  if (HasPopupText()) ShowAboutText();
}

bool CDragIcon::Track(Point where) {
  if (!dragObject) return false;
  DrawIcon(true);
  const long when = long(plat::TickCount());
  auto* window = dynamic_cast<CWindow*>(GetWindow());
  CDragDoc* doc = window ? dynamic_cast<CDragDoc*>(window->GetSupervisor()) : nullptr;
  auto* task = new CDragCats_CDragIcon(when, window, kDragToOtherWindows, clipType, this, doc);
  Rect bounds;
  try {
    plat::RgnHandle rgn = task->GetObjectRgn();
    GetDragRgn(rgn);
    // Makes the region relative to the press, the form in which the drag and the test at the end
    // need it. For a frame from 0 to 34 pressed at 10, the bounds run from -10 to 24.
    plat::OffsetRgn(rgn, short(-where.h), short(-where.v));
    bounds = plat::GetRegionBounds(rgn);
    task->Begin(where);
    task->Do();
  } catch (...) {
    delete task;
    throw;
  }
  // Both points are copied out before the task that holds them is deleted.
  const Point start = task->GetStartPoint();
  const Point end = task->GetCurrentPoint();
  delete task;
  // A drop back on the icon itself is its click. The task never takes its
  // own window as a target, so the window under the release decides.
  plat::WindowRef under = nullptr;
  plat::FindWindow(end, &under);
  const Point offset{short(end.v - start.v), short(end.h - start.h)};
  // With bounds from -10 to 24, a release 20 away from the press is still on the icon, and one 30
  // away is not.
  return window && under == window->GetMacWindow() && Inside(offset, bounds);
}

void CDragCats_CDragIcon::DoFinishAction() {
  Point where;
  CDragDoc* doc = EndDoc(&where);
  if (!doc) return;
  const Point offset{short(where.v - startPoint.v), short(where.h - startPoint.h)};
  const Rect bounds = plat::GetRegionBounds(&objectRegion);
  const bool onItself = doc == sourceDoc && Inside(offset, bounds);
  icon->Prepare();
  if (!onItself) icon->DrawIcon(false);
  // Track asks for other windows only, so the source document can be met here only through another
  // of its windows; such a drop installs nothing.
  if (doc == sourceDoc) return;
  const std::unique_ptr<CDBStream> stream(GetCloners(0));
  if (stream) doc->InstallClones(stream.get(), where, true);
}
