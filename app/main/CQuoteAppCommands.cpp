// The application's commands, the menus it sets up and enables, its keys
// and the context menu. The application is the last of the chain of
// command: whatever no window, pane or document answered arrives here.

#include "app/main/CQuoteApp.h"

#include <filesystem>
#include <initializer_list>

#include "app/office/OfficeFileMenus.h"
#include "contacts/records/CContactCollection.h"
#include "contacts/records/CContactList.h"
#include "contacts/records/CCustInfo.h"
#include "contacts/records/ContactIndexForm.h"
#include "documents/base/CBaseDoc.h"
#include "documents/office/CPropsDoc.h"
#include "framework/app/WindowLayer.h"
#include "framework/core/CException.h"
#include "framework/core/EventHelpers.h"
#include "framework/core/Failures.h"
#include "framework/core/GUIScale.h"
#include "framework/documents/CDocument.h"
#include "framework/documents/DocumentClassIds.h"
#include "framework/menus/CBartender.h"
#include "framework/views/CPane.h"
#include "framework/windows/CWindow.h"
#include "platform/appleevents/AEManager.h"
#include "platform/files/Aliases.h"
#include "platform/cursors/Cursors.h"
#include "platform/draw/GrafPort.h"
#include "platform/menus/Menus.h"
#include "prefs/CUserPrefs.h"
#include "todo/records/CTodoDoc.h"
#include "ui/controls/CPopupMenu.h"
#include "ui/dialogs/CDialog.h"
#include "ui/dialogs/StandardDialogs.h"
#include "ui/menus/CRecentMenu.h"
#include "ui/menus/CWindowMenu.h"
#include "ui/menus/FormatMenus.h"
#include "util/files/FileRefs.h"
#include "util/files/FileRegistries.h"
#include "util/help/HelpLauncher.h"

namespace appcommands {

// Menus the application addresses by id.
constexpr short kEditMenu = 3;
using office::kCatPriceMenu;
using office::kLayoutsMenu;
using office::kOpenGroupMenu;
using office::kReportsMenu;
constexpr long kMenuShift = 65536;

// The application's commands.
constexpr long kCmdGetInfo = 2002;
constexpr long kCmdUserLevel = 2005;
constexpr long kCmdFirstTodo = 2018;
constexpr long kCmdLastTodo = 2025;
constexpr long kCmdTodoToo = 2041;
constexpr long kCmdPropsWindow = 2073;
constexpr long kCmdCustomerWindowFirst = 2240;
constexpr long kCmdCustomerWindowLast = 2243;
constexpr long kCmdNewContact = 2810;
constexpr long kCmdNewLabels = 2811;
constexpr long kCmdNewReport = 2812;
constexpr long kCmdNewPriceList = 2813;
constexpr long kCmdNewCatalogue = 2814;
constexpr long kCmdNewLayout = 2815;
// The kinds the New commands above make, from kCmdNewLabels on.
constexpr OSType kNewTypes[] = {FourCC("LTmp"), FourCC("RBld"), FourCC("PLst"), FourCC("CtLg"), FourCC("QtLt")};
constexpr long kCmdHelp = 1998;
constexpr long kCmdDefaultCatalogue = 2036;
constexpr long kCmdFirstHandheld = 2900;

// Commands whose services come with classes the program does not have yet
// (e-mail, find, catalogues, the import of products, the
// caller log, the mail centre, merge files, synchronisation, the calendar
// server, speech and the dialler). They keep their place in the table but
// do nothing and are never enabled until their classes answer them.
constexpr long kAwaitingClasses[] = {1999, 2003, 2037, 2039, 2055, 2057, 2100,
                                     2101, 2102, 2103, 2104, 2105, 2245, 2830, 3073, 3077};

bool AwaitsClass(long command) {
  for (long awaiting : kAwaitingClasses)
    if (awaiting == command) return true;
  return false;
}

// Commands enabled whatever window is in front; of them, only those the
// program answers now (the rest wait for their classes, as above, or are
// the to-do document's, which answers none of them yet).
constexpr long kAlwaysOffered[] = {1999, 1998, 2050, 2056, 2057, 2039, 2037, 2023, 2025, 2022,
                                   2024, 2021, 2018, 2073, 2038, 2054, 2103, 2104, 2019};

// Commands answered by the program now, of those the application enables.
bool AnsweredNow(long command) {
  if (AwaitsClass(command)) return false;
  // The to-do document answers none of its commands yet, and the list's
  // import (2050, 2056 through 2035) and the export menu (2054) come with
  // the import and export service; 2038 with the communications.
  if ((command >= kCmdFirstTodo && command <= kCmdLastTodo) || command == kCmdTodoToo) return false;
  return command != kCmdImportContacts && command != kCmdImportContactProps && command != 2054 && command != 2038;
}

// The Edit menu as it was before the context menu changed it: the popup
// takes its own dim option and unchecking, which go back afterwards with
// the two items added at its top, however the chosen command ends.
class ContextEditMenu {
 public:
  ContextEditMenu(plat::MenuRef edit, short docMenu) : edit(edit) {
    const short index = gBartender->FindMenuIndex(kEditMenu);
    if (const MenuEntry* entry = gBartender->Entry(index)) {
      dimOption = entry->dimOption;
      unchecking = entry->unchecking;
    }
    plat::MenuRef attached = docMenu >= 1 && docMenu <= 255 ? gBartender->FindMacMenu(docMenu) : nullptr;
    if (!attached) return;
    gBartender->InsertMenuCmd(-1, plat::GetMenuTitle(attached), kEditMenu, 0);
    gBartender->InsertMenuCmd(-1, "-", kEditMenu, 1);
    plat::SetMenuItemHierarchicalID(edit, 1, docMenu);
    added = true;
  }
  ~ContextEditMenu() {
    if (!gBartender || gBartender->FindMacMenu(kEditMenu) != edit) return;
    gBartender->SetDimOption(kEditMenu, dimOption);
    gBartender->SetUnchecking(kEditMenu, unchecking);
    if (!added) return;
    plat::SetMenuItemHierarchicalID(edit, 1, 0);
    // By position: the two items carry no command of their own.
    gBartender->RemoveMenuCmd(-(long(kEditMenu) * kMenuShift + 1));
    gBartender->RemoveMenuCmd(-(long(kEditMenu) * kMenuShift + 1));
  }
  ContextEditMenu(const ContextEditMenu&) = delete;
  ContextEditMenu& operator=(const ContextEditMenu&) = delete;

