#pragma once
// Menus filled with what the machine has: installed fonts, sounds by
// resource and sound files from the sounds folders.

#include "framework/core/Toolbox.h"
#include "platform/menus/Menus.h"

constexpr OSType kFontListType = FourCC("FONT");
constexpr OSType kFontFamilyType = FourCC("FOND");
constexpr OSType kSoundType = FourCC("snd ");
constexpr OSType kSoundsFolderType = FourCC("ssnd");

// Inserts the names of every resource of `type` after item `after`, each at
// its sorted place among the items after `after` (upper-cased texts compared
// byte by byte), the name kept as it is. A name already there, an empty
// name, and the names kept out of menus (the sounds Whistle, Click1 and
// Click2; the fonts Password and Digit) are skipped. For "FONT" and "FOND"
// the names are the installed font families.
void AddResNames(plat::MenuRef menu, OSType type, short after);
// The installed fonts, sorted in after the menu's existing items.
void AddFontsToMenu(short menuID);
// The names of the resources of `type`, sorted in after the menu's existing
// items, known to the menu bar as items without a command; for "snd " also
// the sound files of the system's and the local sounds folders.
void AddResourcesToMenu(short menuID, OSType type);
// The names, without extension, of the ".aiff" files in the folder tree of
// `folderType` in `domain`, in the order found, before the menu's last item.
void AddSoundFilesToMenu(short menuID, short domain, OSType folderType);
