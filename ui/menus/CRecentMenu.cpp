/*
 * Keeps the user's list of recent documents and the menu that shows it in step. AddDoc makes an
 * entry, puts it at the front, trims the list and rebuilds the menu; ShowDocByCmd goes the other
 * way, from a command to a menu item to an entry, which gAppDocServices then opens. The list comes
 * from the user preferences and is asked for anew each time. Item numbers must equal list indexes,
 * so a change to the list needs a RebuildMenu.
 */
#include "ui/menus/CRecentMenu.h"

#include <string>

#include "framework/app/CApplication.h"
#include "framework/core/Failures.h"
#include "framework/documents/CDocument.h"
#include "framework/documents/CFile.h"
#include "framework/menus/CBartenderQ.h"
#include "framework/windows/CWindow.h"
#include "platform/menus/Menus.h"
#include "store/objects/CObjectList.h"
#include "store/objects/CRecentFile.h"
#include "ui/controls/UserPreferences.h"
#include "ui/menus/AppDocServices.h"
#include "ui/menus/CWindowMenu.h"
#include "util/files/FileRefs.h"
#include "util/text/FileExtension.h"
#include "platform/text/Utf8.h"

CRecentMenu* gRecentMenu = nullptr;
AppDocServices* gAppDocServices = nullptr;

namespace {

constexpr short kRecentMenuMissing = -108;
constexpr std::size_t kMaxItemBytes = 255;

}  // namespace

CRecentMenu::CRecentMenu() {
  if (gBartender) gBartender->SetDimOption(kRecentMenuID, kDimNone);
}

CObjectList* CRecentMenu::RecentList() { return gUserPreferences ? gUserPreferences->GetRecentList() : nullptr; }

void CRecentMenu::UpdateMenus() {
  CObjectList* list = RecentList();
  if (list && !list->IsEmpty() && gBartender) gBartender->EnableCmd(cmdRecentMenu);
}

// The caller owns the entry. The document must have a file, which AddDoc checks beforehand;
// without a window the kind is 0, which has no icon.
CRecentFile* CRecentMenu::MakeEntry(CDocument* doc) {
  auto* entry = new CRecentFile;
  plat::FSSpec spec{};
  doc->GetFile()->GetFSSpec(&spec);
  try {
    FSSpec2FileRef(spec, &entry->fileRef);
  } catch (...) {
    delete entry;
    throw;
  }
  entry->fileType = doc->GetSaveType();
  entry->windowKind = doc->GetWindow() ? WindowKindOf(doc->GetWindow()) : 0;
  std::string name;
  long sub = 0;
  if (doc->GetSubContactEntry(&sub, &name)) {
    entry->subContactID = sub;
  } else {
    // The name is a Pascal string, its length in byte 0. With a 12-byte name and a 4-byte
    // extension, 8 bytes stay.
    name.assign(reinterpret_cast<const char*>(spec.name + 1), spec.name[0]);
    CString extension;
    if (GetFileExtension(name.c_str(), extension)) name.resize(name.size() - std::size_t(extension.length()));
  }
  entry->name = name.c_str();
  return entry;
}

void CRecentMenu::AddDoc(CDocument* doc) {
  CObjectList* list = RecentList();
  if (!list || !doc || !gApplication || !gApplication->IsRunning()) return;
  if (!doc->GetFile() || !doc->GetWindow()) return;
  CRecentFile* entry = MakeEntry(doc);
  CRecentFile* same = nullptr;
  for (long i = 1; i <= list->GetNumItems(); ++i) {
    auto* listed = static_cast<CRecentFile*>(list->NthItem(i));
    if (CRecentMenu_FindDoc(*listed, *entry)) {
      same = listed;
      break;
    }
  }
  // A document already listed keeps its entry: only the name is refreshed, the new entry is
  // deleted and the old one moves to the front.
  if (same) {
    same->name = entry->name;
    delete entry;
    list->MoveToIndex(same, 1);
  } else {
    // Index 1 is the front, so the loop below drops the oldest from the end: with 16 entries, item
    // 16 goes.
    list->InsertAt(entry, 1);
  }
  while (list->GetNumItems() > kMaxRecentFiles) list->DisposeItem(list->GetNumItems());
  RebuildMenu();
}

void CRecentMenu::RebuildMenu() {
  CObjectList* list = RecentList();
  if (!list) return;
  auto* bar = dynamic_cast<CBartenderQ*>(gBartender);
  plat::MenuRef menu = bar ? bar->FindMacMenu(kRecentMenuID) : nullptr;
  // Also reached when there is no menu bar or it is not a CBartenderQ.
  if (!menu) Failure(kRecentMenuMissing, 0);
  bar->EmptyMenuItems(kRecentMenuID, 0, -1);
  for (long i = 1; i <= list->GetNumItems(); ++i) {
    auto* entry = static_cast<CRecentFile*>(list->NthItem(i));
    const std::string name = std::string(plat::Utf8Cut(static_cast<const char*>(entry->name), kMaxItemBytes));
    // Inserted after item i - 1, so entry 1 follows position 0 and becomes item 1.
    bar->InsertMenuCmd(-1, name, kRecentMenuID, short(i - 1));
    plat::SetItemIcon(menu, short(i), WindType2IconID(entry->windowKind));
  }
}

void CRecentMenu::ShowDocByCmd(long command) {
  CObjectList* list = RecentList();
  if (!list || !gBartender) return;
  short menuID = 0, item = 0;
  plat::MenuRef menu = nullptr;
  gBartender->FindMenuItem(command, &menuID, &menu, &item);
  // Item numbers count from 1 like the list, so the item serves as the index once it is known to
  // be in range.
  if (menuID != kRecentMenuID || item < 1 || item > list->GetNumItems()) return;
  // A copy: opening may add the document to the list again and move it.
  const CRecentFile entry(*static_cast<CRecentFile*>(list->NthItem(item)));
  ShowDoc(entry);
}

void CRecentMenu::ShowDoc(const CRecentFile& entry) {
  if (!gAppDocServices) return;
  if (entry.subContactID != 0) {
    gAppDocServices->FindOrOpenSubContactDoc(entry.fileRef, entry.subContactID);
    return;
  }
  plat::FSSpec spec{};
  if (!FileRef2FSSpec(entry.fileRef, &spec)) FailOSErr(plat::fnfErr);
  gAppDocServices->OpenFSDocument(spec, entry.fileType);
}
