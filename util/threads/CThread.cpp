#include "util/threads/CThread.h"

#include <memory>
#include <string>
#include <system_error>
#include <thread>

#include "framework/app/CApplication.h"
#include "framework/core/CException.h"
#include "framework/core/ErrorAlert.h"
#include "framework/core/Failures.h"
#include "framework/core/SysLog.h"
#include "platform/resources/Resource.h"
#include "platform/resources/Resources.h"
#include "platform/text/Utf8.h"
#include "util/threads/CDisposeThread.h"
#include "util/threads/ThreadStop.h"
#include "util/threads/ThreadStop_p.h"

namespace {

constexpr short kUnknownErrorText = 301;  // "STR ": said when a failure has no text of its own
constexpr std::size_t kMaxAlertText = 255;

// The failure's own code and message, as this thread caught them: another
// thread's failure at the same moment cannot change what is shown.
void ShowFailure(const CException& failure) {
  std::string text = ErrorMessageText(failure.Code(), failure.message);
  if (text.empty()) {
    const plat::Resource* r = plat::GetResource(FourCC("STR "), kUnknownErrorText);
    if (r && r->data.is_string()) text = r->data.get<std::string>();
  }
  text = std::string(plat::Utf8Cut(text, kMaxAlertText));
  if (gApplication)
    gApplication->ThreadFailed(text);
  else
    SysLog(text.c_str());
}

}  // namespace

void CThread::Stop() { stopRequested = true; }

void CThread::Start() {
  try {
    std::thread(&CThread::Entry, this).detach();
  } catch (const std::system_error&) {
    Fail(kFailMemFull);
  }
}

void CThread::Entry(CThread* thread) {
  const ThreadId id = GetCurrentThreadId();
  thread->threadId = id;
  threads_p::SetCurrentThread(thread);
  try {
    thread->Run();
  } catch (const CException& failure) {
    if (failure.Code() != kFailCancelled && failure.Code() != kFailThreadStopped) {
      try {
        ShowFailure(failure);
      } catch (...) {
      }
    }
  } catch (...) {
    // Nothing else may leave a worker thread: it would end the program.
  }
  RemoveStopThread(id);
  threads_p::SetCurrentThread(nullptr);

  // The last touch of the object on this thread: from here on it belongs
  // to the chore.
  auto dispose = std::make_unique<CDisposeThread>(thread);
  if (gApplication) {
    try {
      gApplication->AssignUrgentChore(dispose.get());
      dispose.release();  // the application's urgent list has it now
      return;
    } catch (...) {
    }
  }
  dispose->Perform(nullptr);
}
