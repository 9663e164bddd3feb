#pragma once
// Watches a pane for gaining and giving up the target and has the ring
// round another pane (where a focus frame is drawn) redrawn.

#include "framework/core/CCollaborator.h"

class CPane;

class CPaneSpy : public CCollaborator {
 public:
  CPaneSpy(CPane* watched, CPane* bordered);
  ~CPaneSpy() override = default;

  void ProviderChanged(CCollaborator* provider, long reason, void* info) override;

  // The width of the ring redrawn round the bordered pane's frame.
  static constexpr short kRingWidth = 4;

 private:
  CPane* watched = nullptr;   // not owned
  CPane* bordered = nullptr;  // not owned
};
