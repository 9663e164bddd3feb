/*
 * Connects the program to the framework: it offers this object to other layers through global
 * pointers, creates the window and recent menus and the receiver for outside drags, and opens the
 * first window. Commands and documents come here first, and what is not handled goes on to
 * CApplication. Idle also watches for a change of day and tells the dependents. The menus and the
 * drag receiver are created on demand during start-up and deleted by the destructor, so code using
 * them tests for null.
 */
#include "app/CQuoteApp.h"

#include <filesystem>

#include "framework/app/AppGlobals.h"
#include "framework/app/CDirector.h"
#include "framework/core/Failures.h"
#include "framework/menus/CBartender.h"
#include "framework/windows/CDecorator.h"
#include "framework/windows/CWindow.h"
#include "framework/windows/WindowGlobals.h"
#include "store/documents/LinkDragReader.h"
#include "ui/controls/CDateLookBtn.h"
#include "ui/controls/CDateSlider.h"
#include "ui/controls/Cicl8Icon.h"
#include "ui/controls/PanelColours.h"
#include "ui/dialogs/CLogWindowDir.h"
#include "ui/dialogs/CScanDialogs.h"
#include "ui/drag/CDragCats.h"
#include "ui/drag/CDragStrayCats.h"
#include "ui/drag/OpenDragFile.h"
#include "ui/menus/CRecentMenu.h"
#include "ui/menus/CWindowMenu.h"
#include "ui/menus/FormatMenus.h"
#include "ui/text/CEditText.h"

namespace {
constexpr short kFailOperationCancelled = 18;
constexpr short kFailUserCanceled = -128;
// The first window: an empty, zoomable document window.
constexpr Rect kFirstWindowBounds{0, 0, 320, 480};
// A Pascal string: the first byte is the length, 8 for the eight letters, and must change with the
// text. The hex escape ends at U only because U is no hex digit; a title beginning with A to F
// would be swallowed into it.
constexpr unsigned char kUntitled[] = "\x08Untitled";
}  // namespace

CQuoteApp::CQuoteApp() : todayStart(StartOfToday()) {
  gUserPreferences = this;
  gAppDocServices = this;
  gTemplateItemMaker = this;
  SetLogWindowMaker(MakeLogWindow);
  InstallScanDialogs();
  // Drags of file links copy the linked files where they are dropped.
  InstallLinkDragReader();
}

CQuoteApp::~CQuoteApp() {
  // Each global is cleared only if it still points here, so a replacement installed meanwhile
  // survives.
  if (gUserPreferences == this) gUserPreferences = nullptr;
  if (gAppDocServices == this) gAppDocServices = nullptr;
  if (gTemplateItemMaker == this) gTemplateItemMaker = nullptr;
  delete gWindowMenu;
  delete gExternalDrag;
  delete gRecentMenu;
  gRecentMenu = nullptr;
  SetLogWindowMaker(nullptr);
}

void CQuoteApp::MakeHelpers() {
  CApplication::MakeHelpers();
  gOpenLink = kOpenLinkCursor;
}

void CQuoteApp::Idle(EventRef event) {
  CApplication::Idle(event);
  Cicl8Icon::HideAboutText();
  // The clock may also be put back, so any change counts, with its sign.
  const LongDateTime today = StartOfToday();
  if (today != todayStart) {
    LongDateTime moved = today - todayStart;
    // Stored before the broadcast, so a listener that leads back into Idle does not announce the
    // same change again. The listeners get the address of a local, valid only during the call.
    todayStart = today;
    BroadcastChange(kDayChanged, &moved);
  }
}

void CQuoteApp::IQuoteApp() {
  gSignature = FourCC("vCus");
  // The marker beside the program chooses the text engine's older drawing path.
  std::error_code ec;
  // The link gives the running program's own path whatever the working directory is. If it cannot
  // be read, the marker is not looked for and start-up carries on.
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) InitMLTEUseQD(program.parent_path());
  gPanelGrey = kPanelGrey;
  gDialogGrey = kDialogGrey;
  // The platform layer has its own drag manager, so drags can leave the program.
  gHasKnDrag = true;
  // Comes last so that the signature, greys and drag flag are already in place when the
  // framework's start-up runs.
  IApplication(kExtraMasters, kReserveSize, kNormalMinimum, kCriticalMinimum);
}