 private:
  plat::MenuRef edit;
  DimOption dimOption = kDimAll;
  bool unchecking = false;
  bool added = false;
};

}  // namespace appcommands

// ---- Menus.

void CQuoteApp::SetUpMenus() {
  CApplication::SetUpMenus();
  if (!gBartender) return;
  if (!gWindowMenu) gWindowMenu = new CWindowMenu;
  if (!gRecentMenu) gRecentMenu = new CRecentMenu;
  // Submenus and popup menus the bar keeps without showing them, each
  // where the program has its resource: reply templates (108), the
  // attachments (107), the labels (122), and 17, 10 and 7, which windows
  // of later kinds pop up.
  struct Kept {
    short id;
    bool hierarchical;
    bool undimmed;
    bool unchecking;
  };
  const Kept kept[] = {{108, true, true, true}, {107, true, true, true}, {122, true, true, false},
                       {17, false, true, true}, {10, false, false, false}, {7, false, false, false}};
  for (const Kept& k : kept) {
    if (gBartender->FindMenuIndex(k.id) < 0 && !plat::GetMenu(k.id)) continue;
    gBartender->AddMenu(k.id, false, k.hierarchical ? CBartender::kHierMenu : short(0));
    if (k.undimmed) gBartender->SetDimOption(k.id, kDimNone);
    if (k.unchecking) gBartender->SetUnchecking(k.id, true);
  }
  InitFontFormatMenus();
  SetUpOfficeFileMenus();
}

