/*
 * Picks the e-mail files out of the application's merge-file list and numbers them while walking
 * it. The lookup by number and the menu share that one walk, so a menu item's place leads back to
 * its file as long as the list has not changed since the menu was built.
 */
#include "mail/ReplyTemplates.h"

#include <string>

#include "app/CKeelixApp.h"
#include "framework/core/CArray.h"
#include "platform/text/Utf8.h"
#include "framework/menus/CBartender.h"
#include "util/files/FileRegistries.h"
#include "util/files/FileTypes.h"

namespace {

constexpr OSType kEMailFileType = FourCC(".vqe");

// Calls `take(spec, i)` for each reply template in registry order, i from 1,
// until it answers false.
template <class Take>
void EachReplyTemplate(Take take) {
  CArray* merges = gKeelixApp ? gKeelixApp->GetMergeFiles() : nullptr;
  if (!merges) return;
  long number = 0;
  for (long i = 1; i <= merges->GetNumItems(); ++i) {
    MergeFileEntry entry;
    merges->GetArrayItem(&entry, i);
    if (FName2FileType(entry.spec.name) != kEMailFileType) continue;
    if (!take(entry.spec, ++number)) return;
  }
}

}  // namespace

bool GetReplyWithSpec(plat::FSSpec* out, long n) {
  bool found = false;
  EachReplyTemplate([&](const plat::FSSpec& spec, long number) {
    if (number != n) return true;
    *out = spec;
    found = true;
    return false;
  });
  return found;
}

void BuildReplyWithMenu(short menuID, short firstItem) {
  if (!gBartender || !gBartender->FindMacMenu(menuID)) return;
  EachReplyTemplate([&](const plat::FSSpec& spec, long number) {
    Str255 name;
    plat::SetPString(name, plat::PStringView(spec.name));
    GetFileMainName(name);
    // The place passed is that of the item to insert after: with firstItem 3, template 1 passes 2
    // and becomes item 3.
    gBartender->InsertMenuCmd(-1, std::string(plat::PStringView(name)), menuID, short(firstItem + number - 2));
    return true;
  });
}
