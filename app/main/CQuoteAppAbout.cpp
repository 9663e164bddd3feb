// The about box and the splash window of the running program.

#include <memory>

#include "app/main/CAboutBox.h"
#include "app/main/CQuoteApp.h"
#include "app/main/CSplashScreen.h"
#include "framework/app/CSwitchboard.h"
#include "framework/windows/WindowGlobals.h"
#include "platform/draw/Screen.h"
#include "ui/dialogs/CDialog.h"

void CQuoteApp::DoAboutBox() {
  auto about = std::make_unique<CAboutDir>();
  about->DoModalDialog(cmdOK);
}

void CQuoteApp::ShowSplash() {
  // A run without a screen (a script's, a test's without one) has nowhere
  // to show it.
  if (gDesktop && plat::ScreenExists()) ShowSplashPicture();
}

void CQuoteApp::SetSplashText() {
  if (gSplashScreen) gSplashScreen->SetSplashText();
}

void CQuoteApp::DoUserInactive() {
  if (gLastUserActionTicks != 0 && gSplashScreen) delete gSplashScreen;
  CKeelixApp::DoUserInactive();
}
