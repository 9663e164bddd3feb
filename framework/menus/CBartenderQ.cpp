/*
 * Loads a menu bar with drawing held back, swaps coded titles and item texts for string list
 * entries, and renames commands at each menu update. Menus pass through ExtractCommands as they
 * load, but until cUserPrefsReady is set only kAppMenu is translated; ParseStartupMenus has to run
 * after that to translate its list of menus and draw the bar. UpdateAllMenus clears four flags,
 * runs the base update, and then gives neutral names to the commands whose flag SetEditObjectType
 * did not set meanwhile. Item positions count from 1 and shift with insertions and removals, so
 * they are worked out afresh and not stored.
 */
#include "framework/menus/CBartenderQ.h"

#include <array>

#include "framework/app/CApplication.h"
#include "framework/core/CBureaucrat.h"
#include "framework/core/Failures.h"
#include "framework/core/PStrings.h"
#include "framework/documents/CClipboard.h"
#include "framework/documents/CDocument.h"
#include "framework/windows/WindowGlobals.h"
#include "platform/resources/Resources.h"

using namespace plat;

bool CBartenderQ::cUserPrefsReady = false;

namespace {

constexpr long cmdNewObject = 2000;
constexpr long cmdNewObjectToo = 2247;
constexpr long cmdGetInfo = 2002;
constexpr long cmd2004 = 2004;
constexpr long cmdExport = 2052;

constexpr char kLocalisedSign = '@';
constexpr char kFieldSign = '$';
constexpr char kEndSign = '#';
// Characters past this limit are ignored, so a sign beyond it starts no new field.
constexpr std::size_t kMaxScan = 254;
constexpr UInt16 kNoKey = 0;
constexpr char kNewKey = 'K';
constexpr char kPrintKey = 'P';
constexpr short kKindText = 1;

// Menus localised at start-up, in this order.
constexpr std::array<short, 20> kStartupMenus{2, 3, 5, 4, 1, 122, 10, 7, 16, 15, 17, 118, 100, 107, 108, 121, 123, 127, 119, 233};

// Paste is named after the first of these the clipboard holds.
struct PasteKind {
  OSType type;
  short kind;  // entry of the kind names
};
// The order is the priority: a clipboard with both TEXT and PICT names Paste after kind 1, because
// TEXT is tried first.
constexpr std::array<PasteKind, 10> kPasteKinds{{{FourCC("CatO"), 4},
                                                 {FourCC("PceO"), 7},
                                                 {FourCC("TmBk"), 12},
                                                 {FourCC("QEyO"), 5},
                                                 {FourCC("PAdr"), 23},
                                                 {FourCC("RecD"), 27},
                                                 {FourCC("TEXT"), 1},
                                                 {FourCC("FLnk"), 45},
                                                 {FourCC("EMal"), 43},
                                                 {FourCC("PICT"), 2}}};

// Menu texts by index in the menu texts list.
enum : short {
  kTextPageSetup = 1,
  kTextNewKind = 3,
  kTextInfoKind = 4,
  kTextInfoKind2 = 5,
  kTextInfoKind3 = 6,
  kTextNewNeutral = 7,
  kTextInfoNeutral = 8,
  kTextCutKind = 9,
  kTextCopyKind = 10,
  kTextPasteKind = 11,
  kTextClearKind = 12,
  kTextCut = 13,
  kTextCopy = 14,
  kTextPaste = 15,
  kTextClear = 16,
  kTextWindowSubmenu = 28,
  kTextExport = 31,
  kText2004Neutral = 36,
  kText2004Kind = 37,
};
constexpr short kTextPrint = 7;  // in the print texts

// A decimal field; 0 for anything that is not a plain number that fits.
long FieldNumber(std::string_view s) {
  // Nine digits at most keep the value within 999999999, which fits a 32-bit long. Signs and
  // blanks give 0 too, which ParseStrResName takes as no valid number.
  if (s.empty() || s.size() > 9) return 0;
  long value = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return 0;
    value = value * 10 + (c - '0');
  }
  return value;
}

// An index of 0 or less skips the lookup and gives an empty name.
std::string KindName(short list, short index) {
  std::string name;
  if (index > 0) GetIndString(name, list, index);
  return name;
}

}  // namespace

