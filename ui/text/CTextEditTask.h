#pragma once
// The undoable record of typing and of Cut, Copy, Paste and Clear in a text
// pane. Typing keeps extending one task while the user types on at the
// same place; Backspace and forward delete past what was typed add the
// deleted characters to the old text so Undo brings them back.
//
// Ranges and selections count characters; the handles hold UTF-8 bytes.

#include "framework/core/CTask.h"
#include "framework/core/Toolbox.h"

class CAbstractText;

class CTextEditTask : public CTask {
 public:
  enum tRangeSelector : short { kNewRange = 0, kOldRange = 1 };
  enum tClipSelector : short { kSavedClip = 0, kOldTextClip = 1 };

  // `command` 0 is typing; 18 to 21 the Edit commands.
  CTextEditTask(CAbstractText* pane, long command, short firstIndex);
  // Lets the pane forget the task.
  ~CTextEditTask() override;

  void ITextEditTask(CAbstractText* aPane, long aCommand, short firstIndex);

  void* GetBasedOn(short classId) override;

  virtual void DoTyping(char c, short keyCode, EventRef event);
  virtual void CancelTyping();
  virtual void SelectionChanged();
  virtual bool CanStillType();
  virtual void DoNormalChar(char c);
  virtual void DoBackspace();
  virtual void DoFwdDelete();
  virtual void SaveRange(tRangeSelector which);
  virtual void DeleteRange(tRangeSelector which);
  virtual void RestoreRange(tRangeSelector which, bool dispose);
  virtual void StoreToClip(tClipSelector which);
  // Broadcasts "ABS1" from the pane with the edit's ranges.
  virtual void ReportChange(bool done);

  void Do() override;
  void Undo() override;
  void Redo() override;

  // The pane is going away: the task keeps its records but touches nothing.
  void DetachPane() { pane = nullptr; }

  long GetCommand() const { return command; }
  Handle GetOldText() const { return oldText; }
  void GetNewRange(long* start, long* end) const {
    *start = newStart;
    *end = newEnd;
  }
  void GetOldRange(long* start, long* end) const {
    *start = oldStart;
    *end = oldEnd;
  }

 protected:
  CAbstractText* pane = nullptr;  // not owned
  long command = 0;
  Handle newText = nullptr;  // owned
  long newStart = 0;
  long newEnd = 0;
  long selAfterStart = 0;
  long selAfterEnd = 0;
  Handle oldText = nullptr;  // owned
  long oldStart = 0;
  long oldEnd = 0;
  long selBeforeStart = 0;
  long selBeforeEnd = 0;
  Handle savedClip = nullptr;  // owned
  bool typing = false;
  bool changesText = false;
  bool usesClipboard = false;
  unsigned short modifiers = 0;
};
