#include "app/main/CPropsLabels.h"

#include "documents/office/CPropsDoc.h"
#include "documents/office/PropsIds.h"
#include "framework/menus/CBartender.h"
#include "ui/menus/LabelMenus.h"

CPropsLabels::CPropsLabels(CPropsDoc* doc) : doc(doc) { DependUpon(doc); }

short CPropsLabels::GetNumLabels() { return short(doc->GetNumLabels()); }

void CPropsLabels::GetLabelColourByIndex(short index, RGBColor* colour) { doc->GetLabelColourByIndex(index, colour); }

CString CPropsLabels::GetLabelNameByIndex(short index) { return doc->GetLabelNameByIndex(index); }

void CPropsLabels::ProviderChanged(CCollaborator* provider, long reason, void* info) {
  if (provider == doc && reason == kReasonPropsChanged) RebuildBarLabelMenu();
  CCollaborator::ProviderChanged(provider, reason, info);
}

void CPropsLabels::RebuildBarLabelMenu() {
  // Without the bar's label menu (a bar still being built, or none) there
  // is nothing to show the labels in.
  if (gBartender && gBartender->FindMenuIndex(kLabelMenu) >= 0) RebuildLabelMenu(kLabelMenu);
}
