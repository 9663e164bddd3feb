#pragma once
// The undoable record of one Font, Size, Style, alignment or spacing
// command on a text pane. Undo swaps the kept style with the current one,
// so Redo is one more Undo.

#include "framework/core/CTask.h"
#include "ui/text/TextStyle.h"

class CAbstractText;

class CTextStyleTask : public CTask {
 public:
  // What a style task changed.
  enum : short { kNoChange = 0, kFontChange = 1, kFaceChange = 2, kSizeChange = 4, kAlignChange = 32,
                 kSpacingChange = 64 };

  CTextStyleTask(CAbstractText* pane, long command, short nameIndex);
  ~CTextStyleTask() override;

  void ITextStyleTask(CAbstractText* aPane, long aCommand, short nameIndex);

  void* GetBasedOn(short classId) override;

  virtual void SaveStyle();
  virtual void RestoreStyle();

  void Do() override;
  void Undo() override;

  void DetachPane() { pane = nullptr; }
  short GetKind() const { return kind; }

 protected:
  CAbstractText* pane = nullptr;  // not owned
  TextStyle savedStyle;
  long savedAlign = 0;
  long savedSpacing = 0;
  long command = 0;
  short kind = kNoChange;
};