void CQuoteApp::Process1Event() {
  try {
    CApplication::Process1Event();
  } catch (const CException& e) {
    // Failure leaves this handler with the replacement code, so the bare throw below serves the
    // other codes and passes the original exception on unchanged.
    if (e.Code() == kFailOperationCancelled || e.Code() == kFailUserCanceled) Failure(kFailCancelled, 0);
    throw;
  }
}

void CQuoteApp::StartUpAction(short preloadCount) {
  CApplication::StartUpAction(preloadCount);
  // Drops from outside reach the documents through the one receiver.
  if (gHasKnDrag && !gExternalDrag) gExternalDrag = new CDragStrayCats;
  if (!gDesktop) return;
  auto* director = new CDirector(this);
  auto* window = new CWindow(&kFirstWindowBounds, false, kProcZoomDocument, false, true, director);
  director->SetWindow(window);
  window->SetTitle(kUntitled);
  if (gDecorator) gDecorator->StaggerWindow(window);
  // The window was made here rather than by a document, so it has to be entered in the window menu
  // by hand.
  if (gWindowMenu) gWindowMenu->AddWindow(window);
  window->Select();
}

void CQuoteApp::SetUpMenus() {
  CApplication::SetUpMenus();
  InitFontFormatMenus();
  // Without a menu bar neither menu is made; the null tests in DoCommand and UpdateMenus rely on
  // this.
  if (!gBartender) return;
  if (!gWindowMenu) gWindowMenu = new CWindowMenu;
  if (!gRecentMenu) gRecentMenu = new CRecentMenu;
}

void CQuoteApp::DoCommand(long command) {
  constexpr long kMenuShift = 65536;
  if (command < 0) {
    // A negative command packs menu and item as -(menu * 65536 + item). For menu 300, item 2, the
    // command is -19660802; negated and divided it gives 300, the item being lost as remainder.
    // The menu object therefore gets the whole command. Negative commands of other menus fall
    // through to the framework.
    const long menu = -command / kMenuShift;
    if (menu == kWindowMenuID && gWindowMenu) return gWindowMenu->ShowWindowByCmd(command);
    if (menu == kRecentMenuID && gRecentMenu) return gRecentMenu->ShowDocByCmd(command);
  }
  if (gWindowMenu) {
    switch (command) {
      case cmdCloseAllWindows:
        gWindowMenu->CloseAll();
        return;
      case cmdHideWindow:
        gWindowMenu->HideWindow();
        return;
      case cmdShowAllWindows:
        gWindowMenu->ShowAll();
        return;
      case cmdHideOtherWindows:
        gWindowMenu->HideOthers();
        return;
      // Unlike the cases above, this one breaks instead of returning: hidden windows are brought
      // back first, then the framework still receives the quit command.
      case cmdQuit:
        gWindowMenu->ShowAll();
        break;
      default:
        break;
    }
  }
  CApplication::DoCommand(command);
}

void CQuoteApp::OpenDocument(plat::FSSpec* spec, OSType fileType) {
  if (fileType == kClipFileType) {
    OpenDragFile(*spec);
    return;
  }
  CApplication::OpenDocument(spec, fileType);
}

void CQuoteApp::OpenFSDocument(const plat::FSSpec& spec, OSType fileType) {
  // OpenDocument takes a pointer it may write through, so the caller's const spec is protected by
  // a copy.
  plat::FSSpec copy = spec;
  OpenDocument(&copy, fileType);
}

void CQuoteApp::UpdateMenus() {
  CApplication::UpdateMenus();
  if (!gBartender) return;
  if (gWindowMenu) gWindowMenu->UpdateMenus();
  if (gRecentMenu) gRecentMenu->UpdateMenus();
  // Disabled after the framework's own update, which could otherwise enable them again.
  gBartender->DisableCmd(cmdNew);
  gBartender->DisableCmd(cmdOpen);
}
