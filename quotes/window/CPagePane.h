#pragma once
// The view of one page of a binder: each line drawn by its own pane at its
// location on the page, the bounds kept just large enough for the panes.
// It follows the page through its change notices, giving each line that
// arrives a pane and taking the pane of each line that leaves; a line
// installed on the page becomes the selected one.

#include "framework/views/CPanorama.h"
#include "quotes/records/CBinderView.h"

class CBaseDoc;
class CCatObject;
class CCatObjPane;
class CCustInfo;
class CCustQuoteInvBase;
class CObjectList;
class CScrollPane;

class CPagePane : public CPanorama, public CBinderView {
 public:
  // Room kept right of and below the last line.
  static constexpr short kMargin = 20;

  CPagePane(CScrollPane* scroll, CCustQuoteInvBase* pane, CCustInfo* document);
  ~CPagePane() override;

  void* GetBasedOn(short classId) override;
  void ProviderChanged(CCollaborator* provider, long reason, void* info) override;
  void RemoveProvider(CCollaborator* provider) override;
  void DoClick(EventRef event, Point where, short modifiers, long when) override;
  // Scrolls the first selected line into view.
  void ScrollToSelection() override;

  // ---- What the binder and its pages ask of the page view.
  CPanorama* GetViewPane() override { return this; }
  // Shows the page (none empties the view).
  void ShowPage(CObjectList* page) override;
  // Installs on the shown page at the drop point.
  CDBObject* InstallClip(unsigned short tag, Point* where, long* index, CDBStream* stream) override;
  // On: the first line (the view keeps one selected); off: none.
  void SelectViewAll(bool on) override;
  void AdjustViewBounds() override { AdjustBounds(); }
  // The line selected and scrolled into the frame, the bounds taking in
  // lines appended without notice.
  void ShowViewObject(CCatObject* line) override;
  CBaseDoc* GetViewDocument() override;
  // A click on a line's pane chooses the line.
  void DoHitObject(CCatObject* object, Point where, short modifiers, long when) override;

  CObjectList* GetPage() const { return page; }
  // The bounds just large enough for the page's lines, never smaller than
  // the frame.
  virtual void AdjustBounds();
  // A line's pane's box in frame coordinates; empty at the line's location
  // while it has no pane here.
  void GetLineRect(CCatObject* line, LongRect* r);
  // The line whose pane holds the frame point, or null.
  CCatObject* FindLineAt(LongPt* pt);

  // The selected line (the view keeps one), or null.
  CCatObject* GetSelectedLine() const { return selected; }
  void SelectLine(CCatObject* line);

  CBaseDoc* GetMyDoc() const;
  CCustQuoteInvBase* GetQuotePane() const { return pane; }

 private:
  // The line's pane when it is one of this view's.
  CCatObjPane* PaneHere(CCatObject* line);
  // Every line of the page shown through its pane here, and no pane left
  // for a line that is not on the page.
  void FollowPage();
  // Takes every pane the view holds from its line.
  void RemovePanes();

  CCustQuoteInvBase* pane;        // the supervisor; not owned
  CCustInfo* document;            // not owned
  CObjectList* page = nullptr;    // depended upon; not owned
  CCatObject* selected = nullptr; // a line of the page; not owned
  // A line announced as being installed: selected once it is on the page.
  CCatObject* installing = nullptr;
};
