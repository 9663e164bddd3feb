#pragma once
// The control record and the geometry that drawing and hit testing share;
// nothing outside platform/controls includes it.

#include <string>

#include "platform/controls/Controls.h"

namespace plat {

struct ControlRecord {
  GrafPtr owner = nullptr;
  Rect rect;
  SInt16 procID = pushButProc;
  std::string title;
  SInt16 value = 0;
  SInt16 min = 0;
  SInt16 max = 0;
  SInt16 hilite = kControlActive;
  bool visible = false;
  SRefCon refCon = 0;
  ControlActionProc action;
  ControlSize size = kControlSizeNormal;
  SInt16 menuID = kNoPopupMenu;
  // While the thumb is dragged: where it is drawn along the track, instead
  // of where the value puts it; -1 when not dragging.
  int dragThumb = -1;
};

enum class ControlKind { button, checkBox, radio, scrollBar, popup };
ControlKind KindOf(SInt16 procID);
bool UsesWindowFont(SInt16 procID);

// A scroll bar's parts along its length, in local coordinates.
struct BarGeometry {
  bool vertical = false;
  Rect up;       // arrow at the start (top or left)
  Rect down;     // arrow at the end
  Rect track;    // between the arrows
  Rect thumb;    // empty when the bar shows no thumb
  int thumbLength = 0;
  int travel = 0;  // how far the thumb can move
};
BarGeometry GetBarGeometry(const ControlRecord& c);
// The value a thumb starting `offset` pixels along the track stands for.
SInt16 ValueForThumbOffset(const ControlRecord& c, const BarGeometry& g, int offset);

// The controls' default rings are drawn this far outside their rectangles.
constexpr int kDefaultRingOutset = 3;
bool IsDefaultButton(const ControlRecord& c);

// The text of a popup menu's item, from the source the menus provide.
bool PopupItemText(SInt16 menuID, SInt16 item, std::string* text);

// Draws into the current port.
void DrawControlNow(const ControlRecord& c);

}  // namespace plat
