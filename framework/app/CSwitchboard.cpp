/*
 * Runs the application's event loop one turn at a time and routes what arrives. ProcessEvent
 * prepares the windows, waits up to gSleepTime and passes either an event to DispatchEvent or an
 * empty turn to DoIdle. DispatchEvent sorts by class and kind and hands the work to the window
 * layer, the application or the current target, gGopher. While an Apple event waits for its
 * answer, AppleEventIdle does a smaller version of the same turn. InitAppleEvents installs the
 * handlers and accessors through which scripting events enter.
 */
#include "framework/app/CSwitchboard.h"

#include "framework/app/AppGlobals.h"
#include "framework/app/CApplication.h"
#include "framework/app/MenuBarLayer.h"
#include "framework/app/WindowLayer.h"
#include "framework/core/EventHelpers.h"
#include "framework/core/Failures.h"
#include "framework/scripting/CAppleEventObject.h"
#include "framework/scripting/GenericHandlers.h"
#include "platform/clock/Ticks.h"
#include "platform/events/Termination.h"
#include "platform/menus/Menus.h"
#include "platform/windows/Windows.h"

using namespace plat;

EventRef gKeyDownEvent = nullptr;
UInt32 gLastUserActionTicks = 0;

namespace {

// A menu choice packs the menu in the high 16 bits and the item in the low 16, so a result above
// this floor names a menu of at least 1. Menu 2, item 3 is 131075: shifting gives 2 and masking
// gives 3.
constexpr long kMenuItemResultFloor = 65535;
constexpr unsigned char kF10KeyCode = 0x6D;
constexpr UInt32 kThreadEventKind = FourCC("text");

struct HandlerRoute {
  OSType eventClass;
  OSType eventID;
  AEEventHandlerUPP handler;
};

// In installation order.
const HandlerRoute kRoutes[] = {
    {FourCC("aevt"), FourCC("oapp"), GenericAppHandler},
    {FourCC("aevt"), FourCC("odoc"), GenericAppHandler},
    {FourCC("aevt"), FourCC("pdoc"), GenericNoResultHandler},
    {FourCC("aevt"), FourCC("quit"), GenericAppHandler},
    {FourCC("core"), FourCC("clon"), GenericResultHandler},
    {FourCC("core"), FourCC("cnte"), GenericResultHandler},
    {FourCC("core"), FourCC("getd"), GenericResultHandler},
    {FourCC("core"), FourCC("dsiz"), GenericResultHandler},
    {FourCC("core"), FourCC("move"), GenericResultHandler},
    {FourCC("core"), FourCC("setd"), GenericResultHandler},
    {FourCC("core"), FourCC("clos"), GenericNoResultHandler},
    {FourCC("core"), FourCC("delo"), GenericNoResultHandler},
    {FourCC("core"), FourCC("save"), GenericNoResultHandler},
    {FourCC("core"), FourCC("crel"), GenericInsertionHandler},
    {FourCC("core"), FourCC("doex"), GenericAppHandler},
    {FourCC("aevt"), FourCC("rec1"), GenericAppHandler},
    {FourCC("aevt"), FourCC("rec0"), GenericAppHandler},
    {FourCC("aevt"), FourCC("obit"), GenericAppHandler},
    {FourCC("misc"), FourCC("begi"), GenericAppHandler},
    {FourCC("misc"), FourCC("dosc"), GenericAppHandler},
    {FourCC("misc"), FourCC("endt"), GenericAppHandler},
    {FourCC("misc"), FourCC("isun"), GenericAppHandler},
    {FourCC("misc"), FourCC("ttrm"), GenericAppHandler},
    {FourCC("misc"), FourCC("copy"), GenericGopherHandler},
    {FourCC("misc"), FourCC("cut "), GenericGopherHandler},
    {FourCC("misc"), FourCC("past"), GenericGopherHandler},
    {FourCC("misc"), FourCC("redo"), GenericGopherHandler},
    {FourCC("misc"), FourCC("undo"), GenericGopherHandler},
    {FourCC("misc"), FourCC("rvrt"), GenericNoResultHandler},
    {FourCC("ascr"), FourCC("gdte"), GenericAppHandler},
};

// A plain function, because the callback carries no object; it finds the switchboard through
// gApplication. Without either it answers false, which lets the wait go on.
Boolean sAppleEventIdleProc(EventRecord* event, long* sleep, RgnHandle* mouseRgn) {
  if (!gApplication || !gApplication->GetSwitchboard()) return false;
  return gApplication->GetSwitchboard()->AppleEventIdle(event, sleep, mouseRgn);
}

}  // namespace

