#include "framework/app/CApplication.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "framework/app/AppGlobals.h"
#include "framework/app/CDirector.h"
#include "framework/app/CIdleAlert.h"
#include "framework/app/CSwitchboard.h"
#include "framework/app/ClassIdsApp.h"
#include "framework/app/MenuBarLayer.h"
#include "framework/app/WindowLayer.h"
#include "framework/core/Allocation.h"
#include "framework/core/CError.h"
#include "framework/core/CTask.h"
#include "framework/core/ErrorAlert.h"
#include "framework/core/Failures.h"
#include "framework/core/LogWindow.h"
#include "framework/documents/CDocument.h"
#include "framework/documents/DocumentClassIds.h"
#include "framework/menus/BartenderLayer.h"
#include "framework/scripting/CAppleEvent.h"
#include "framework/windows/DesktopWindowLayer.h"
#include "platform/appleevents/AEManager.h"
#include "platform/appleevents/Processes.h"
#include "platform/cursors/Cursors.h"
#include "platform/dialogs/RunAnswers.h"
#include "platform/dialogs/StandardFile.h"
#include "platform/files/Files.h"
#include "platform/memory/Memory.h"
#include "platform/resources/Resources.h"
#include "platform/sound/Beep.h"

using namespace plat;

AEDesc CApplication::selfPsnDesc;

SystemEnvironment gSystem;
bool gInBackground = false;
OSType gSignature = FourCC("????");
bool gInEnvironment = false;
Cursor gIBeamCursor;
Cursor gWatchCursor;

bool SystemHas(short bit) { return (gSystem.flags >> bit) & 1; }

namespace {

constexpr short kChoreBlockSize = 3;
constexpr SInt16 kBackgroundBeepTicks = 3;
constexpr short kFailForeign = paramErr;  // -50
constexpr long kInteractionTimeout = 0x7FFFFFFF;
// The system version the window restacking of Resume and the entry point
// go by; this platform behaves as the newest the framework knows.
constexpr short kSystemVersion = 0x1049;
constexpr short kShowDesktopAfterVersion = 0x103F;
constexpr short kFirstMenu = 1;
constexpr short kMenuBarId = 1;

struct RequiredResource {
  OSType type;
  short id;
};
// What reporting an error needs, in the order they are checked.
constexpr RequiredResource kErrorResources[] = {
    {FourCC("STR "), kGeneralErrorText}, {FourCC("STR#"), kGeneralErrorList}, {FourCC("STR#"), kMemoryWarningList},
    {FourCC("ALRT"), kPostAlertId},      {FourCC("ALRT"), kErrorAlertOutsideLoop}, {FourCC("ALRT"), kErrorAlertInLoop},
};

// The menu bar the application puts in place when the program installed
// none: the application chooses its kind of bartender.
class ApplicationMenuBar : public BartenderLayer {
 public:
  explicit ApplicationMenuBar(CApplication* app) : app(app) {}

 protected:
  std::unique_ptr<CBartender> NewBartender(short barId) override {
    if (std::unique_ptr<CBartender> made = app->NewBartender(barId)) return made;
    return BartenderLayer::NewBartender(barId);
  }

 private:
  CApplication* app;
};

}  // namespace

// ---- life ----

CApplication::CApplication() : CDirectorOwner(nullptr), CAppleEventObject(false) {
  gApplication = this;
  // The framework's own desktop and menu bar, unless the program put others
  // in place first.
  if (!WindowLayerInstalled()) {
    InstallDesktopWindowLayer();
    installedWindowLayer = true;
  }
  if (!MenuBarLayerInstalled()) {
    ownMenuBar = std::make_unique<ApplicationMenuBar>(this);
    SetMenuBarLayer(ownMenuBar.get());
  }
  gSleepTime = 0;
  gInBackground = false;
  gSignature = FourCC("????");
  gGopher = this;
  gInEnvironment = false;
  SetCursorID(kArrowCursor);
  // The lists exist from the start so that a chore assigned early, even
  // from another thread, has somewhere to go.
  idleChores = new CChoreList(kChoreBlockSize);
  urgentChores = new CChoreList(kChoreBlockSize);
}

