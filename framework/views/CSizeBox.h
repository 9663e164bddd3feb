#pragma once
// The 16-by-16 grow box in a scroll pane's bottom-right corner.

#include "framework/views/CPane.h"

constexpr short kClassCSizeBox = 293;
// Side of the box, before the interface scale.
constexpr long kSizeBoxSide = 16;

class CSizeBox : public CPane {
 public:
  CSizeBox();
  CSizeBox(CView* enclosure, CBureaucrat* supervisor);

  void ISizeBox(CView* anEnclosure, CBureaucrat* aSupervisor);

  void* GetBasedOn(short classId) override;

  void Draw(Rect* area) override;
  void Activate() override;
  // Draws the inactive look at once, so no update is needed for it.
  void Deactivate() override;

  void SetUseSICN(bool use) { useSICN = use; }

 protected:
  bool useSICN = false;
};
