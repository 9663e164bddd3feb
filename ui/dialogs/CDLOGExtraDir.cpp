/*
 * Ties a resource-built dialog window to its director and looks after the menu bar during the
 * modal loop. The flag menusDisabled records whether the menus are currently taken; each path that
 * gives them back tests it first and clears it, so that a later path does not restore them again.
 * Subclasses either name a dialog resource in the constructor or start empty and supply a window
 * through SetDLOGWindow.
 */
#include "ui/dialogs/CDLOGExtraDir.h"

#include <string>

#include "framework/app/CApplication.h"
#include "framework/menus/CBartender.h"
#include "framework/windows/CDecorator.h"
#include "framework/windows/WindowGlobals.h"
#include "platform/resources/Resources.h"
#include "platform/text/Utf8.h"
#include "ui/controls/ControlClassIds.h"
#include "ui/dialogs/CDLOGExtra.h"

namespace {
constexpr short kFirstMenu = 1;
}

CDLOGExtraDir::CDLOGExtraDir(short dialogId, CDirectorOwner* owner, short titleIndex) : CDialogDirector(owner) {
  Build(dialogId, titleIndex);
}

CDLOGExtraDir::CDLOGExtraDir(short dialogId, short titleIndex) : CDialogDirector(gApplication) {
  Build(dialogId, titleIndex);
}

CDLOGExtraDir::CDLOGExtraDir() : CDialogDirector(gApplication) {}

CDLOGExtraDir::~CDLOGExtraDir() {
  // A loop left by a failure has not given the menus back yet.
  if (menusDisabled) RestoreMenus();
}

void CDLOGExtraDir::Build(short dialogId, short titleIndex) {
  dlogWindow = new CDLOGExtra(dialogId, this, 0);
  SetWindow(dlogWindow);
  if (gDecorator) gDecorator->CenterWindow(dlogWindow);
  if (titleIndex != 0) {
    std::string title;
    // If the string cannot be read, the title from the dialog resource stays.
    if (plat::GetIndString(title, kDialogTitlesList, titleIndex)) {
      Str255 p;
      // The length byte of p allows for 255 bytes at most, so the text is cut before it is copied.
      const std::string_view cut = plat::Utf8Cut(title, 255);
      p[0] = static_cast<unsigned char>(cut.size());
      std::copy(cut.begin(), cut.end(), p + 1);
      dlogWindow->SetTitle(p);
    }
  }
}

void CDLOGExtraDir::SetDLOGWindow(CDLOGExtra* window) {
  // Both records of the window are set together, so GetDLOGWindow and the base class agree on it.
  dlogWindow = window;
  SetWindow(window);
}

void* CDLOGExtraDir::GetBasedOn(short classId) {
  return classId == kClassCDLOGExtraDir ? this : CDialogDirector::GetBasedOn(classId);
}

void CDLOGExtraDir::RestoreMenus() {
  // The base version is named outright, since the virtual call would come back through
  // EnableTheMenus and so to this method.
  CDialogDirector::EnableTheMenus();
  if (gBartender) gBartender->EnableMenu(kFirstMenu);
  menusDisabled = false;
}

void CDLOGExtraDir::DisableTheMenus() {
  CDialogDirector::DisableTheMenus();
  // The base class has just disabled the menus, so menu 1 is switched on again afterwards; the
  // reverse order would leave it disabled.
  if (gBartender) gBartender->EnableMenu(kFirstMenu);
  menusDisabled = true;
}

void CDLOGExtraDir::EnableTheMenus() {
  // The flag is already clear when Cancel has restored the menus, and a second restore is skipped.
  if (menusDisabled) {
    RestoreMenus();
    return;
  }
  if (gBartender) gBartender->DeleteFromBar(0);
}

void CDLOGExtraDir::DoCommand(long command) {
  // The menus come back before the loop sees Cancel, and only when the
  // loop took them: a modeless dialog saved no menu state to restore.
  if (command == cmdCancel && menusDisabled) {
    // The flag is cleared before the command goes on, so neither the end of the loop nor the
    // destructor restores the menus again.
    CDialogDirector::EnableTheMenus();
    menusDisabled = false;
  }
  CDialogDirector::DoCommand(command);
}
