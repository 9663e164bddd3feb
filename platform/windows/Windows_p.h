#pragma once
// The window record and the frame geometry shared by the window manager's
// sources; nothing outside platform/windows includes it.

#include <string>

#include "platform/windows/Windows.h"

namespace plat {

struct WindowRecord {
  GrafPort port;
  WindowClass windowClass = kDocumentWindowClass;
  WindowAttributes attributes = kWindowNoAttributes;
  SInt16 kind = kApplicationWindowKind;
  SRefCon refCon = 0;
  std::string title;
  Rect content;  // global
  bool visible = false;
  bool hilited = false;
  UInt32 contentColor = 0xFFFFFF;
  Rect userState;
  Rect standardState;
  bool hasStandardState = false;
  // What shows now, global: the frame outside the content, and the content.
  Region strucVis;
  Region contVis;
  // Between BeginUpdate and EndUpdate: the update region as it was at the
  // start (global), which the port's visible region is limited to.
  bool updating = false;
  Region updateAtBegin;
  // The box drawn pressed while a tracking loop holds it.
  SInt16 pressedPart = 0;
};

// How far the structure reaches beyond the content on each side.
struct FrameInsets {
  SInt16 top = 1;
  SInt16 left = 1;
  SInt16 bottom = 1;
  SInt16 right = 1;
};

FrameInsets InsetsOf(const WindowRecord& w);
Rect StructureRect(const WindowRecord& w);
Rect TitleBarRect(const WindowRecord& w);  // empty without a title bar
Rect CloseBoxRect(const WindowRecord& w);  // empty without a close box
Rect ZoomBoxRect(const WindowRecord& w);   // empty without a zoom box
Rect GrowBoxRect(const WindowRecord& w);   // empty when not resizable
bool HasTitleBar(const WindowRecord& w);
bool IsModalClass(WindowClass c);

// Draws the frame (and the size box) on the screen, within what shows.
void DrawWindowFrame(WindowRecord& w);

// The window manager's own port on the whole screen, current while it draws.
GrafPtr ManagerPort();

// Saves and restores the current port around the layer's own drawing.
class PortSaver {
 public:
  PortSaver() : saved(GetPort()) {}
  PortSaver(const PortSaver&) = delete;
  PortSaver& operator=(const PortSaver&) = delete;
  ~PortSaver() { SetPort(saved); }

 private:
  GrafPtr saved;
};

}  // namespace plat