void CQuoteApp::UpdateMenus() {
  using namespace appcommands;
  CApplication::UpdateMenus();
  if (!gBartender) return;
  CBartender* bar = gBartender;
  WindowLayer& windows = TheWindowLayer();
  CWindow* front = windows.TopWindow();
  if (!(front && windows.IsModal(front))) {
    for (short i = 0; i < CountHandheldPlugins(); ++i) bar->EnableCmd(kCmdFirstHandheld + i);
    for (short menu : {2, 3, 4, 5}) bar->EnableMenu(menu);
    bar->EnableCmd(kCmdShowPreferences);
    bar->EnableCmd(kCmdAbout);
    // The menus of office files whose registries changed are rebuilt before
    // they can show.
    if (catPriceMenuStale || catPriceMenuDefault != DefaultCataloguePath()) BuildCatPriceMenu();
    // The catalogues-and-price-lists submenu takes the place of item 3 once
    // it lists a file; the layouts submenu is item 4.
    if (catPriceMenuHasItems) bar->EnableCmd(bar->FindCmdNumber(kWindowMenuID, 3));
    bar->EnableCmd(bar->FindCmdNumber(kWindowMenuID, 4));
    if (reportMenuStale) BuildReportAndTemplateMenu();
    if (groupMenuStale) BuildOpenGroupMenu();
    bar->EnableCmd(kCmdShowContactList);
    bar->EnableCmd(kCmdDefaultCatalogue);
    // Likewise the open-group submenu takes item 1.
    if (groupMenuHasItems) bar->EnableCmd(bar->FindCmdNumber(kWindowMenuID, 1));
    bar->EnableCmd(kCmdUserLevel);
    // The tool bar's New buttons, for the kinds the program makes.
    bar->EnableCmd(kCmdNewContact);
    for (long command = kCmdNewLabels; command <= kCmdNewLayout; ++command)
      if (MakesDocType(kNewTypes[command - kCmdNewLabels])) bar->EnableCmd(command);
  }
  for (long command : kAlwaysOffered)
    if (AnsweredNow(command)) bar->EnableCmd(command);
  bar->CheckMarkCmd(kCmdUserLevel, userPrefs && userPrefs->GetUserLevel() == 2);
  if (gWindowMenu) gWindowMenu->UpdateMenus();
  if (gRecentMenu) gRecentMenu->UpdateMenus();
}

void CQuoteApp::WindowTitleChanged(CWindow* /*window*/) {
  if (gWindowMenu) gWindowMenu->RebuildMenu();
}

// ---- Commands.

namespace {

// Entry `index` (1-based) among the useful files of one of the types, as
// the menus of office files list them; the default catalogue's file, when
// given, does not count.
bool NthUsefulFile(CArray* files, long index, std::initializer_list<OSType> types, const FileRef* skip,
                   plat::FSSpec* found, OSType* type) {
  const std::vector<UsefulFileEntry> listed = office::ListedUsefulFiles(files, types, skip);
  if (index < 1 || index > long(listed.size())) return false;
  const UsefulFileEntry& entry = listed[std::size_t(index - 1)];
  if (!FileRef2FSSpec(entry.ref, found)) return false;
  *type = entry.type;
  return true;
}

}  // namespace

