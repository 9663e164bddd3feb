/*
 * Runs a dialog whose page area shows one of several panes at a time. IToggleWind finds the area
 * and sets up empty records; SetPaneInfo fills them and builds the switcher once each has a label,
 * either as tabs above the page or as an icon column beside it, enlarging the window to make room.
 * GoPage then carries the changes of page: it validates, collects if asked, swaps the panes, moves
 * the target and broadcasts. Page numbers index the records, while the switcher works in
 * positions, which ShowOrder, PaneToOffset and OffsetToPane translate.
 */
#include "ui/text/CToggleWind.h"

#include <algorithm>
#include <string>

#include "framework/core/Failures.h"
#include "framework/core/GUIScale.h"
#include "framework/views/CPaneBorder.h"
#include "framework/views/CScrollPane.h"
#include "framework/views/ViewClassIds.h"
#include "platform/resources/Resources.h"
#include "platform/text/Utf8.h"
#include "store/objects/StoreIds.h"
#include "ui/controls/CDip.h"
#include "ui/controls/CTEMPLFarm.h"
#include "ui/controls/UserPreferences.h"
#include "ui/dialogs/DialogFields.h"
#include "ui/text/CAbstractText.h"
#include "ui/text/CAutoScrollPane.h"
#include "ui/text/CIconPanel.h"
#include "ui/text/CTabbedPanel.h"
#include "ui/text/CTogglePane.h"
#include "ui/text/PagedClassIds.h"
#include "ui/text/TextClassIds.h"

namespace {

constexpr short kPageAreaID = 1;
// The icon column (unscaled): its width with and without a scroll bar, and
// what the window gives up of its minimum width when no bar is needed.
constexpr short kColumnWithBar = 62;
constexpr short kColumnPlain = 46;
constexpr short kColumnWidthGiven = 16;

// Null for a null view and also for a view that is not a pane, so callers have to test the result.
CPane* AsPane(CView* view) { return view ? static_cast<CPane*>(view->GetBasedOn(kClassCPane)) : nullptr; }

Rect WindowRect(CPane* pane) {
  LongRect frame;
  pane->GetFrame(&frame);
  Rect r;
  pane->FrameToWindR(&frame, &r);
  return r;
}

// Depth first in subview order, nested farms included; hidden views are
// passed over with everything in them.
void WalkPage(CView* view, tGopherInfo* info) {
  CList<CView>* subs = view->GetSubviews();
  for (long i = 1; subs && i <= subs->GetNumItems(); ++i) {
    CView* sub = subs->NthItem(i);
    if (!sub || !sub->ReallyVisible()) continue;
    if (sub->CanBeGopher()) {
      // The order of these tests matters. With fields A, B, C and B current, A becomes first and
      // previous; B sets passed after the test for next, so it is not its own successor, and
      // before the test for previous, so A stays; C then becomes next and last.
      if (!info->first) info->first = sub;
      info->last = sub;
      if (info->passed && !info->next) info->next = sub;
      if (sub == info->current) info->passed = true;
      if (!info->passed) info->previous = sub;
    }
    WalkPage(sub, info);
  }
}

void GiveTarget(CView* view) {
  view->BecomeGopher(true);
  // The view may not have become the target, and then its text must not be selected.
  if (gGopher != view) return;
  if (auto* text = static_cast<CAbstractText*>(view->GetBasedOn(kClassCAbstractText))) text->SelectAll(true);
}

}  // namespace

// ---- making

CToggleWind::CToggleWind(short pageCount, short dialogID, CDirector* director, long id) : CDLOGExtra(id) {
  IToggleWind(pageCount, dialogID, director, id);
}

CToggleWind::CToggleWind(long id) : CDLOGExtra(id) {}

void CToggleWind::IToggleWind(short pageCount, short dialogID, CDirector* director, long id) {
  IDLOGExtra(dialogID, director, id);
  // The page area is item 1; an auto-scrolling one sits in the window itself.
  CView* area = nullptr;
  // The farm is searched first; the window itself is the fallback for an area that is not inside
  // the farm.
  if (CTEMPLFarm* farm = GetTemplPanorama()) area = farm->FindMyViewByID(kPageAreaID);
  if (!area) area = FindViewByID(kPageAreaID);
  pageArea = AsPane(area);
  FailNIL(pageArea);
  ResetPanes(pageCount);
}

