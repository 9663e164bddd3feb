// The at-sign items whose panes belong to the layers above the controls.
// Each kind is made here once its pane exists; until then its item makes
// nothing and gets no id, as an unknown kind would.

#include "app/CQuoteApp.h"

CView* CQuoteApp::MakeTemplateItem(TemplateItemKind kind, const std::string& /*text*/, long /*width*/,
                                   long /*height*/, long /*h*/, long /*v*/, CView* /*enclosure*/,
                                   CTEMPLFarm* /*farm*/, bool /*isStatic*/) {
  switch (kind) {
    case TemplateItemKind::kPresetChoice:
      // PRESET CHOICE FIELD: the preset choice field of the properties file's
      // preset lists is made here (enclosure, width, height, h, v) once its
      // maker exists in store/documents.
      return nullptr;
    case TemplateItemKind::kEMailAddress:       // the e-mail address field of the mail windows
    case TemplateItemKind::kSuggestions:        // the price lists' suggestion pane
    case TemplateItemKind::kTypeIcon:           // the catalogues' product-type icon
    case TemplateItemKind::kSalesperson:        // the customer window's salesperson field
    case TemplateItemKind::kLine:               // the layouts' line pane
    case TemplateItemKind::kHarborlyneAddress:  // the application's own address pane
      return nullptr;
  }
  return nullptr;
}
