/*
 * Keeps the user informed during a long operation, all from within the operation's own calls.
 * DoWait sets the watch cursor, opens the dialog once the delay has passed and then, if the flags
 * allow, takes cancels, runs the sync chore and handles waiting events. SetStage leads to it too,
 * so the operation has to report often for the dialog to stay alive. A cancel leaves DoWait as a
 * failure that passes through the operation, which must let go of what it holds.
 */
#include "ui/dialogs/CWaitStatus.h"

#include <algorithm>
#include <cstring>

#include "framework/app/CApplication.h"
#include "framework/app/CChore.h"
#include "framework/app/CSwitchboard.h"
#include "framework/core/CBureaucrat.h"
#include "framework/core/CException.h"
#include "framework/core/Failures.h"
#include "framework/core/ThreadSafe.h"
#include "platform/clock/Ticks.h"
#include "platform/cursors/Cursors.h"
#include "platform/events/Events.h"
#include "platform/resources/Resources.h"
#include "platform/text/Utf8.h"
#include "ui/controls/UserPreferences.h"
#include "ui/dialogs/CDLOGExtra.h"
#include "ui/dialogs/CDialogTextFix.h"
#include "ui/dialogs/CTextPane.h"
#include "ui/dialogs/CWaitDir.h"
#include "ui/dialogs/StandardDialogs.h"
#include "ui/dialogs/WaiterBridge.h"

constinit thread_local CWaitStatus* gWaiter = nullptr;
unsigned long gWaiterSetNumberNext = 0;

namespace {

constexpr std::size_t kMaxMessage = 255;
constexpr long kChoreSleep = 2147483647;

std::string ListString(short index) {
  std::string s;
  plat::GetIndString(s, kWaitMessagesList, index);
  return s;
}

}  // namespace

CWaitStatus::CWaitStatus(short index, short flags, bool showCounts, short /*unused*/)
    : CWaitStatus(ListString(index).c_str(), flags, showCounts, 0) {}

// The length byte comes first, and the temporary string lives until the delegated constructor has
// copied it.
CWaitStatus::CWaitStatus(const unsigned char* text, short flags, bool showCounts, short /*unused*/)
    : CWaitStatus(text ? std::string(reinterpret_cast<const char*>(text + 1), text[0]).c_str() : "", flags,
                  showCounts, 0) {}

CWaitStatus::CWaitStatus(const char* text, short flags, bool showCounts, short /*unused*/)
    : start(plat::TickCount()), flags(flags), showCounts(showCounts) {
  // Work below the windows reports its stages through the bridge.
  InstallWaiterBridge();
  // Zero lets the first counts of a new operation be written at once.
  gWaiterSetNumberNext = 0;
  message = std::string(plat::Utf8Cut(text ? text : "", kMaxMessage));
}

CWaitStatus::~CWaitStatus() {
  gWaiter = nullptr;
  DeleteDialog();
}

void CWaitStatus::DeleteDialog() {
  CWaitDir* dialog = statusDialog;
  // Cleared before the delete, so that code run by the dialog's destructor finds no dialog here,
  // and a second call does nothing.
  statusDialog = nullptr;
  delete dialog;
}

void CWaitStatus::MakeStatusDialogue() {
  try {
    statusDialog = new CWaitDir(flags & kSecondLayout ? kWaitDialogSecond : kWaitDialog, message.c_str(), this, flags);
  } catch (const CException&) {
    statusDialog = nullptr;
  }
}

void CWaitStatus::UserCancelled() {
  DeleteDialog();
  Failure(kFailCancelledByUser, SpecifyMsg(kFailureMessagesList, kFailCancelledByUser));
}

void CWaitStatus::DoWait() {
  if (!OnMainThread()) return;
  // A long load reports each record; the watch is made from its resource
  // only when it is not already showing.
  if (plat::GetCursorID() != plat::kWatchCursor) plat::SetCursorID(plat::kWatchCursor);
  const unsigned long now = plat::TickCount();
  // With start at 1000, a call at 1119 makes nothing and one at 1120 makes the dialog.
  if (now - start >= kWaitDialogDelay && !statusDialog) MakeStatusDialogue();
  if (!statusDialog || (flags & (kCancellable | kSecondLayout)) == 0) return;
  // UserCancelled does not return, so a cancel skips the chore and the events.
  if (plat::TakeCancelRequest()) UserCancelled();
  if (now - lastChore > kWaitChoreInterval) {
    if (CChore* chore = gUserPreferences ? gUserPreferences->GetSyncProgressChore() : nullptr) {
      long sleep = kChoreSleep;
      chore->Perform(&sleep);
    }
    // Set even without a chore, or LetsEventsThroughNow would keep answering true.
    lastChore = now;
  }
  if (now - lastEvents > kWaitEventsInterval) {
    ProcessAppEvents(0);
    lastEvents = now;
  }
}

// Repeats DoWait's tests without their effects, so the two have to change together. With events
// last run at 5000 and the chore not due, 5060 gives false and 5061 true.
bool CWaitStatus::LetsEventsThroughNow() const {
  if (!OnMainThread()) return false;
  if ((flags & (kCancellable | kSecondLayout)) == 0) return false;
  const unsigned long now = plat::TickCount();
  if (!statusDialog && now - start < kWaitDialogDelay) return false;
  return now - lastEvents > kWaitEventsInterval || now - lastChore > kWaitChoreInterval;
}

void CWaitStatus::SetMessage(short index) { SetMessage(ListString(index).c_str()); }

void CWaitStatus::SetMessage(const unsigned char* text) {
  SetMessage(text ? std::string(reinterpret_cast<const char*>(text + 1), text[0]).c_str() : "");
}

void CWaitStatus::SetMessage(const char* text) {
  const std::string next(plat::Utf8Cut(text ? text : "", kMaxMessage));
  if (next == message) return;
  // Kept even with no dialog yet, since one made later starts with this text.
  message = next;
  if (!statusDialog || !statusDialog->GetMessageField()) return;
  CDialogTextFix* field = statusDialog->GetMessageField();
  field->SetTextCString(message.c_str());
  CWindow* window = statusDialog->GetDLOGWindow();
  if (!ResizeMsgWindow(window, field, true, true) && window) window->Update();
}

void CWaitStatus::GetMessage(unsigned char* text) {
  const std::string_view cut = plat::Utf8Cut(message, kMaxMessage);
  // No zero is added after the text, and the caller's buffer needs up to 256 bytes.
  text[0] = static_cast<unsigned char>(cut.size());
  std::memcpy(text + 1, cut.data(), cut.size());
}

void CWaitStatus::SetStage(long /*level*/, long /*position*/, long /*maximum*/) { DoWait(); }

void ProcessAppEvents(long ticks) {
  CSwitchboard* switchboard = gApplication ? gApplication->GetSwitchboard() : nullptr;
  if (!switchboard) return;
  const unsigned long start = plat::TickCount();
  if (ticks <= 0) {
    // Only what waits now: the clock may stand still, so an empty queue ends it too.
    do {
      // No sleep, so that ProcessEvent does not wait; it is called once even when the queue is
      // empty.
      gSleepTime = 0;
      switchboard->ProcessEvent();
    } while (plat::TickCount() == start && plat::PendingEventCount() > 0);
    return;
  }
  while (plat::TickCount() - start < static_cast<unsigned long>(ticks)) {
    // Sleeps no longer than what is left: started at 1000 for 10 ticks, at 1004 it is 6. The floor
    // of 0 covers ticks that pass after the loop's test.
    gSleepTime = std::max(0L, long(start + ticks - plat::TickCount()));
    switchboard->ProcessEvent();
  }
}