CApplication::~CApplication() {
  DeleteDirectors();
  lastDirector = nullptr;
  delete lastTask;
  lastTask = nullptr;
  delete switchboard;
  switchboard = nullptr;
  ThreadLock(&gItsUrgentChores);
  while (urgentChores->GetNumItems() > 0) {
    CChore* chore = urgentChores->LastItem();
    urgentChores->DeleteItem(urgentChores->GetNumItems());
    delete chore;
  }
  delete urgentChores;
  urgentChores = nullptr;
  ThreadUnlock(&gItsUrgentChores);
  ThreadLock(&gItsIdleChores);
  delete idleChores;  // idle chores belong to whoever assigned them
  idleChores = nullptr;
  ThreadUnlock(&gItsIdleChores);
  DisposeHandle(reserve);
  reserve = nullptr;
  if (madeError) {
    delete gError;
    gError = nullptr;
  }
  if (gGopher == this) gGopher = nullptr;
  // The windows went with their directors; what is left of the desktop goes
  // with the layers the application put in place.
  if (installedWindowLayer) RemoveDesktopWindowLayer();
  if (ownMenuBar) {
    SetMenuBarLayer(nullptr);
    ownMenuBar.reset();
  }
  gApplication = nullptr;
}

void* CApplication::GetBasedOn(short classId) {
  if (classId == kClassCApplication) return this;
  if (void* p = CDirectorOwner::GetBasedOn(classId)) return p;
  return CAppleEventObject::GetBasedOn(classId);
}

// ---- start-up ----

void CApplication::IApplication(short extraMasters, long aReserveSize, long aNormalMinimum, long aCriticalMinimum) {
  (void)extraMasters;  // the platform's blocks need no preallocated master pointers
  reserveSize = aReserveSize;
  normalMinimum = aNormalMinimum;
  criticalMinimum = aCriticalMinimum;
  reserveLent = 0;
  reserveShort = reserveAlertShown = canFail = criticalOperation = false;
  reserve = NewHandleCanFail(reserveSize);
  FailNIL(reserve);

  InspectSystem();
  gInEnvironment = false;

  // The text and wait cursors: without them the program could not show
  // what it is doing.
  if (!GetCursor(kIBeamCursor, &gIBeamCursor) || !GetCursor(kWatchCursor, &gWatchCursor)) Fail(kFailMemFull);

  if (SystemHas(kSysAppleEvents) && selfPsnDesc.descriptorType == typeNull) {
    const ProcessSerialNumber self{0, kCurrentProcess};
    FailOSErr(AECreateDesc(typeProcessSerialNumber, &self, sizeof self, &selfPsnDesc));
  }
  MakeHelpers();
}

void CApplication::InspectSystem() {
  // Of the environment flags only the Apple-event bit and the version are
  // read anywhere; the rest say what every machine this runs on has.
  constexpr short kAlways = (1 << 0) | (1 << 1) | (1 << 2) | (1 << 7) | (1 << 10);
  gSystem.flags = kAlways | (1 << kSysAppleEvents);
  gSystem.scripts = 1;
  gSystem.version = kSystemVersion;
}

void CApplication::RequireResources() {
  for (const RequiredResource& r : kErrorResources)
    if (!GetResource(r.type, r.id)) Failure(kFailMemFull, 0);
}

void CApplication::MakeHelpers() {
  RequireResources();
  MakeSwitchboard();
  MakeError();
  MakeDesktop();
  MakeClipboard();
  MakeDecorator();
  SetUpFileParameters();
  ForceClassReferences();
  SetUpMenus();
}

void CApplication::MakeSwitchboard() {
  switchboard = new CSwitchboard;
  switchboard->InitAppleEvents();
}

void CApplication::MakeError() {
  if (gError) return;
  gError = new CError;
  madeError = true;
}

void CApplication::MakeDesktop() { TheWindowLayer().MakeDesktop(); }
void CApplication::MakeClipboard() { TheWindowLayer().MakeClipboard(); }
void CApplication::MakeDecorator() { TheWindowLayer().MakeDecorator(); }
void CApplication::MakeBartender() { TheMenuBarLayer().MakeBartender(kMenuBarId); }
std::unique_ptr<CBartender> CApplication::NewBartender(short) { return nullptr; }

