/*
 * Rebuilds the menus that list mail folders and mail accounts. Each rebuild first removes the
 * items of the last one, keeping the menu's fixed items, and then inserts the present names one by
 * one. Without a menu bar or the menu itself nothing happens; without a store or an account list
 * the menu is left with its fixed items only.
 */
#include "mail/MailMenus.h"

#include <string>

#include "framework/menus/CBartender.h"
#include "mail/records/CMailCentre.h"
#include "platform/menus/Menus.h"
#include "platform/text/Utf8.h"
#include "prefs/CEMailAccount.h"
#include "prefs/CUserPrefs.h"
#include "store/objects/CObjectList.h"

namespace {

// Names an item by its place, as a negative number with the menu in the upper part: menu 3, item 2
// gives -196610.
long PositionCommand(short menu, short item) { return -(long(menu) * 65536 + item); }

// Removes items from the bottom until `keep` remain.
void KeepFirstItems(short menu, short keep) {
  plat::MenuRef ref = gBartender->FindMacMenu(menu);
  for (short count = plat::CountMenuItems(ref); count > keep; count = plat::CountMenuItems(ref))
    gBartender->RemoveMenuCmd(PositionCommand(menu, count));
}

// Adds an item after `after` showing `text` as it stands: the item syntax
// would split a name at ';' or take '(' and '!' for marks.
void InsertLiteralItem(short menu, short after, const std::string& text) {
  plat::MenuRef ref = gBartender->FindMacMenu(menu);
  const short count = plat::CountMenuItems(ref);
  // A blank item is inserted first and gets its real text afterwards, which bypasses the item
  // syntax.
  gBartender->InsertMenuCmd(-1, " ", menu, after);
  // If the count did not grow, nothing was inserted, and setting the text would rename the item
  // already at that place.
  if (plat::CountMenuItems(ref) > count) plat::SetMenuItemText(ref, short(after + 1), text);
}

void AppendLiteralItem(short menu, const std::string& text) {
  InsertLiteralItem(menu, plat::CountMenuItems(gBartender->FindMacMenu(menu)), text);
}

}  // namespace

void MakeEMailFolderMenu(CMailCentre* store, short menu) {
  if (!gBartender || !gBartender->FindMacMenu(menu)) return;
  KeepFirstItems(menu, 0);
  if (!store) return;
  for (long i = 1, n = store->GetNumDisplayFolders(); i <= n; ++i) {
    CEMailFolder* folder = store->GetEMailFolderByDisplayIndex(i);
    // A missing folder still gets an item, with an empty text, so that item i stays display folder
    // i.
    AppendLiteralItem(menu, folder ? StdString(folder->GetName()) : std::string());
  }
}

void RebuildAccountMenu() {
  if (!gBartender || !gBartender->FindMacMenu(kAccountMenu)) return;
  KeepFirstItems(kAccountMenu, kAccountMenuFixedItems);
  CObjectList* accounts = gUserPrefs ? gUserPrefs->GetEMailAccountList() : nullptr;
  if (!accounts) return;
  for (long i = 1; i <= accounts->GetNumItems(); ++i) {
    auto* account = dynamic_cast<CEMailAccount*>(accounts->NthItem(i));
    // Entries that are not accounts get no item, so an item's place can differ from the account's
    // place in the list.
    if (!account) continue;
    Str255 text;
    account->GetMenuItemText(text);
    AppendLiteralItem(kAccountMenu, std::string(plat::PStringView(text)));
  }
}

void RebuildMoveToMenu(CMailCentre* store) {
  if (!gBartender || !gBartender->FindMacMenu(kMoveToMenu)) return;
  plat::MenuRef ref = gBartender->FindMacMenu(kMoveToMenu);
  // The folders stand above the menu's own items.
  while (plat::CountMenuItems(ref) > kMoveToMenuFixedItems) gBartender->RemoveMenuCmd(PositionCommand(kMoveToMenu, 1));
  if (!store) return;
  for (long i = 1, n = store->GetNumDisplayFolders(); i <= n; ++i) {
    CEMailFolder* folder = store->GetEMailFolderByDisplayIndex(i);
    // Folder 1 goes in after item 0, at the top, and folder i becomes item i, which pushes the
    // fixed items down.
    InsertLiteralItem(kMoveToMenu, short(i - 1), folder ? StdString(folder->GetName()) : std::string());
  }
}
