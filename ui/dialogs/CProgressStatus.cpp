/*
 * Turns the reported stage, sub-stage and offset into one bar position and, at intervals, a counts
 * text. SetStage stores the numbers, moves the bar and goes on to DoWait, which may open the
 * dialog; numbers that come before it exists are kept, and MakeStatusDialogue shows them on
 * opening.
 */
#include "ui/dialogs/CProgressStatus.h"

#include <string>

#include "framework/core/CException.h"
#include "platform/clock/Ticks.h"
#include "ui/dialogs/CProgressDir.h"
#include "ui/dialogs/CTextPane.h"

void CProgressStatus::MakeStatusDialogue() {
  try {
    statusDialog = new CProgressDir(flags & kSecondLayout ? kProgressDialogSecond : kProgressDialog, message.c_str(),
                                    this, flags);
    ShowStageBar();
  } catch (const CException&) {
    DeleteDialog();
  }
}

void CProgressStatus::SetOffset(long newOffset, long newOffsetMax) {
  if (newOffsetMax == 0 || suspendStage) return;
  offset = newOffset;
  offsetMax = newOffsetMax;
  ShowStageBar();
}

void CProgressStatus::ShowStageBar() {
  auto* dialog = dynamic_cast<CProgressDir*>(statusDialog);
  if (!dialog) return;
  long m = dialog->GetMaxPos();
  long base = 0;
  // With 192 positions and offset 1 of 4, base is 48 and 144 are left for the stages; stage 1 of 3
  // then gives 96, and sub-stage 1 of 2 adds 24, so 120.
  if (offset != 0 && offsetMax != 0) {
    base = m * offset / offsetMax;
    m -= base;
  }
  long position = base + (stageMax != 0 ? stage * m / stageMax : 0);
  // The whole division comes first: with more stages than m, sub-stages add nothing.
  if (subStage != 0 && stageMax != 0 && subStageMax != 0) position += (m / stageMax) * subStage / subStageMax;
  dialog->SetBarPos(short(position));
}

void CProgressStatus::WriteCounts() {
  CTextPane* counts = statusDialog ? statusDialog->GetCountsField() : nullptr;
  if (!counts) return;
  std::string text;
  // Stage 2 of 5 reads 2/5; with sub-stage 30 of 100 it reads 3:5 30/100, the running stage
  // counted from one.
  if (subStage == 0)
    text = std::to_string(stage) + "/" + std::to_string(stageMax);
  else
    text = std::to_string(stage + 1) + ":" + std::to_string(stageMax) + "  " + std::to_string(subStage) + "/" +
           std::to_string(subStageMax);
  counts->SetString(text.c_str());
}

void CProgressStatus::SetStage(long level, long position, long maximum) {
  if (maximum == 0) return;
  if (suspendStage) {
    DoWait();
    return;
  }
  bool changed = false;
  if (level == 0) {
    changed = position != stage || maximum != stageMax;
    stageMax = maximum;
    subStage = 0;
    stage = position;
    // Lets the last count through the interval test below, so that the final numbers get written.
    if (stage == stageMax) gWaiterSetNumberNext = 0;
    ShowStageBar();
  } else if (level == 1) {
    changed = position != subStage || maximum != subStageMax;
    subStageMax = maximum;
    subStage = position;
    if (subStage == subStageMax) gWaiterSetNumberNext = 0;
    ShowStageBar();
  } else {
    DoWait();
    return;
  }
  const unsigned long now = plat::TickCount();
  if (changed && showCounts && statusDialog && now > gWaiterSetNumberNext) {
    WriteCounts();
    gWaiterSetNumberNext = now + kCountsInterval;
  }
  DoWait();
}
