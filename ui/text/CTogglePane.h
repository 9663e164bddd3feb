#pragma once
// One page of a paged window: a template-built pane filling the window's
// page area. Page classes fill their fields from the edited object in
// DisplayData and write them back in CollectData.

#include "ui/controls/CTEMPLFarm.h"

class CToggleWind;

class CTogglePane : public CTEMPLFarm {
 public:
  // Inside the window's view pane, one pixel smaller than it both ways.
  CTogglePane(CToggleWind* window, short ditlID);
  // Sizes unscaled, at 0, 0 of any enclosure.
  CTogglePane(short ditlID, CView* enclosure, CBureaucrat* supervisor, long width, long height);
  ~CTogglePane() override = default;

  void* GetBasedOn(short classId) override;

  virtual void DisplayData() {}
  virtual void CollectData() {}
};
