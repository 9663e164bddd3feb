#pragma once
// The floating tool bar of the program's most used commands, shown as text
// buttons or as icon buttons of two sizes, and its mode in the current
// user's preferences. One exists at most, gToolBar.

class CToolBar;

// The user's choice, stored as two switches of the preference record.
constexpr short kToolModeNone = 0;
constexpr short kToolModeText = 1;
constexpr short kToolModeLargeIcons = 2;
constexpr short kToolModeSmallIcons = 3;

// The tool bar while it exists, else null.
extern CToolBar* gToolBar;
// The button size in unscaled pixels of the mode the last tool bar was made
// in: 24 text, 40 large icons, 22 small icons.
extern long TOOL_BUTTON_SIZE;

// The current user's mode: 2 × (word 2, 0x2) + (word 3, 0x2000); none
// without a user's record.
short GetPrefToolMode();
// Writes the mode's two bits back to those switches.
void SetPrefToolMode(short mode);

// Makes the tool bar in the user's mode, with its buttons, and selects its
// window; nothing when it exists. The window placer's next window goes
// below a bar across the top of the screen.
void ShowToolBar();
// Closes it as its close box does, which also turns the mode off.
void HideToolBar();