AEIdleUPP AppleEventIdleProc() { return NewAEIdleUPP(&sAppleEventIdleProc); }

CSwitchboard::CSwitchboard() {
  // Owned by the switchboard and released in the destructor. AppleEventIdle lends it to the
  // caller.
  mouseRgn = NewRgn();
  FailNIL(mouseRgn);
}

CSwitchboard::~CSwitchboard() { DisposeRgn(mouseRgn); }

// Does nothing on a system without Apple events. The object support is initialised before the
// accessors and callbacks that depend on it are installed, and a failed step stops the ones after
// it.
void CSwitchboard::InitAppleEvents() {
  if (!SystemHas(kSysAppleEvents)) return;
  FailOSErr(AEObjectInit());
  FailOSErr(AESetInteractionAllowed(kAEInteractWithAll));
  InstallEventHandlers();
  InstallObjectAccessors();
  InstallCallbacks();
  InstallCoercionHandlers();
}

void CSwitchboard::InstallEventHandler(OSType eventClass, OSType eventID, AEEventHandlerUPP handler) {
  // The final false puts the handler in the application's own table, not the system-wide one; the
  // 0 is the reference value, which goes unused.
  FailOSErr(AEInstallEventHandler(eventClass, eventID, handler, 0, false));
}

void CSwitchboard::InstallObjectAccessor(OSType desiredClass, OSType containerType, OSLAccessorUPP accessor) {
  FailOSErr(AEInstallObjectAccessor(desiredClass, containerType, accessor, 0, false));
}

void CSwitchboard::InstallEventHandlers() {
  for (const HandlerRoute& r : kRoutes) InstallEventHandler(r.eventClass, r.eventID, r.handler);
}

void CSwitchboard::InstallObjectAccessors() {
  // One wildcard entry covers every pair of desired class and container, so the choice between
  // them is left to MyAccessObject.
  InstallObjectAccessor(typeWildCard, typeWildCard, &CAppleEventObject::MyAccessObject);
}

void CSwitchboard::InstallCallbacks() {
  // The null stands in the place of the callback that disposes of tokens, so none is registered.
  FailOSErr(AESetObjectCallbacks(&CAppleEventObject::MyCompareObjects, &CAppleEventObject::MyCountObjects, nullptr,
                                 &CAppleEventObject::MyGetMarkToken, &CAppleEventObject::MyMarkObject,
                                 &CAppleEventObject::MyAdjustMarks, &CAppleEventObject::MyGetErrDesc));
}

void CSwitchboard::InstallCoercionHandlers() {}

// ---- the turn ----

void CSwitchboard::ProcessEvent() {
  WindowLayer& windows = TheWindowLayer();
  windows.Prepare();
  Point where;
  GetGlobalMouse(&where);
  // Done on each turn from the present mouse position, so the cursor is also right when windows
  // changed under a mouse that did not move.
  windows.DispatchCursor(where);
  Event event;
  // One event is handled per turn, and the idle work runs here only when the wait brought none.
  if (GetAnEvent(&event)) DispatchEvent(&event);
  else DoIdle(nullptr);
}

bool CSwitchboard::GetAnEvent(Event* outEvent) {
  // The wait is never shorter than a millisecond; the platform sees to that.
  return ReceiveNextEvent(*outEvent, UInt32(gSleepTime));
}

// A turn that waits for the thread event, with the caller's ticks in place of gSleepTime. Unlike
// ProcessEvent it neither prepares the windows nor sets the cursor first.
void CSwitchboard::ProcessThreadEvent(long ticks) {
  Event event;
  if (ReceiveNextEventOf(event, {{kEventClassControl, kThreadEventKind}, {0, 0}}, UInt32(ticks)))
    DispatchEvent(&event);
  else DoIdle(nullptr);
}

