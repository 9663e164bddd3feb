#pragma once
// The application object: one per run, reachable as gApplication. It makes
// the framework's service objects, owns the two chore lists, runs the event
// loop one event at a time, catches every failure raised while an event is
// handled, idles between events, keeps the last undoable task and the memory
// reserve, and handles the application commands. It is the top of the chain
// of command and owns the application's directors.

#include <atomic>
#include <memory>
#include <string_view>

#include "framework/app/CChore.h"
#include "framework/app/CDirectorOwner.h"
#include "framework/scripting/CAppleEventObject.h"

class CAppleEvent;
class CBartender;
class MenuBarLayer;
class CSwitchboard;
class CTask;
class CView;

// Application commands.
constexpr long cmdQuit = 1;
constexpr long cmdNew = 2;
constexpr long cmdOpen = 3;
constexpr long cmdUndo = 16;
constexpr long cmdCut = 18;
constexpr long cmdCopy = 19;
constexpr long cmdPaste = 20;
constexpr long cmdClear = 21;
constexpr long cmdToggleClip = 22;

// String lists the application reads.
constexpr short kUndoStringList = 128;  // 3 the Undo text, 4 the Redo text
constexpr short kUndoText = 3;
constexpr short kRedoText = 4;
constexpr short kMemoryWarningList = 129;  // 1 the reserve warning
constexpr short kClipboardItemList = 200;  // the clipboard command's item: 1 to show the window, 2 to hide it
constexpr short kShowClipboardText = 1;
constexpr short kHideClipboardText = 2;
constexpr short kMemoryWarning = 1;
constexpr short kForeignExceptionMessage = 8;  // of the general error messages

class CApplication : public CDirectorOwner, public CAppleEventObject {
 public:
  CApplication();
  ~CApplication() override;

  void* GetBasedOn(short classId) override;

  // Start-up: the memory reserve, the environment, the chore lists, the
  // error-reporting resources, then the helpers. Raises -108 when the
  // reserve or a needed resource cannot be had.
  void IApplication(short extraMasters, long reserveSize, long normalMinimum, long criticalMinimum);

  virtual void MakeHelpers();
  virtual void MakeDesktop();
  virtual void MakeClipboard();
  virtual void MakeDecorator();
  virtual void MakeSwitchboard();
  virtual void MakeBartender();
  // The bartender of the menu bar the application puts in place when the
  // program installed none, from menu-bar resource `barId`; a program with
  // its own kind of menu bar makes it here. Null (the default) for the
  // framework's own.
  virtual std::unique_ptr<CBartender> NewBartender(short barId);
  virtual void MakeError();
  virtual void SetUpFileParameters();
  virtual void SetUpMenus();
  virtual void ForceClassReferences();
  // A contextual click (the secondary button, or the primary with Control)
  // on `view`, which the view has handled as a press; nothing by default.
  virtual void DispatchMouseButton(EventRef event, CView* view);
  // Makes the error log's window, which then sets itself as the log's sink
  // (LogWindow.h). The framework has no window for it, so by default the
  // log goes to the console and its file.
  virtual void MakeLogWindow() {}
  virtual void UpdateUndo();

  // Scripting.
  virtual CAppleEvent* PackageAppleEvent(const AppleEvent* event, AppleEvent* reply, long refCon);
  void DoAppleEvent(CAppleEvent* event, AEDesc* result) override;
  virtual void DoQuitApplicationEvent(CAppleEvent* event, AEDesc* result);
  virtual void DoOpenOrPrintDocEvent(CAppleEvent* event);
  virtual void DoGetAETEEvent(CAppleEvent* event, AEDesc* result);
  void DoCreateElementEvent(CAppleEvent* event, AEDesc* result) override;
  void DoPropertyGetDataEvent(DescType property, const AEDesc* requestedType, AEDesc* result) override;
  void AccessObject(DescType desiredClass, const AEDesc* container, DescType containerClass, DescType keyForm,
                    const AEDesc* keyData, AEDesc* token) override;
  void GetElementByIndex(DescType desiredClass, long index, AEDesc* token) override;
  long CountObjects(DescType desiredClass) override;
  CAppleEventObject* GetSelection() override;
  virtual void SendAEQuit(OSType saving);
  // A request from outside to end (a signal): nobody may be there to
  // answer, so nothing is asked. What has a file is saved, the rest is
  // closed as it stands (the error log names it), and the loop ends even
  // where something refused to close. A second request meanwhile is
  // ignored.
  virtual void Terminate();
  bool IsTerminating() const { return terminating; }
  void MakeSelfSpecifier(AEDesc* specifier) override;
  // Whether user actions are sent to the application itself as events.
  virtual bool Factoring();
  // Whether the current Apple event (if any) may interact with the user.
  // When `required`, the event manager's refusal is raised.
  virtual bool RequestInteraction(bool required);
  virtual CSwitchboard* GetSwitchboard() { return switchboard; }
  DescType GetClassID() override { return kClassApplication; }
  DescType GetDefaultType() override { return plat::typeObjectSpecifier; }
  // The process's name, as the process list shows it.
  void GetElementName(Str255 name) override;

