#pragma once
// The commands and menus the text panes answer.

#include "ui/KeyChars.h"

constexpr long cmdSelectAll = 23;
// Faces: Plain, then Bold, Italic, Underline, Outline, Shadow, Condense,
// Extend, each the face bit 1 << (command - cmdBold).
constexpr long cmdPlain = 30;
constexpr long cmdBold = 31;
constexpr long cmdExtend = 37;
// Alignment of a text pane.
constexpr long cmdAlignRight = 40;
constexpr long cmdAlignLeft = 41;
constexpr long cmdAlignCenter = 42;
// Line spacing: single, one and a half, double.
constexpr long cmdSingleSpace = 50;
constexpr long cmdOneHalfSpace = 51;
constexpr long cmdDoubleSpace = 52;

constexpr short kFontMenuID = 10;
constexpr short kSizeMenuID = 11;
constexpr short kStyleMenuID = 12;

// The command of an item of a menu whose items carry no command numbers.
constexpr long MenuItemCommand(short menuID, short item) { return -(long(menuID) * 65536 + item); }
// Which menu and item a negative command stands for; false for others.
inline bool MenuItemOfCommand(long command, short* menuID, short* item) {
  if (command >= 0) return false;
  *menuID = short(-command / 65536);
  *item = short(-command % 65536);
  return true;
}

// Key codes the text panes treat specially.
constexpr unsigned char kHelpKey = 0x72;
constexpr unsigned char kFwdDeleteKey = 0x75;
constexpr unsigned char kLeftArrowKey = 0x7B;
constexpr unsigned char kRightArrowKey = 0x7C;
constexpr unsigned char kDownArrowKey = 0x7D;
constexpr unsigned char kUpArrowKey = 0x7E;
