/*
 * Keeps one pane in the view for every catalogue line of a page and tracks the selected line
 * across changes. FollowPage compares the page's list with the subpanes, and AdjustBounds then
 * measures the panes. That order matters, because a line without a pane has an empty box and adds
 * nothing to the bounds. Change notices, a new page and lines appended silently all take this same
 * path. Selection changes go through SelectLine, except that a line leaving the page is simply
 * forgotten.
 */
#include "quotes/window/CPagePane.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "catalogue/records/CCatObjPane.h"
#include "catalogue/records/CCatObject.h"
#include "catalogue/records/CatalogueIds.h"
#include "contacts/records/CCustInfo.h"
#include "contacts/window/CCustQuoteInvBase.h"
#include "framework/core/GUIScale.h"
#include "framework/core/LongGeometry.h"
#include "framework/views/CScrollPane.h"
#include "quotes/records/CPageQuote.h"
#include "quotes/records/CQuoteEntry.h"
#include "quotes/records/QuoteRecords.h"
#include "quotes/window/QuoteViews.h"
#include "store/objects/CObjectList.h"

namespace {

CCatObject* PaneAsLine(CDBObject* object) {
  return object ? static_cast<CCatObject*>(object->GetBasedOn(kClassCCatObject)) : nullptr;
}

}  // namespace

CPagePane::CPagePane(CScrollPane* scroll, CCustQuoteInvBase* pane, CCustInfo* document)
    : CPanorama(scroll, pane, 10, 10, 0, 0, sizELASTIC, sizELASTIC), pane(pane), document(document) {
  FitToEnclosure(true, true);
  SetWantsClicks(true);
}

CPagePane::~CPagePane() {
  // The panes are subviews, deleted with the view: their lines let go of
  // them first.
  RemovePanes();
  if (page) CancelDependency(page);
}

void* CPagePane::GetBasedOn(short classId) {
  return classId == kClassCPagePane ? this : CPanorama::GetBasedOn(classId);
}

CBaseDoc* CPagePane::GetMyDoc() const { return document; }

CBaseDoc* CPagePane::GetViewDocument() { return document; }

// A line may have its pane in another view, so only a pane enclosed by this view counts. Null is
// accepted, which lets callers pass `selected` unchecked.
CCatObjPane* CPagePane::PaneHere(CCatObject* line) {
  CCatObjPane* shown = line ? line->GetPane() : nullptr;
  return shown && shown->GetEnclosure() == this ? shown : nullptr;
}

void CPagePane::RemovePanes() {
  // The lines are gathered first so that no pane is taken away while ForEachSubpane is still
  // walking them.
  std::vector<CCatObject*> lines;
  ForEachSubpane([&lines](CPane* sub) {
    if (auto* shown = dynamic_cast<CCatObjPane*>(sub)) lines.push_back(shown->GetObject());
  });
  for (CCatObject* line : lines) line->RemovePane();
}

// Works in two passes and leaves matching panes alone. If the page holds A and B while the view
// shows B and C, the first pass takes C's pane and the second gives A one. With no page, every
// line counts as gone.
void CPagePane::FollowPage() {
  std::vector<CCatObject*> gone;
  ForEachSubpane([this, &gone](CPane* sub) {
    auto* shown = dynamic_cast<CCatObjPane*>(sub);
    if (shown && (!page || page->Offset(shown->GetObject()) < 0)) gone.push_back(shown->GetObject());
  });
  for (CCatObject* line : gone) line->RemovePane();
  if (!page) return;
  for (long i = 1; i <= page->GetNumItems(); ++i) {
    CCatObject* line = PaneAsLine(page->NthItem(i));
    if (!line || PaneHere(line)) continue;
    line->ShowPane(this, this);
    // SelectLine returns early for the line already selected, so a pane made anew for it has to
    // get its highlight here.
    if (CCatObjPane* shown = PaneHere(line)) shown->SetHilite(line == selected);
  }
}

void CPagePane::ShowPage(CObjectList* newPage) {
  // Showing the same page again keeps its selection and scroll position and only catches up with
  // its lines.
  if (newPage != page) {
    RemovePanes();
    if (page) CancelDependency(page);
    page = newPage;
    if (page) DependUpon(page);
    selected = nullptr;
    installing = nullptr;
    LongPt home{0, 0};
    ScrollTo(&home, false);
  }
  FollowPage();
  AdjustBounds();
  Refresh();
}

void CPagePane::ProviderChanged(CCollaborator* provider, long reason, void* info) {
  if (page && provider == page) {
    // An announced line is only remembered here; a later notice selects it once Offset finds it on
    // the page. The cast is unchecked, so the info sent with this reason must be a CCatObject
    // pointer.
    if (reason == kChangeLineInstalled && info) {
      // The notice carries the line itself.
      installing = static_cast<CCatObject*>(info);
      return;
    }
    // The selected line may have left the page.
    if (selected && page->Offset(selected) < 0) selected = nullptr;
    // Panes come before the selection, so that a newly installed line has one to highlight.
    FollowPage();
    if (installing && page->Offset(installing) >= 0) {
      CCatObject* line = installing;
      installing = nullptr;
      SelectLine(line);
    }
    AdjustBounds();
    Refresh();
    return;
  }
  CPanorama::ProviderChanged(provider, reason, info);
}

void CPagePane::RemoveProvider(CCollaborator* provider) {
  if (page && provider == page) {
    // Cleared before FollowPage runs, which then takes away every pane without asking the
    // departing list anything.
    page = nullptr;
    selected = nullptr;
    installing = nullptr;
    FollowPage();
    AdjustBounds();
    Refresh();
  }
  CPanorama::RemoveProvider(provider);
}

