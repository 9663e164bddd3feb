/*
 * Gives the customer window's pages their border, their hidden start and their way back to the
 * data. GetCustObject goes through GetDocument, which finds the customer document as the
 * supervisor of the enclosing window, and that same window answers Validate for the page.
 */
#include "contacts/window/CCustPane.h"

#include "contacts/records/CCustInfo.h"
#include "framework/core/GUIScale.h"
#include "prefs/CUserPrefs.h"
#include "ui/controls/CDepthBorder.h"
#include "ui/dialogs/CDLOGExtra.h"
#include "ui/text/CToggleWind.h"

namespace {

// With this switch the pages sit flat under the switcher: no top edge.
constexpr unsigned char kFlatPagesWord = 3;
constexpr unsigned long kFlatPagesMask = 0x4;
constexpr long kFlatPageBorderFlags = 13;
constexpr long kPageBorderFlags = 15;

bool FlatPages() { return gUserPrefs && gUserPrefs->GetPrefAttr(kFlatPagesWord, kFlatPagesMask); }

// The template pane's lengths are already scaled while the page's constructor takes unscaled ones,
// so they are scaled down here. Without a pane both sizes are 0.
long TemplateSize(CPane* pane, bool horizontal) {
  long w = 0, h = 0;
  if (pane) pane->GetLengths(&w, &h);
  return GUIScaleDownSize(horizontal ? w : h);
}

}  // namespace

CCustPane::CCustPane(CToggleWind* window, short ditlID, long width, long height)
    : CTogglePane(ditlID, window->GetViewPane(), window, width, height) {
  Hide();
  const bool flat = FlatPages();
  auto* border = new CDepthBorder(this, true, true, 1, 0, 0, flat ? kFlatPageBorderFlags : kPageBorderFlags);
  if (flat) {
    // Only the top margin is set to 0; the other sides keep the border's own values.
    Rect margin{};
    border->GetMargin(&margin);
    margin.top = 0;
    border->SetMargin(&margin);
  }
  SetBorder(border);
}

CCustPane::CCustPane(CPane* templatePane, short ditlID)
    : CTogglePane(ditlID, templatePane, templatePane, TemplateSize(templatePane, true),
                  TemplateSize(templatePane, false)) {
  Hide();
}

void* CCustPane::GetBasedOn(short classId) {
  return classId == kClassCCustPane ? this : CTogglePane::GetBasedOn(classId);
}

// In a window that is not a CDLOGExtra there is nothing to ask, and the answer is true.
bool CCustPane::Validate() {
  auto* window = dynamic_cast<CDLOGExtra*>(GetWindow());
  return !window || window->Validate();
}

CCustInfo* CCustPane::GetDocument() {
  auto* window = dynamic_cast<CDLOGExtra*>(GetWindow());
  return window ? dynamic_cast<CCustInfo*>(window->GetSupervisor()) : nullptr;
}

CCustomer* CCustPane::GetCustObject() {
  CCustInfo* doc = GetDocument();
  return doc ? doc->GetCustObject() : nullptr;
}