CBartenderQ::CBartenderQ(short menuBarID) : CBartender(0) {
  // Built here rather than by the base so that every menu read goes
  // through this class's ExtractCommands.
  IBartender(menuBarID);
  // Stays off until ParseStartupMenus turns it on, just before its DrawMenuBar.
  canDrawBar = false;

  NameCommand(cmdPageSetup, kMenuTexts, kTextPageSetup);
  SetUnchecking(121, true);

  // A bar without the window menu is accepted; the submenu is then left out.
  if (FindMenuIndex(kWindowMenu) >= 0) {
    constexpr short kAfterItem = 3;
    // Worked out before the insertion, while the menu still has its old items: the new item lands
    // one past the insertion point.
    const short place = short(InsertionPoint(menuTable[std::size_t(FindMenuIndex(kWindowMenu))], kAfterItem) + 1);
    InsertHierMenu(kWindowSubmenu, -1, kWindowMenu, kAfterItem);
    std::string text;
    if (GetIndString(text, kMenuTexts, kTextWindowSubmenu))
      SetMenuItemText(FindMacMenu(kWindowMenu), place, text);
    SetDimOption(kWindowSubmenu, kDimNone);
  }

  MenuRef menu = nullptr;
  short item = 0;
  FindItemOrFail(cmdPageSetup, &menu, &item);
  SetItemMark(menu, item, noMark);
  SetItemCmd(menu, item, kNoKey);

  SetDimOption(119, kDimNone);
  SetDimOption(123, kDimNone);

  FindItemOrFail(cmdPrint, &menu, &item);
  SetItemMark(menu, item, noMark);
  SetItemCmd(menu, item, UInt16(kPrintKey));

  short menuID = 0;
  // FindMenuItem is used directly because this command may be absent; the object menu is then left
  // as it is.
  FindMenuItem(cmdNewObject, &menuID, &menu, &item);
  if (menu && item > 0) {
    SetDimOption(kObjectMenu, kDimNone);
    SetItemMark(menu, item, noMark);
    SetItemCmd(menu, item, UInt16(kNewKey));
    EmptyMenuItems(kObjectMenu, 0, 0);
  }
  // The platform has no application menu of its own, so there is no
  // standard Preferences command to enable.
}

// A null menu or an item below 1 means that the command has no item. Both raise, so callers use
// the two results without a check.
void CBartenderQ::FindItemOrFail(long command, MenuRef* menu, short* item) {
  short menuID = 0;
  FindMenuItem(command, &menuID, menu, item);
  if (!*menu || *item < 1) FailNILRes(nullptr);
}

// ---- localised texts ----

void CBartenderQ::ExtractCommands(MenuEntry* entry) {
  // The base goes first and sees the texts as loaded; the translation after it changes texts only,
  // not the number or order of items.
  CBartender::ExtractCommands(entry);
  ParseMenuLanguage(entry);
}

// Splits at the dollar signs and stops at '#', at the third dollar sign or at kMaxScan.
// "@Cut$2030$13" gives the fields "@Cut", "2030" and "13", so the text becomes entry 13 of list
// 2030. When the answer is false the text is untouched.
bool CBartenderQ::ParseStrResName(std::string* text) {
  if (text->empty() || (*text)[0] != kLocalisedSign) return false;
  std::array<std::string_view, 3> fields;
  std::size_t field = 0, start = 0;
  const std::string_view all(*text);
  const std::size_t end = std::min(all.size(), kMaxScan);
  std::size_t i = 0;
  for (; i < end; ++i) {
    const char c = all[i];
    if (c == kEndSign) break;
    if (c != kFieldSign) continue;
    fields[field] = all.substr(start, i - start);
    start = i + 1;
    if (++field == fields.size()) break;
  }
  // After a third dollar sign `field` is 3, past the array, and the last field is already stored.
  // Otherwise the stretch up to where the scan stopped is the field still open.
  if (field < fields.size()) fields[field] = all.substr(start, i - start);
  const long list = FieldNumber(fields[1]);
  const long index = FieldNumber(fields[2]);
  // Both numbers are narrowed to short below, so larger ones are refused; 40000 would turn
  // negative.
  if (list == 0 || index == 0 || list > INT16_MAX || index > INT16_MAX) return false;
  std::string localised;
  if (!GetIndString(localised, short(list), short(index))) return false;
  *text = std::move(localised);
  return true;
}

void CBartenderQ::ParseMenuLanguage(MenuEntry* entry) {
  // Menus that load too early keep their coded texts until a later call for them, such as the one
  // from ParseStartupMenus.
  if (!cUserPrefsReady && entry->menuID != kAppMenu) return;
  MenuRef menu = entry->macMenu;
  std::string title = GetMenuTitle(menu);
  if (ParseStrResName(&title)) SetMenuTitle(menu, title);
  // Replacing a text adds and removes no item, so one count is enough. Texts replaced earlier are
  // passed over, as long as the entry itself is not in the coded form.
  for (short item = 1, n = CountMenuItems(menu); item <= n; ++item) {
    std::string text = GetMenuItemText(menu, item);
    if (ParseStrResName(&text)) SetMenuItemText(menu, item, text);
  }
}

