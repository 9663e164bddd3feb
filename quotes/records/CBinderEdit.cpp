/*
 * Keeps the pages of a quote or invoice body in order, renumbering them after an insertion,
 * deletion, load or copy so that a page's element id matches its position. On top of that list the
 * editing binder steers the window's views: SetEditDisplayMode attaches them, cmdPageChanged or
 * GoPage picks a page, and SwitchToPage swaps the outline and the page view in the scroll pane. A
 * null current page means that the contents are shown. Changes in pages arrive through
 * ProviderChanged and go out again as the binder's own broadcasts.
 */
#include "quotes/records/CBinderEdit.h"

#include <cstring>
#include <string>

#include "catalogue/records/CCatObject.h"
#include "contacts/records/RecordTexts.h"
#include "framework/core/Failures.h"
#include "framework/menus/CBartenderQ.h"
#include "framework/views/CPanorama.h"
#include "framework/views/CScrollPane.h"
#include "platform/resources/Resources.h"
#include "quotes/records/CBinderView.h"
#include "quotes/records/CPageQuote.h"
#include "quotes/records/CQuoteEntry.h"
#include "quotes/records/QuoteRecords.h"
#include "store/objects/StoreIds.h"
#include "ui/controls/CPageSwitcher.h"

namespace {

constexpr short kPageNameList = 128;
constexpr short kDefaultPageName = 8;
constexpr short kQuoteAlerts = 2073;
constexpr short kMixedCurrencies = 38;
// Deleting the last page is refused.
constexpr short kFailLastPage = 4;

// The binder's own commands.
constexpr long kBinderCmdNewPage = 2000;
constexpr long kBinderCmdNewPageToo = 2247;
// The Edit menu names its commands after this kind of object (a page).
constexpr short kBinderEditKindPage = 9;

CDBEventObj* AsEventObj(CDBObject* object) {
  return static_cast<CDBEventObj*>(object->GetBasedOn(kClassCDBEventObj));
}

}  // namespace

CBinder::CBinder() : CObjectList(kTagBinder, kAEClassBinder, true, true, false, false) {
  SetMasterData(reinterpret_cast<long>(this));
}

// The master data and the pages' container are set to the new binder, so that neither refers to
// the binder copied from.
CBinder::CBinder(const CBinder& other) : CObjectList(other) {
  SetMasterData(reinterpret_cast<long>(this));
  DoForEach([this](CDBObject* page) {
    if (CDBEventObj* event = AsEventObj(page)) event->SetContainer(this);
  });
  SetPageNumbering();
}

CBinder::~CBinder() = default;

// The pointer comes back as void*, so a caller must cast it to exactly the class whose id it asked
// for, and test it for null first.
void* CBinder::GetBasedOn(short classId) { return classId == kClassCBinder ? this : CObjectList::GetBasedOn(classId); }

CBinder* CBinder::Copy() { return new CBinder(*this); }

void CBinder::SetDirty() { BroadcastChange(kChangeBinderDirty, nullptr); }

CObjectList* CBinder::GetPage(long n) { return static_cast<CObjectList*>(NthItem(n)->GetBasedOn(kClassCObjectList)); }

// With pages 1, 2, 3 and the second deleted, the ids left are 1 and 3; this pass makes them 1 and
// 2. An item that is no CDBEventObj is skipped but still uses up a number.
void CBinder::SetPageNumbering() {
  for (long i = 1; i <= GetNumItems(); ++i)
    if (CDBEventObj* page = AsEventObj(NthItem(i))) page->SetElementID(i);
}

void CBinder::ForEachLine(const Action& fn) {
  for (long p = 1; p <= GetNumItems(); ++p)
    if (CObjectList* page = GetPage(p)) page->DoForEach(fn);
}

void CBinder::InsertAt(CDBObject* object, long index) {
  // Attached first, so that the page already knows its binder when the base list takes it in.
  if (CDBEventObj* page = AsEventObj(object)) page->SetContainer(this);
  CObjectList::InsertAt(object, index);
  SetPageNumbering();
}

void CBinder::DeleteItem(long index) {
  CObjectList::DeleteItem(index);
  SetPageNumbering();
}

void CBinder::LoadDB(CDBStream* stream) {
  CObjectList::LoadDB(stream);
  DoForEach([this](CDBObject* page) {
    if (CDBEventObj* event = AsEventObj(page)) event->SetContainer(this);
  });
  SetPageNumbering();
}

CBinderEdit::CBinderEdit(long resolveCmd, long openCmd, long checkCmd)
    : itsResolveCmd(resolveCmd), itsOpenCmd(openCmd), itsCheckCmd(checkCmd) {}

// The views and the current page are not copied and start out null, so the copy is detached from
// the window until SetEditDisplayMode is called on it.
CBinderEdit::CBinderEdit(const CBinderEdit& other)
    : CBinder(other),
      itsPageNum(other.itsPageNum),
      itsResolveCmd(other.itsResolveCmd),
      itsOpenCmd(other.itsOpenCmd),
      itsCheckCmd(other.itsCheckCmd) {}