void CSwitchboard::DispatchEvent(EventRef event) {
  WindowLayer& windows = TheWindowLayer();
  const OSType eventClass = event->eventClass;
  const UInt32 kind = event->kind;

  // The class is tested first, since a kind has meaning only within its class. Unlisted kinds of a
  // known class are dropped, while unknown classes go to DoOtherEvent.
  if (eventClass == kEventClassAppleEvent) {
    if (kind == kEventAppleEvent) DoHighLevelEvent(event);
  } else if (eventClass == kEventClassApplication) {
    switch (kind) {
      case kEventAppActivated:
        DoResume(event);
        break;
      case kEventAppDeactivated:
        DoSuspend(event);
        break;
      case kEventAppQuit:
        // The host's quit (its window's close button, the desktop's own
        // quit) is the user's Quit command.
        if (gApplication) gApplication->DoCommand(cmdQuit);
        break;
      case kEventAppTerminate:
        if (gApplication) gApplication->Terminate();
        break;
      case kEventAppHideAll:
        windows.Hide();
        break;
      case kEventAppShowAll:
        windows.Show();
        break;
      default:
        break;
    }
  } else if (eventClass == kEventClassSystem) {
    if (kind == kEventSystemIdle) DoIdle(event);
  } else if (eventClass == kEventClassMouse) {
    // The standard handling sees the event before the switch below does; wheel events skip it.
    if (kind != kEventMouseWheelMoved) windows.StandardMouseHandling(event);
    switch (kind) {
      case kEventMouseDown:
        DoMouseDown(event);
        // Read after the handler returns, so time spent tracking a long press or drag does not
        // count as inactivity. Plain mouse moves leave the time unchanged.
        gLastUserActionTicks = TickCount();
        break;
      case kEventMouseUp:
        DoMouseUp(event);
        gLastUserActionTicks = TickCount();
        break;
      case kEventMouseMoved:
        windows.DispatchCursor(GetEventMouseWhere(event));
        break;
      case kEventMouseWheelMoved:
        DoMouseWheel(event);
        gLastUserActionTicks = TickCount();
        break;
      default:
        break;
    }
  } else if (eventClass == kEventClassWindow) {
    // May be null for a window that has no framework object, which is why DoUpdate, DoActivate and
    // DoDeactivate each test for it.
    CWindow* window = windows.WindowObject(GetEventWindow(event));
    switch (kind) {
      case kEventWindowUpdate:
        DoUpdate(window);
        break;
      // The window manager posts these as the front window changes; one the
      // loop reaches after a later change (a window hidden, then covered by
      // a new one before the next turn) no longer holds, and acting on it
      // would hand the target to a window behind the front one.
      case kEventWindowActivated:
        if (FrontNonFloatingWindow() == GetEventWindow(event)) DoActivate(window);
        break;
      case kEventWindowDeactivated:
        if (FrontNonFloatingWindow() != GetEventWindow(event)) DoDeactivate(window);
        break;
      default:
        break;
    }
  } else if (eventClass == kEventClassKeyboard) {
    // Set for key up and repeat as well as key down. It must be cleared on both ways out, because
    // the event may be a local of the calling turn and the pointer would outlive it.
    gKeyDownEvent = event;
    try {
      DoKeyEvent(event);
    } catch (...) {
      gKeyDownEvent = nullptr;
      throw;
    }
    gKeyDownEvent = nullptr;
  } else {
    DoOtherEvent(event);
  }
}

void CSwitchboard::DoMouseWheel(EventRef event) {
  WindowLayer& windows = TheWindowLayer();
  // Only an active window the framework made takes the wheel; anything else
  // under the mouse (an inactive window, another window, the desktop) lets
  // the turn pass.
  CWindow* window = windows.FrameworkWindowAt(GetEventMouseWhere(event));
  if (!window || !windows.IsActive(window)) return;
  // The wheel delta changes sign on its way to the window, so a delta of 3 arrives as -3. The last
  // argument is true for axis 1.
  windows.MouseWheel(window, event, -long(event->wheelDelta), event->wheelAxis == 1);
}

void CSwitchboard::DoMouseDown(EventRef event) {
  WindowLayer& windows = TheWindowLayer();
  windows.DispatchCursor(GetEventMouseWhere(event));
  windows.DispatchClick(event);
  // Recorded after the dispatch, so code handling this click still finds the previous primary
  // click in gLastMouseDown. Other buttons leave the record alone.
  if (GetEventMouseButton(event) == kPrimaryButton) {
    gLastMouseDown.when = GetEventWhen(event);
    gLastMouseDown.where = windows.LocalPoint(GetEventMouseWhere(event));
  }
}

void CSwitchboard::DoMouseUp(EventRef event) {
  WindowLayer& windows = TheWindowLayer();
  windows.DispatchMouseUp(event);
  // As with the press, the record is replaced only after the release has been dispatched, and only
  // for the primary button.
  if (GetEventMouseButton(event) == kPrimaryButton) {
    gLastMouseUp.when = GetEventWhen(event);
    gLastMouseUp.where = windows.LocalPoint(GetEventMouseWhere(event));
  }
}

