#pragma once
// An error a mail thread found, for the main thread to show: the message
// and the id of the thread that found it. Worker threads may not show
// dialogs, so each error hands itself at construction to the thread-error
// queue, which owns it from then on and has it displayed on the main thread.

#include <string>

#include "framework/core/CObject.h"
#include "framework/core/ThreadSafe.h"
#include "framework/core/Toolbox.h"

class CEMailThreadError;

// Where errors of the mail threads go. The mail store's process window
// implements it; until one is installed, the default queue hands each
// error to the main thread as an urgent chore that displays it and
// deletes it.
class CThreadErrorQueue {
 public:
  virtual ~CThreadErrorQueue() = default;
  // Takes ownership of `error`; any thread may call it.
  virtual void AttachThreadError(CEMailThreadError* error) = 0;
};

// The queue in use: the installed one, or the default.
CThreadErrorQueue* ThreadErrorQueue();
// Null puts the default back.
void SetThreadErrorQueue(CThreadErrorQueue* queue);

class CEMailThreadError : public CObject {
 public:
  // Attaches itself to the queue, which owns it from here on.
  CEMailThreadError(ThreadId thread, ConstStringPtr message);
  ~CEMailThreadError() override = default;

  // Shows the message in the standard alert; the main thread calls it.
  virtual void DoDisplayMessage();

  ThreadId GetThreadId() const { return threadId; }
  const std::string& GetMessage() const { return message; }

 protected:
  struct Unattached {};
  // For a derived class, which calls Attach once its own fields are set,
  // so that the main thread never meets an error half made.
  CEMailThreadError(ThreadId thread, ConstStringPtr message, Unattached);
  void Attach();

  ThreadId threadId;
  std::string message;
};