CBinderEdit::~CBinderEdit() = default;

void* CBinderEdit::GetBasedOn(short classId) {
  return classId == kClassCBinderEdit ? this : CBinder::GetBasedOn(classId);
}

CBinderEdit* CBinderEdit::Copy() { return new CBinderEdit(*this); }

// Swapping one factory for another adds no page. The new factory has to be in place before
// NewPage, which makes the page through it.
void CBinderEdit::SetMasterProc(MasterProc proc) {
  const bool first = GetMasterProc() == nullptr;
  CBinder::SetMasterProc(proc);
  if (first && proc) NewPage();
}

CObjectList* CBinderEdit::NewPage() {
  CDBObject* made = CopyMasterObject(kTagPageQuote);
  // A factory that answers null for the page tag ends the call here, before the list is touched.
  if (!made) FailStore(kErrUnknownTagLoading);
  std::string name;
  plat::GetIndString(name, kPageNameList, kDefaultPageName);
  if (CDBEventObj* page = AsEventObj(made)) page->SetName(name.c_str());
  Append(made);
  return static_cast<CObjectList*>(made->GetBasedOn(kClassCObjectList));
}

bool CBinderEdit::DeletePage(CObjectList* page) {
  // Offset counts from 0 and is negative for a page not in the list, while DisposeItem counts from
  // 1: the third page has offset 2 and is disposed at 3.
  const long at = Offset(page);
  if (at < 0) return false;
  if (GetNumItems() <= 1) Failure(kFailLastPage, 0);
  DisposeItem(at + 1);
  BroadcastChange(kChangePageDeleted, nullptr);
  return true;
}

// The first entry met sets the reference and later ones are compared with it. As `line` goes
// first, a EUR `line` against a binder holding a USD entry gives an alert naming the USD entry,
// not `line`.
CString CBinderEdit::GetCurrency(CCatObject* line) {
  bool haveReference = false;
  CString reference;
  auto check = [&](CDBObject* object) {
    auto* entry = static_cast<CQuoteEntry*>(object->GetBasedOn(kClassCQuoteEntry));
    if (!entry) return;
    const CString code = entry->GetCurrencyCode();
    // A flag rather than a test for an empty reference, because an empty code is a currency too:
    // an empty code followed by "USD" counts as a difference.
    if (!haveReference) {
      reference = code;
      haveReference = true;
    } else if (std::strcmp(code, reference) != 0) {
      AlertListString(kQuoteAlerts, kMixedCurrencies, std::string(static_cast<const char*>(entry->GetName())));
      Failure(kFailCancelled, 0);
    }
  };
  if (line) check(line);
  ForEachLine(check);
  return reference;
}

void CBinderEdit::ProviderChanged(CCollaborator* provider, long reason, void* info) {
  if (reason == kChangePageContents) {
    BroadcastChange(kChangePageContents, nullptr);
    return;
  }
  if (reason == kReasonLineChanged) {
    SetDirty();
    return;
  }
  CBinder::ProviderChanged(provider, reason, info);
}

void CBinderEdit::InsertAt(CDBObject* object, long index) {
  CBinder::InsertAt(object, index);
  // Without a scroll pane the page gets no view, which is also the case for the first page, made
  // while the binder is being constructed.
  if (auto* page = static_cast<CPageQuote*>(object->GetBasedOn(kClassCPageQuote)))
    page->SetDisplayMode(itsScrollPane ? itsPageView : nullptr);
  if (itsSwitcher) itsSwitcher->SetPageMaxValue(GetNumItems());
}

void CBinderEdit::DeleteItem(long index) {
  // The current page is not owned, so it is forgotten before the list lets go of the page. The
  // view is taken from the page here too, while NthItem can still find it.
  if (itsCurrentPage && NthItem(index) == itsCurrentPage) itsCurrentPage = nullptr;
  if (auto* page = static_cast<CPageQuote*>(NthItem(index)->GetBasedOn(kClassCPageQuote))) page->SetDisplayMode(nullptr);
  CBinder::DeleteItem(index);
  if (itsSwitcher) itsSwitcher->SetPageMaxValue(GetNumItems());
}

// ---- The window's views