void* CToggleWind::GetBasedOn(short classId) {
  return classId == kClassCToggleWind ? this : CDLOGExtra::GetBasedOn(classId);
}

// Drops the records but deletes no pane, since the view tree owns them. An existing switcher is
// kept and told the new count.
void CToggleWind::ResetPanes(short count) {
  pageNum = -1;
  currentPane = nullptr;
  pages.assign(std::size_t(std::max<short>(count, 0)), paneInfoStruct{});
  described.clear();
  if (switcher) switcher->SetPaneCount(count, false);
}

// ---- pages and positions

void CToggleWind::SetPaneInfo(short page, CTogglePane* pane, short stringListID, short stringIndex, short iconID,
                              const unsigned char* name) {
  if (!InList(page)) return;
  paneInfoStruct& info = pages[std::size_t(page)];
  if (info.pane && info.pane != pane) {
    // Cleared before the delete so that currentPane does not dangle. pageNum stays, and GoPage to
    // the same page still works because it also tests currentPane.
    if (info.pane == currentPane) currentPane = nullptr;
    delete info.pane;
  }
  // A page described a second time keeps its first place in the order.
  if (std::find(described.begin(), described.end(), page) == described.end()) described.push_back(page);
  // Starting from a fresh record drops the old name and changed flag, and a concealed page is
  // offered again because shown is set below.
  info = paneInfoStruct{};
  info.pane = pane;
  info.stringListID = stringListID;
  info.stringIndex = stringIndex;
  info.iconID = iconID;
  info.shown = true;
  // The first byte of the name is its length, so length plus one bytes are copied.
  if (name) std::copy_n(name, name[0] + 1, info.name);
  if (pane) {
    pane->DisplayData();
    pane->Hide();
  }
  // With three pages described one after another, the first two calls find an unlabelled record
  // and the third builds the switcher. It is built here just once.
  if (!switcher && std::all_of(pages.begin(), pages.end(), Labelled)) MakeSwitcher(short(pages.size()));
}

// Replaces the pane alone: label, icon, shown and changed stay as they were, and the switcher is
// not touched.
void CToggleWind::SetPane(short page, CTogglePane* pane) {
  if (!InList(page)) return;
  paneInfoStruct& info = pages[std::size_t(page)];
  if (info.pane && info.pane != pane) {
    if (info.pane == currentPane) currentPane = nullptr;
    delete info.pane;
  }
  info.pane = pane;
  if (!pane) return;
  pane->DisplayData();
  pane->Hide();
  // A pane that already has its own environment keeps it, as in SetModal.
  if (IsModal() && !pane->GetEnvironment()) pane->AppendEnvirons(new CDip(kModalGrey, kModalGrey, kModalGrey));
}

void CToggleWind::GetPaneInfo(short page, paneInfoStruct* info) {
  *info = InList(page) ? pages[std::size_t(page)] : paneInfoStruct{};
}

void CToggleWind::GetPaneDisplay(long page, unsigned char* name, short* iconID) {
  // Both results are cleared first, so a bad page number gives an empty name and icon 0, and a
  // missing string still leaves the icon set.
  name[0] = 0;
  *iconID = 0;
  if (!InList(page)) return;
  const paneInfoStruct& info = pages[std::size_t(page)];
  *iconID = info.iconID;
  if (info.name[0] != 0) {
    std::copy_n(info.name, info.name[0] + 1, name);
    return;
  }
  std::string listed;
  if (info.stringListID == 0 || info.stringIndex == 0 ||
      !plat::GetIndString(listed, info.stringListID, info.stringIndex))
    return;
  // The length byte can count no further than 255, so a longer string has to be cut to fit.
  const std::string_view cut = plat::Utf8Cut(listed, 255);
  name[0] = static_cast<unsigned char>(cut.size());
  std::copy(cut.begin(), cut.end(), name + 1);
}

