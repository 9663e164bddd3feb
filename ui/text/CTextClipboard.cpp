/*
 * Extends the framework's clipboard with a text view and keeps the Window menu in step with its
 * window. Toggle and CloseWind let the base class act first and then go by IsShown, so the menu
 * follows what really happened.
 */
#include "ui/text/CTextClipboard.h"

#include "framework/core/GUIScale.h"
#include "framework/views/CScrollPane.h"
#include "framework/windows/CWindow.h"
#include "platform/memory/Memory.h"
#include "ui/menus/CWindowMenu.h"
#include "ui/text/CEditText.h"

void CTextClipboard::Toggle() {
  CClipboard::Toggle();
  if (!gWindowMenu || !window) return;
  if (IsShown()) gWindowMenu->AddWindow(window);
  else gWindowMenu->RemoveWindow(window);
}

void CTextClipboard::CloseWind(CWindow* w) {
  CClipboard::CloseWind(w);
  if (gWindowMenu && window && !IsShown()) gWindowMenu->RemoveWindow(window);
}

CPane* CTextClipboard::MakeClipView(OSType type, Handle data) {
  // Other types, and text without a scroll pane, pass to the base class together with the handle.
  if (type != plat::FourCC("TEXT") || !scrollPane) return CClipboard::MakeClipView(type, data);
  CEditText* pane = nullptr;
  try {
    pane = new CEditText(scrollPane, this, 100, 100, 0, 0, sizELASTIC, sizELASTIC, 0, false, false, false);
    // Within the scroll pane's bars.
    pane->FitToEnclosure(true, true);
    // The delta moves each edge inwards: at scale 1, a 100 by 60 pane becomes 96 by 56.
    const short inset = short(GUIScaleSize(kTextInset));
    Rect delta{inset, inset, short(-inset), short(-inset)};
    pane->ChangeSize(&delta, false);
    // Shown, never changed here: the clipboard changes by copying.
    pane->Specify(false, true, false);
    pane->SetTextHandle(data);
  } catch (...) {
    // The handle is disposed of on failure as well as on success.
    delete pane;
    plat::DisposeHandle(data);
    throw;
  }
  plat::DisposeHandle(data);
  return pane;
}
