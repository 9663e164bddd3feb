#pragma once
// Helpers the drawn dialogs share.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dialogs/ModalDialog.h"

namespace plat::dialogs_p {

// Key characters a dialog answers to.
constexpr UInt32 kReturnChar = 0x0D;
constexpr UInt32 kEnterChar = 0x03;
constexpr UInt32 kEscapeChar = 0x1B;
constexpr UInt32 kBackspaceChar = 0x08;
constexpr UInt32 kUpArrowChar = 0x1E;
constexpr UInt32 kDownArrowChar = 0x1F;

// The size of the drawn dialogs' push buttons.
constexpr SInt16 kButtonWidth = 80;
constexpr SInt16 kButtonHeight = 20;

// A visible modal window of that class, content size and title, with its port current.
WindowRef NewDialogWindow(WindowClass windowClass, SInt16 width, SInt16 height, std::string_view title);
// Disposes of the window and makes `port` current again.
void CloseDialogWindow(WindowRef dialog, GrafPtr port);
// Runs the hook for a window just drawn.
void DialogShown(WindowRef dialog);

// The next press in the dialog's content, key press or wheel turn. A press
// outside `dialog` beeps and is dropped; a drag of its title bar moves it
// and `redraw` draws it again at its new place. Update events of other
// windows wait in the queue for the program's own loop.
Event NextDialogEvent(WindowRef dialog, const std::function<void()>& redraw);
// Draws the dialog's whole content again through `draw`.
void RedrawDialog(WindowRef dialog, const std::function<void()>& draw);
// A global point in the dialog's local coordinates.
Point ToLocal(WindowRef dialog, Point global);

// Draws `text` inside `box` in the current port, broken into lines at
// spaces (at any character when a word is wider than the box) and at line
// breaks. Lines that would fall below the box are left out, and then the
// last line that shows ends in "…".
void DrawTextBox(std::string_view text, const Rect& box);
// The lines DrawTextBox draws, in the current port's font.
std::vector<std::string> BoxLines(std::string_view text, const Rect& box);
// The height a box `width` wide needs to show all of `text`.
int TextBoxHeight(std::string_view text, int width);
// `text` cut from its start with a leading ellipsis so that it fits `width`.
std::string FitFromStart(std::string_view text, int width);

}  // namespace plat::dialogs_p
