/*
 * Sets up the state shared by the layers above the application and runs deferred chores while the
 * user is away. The constructor makes the file registries and publishes the object through
 * gKeelixApp; IKeelixApp then creates the chore list and enters the framework's start-up, during
 * which MakeHelpers resolves the home folder and loads the cursors. From then on Idle drives
 * DoUserInactive, which works through whatever chores other code has assigned.
 */
#include "app/CKeelixApp.h"

#include "documents/office/CPropsDoc.h"
#include "framework/app/CChore.h"
#include "framework/app/CSwitchboard.h"
#include "framework/documents/CFile.h"
#include "framework/windows/CDesktop.h"
#include "framework/windows/CWindow.h"
#include "framework/windows/WindowGlobals.h"
#include "platform/clock/Ticks.h"
#include "ui/dialogs/CWaitStatus.h"
#include "framework/core/Failures.h"
#include "framework/core/ThreadSafe.h"
#include "platform/files/Files.h"
#include "platform/files/UserFolders.h"
#include "ui/controls/Cicl8Icon.h"
#include "ui/controls/PanelColours.h"
#include "ui/text/CEditText.h"
#include "util/files/FileRegistries.h"
#include "util/files/Folders.h"

CKeelixApp* gKeelixApp = nullptr;
bool gSynchAwayFromOffice = false;
bool gStartupShiftKeyDown = false;
bool gAllowUserInteraction = true;
bool gDemoRunAllStarted = false;
bool gAllowShowStartWindows = false;
bool gHaveCheckedServerAlias = false;
Rect gDefaultWindRect{50, 50, 350, 550};
CCollaborator* gDocWatcher = nullptr;

plat::Cursor gHandCursor, gGrabCursor, gMultiWaitCursor, gStretchCursor, gResizeCursor, gQuoteAddCursor,
    gSortAscCursor, gSortDescCursor, gOpenLinkCursor;

namespace {
// The framework's start-up: master blocks, a reserve of 128 KB, drawn on
// down to 20 KB in both the normal and the critical case.
constexpr short kExtraMasters = 100;
constexpr long kReserveSize = 0x20000;
constexpr long kNormalMinimum = 20480;
constexpr long kCriticalMinimum = 20480;
constexpr short kInactiveChoreBlock = 3;
}  // namespace

CKeelixApp::CKeelixApp()
    : homeFolder(plat::ApplicationHomeFolder()),
      customerFiles(NewCustFileRegistry()),
      groupFiles(NewFileRefRegistry()),
      officeFolders(NewDirRefRegistry()),
      folderAliases(NewFileRefRegistry()),
      mergeFiles(NewMergeFileRegistry()),
      usefulFiles(NewUsefulFileRegistry()) {
  gKeelixApp = this;
}

CKeelixApp::~CKeelixApp() {
  // The test keeps the destruction of one instance from clearing the pointer when a later instance
  // has already replaced it.
  if (gKeelixApp == this) gKeelixApp = nullptr;
  // DoChores receives this pointer by address and may fill it in, but the lock is released here.
  delete inactiveChoresLock;
}

void CKeelixApp::IKeelixApp() {
  gApplicationThreadId = GetCurrentThreadId();
  // Created before IApplication because AssignUserInactiveChore silently drops a chore while there
  // is no list.
  inactiveChores = std::make_unique<CPtrArray<CChore>>(kInactiveChoreBlock);
  gPanelGrey = kPanelGrey;
  gDialogGrey = kDialogGrey;
  IApplication(kExtraMasters, kReserveSize, kNormalMinimum, kCriticalMinimum);
}

void CKeelixApp::MakeHelpers() {
  // There are no application packages here: the folder chosen for the
  // program (or set by whoever started it in-process) is the home folder.
  plat::FSSpec home;
  plat::SInt32 dirID = 0;
  // Folder id and volume are stored only as a pair, once every step has succeeded; after any
  // failure both keep their earlier values, 0 at first.
  if (!homeFolder.empty() && plat::PathToFSSpec(homeFolder, &home) == plat::noErr &&
      GetFolderID(home, &dirID) == plat::noErr) {
    homeDirID = dirID;
    homeVRefNum = home.vRefNum;
  }
  InitMLTEUseQD(homeFolder);

  struct Wanted {
    short id;
    plat::Cursor* cursor;
  };
  const Wanted cursors[] = {
      {kHandCursorID, &gHandCursor},         {kGrabCursorID, &gGrabCursor},
      {kMultiWaitCursorID, &gMultiWaitCursor}, {kStretchCursorID, &gStretchCursor},
      {kResizeCursorID, &gResizeCursor},     {kQuoteAddCursorID, &gQuoteAddCursor},
      {kSortAscCursorID, &gSortAscCursor},   {kSortDescCursorID, &gSortDescCursor},
      {kOpenLinkCursorID, &gOpenLinkCursor},
  };
  // One missing cursor is enough to report resNotFound; there is no fallback shape.
  for (const Wanted& w : cursors)
    if (!plat::GetCursor(w.id, w.cursor)) FailOSErr(plat::resNotFound);

  CApplication::MakeHelpers();
}

void CKeelixApp::Idle(EventRef event) {
  CApplication::Idle(event);
  DoUserInactive();
  Cicl8Icon::HideAboutText();
}

void CKeelixApp::AssignUserInactiveChore(CChore* chore) {
  // Assigning the same chore twice leaves one entry, so a single cancel is enough to remove it.
  if (inactiveChores && chore && !inactiveChores->Includes(chore)) inactiveChores->Add(chore);
}

void CKeelixApp::CancelUserInactiveChore(CChore* chore) {
  if (inactiveChores && chore) inactiveChores->Remove(chore);
}

void CKeelixApp::DoUserInactive() {
  // With the last action at tick 1,000, tick 19,000 still returns (difference 18,000); tick 19,001
  // is the first to go on.
  if (plat::TickCount() - gLastUserActionTicks <= kUserInactiveTicks) return;
  if (!inactiveChores || inactiveChores->GetNumItems() == 0) return;
  CWindow* front = gDesktop ? gDesktop->GetTopWindow() : nullptr;
  // Both conditions must hold: a wait status alone, or a modal window alone, does not hold the
  // chores back.
  if (gWaiter && front && front->IsModal()) return;
  // A local value, so whatever DoChores makes of the sleep time ends with this call.
  long sleep = cMaxSleepTime;
  CChoreList* chores = inactiveChores.get();
  DoChores(chores, &inactiveChoresLock, &sleep);
}

bool CKeelixApp::GetPropsFileSpec(plat::FSSpec* spec) const {
  CFile* file = propsDoc ? propsDoc->GetFile() : nullptr;
  // On false the caller's spec is left untouched, so the result must be checked before it is used.
  if (!file) return false;
  file->GetFSSpec(spec);
  return true;
}
