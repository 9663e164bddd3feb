#pragma once
// The three-button choice dialog: its two choice commands end it at once,
// without the fields' validation that OK asks for.

#include "ui/dialogs/CDLOGExtraDir.h"

class Choose2Director : public CDLOGExtraDir {
 public:
  explicit Choose2Director(short dialogId) : CDLOGExtraDir(dialogId, 0) {}
  ~Choose2Director() override = default;

  void DoCommand(long command) override;
};
