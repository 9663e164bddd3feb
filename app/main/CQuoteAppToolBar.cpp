// The application's side of the tool bar: what the documents and the
// Window menu ask of it, and keeping it out of sight while the program is
// in the background.

#include "app/main/CQuoteApp.h"
#include "app/main/CQuoteDocServices.h"
#include "app/toolbar/CToolBar.h"
#include "app/toolbar/ToolBar.h"
#include "framework/windows/CWindow.h"

CWindow* CQuoteApp::GetToolBarWindow() { return gToolBar ? gToolBar->GetWindow() : nullptr; }

bool CQuoteApp::GetToolBarRect(Rect* rect) {
  CWindow* window = GetToolBarWindow();
  if (!window) return false;
  window->GetBounds(rect);
  return true;
}

void CQuoteApp::Suspend() {
  CKeelixApp::Suspend();
  if (CWindow* window = GetToolBarWindow()) window->HideSuspend();
}

void CQuoteApp::ResumeToolBar() {
  if (CWindow* window = GetToolBarWindow()) window->ShowResume();
}

bool CQuoteDocServices::GetToolBarRect(Rect* rect) { return app.GetToolBarRect(rect); }
