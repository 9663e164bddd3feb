#pragma once
// The menus made from the mail store's folders and the user's e-mail
// accounts. Their items carry no command of their own: each answers to its
// place (minus menu id × 65,536 plus item), and every name shows as it is
// typed, whatever characters it holds.

class CMailCentre;

// The account menu of the mail centre.
constexpr short kAccountMenu = 12;
// The account menu keeps its first two items above the accounts.
constexpr short kAccountMenuFixedItems = 2;
// The Move To menu keeps its last two items below the folders.
constexpr short kMoveToMenu = 107;
constexpr short kMoveToMenuFixedItems = 2;

// Empties the menu, then one item per folder the user sees, in display
// order: item n is display index n. Nothing for a menu the menu bar does
// not know.
void MakeEMailFolderMenu(CMailCentre* store, short menu);

// The account menu keeps its first two items (removing from the bottom)
// and gets one item per e-mail account of the user's preferences, in their
// order, named by the account's menu text: item n + 2 is account n.
void RebuildAccountMenu();

// The Move To menu keeps two of its items (removing from the top) and gets
// the folders the user sees above them, in display order: item n is
// display index n, the two kept items follow. Nothing for a menu the menu
// bar does not know.
void RebuildMoveToMenu(CMailCentre* store);
