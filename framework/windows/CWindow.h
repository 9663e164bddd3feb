#pragma once
// The root view of one platform window. A window makes its platform window
// (from a "WIND" resource or from a rectangle and a window definition
// number), keeps its size limits, its floating and modal nature and the
// places it had when it was hidden for a suspend or as a floating window;
// it drags, resizes and zooms, draws its update area through its panes,
// activates and deactivates its view tree together with its director, and
// is the radio-group enclosure of the buttons inside it.
//
// Its enclosure is the desktop, which keeps every window in order; its
// supervisor is its director, which owns it. The platform window carries
// the CWindow as reference constant and the framework's window kind.
//
// Coordinates: the window's own (frame, interior, port) start at the
// content area's top-left; GetBounds, Move and the zoom states are global.

#include "framework/scripting/CAppleEventObject.h"
#include "framework/views/CView.h"
#include "framework/windows/CGroupButtonEnclosure.h"
#include "platform/windows/Screens.h"
#include "platform/windows/Windows.h"

class CDesktop;
class CDirector;

// Window definition numbers the framework gives meaning to.
constexpr short kProcModalDialog = 1;
constexpr short kProcPlainBox = 2;
constexpr short kProcNoGrowDocument = 4;
constexpr short kProcMovableModal = 5;
constexpr short kProcZoomDocument = 8;
constexpr short kProcFloating = 2001;

// Zoom parts, as the window manager answers them.
constexpr short kZoomIn = plat::inZoomIn;    // back to the user state
constexpr short kZoomOut = plat::inZoomOut;  // out to the standard state

constexpr short kMinWindowSize = 100;
constexpr short kDefaultHelpResID = 128;
// A remembered place that is not set.
constexpr short kNoPlace = 32767;
constexpr Point kFirstFloatPlace{40, 40};
// The modal window's background, red = green = blue.
constexpr unsigned short kModalGrey = 60948;

class CWindow : public CView, public CAppleEventObject, public CGroupButtonEnclosure {
 public:
  // Empty, for IWindow or INewWindow.
  CWindow();
  // From "WIND" `WINDid`. Without a director the window stays empty.
  // A missing resource raises -192.
  CWindow(short WINDid, bool floating, CDirector* director);
  // `bounds` is the content area, global; null means (10, 10, 500, 300).
  CWindow(const Rect* bounds, bool visible, short procID, bool floating, bool goAway, CDirector* director);
  // Hides itself, deletes its panes while its port exists, leaves the
  // desktop, then disposes of the platform window.
  ~CWindow() override;

  void IWindow(short WINDid, bool floating, CDesktop* desktop, CDirector* director);
  void INewWindow(const Rect* bounds, bool visible, short procID, bool floating, bool goAway, CDesktop* desktop,
                  CDirector* director);

  // A window answers for itself, its scriptable part and its radio-group
  // part only: kind tests against the view, bureaucrat and collaborator
  // classes fail on it.
  void* GetBasedOn(short classId) override;

  virtual void MakeMacWindow(short WINDid);
  virtual void MakeNewMacWindow(const Rect* bounds, short procID, bool goAway);
  virtual void UserClose();
  virtual void Close();
  // The content area, global.
  virtual void GetBounds(Rect* bounds);
  virtual bool IsFloating() { return floating; }
  virtual bool IsModal() { return modal; }
  virtual bool IsColor() { return isColor; }
  virtual void SetModal(bool isModal) { modal = isModal; }
  virtual void SetTitle(ConstStringPtr title);
  virtual void GetTitle(Str255 title);
  virtual void SetActClick(bool act) { actClick = act; }
  virtual bool WantsActClick() { return actClick; }
  // top = minimum height, left = minimum width, bottom = maximum height,
  // right = maximum width.
  virtual void SetSizeRect(const Rect* r);
  virtual void SetStdState(const Rect* r);
  virtual void SetHelpResID(short resID) { helpResID = resID; }
  virtual short GetHelpResID() { return helpResID; }
  virtual void Select();
  virtual void ShowResume();
  virtual void HideSuspend();
  // The platform window directly, and the visible flag.
  virtual void ShowOrHide(bool show);
  virtual void ShowFloat();
  virtual void HideFloat();
  virtual void SetShowFloatLoc(Point pt);
  virtual void UserDrag(EventRef event);
  virtual void Drag(EventRef event);
  virtual void UserResize(EventRef event);
  virtual void Resize(EventRef event);
  virtual void UserZoom(short part);
  virtual void Zoom(short part);
  // Moves the content's top-left to (h, v), global, without bringing the
  // window forward; the standard state goes along.
  virtual void Move(short h, short v);
  // Limited by the size limits.
  virtual void ChangeSize(short width, short height);
  virtual void MoveOffScreen();
  virtual void Update();
  // `area` in window coordinates.
  virtual void UpdateDraw(Rect* area);
  virtual void UpdateErase(const Rect* area);

