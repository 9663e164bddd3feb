#pragma once
// Small services of the window's panes that controls, dialogs and fields
// share: the depth of the screen under a rectangle, the panel fill's holes,
// drawing a pane at once and locking a field's text.

#include "framework/core/Toolbox.h"

class CDialogText;
class CEnvirons;
class CPane;

// The pixel depth of the deepest screen under `globalRect` and whether it
// shows colour; 1 and false when no screen lies under it.
bool GetScreenDepth(short* depth, const Rect* globalRect);

// A panel fill recomputes the places of its subpanes at its next drawing;
// nothing for any other environment or none.
void ResetHoles(CEnvirons* environs);

// Erases a really visible pane inside another pane and draws its enclosure
// over that place now, not at the next update; in a modal window the place
// is erased in the dialog grey.
void ForceDrawPane(CPane* pane);

// Locks a valid field against editing (or unlocks it): it takes no clicks,
// is neither editable nor selectable and goes inactive. Its border goes
// (and comes back as a thin frame), or with the grey-border lock of a
// standard field turns grey (and black again): the border of the field, or
// of the scroll pane that holds a multi-line field. An invalid field is
// left as it is.
void LockFieldText(CDialogText* field, bool lock);