void CApplication::SetUpFileParameters() {
  fileTypeCount = -1;
  fileTypes[0] = FourCC("????");
}

void CApplication::SetFileTypes(const OSType* types, short count) {
  fileTypeCount = std::clamp<short>(count, 0, kMaxFileTypes);
  std::copy(types, types + fileTypeCount, fileTypes);
}

void CApplication::ForceClassReferences() {}

void CApplication::SetUpMenus() {
  MakeBartender();
  TheMenuBarLayer().SetDimOption(kFirstMenu, 0);
}

void CApplication::DispatchMouseButton(EventRef, CView*) {}

void CApplication::Preload() { StartUpAction(0); }

void CApplication::StartUpAction(short preloadCount) {
  // Clicks made while the program was starting landed on a screen not yet
  // drawn and are dropped. Keys are kept: the host passes on only keys
  // typed into the program's own window, and a shortcut pressed as soon as
  // the window showed (Ctrl+Q, say) must not be lost. The host's requests
  // (activation, quit, opened files) are kept too.
  std::vector<Event> kept;
  Event e;
  while (PendingEventCount() > 0 && ReceiveNextEvent(e, 0))
    if (e.eventClass != kEventClassMouse) kept.push_back(e);
  for (const Event& k : kept) PostEvent(k);
  if (!SystemHas(kSysAppleEvents) && preloadCount == 0 && newDocOnOpen && gGopher) gGopher->DoCommand(cmdNew);
}

// ---- the loop ----

void CApplication::Run() {
  while (running) HandleForeignExceptions();
}

void CApplication::HandleForeignExceptions() {
  try {
    DoRun();
  } catch (const CException& e) {
    // Only a report that itself failed gets here; the loop goes on.
    (void)e;
  } catch (...) {
    ReportException(kFailForeign, SpecifyMsg(0, kForeignExceptionMessage));
    TheMenuBarLayer().HiliteMenu(0);
  }
}

void CApplication::DoRun() {
  if (phase == kPhaseBeforeLoop) {
    try {
      if (!switchboard) MakeHelpers();
      ShowSplashScreen();
      Preload();
      running = true;
    } catch (const CException& e) {
      if (e.Code() != kFailCancelled) ReportException(e.Code(), e.message);
      TheMenuBarLayer().HiliteMenu(0);
    }
    phase = kPhaseRunning;
  }
  while (running) {
    try {
      Process1Event();
    } catch (const CException& e) {
      if (e.Code() != kFailCancelled) ReportException(e.Code(), e.message);
      TheMenuBarLayer().HiliteMenu(0);
    }
  }
  phase = kPhaseAfterLoop;
}

void CApplication::ReportException(short code, long message) {
  if (gInBackground) SysBeep(kBackgroundBeepTicks);
  else ErrorAlert(code, message);
}

void CApplication::JumpToEventLoop() { Failure(kFailCancelled, 0); }

void CApplication::Process1Event() {
  if (switchboard) switchboard->ProcessEvent();
  SetCriticalOperation(false);
  reserveLent = 0;
  gLastError = 0;
  gLastMessage = 0;
  if (urgentChoresPending) RunUrgentChores();
  TheWindowLayer().ForceNextPrepare();
}

void CApplication::RunUrgentChores() {
  // Performed from a copy taken under the lock, so other threads may add
  // chores meanwhile; those run after the next event. Each chore leaves the
  // list before it runs, so a failing one is deleted like the rest and the
  // ones before it never run twice.
  std::vector<CChore*> snapshot;
  ThreadLock(&gItsUrgentChores);
  urgentChoresPending = false;
  for (long i = 1, n = urgentChores->GetNumItems(); i <= n; ++i) snapshot.push_back(urgentChores->NthItem(i));
  ThreadUnlock(&gItsUrgentChores);

  for (CChore* chore : snapshot) {
    ThreadLock(&gItsUrgentChores);
    const bool listed = urgentChores->Includes(chore);
    if (listed) urgentChores->Remove(chore);
    ThreadUnlock(&gItsUrgentChores);
    if (!listed) continue;
    std::unique_ptr<CChore> owned(chore);
    long sleep = kChoreNoSleepLimit;
    gProcessingChores = true;
    try {
      chore->Perform(&sleep);
    } catch (...) {
      gProcessingChores = false;
      ThreadLock(&gItsUrgentChores);
      if (urgentChores->GetNumItems() > 0) urgentChoresPending = true;
      ThreadUnlock(&gItsUrgentChores);
      throw;
    }
    gProcessingChores = false;
  }
}

