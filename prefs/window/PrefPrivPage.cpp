/*
 * Builds a preferences page that shows one of three tables at a time, the users or the registered
 * files of two types, and opens the privilege dialogs for the selected row. The constructor makes
 * the tables, each in its own scroll pane, and ShowTable swaps the visible pane and records the
 * choice in currentTable. Selection changes flow from a table to the shared edit button and, from
 * the user table, to FollowUser, which sets the administrator box. A click on that box comes back
 * through ProviderChanged and is stored at once, while the log switch waits for CollectData.
 */
#include "prefs/window/PrefPrivPage.h"

#include <memory>
#include <vector>

#include "app/CKeelixApp.h"
#include "app/office/OfficeRegistries.h"
#include "documents/office/CPropsDoc.h"
#include "documents/office/CPropsUserList.h"
#include "documents/office/CUser.h"
#include "documents/office/PropsIds.h"
#include "documents/privileges/CPropsPrivileges.h"
#include "documents/privileges/CFilePrivDlog.h"
#include "documents/privileges/CUserPrivDlog.h"
#include "framework/core/CArray.h"
#include "framework/core/Failures.h"
#include "framework/core/PStrings.h"
#include "framework/menus/CBartender.h"
#include "framework/menus/CBartenderQ.h"
#include "framework/views/CControl.h"
#include "framework/views/CScrollPane.h"
#include "platform/cursors/Cursors.h"
#include "platform/resources/DialogResources.h"
#include "platform/resources/Resources.h"
#include "platform/text/Utf8.h"
#include "prefs/CUserPrefs.h"
#include "prefs/window/CPrefsDoc.h"
#include "ui/controls/CAdornBorder.h"
#include "ui/dialogs/StandardDialogs.h"
#include "ui/tables/CNameEditTable.h"
#include "ui/tables/CNeedScroll.h"
#include "util/files/FileRegistries.h"

namespace pref_priv_page {

constexpr OSType kGroupFileType = FourCC("CLot");
constexpr OSType kPriceListType = FourCC("PLst");
constexpr short kTableBorder = 15;
// The privileges command, as the Edit menu names it for the selected row.
constexpr long kEditKindGetInfo = 3;

// The properties file the user's record lives in: its users, privileges
// and office attributes are what the page edits.
CPropsDoc* PagePropsDoc() { return gUserPrefs ? gUserPrefs->GetPropsDoc() : nullptr; }

// Item 8 follows the selection of the table shown; the hidden tables keep
// theirs to themselves.
void FollowSelection(CSelectTable* table, CView* editButton) {
  CScrollPane* pane = table->GetScrollPane();
  if (editButton && pane && pane->IsVisible()) editButton->SetActive(table->HasSelection());
}

void NameEditCommand() {
  // The cast gives null when there is no bartender or one of another class, and then nothing is
  // named.
  if (auto* named = dynamic_cast<CBartenderQ*>(gBartender))
    named->SetEditObjectType(kKindPrivileges, kEditKindGetInfo, false);
}

// The group files as `registry` (FileRef entries) holds them, or the files
// of `type` among the typed files (UsefulFileEntry), in registry order.
CArray* RegisteredFiles(CArray* registry, OSType type) {
  // The result is a new array even without a registry, then an empty one, and the caller must take
  // ownership of it. The unique_ptr frees it if copying throws.
  auto files = std::unique_ptr<CArray>(NewFileRefRegistry());
  if (!registry) return files.release();
  // The type also decides how the entries are read, FileRef here and UsefulFileEntry below, so a
  // registry must be passed together with the type that matches its records.
  if (type == kGroupFileType) {
    FileRef ref;
    // Array items are numbered from 1, so the loop runs up to and including the count.
    for (long i = 1; i <= registry->GetNumItems(); ++i) {
      registry->GetArrayItem(&ref, i);
      files->Add(&ref);
    }
    return files.release();
  }
  UsefulFileEntry entry;
  for (long i = 1; i <= registry->GetNumItems(); ++i) {
    registry->GetArrayItem(&entry, i);
    if (entry.type == type) files->Add(&entry.ref);
  }
  return files.release();
}

}  // namespace pref_priv_page

// ---- the users

CPrivUserTable::CPrivUserTable(CScrollPane* scrollPane, CBureaucrat* supervisor, CPropsDoc* aDoc, CView* button)
    // Copies: the privilege dialogs save through the properties file, which
    // then takes in other programs' changes and may replace its user objects.
    : CUserTable(scrollPane, supervisor, true, aDoc ? aDoc->Users() : nullptr), doc(aDoc), editButton(button) {
  SetDblClickCmd(kCmdEditPrivileges);
}

