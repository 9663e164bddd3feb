#pragma once
// The status dialog of a waiter: the message (item 1, the window fitted to
// it), the Cancel button (item 2, shown only for a cancellable waiter) and
// the counts (item 3). Modal with only the first menu open, at the place the
// user's preferences keep for it when that lies on a screen.

#include "ui/dialogs/CDLOGExtraDir.h"

class CDialogTextFix;
class CTextPane;
class CWaitStatus;

constexpr short kWaitTitleIndex = 20;

class CWaitDir : public CDLOGExtraDir {
 public:
  CWaitDir(short dialogId, const char* message, CWaitStatus* waiter, short flags);
  // Keeps the window's place in the preferences.
  ~CWaitDir() override;

  // Command-period cancels when the waiter allows it; it is ignored otherwise.
  void DoKeyDown(char charCode, unsigned char keyCode, EventRef event) override;
  void DoCommand(long command) override;
  void Activate() override;

  CDialogTextFix* GetMessageField() const { return messageField; }
  CTextPane* GetCountsField() const { return countsField; }

 protected:
  CWaitStatus* waiter = nullptr;  // not owned
  short flags = 0;
  CDialogTextFix* messageField = nullptr;
  CTextPane* countsField = nullptr;
};
