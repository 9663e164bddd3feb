#pragma once
// What a binder and its pages ask of the window's views that show them:
// the contents outline (a row per page and per line) and the page view
// (one page's lines). Both are panoramas in the binder's scroll pane; the
// window that shows the body makes them and hands them to the binder with
// CBinderEdit::SetEditDisplayMode. Whatever a view does not do it leaves
// at the default. The names differ from the tables' own (DeselectAll,
// AdjustBounds, DragIsValid …) so that a table can take this class on
// beside its own base without ambiguity; scrolling to the selection is the
// panorama's own ScrollToSelection.

#include "framework/core/Toolbox.h"

class CBaseDoc;
class CBinderEdit;
class CCatObject;
class CDBObject;
class CDBStream;
class CDragCats;
class CObjectList;
class CPanorama;

class CBinderView {
 public:
  virtual ~CBinderView() = default;

  // The view itself: the binder installs it in its scroll pane, shows and
  // hides it, asks whether it is really visible, scrolls it to its
  // selection and makes it the target.
  virtual CPanorama* GetViewPane() = 0;

  // The outline: the binder it shows; null lets go of it.
  virtual void SetBinder(CBinderEdit* /*binder*/) {}
  // The page view: the page it shows; null shows none.
  virtual void ShowPage(CObjectList* /*page*/) {}

  // A clip dropped or pasted on the view, read from `stream` (its tag
  // already peeked); answers the object installed, or null.
  virtual CDBObject* InstallClip(unsigned short /*tag*/, Point* /*where*/, long* /*index*/, CDBStream* /*stream*/) {
    return nullptr;
  }

  // Every row or line selected (on) or none.
  virtual void SelectViewAll(bool /*on*/) {}
  // The outline forgets the row a drag or command-click last pointed at.
  virtual void ClearInsertionRow() {}
  // The page view: its bounds follow its page's lines.
  virtual void AdjustViewBounds() {}
  // The page view: the line, just installed, is drawn and selected.
  virtual void ShowViewObject(CCatObject* /*line*/) {}

  // The page view as the panes of its objects see it: the document it
  // belongs to, and a click on an object's pane (`where` in the view's
  // coordinates, the click's modifiers and time as they came).
  virtual CBaseDoc* GetViewDocument() { return nullptr; }
  virtual void DoHitObject(CCatObject* /*object*/, Point /*where*/, short /*modifiers*/, long /*when*/) {}

  // The outline decides about a drag over it while the contents show.
  virtual bool ViewDragIsValid(Point /*where*/, CDragCats* /*task*/) { return false; }
  virtual void ViewDragNotValid(CDragCats* /*task*/) {}
};