void CSwitchboard::DoKeyEvent(EventRef event) {
  char character = 0;
  unsigned char keyCode = 0;
  GetEventKeyCodes(event, &character, &keyCode);
  // Set before the test for a target, so a key press counts as user action even when nobody
  // receives it.
  gLastUserActionTicks = TickCount();
  if (!gGopher) return;
  switch (event->kind) {
    case kEventRawKeyRepeat:
      gGopher->DoAutoKey(character, keyCode, event);
      break;
    case kEventRawKeyUp:
      gGopher->DoKeyUp(character, keyCode, event);
      break;
    case kEventRawKeyDown: {
      // F10 opens the menu bar for the keyboard, as desktops do.
      if (keyCode == kF10KeyCode && !(event->modifiers & (cmdKey | shiftKey | optionKey | controlKey))) {
        MenuBarLayer& menus = TheMenuBarLayer();
        // The menus are brought up to date before the choice, so the items offered match the
        // present target and state.
        menus.UpdateAllMenus();
        const long choice = plat::MenuSelectFromKeyboard();
        if (choice > kMenuItemResultFloor)
          gGopher->DoCommand(menus.FindCmdNumber(short(choice >> 16), short(choice & 0xFFFF)));
        // Runs after a cancelled choice too, so no menu title stays highlighted. F10 ends here and
        // does not reach DoKeyDown.
        menus.HiliteMenu(0);
        return;
      }
      // A command key is offered to the menus first. If no item matches, it falls through to
      // DoKeyDown, so the target can still act on it.
      if (GetEventHasCommandKeyDown(event)) {
        MenuBarLayer& menus = TheMenuBarLayer();
        menus.UpdateAllMenus();
        const long choice = menus.MenuKey(character);
        if (choice > kMenuItemResultFloor) {
          gGopher->DoCommand(menus.FindCmdNumber(short(choice >> 16), short(choice & 0xFFFF)));
          menus.HiliteMenu(0);
          return;
        }
      }
      gGopher->DoKeyDown(character, keyCode, event);
      break;
    }
    default:
      break;
  }
}

void CSwitchboard::DoUpdate(CWindow* window) {
  if (window) TheWindowLayer().Update(window);
}

void CSwitchboard::DoActivate(CWindow* window) {
  // A window's activation can be handled while the application still counts as in the background.
  // Resuming first lets the directors restore their state before this window is activated.
  if (gInBackground && gApplication) gApplication->Resume();
  if (window) TheWindowLayer().Activate(window);
}

void CSwitchboard::DoDeactivate(CWindow* window) {
  if (window) TheWindowLayer().Deactivate(window);
}

void CSwitchboard::DoSuspend(EventRef) {
  if (gApplication) gApplication->Suspend();
}

void CSwitchboard::DoResume(EventRef) {
  if (gApplication) gApplication->Resume();
}

void CSwitchboard::DoOtherEvent(EventRef) {}

// The event is null when the turn came from an expired wait or from AppleEventIdle, so whatever
// handles Idle has to accept null.
void CSwitchboard::DoIdle(EventRef event) {
  if (gApplication) gApplication->Idle(event);
}

void CSwitchboard::DoHighLevelEvent(EventRef event) {
  EventRecord record;
  // An event that cannot be put into the older record form is dropped.
  if (!ConvertEventRefToEventRecord(event, &record)) return;
  // The handler's own failure travels in its answer to the sender; the
  // loop has nothing to report.
  AEProcessAppleEvent(&record);
}

// Called repeatedly during the wait for an Apple event, so windows keep redrawing and idle work
// goes on. Mouse and key records are not handled here. The result tells the waiting side whether
// to give up.
bool CSwitchboard::AppleEventIdle(EventRecord* record, long* sleep, RgnHandle* outMouseRgn) {
  WindowLayer& windows = TheWindowLayer();
  auto windowOf = [&windows](const EventRecord* r) {
    // For update and activate records the message field holds the window itself.
    return windows.WindowObject(reinterpret_cast<void*>(r->message));
  };
  switch (record->what) {
    case nullEvent:
      // The same preparation as in ProcessEvent, with the mouse position taken from the record.
      windows.Prepare();
      windows.DispatchCursor(record->where);
      DoIdle(nullptr);
      break;
    case updateEvt:
      DoUpdate(windowOf(record));
      break;
    case activateEvt:
      // One record kind serves both directions; the activeFlag bit tells activation from
      // deactivation.
      if (record->modifiers & activeFlag) DoActivate(windowOf(record));
      else DoDeactivate(windowOf(record));
      break;
    default:
      break;
  }
  if (outMouseRgn) *outMouseRgn = mouseRgn;
  // Read after the work above, so a sleep time changed by idle work or by an activation applies to
  // the next wait.
  if (sleep) *sleep = gSleepTime;
  // Command-period (or Escape) waiting in the queue cancels the wait; it is
  // taken out, so it cancels this wait only.
  return TakeCancelRequest();
}