void CQuoteApp::DoCommand(long command) {
  using namespace appcommands;
  // The handheld plug-ins answer the first numbers above 2899.
  if (command >= kCmdFirstHandheld && command < kCmdFirstHandheld + CountHandheldPlugins()) return;

  if (command < 0) {
    const short menu = short(-command / kMenuShift);
    const short item = short(-command % kMenuShift);
    plat::FSSpec file{};
    OSType type = 0;
    switch (menu) {
      case kWindowMenuID:
        if (gWindowMenu) gWindowMenu->ShowWindowByCmd(command);
        return;
      case kRecentMenuID:
        if (gRecentMenu) gRecentMenu->ShowDocByCmd(command);
        return;
      case kOpenGroupMenu: {
        CArray* groups = GetGroupFiles();
        if (item < 2 || !groups || item - 1 > groups->GetNumItems()) return;
        FileRef ref;
        groups->GetArrayItem(&ref, item - 1);
        if (!FileRef2FSSpec(ref, &file)) FailOSErr(plat::fnfErr);
        plat::SetCursorID(plat::kWatchCursor);
        OpenFSDocument(&file, kGroupFileType, false, false);
        return;
      }
      case kCatPriceMenu: {
        // The default catalogue has an item of its own, not one here.
        FileRef defCat{};
        const bool haveDefault = ResolveDefaultCatalogue(&defCat);
        if (!NthUsefulFile(GetUsefulFiles(), item - 1, {FourCC("CtLg"), FourCC("PLst")},
                           haveDefault ? &defCat : nullptr, &file, &type))
          return;
        OpenFSDocument(&file, type, false, false);
        return;
      }
      case kLayoutsMenu:
      case kReportsMenu:
        // Item 1 is the menu's own, item 2 a separator.
        if (!NthUsefulFile(GetUsefulFiles(), item - 2, {menu == kLayoutsMenu ? FourCC("QtLt") : FourCC("RBld")},
                           nullptr, &file, &type))
          return;
        OpenFSDocument(&file, type, false, false);
        return;
      default:
        CApplication::DoCommand(command);
        return;
    }
  }

  if (AwaitsClass(command)) return;
  switch (command) {
    case kCmdAbout:
      DoAboutBox();
      return;
    case cmdQuit:
      if (gWindowMenu) gWindowMenu->ShowAll();
      CApplication::DoCommand(command);
      return;
    case cmdNew:
      plat::SetCursorID(plat::kWatchCursor);
      CreateDocument();
      return;
    case cmdOpen: {
      plat::FSSpec spec{};
      OSType type = 0;
      if (!ChooseFile(&spec, &type)) return;
      plat::SetCursorID(plat::kWatchCursor);
      CDirector* opened = OpenFSDocument(&spec, type, false, RequestInteraction(false));
      // The document is open already; the event only tells a recorder.
      if (opened && Factoring())
        if (auto* doc = static_cast<CDocument*>(opened->GetBasedOn(kClassCDocument)))
          doc->SendOpen(kRecordOnly | plat::kAENeverInteract);
      return;
    }
    case kCmdUserLevel:
      SwitchUserLevel();
      return;
    case kCmdShowPreferences:
      // The machine's settings the window holds (region, language, scale)
      // are written when the user accepts them, not only at the quit a
      // killed program never reaches.
      if (userPrefs && userPrefs->ShowDialogue() && applPrefs) applPrefs->StorePrefs();
      return;
    case cmdCloseAllWindows:
      if (gWindowMenu) gWindowMenu->CloseAll();
      return;
    case cmdHideWindow:
      if (gWindowMenu) gWindowMenu->HideWindow();
      return;
    case cmdShowAllWindows:
      if (gWindowMenu) gWindowMenu->ShowAll();
      return;
    case cmdHideOtherWindows:
      if (gWindowMenu) gWindowMenu->HideOthers();
      return;
    case kCmdShowContactList:
      OpenCustList(true);
      return;
    case kCmdDefaultCatalogue:
      OpenCatalogue(true, false);
      return;
    case kCmdHelp:
      // Help with no window of its own to ask about: the manual's start.
      GoToHelp(0, 0, 0);
      return;
    case kCmdImportContactProps:
      // The list's import; until the import service exists the list passes
      // it back up, where it ends.
      DoCommand(kCmdShowContactList);
      if (CContactList* list = ContactList()) list->DoCommand(kCmdImportContacts);
      return;
    case kCmdRebuildContactList:
      ReloadContacts();
      return;
    case kCmdPropsWindow:
      if (!propsDoc) return;
      if (!propsDoc->GetWindow()) propsDoc->ShowWindow();
      if (propsDoc->GetWindow()) propsDoc->GetWindow()->Select();
      return;
    case kCmdNewContact:
      CreateDocType(kCustFileType);
      return;
    case kCmdNewLabels:
    case kCmdNewReport:
    case kCmdNewPriceList:
    case kCmdNewCatalogue:
    case kCmdNewLayout:
      if (MakesDocType(kNewTypes[command - kCmdNewLabels])) CreateDocType(kNewTypes[command - kCmdNewLabels]);
      return;
    default:
      break;
  }
  // Commands only a customer's window answers: one reached the application
  // from another window.
  if (command >= kCmdCustomerWindowFirst && command <= kCmdCustomerWindowLast) {
    constexpr short kListMessages = 2073;
    constexpr short kOnlyInCustomerWindow = 99;
    AlertDialogString(kListMessages, kOnlyInCustomerWindow);
    return;
  }
  // The to-do document's commands wait for its windows: passed to it now
  // they would only climb the chain back here.
  if ((command >= kCmdFirstTodo && command <= kCmdLastTodo) || command == kCmdTodoToo) return;
  CApplication::DoCommand(command);
}

