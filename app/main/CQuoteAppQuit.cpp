// Quitting: the order in which the windows and the application's own
// documents close and the preferences are stored, and what the
// application releases once the loop has ended.

#include <algorithm>
#include <string>
#include <vector>

#include "app/main/CQuoteApp.h"
#include "app/main/VendiquillMain.h"
#include "app/toolbar/CToolBar.h"
#include "app/toolbar/ToolBar.h"
#include "documents/office/CPropsDoc.h"
#include "documents/shared/CCheckSharedFile.h"
#include "framework/app/AppGlobals.h"
#include "framework/app/CDirector.h"
#include "framework/app/ClassIdsApp.h"
#include "framework/app/WindowLayer.h"
#include "framework/core/CException.h"
#include "framework/core/LogWindow.h"
#include "framework/windows/CWindow.h"
#include "mail/records/CMailCentre.h"
#include "platform/host/Host.h"
#include "platform/resources/Resources.h"
#include "platform/text/Utf8.h"
#include "prefs/CApplPrefs.h"
#include "prefs/CUserPrefs.h"
#include "prefs/PrintPlugins.h"
#include "todo/records/CTodoDoc.h"
#include "ui/dialogs/StandardDialogs.h"
#include "ui/drag/CDragStrayCats.h"
#include "util/text/ErrorText.h"

// Named for this file: the program's files are compiled together.
namespace quote_quit {

constexpr short kQuitAlerts = 2002;
constexpr short kLeaveOfficeQuestion = 76;
constexpr short kLeaveYes = 35;
constexpr short kLeaveNo = 36;
constexpr short kLeaveCountDown = 20;
constexpr long kCmdLeaveOffice = 2100;
// The user's switch that offers to leave the office on quitting.
constexpr unsigned char kLeaveSwitchWord = 3;
constexpr unsigned long kLeaveSwitchMask = 0x400000;
constexpr short kTodoSaveFailedList = 2057;
constexpr short kTodoSaveFailed = 4;
constexpr short kPropsCloseFailedList = 2073;
constexpr short kPropsCloseFailed = 69;
// A window of this view id is not the user's document.
constexpr long kPassedOverViewID = -8;

// Asks whether to go on after a failure; the message is completed with
// the error. True to go on.
bool GoOnAfter(short list, short index, const CException& e) {
  std::string text = plat::IndString(list, index);
  FillStringWithError(&text, e.Code(), e.message);
  // Ending on a request from outside: nobody answers, the program goes on.
  if (gApplication && gApplication->IsTerminating()) {
    LogWindowError(text);
    return true;
  }
  Str255 shown;
  plat::SetPString(shown, text);
  return ConfirmDialog(shown, 0, 0, 0);
}

CDirector* DirectorOf(CWindow* window) {
  CBureaucrat* supervisor = TheWindowLayer().SupervisorOf(window);
  return supervisor ? static_cast<CDirector*>(supervisor->GetBasedOn(kClassCDirector)) : nullptr;
}

}  // namespace quote_quit

using namespace quote_quit;

