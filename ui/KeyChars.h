#pragma once
// The control characters a key event carries for the keys that fields,
// dialogs and popups treat specially (the key's own code is another matter:
// see the key codes beside the panes that read them).

constexpr char kEnterChar = 3;
constexpr char kBackspaceChar = 8;
constexpr char kTabChar = 9;
constexpr char kReturnChar = 13;
constexpr char kEscapeChar = 27;
// Left, right, up and down, in that order.
constexpr char kFirstArrowChar = 28;
constexpr char kLastArrowChar = 31;
constexpr char kDeleteChar = 127;