  // Memory reserve. RequestMemory sets whether the allocation in progress
  // may fail rather than draw on the reserve; CanFail answers the setting.
  virtual void RequestMemory(bool mayFail);
  bool CanFail() const { return canFail; }
  virtual void SetCriticalOperation(bool critical);
  virtual long GrowMemory(long bytesNeeded);
  virtual void MemoryShortage(long bytesNeeded);
  virtual void MemoryReplenished();
  virtual long OutOfMemory(long bytesNeeded);

  // The loop.
  virtual void Run();
  virtual void HandleForeignExceptions();
  virtual void DoRun();
  virtual void ReportException(short code, long message);
  virtual void ShowSplashScreen() {}
  virtual void Process1Event();
  virtual void Preload();
  virtual void StartUpAction(short preloadCount);
  virtual void Idle(EventRef event);
  virtual void Exit() {}
  // Abandons the current event silently.
  [[noreturn]] virtual void JumpToEventLoop();
  virtual short GetPhase() { return phase; }

  // Documents.
  virtual void CreateDocument() {}
  virtual void OpenDocument(plat::FSSpec* spec, OSType fileType);
  // The open dialog with the application's file types; false when the
  // user cancels. Raises -1708 when no interaction is allowed.
  virtual bool ChooseFile(plat::FSSpec* outSpec, OSType* outType);

  // A worker thread's failure, as that thread hands it over (its text cut
  // to 255 bytes): an entry in the error log and an alert at the next idle
  // turn. Called on the worker's thread.
  virtual void ThreadFailed(std::string_view text);

  // Chores; the assignments may be made from any thread.
  virtual void AssignIdleChore(CChore* chore);
  virtual void CancelIdleChore(CChore* chore);
  virtual void AssignUrgentChore(CChore* chore);

  // Chain of command.
  void NotifyClean(CTask* task) override;
  void DoKeyDown(char, unsigned char, EventRef) override {}
  void DoAutoKey(char, unsigned char, EventRef) override {}
  void DoKeyUp(char, unsigned char, EventRef) override {}
  void DoCommand(long command) override;
  void UpdateMenus() override;
  void AddDirector(CDirector* director) override;
  void RemoveDirector(CDirector* director) override;
  void Suspend() override;
  void Resume() override;
  bool Quit() override;

  bool IsRunning() const { return running; }
  // The file types documents may be saved as: -1 any type, 0 none.
  short GetFileTypeCount() const { return fileTypeCount; }
  const OSType* GetFileTypes() const { return fileTypes; }
  static constexpr short kMaxFileTypes = 16;
  CDirector* GetLastDirector() const { return lastDirector; }
  CTask* GetLastTask() const { return lastTask; }
  bool IsReserveShort() const { return reserveShort; }
  Handle GetReserve() const { return reserve; }
  CChoreList* GetIdleChores() const { return idleChores; }
  CChoreList* GetUrgentChores() const { return urgentChores; }

  static constexpr long cMaxSleepTime = 600;
  // This process, as events sent to the program itself address it.
  static AEDesc selfPsnDesc;
  static constexpr DescType kClassApplication = FourCC("capp");

 protected:
  // The largest block the memory manager could still provide. The platform
  // sets no limit of its own; a port that has one answers it here.
  virtual long MaxMem();
  // Regrows the reserve after a shortage; warns once when it cannot.
  void ReplenishReserve();
  void RunUrgentChores();
  void InspectSystem();
  void RequireResources();

  CSwitchboard* switchboard = nullptr;
  CChoreList* idleChores = nullptr;    // chores owned by whoever assigned them
  CChoreList* urgentChores = nullptr;  // chores owned by the list
  std::atomic<bool> urgentChoresPending = false;
  bool running = true;
  bool terminating = false;
  short phase = 0;
  long reserveSize = 0;
  long normalMinimum = 0;
  long criticalMinimum = 0;
  long reserveLent = 0;
  Handle reserve = nullptr;
  bool reserveShort = false;
  bool reserveAlertShown = false;
  bool canFail = false;
  bool criticalOperation = false;
  bool newDocOnOpen = true;
  // The types the program opens, in its order (SetUpFileParameters).
  void SetFileTypes(const OSType* types, short count);
  short fileTypeCount = -1;
  OSType fileTypes[kMaxFileTypes] = {FourCC("????")};
  CTask* lastTask = nullptr;  // owned
  bool lastTaskUndone = false;
  short appResFile = 0;
  long factoringMode = 1;
  bool recording = false;
  CDirector* lastDirector = nullptr;  // not owned

 private:
  bool madeError = false;  // gError is this application's to delete
  // The desktop and menu bar the framework puts in place when the program
  // did not install its own before making the application.
  bool installedWindowLayer = false;
  std::unique_ptr<MenuBarLayer> ownMenuBar;
};

extern CApplication* gApplication;

// The free form the allocation wrappers call.
void SetCriticalOperation(bool critical);
// The memory manager's grow-zone hook.
long GrowZoneFunc(long bytesNeeded);

constexpr short kPhaseBeforeLoop = 0;
constexpr short kPhaseRunning = 1;
constexpr short kPhaseAfterLoop = 2;