void CPrivUserTable::UpdateMenus() {
  CUserTable::UpdateMenus();
  if (!gBartender) return;
  if (GetSelectedUser()) gBartender->EnableCmd(kCmdEditPrivileges);
  pref_priv_page::NameEditCommand();
}

void CPrivUserTable::DoCommand(long command) {
  if (command != kCmdEditPrivileges) {
    CUserTable::DoCommand(command);
    return;
  }
  CUser* user = GetSelectedUser();
  // The command may arrive with no row selected or no properties file, and then no dialog opens.
  if (!user || !doc) return;
  // The dialog is told the user by number, because the row holds a copy and not the object in the
  // properties file.
  auto dialog = std::make_unique<CUserPrivDlog>(doc->Privileges(), user->GetUserNum(), user->GetName());
  dialog->Go();
}

bool CPrivUserTable::BecomeGopher(bool become) {
  // When the base class refuses the change, the Edit menu is left as it was.
  if (!CUserTable::BecomeGopher(become)) return false;
  FollowEditMenu(become);
  return true;
}

void CPrivUserTable::SelectRect(TableRange* cells, bool extend, bool redraw) {
  // The selection must change first: the button and the page both read it back from the table.
  CUserTable::SelectRect(cells, extend, redraw);
  pref_priv_page::FollowSelection(this, editButton);
  if (auto* page = dynamic_cast<CPrefPrivPane*>(GetSupervisor())) page->FollowUser();
}

// Clearing the selection takes the same path, so the button goes inactive and FollowUser finds no
// user for the administrator box.
void CPrivUserTable::DeselectRect(TableRange* cells, bool redraw) {
  CUserTable::DeselectRect(cells, redraw);
  pref_priv_page::FollowSelection(this, editButton);
  if (auto* page = dynamic_cast<CPrefPrivPane*>(GetSupervisor())) page->FollowUser();
}

// ---- the files

CPrivFileTable::CPrivFileTable(CScrollPane* scrollPane, CBureaucrat* supervisor, CPropsDoc* aDoc, OSType type,
                               CArray* files, CView* button)
    : CSelectTable(scrollPane, supervisor, 10, 10, 0, 0, sizELASTIC, sizELASTIC),
      doc(aDoc),
      fileType(type),
      editButton(button) {
  scrollPane->InstallPanorama(this);
  FitToEnclosure(true, true);
  SetSelectionFlags(kSelOneCell);
  SetDblClickCmd(kCmdEditPrivileges);
  SetDefaultsScale(10, kRowHeight);
  SetArray(files, true);
}

std::string CPrivFileTable::GetCellText(TableCell cell, short) {
  // Rows count from 0 and array items from 1. With three files, row 0 shows item 1, row 2 shows
  // item 3, and row 3 gives an empty text.
  if (!array || cell.v < 0 || cell.v >= array->GetNumItems() || cell.h != 0) return {};
  FileRef ref;
  array->GetArrayItem(&ref, cell.v + 1);
  return std::string(plat::PStringView(ref.name));
}

// The names are painted by the user table's own routine, so the rows of all three tables look
// alike.
void CPrivFileTable::DrawCell(TableCell cell, Rect* r) { CUserTable::DrawRowName(GetCellText(cell, 0), r); }

void CPrivFileTable::UpdateMenus() {
  CSelectTable::UpdateMenus();
  if (!gBartender) return;
  // No selection is tested here; DoCommand returns without a dialog when no row is selected.
  gBartender->EnableCmd(kCmdEditPrivileges);
  pref_priv_page::NameEditCommand();
}

void CPrivFileTable::DoCommand(long command) {
  if (command != kCmdEditPrivileges) {
    CSelectTable::DoCommand(command);
    return;
  }
  TableCell cell{0, 0};
  // The search for the selected cell starts at 0,0 and leaves its position in `cell`. The row is
  // checked against the array before it becomes a 1-based item number.
  if (!doc || !array || !GetSelect(true, &cell) || cell.v >= array->GetNumItems()) return;
  FileRef ref;
  array->GetArrayItem(&ref, cell.v + 1);
  EditFileUserPrivs(doc->Privileges(), ref, fileType);
}

