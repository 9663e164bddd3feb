#pragma once
// The event dispatcher. Once per turn of the loop it prepares the window
// layer, lets the view under the mouse set the cursor, waits for the next
// event at most gSleepTime ticks and dispatches it by class and kind, or
// runs an idle turn when none came. It installs the Apple-event handlers,
// the object accessor and the object callbacks at start-up.
//
// Apple events reach it only from this program: from the program's own
// sends and from the host's requests (open, quit). There is no channel for
// another process to send one.

#include "framework/core/Toolbox.h"
#include "framework/scripting/ScriptingTypes.h"
#include "framework/views/ViewGlobals.h"
#include "platform/draw/Region.h"

class CWindow;

class CSwitchboard {
 public:
  CSwitchboard();
  CSwitchboard(const CSwitchboard&) = delete;
  CSwitchboard& operator=(const CSwitchboard&) = delete;
  virtual ~CSwitchboard();

  void ISwitchboard() {}
  virtual void InitAppleEvents();
  virtual void InstallEventHandlers();
  virtual void InstallObjectAccessors();
  virtual void InstallCallbacks();
  virtual void InstallCoercionHandlers();
  virtual void InstallEventHandler(OSType eventClass, OSType eventID, plat::AEEventHandlerUPP handler);
  virtual void InstallObjectAccessor(OSType desiredClass, OSType containerType, plat::OSLAccessorUPP accessor);

  virtual void DoMouseDown(EventRef event);
  virtual void DoMouseUp(EventRef event);
  virtual void DoKeyEvent(EventRef event);
  virtual void DoUpdate(CWindow* window);
  virtual void DoActivate(CWindow* window);
  virtual void DoDeactivate(CWindow* window);
  virtual void DoSuspend(EventRef event);
  virtual void DoResume(EventRef event);
  virtual void DoOtherEvent(EventRef event);
  virtual void DoIdle(EventRef event);
  virtual void ProcessThreadEvent(long ticks);
  virtual void ProcessEvent();
  virtual bool GetAnEvent(plat::Event* outEvent);
  virtual void DispatchEvent(EventRef event);
  virtual void DoHighLevelEvent(EventRef event);
  // Keeps windows drawn while the program waits for an Apple-event reply or
  // for interaction; true when the user asked to cancel the wait.
  virtual bool AppleEventIdle(plat::EventRecord* event, long* sleep, plat::RgnHandle* mouseRgn);

  plat::RgnHandle GetMouseRgn() const { return mouseRgn; }

 protected:
  virtual void DoMouseWheel(EventRef event);

  plat::RgnHandle mouseRgn = nullptr;  // owned
};

// The idle procedure handed to interaction requests.
plat::AEIdleUPP AppleEventIdleProc();

// The keyboard event being dispatched; null otherwise.
extern EventRef gKeyDownEvent;
// Ticks of the last key, click, release or wheel turn.
extern plat::UInt32 gLastUserActionTicks;
// gLastMouseDown and gLastMouseUp, written here, live with the views that
// count multi-clicks from them (framework/views/ViewGlobals.h).

// Event kinds the platform sends beside its own names.
constexpr OSType kEventClassSystem = FourCC("cgs ");
constexpr plat::UInt32 kEventSystemIdle = 14;
constexpr plat::UInt32 kEventAppHideAll = 102;
constexpr plat::UInt32 kEventAppShowAll = 103;