// An id that is not in the menu table is ignored, so kStartupMenus may name menus this bar lacks.
void CBartenderQ::ParseMenuLanguage(short menuID) {
  const short index = FindMenuIndex(menuID);
  if (index >= 0) ParseMenuLanguage(&menuTable[std::size_t(index)]);
}

void CBartenderQ::ParseStartupMenus() {
  // Needs cUserPrefsReady to be true; otherwise ParseMenuLanguage passes over all of these but
  // kAppMenu.
  for (short id : kStartupMenus) ParseMenuLanguage(id);
  canDrawBar = true;
  DrawMenuBar();
}

// ---- items ----

void CBartenderQ::InsertMenuCmd(long command, std::string_view text, short menuID, short afterItem) {
  // The separator has to reach the base as written, since the literal text set below would make it
  // an ordinary item.
  if (text == "-") {
    CBartender::InsertMenuCmd(command, text, menuID, afterItem);
    return;
  }
  const short index = FindMenuIndex(menuID);
  if (index < 0) return;
  const short place = short(InsertionPoint(menuTable[std::size_t(index)], afterItem) + 1);
  // A plain space goes through the item syntax untouched; the real text is
  // then set as it stands, so ';', '!', '/' and '(' show as typed.
  CBartender::InsertMenuCmd(command, " ", menuID, afterItem);
  // An empty text leaves the item showing the single space.
  if (!text.empty()) SetMenuItemText(FindMacMenu(menuID), place, text);
}

// With five items, `keep` 2 and `from` -1, items 5, 4 and 3 go and two remain. With `keep` 0 and
// `from` 3, position 3 is removed three times; then only two items are left, position 3 no longer
// exists, and the loop ends.
void CBartenderQ::EmptyMenuItems(short menuID, short keep, short from) {
  constexpr short kUntilNoCommand = -2;
  MenuRef menu = FindMacMenu(menuID);
  if (!menu) return;
  const short had = CountMenuItems(menu);
  if (had == 0 || (keep != kUntilNoCommand && had <= keep)) return;
  // Bounded by the first count, so the loop ends even if a removal leaves the menu as it was.
  for (short removed = 0; removed < had; ++removed) {
    const short count = CountMenuItems(menu);
    if (count == 0 || (keep != kUntilNoCommand && count <= keep)) return;
    const short item = from == 0 ? short(1) : from == -1 ? count : from;
    if (item < 1 || item > count) return;
    if (keep == kUntilNoCommand && FindCmdNumber(menuID, item) == 0) return;
    // By position: a command number may be carried by an item of another
    // menu too, and items without a number carry none to find them by.
    RemoveMenuCmd(-(long(menuID) * 65536 + item));
  }
}

void CBartenderQ::AddObjectMenuItem(short kindIndex, long command, char key) {
  MenuRef menu = FindMacMenu(kObjectMenu);
  if (!menu) return;
  std::string text;
  if (kindIndex != 0) {
    GetIndString(text, kMenuTexts, kTextNewKind);
    text = ReplaceParam(text, KindName(kKindNames, kindIndex), 0);
  } else {
    GetIndString(text, kMenuTexts, kTextNewNeutral);
  }
  const short count = CountMenuItems(menu);
  InsertMenuCmd(command, text, kObjectMenu, count);
  // The count is taken again because InsertMenuCmd returns quietly when the menu is not in the
  // table; the key would then go to an item that does not exist. The cast through unsigned char
  // keeps a key above 127 from being sign-extended.
  if (CountMenuItems(menu) > count) SetItemCmd(menu, short(count + 1), UInt16(static_cast<unsigned char>(key)));
}

void CBartenderQ::AddEmptyObjectMenu() { AttachHierMenu(cmdNewObject, kObjectMenu); }

void CBartenderQ::RemoveObjectMenu() {
  // Detached first, so the command no longer leads to the menu while its items go; it also gets
  // back the key the constructor gave it.
  DetachHierMenu(cmdNewObject, kNewKey);
  EmptyMenuItems(kObjectMenu, 0, 0);
}

void CBartenderQ::AttachHierMenu(long command, short hierMenuID) {
  MenuRef menu = nullptr;
  short item = 0;
  FindItemOrFail(command, &menu, &item);
  SetMenuItemHierarchicalID(menu, item, hierMenuID);
  // The lookup yields only the menu handle, so the table entry to flag is found by comparing
  // handles.
  for (MenuEntry& entry : menuTable)
    if (entry.macMenu == menu) entry.hasHierItems = true;
}

