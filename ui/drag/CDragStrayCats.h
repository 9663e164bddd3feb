#pragma once
// Receives every drag that the drag manager brings into the program's
// windows from outside it: files (drag clip files among them) and data of
// other programs. It asks the document under the mouse whether it takes
// what the drag offers, highlights the window while it does, and turns each
// dropped item into a stream that a CIdleInstall installs at the next idle
// turn, never during the drop. Text over an editable text pane whose
// document refuses it is left to the pane's text engine, which puts it in
// itself; the pane then tells its dependents.

#include "platform/drag/Drag.h"
#include "ui/drag/CDragCats.h"

class CDocument;
class CEditText;
class CDragDoc;
class CWindow;

class CDragStrayCats : public CDragCats {
 public:
  // Installs the tracking and receive handlers for every window.
  CDragStrayCats();
  // Removes them.
  ~CDragStrayCats() override;

  OSErr Track(plat::SInt16 message, plat::WindowRef window, plat::DragRef drag);
  OSErr Receive(plat::WindowRef window, plat::DragRef drag);

  // The document of a framework window whose director takes drops.
  static CDragDoc* WindToDoc(plat::WindowRef window, CWindow** frameworkWindow, CDocument** document);
  void ResetClipTypes() { clipTypeCount = 0; }

 private:
  void CollectTypes(plat::DragRef drag);
  bool Acceptable(CDragDoc* doc, plat::WindowRef window, plat::DragRef drag);
  // The document's answer, or else whether an editable text pane under the
  // mouse takes the text the drag carries (its engine then receives the
  // drop itself).
  bool TrackAcceptable(CDragDoc* doc, plat::WindowRef window, plat::DragRef drag, plat::SInt16 message);
  bool DragTextIsValid(plat::WindowRef window, plat::SInt16 message);
  // Whether a drop would move the text: the drag stays in its sender window
  // and began as the selection of `text`.
  bool GetEditTextDragFlag(CEditText* text) const;
  // Announces the text the engine took in the pane under `local`.
  bool DragToEditText(plat::WindowRef window, Point local);
  void Queue(CDocument* doc, CDragDoc* target, Point where, CDBStream* stream);

  plat::DragRef drag = nullptr;
  bool highlighted = false;
  // The target when the drag entered, when it was a text pane. Compared
  // only, never followed: it may be gone by the drop.
  const CEditText* sourceText = nullptr;
};

extern CDragStrayCats* gExternalDrag;
// The document under the mouse takes the drag.
extern bool gDragCanAcceptItems;
// The editable text pane whose engine took the tracked text drag, and its
// length then (-1 before any), so the drop can tell whether the text changed.
// Compared only, never followed.
extern CEditText* gDragEditReceiver;
extern long gDragEditLength;