void CApplication::Idle(EventRef) {
  if (reserveShort) ReplenishReserve();
  long sleep = cMaxSleepTime;
  for (CBureaucrat* b = gGopher; b; b = b->GetSupervisor()) {
    long own = kChoreNoSleepLimit;
    b->Dawdle(&own);
    if (own < sleep) sleep = own;
  }
  ThreadLock(&gItsIdleChores);
  const bool any = idleChores->GetNumItems() > 0;
  ThreadUnlock(&gItsIdleChores);
  if (any) DoChores(idleChores, &gItsIdleChores, &sleep);
  gSleepTime = sleep;
}

// ---- chores ----

void CApplication::AssignIdleChore(CChore* chore) {
  ThreadLock(&gItsIdleChores);
  idleChores->Add(chore);
  gSleepTime = 0;
  ThreadUnlock(&gItsIdleChores);
}

void CApplication::CancelIdleChore(CChore* chore) {
  ThreadLock(&gItsIdleChores);
  idleChores->Remove(chore);
  ThreadUnlock(&gItsIdleChores);
}

void CApplication::AssignUrgentChore(CChore* chore) {
  ThreadLock(&gItsUrgentChores);
  urgentChores->Add(chore);
  ThreadUnlock(&gItsUrgentChores);
  urgentChoresPending = true;
}

void CApplication::ThreadFailed(std::string_view text) {
  LogWindowError(text);
  const std::string shown(text);
  new CIdleAlert(shown.c_str());  // assigns itself and goes once shown
}

// ---- commands ----

void CApplication::DoCommand(long command) {
  switch (command) {
    case cmdQuit:
      if (Factoring()) SendAEQuit(kSaveAsk);
      else Quit();
      break;
    case cmdNew:
      if (Factoring()) SendCreateElementToThis(kClassDocument);
      else CreateDocument();
      break;
    case cmdOpen: {
      FSSpec spec{};
      OSType type = 0;
      if (!ChooseFile(&spec, &type)) break;
      SetCursorID(kWatchCursor);
      OpenDocument(&spec, type);
      // The document is open already; the event only tells a recorder.
      if (Factoring() && lastDirector)
        if (auto* doc = static_cast<CDocument*>(lastDirector->GetBasedOn(kClassCDocument)))
          doc->SendOpen(kRecordOnly | kAENeverInteract);
      break;
    }
    case cmdUndo:
      if (lastTask) {
        if (lastTaskUndone) lastTask->Redo();
        else lastTask->Undo();
        if (gGopher) gGopher->ToggleChanged();
        lastTaskUndone = !lastTaskUndone;
      }
      break;
    case cmdToggleClip:
      TheWindowLayer().ToggleClipboard();
      break;
    default:
      break;  // the end of the chain of command
  }
}

void CApplication::UpdateMenus() {
  WindowLayer& windows = TheWindowLayer();
  MenuBarLayer& menus = TheMenuBarLayer();
  CWindow* top = windows.TopWindow();
  const bool modal = top && windows.IsModal(top);
  menus.EnableCommand(cmdQuit);
  if (gInBackground) {
    for (long c : {cmdClose, cmdUndo, cmdCut, cmdCopy, cmdPaste, cmdClear}) menus.EnableCommand(c);
  } else if (!modal) {
    menus.EnableCommand(cmdToggleClip);
  }
  // The item says what choosing it does.
  if (const std::string clip =
          plat::IndString(kClipboardItemList, windows.ClipboardShown() ? kHideClipboardText : kShowClipboardText);
      !clip.empty())
    menus.SetCommandText(cmdToggleClip, clip);
  if (!modal && !reserveShort) {
    menus.EnableCommand(cmdNew);
    menus.EnableCommand(cmdOpen);
  }
  menus.SetCommandText(cmdUndo, plat::IndString(kUndoStringList, kUndoText));
  if (lastTask && gGopher && gGopher->IsTaskWindowInFront()) {
    menus.EnableCommand(cmdUndo);
    UpdateUndo();
  }
}

