#pragma once
// The status dialog of a progress waiter: the waiter's dialog with a bar
// near its foot.

#include "ui/dialogs/CProgressBarPane.h"
#include "ui/dialogs/CWaitDir.h"

class CProgressDir : public CWaitDir {
 public:
  CProgressDir(short dialogId, const char* message, CWaitStatus* waiter, short flags);
  // Shows the bar full for a moment before the dialog goes.
  ~CProgressDir() override;
  short GetMaxPos() const { return bar ? bar->GetMaxPos() : 1; }
  void SetBarPos(short position) {
    if (bar) bar->SetBarPos(position);
  }
  CProgressBarPane* GetBar() const { return bar; }

  static constexpr long kBarWidth = 192;
  static constexpr long kBarLeft = 17;
  static constexpr long kBarAboveBottom = 29;
  static constexpr unsigned kFullBarTicks = 5;

 private:
  CProgressBarPane* bar = nullptr;  // a subview of the window
};
