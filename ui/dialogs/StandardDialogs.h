#pragma once
// The few standard dialog services the dialogs and fields need: an alert
// with a string-list text, the failure for a number-format result, and
// fitting a message window to its text.

class CEditText;
class CWindow;

// The general warning alert (128) with the text of a string-list entry.
void AlertDialogString(short listId, short index);
// A status other than 0 raises a failure with that code and message
// STR# 2001 entry `index`.
void CheckFormatStatus(short status, short index);
// The window grows or shrinks by as much as the field needs for every line
// of its text to show; whether it changed size.
bool ResizeMsgWindow(CWindow* window, CEditText* field, bool redraw, bool keepWidth);
bool ResizeMsgWindow(CWindow* window, short viewId, bool redraw, bool keepWidth);

constexpr short kGeneralAlert = 128;
constexpr short kFailureMessagesList = 2001;
