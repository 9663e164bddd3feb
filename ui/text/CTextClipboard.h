#pragma once
// The program's clipboard: the framework's clipboard with the text panes
// it lacks. Text on the clipboard shows in a read-only text pane (its text
// can still be selected and copied), pictures as before; while its window
// shows, the window is listed in the Window menu.

#include "framework/documents/CClipboard.h"

class CTextClipboard : public CClipboard {
 public:
  explicit CTextClipboard(bool withWindow = false) : CClipboard(withWindow) {}

  void Toggle() override;
  void CloseWind(CWindow* window) override;
  // "TEXT": a read-only text pane inset by 2 pixels on each side. Other
  // types as the framework's clipboard shows them.
  CPane* MakeClipView(OSType type, Handle data) override;

  // The pane's inset from the window's scroll pane, unscaled.
  static constexpr short kTextInset = 2;
};