short CToggleWind::GetNumPages() {
  // Concealed pages are left out, and so are shown ones that have no label yet.
  return short(std::count_if(pages.begin(), pages.end(), [](const paneInfoStruct& p) { return p.shown && Labelled(p); }));
}

std::vector<short> CToggleWind::ShowOrder() const {
  // With four pages of which 2 and then 0 were described, the order is 2, 0, 1, 3.
  std::vector<short> order = described;
  for (short page = 0; page < CountPages(); ++page)
    if (std::find(order.begin(), order.end(), page) == order.end()) order.push_back(page);
  return order;
}

// Counts the shown pages up to and including this one, less one. In the order 2, 0, 1 with page 0
// concealed, page 1 is at position 1, and page 0 itself gives 0, the position of the shown page
// before it. A negative page gives 0.
short CToggleWind::PaneToOffset(short page) {
  if (page < 0) return 0;
  long shown = 0;
  for (short p : ShowOrder()) {
    if (pages[std::size_t(p)].shown) ++shown;
    if (p == page) break;
  }
  return short(std::max<long>(shown - 1, 0));
}

// The reverse of PaneToOffset for shown pages. In the order 2, 0, 1 with page 0 concealed,
// position 1 gives page 1 and position 2 gives -1.
short CToggleWind::OffsetToPane(short position) {
  if (position < 0 || std::size_t(position) >= pages.size()) return -1;
  short seen = 0;
  for (short page : ShowOrder()) {
    if (!pages[std::size_t(page)].shown) continue;
    if (seen++ == position) return page;
  }
  return -1;
}

void CToggleWind::SetPaneChanged(short page, bool changed) {
  if (InList(page)) pages[std::size_t(page)].changed = changed;
}

void CToggleWind::CollectData() {
  for (paneInfoStruct& info : pages) {
    // Unchanged pages are skipped, so their CollectData does not run; clearing the flag afterwards
    // keeps a second call from collecting the same data again.
    if (!info.pane || !info.changed) continue;
    info.pane->CollectData();
    info.changed = false;
  }
}

// ---- going from page to page

void CToggleWind::GoPage(short page) {
  if (!InList(page)) return;
  // Asking for the current page goes on when its pane was replaced or is hidden, so that it gets
  // shown.
  if (page == pageNum && currentPane && currentPane->ReallyVisible()) return;
  // Nothing changes until the fields of the page being left are good.
  if (ReallyVisible() && !Validate()) return;
  // The old number is kept because its record, not the new one, says whether the pane being left
  // has changes to collect.
  const short old = pageNum;
  pageNum = page;
  if (switcher) switcher->SetPaneIndex(page);
  if (currentPane) {
    if (collectOnLeave && InList(old) && pages[std::size_t(old)].changed) {
      currentPane->CollectData();
      pages[std::size_t(old)].changed = false;
    }
    currentPane->Hide();
  }
  // Hiding the old page can leave the target in a field that no longer shows; the window takes it
  // before the new page is brought up.
  if (auto* target = dynamic_cast<CView*>(gGopher); target && !target->ReallyVisible() && ViewContainsGopher(this))
    BecomeGopher(true);
  currentPane = pages[std::size_t(page)].pane;
  if (currentPane) {
    currentPane->Show();
    currentPane->Refresh();
    // In an inactive window the page changes without its first field taking the target.
    if (currentPane->ReallyVisible() && IsActive()) SetFirstPaneGopher(true);
  }
  // The broadcast passes the address of this local, so a listener has to copy the number while it
  // is being notified.
  short changedTo = page;
  BroadcastChange(kPageChanged, &changedTo);
}

