#pragma once
// The error log window: a resizable document window whose one pane, view
// 1, holds every entry since the window was made, each followed by its
// trailer. Closing it ends the director; the next entry makes a new, empty
// one. While it exists it is where the framework's log writes.

#include <string_view>

#include "framework/core/LogWindow.h"
#include "ui/dialogs/CDLOGExtraDir.h"

class CDialogTextFix;

constexpr short kLogWindowDialog = 3020;
constexpr long kLogTextPaneID = 1;

class CLogWindowDir : public CDLOGExtraDir, public LogWindowSink {
 public:
  // A missing or damaged resource raises the resource failure; no sink is
  // left behind then.
  CLogWindowDir();
  ~CLogWindowDir() override;

  // The window is made with the director: this places it the first time
  // and brings it to the front.
  void Open() override;
  void Append(std::string_view entry, std::string_view trailer) override;

  CDialogTextFix* GetTextPane() const { return textPane; }

 private:
  CDialogTextFix* textPane = nullptr;  // owned by the window
  bool placed = false;
};

// The one log window, null while there is none.
extern CLogWindowDir* gLogWindowDir;

// Makes the log window; what the application's MakeLogWindow calls.
void MakeLogWindow();