void CQuoteApp::SwitchUserLevel() {
  if (!userPrefs) return;
  constexpr short kSwitchWord = 1;
  constexpr unsigned long kKeepStickiesMask = 0x40000000;
  constexpr unsigned long kPasswordForLevelMask = 0x80;
  if (userPrefs->GetUserLevel() == 2) {
    userPrefs->SetUserLevel(1);
    if (todoDoc && !userPrefs->GetPrefAttr(kSwitchWord, kKeepStickiesMask)) {
      todoDoc->CollectOpenStickies();
      todoDoc->CloseStickyWindows(false);
    }
    return;
  }
  if (userPrefs->GetPrefAttr(kSwitchWord, kPasswordForLevelMask) && !PasswordsGiven(true)) return;
  CWindow* front = TheWindowLayer().TopWindow();
  userPrefs->SetUserLevel(2);
  if (todoDoc) todoDoc->ShowOpenStickies();
  if (front && TheWindowLayer().TopWindow() != front) front->Select();
}

void CQuoteApp::ReloadContacts() {
  constexpr short kAlerts = 2002;
  constexpr short kReloadQuestion = 49;
  constexpr short kReadAllButton = 21;
  constexpr short kContinueButton = 4;
  constexpr short kCancelButton = 2;
  gLoadAllContactsFromDisk = false;
  const long answer = Choose2DialogString(kAlerts, kReloadQuestion, kReadAllButton, kContinueButton, kCancelButton);
  if (answer == cmdCancel) return;
  gLoadAllContactsFromDisk = answer == cmdChoose2Other;
  try {
    if (CContactList* list = ContactList()) list->Close(false);
    for (CArray* registry : {GetFolderAliases(), GetScanFolders(), GetGroupFiles()})
      if (registry) registry->DeleteItems();
    foldersScanned = false;
    // A list that would not close keeps its index, which it still uses.
    if (!ContactList()) {
      std::error_code ec;
      std::filesystem::remove(GetHomeFolder() / contactindex::IndexFileName(), ec);
    }
    DoCommand(kCmdShowContactList);
  } catch (const CException&) {
    // Ends quietly: what failed while the list opened was told there.
  }
  gLoadAllContactsFromDisk = false;
}

// ---- Keys.

void CQuoteApp::DoKeyDown(char key, unsigned char keyCode, EventRef event) {
  using namespace appcommands;
  constexpr char kDeleteChar = 8;
  constexpr char kReturnChar = 13;
  constexpr char kEnterChar = 3;
  constexpr unsigned char kForwardDeleteKey = 0x75;
  constexpr unsigned char kHelpKey = 0x72;
  constexpr unsigned char kF1Key = 0x7A;
  long command = 0;
  if (key == kDeleteChar || keyCode == kForwardDeleteKey) command = cmdClear;
  else if (key == kReturnChar || key == kEnterChar) command = kCmdGetInfo;
  else if (keyCode == kHelpKey || keyCode == kF1Key) command = kCmdHelp;
  if (command == 0) {
    CKeelixApp::DoKeyDown(key, keyCode, event);
    return;
  }
  if (gGopher) gGopher->DoCommand(command);
}

// ---- The context menu.

void CQuoteApp::DispatchMouseButton(EventRef event, CView* view) {
  if (!event || !view || GetEventMouseButton(event) != 1) return;
  auto* window = dynamic_cast<CWindow*>(view);
  if (!window)
    if (auto* pane = dynamic_cast<CPane*>(view)) window = dynamic_cast<CWindow*>(pane->GetWindow());
  if (!window) return;
  if (auto* doc = dynamic_cast<CBaseDoc*>(window->GetDirector())) doc->DispatchMouseButton(event, view);
}

void CQuoteApp::DispatchMouseButton(EventRef event, CView* view, CWindow* window, short menuID) {
  using namespace appcommands;
  plat::MenuRef edit = gBartender ? gBartender->FindMacMenu(kEditMenu) : nullptr;
  if (!edit || !event) return;
  plat::SetCursorID(plat::kWatchCursor);
  Point where = GetEventMouseWhere(event);
  if (window) {
    // The click came in the window's own coordinates.
    Rect bounds;
    window->GetBounds(&bounds);
    where.h = short(where.h + bounds.left);
    where.v = short(where.v + bounds.top);
  }
  ContextEditMenu restore(edit, menuID);
  if (view) view->Prepare();
  gBartender->UpdateAllMenus();
  plat::EnableMenuItem(edit, 1);
  constexpr short kContextFont = 3;
  constexpr short kContextSize = 9;
  plat::TextFont(kContextFont);
  GUITextSize(kContextSize);
  CPopupMenu popup(kEditMenu, gGopher, false, false);
  popup.PopupSelect(where, 0);
}