CDBObject* CPagePane::InstallClip(unsigned short tag, Point* where, long* index, CDBStream* stream) {
  auto* shown = dynamic_cast<CPageQuote*>(page);
  if (!shown || !stream) return nullptr;
  return shown->Install1Clone(tag, where, index, stream);
}

void CPagePane::SelectViewAll(bool on) {
  // A pending installation is dropped, or a later notice would override the choice made here.
  installing = nullptr;
  SelectLine(on && page && page->GetNumItems() > 0 ? PaneAsLine(page->NthItem(1)) : nullptr);
}

void CPagePane::ShowViewObject(CCatObject* line) {
  // A line appended as a sticky quote's are tells nobody: its pane and the
  // bounds catch up here.
  FollowPage();
  AdjustBounds();
  Refresh();
  SelectLine(line);
  // SelectLine turns a line that is not on the page into no selection, and then there is nothing
  // to scroll to.
  if (selected) ScrollToSelection();
}

void CPagePane::GetLineRect(CCatObject* line, LongRect* r) {
  if (CCatObjPane* shown = PaneHere(line)) {
    shown->GetFrame(r);
    shown->FrameToEnclR(r);
    return;
  }
  // The zero-size box marks a line without a pane: AdjustBounds skips it and FindLineAt can't hit
  // it.
  const Point at = line ? line->GetLocation() : Point{0, 0};
  r->left = r->right = std::int32_t(GUIScaleSize(at.h));
  r->top = r->bottom = std::int32_t(GUIScaleSize(at.v));
}

CCatObject* CPagePane::FindLineAt(LongPt* pt) {
  if (!page) return nullptr;
  // The last drawn is on top.
  for (long i = page->GetNumItems(); i >= 1; --i) {
    CCatObject* line = PaneAsLine(page->NthItem(i));
    if (!line) continue;
    LongRect r;
    GetLineRect(line, &r);
    // The right and bottom edges are outside: a box from 10 to 60 holds 59 but not 60.
    if (pt->h >= r.left && pt->h < r.right && pt->v >= r.top && pt->v < r.bottom) return line;
  }
  return nullptr;
}

void CPagePane::SelectLine(CCatObject* line) {
  // A line that is not on the page clears the selection instead of being kept as a stray pointer.
  if (line && (!page || page->Offset(line) < 0)) line = nullptr;
  if (line == selected) return;
  if (CCatObjPane* shown = PaneHere(selected)) shown->SetHilite(false);
  selected = line;
  if (CCatObjPane* shown = PaneHere(selected)) shown->SetHilite(true);
}

void CPagePane::DoHitObject(CCatObject* object, Point /*where*/, short /*modifiers*/, long /*when*/) {
  SelectLine(object);
}

void CPagePane::AdjustBounds() {
  long spanH = 0, spanV = 0;
  GetFrameSpan(&spanH, &spanV);
  // Starting from the frame's span keeps the bounds from getting smaller than the frame. At scale
  // 1, a frame 400 wide with a line ending at 500 gives a right edge of 520.
  long right = spanH, bottom = spanV;
  if (page) {
    for (long i = 1; i <= page->GetNumItems(); ++i) {
      CCatObject* line = PaneAsLine(page->NthItem(i));
      if (!line) continue;
      LongRect r;
      GetLineRect(line, &r);
      if (r.right <= r.left) continue;
      right = std::max<long>(right, r.right + GUIScaleSize(kMargin));
      bottom = std::max<long>(bottom, r.bottom + GUIScaleSize(kMargin));
    }
  }
  // A position beyond the new edges comes back first.
  LongPt pos = position;
  // With a right edge of 520 and a span of 400, the furthest position is 120, so a view standing
  // at 200 moves back to 120.
  pos.h = std::int32_t(std::min<long>(pos.h, std::max<long>(0, right - spanH)));
  pos.v = std::int32_t(std::min<long>(pos.v, std::max<long>(0, bottom - spanV)));
  if (pos.h != position.h || pos.v != position.v) ScrollTo(&pos, true);
  LongRect wanted{0, 0, std::int32_t(bottom), std::int32_t(right)};
  SetBounds(&wanted);
}

void CPagePane::ScrollToSelection() {
  if (!selected || !page || page->Offset(selected) < 0) return;
  LongRect r;
  GetLineRect(selected, &r);
  long spanH = 0, spanV = 0;
  GetFrameSpan(&spanH, &spanV);
  long h = position.h, v = position.v;
  // The bottom is tested before the top, so a line taller than the frame ends up showing its top.
  // In a frame 300 high at position 0, a line from 350 to 400 moves the view to 100.
  if (r.bottom > v + spanV) v = r.bottom - spanV;
  if (r.top < v) v = r.top;
  if (r.right > h + spanH) h = r.right - spanH;
  if (r.left < h) h = r.left;
  // LongPt is filled with the vertical value first.
  LongPt pos{std::int32_t(std::max<long>(0, v)), std::int32_t(std::max<long>(0, h))};
  if (pos.h != position.h || pos.v != position.v) ScrollTo(&pos, true);
}

void CPagePane::DoClick(EventRef /*event*/, Point where, short /*modifiers*/, long /*when*/) {
  LongPt pt;
  QDToFrame(where, &pt);
  // A click that meets no line gives null and so clears the selection.
  SelectLine(FindLineAt(&pt));
}