  void GetFrame(LongRect* frame) override;
  void GetInterior(LongRect* interior) override;
  void GetAperture(LongRect* aperture) override;
  bool Contains(Point pt) override;
  void Show() override;
  // Moves the window, and shrinks it as far as it allows, so that its frame
  // lies within the screen's work area (below the menu bar and tool bar).
  virtual void FitWorkArea();
  void Hide() override;
  void Activate() override;
  void Deactivate() override;
  void Prepare() override;
  // `event` carries the global location; the views get a copy with the
  // location made window-local.
  void DispatchClick(EventRef event) override;
  // `where` is global here.
  void DispatchCursor(Point where, plat::RgnHandle mouseRgn) override;
  void FrameToGlobalR(LongRect* frameRect, Rect* globalRect) override;

  // Scripting: a window is an element of the application, named by its
  // title; its properties read and change the window itself. Closing and
  // cloning are its director's.
  void DoAppleEvent(CAppleEvent* event, AEDesc* result) override;
  void DoCloneEvent(CAppleEvent* event, AEDesc* result) override;
  virtual void DoCloseEvent(CAppleEvent* event, AEDesc* result);
  // A window has no elements of its own.
  void DoCountElementsEvent(CAppleEvent* event, AEDesc* result) override;
  void DoDeleteEvent(CAppleEvent* event, AEDesc* result) override;
  void AccessObject(DescType desiredClass, const AEDesc* container, DescType containerClass, DescType keyForm,
                    const AEDesc* keyData, AEDesc* token) override;
  void DoPropertyGetDataEvent(DescType property, const AEDesc* requestedType, AEDesc* result) override;
  void DoPropertySetDataEvent(DescType property, const AEDesc* data) override;
  // The selection of the window's target when that is one of its own
  // scriptable panes; none otherwise.
  CAppleEventObject* GetSelection() override;
  CAppleEventObject* GetContainer() override;
  DescType GetClassID() override { return kClassWindow; }
  DescType GetDefaultType() override { return plat::typeObjectSpecifier; }
  void GetElementName(Str255 name) override { GetTitle(name); }

  // The view id of the first button of group `station` that is on, 0 when none.
  short GetStationID(short station);
  // Turns on the group button whose view id is `id`.
  void SetStationID(long id);

  plat::WindowRef GetMacWindow() const { return macWindow; }
  short GetProcID() const { return procID; }
  Rect GetSizeRect() const { return sizeRect; }
  Point GetSuspendLoc() const { return suspendLoc; }
  Point GetShowFloatLoc() const { return showFloatLoc; }
  // The window's director, or null.
  CDirector* GetDirector();

  // The standard state zooming out gives a window whose structure and
  // content are `structure` and `content` (global), with size limits
  // `sizeRect`: on the active screen of `devices` that the structure
  // overlaps most, 2 pixels inside its top-left and 1 inside its
  // bottom-right; the main screen below the menu bar when none overlaps or
  // without colour.
  static Rect ZoomedStdState(plat::GDHandle devices, const Rect& structure, const Rect& content, const Rect& sizeRect,
                             bool colour);

  static constexpr DescType kClassWindow = FourCC("cwin");

 protected:
  // The desktop the window is in, or null.
  CDesktop* GetDesktop();
  // What every constructor does once the platform window exists.
  void SetUpWindow(CDesktop* desktop);
  // Sends the set-property event that only records what the user did.
  void RecordProperty(DescType property, DescType type, const void* data, long size);
  bool Recording();

  plat::WindowRef macWindow = nullptr;  // owned
  short procID = 0;
  Rect sizeRect;
  bool floating = false;
  bool isColor = false;
  bool modal = false;
  bool actClick = false;
  Point suspendLoc{kNoPlace, kNoPlace};
  Point showFloatLoc = kFirstFloatPlace;
  short helpResID = kDefaultHelpResID;
  // The resource asked for a visible window.
  bool resourceVisible = false;
};

// The framework's window of a platform window, or null for any other.
CWindow* WindowOfMacWindow(plat::WindowRef macWindow);
// The framework's window that draws in `port`, or null for any other port.
CWindow* WindowOfPort(plat::GrafPtr port);
