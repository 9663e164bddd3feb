#pragma once
// The program's menu bar: a bartender whose menu titles and item texts come
// from the string lists of the chosen language, which names the edit,
// new-object and get-info commands after the kind of object in front,
// names Paste after the kind of data on the clipboard, keeps the object
// menu from which new records are made, and attaches and detaches submenus
// by command.
//
// A localised text is "@label$list$index": entry `index` of string list
// `list` (the label only helps whoever reads the resource). A text without
// the at sign, or whose list or index is 0, stays as written.

#include <string>
#include <string_view>

#include "framework/core/ClassIds.h"
#include "framework/menus/CBartender.h"

class CBartenderQ : public CBartender {
 public:
  // Menus with fixed ids.
  static constexpr short kAppMenu = 1;
  static constexpr short kWindowMenu = 4;
  static constexpr short kObjectMenu = 126;
  static constexpr short kWindowSubmenu = 233;

  // String lists of the menu texts.
  static constexpr short kKindNames = 2015;
  static constexpr short kKindNamesPlural = 2016;
  static constexpr short kMenuTexts = 2030;
  static constexpr short kPrintTexts = 2035;

  // Builds the bar without drawing it; ParseStartupMenus draws it first.
  // Raises the resource failure when the items of Page Setup or Print are
  // missing.
  explicit CBartenderQ(short menuBarID);

  void ExtractCommands(MenuEntry* entry) override;
  // A single "-" is a separator; any other text shows exactly as given.
  void InsertMenuCmd(long command, std::string_view text, short menuID, short afterItem) override;
  void UpdateAllMenus() override;

  void ParseMenuLanguage(MenuEntry* entry);
  void ParseMenuLanguage(short menuID);
  // True when `text` was a localised text and now holds its entry.
  static bool ParseStrResName(std::string* text);
  // Localises the start-up menus and draws the bar for the first time;
  // once the machine's preferences, with the language, are known.
  void ParseStartupMenus();

  // Called from UpdateMenus: names commands after entry `kindIndex` of the
  // kind names. editKind 0 the edit commands, 1 the new-object commands,
  // 2 to 4 get info, 5 command 2004.
  void SetEditObjectType(short kindIndex, long editKind, bool plural);
  void AddObjectMenuItem(short kindIndex, long command, char key);
  void AddEmptyObjectMenu();
  void RemoveObjectMenu();
  // Removes items until `keep` remain (keep -2: until empty or an item
  // without a command comes next); `from` 0 takes the first each time, -1
  // the last, any other value that position.
  void EmptyMenuItems(short menuID, short keep, short from);
  void AttachHierMenu(long command, short hierMenuID);
  void DetachHierMenu(long command, char key);

  // Whether the current user's preferences exist: until then only the first
  // menu is localised as menus arrive.
  static bool cUserPrefsReady;

 protected:
  // Whether the current target is a text pane.
  virtual bool TargetIsText();

  bool newCmdNamed = false;
  bool infoCmdNamed = false;
  bool editCmdsNamed = false;
  bool cmd2004Named = false;

 private:
  // The text of `command` becomes entry `index` of `list`, with "^0" the
  // kind's name; a missing entry leaves the text.
  void NameCommand(long command, short list, short index, std::string_view kindName = {});
  // The item of `command`, or the resource failure.
  void FindItemOrFail(long command, plat::MenuRef* menu, short* item);
};