void CBinderEdit::SetEditDisplayMode(CScrollPane* scroll, CPageSwitcher* switcher, CBinderView* pageView,
                                     CBinderView* outline) {
  // A page view being replaced is told to show nothing, so that it keeps no pointer to a page of
  // this binder.
  if (itsPageView && itsPageView != pageView) itsPageView->ShowPage(nullptr);
  itsCurrentPage = nullptr;
  // GoPage clamps to 0 or more, so -1 matches no request and even a first GoPage(0) is carried out
  // instead of being taken for the page already shown.
  itsPageNum = -1;
  itsScrollPane = scroll;
  itsContents = outline;
  itsPageView = pageView;
  itsSwitcher = switcher;
  if (switcher) switcher->SetPageMaxValue(GetNumItems());
  // Pages keep the page view only while the binder is shown, so that none
  // points at a view the closing window has deleted.
  CBinderView* given = scroll ? pageView : nullptr;
  DoForEach([given](CDBObject* object) {
    if (auto* page = static_cast<CPageQuote*>(object->GetBasedOn(kClassCPageQuote))) page->SetDisplayMode(given);
  });
  if (!scroll) {
    if (pageView) pageView->ShowPage(nullptr);
    return;
  }
  if (outline && outline->GetViewPane()) scroll->InstallPanorama(outline->GetViewPane());
}

// With 3 pages, 7 becomes 3 and -2 becomes 0, the contents. An empty binder always ends at 0.
void CBinderEdit::GoPage(short n) {
  if (n < 0) n = 0;
  if (n > GetNumItems()) n = short(GetNumItems());
  if (n == itsPageNum) return;
  // Moved only when it differs, so if the switcher reports its change back as a command, it is not
  // set a second time. The contents leave it where it is.
  if (itsSwitcher && n >= 1 && itsSwitcher->GetPageValue() != n) itsSwitcher->SetPageValue(n);
  SwitchToPage(n);
}

// Unlike GoPage this does not stop when the page is already shown, so it shows the page afresh.
// Without a switcher it goes to the contents.
void CBinderEdit::SwitchToPage() {
  long n = itsSwitcher ? itsSwitcher->GetPageValue() : 0;
  if (n > GetNumItems()) n = GetNumItems();
  SwitchToPage(short(n));
}

void CBinderEdit::SwitchToPage(short n) {
  if (!itsScrollPane) return;
  // A page switch ends what the last command could undo.
  itsScrollPane->Notify(nullptr);
  if (n < 0) n = 0;
  itsPageNum = n;
  CBinderView* target = nullptr;
  if (n == 0) {
    target = itsContents;
    itsCurrentPage = nullptr;
  } else {
    target = itsPageView;
    if (itsContents) itsContents->SelectViewAll(false);
    itsCurrentPage = GetPage(n);
  }
  CPanorama* outlinePane = itsContents ? itsContents->GetViewPane() : nullptr;
  CPanorama* pagePane = itsPageView ? itsPageView->GetViewPane() : nullptr;
  // Both panes are hidden before either is installed, so the outline and the page view are not
  // visible together.
  if (outlinePane) outlinePane->Hide();
  if (pagePane) pagePane->Hide();
  // Told for the contents as well: the current page is null then, and the page view lets go of the
  // page it showed.
  if (itsPageView) itsPageView->ShowPage(itsCurrentPage);
  CPanorama* shown = target ? target->GetViewPane() : nullptr;
  if (!shown) return;
  LongPt origin{};
  // Scrolled to its origin while still hidden, so the view appears at its top. It becomes the
  // gopher last, once it is installed and shown.
  shown->ScrollTo(&origin, false);
  itsScrollPane->InstallPanorama(shown);
  shown->Show();
  shown->BecomeGopher(true);
}

bool CBinderEdit::DoCommand(long command) {
  switch (command) {
    case cmdPageChanged: {
      long n = itsSwitcher ? itsSwitcher->GetPageValue() : 0;
      if (n < 0) n = 0;
      // After SetEditDisplayMode the number is -1, so a switcher standing at 0 still leads to
      // GoPage. The command counts as handled even when the page stays the same.
      if (n != itsPageNum) GoPage(short(n));
      return true;
    }
    case kBinderCmdNewPage:
    case kBinderCmdNewPageToo: {
      CObjectList* page = NewPage();
      SetDirty();
      // A page on show gives way to the new one; the outline shows it as a
      // new row.
      if (!InContents() && page) GoPage(short(Offset(page) + 1));
      return true;
    }
    default:
      return false;
  }
}

void CBinderEdit::UpdateMenus() {
  if (!gBartender || !itsScrollPane || !itsScrollPane->ReallyVisible()) return;
  gBartender->EnableCmd(kBinderCmdNewPage);
  gBartender->EnableCmd(kBinderCmdNewPageToo);
  // A bartender of another class still gets the commands enabled; only the naming of the Edit
  // menu's commands is left out.
  if (auto* named = dynamic_cast<CBartenderQ*>(gBartender)) named->SetEditObjectType(kBinderEditKindPage, 1, false);
}

bool CBinderEdit::DragIsValid(Point where, CDragCats* task) {
  if (!InContents()) return itsScrollPane && itsScrollPane->Contains(where);
  return itsContents && itsContents->ViewDragIsValid(where, task);
}

void CBinderEdit::DragNotValid(CDragCats* task) {
  if (InContents() && itsContents) itsContents->ViewDragNotValid(task);
}

void CBinderEdit::CheckLostDocuments(unsigned char /*open*/) {}
