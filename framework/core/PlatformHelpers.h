#pragma once
// Window, keyboard, font, small-icon and picture helpers over the platform.

#include "framework/core/Toolbox.h"
#include "platform/draw/Picture.h"
#include "platform/windows/Windows.h"

// Not null and of a kind above 7 (the application's), or a dialog (2).
bool IsMyWindow(plat::WindowRef w);
// Not null and a dialog (kind 2).
bool IsDialogWindow(plat::WindowRef w);
// Moves `w` behind `behind`; what it uncovers and what of it shows anew
// are redrawn through update events. The current port is kept and the
// next view preparation forced.
void BringBehind(plat::WindowRef w, plat::WindowRef behind);

// Whether the key with this virtual key code is held down now.
bool KeyIsDown(short keyCode);
// Whether the user asked to cancel (Command-period or Escape waiting in
// the queue); a found request is taken out.
bool AbortInQueue();

// The family of that name; else true with 0 for the system font's name,
// else false with -1.
bool GetFontNumber(ConstStringPtr name, short* family);
void TCLGetSystemFont(short* family, short* size);
void TCLSetSystemFont(short family, short size);
// The next inversion uses the highlight colour.
void TCLSetHiliteMode();

// Draws small icon `index` (1-based) of "SICN" resource `id` at `where` in
// the current port; a missing resource or icon raises -192.
void DrawSICN(short id, short index, Point where);

// The window's content, global; empty when there is no window.
void GetWindowContentRect(plat::WindowRef w, Rect* r);
// The picture's frame; empty for a block that holds no picture.
void GetPictureRect(plat::PicHandle picture, Rect* r);
