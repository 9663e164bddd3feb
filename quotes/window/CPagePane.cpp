#include "quotes/window/CPagePane.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "catalogue/records/CCatObject.h"
#include "catalogue/records/CStoredPriceEntry.h"
#include "catalogue/records/CatalogueIds.h"
#include "contacts/records/CCustInfo.h"
#include "contacts/window/CCustQuoteInvBase.h"
#include "framework/core/GUIScale.h"
#include "framework/core/LongGeometry.h"
#include "framework/views/CScrollPane.h"
#include "platform/draw/DrawTypes.h"
#include "platform/draw/Fonts.h"
#include "platform/draw/GrafPort.h"
#include "platform/draw/Shapes.h"
#include "quotes/records/CPageQuote.h"
#include "quotes/records/CQuoteEntry.h"
#include "quotes/records/QuoteRecords.h"
#include "quotes/window/QuoteViews.h"
#include "quotes/window/ViewText.h"
#include "store/objects/CObjectList.h"

namespace {

constexpr short kPaneFont = 3;
constexpr short kPaneSize = 9;
constexpr short kPaneTextInset = 4;
constexpr short kPaneLineGap = 13;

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
  if (page) CancelDependency(page);
}

void* CPagePane::GetBasedOn(short classId) {
  return classId == kClassCPagePane ? this : CPanorama::GetBasedOn(classId);
}

CBaseDoc* CPagePane::GetMyDoc() const { return document; }

void CPagePane::ShowPage(CObjectList* newPage) {
  if (newPage != page) {
    if (page) CancelDependency(page);
    page = newPage;
    if (page) DependUpon(page);
    selected = nullptr;
    installing = nullptr;
    LongPt home{0, 0};
    ScrollTo(&home, false);
  }
  AdjustBounds();
  Refresh();
}

void CPagePane::ProviderChanged(CCollaborator* provider, long reason, void* info) {
  if (page && provider == page) {
    if (reason == kChangeLineInstalled && info) {
      installing = PaneAsLine(static_cast<CDBObject*>(static_cast<CCollaborator*>(info)));
      return;
    }
    // The selected line may have left the page.
    if (selected && page->Offset(selected) < 0) selected = nullptr;
    if (installing && page->Offset(installing) >= 0) {
      selected = installing;
      installing = nullptr;
    }
    AdjustBounds();
    Refresh();
    return;
  }
  CPanorama::ProviderChanged(provider, reason, info);
}