void CToggleWind::ConcealPane(short page, bool conceal) {
  if (!InList(page)) return;
  paneInfoStruct& info = pages[std::size_t(page)];
  // Equal values mean there is something to change: a shown page to conceal or a concealed one to
  // offer. Otherwise the page is already as asked.
  if (info.shown != conceal) return;
  // Offering the current page again keeps the user on it; concealing it
  // first moves the user to the nearest shown page.
  if (page == pageNum && conceal) {
    // The nearest as the switcher shows them, the one before first.
    const std::vector<short> order = ShowOrder();
    // In the order 2, 0, 1 with page 0 being concealed, this is 1: page 2 is tried first, then
    // page 1.
    const long at = std::find(order.begin(), order.end(), page) - order.begin();
    short other = -1;
    for (long i = at - 1; i >= 0 && other < 0; --i)
      if (pages[std::size_t(order[std::size_t(i)])].shown) other = order[std::size_t(i)];
    for (long i = at + 1; i < long(order.size()) && other < 0; ++i)
      if (pages[std::size_t(order[std::size_t(i)])].shown) other = order[std::size_t(i)];
    if (other >= 0) GoPage(other);
    // Still on the page means that no other page is shown or that GoPage was refused by
    // validation. The page then stays offered.
    if (pageNum == page) {
      Select();
      return;
    }
  } else if (ReallyVisible() && !Validate()) {
    Select();
    return;
  }
  // Flipped after the move, so GoPage still works with the positions the switcher is showing; they
  // are recounted next.
  info.shown = !info.shown;
  if (switcher) CalcSwitcherPanes(page);
}

void CToggleWind::CalcSwitcherPanes(short /*page*/) {
  if (!switcher) return;
  switcher->Prepare();
  // The count has to be set before the index, since the current page's position refers to the new
  // set of positions.
  switcher->SetPaneCount(std::count_if(pages.begin(), pages.end(), [](const paneInfoStruct& p) { return p.shown; }),
                         true);
  // The current page's position moves when a page before it comes or goes.
  if (InList(pageNum)) switcher->SetPaneIndex(pageNum);
  switcher->Refresh();
}

void CToggleWind::RebuildSwitcher() {
  if (switcher) switcher->Rebuild();
}

bool CToggleWind::ValidatesField(CView* field) {
  // Climbs from the field towards the window. Meeting a page other than the current one excludes
  // the field; a field outside the pages meets none and is validated.
  for (CView* v = field; v && v != this; v = v->GetEnclosure())
    if (v->GetBasedOn(kClassCTogglePane) && v != currentPane) return false;
  return true;
}

// ---- the target

void CToggleWind::SetFirstPaneGopher(bool inPage) {
  tGopherInfo info;
  info.current = dynamic_cast<CView*>(gGopher);
  if (inPage && currentPane)
    WalkPage(currentPane, &info);
  else
    FindGophers(&info);
  // A page without a field that can be the target becomes the target itself.
  if (info.first)
    GiveTarget(info.first);
  else if (currentPane)
    currentPane->BecomeGopher(true);
}

void FindFirstGophers(CToggleWind* window, tGopherInfo* info) {
  if (CTogglePane* page = window->GetCurrentPane()) WalkPage(page, info);
  // Past the last field there is no next, so it wraps to the first; before the first, previous
  // wraps to the last. When the current target is not on the page, the walk itself leaves previous
  // at the last field.
  if (!info->next) info->next = info->first;
  if (!info->previous) info->previous = info->last;
}

void CToggleWind::Select() {
  // Has to be read before the inherited Select, which may make the window visible.
  const bool wasHidden = !IsVisible();
  CDLOGExtra::Select();
  if (wasHidden && supervisor && supervisor->GetBasedOn(kClassCBaseDoc)) SetFirstPaneGopher(false);
}

// ---- changes

void CToggleWind::Notify(CTask* task) {
  // Before the first GoPage the page number is -1, which SetPaneChanged ignores.
  SetPaneChanged(pageNum, true);
  CDLOGExtra::Notify(task);
}

void CToggleWind::SetChanged(bool changed) {
  // Clearing the window's flag says nothing about the page's fields.
  if (changed) SetPaneChanged(pageNum, true);
  CDLOGExtra::SetChanged(changed);
}

