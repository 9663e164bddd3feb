#pragma once
// A popup button whose menu is a command menu: a chosen item's command goes
// to the current target, as a menu of the bar would send it. Only the
// commands the chain of command enables can be chosen. The closed button
// shows the menu's title, after a small icon when it has one.

#include "ui/controls/CBroadcastPop.h"

class CMenuButton : public CBroadcastPop {
 public:
  // Note the order: position before size.
  CMenuButton(short menuID, CView* enclosure, CBureaucrat* supervisor, short iconID, long h, long v, long width,
              long height);

  void* GetBasedOn(short classId) override;
  void DoCommand(long command) override;
  long CalcPopupCmd() override;
  std::string GetDrawString() override;
  void DrawTitle() override;
  void InvertTitle() override {}

  short GetIconID() const { return iconID; }

 private:
  short iconID;
};