void CPagePane::RemoveProvider(CCollaborator* provider) {
  if (page && provider == page) {
    page = nullptr;
    selected = nullptr;
    installing = nullptr;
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
  installing = nullptr;
  SelectLine(on && page && page->GetNumItems() > 0 ? PaneAsLine(page->NthItem(1)) : nullptr);
}

void CPagePane::ShowViewObject(CCatObject* line) {
  SelectLine(line);
  if (selected) ScrollToSelection();
}

void CPagePane::GetLineRect(CCatObject* line, LongRect* r) {
  const Point at = line ? line->GetLocation() : Point{0, 0};
  r->left = std::int32_t(GUIScaleSize(std::max<short>(0, at.h)));
  r->top = std::int32_t(GUIScaleSize(std::max<short>(0, at.v)));
  r->right = std::int32_t(r->left + GUIScaleSize(kLineWidth));
  r->bottom = std::int32_t(r->top + GUIScaleSize(kLineHeight));
}

CCatObject* CPagePane::FindLineAt(LongPt* pt) {
  if (!page) return nullptr;
  // The last drawn is on top.
  for (long i = page->GetNumItems(); i >= 1; --i) {
    CCatObject* line = PaneAsLine(page->NthItem(i));
    if (!line) continue;
    LongRect r;
    GetLineRect(line, &r);
    if (pt->h >= r.left && pt->h < r.right && pt->v >= r.top && pt->v < r.bottom) return line;
  }
  return nullptr;
}

void CPagePane::SelectLine(CCatObject* line) {
  if (line && (!page || page->Offset(line) < 0)) line = nullptr;
  if (line == selected) return;
  selected = line;
  Refresh();
}

void CPagePane::AdjustBounds() {
  long spanH = 0, spanV = 0;
  GetFrameSpan(&spanH, &spanV);
  long right = spanH, bottom = spanV;
  if (page) {
    for (long i = 1; i <= page->GetNumItems(); ++i) {
      CCatObject* line = PaneAsLine(page->NthItem(i));
      if (!line) continue;
      LongRect r;
      GetLineRect(line, &r);
      right = std::max<long>(right, r.right + GUIScaleSize(kMargin));
      bottom = std::max<long>(bottom, r.bottom + GUIScaleSize(kMargin));
    }
  }
  // A position beyond the new edges comes back first.
  LongPt pos = position;
  pos.h = std::int32_t(std::min<long>(pos.h, std::max<long>(0, right - spanH)));
  pos.v = std::int32_t(std::min<long>(pos.v, std::max<long>(0, bottom - spanV)));
  if (pos.h != position.h || pos.v != position.v) ScrollTo(&pos, true);
  LongRect wanted{0, 0, std::int32_t(bottom), std::int32_t(right)};
  SetBounds(&wanted);
}

void CPagePane::ScrollToSelection() {
  if (!selected) return;
  LongRect r;
  GetLineRect(selected, &r);
  long spanH = 0, spanV = 0;
  GetFrameSpan(&spanH, &spanV);
  long h = position.h, v = position.v;
  if (r.bottom > v + spanV) v = r.bottom - spanV;
  if (r.top < v) v = r.top;
  if (r.right > h + spanH) h = r.right - spanH;
  if (r.left < h) h = r.left;
  LongPt pos{std::int32_t(std::max<long>(0, v)), std::int32_t(std::max<long>(0, h))};
  if (pos.h != position.h || pos.v != position.v) ScrollTo(&pos, true);
}

void CPagePane::DoClick(EventRef /*event*/, Point where, short /*modifiers*/, long /*when*/) {
  LongPt pt;
  QDToFrame(where, &pt);
  SelectLine(FindLineAt(&pt));
}

void CPagePane::Draw(Rect* /*area*/) {
  if (!page) return;
  plat::TextFont(kPaneFont);
  plat::TextSize(short(GUIScaleSize(kPaneSize)));
  for (long i = 1; i <= page->GetNumItems(); ++i) {
    CCatObject* line = PaneAsLine(page->NthItem(i));
    if (!line) continue;
    LongRect frame;
    GetLineRect(line, &frame);
    Rect r;
    FrameToQDR(&frame, &r);
    plat::EraseRect(&r);
    plat::FrameRect(&r);
    if (line == selected) {
      Rect inner{short(r.top + 1), short(r.left + 1), short(r.bottom - 1), short(r.right - 1)};
      plat::FrameRect(&inner);
    }
    const short inset = short(GUIScaleSize(kPaneTextInset));
    const short width = short(r.right - r.left - 2 * inset);
    if (width <= 0) continue;
    const short first = short(r.top + GUIScaleSize(kPaneLineGap));
    const short second = short(first + GUIScaleSize(kPaneLineGap));
    plat::TextFace(plat::bold);
    const std::string code(static_cast<const char*>(line->GetProdCode()));
    ViewDrawLeft(ViewCutToWidth(code, width), short(r.left + inset), first);
    plat::TextFace(plat::normal);
    const std::string name(static_cast<const char*>(line->GetName()));
    const short codeWidth = short(ViewTextWidth(code) + inset);
    if (width - codeWidth > 0) ViewDrawLeft(ViewCutToWidth(name, short(width - codeWidth)), short(r.left + inset + codeWidth), first);
    std::string amounts = ViewNumberText(line->GetQty());
    if (auto* priced = static_cast<CStoredPriceEntry*>(line->GetBasedOn(kClassCStoredPriceEntry)))
      amounts += " x " + ViewMoneyText(priced->GetRetail(line->GetPriceTypeID()));
    ViewDrawLeft(ViewCutToWidth(amounts, width), short(r.left + inset), second);
  }
}
