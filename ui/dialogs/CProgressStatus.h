#pragma once
// The waiter whose status dialog has a bar that follows the stages and
// sub-stages of the operation (and an offset into a larger whole), and may
// write their counts.

#include "ui/dialogs/CWaitStatus.h"

class CProgressStatus : public CWaitStatus {
 public:
  using CWaitStatus::CWaitStatus;
  ~CProgressStatus() override = default;

  void MakeStatusDialogue() override;
  void SetOffset(long offset, long offsetMax) override;
  void SetStage(long level, long position, long maximum) override;
  void ShowStageBar();

 private:
  void WriteCounts();

  short stageMax = 1;
  short stage = 0;
  short subStageMax = 1;
  short subStage = 0;
  short offset = 0;
  short offsetMax = 1;
};