void CApplication::UpdateUndo() {
  std::string text;
  if (active && lastTask) {
    text = plat::IndString(kUndoStringList, lastTaskUndone ? kRedoText : kUndoText) +
           plat::IndString(kTaskNameList, lastTask->GetNameIndex());
  } else {
    text = plat::IndString(kUndoStringList, kUndoText);
  }
  TheMenuBarLayer().SetCommandText(cmdUndo, text);
}

void CApplication::NotifyClean(CTask* task) {
  if (lastTask != task) delete lastTask;
  lastTask = task;
  lastTaskUndone = false;
}

void CApplication::AddDirector(CDirector* director) {
  CDirectorOwner::AddDirector(director);
  lastDirector = director;
}

void CApplication::RemoveDirector(CDirector* director) {
  CDirectorOwner::RemoveDirector(director);
  // The last director added is remembered only while it lives.
  if (director == lastDirector) lastDirector = nullptr;
}

void CApplication::Suspend() {
  if (gInBackground) return;
  CDirectorOwner::Suspend();
  gInBackground = true;
  BecomeGopher(true);
}

void CApplication::Resume() {
  WindowLayer& windows = TheWindowLayer();
  windows.ForceNextPrepare();
  if (!gInBackground) return;
  gInBackground = false;
  CDirectorOwner::Resume();
  CWindow* front = windows.RestackVisibleWindows();
  if (gSystem.version > kShowDesktopAfterVersion) windows.Show();
  if (front) {
    windows.Deactivate(front);
    windows.Select(front);
    windows.Activate(front);
  }
}

bool CApplication::Quit() {
  WindowLayer& windows = TheWindowLayer();
  running = false;
  // Windows whose director agreed and only put them away (the clipboard's):
  // they go with the application.
  std::vector<CWindow*> putAway;
  auto listed = [&windows](CWindow* w) {
    for (CWindow* each : windows.Windows())
      if (each == w) return true;
    return false;
  };
  for (;;) {
    // The frontmost window that a director manages and that is still to be
    // asked.
    CWindow* top = nullptr;
    CDirector* director = nullptr;
    for (CWindow* w : windows.Windows()) {
      if (std::find(putAway.begin(), putAway.end(), w) != putAway.end()) continue;
      CBureaucrat* supervisor = windows.SupervisorOf(w);
      director = supervisor ? static_cast<CDirector*>(supervisor->GetBasedOn(kClassCDirector)) : nullptr;
      if (director) {
        top = w;
        break;
      }
    }
    if (!top) return true;
    bool agreed = false;
    try {
      agreed = director->Quit();
    } catch (...) {
      // A director that could not even ask (no interaction allowed, say)
      // has not agreed: the loop must go on, or its changes are lost.
      running = true;
      throw;
    }
    // A director that said yes but kept its window showing (a modal dialog
    // in its own loop) would be asked again forever: that counts as a
    // refusal. One that hid it has put it away.
    if (agreed && listed(top) && !windows.IsVisible(top)) {
      putAway.push_back(top);
      continue;
    }
    if (!agreed || listed(top)) {
      running = true;
      return false;
    }
  }
}

// ---- scripting ----

CAppleEvent* CApplication::PackageAppleEvent(const AppleEvent* event, AppleEvent* reply, long refCon) {
  return new CAppleEvent(event, reply, refCon);
}

// DoAppleEvent and the events the application answers are with the
// scripting of the application (framework/scripting/CApplicationEvents.cpp).

void CApplication::SendAEQuit(OSType saving) {
  DescHolder event;
  MakeEventToThis(kAERequiredSuite, kAEQuitApplication, false, event.ptr());
  FailOSErr(AEPutParamPtr(event.ptr(), keyAESaveOptions, typeEnumerated, &saving, sizeof saving));
  SendEventNoReply(event.ptr(), kAEAlwaysInteract);
}