bool CPrivFileTable::BecomeGopher(bool become) {
  if (!CSelectTable::BecomeGopher(become)) return false;
  FollowEditMenu(become);
  return true;
}

// Only the button follows a file table. The page need not hear of the change, because FollowUser
// hides the administrator box while a file table is shown.
void CPrivFileTable::SelectRect(TableRange* cells, bool extend, bool redraw) {
  CSelectTable::SelectRect(cells, extend, redraw);
  pref_priv_page::FollowSelection(this, editButton);
}

void CPrivFileTable::DeselectRect(TableRange* cells, bool redraw) {
  CSelectTable::DeselectRect(cells, redraw);
  pref_priv_page::FollowSelection(this, editButton);
}

// ---- the page

CPrefPrivPane::CPrefPrivPane(CPrefWindow* window)
    : CTogglePane(window, kPrefPrivPaneItems), doc(pref_priv_page::PagePropsDoc()) {
  auto* scroll = dynamic_cast<CScrollPane*>(FindMyViewByID(kPrivPageTableItem));
  editButton = FindMyViewByID(kPrivPageEditItem);
  // Both items are required: the user table is built on the pane, and ShowTable uses the button
  // without a null test.
  if (!scroll || !editButton) Failure(plat::resNotFound, 0);
  userTable = new CPrivUserTable(scroll, this, doc, editButton);
  new CAdornBorder(userTable, scroll, pref_priv_page::kTableBorder);  // installs itself on the pane
  // The office folders are scanned first when they were not in this run
  // (progress message 1); the tables keep what the registries hold now.
  CArray* groups = GetLoadCustGroupFiles();
  groupFileTable = MakeFileTable(pref_priv_page::kGroupFileType,
                                 pref_priv_page::RegisteredFiles(groups, pref_priv_page::kGroupFileType));
  // Without an application object the registry is null, and the price list table is made with an
  // empty array.
  priceListTable = MakeFileTable(pref_priv_page::kPriceListType,
                                 pref_priv_page::RegisteredFiles(gKeelixApp ? gKeelixApp->GetUsefulFiles() : nullptr,
                                                                 pref_priv_page::kPriceListType));
  if (auto* radio = dynamic_cast<CControl*>(FindMyViewByID(kPrivPageUsersRadio))) radio->SetValue(1);
  // Called after all three tables exist, so it can hide the two file panes and set the button and
  // the administrator box. It does not rely on the radio button's notice.
  ShowTable(userTable);
}

CPrefPrivPane::~CPrefPrivPane() {
  // The tables go with the views; their notices meanwhile find none here.
  currentTable = nullptr;
  userTable = nullptr;
  groupFileTable = nullptr;
  priceListTable = nullptr;
}

CPrivFileTable* CPrefPrivPane::MakeFileTable(OSType fileType, CArray* files) {
  // Holds the array until the table takes it, so it is freed if an earlier step throws.
  std::unique_ptr<CArray> owned(files);
  // In a scroll pane of its own in item 1's place.
  std::vector<plat::DialogItem> items;
  // Item numbers start at 1 and the vector at 0, so item 1 is items[0] and the list needs at least
  // one entry.
  if (plat::GetDialogItems(kPrefPrivPaneItems, &items) != plat::noErr || items.size() < kPrivPageTableItem)
    Failure(plat::resNotFound, 0);
  const Rect r = items[kPrivPageTableItem - 1].rect;
  auto* scroll =
      new CNeedScroll(this, this, r.right - r.left, r.bottom - r.top, r.left, r.top, sizFIXEDSTICKY, 0, true);
  auto* table = new CPrivFileTable(scroll, this, doc, fileType, owned.release(), editButton);
  new CAdornBorder(table, scroll, pref_priv_page::kTableBorder);
  // The pane covers the same place as the user table's, so it stays hidden until ShowTable picks
  // it.
  scroll->Hide();
  return table;
}

void CPrefPrivPane::ShowTable(CSelectTable* table) {
  if (!table) return;
  // Must be set before FollowUser runs below, which compares it with userTable to decide whether
  // the administrator box shows.
  currentTable = table;
  for (CSelectTable* each : {static_cast<CSelectTable*>(userTable), static_cast<CSelectTable*>(groupFileTable),
                             static_cast<CSelectTable*>(priceListTable)}) {
    CScrollPane* pane = each ? each->GetScrollPane() : nullptr;
    if (!pane) continue;
    if (each == table)
      pane->Show();
    else
      pane->Hide();
  }
  // FollowSelection ignored this table while its pane was hidden, so the button now takes the
  // state of the selection the table kept.
  editButton->SetActive(table->HasSelection());
  FollowUser();
  // Keys and the Edit menu reach the table the user sees.
  if (ReallyVisible()) table->BecomeGopher(true);
}

