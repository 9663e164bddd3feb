#pragma once
// The view of one page of a binder: each line drawn as a small box at its
// location on the page (code and name, quantity and price), the bounds
// kept just large enough for the lines. It follows the page through its
// change notices; a line installed on the page becomes the selected one.

#include "framework/views/CPanorama.h"
#include "quotes/records/CBinderView.h"

class CBaseDoc;
class CCatObject;
class CCustInfo;
class CCustQuoteInvBase;
class CObjectList;
class CScrollPane;

class CPagePane : public CPanorama, public CBinderView {
 public:
  // A line's box on the page (unscaled).
  static constexpr short kLineWidth = 220;
  static constexpr short kLineHeight = 32;
  // Room kept right of and below the last line.
  static constexpr short kMargin = 20;

  CPagePane(CScrollPane* scroll, CCustQuoteInvBase* pane, CCustInfo* document);
  ~CPagePane() override;

  void* GetBasedOn(short classId) override;
  void ProviderChanged(CCollaborator* provider, long reason, void* info) override;
  void RemoveProvider(CCollaborator* provider) override;
  void Draw(Rect* area) override;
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
  // The line selected and scrolled into the frame.
  void ShowViewObject(CCatObject* line) override;

  CObjectList* GetPage() const { return page; }
  // The bounds just large enough for the page's lines, never smaller than
  // the frame.
  virtual void AdjustBounds();
  // A line's box in frame coordinates.
  void GetLineRect(CCatObject* line, LongRect* r);
  // The line whose box holds the frame point, or null.
  CCatObject* FindLineAt(LongPt* pt);

  // The selected line (the view keeps one), or null.
  CCatObject* GetSelectedLine() const { return selected; }
  void SelectLine(CCatObject* line);

  CBaseDoc* GetMyDoc() const;
  CCustQuoteInvBase* GetQuotePane() const { return pane; }

 private:
  CCustQuoteInvBase* pane;        // the supervisor; not owned
  CCustInfo* document;            // not owned
  CObjectList* page = nullptr;    // depended upon; not owned
  CCatObject* selected = nullptr; // a line of the page; not owned
  // A line announced as being installed: selected once it is on the page.
  CCatObject* installing = nullptr;
};
