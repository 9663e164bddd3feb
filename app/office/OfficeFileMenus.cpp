/*
 * Filters, orders and words the application's file registries for the menus, and enables the merge
 * items. Registries are read afresh at each call. A menu item is tied to its file by position
 * alone, so filling a menu and looking up a choice need the same registry order and filters.
 */
#include "app/office/OfficeFileMenus.h"

#include <algorithm>
#include <cstring>

#include "app/CKeelixApp.h"
#include "framework/core/CArray.h"
#include "framework/core/Sort.h"
#include "framework/menus/CBartender.h"
#include "platform/menus/Menus.h"
#include "platform/text/Utf8.h"
#include "util/files/FileRefs.h"
#include "util/files/FileTypes.h"
#include "util/text/Collation.h"

namespace office {

std::vector<UsefulFileEntry> ListedUsefulFiles(CArray* files, std::initializer_list<OSType> types,
                                               const FileRef* skip) {
  std::vector<UsefulFileEntry> listed;
  if (!files) return listed;
  for (long i = 1; i <= files->GetNumItems(); ++i) {
    UsefulFileEntry entry;
    files->GetArrayItem(&entry, i);
    if (std::find(types.begin(), types.end(), entry.type) == types.end()) continue;
    if (skip && EqualFileRef(*skip, entry.ref)) continue;
    plat::FSSpec spec{};
    // Only whether the reference converts counts; the specification is dropped.
    if (!FileRef2FSSpec(entry.ref, &spec)) continue;
    listed.push_back(entry);
  }
  return listed;
}

void SortMergeFiles(CArray* merges) {
  if (!merges || merges->GetNumItems() < 2) return;
  // The sort counts from 0 and the array from 1, hence the + 1 here and in the swap.
  auto compare = [merges](long i, long j) {
    MergeFileEntry a, b;
    merges->GetArrayItem(&a, i + 1);
    merges->GetArrayItem(&b, j + 1);
    const std::string_view nameA = plat::PStringView(a.spec.name), nameB = plat::PStringView(b.spec.name);
    if (int order = CollateCharacters(nameA, nameB, true)) return order;
    return nameA.compare(nameB);
  };
  qsortplusplus(merges->GetNumItems(), compare, [merges](long i, long j) { merges->Swap(i + 1, j + 1); });
}

// The text cannot lead back to a file: "a-b" and "a_b" both give "a_b".
std::string OfficeFileItemText(ConstStringPtr name) {
  Str255 main;
  plat::SetPString(main, plat::PStringView(name));
  GetFileMainName(main);
  std::string text(plat::PStringView(main));
  std::replace(text.begin(), text.end(), '-', '_');
  return text;
}

void CanMergeFiles() {
  if (!gBartender) return;
  gBartender->EnableCmd(kCmdEditMergeFiles);
  gBartender->EnableCmd(kCmdMergeFiles);
  CArray* merges = gKeelixApp ? gKeelixApp->GetMergeFiles() : nullptr;
  if (!merges) return;
  long count = merges->GetNumItems();
  // Never past the documents the menu lists: its separator and kept item
  // follow them.
  if (plat::MenuRef menu = gBartender->FindMacMenu(kMergeMenu))
    count = std::min<long>(count, plat::CountMenuItems(menu) - 2);
  // With fewer than two items in the menu the count is negative and nothing is enabled here. Item
  // 3 gives -(100 * 65536 + 3) = -6553603.
  for (long item = 1; item <= count; ++item)
    gBartender->EnableCmd(-(long(kMergeMenu) * kMenuShift + item));
}

unsigned long GetLastCustFileArrayMod() { return gKeelixApp ? gKeelixApp->GetCustFilesChanged() : 0; }

}  // namespace office
