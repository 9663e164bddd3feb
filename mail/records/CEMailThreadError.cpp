/*
 * Carries an error from a worker thread to the main thread. The public constructor attaches the
 * error to the current queue; the default queue wraps it in an urgent chore, whose Perform shows
 * the alert and deletes the error. Ownership moves along this path, so the thread that made an
 * error must not touch it after attaching it.
 */
#include "mail/records/CEMailThreadError.h"

#include <atomic>

#include "framework/app/CApplication.h"
#include "framework/app/CChore.h"
#include "platform/text/Utf8.h"
#include "ui/dialogs/StandardDialogs.h"

namespace {

// Displays one error on the main thread, then deletes it.
class CShowThreadErrorChore : public CChore {
 public:
  explicit CShowThreadErrorChore(CEMailThreadError* e) : error(e) {}
  ~CShowThreadErrorChore() override { delete error; }
  void Perform(long*) override {
    CEMailThreadError* shown = error;
    // Cleared first so that the chore's destructor does not delete the error a second time; a
    // chore dropped unperformed still deletes it there.
    error = nullptr;
    try {
      shown->DoDisplayMessage();
    } catch (...) {
      delete shown;
      throw;
    }
    delete shown;
  }

 private:
  CEMailThreadError* error;
};

class CDefaultThreadErrorQueue : public CThreadErrorQueue {
 public:
  void AttachThreadError(CEMailThreadError* error) override {
    if (!gApplication) {
      // No main loop to show it: nothing can display it.
      delete error;
      return;
    }
    gApplication->AssignUrgentChore(new CShowThreadErrorChore(error));
  }
};

CDefaultThreadErrorQueue gDefaultQueue;
std::atomic<CThreadErrorQueue*> gQueue{nullptr};

}  // namespace

CThreadErrorQueue* ThreadErrorQueue() {
  // Loaded once, so a queue removed between the test and the return cannot make the answer null.
  CThreadErrorQueue* queue = gQueue.load();
  return queue ? queue : &gDefaultQueue;
}

void SetThreadErrorQueue(CThreadErrorQueue* queue) { gQueue = queue; }

CEMailThreadError::CEMailThreadError(ThreadId thread, ConstStringPtr text, Unattached)
    : threadId(thread), message(text ? plat::PStringView(text) : std::string_view()) {}

CEMailThreadError::CEMailThreadError(ThreadId thread, ConstStringPtr text)
    : CEMailThreadError(thread, text, Unattached{}) {
  Attach();
}

void CEMailThreadError::Attach() { ThreadErrorQueue()->AttachThreadError(this); }

void CEMailThreadError::DoDisplayMessage() {
  Str255 text;
  plat::SetPString(text, message);
  AlertDialog(text);
}