void CApplication::Terminate() {
  if (terminating) return;
  terminating = true;
  CDocument::SetUnattended(true);
  // A question that comes all the same (a failure's alert) takes its
  // default answer at once rather than waiting for nobody.
  InstallRunAnswers({});
  try {
    Quit();
  } catch (const CException& e) {
    LogWindowError("Quitting on a request to end met error " + std::to_string(e.Code()) + "; the program ends.");
  }
  CDocument::SetUnattended(false);
  running = false;
}

void CApplication::MakeSelfSpecifier(AEDesc* specifier) { AEInitializeDesc(specifier); }

bool CApplication::Factoring() {
  // Never while an Apple event is being handled: the event itself is what
  // a recorder takes down.
  if (CAppleEvent::currentEvent) return false;
  return factoringMode == 2 || (factoringMode == 1 && recording);
}

bool CApplication::RequestInteraction(bool required) {
  CAppleEvent* event = CAppleEvent::currentEvent;
  if (!event) return true;
  // The event manager is asked first: it knows whether the sender may be
  // interrupted at all, and its refusal says why.
  if (const OSErr err = event->RequestInteraction(kInteractionTimeout); err != noErr) {
    if (required) FailOSErr(err);
    return false;
  }
  return event->InteractionPermitted(required);
}

// ---- documents ----

void CApplication::OpenDocument(FSSpec*, OSType) {}

bool CApplication::ChooseFile(FSSpec* outSpec, OSType* outType) {
  if (!RequestInteraction(true)) FailEvent();
  std::vector<OSType> types;  // none: every file
  for (short i = 0; i < fileTypeCount && i < short(std::size(fileTypes)); ++i) types.push_back(fileTypes[i]);
  NavDialogOptions options;
  NavReplyRecord reply;
  const OSErr err = NavGetFile(options, types, nullptr, &reply);
  if (err == userCanceledErr || (err == noErr && (!reply.validRecord || reply.selection.empty()))) return false;
  FailOSErr(err);
  FInfo info;
  FailOSErr(FSpGetFInfo(reply.selection.front(), &info));
  *outSpec = reply.selection.front();
  *outType = info.fdType;
  return true;
}

// ---- memory reserve ----

void CApplication::RequestMemory(bool mayFail) { canFail = mayFail; }
void CApplication::SetCriticalOperation(bool critical) { criticalOperation = critical; }
void CApplication::MemoryShortage(long) {}
void CApplication::MemoryReplenished() {}
long CApplication::OutOfMemory(long) { return 0; }
long CApplication::MaxMem() { return kMaxBlockSize; }

long CApplication::GrowMemory(long bytesNeeded) {
  MemoryShortage(bytesNeeded);
  const long shortfall = bytesNeeded - MaxMem();
  if (shortfall <= 0) return 1;
  if (reserve) {
    const long remaining = long(GetHandleSize(reserve)) - shortfall;
    const long limit = criticalOperation ? criticalMinimum : normalMinimum;
    auto drawOn = [this, remaining] {
      SetHandleSize(reserve, remaining);
      gSleepTime = 0;
      reserveShort = true;
      return 1L;
    };
    if (remaining + reserveLent >= limit) return drawOn();
    if (canFail) return 0;
    if (remaining >= 0) return drawOn();
  }
  if (canFail) return 0;
  return OutOfMemory(bytesNeeded);
}

void CApplication::ReplenishReserve() {
  const long current = reserve ? long(GetHandleSize(reserve)) : 0;
  if (MaxMem() >= reserveSize - current) {
    DisposeHandle(reserve);
    reserve = NewHandleCanFail(reserveSize);
    if (reserve) {
      reserveShort = false;
      reserveAlertShown = false;
      MemoryReplenished();
    } else {
      reserve = NewHandleCanFail(current);
    }
  }
  if (reserveShort && !reserveAlertShown) {
    reserveAlertShown = true;
    if (gError) gError->PostAlert(kMemoryWarningList, kMemoryWarning);
  }
}

void SetCriticalOperation(bool critical) {
  if (gApplication) gApplication->SetCriticalOperation(critical);
}

long GrowZoneFunc(long bytesNeeded) { return gApplication ? gApplication->GrowMemory(bytesNeeded) : 0; }