void CBartenderQ::DetachHierMenu(long command, char key) {
  MenuRef menu = nullptr;
  short item = 0;
  FindItemOrFail(command, &menu, &item);
  // A plain mark and an ordinary key take the place of the submenu link that AttachHierMenu made.
  SetItemMark(menu, item, noMark);
  SetItemCmd(menu, item, UInt16(static_cast<unsigned char>(key)));
}

// ---- naming commands ----

void CBartenderQ::NameCommand(long command, short list, short index, std::string_view kindName) {
  std::string text;
  if (!GetIndString(text, list, index)) return;
  SetCmdText(command, ReplaceParam(text, kindName, 0));
}

void CBartenderQ::SetEditObjectType(short kindIndex, long editKind, bool plural) {
  constexpr long kMaxEditKind = 5;
  // Refused values change neither texts nor flags, so UpdateAllMenus falls back to its own names.
  // After this test the default branch below stands for 5 alone.
  if (kindIndex == 0 || editKind < 0 || editKind > kMaxEditKind) return;
  const std::string name = KindName(plural ? kKindNamesPlural : kKindNames, kindIndex);
  switch (editKind) {
    case 0:
      NameCommand(cmdCut, kMenuTexts, kTextCutKind, name);
      NameCommand(cmdCopy, kMenuTexts, kTextCopyKind, name);
      NameCommand(cmdClear, kMenuTexts, kTextClearKind, name);
      // Makes UpdateAllMenus skip its own naming of Cut, Copy and Clear; the other branches set
      // the flag of their command in the same way.
      editCmdsNamed = true;
      break;
    case 1:
      NameCommand(cmdNewObject, kMenuTexts, kTextNewKind, name);
      NameCommand(cmdNewObjectToo, kMenuTexts, kTextNewKind, name);
      newCmdNamed = true;
      break;
    case 2:
    case 3:
    case 4: {
      static constexpr short kInfoTexts[] = {kTextInfoKind, kTextInfoKind2, kTextInfoKind3};
      // Kinds 2, 3 and 4 pick texts 4, 5 and 6.
      NameCommand(cmdGetInfo, kMenuTexts, kInfoTexts[editKind - 2], name);
      infoCmdNamed = true;
      break;
    }
    default:
      NameCommand(cmd2004, kMenuTexts, kText2004Kind, name);
      cmd2004Named = true;
      break;
  }
}

// Having no target counts as not being text.
bool CBartenderQ::TargetIsText() { return gGopher && gGopher->GetBasedOn(kClassCAbstractText); }

void CBartenderQ::UpdateAllMenus() {
  // Cleared before the base call, during which the flags may be set; one left over from the last
  // update would keep an outdated name in the menu.
  newCmdNamed = infoCmdNamed = editCmdsNamed = cmd2004Named = false;

  // Stays 0 when there is no clipboard or it holds none of the listed types; Paste then gets its
  // neutral text.
  short pasteKind = 0;
  if (gClipboard)
    for (const PasteKind& k : kPasteKinds)
      if (gClipboard->DataSize(k.type) > 0) {
        pasteKind = k.kind;
        break;
      }
  if (pasteKind != 0)
    NameCommand(cmdPaste, kMenuTexts, kTextPasteKind, KindName(kKindNames, pasteKind));
  else
    NameCommand(cmdPaste, kMenuTexts, kTextPaste);
  NameCommand(cmdPrint, kPrintTexts, kTextPrint);
  NameCommand(cmdExport, kMenuTexts, kTextExport);

  CBartender::UpdateAllMenus();

  if (!newCmdNamed) NameCommand(cmdNewObject, kMenuTexts, kTextNewNeutral);
  if (!infoCmdNamed) NameCommand(cmdGetInfo, kMenuTexts, kTextInfoNeutral);
  if (!cmd2004Named) NameCommand(cmd2004, kMenuTexts, kText2004Neutral);
  // The edit commands come last because of this return; any fallback placed below it would be
  // skipped whenever they had been named.
  if (editCmdsNamed) return;
  if (TargetIsText()) {
    const std::string text = KindName(kKindNames, kKindText);
    NameCommand(cmdCut, kMenuTexts, kTextCutKind, text);
    NameCommand(cmdCopy, kMenuTexts, kTextCopyKind, text);
    NameCommand(cmdClear, kMenuTexts, kTextClearKind, text);
  } else {
    NameCommand(cmdCut, kMenuTexts, kTextCut);
    NameCommand(cmdCopy, kMenuTexts, kTextCopy);
    NameCommand(cmdClear, kMenuTexts, kTextClear);
  }
}