void CPrefPrivPane::DisplayData() {
  // Remembered as the baseline for CollectData; without a properties file it is false.
  logShown = doc && doc->GetPropAttr(kPrivPageLogAttr);
  if (auto* box = dynamic_cast<CControl*>(FindMyViewByID(kPrivPageLogItem))) box->SetValue(logShown ? 1 : 0);
}

void CPrefPrivPane::CollectData() {
  auto* box = dynamic_cast<CControl*>(FindMyViewByID(kPrivPageLogItem));
  if (!doc || !box) return;
  const bool on = box->GetValue() != 0;
  // Only the user's change: another administrator's switch stays as set.
  if (on == logShown) return;
  doc->SetPropAttr(kPrivPageLogAttr, on);
  doc->SavePropPrefs();
}

void CPrefPrivPane::FollowUser() {
  auto* box = dynamic_cast<CControl*>(FindMyViewByID(kPrivPageAdministratorItem));
  if (!box) return;
  if (currentTable != userTable || !userTable) {
    box->Hide();
    return;
  }
  // The selected row is a copy: the file's own user says who holds the bit.
  CUser* selected = userTable->GetSelectedUser();
  // The lookup by number may find no user, and then the box is unchecked and inactive.
  CUser* user = selected && doc ? doc->Users()->GetUserBySN(selected->GetUserNum()) : nullptr;
  // Setting the box can send the same notice as a click. Without the flag, merely selecting
  // another row could store a privilege change through ProviderChanged.
  followingUser = true;
  box->SetValue(user && user->GetAttr(kUserAttrAdministrator) ? 1 : 0);
  followingUser = false;
  box->SetActive(user != nullptr);
  box->Show();
}

void CPrefPrivPane::AdministratorChanged(bool on) {
  CUser* selected = userTable ? userTable->GetSelectedUser() : nullptr;
  if (!selected || !doc) {
    // With nobody to change, the click is undone by showing the box afresh.
    FollowUser();
    return;
  }
  const unsigned long number = selected->GetUserNum();
  // Only switching off is tested. For the last administrator an alert appears and the file stays
  // unchanged, so the FollowUser call at the end puts the check mark back.
  if (!on && doc->Users()->IsLastAdministrator(number)) {
    const std::string text = ReplaceParam(plat::IndString(kPrivPageTexts, kLastAdministratorIndex),
                                          static_cast<const char*>(selected->GetName()), 0);
    Str255 p;
    plat::SetPString(p, text);
    AlertDialog(p);
  } else {
    doc->Privileges()->SetUserAdministrator(number, on);
  }
  FollowUser();
}

void CPrefPrivPane::ProviderChanged(CCollaborator* provider, long reason, void* info) {
  // `info` points to the new value as a short, so a notice without it is passed over. This test
  // returns before the base class is called.
  if (reason == kControlValueChanged && info && !followingUser &&
      provider == static_cast<CCollaborator*>(FindMyViewByID(kPrivPageAdministratorItem))) {
    AdministratorChanged(*static_cast<short*>(info) != 0);
    return;
  }
  // A radio button going off reports 0 and is ignored here; only the one coming on switches
  // tables.
  if (reason == kControlValueChanged && info && *static_cast<short*>(info) == 1) {
    auto from = [&](short item) { return provider == static_cast<CCollaborator*>(FindMyViewByID(item)); };
    if (from(kPrivPageUsersRadio))
      ShowTable(userTable);
    else if (from(kPrivPageGroupsRadio))
      ShowTable(groupFileTable);
    else if (from(kPrivPagePriceListsRadio))
      ShowTable(priceListTable);
  }
  CTogglePane::ProviderChanged(provider, reason, info);
}

void CPrefPrivPane::DoCommand(long command) {
  switch (command) {
    case kCmdEditPrivileges:
      // Both table classes act on this command themselves instead of passing it up, so it does not
      // come back to the page.
      if (currentTable) currentTable->DoCommand(command);
      return;
    case kCmdShowLogArchives:
      if (!doc) return;
      plat::SetCursorID(plat::kWatchCursor);
      doc->ShowLogArchives();
      return;
    default:
      CTogglePane::DoCommand(command);
  }
}
