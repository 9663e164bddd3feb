#pragma once
// The office's colour labels as the open properties document keeps them.
// It hears the document's change notices, so the label menu shows each
// change of the labels as soon as it is made.

#include "framework/core/CCollaborator.h"
#include "ui/menus/OfficeLabels.h"

class CPropsDoc;

class CPropsLabels final : public OfficeLabels, public CCollaborator {
 public:
  // Depends on `doc` (not owned), which outlives it.
  explicit CPropsLabels(CPropsDoc* doc);

  short GetNumLabels() override;
  void GetLabelColourByIndex(short index, RGBColor* colour) override;
  CString GetLabelNameByIndex(short index) override;
  void ProviderChanged(CCollaborator* provider, long reason, void* info) override;

  // Rebuilds the bar's label menu, when the bar has it.
  static void RebuildBarLabelMenu();

 private:
  CPropsDoc* doc;  // not owned
};
