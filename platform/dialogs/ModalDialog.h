#pragma once
// What the layer's own dialogs (alerts, open, save and choose-folder) have in
// common: whether they are drawn or answered from a script, and the modal
// window they are drawn in.
//
// Drawn, a dialog is a modal window of the layer in front of every other
// window; it takes the mouse and the keyboard until it is answered, and a
// press outside it beeps. Scripted (headless), a dialog shows nothing and
// takes its answer from what the test queued.

#include <functional>
#include <string_view>

#include "platform/events/Events.h"
#include "platform/types.h"
#include "platform/windows/Windows.h"

namespace plat {

enum class DialogPresentation {
  automatic,  // drawn when the host has a window, else scripted
  scripted,
  drawn,
};
void SetDialogPresentation(DialogPresentation presentation);
bool DialogsAreDrawn();

// Called once each drawn dialog window (an alert the dialog raises too) is
// on the screen and about to wait for input: tests look at it and post the
// user's clicks and keys from here.
using ModalDialogHook = std::function<void(WindowRef dialog)>;
void SetModalDialogHook(ModalDialogHook hook);
// The program's own classic dialogs, drawn by it in a window of the layer,
// tell the hook the same moment, with the resource id of the dialog's
// layout when it was built from one.
void ModalDialogShown(WindowRef dialog);
void ModalDialogShown(WindowRef dialog, SInt16 resourceID);
// Called when a dialog's checks refuse the end it was given (a value it
// cannot take) and it waits for input again, for whoever answers for the
// user without a way to mend the answer.
void SetModalDialogRefusedHook(ModalDialogHook hook);
void ModalDialogRefusedEnd(WindowRef dialog, SInt16 resourceID);
// While either hook runs: the resource id of the dialog it is told of; 0 for
// one built without a resource, and for the layer's own dialogs.
SInt16 ShownDialogResourceID();

// Where a modal window of that content size goes: centred across the
// screen, a third of the way down below the menu bar.
Rect ModalWindowBounds(SInt16 width, SInt16 height);

}  // namespace plat
