#pragma once
// The font menu (16: sizes, then the installed families) and the colour
// menu (15: named colours), and the record in which styled-text panes and
// layout editors trade formats with them and with the style and alignment
// commands.

#include <string>
#include <vector>

#include "framework/core/CString.h"
#include "framework/core/Toolbox.h"
#include "ui/text/TextCommands.h"

constexpr short kColourMenu = 15;
constexpr short kFontSizeMenu = 16;
constexpr long cmdOtherSize = 2040;
constexpr long cmdOtherColour = 2252;
constexpr long cmdFirstAlign = 40;
constexpr long cmdLastAlign = 43;
constexpr short kSizeDialog = 2000;
constexpr short kSizeDialogField = 3;

struct MenuFontFormat {
  enum Valid : unsigned char { kFamily = 1, kSize = 2, kStyle = 4, kCommand = 8, kColour = 16 };
  unsigned short fontFamily = 0;
  unsigned short size = 0;
  unsigned char style = 0;  // 1 bold, 2 italic, 4 underline, 8 outline, 16 shadow, 32 condensed, 64 extended
  long command = 0;         // alignment, 40 to 43
  RGBColor colour{};
  unsigned char valid = 0;
};

struct NamedColour {
  CString name;
  RGBColor colour;
};

// The colour menu's colours, in its order; full intensity is 0xFF00.
extern std::vector<NamedColour> gFontColours;
// The items menu 16 has of its own, before the font names.
extern short gFontNamesMenuBaseItems;
extern bool gFontMenusInstalled;

// At menu set-up: the named colours, menus 15 and 16 known to the menu bar
// but not in it, the installed families after menu 16's own items, each
// colour with its swatch in menu 15.
void InitFontFormatMenus();
// Puts menus 16 and 15 at the end of the bar, once until removed.
void AddFontFormatMenus();
void RemoveFontFormatMenus();
// Checks what the record's valid fields name; with `enableMenus` both menus
// are enabled.
void UpdateFontMenu(MenuFontFormat* format, bool enableMenus);
// 2040 and 2252 ask for the current size or colour first: true, and
// `valid` says which.
bool NeedFontMenuCommandInfo(long command, MenuFontFormat* format);
// True when the command was a format command and the record carries the
// change; false (the record unchanged) for other commands and cancels.
bool DoFontMenuCommand(long command, MenuFontFormat* format);
// Runs the size dialog with the size in its field; true with the typed size
// after OK. The dialog is gone on every path.
bool GetSizeDialogResult(short dialogID, short* size);