bool CQuoteApp::Quit() {
  struct Quitting {
    bool& flag;
    explicit Quitting(bool& f) : flag(f) { flag = true; }
    ~Quitting() { flag = false; }
  } marker(quitting);

  // 1. The offer to leave the office first.
  // Ending on a request from outside asks nothing and never stops halfway:
  // what refuses to close is passed over.
  const bool ending = IsTerminating();
  if (!ending && userPrefs && userPrefs->GetPrefAttr(kLeaveSwitchWord, kLeaveSwitchMask) && !gSynchAwayFromOffice &&
      ConfirmDialogString(kQuitAlerts, kLeaveOfficeQuestion, kLeaveYes, kLeaveNo, kLeaveCountDown)) {
    // Leaving the office quits by itself once the copies are taken away.
    DoCommand(kCmdLeaveOffice);
    return false;
  }

  // 2. The document windows, front first; after every director that
  // agreed the list has changed, so the walk starts again at the front.
  // A director may agree and only put its window away (the clipboard's):
  // it is not asked again.
  WindowLayer& windows = TheWindowLayer();
  std::vector<CWindow*> asked;
  for (bool again = true; again;) {
    again = false;
    for (CWindow* window : windows.Windows()) {
      if (window->GetID() == kPassedOverViewID) continue;
      if (std::find(asked.begin(), asked.end(), window) != asked.end()) continue;
      CDirector* director = DirectorOf(window);
      if (!director) continue;
      if (todoDoc && director == static_cast<CDirector*>(todoDoc)) {
        window->Close();
        again = true;
        break;
      }
      if (propsDoc && director == static_cast<CDirector*>(propsDoc)) continue;
      // Brought to the front so the user sees which document asks; a window
      // put away (the clipboard's) stays away.
      if (windows.IsVisible(window)) window->Select();
      bool agreed = false;
      try {
        agreed = director->Quit();
      } catch (const CException& e) {
        if (!ending) throw;
        LogWindowError("A window could not be closed when the program was asked to end (error " +
                       std::to_string(e.Code()) + ").");
      }
      if (!agreed && !ending) return false;
      asked.push_back(window);
      again = true;
      break;
    }
  }

  // 3. The mail store, when this run made it: saved and closed, and a
  // store that cannot be saved keeps the program open.
  if (CMailCentre* mail = CMailCentre::GetExisting(); mail && !mail->Close(true) && !ending) return false;
  // 4. The to-do document.
  if (todoDoc) {
    try {
      if (todoDoc->CloseAllWindows(true) && !todoDoc->DoSave() && !ending) return false;
    } catch (const CException& e) {
      if (!GoOnAfter(kTodoSaveFailedList, kTodoSaveFailed, e)) return false;
    }
  }
  // 5. and 6. The preferences; away from the office the user's record
  // stays as the office has it.
  // The tool bar closes only with the framework's quit, after the record
  // was stored: its place goes into the record now, or it would be lost.
  if (gToolBar) gToolBar->StorePlace();
  if (userPrefs && !gSynchAwayFromOffice) userPrefs->StorePrefs();
  if (applPrefs) applPrefs->StorePrefs();
  // 7. The properties document.
  if (propsDoc) {
    try {
      if (!propsDoc->Close(true) && !ending) return false;
    } catch (const CException& e) {
      if (!GoOnAfter(kPropsCloseFailedList, kPropsCloseFailed, e)) return false;
    }
  }
  // 8. What is left, until a pass closes nothing more.
  for (std::size_t before = windows.Windows().size(); before > 0;) {
    CWindow* first = windows.Windows().front();
    if (CBureaucrat* supervisor = windows.SupervisorOf(first)) {
      if (auto* director = static_cast<CDirector*>(supervisor->GetBasedOn(kClassCDirector)))
        director->Close(true);
    }
    const std::size_t after = windows.Windows().size();
    if (after == before) break;
    before = after;
  }
  // 9.
  return CApplication::Quit();
}

void CQuoteApp::Exit() {
  // The lists closed last (the contact list among them) are still being
  // disposed a few customers an idle pass; nothing idles any more, and an
  // application made after this one starts with empty slots.
  DisposePendingLists();
  delete applPrefs;
  applPrefs = nullptr;
  if (propsDoc) propsDoc->UseUserPrefs(nullptr);
  if (gUserPrefs == userPrefs) gUserPrefs = nullptr;
  delete userPrefs;
  userPrefs = nullptr;
  // The guided demonstration's menu comes with the demonstration.
  delete gExternalDrag;
  gExternalDrag = nullptr;
  ClearPrintPlugIns();
  // The lower layers' services stop leading here.
  RemoveServices();
  CApplication::Exit();
  delete gCheckChore;
  gCheckChore = nullptr;
}

void CQuoteApp::LeaveProgram() {
  // A stop, not a quit: whoever started the program learns it from the status.
  plat::ExitToShell(kExitStartFailed);
}
