#pragma once
// What dialogs and windows share to reach their fields by id, fill them,
// lock them, mark them required, show and hide panes without flicker, fit a
// message window to its text and move the panes below a pane that changed
// height, and draw text in the highlight colour.

#include "framework/core/CString.h"
#include "framework/core/Toolbox.h"

class CDialogText;
class CEditText;
class CPane;
class CView;
class CWindow;

// A template-built dialog keeps its fields in its item panorama: that
// panorama for such a window, else the view itself.
CView* GetDlogView(CView* view);

// Nothing happens when there is no view with that id.
void SetFieldVisible(CView* root, short viewId, bool visible);
// The text of the edit field with that id, by value so a second call
// cannot change what the first answered; empty for no view or one that
// is not an edit field (a button, a label).
CString GetFieldCString(CView* root, short viewId);
// An edit field gets `text` as its whole text; a label its string.
void SetFieldContent(CView* root, short viewId, const char* text);
void SetFieldStrindx(CView* root, short viewId, short listId, short index);
// Required (or not) and no longer limited in length.
void SetFieldReqd(CView* root, short viewId, bool required);
// LockFieldText of the edit field with that id.
void LockFieldText(CView* root, short viewId, bool lock);
// The character of the one-character field with that id (9 and 13 for the
// names of Tab and Return), 0 for no such field; and the field shown with
// a character.
plat::UInt32 GetFieldChar(CView* root, short viewId);
void SetFieldChar(CView* root, short viewId, plat::UInt32 c);

// The window grows or shrinks by what the message field needs for all its
// lines (only growing with `growOnly`), at most to 20 pixels short of the
// screen's height; the panes below the field move with its bottom edge.
// With `shiftFlag` only the field's neighbours in its enclosure move, else
// every pane of the window below it. Whether the window changed.
bool ResizeMsgWindow(CWindow* window, CEditText* field, bool growOnly, bool shiftFlag);
bool ResizeMsgWindow(CWindow* window, short viewId, bool growOnly, bool shiftFlag);

// What ShiftSubPanes moves: the panes whose top lies at or below `bottom`
// move down by `change`. With `enclosure` set only its own subpanes are
// compared, in its coordinates; otherwise every pane, in window coordinates.
struct ShiftInfo {
  long bottom = 0;
  long change = 0;
  CView* pane = nullptr;       // the pane that changed; never moved
  CView* enclosure = nullptr;  // not owned
};
void ShiftPanesBelow(CWindow* window, long bottom, long change, CView* pane, bool shiftFlag);
void ShiftSubPanes(CView* view, ShiftInfo* info);

// Shows or hides a pane without a later redraw: hiding erases its area
// once, showing draws it at once. A pane in a hidden window or enclosure
// only changes its flag.
void NiceShowHide(CPane* pane, bool show);
// The view or any view inside it is the current target.
bool ViewContainsGopher(CView* view);
// Deletes the pane; a director that remembered it as its target takes
// that place itself, so nothing points at the deleted pane.
void ForgetEditDude(CPane* pane);

// Text drawn from now on shows in the highlight colour (black on screens
// of few colours); ReSetHiliteMode puts the saved colours and mode back.
// Nested calls save a plain state, so the last end leaves black on white.
void SetHiliteTextMode(CPane* pane);
void ReSetHiliteMode();
bool InHiliteMode();
void GetHiliteColour(CView* view, RGBColor* colour);
bool ViewHasColour(CView* view);

constexpr unsigned short kLockedGrey = 40960;
constexpr unsigned short kModalBackGrey = 60948;