void CToggleWind::SetModal(bool isModal) {
  CDLOGExtra::SetModal(isModal);
  if (!isModal) return;
  if (auto* tabs = switcher ? static_cast<CTabbedPanel*>(switcher->GetBasedOn(kClassCTabbedPanel)) : nullptr)
    tabs->ReplaceEnvirons(new CDip(kModalGrey, kModalGrey, kModalGrey));
  // Covers the pages present now; SetPane does the same for one that is set while the window is
  // modal.
  for (paneInfoStruct& info : pages)
    if (info.pane && !info.pane->GetEnvironment())
      info.pane->AppendEnvirons(new CDip(kModalGrey, kModalGrey, kModalGrey));
}

// ---- the page area

CAutoScrollPane* CToggleWind::AutoScrollArea() {
  return pageArea ? static_cast<CAutoScrollPane*>(pageArea->GetBasedOn(kClassCAutoScrollPane)) : nullptr;
}

CPane* CToggleWind::GetViewPane() {
  // With a scrolling page area the pages live in its content pane, otherwise in the area itself.
  // The switcher is laid out around the same pane.
  if (CAutoScrollPane* scroller = AutoScrollArea()) return scroller->GetContentPane();
  return pageArea;
}

void CToggleWind::SetMinSize(short width, short height) {
  if (CAutoScrollPane* scroller = AutoScrollArea()) scroller->SetMinSize(width, height);
}

void CToggleWind::GetMinSize(short* width, short* height) {
  // Without a scrolling page area both outputs keep whatever the caller put in them.
  if (CAutoScrollPane* scroller = AutoScrollArea()) scroller->GetMinSize(width, height);
}

// ---- the switcher

void CToggleWind::MakeSwitcher(short count) {
  CPane* view = GetViewPane();
  if (!view || switcher) return;
  // Without preferences the icon column is used.
  const bool tabs = gUserPreferences && gUserPreferences->GetPrefAttr(kPrefTabsWord, kPrefTabsMask);
  if (tabs)
    MakeTabs(view, count);
  else
    MakeIconColumn(view, count);
  // Panes moved without drawing: the whole window is drawn again.
  ForEachSubpane([](CPane* pane) { pane->Refresh(); });
}

void CToggleWind::MakeTabs(CPane* view, short count) {
  CPane* enclosure = AsPane(view->GetEnclosure());
  FailNIL(enclosure);
  auto* panel = new CTabbedPanel(view, enclosure, this);
  switcher = panel;
  // Measured before the tabs are laid out; it is the line below which the other panes are moved
  // down.
  const short panelTop = WindowRect(panel).top;
  panel->SetPaneCount(count, true);
  long panelWidth = 0, panelHeight = 0;
  panel->GetLengths(&panelWidth, &panelHeight);

  Rect limits = GetSizeRect();
  // In the size rectangle top and left are the minimum height and width, bottom and right the
  // maximum. With both heights at 300 and tabs 24 high, the minimum becomes 324 and the maximum is
  // raised to match.
  limits.top = short(limits.top + panelHeight);
  // A window that cannot be resized still has to take the tabs.
  limits.bottom = std::max(limits.bottom, limits.top);
  SetSizeRect(&limits);
  LongRect interior;
  GetInterior(&interior);
  ChangeSize(short(interior.right - interior.left), short(interior.bottom - interior.top + panelHeight));

  CTEMPLFarm* farm = GetTemplPanorama();
  CList<CView>* subs = farm ? farm->GetSubviews() : nullptr;
  for (long i = 1; subs && i <= subs->GetNumItems(); ++i) {
    CPane* pane = AsPane(subs->NthItem(i));
    if (!pane || pane == pageArea || pane == panel) continue;
    if (WindowRect(pane).top > panelTop) pane->Offset(0, panelHeight, true);
  }
}

