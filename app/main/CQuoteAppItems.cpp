// The at-sign items whose panes belong to the layers above the controls.
// Each kind is made here once its pane exists; until then its item makes
// nothing and gets no id, as an unknown kind would.

#include "app/main/CHarborlyneAddress.h"
#include "app/main/CQuoteApp.h"
#include "contacts/window/CSalespersonField.h"
#include "contacts/window/CSuggestionPane.h"
#include "documents/presets/CPresetChoiceField.h"
#include "ui/controls/CTEMPLFarm.h"

CView* CQuoteApp::MakeTemplateItem(TemplateItemKind kind, const std::string& text, long width, long height, long h,
                                   long v, CView* enclosure, CTEMPLFarm* farm, bool /*isStatic*/) {
  switch (kind) {
    case TemplateItemKind::kPresetChoice:
      // The form that owns the field gives it its list.
      return MakePresetChoiceField(text, width, height, h, v, enclosure, farm);
    case TemplateItemKind::kSuggestions:
      // The quote pane's suggestion pane; the quote pane gives it itself.
      return MakeSuggestionPane(enclosure, farm, width, height, h, v);
    case TemplateItemKind::kEMailAddress:       // the e-mail address field of the mail windows
    case TemplateItemKind::kTypeIcon:           // the catalogues' product-type icon
    case TemplateItemKind::kLine:               // the layouts' line pane
      return nullptr;
    case TemplateItemKind::kSalesperson:
      return new CSalespersonField(enclosure, width, h, v);
    case TemplateItemKind::kHarborlyneAddress:
      return new CHarborlyneAddress(enclosure, farm, h, v);
  }
  return nullptr;
}
