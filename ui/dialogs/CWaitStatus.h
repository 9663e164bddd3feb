#pragma once
// The waiter of a long operation on the main thread. After 120 ticks it
// shows a status dialog with its message; with flags & 3 it also lets the
// event loop run every 60 ticks and takes a queued Command-period or Escape
// as a cancel (failure 18, never reported). A progress waiter
// (CProgressStatus) adds a bar that follows stages and sub-stages.
//
// Flags: 1 the dialog's Cancel button shows and Command-period in the dialog
// cancels; 2 the second layout (dialogs 2011 and 2013).

#include <string>

#include "framework/core/CObject.h"
#include "framework/core/Toolbox.h"

class CWaitDir;

// The waiter of the running operation, or null. Made only when null;
// cleared by every waiter's destructor, whichever it held. Each thread has
// its own: a worker's waiter shows nothing and lets no events through, and
// the main thread's is never touched by a worker.
class CWaitStatus;
// constinit: with no dynamic initialiser to run, every use reaches the
// variable directly instead of through a wrapper that first looks for a weak
// initialiser, which the sanitizer builds of some programs resolved to null.
extern constinit thread_local CWaitStatus* gWaiter;
// The tick before which the counts text is not written again.
extern unsigned long gWaiterSetNumberNext;

constexpr short kWaitMessagesList = 2010;
constexpr short kWaitDialog = 2010;
constexpr short kWaitDialogSecond = 2011;
constexpr short kProgressDialog = 2012;
constexpr short kProgressDialogSecond = 2013;
constexpr short kFailCancelledByUser = 18;
constexpr unsigned long kWaitDialogDelay = 120;
constexpr unsigned long kWaitEventsInterval = 60;
constexpr unsigned long kWaitChoreInterval = 300;
constexpr unsigned long kCountsInterval = 30;

class CWaitStatus : public CObject {
 public:
  enum : short { kCancellable = 1, kSecondLayout = 2 };

  // The message is entry `index` of STR# 2010; the last argument is not used.
  CWaitStatus(short index, short flags, bool showCounts, short unused);
  CWaitStatus(const unsigned char* message, short flags, bool showCounts, short unused);
  CWaitStatus(const char* message, short flags, bool showCounts, short unused);
  // Clears gWaiter and deletes the dialog.
  ~CWaitStatus() override;

  // A failure while making it is swallowed: DoWait tries again later.
  virtual void MakeStatusDialogue();
  // Deletes the dialog, then raises failure 18.
  [[noreturn]] virtual void UserCancelled();
  virtual void DoWait();
  virtual void SetMessage(short index);
  virtual void SetMessage(const char* text);
  virtual void SetMessage(const unsigned char* text);
  virtual void GetMessage(unsigned char* text);
  virtual void SetSuspendStage(bool suspend) { suspendStage = suspend; }
  virtual bool GetSuspendStage() { return suspendStage; }
  virtual void SetOffset(long /*offset*/, long /*offsetMax*/) {}
  virtual void SetStage(long level, long position, long maximum);
  // Whether the next DoWait would let events through (or run a chore), so
  // that a caller holding a shared file can let it go for that moment.
  virtual bool LetsEventsThroughNow() const;

  CWaitDir* GetStatusDialog() const { return statusDialog; }
  short GetFlags() const { return flags; }
  const std::string& GetMessageText() const { return message; }

 protected:
  void DeleteDialog();

  unsigned long start = 0;
  unsigned long lastEvents = 0;
  unsigned long lastChore = 0;
  CWaitDir* statusDialog = nullptr;  // owned
  std::string message;               // at most 255 bytes
  short flags = 0;
  bool suspendStage = false;
  bool showCounts = false;
};

// Lets the application handle events until `ticks` have passed; with 0,
// only what waits now, within the current tick.
void ProcessAppEvents(long ticks);
