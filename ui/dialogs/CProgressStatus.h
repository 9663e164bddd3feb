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

  // 32-bit: a stage may count every customer of an office of 100,000.
  long stageMax = 1;
  long stage = 0;
  long subStageMax = 1;
  long subStage = 0;
  long offset = 0;
  long offsetMax = 1;
};
