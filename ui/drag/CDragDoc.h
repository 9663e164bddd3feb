#pragma once
// What a drag asks of the document whose window is under the mouse. The
// document base lies above the windows, so it implements this class; a
// window's supervisor that does not is no drop target.

#include "framework/core/Toolbox.h"

class CDBStream;
class CDragCats;

// InstallClones' failures: a stream older or newer than the program reads.
constexpr short kFailCloneTooNew = 15;
constexpr short kFailCloneTooOld = 16;

class CDragDoc {
 public:
  virtual ~CDragDoc() = default;

  virtual long GetClassRefID() { return 0; }
  // Whether a drop at `where` (local to the window) would be taken; the
  // document shows where it would land.
  virtual bool DragIsValid(Point /*where*/, CDragCats* /*task*/) { return false; }
  // The drag left: take away what DragIsValid showed.
  virtual void DragNotValid(CDragCats* /*task*/) {}
  virtual void DragHiliteWindow(CDragCats* /*task*/, bool /*on*/) {}
  // Installs every object of a clone stream: a stream below version 29
  // fails with 16, one above 80 with 15 (list 2001); then each object is
  // handed to Install1Clone until the stream ends or holds a tag of 0.
  virtual void InstallClones(CDBStream* stream, Point where, bool dropped);
  // Reads and installs the object at the stream's read position; false
  // stops the installing.
  virtual bool Install1Clone(CDBStream* /*stream*/, Point /*where*/, bool /*dropped*/) { return false; }
  // Whether it is a shared record file that other users change too, and
  // whether it is reloading their changes just now.
  virtual bool IsSharedRecordDoc() { return false; }
  virtual bool IsReloadingOthersChanges() { return false; }
};
