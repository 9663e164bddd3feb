#pragma once
// The status dialog of a waiter: the message (item 1, the window fitted to
// it), the Cancel button (item 2, shown only for a cancellable waiter) and
// the counts (item 3). Modal with only the first menu open, at the place the
// user's preferences keep for it when that lies on a screen.

#include "framework/views/CPane.h"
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

// A bar of a width (also its largest position) and 13 high.
class CProgressBar {
 public:
  explicit CProgressBar(long width) : width(short(width)) {}
  void Draw(short h, short v);
  short position = -1;  // none yet
  short width = 0;
  static constexpr short kHeight = 13;
};

class CProgressBarPane : public CPane {
 public:
  CProgressBarPane(CView* enclosure, CBureaucrat* supervisor, long h, long v, long width);
  void Draw(Rect* area) override;
  short GetMaxPos() const { return bar.width; }
  // Never back: a lower position is ignored.
  void SetBarPos(short position);
  void DrawBar();
  short GetBarPos() const { return bar.position; }

 private:
  CProgressBar bar;
};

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