void CToggleWind::MakeIconColumn(CPane* view, short count) {
  CPane* enclosure = AsPane(view->GetEnclosure());
  FailNIL(enclosure);
  Rect limits = GetSizeRect();
  // Measured at the window's minimum height, so a column that fits here needs no scroll bar at
  // larger sizes either.
  const bool fits = limits.top - WindowRect(view).top >= count * GUIScaleSize(CIconPanel::kCellHeight);
  if (fits) {
    // At a scale of one, a minimum width of 400 drops to 384 and the plain column then adds 46, so
    // the window ends up 430 wide.
    limits.left = short(limits.left - GUIScaleSize(kColumnWidthGiven));
    SetSizeRect(&limits);
    ChangeSize(limits.left, limits.top);
  }
  const short unscaledWidth = fits ? kColumnPlain : kColumnWithBar;
  const long columnWidth = GUIScaleSize(unscaledWidth);
  long viewH = 0, viewV = 0, viewWidth = 0, viewHeight = 0;
  // Taken after the window may have been resized above, since the column copies this position and
  // height.
  view->GetEnclPosition(&viewH, &viewV);
  view->GetLengths(&viewWidth, &viewHeight);

  auto* column = new CScrollPane(enclosure, enclosure, unscaledWidth, GUIScaleDownSize(viewHeight),
                                 GUIScaleDownSize(viewH), GUIScaleDownSize(viewV), sizFIXEDSTICKY, sizELASTIC, false,
                                 !fits, false);
  // The column stands exactly where the view pane stood, also when the
  // scale does not divide evenly.
  column->Place(viewH, viewV, false);
  long cw = 0, ch = 0;
  column->GetLengths(&cw, &ch);
  if (ch != viewHeight) {
    // Scaling down and up again can lose pixels, so the difference is added in scaled pixels. The
    // third number of the rectangle changes the height, the fourth the width.
    Rect delta{0, 0, short(viewHeight - ch), 0};
    column->ChangeSize(&delta, false);
  }
  if (fits) {
    auto* border = new CPaneBorder(kBorderBox);
    Rect margin{0, 0, 0, -1};
    border->SetMargin(&margin);
    column->SetBorder(border);
  }
  auto* panel = new CIconPanel(column, this);
  switcher = panel;

  view->Offset(columnWidth, 0, false);
  limits = GetSizeRect();
  limits.right = short(limits.right + columnWidth);
  SetSizeRect(&limits);
  LongRect interior;
  GetInterior(&interior);
  ChangeSize(short(interior.right - interior.left + columnWidth), short(interior.bottom - interior.top));
  // The page moves aside whole; a page area that follows the window's
  // width would otherwise grow by the column as well.
  long nowWidth = 0, nowHeight = 0;
  // If a view 300 wide grew to 346 along with the window, the change below is -46 and restores
  // 300.
  view->GetLengths(&nowWidth, &nowHeight);
  if (nowWidth != viewWidth) {
    Rect delta{0, 0, 0, short(viewWidth - nowWidth)};
    view->ChangeSize(&delta, false);
  }

  const Rect panelRect = WindowRect(column);
  CTEMPLFarm* farm = GetTemplPanorama();
  CList<CView>* subs = farm ? farm->GetSubviews() : nullptr;
  for (long i = 1; subs && i <= subs->GetNumItems(); ++i) {
    CPane* pane = AsPane(subs->NthItem(i));
    if (!pane || pane == pageArea || pane == column) continue;
    const Rect r = WindowRect(pane);
    // Moves panes that start below the column and to the right of its left edge, keeping them
    // lined up with the shifted page.
    if (r.top > panelRect.bottom && r.left > panelRect.left) pane->Offset(columnWidth, 0, true);
  }
  panel->SetPaneCount(count, true);
}

// ---- the resizable window

CToggleResizeWind::CToggleResizeWind(short pageCount, short dialogID, CDirector* director, long id)
    : CToggleWind(id) {
  // Run from this constructor rather than the base one, so virtual calls made while building reach
  // this class's MakePanorama.
  IToggleWind(pageCount, dialogID, director, id);
}

void* CToggleResizeWind::GetBasedOn(short classId) {
  return classId == kClassCToggleResizeWind ? this : CToggleWind::GetBasedOn(classId);
}

void CToggleResizeWind::MakePanorama(bool /*hScroll*/, bool /*vScroll*/, bool /*sizeBox*/) {
  CDLOGExtra::MakePanorama(false, false, false);
}
