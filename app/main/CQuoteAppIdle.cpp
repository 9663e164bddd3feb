// What the application adds to the framework's idle pass, and its answers
// to suspend, resume, memory shortage and failed events.

#include <string>

#include "app/main/CQuoteApp.h"
#include "app/toolbar/CToolBar.h"
#include "app/toolbar/ToolBar.h"
#include "contacts/records/CContactList.h"
#include "contacts/records/CCustomerList.h"
#include "framework/app/AppGlobals.h"
#include "framework/core/CException.h"
#include "framework/core/Failures.h"
#include "framework/windows/CDesktop.h"
#include "framework/windows/CWindow.h"
#include "framework/windows/WindowGlobals.h"
#include "platform/resources/Resources.h"
#include "platform/text/Utf8.h"
#include "prefs/CApplPrefs.h"
#include "store/objects/CIdleListDispose.h"
#include "todo/records/CTodoDoc.h"
#include "ui/dialogs/CWaitStatus.h"
#include "ui/dialogs/StandardDialogs.h"
#include "util/dates/DateTime.h"
#include "util/text/ErrorText.h"

long gOpenTodoID = 0;
bool gStartupActionsDone = false;

// Named for this file: the program's files are compiled together.
namespace quote_idle {

// What a start-up window that failed to open says (2002), completed with
// the error.
constexpr short kIdleAlerts = 2002;
constexpr short kContactListFailed = 23;
constexpr short kMailCentreFailed = 41;
constexpr short kSpeakTodosFailed = 88;

// The user's switches (word, mask) of the start-up windows.
struct Switch {
  short word;
  unsigned long mask;
};
constexpr Switch kShowTodoList{2, 0x40000};
constexpr Switch kShowMailCentre{1, 0x100000};
constexpr Switch kShowContactList{1, 0x2000};
constexpr Switch kSpeakTodaysTodos{2, 0x8000000};

// A cancel says nothing: the user chose it.
void ShowIdleFailure(short index, const CException& e) {
  if (CQuoteApp::IsCancelCode(e.Code())) return;
  std::string text = plat::IndString(kIdleAlerts, index);
  FillStringWithError(&text, e.Code(), e.message);
  Str255 shown;
  plat::SetPString(shown, text);
  AlertDialog(shown);
}

bool ModalInFront() {
  CWindow* front = gDesktop ? gDesktop->GetTopWindow() : nullptr;
  return front && front->IsModal();
}

}  // namespace quote_idle

using namespace quote_idle;

void CQuoteApp::Idle(EventRef event) {
  // A wait status or a modal window means an operation is under way, which
  // a window opening by itself would interrupt.
  const bool busy = gWaiter || ModalInFront();
  if (startupDone) {
    // The machine preferences keep the day watch: their notice reaches the
    // user's record, which passes it on to the controls.
    if (applPrefs) applPrefs->DoIdle();
    if (todoDoc) todoDoc->DoIdle();
    // Served even under a modal window: the request came from outside and
    // would otherwise wait for a dialog the user may keep open a long time.
    if (gOpenTodoID != 0) {
      const long id = gOpenTodoID;
      gOpenTodoID = 0;
      // A to-do found opens as a sticky note once the to-do windows exist;
      // until then the document keeps no to-dos to find.
      if (todoDoc) (void)todoDoc->FindTodoByID(id);
    }
    if (!busy && !gStartupActionsDone && todoDoc && propsDoc) {
      gStartupActionsDone = true;
      // There is no guided demonstration, so nothing else may open them:
      // a first run leaves the start-up windows closed.
      if (gAllowShowStartWindows) ShowStartupWindows();
      if (running && GetPrefAttr(kSpeakTodaysTodos.word, kSpeakTodaysTodos.mask)) {
        try {
          DoCommand(kCmdSpeakTodaysTodos);
        } catch (const CException& e) {
          ShowIdleFailure(kSpeakTodosFailed, e);
        }
      }
    }
  } else if (!applPrefs) {
    // Before the machine preferences exist the application watches the day
    // itself; the clock may also be put back, so any change counts, with
    // its sign.
    const LongDateTime today = StartOfToday();
    if (today != todayStart) {
      LongDateTime moved = today - todayStart;
      todayStart = today;
      BroadcastChange(kDayChanged, &moved);
    }
  }
  // The tool bar offers what the window now in front answers.
  if (!busy && gToolBar) gToolBar->UpdateButtons();
  CKeelixApp::Idle(event);
}

void CQuoteApp::ShowStartupWindows() {
  if (GetPrefAttr(kShowTodoList.word, kShowTodoList.mask) && todoDoc) todoDoc->DoCommand(kCmdTodoListView);
  // The default catalogue (word 1, 0x80000) opens here once catalogues
  // can be opened.
  if (GetPrefAttr(kShowMailCentre.word, kShowMailCentre.mask) && todoDoc) {
    // The to-do document passes it on to the application.
    try {
      todoDoc->DoCommand(kCmdMailCentre);
    } catch (const CException& e) {
      ShowIdleFailure(kMailCentreFailed, e);
    }
  }
  if (running && GetPrefAttr(kShowContactList.word, kShowContactList.mask)) {
    try {
      DoCommand(kCmdShowContactList);
    } catch (const CException& e) {
      ShowIdleFailure(kContactListFailed, e);
    }
  }
}

void CQuoteApp::Resume() {
  // The user may have changed the system's regional settings meanwhile.
  const bool wasInBackground = gInBackground;
  ResumeToolBar();
  CKeelixApp::Resume();
  if (wasInBackground && applPrefs) applPrefs->ResumeApp();
}

void CQuoteApp::MemoryShortage(long bytesNeeded) {
  DisposePendingLists();
  CKeelixApp::MemoryShortage(bytesNeeded);
}

void CQuoteApp::DisposePendingLists() {
  // Deleting a disposal chore disposes what it still holds at once.
  for (int i = 0; i < kCustListDisposeChores; ++i) {
    delete gDisposeCustListChore[i];
    gDisposeCustListChore[i] = nullptr;
  }
  for (CIdleListDispose** chore : {&gDisposeCustLimbosChore, &gDisposeMailChore, &gDisposePriceListChore}) {
    delete *chore;
    *chore = nullptr;
  }
}

void CQuoteApp::Process1Event() {
  try {
    CKeelixApp::Process1Event();
  } catch (const CException& e) {
    if (e.Code() == kOperationCancelledCode || e.Code() == kUserCanceledCode) Failure(kFailCancelled, 0);
    throw;
  }
}
