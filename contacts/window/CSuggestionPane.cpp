#include "contacts/window/CSuggestionPane.h"

#include <cstring>

#include "framework/core/CArray.h"
#include "framework/core/CString.h"
#include "framework/views/CPane.h"
#include "framework/views/ViewClassIds.h"
#include "ui/controls/CTEMPLFarm.h"

long FindSuggestion(const void* record, const void* other) {
  const auto* a = static_cast<const SuggestionRecord*>(record);
  const auto* b = static_cast<const SuggestionRecord*>(other);
  if (!a->code || !b->code) return 1;
  return std::strcmp(*a->code, *b->code) == 0 ? 0 : 1;
}

CSuggestionPane::CSuggestionPane(CPane* enclosure, CBureaucrat* supervisor, long width, long height, long h, long v)
    : CStyleText(enclosure, supervisor, width, height, h, v, sizELASTIC, sizFIXEDSTICKY, -1, false, false, false) {
  Specify(false, true, true);
  SetCanBeGopher(false);
}

CSuggestionPane::~CSuggestionPane() = default;

void* CSuggestionPane::GetBasedOn(short classId) {
  return classId == kClassCSuggestionPane ? this : CStyleText::GetBasedOn(classId);
}

void CSuggestionPane::ClearSuggestions() {}
void CSuggestionPane::AddSuggestion(CQuoteEntry* /*line*/) {}
bool CSuggestionPane::GetLinkBounds(LongPt* /*point*/, long* /*start*/, long* /*end*/) { return false; }
void CSuggestionPane::DoClick(EventRef event, Point where, short modifiers, long when) {
  CStyleText::DoClick(event, where, modifiers, when);
}
void CSuggestionPane::AdjustCursor(Point where, plat::RgnHandle mouseRgn) { CStyleText::AdjustCursor(where, mouseRgn); }
void CSuggestionPane::ResizeFrame(Rect* delta) { CStyleText::ResizeFrame(delta); }
long CSuggestionPane::GetSuggestionCount() const { return 0; }
SuggestionRecord CSuggestionPane::GetSuggestion(long /*index*/) const { return {}; }
std::string CSuggestionPane::GetSuggestionText() { return {}; }
bool CSuggestionPane::UseColour() { return false; }
void CSuggestionPane::TrimSuggestions() {}
void CSuggestionPane::StyleLinks(long /*from*/, bool /*colour*/) {}

CView* MakeSuggestionPane(CView* enclosure, CTEMPLFarm* farm, long width, long height, long h, long v) {
  auto* pane = enclosure ? static_cast<CPane*>(enclosure->GetBasedOn(kClassCPane)) : nullptr;
  if (!pane) return nullptr;
  return new CSuggestionPane(pane, farm, width, height, h, v);
}
