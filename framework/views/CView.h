#pragma once
// A node of the view tree. Every window is a tree of views: the desktop at
// the root, each window below it, panes below windows and other panes. A
// view holds the tree links and the flags every node shares, walks the tree
// for clicks, the cursor, the wheel and searches, and keeps the one record
// of whose drawing state is set up in the port (the prepared view). It has
// no size or place: geometry starts with CPane.
//
// The enclosure (tree parent) and the supervisor (chain of command) are
// separate links and may differ.

#include <functional>
#include <memory>

#include "framework/core/CBureaucrat.h"
#include "framework/core/CList.h"
#include "framework/core/LongGeometry.h"
#include "framework/core/Toolbox.h"
#include "framework/views/ViewGlobals.h"
#include "platform/draw/GrafPort.h"
#include "platform/draw/Region.h"

class CPane;

class CView : public CBureaucrat {
 public:
  // A test for MatchView: true for the view wanted.
  using ViewTest = bool (*)(CView* view, void* data);
  // Called once per screen device with the area to draw (port coordinates).
  using DeviceMethod = std::function<void(Rect* area)>;

  CView();
  // Does not add the view to its enclosure; subclasses do.
  CView(CView* enclosure, CBureaucrat* supervisor);
  // The subviews go first; the prepared view and the last view hit never
  // point at a deleted view.
  ~CView() override;

  void IView(CView* anEnclosure, CBureaucrat* aSupervisor);

  void* GetBasedOn(short classId) override;

  CView* GetEnclosure() const { return enclosure; }
  // The enclosed views, back to front; null before the first is added.
  CList<CView>* GetSubviews() const { return subviews.get(); }

  virtual bool IsVisible();
  // Active, and so is every enclosure.
  virtual bool IsActive();
  // Visible, and so is every enclosure.
  virtual bool ReallyVisible();
  // The port the view draws in.
  virtual plat::GrafPtr GetMacPort();
  virtual void GetOrigin(long* h, long* v);
  virtual void GetFrame(LongRect* frame);
  virtual void GetInterior(LongRect* interior);
  virtual void GetAperture(LongRect* aperture);
  // `pt` in window coordinates.
  virtual bool Contains(Point pt);
  virtual void SetWantsClicks(bool wants);
  virtual bool GetWantsClicks();
  virtual void SetCanBeGopher(bool can);
  // Only a view that shows may become the target.
  virtual bool CanBeGopher();
  virtual void SetID(long anID);
  virtual long GetID();
  virtual void UseLongCoordinates(bool use);
  virtual void SetVisible(bool show);
  virtual void Show();
  virtual void Hide();
  virtual void SetActive(bool activate);
  virtual void Activate();
  virtual void Deactivate();

  // `event` carries the location in window coordinates.
  virtual void DispatchClick(EventRef event);
  // `where` in port coordinates, as the view draws.
  virtual void DoClick(EventRef event, Point where, short modifiers, long when);
  // Whether two presses landed in the same part, for multi-click counting.
  virtual bool HitSamePart(Point a, Point b);
  // Passed up the enclosures until a view handles it.
  virtual void DoMouseWheel(EventRef event, long delta, bool vertical);
  virtual void DoMouseUp(EventRef event);
  // A contextual press goes to the application.
  virtual void DoMouseDown(EventRef event, Point where);
  // `mouseRgn` comes back as the area (global) in which the cursor stays valid.
  virtual void DispatchCursor(Point where, plat::RgnHandle mouseRgn);
  virtual void AdjustCursor(Point where, plat::RgnHandle mouseRgn);

  virtual void AddSubview(CView* subview);
  virtual void RemoveSubview(CView* subview);
  // The frontmost visible subview under `where`, or null when there is none
  // or when that one takes no clicks: it shields what lies behind it.
  virtual CView* FindSubview(Point where);
  // A position in this view's coordinates as its subpanes are placed.
  virtual void SubpaneLocation(long hEncl, long vEncl, long* hSub, long* vSub);
  virtual CView* FindViewByID(long anID);
  // Depth first, this view before its subviews, each subtree whole.
  virtual CView* MatchView(ViewTest test, void* data);
  virtual void Prepare();
  virtual void FrameToGlobalR(LongRect* frameRect, Rect* globalRect);
  // Calls `method` for each screen device under `area` (window port, local
  // coordinates; null: the whole visible region). The caller prepares a
  // view first; it is prepared again after each device.
  virtual void DoForEachDevice(const DeviceMethod& method, Rect* area);
  virtual void Stretch(long v, long dv);

  // Drops the prepared view so the next Prepare sets everything up again;
  // called by whatever changes what Prepare depends on.
  static void ForceNextPrepare();
  static CView* cPreparedView;

 protected:
  // Deletes every subview, then the list.
  void DeleteSubviews();
  // Calls `fn` for each subview that is a pane, back to front.
  void ForEachSubpane(const std::function<void(CPane*)>& fn);
  // Counts a press into the multi-click count and makes this view the last
  // one hit.
  void CountClick(EventRef event);
  // An HTML pane shows or hides its embedded web view here.
  virtual void SetEmbeddedViewVisible(bool /*show*/) {}

  plat::GrafPtr window = nullptr;  // not owned
  CView* enclosure = nullptr;      // not owned; null only at the root
  std::unique_ptr<CList<CView>> subviews;
  bool visible = false;
  bool active = false;
  bool wantsClicks = false;
  bool canBeGopher = false;
  long id = 0;
  bool usesLongCoordinates = false;

 private:
  // The prepared pane puts back its drawing environment in its own port.
  static void TearDownPrepared();
  void ShowEmbedded(bool show, bool skipHidden);
  static bool deviceLoopRunning;
};
