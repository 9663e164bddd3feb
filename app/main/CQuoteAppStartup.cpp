// The application's start-up: the order of its steps, what each failure
// shows, and the preferences window before the first loop.

#include <filesystem>
#include <memory>
#include <string>

#include "app/main/CQuoteApp.h"
#include "app/main/CSwitchboardQ.h"
#include "comms/Networking.h"
#include "app/toolbar/CQuoteDecorator.h"
#include "app/toolbar/ToolBar.h"
#include "comms/CDialMonitor.h"
#include "contacts/records/BusinessRecords.h"
#include "documents/base/CBaseDoc.h"
#include "documents/office/CPropsDoc.h"
#include "documents/office/CPropsUserList.h"
#include "documents/office/CUser.h"
#include "documents/shared/CMultiUserDoc.h"
#include "framework/app/AppGlobals.h"
#include "framework/core/CException.h"
#include "framework/core/CTask.h"
#include "framework/core/ErrorAlert.h"
#include "framework/core/Failures.h"
#include "framework/core/PlatformHelpers.h"
#include "framework/menus/CBartender.h"
#include "framework/menus/CBartenderQ.h"
#include "framework/windows/CDecorator.h"
#include "framework/windows/CWindow.h"
#include "framework/windows/WindowGlobals.h"
#include "platform/cursors/Cursors.h"
#include "platform/draw/Screen.h"
#include "platform/events/Events.h"
#include "platform/files/Aliases.h"
#include "platform/files/Files.h"
#include "platform/resources/Resources.h"
#include "platform/text/Utf8.h"
#include "prefs/CApplPrefs.h"
#include "prefs/CUserPrefs.h"
#include "prefs/PrefsDialogs.h"
#include "prefs/PrefsIds.h"
#include "prefs/PrefsRegistration.h"
#include "prefs/window/PrefsWindowDialogs.h"
#include "todo/records/CTodoDoc.h"
#include "store/objects/CIdleListDispose.h"
#include "ui/controls/CDateLookBtn.h"
#include "ui/dialogs/StandardDialogs.h"
#include "ui/drag/CDragStrayCats.h"
#include "ui/menus/CRecentMenu.h"
#include "util/files/FileRefs.h"
#include "util/files/FileRegistries.h"
#include "util/files/FileTypes.h"
#include "util/files/OfficeScan.h"
#include "app/office/OfficeFolderScan.h"
#include "app/office/OfficeRegistries.h"
#include "util/text/Collation.h"
#include "util/text/ErrorText.h"

CQuoteApp* gApp = nullptr;

// Named for this file: the program's files are compiled together.
namespace quote_startup {

// Texts of the general alerts (2002).
constexpr short kStartAlerts = 2002;
constexpr short kSystemTooOld = 7;
constexpr short kMachinePrefsFailed = 15;
constexpr short kTodoFileFailed = 16;
constexpr short kPropsFileFailed = 69;
constexpr short kAwayQuestion = 107;
// The buttons of that question: "Yes", "No", no count-down.
constexpr short kYesButton = 35;
constexpr short kNoButton = 36;
constexpr short kQuestionCountDown = 20;

// Folder names (2025) and default file names (2022).
constexpr short kSynchFolderName = 13;
constexpr short kAwayFolderName = 22;
constexpr short kPropsFileName = 3;
constexpr short kTodoFileName = 1;

constexpr OSType kPropsType = FourCC("QPop");
// Pages of the preferences window a run opens by itself.
constexpr short kFirstRunPage1 = 2;
constexpr short kFirstRunPage2 = 5;
constexpr short kTaxPage = 11;
// The undo task name of the window the task works in.
constexpr short kTaskWindowName = 8;
// Systems at or below this version are refused.
constexpr long kOldestSystem = 0x8FF;

// The file names an older version gave the properties file.
constexpr const char* kOldPropsNames[] = {"Contact Properties", "Kontaktegenskaper"};

// The start-up number, until the user's to-do file gives the real one.
constexpr unsigned long kStartupUserNumber = 101;

void SampleShiftKey() { gStartupShiftKeyDown = gStartupShiftKeyDown || KeyIsDown(short(plat::kShiftKeyCode)); }

std::string StartString(short list, short index) { return plat::IndString(list, index); }

// The message of a failed step, completed with the error, or the
// framework's error alert when the step has none.
void ShowStepFailure(const std::string& stepMessage, const CException& e) {
  if (stepMessage.empty()) {
    if (gApplication) gApplication->ReportException(e.Code(), e.message);
    return;
  }
  std::string text = stepMessage;
  FillStringWithError(&text, e.Code(), e.message);
  Str255 shown;
  plat::SetPString(shown, text);
  AlertDialog(shown);
}

}  // namespace quote_startup

using namespace quote_startup;

bool CQuoteApp::IsCancelCode(short code) {
  return code == kFailCancelled || code == kOperationCancelledCode || code == kUserCanceledCode;
}

void CQuoteApp::IQuoteApp() {
  gApp = this;
  // A run proves its own user; what an earlier application object of this
  // process set does not carry over.
  CTodoDoc::SetRunUserProved(false);
  gSynchAwayFromOffice = false;
  gStartupShiftKeyDown = false;
  gAllowShowStartWindows = false;
  gStartupActionsDone = false;
  gOpenTodoID = 0;
  propsDoc = nullptr;
  applPrefs = nullptr;
  userPrefs = nullptr;
  openingContactList = false;
  foldersScanned = false;
  custFilesChanged = 0;
  startupDone = false;
  CMultiUserDoc::SetLocalUserNumber(0);
  gHaveCheckedServerAlias = false;
  for (CIdleListDispose*& slot : gDisposeCustListChore) slot = nullptr;
  gDefaultWindRect = Rect{50, 50, 350, 550};
  gAddressColour = RGBColor{65535, 60672, 53248};
  groupMenuHasItems = false;
  groupMenuStale = true;
  reportMenuStale = true;
  catPriceMenuHasItems = false;
  catPriceMenuStale = true;
  gSignature = FourCC("vCus");
  // The platform layer has its own drag manager, so drags can leave the program.
  gHasKnDrag = true;
  IKeelixApp();
}

void CQuoteApp::MakeHelpers() {
  std::string stepMessage = "Make helpers";
  try {
    RunStartupSteps(&stepMessage);
  } catch (const CException& e) {
    if (!IsCancelCode(e.Code())) ShowStepFailure(stepMessage, e);
    throw;
  }
}

void CQuoteApp::RunStartupSteps(std::string* stepMessage) {
  // 1. The home folder, the cursors and the framework's helpers.
  CKeelixApp::MakeHelpers();
  gOpenLink = kOpenLinkCursor;
  // 2. Networking, held for the run, and its hourly restart.
  if (!holdsNetworking) {
    VQ_OTInit();
    holdsNetworking = true;
  }
  if (!tcpPurgeChore) {
    tcpPurgeChore = std::make_unique<CTCPPurgeChore>(this);
    AssignIdleChore(tcpPurgeChore.get());
  }
  // 3. Drops from other programs, which need a desktop to land on.
  if (gHasKnDrag && gDesktop && plat::ScreenExists() && !gExternalDrag) gExternalDrag = new CDragStrayCats;
  // 4. A system too old to run on.
  if (gSystem.version <= kOldestSystem) {
    DoStopAlertString(kStartAlerts, kSystemTooOld, 0);
    LeaveProgram();
  }
  // 5. The splash window.
  ShowSplash();
  // 6. The broadcaster of document events.
  if (!gDocWatcher) gDocWatcher = new CCollaborator;
  // 7. The layout registry comes with the layouts.
  // 8. The registries exist from the start; the application follows the
  // ones its dynamic menus list.
  DependUpon(usefulFiles.get());
  DependUpon(groupFiles.get());
  DependUpon(customerFiles.get());
  // 9. The machine and user preferences.
  applPrefs = new CApplPrefs;
  userPrefs = new CUserPrefs;
  gUserPrefs = userPrefs;
  // 10. The plug-ins, and the menus that list them.
  LookTranslateFiles();
  // 11. The start-up user number, until the to-do file gives the real one.
  CMultiUserDoc::SetLocalUserNumber(kStartupUserNumber);
  SampleShiftKey();
  // 12. The machine preferences, which also localise the menus.
  *stepMessage = StartString(kStartAlerts, kMachinePrefsFailed);
  applPrefs->LoadFromFile();
  *stepMessage = "Make helpers";
  // 13. Away from the office.
  if (AwayFromOfficeFolderExists()) {
    gSynchAwayFromOffice = true;
    if (applPrefs->GetAppPrefAttr(kAskResolveAliases) &&
        !ConfirmDialogString(kStartAlerts, kAwayQuestion, kYesButton, kNoButton, kQuestionCountDown))
      gResolveAliases = false;
  }
  // 14. The merge files; nothing here can fail.
  office::LookMergeFiles(true);
  // 15. The splash window's lower lines.
  SetSplashText();
  // 16.
  applPrefs->CheckDefaultFiles();
  // 17.
  SampleShiftKey();
  // 18. The properties file.
  try {
    MakePropsDoc();
  } catch (const CException& e) {
    if (!IsCancelCode(e.Code())) {
      DisposePropsDoc();
      *stepMessage = StartString(kStartAlerts, kPropsFileFailed);
      // The next start looks for the file again.
      applPrefs->SetPropFile(nullptr);
      try {
        applPrefs->StorePrefs();
      } catch (const CException&) {
        // The alert below says what went wrong; this is only a help for later.
      }
    }
    throw;
  }
  // 19. Another copy of the properties file was met before this one was
  // known, or this copy is away from the office: the folders again.
  if (gDuplicatePropsSoSynch || gSynchAwayFromOffice) {
    gDuplicatePropsSoSynch = false;
    ScanAppFolder(office::kScanAtStartup);
  }
  // 20. Shared data on this machine's own disk while others use it: the
  // check's alert has said why.
  if (office::CheckForLocalSharedResources() != 0) LeaveProgram();
  // A first run that meets an office without users makes the office: its
  // user becomes the administrator once known (after step 26). One that
  // joins an office with users works as a user of its own.
  const bool foundsOffice = applPrefs->IsFirstRun() && propsDoc && !propsDoc->Users()->HasRealUsers();
  // The to-do file of this home says who works here before any user's
  // record is read: the start-up user's record links the to-do file of the
  // installation that made the office, and followed from another
  // installation that link made it that user, administrator rights and all.
  // A home whose to-do file was deleted still knows its user from the
  // machine preferences.
  unsigned long homeUser = HomeTodoOwner();
  if (homeUser == 0) homeUser = applPrefs->GetInstallationUser();
  if (homeUser != 0) {
    if (homeUser != CMultiUserDoc::LocalUserNumber()) {
      CMultiUserDoc::SetLocalUserNumber(homeUser);
      LocalUserChanged();
    }
  } else if (applPrefs->IsFirstRun() && propsDoc && !foundsOffice) {
    JoinOffice();
  }
  // 21. and 22. The user's record, then the user proved.
  SampleShiftKey();
  LoadUserRecord();
  ProveUser(true);
  // 23. The properties window, when the document has no changes to lose.
  if (propsDoc && (!propsDoc->GetChanged() || propsDoc->DoSave()))
    if (CWindow* window = propsDoc->GetWindow()) window->Close();
  // 24. The tool bar, in the user's mode.
  if (GetPrefToolMode() != kToolModeNone) ShowToolBar();
  // 25. and 26. The to-do document.
  OpenTodoDocument();
  if (foundsOffice) propsDoc->Users()->TakeFirstAdministrator(CMultiUserDoc::LocalUserNumber());
  // 27., 28.
  startupDone = true;
  gDemoRunAllStarted = true;
  if (!applPrefs->IsFirstRun()) gAllowShowStartWindows = true;
  // 29. the export formats, 30. the quick-add popup and 31. the mail
  // synchronisation chore come with their subsystems.
}

std::filesystem::path CQuoteApp::DefaultTodoPath() {
  // The file's kind lives in its name here, as for every file the program
  // makes.
  Str255 name;
  plat::SetPString(name, StartString(prefs::kDefaultFileNames, kTodoFileName));
  AppendFileTypeToName(name, kTodoFileType);
  return homeFolder / std::string(plat::PStringView(name));
}

unsigned long CQuoteApp::HomeTodoOwner() {
  std::error_code ec;
  if (!std::filesystem::exists(DefaultTodoPath(), ec)) return 0;
  try {
    plat::FSSpec spec;
    if (plat::PathToFSSpec(DefaultTodoPath(), &spec) != plat::noErr) return 0;
    // Read as any user's file: its owner decides nothing while it is read.
    CTodoDoc probe;
    probe.SetHidden(true);
    probe.SetBuildsWindow(false);
    probe.OpenFSFile(&spec);
    return probe.GetOwner();
  } catch (const CException&) {
    // The to-do file's own opening below tells what is wrong with it.
    return 0;
  }
}

void CQuoteApp::JoinOffice() {
  // The start-up number would make this installation the user who made
  // the office, its administrator among them: a number of its own, taken
  // at once so that two installations joining together differ. The to-do
  // file made below keeps it.
  const unsigned long number = propsDoc->Users()->AddJoiningUser(kStartupUserNumber);
  if (number == 0) return;
  CMultiUserDoc::SetLocalUserNumber(number);
  LocalUserChanged();
}

void CQuoteApp::OpenTodoDocument() {
  const unsigned long provedNumber = CMultiUserDoc::LocalUserNumber();
  for (;;) {
    // 25. A first run makes the user's file in the home folder; whatever
    // fails here, the opening below asks for the file.
    if (applPrefs->IsFirstRun() && !userPrefs->GetTodoFile()) {
      try {
        plat::FSSpec spec;
        const plat::OSErr made = plat::PathToFSSpec(DefaultTodoPath(), &spec);
        if (made == plat::noErr || made == plat::fnfErr) {
          std::unique_ptr<CTodoDoc> fresh(new CTodoDoc);
          fresh->SetHidden(true);
          plat::AliasRecord alias;
          if (fresh->DoSaveAs(&spec) && plat::NewAlias(spec, &alias) == plat::noErr) userPrefs->SetTodoFile(&alias);
        }
      } catch (const CException&) {
        // The opening below asks the user for the file.
      }
    }
    // 26. The user's file; after a failure the user is told, the file is
    // forgotten and step 25 runs again.
    if (!todoDoc) todoDoc = new CTodoDoc;
    try {
      todoDoc->ReadAppsTodo();
      gTodoDoc = todoDoc;
      break;
    } catch (const CException& e) {
      delete todoDoc;
      todoDoc = nullptr;
      if (IsCancelCode(e.Code())) throw;
      ShowStepFailure(StartString(kStartAlerts, kTodoFileFailed), e);
      userPrefs->Fields().todoFileAlias.reset();
    }
  }
  // The file told who this installation's user is: that user's record is
  // the one to work with, and that user must be proved, before anything
  // of the run relies on it.
  const unsigned long number = CMultiUserDoc::LocalUserNumber();
  if (number != provedNumber) {
    LocalUserChanged();
    // The to-do file's alias lives in the record being replaced.
    std::unique_ptr<plat::AliasRecord> todoAlias;
    if (userPrefs->GetTodoFile()) todoAlias = std::make_unique<plat::AliasRecord>(*userPrefs->GetTodoFile());
    LoadUserRecord();
    ProveUser(false);
    if (!userPrefs->GetTodoFile() && todoAlias) userPrefs->SetTodoFile(todoAlias.get());
  }
  if (applPrefs->GetInstallationUser() != number) {
    applPrefs->SetInstallationUser(number);
    // Kept at once: a to-do file lost before the next quit must not make
    // the next start another user.
    try {
      applPrefs->StorePrefs();
    } catch (const CException&) {
      // The quit writes the preferences again and tells what fails then.
    }
  }
  CTodoDoc::SetRunUserProved(true);
}

bool CQuoteApp::AwayFromOfficeFolderExists() {
  namespace fs = std::filesystem;
  const std::string synch = StartString(prefs::kFolderNames, kSynchFolderName);
  const std::string away = StartString(prefs::kFolderNames, kAwayFolderName);
  if (synch.empty() || away.empty()) return false;
  std::error_code ec;
  return fs::is_directory(homeFolder / synch / away, ec);
}

void CQuoteApp::LoadUserRecord() {
  userPrefs->SetResID(long(CMultiUserDoc::LocalUserNumber()));
  userPrefs->LoadPrefs(long(CMultiUserDoc::LocalUserNumber()));
  userPrefs->CheckDefaultFiles();
  // A first start takes the office's layouts of the default names.
  if (applPrefs->IsFirstRun()) CheckDefTemplates(userPrefs);
  CBartenderQ::cUserPrefsReady = true;
  // A user with caller identification on is monitored from the start, and
  // the caller log is then reachable from the Window menu.
  userPrefs->dialMonitor.reset();
  if (userPrefs->WantsCallerIDMonitor()) userPrefs->dialMonitor = std::make_unique<CDialMonitor>(userPrefs);
  CheckAddCallerMenuitem();
  // Only the program's own bar lists recent files.
  auto* bar = dynamic_cast<CBartenderQ*>(gBartender);
  if (gRecentMenu && bar && bar->FindMacMenu(kRecentMenuID)) gRecentMenu->RebuildMenu();
}

void CQuoteApp::ProveUser(bool programPassword) {
  userProved = false;
  const unsigned long number = CMultiUserDoc::LocalUserNumber();
  if (number == 0) return;
  if (!PasswordsGiven(programPassword)) Failure(kFailCancelled, 0);
  userProved = true;
}

bool CQuoteApp::PasswordsGiven(bool programPassword) {
  if (programPassword && !userPrefs->CheckPassword(false, nullptr)) return false;
  // The user's own password in the properties file, when one is set: the
  // program password alone would let anyone act as this user.
  const unsigned long number = CMultiUserDoc::LocalUserNumber();
  CUser* user = propsDoc && propsDoc->Users() ? propsDoc->Users()->GetUserBySN(number) : nullptr;
  if (!user || !user->HasPassword()) return true;
  if (!gPrefsDialogs) return false;
  return gPrefsDialogs->AskPassword(userPrefs->GetUserName(), [user](std::string_view typed) {
    const std::string text(typed);
    return user->CheckPassword(text.c_str());
  });
}

void CQuoteApp::MakePropsDoc() {
  namespace fs = std::filesystem;
  const std::string defaultName = StartString(prefs::kDefaultFileNames, kPropsFileName);
  bool stored = false;
  try {
    // 1. The stored alias, the file renamed from an older default name.
    plat::FSSpec spec;
    bool changed = false;
    plat::FInfo info;
    if (plat::AliasRecord* alias = applPrefs->GetPropFile()) {
      plat::AliasRecord copy = *alias;
      bool isFolder = false;
      if (plat::ResolveAlias(&copy, &spec, &changed, &isFolder) == plat::noErr && !isFolder &&
          plat::FSpGetFInfo(spec, &info) == plat::noErr) {
        stored = true;
        const std::string_view name = plat::PStringView(spec.name);
        bool old = false;
        for (const char* oldName : kOldPropsNames) old = old || EqualIgnoringCaseAndMarks(name, oldName);
        Str255 newName;
        plat::SetPString(newName, defaultName);
        AppendFileTypeToName(newName, kPropsType);
        if (old && !defaultName.empty() && plat::FSpRename(spec, newName) == plat::noErr) {
          plat::FSSpec renamed;
          plat::AliasRecord fresh;
          if (plat::FSMakeFSSpec(spec.vRefNum, spec.parID, newName, &renamed) == plat::noErr &&
              plat::NewAlias(renamed, &fresh) == plat::noErr)
            applPrefs->SetPropFile(&fresh);
        }
      }
    }
    // 2. A file of the default name among the office's files, else the
    // first properties file registered.
    if (!stored) {
      Str255 name;
      plat::SetPString(name, defaultName);
      FileRef found;
      bool have = !defaultName.empty() && ::FindLostFile(name, &found, kPropsType, nullptr, 0, nullptr);
      for (long i = 1; !have && i <= usefulFiles->GetNumItems(); ++i) {
        UsefulFileEntry entry;
        usefulFiles->GetArrayItem(&entry, i);
        if (entry.type != kPropsType) continue;
        found = entry.ref;
        have = true;
      }
      plat::FSSpec spec;
      plat::AliasRecord fresh;
      if (have && FileRef2FSSpec(found, &spec) && plat::NewAlias(spec, &fresh) == plat::noErr) {
        applPrefs->SetPropFile(&fresh);
        stored = true;
      }
    }
  } catch (const CException&) {
    // Looking is only a help: the file is asked for when it opens.
  }

  // 3. A first run makes the file: in the folder the one alias of the
  // office folder leads to, else in the home folder.
  plat::SetCursorID(plat::kWatchCursor);
  if (applPrefs->IsFirstRun() && !stored) {
    fs::path folder;
    const long aliases = folderAliases->GetNumItems();
    if (aliases == 1) {
      FileRef ref;
      folderAliases->GetArrayItem(&ref, 1);
      plat::FSSpec target;
      bool isFolder = false, wasAliased = false;
      fs::path path;
      if (FileRef2FSSpec(ref, &target) &&
          plat::ResolveAliasFile(&target, true, &isFolder, &wasAliased) == plat::noErr && isFolder &&
          plat::FSSpecToPath(target, &path) == plat::noErr)
        folder = path;
    } else if (aliases == 0) {
      folder = homeFolder;
    }
    if (!folder.empty()) {
      Str255 name;
      plat::SetPString(name, defaultName);
      AppendFileTypeToName(name, kPropsType);
      plat::FSSpec spec;
      const plat::OSErr made = plat::PathToFSSpec(folder / std::string(plat::PStringView(name)), &spec);
      if (made != plat::noErr && made != plat::fnfErr) FailOSErr(made);
      auto* fresh = new CPropsDoc;
      fresh->SetHidden(true);
      try {
        if (fresh->DoSaveAs(&spec)) {
          plat::AliasRecord alias;
          if (plat::NewAlias(spec, &alias) == plat::noErr) applPrefs->SetPropFile(&alias);
        }
      } catch (...) {
        delete fresh;
        throw;
      }
      delete fresh;
    }
  }

  // 4. The document, over the file of the stored alias; the user is asked
  // for the file when it cannot be found.
  propsDoc = new CPropsDoc;
  propsDoc->SetHidden(true);
  propsDoc->UseUserPrefs(userPrefs);
  userPrefs->SetPropsDoc(propsDoc);
  std::unique_ptr<plat::AliasRecord> chosen(
      propsDoc->OpenDefaultFileAlias(applPrefs->GetPropFile(), prefs::kDefaultFileNames, kPropsFileName));
  if (chosen) applPrefs->SetPropFile(chosen.get());
  propsDoc->SetWindName();
  // The office's labels, property names and preset lists follow the
  // document from now on; the label menu is rebuilt from them.
  PropsDocOpened();
}

void CQuoteApp::DisposePropsDoc() {
  if (propsDoc) PropsDocClosing();
  if (userPrefs) userPrefs->SetPropsDoc(nullptr);
  delete propsDoc;
  propsDoc = nullptr;
}

void CQuoteApp::DoRun() {
  if (!applPrefs) {
    running = false;
    return;
  }
  // Only before the first loop: a pass that starts again after a failure
  // does not show the window again.
  if (phase == kPhaseBeforeLoop) {
    // A failure of the window is reported as the loop reports one, and
    // the start goes on: the program works without its preferences shown.
    auto showPreferences = [this] {
      try {
        DoCommand(kCmdShowPreferences);
      } catch (const CException& e) {
        if (e.Code() != kFailCancelled) ErrorAlert(e.error, e.message);
      }
    };
    if (applPrefs->IsFirstRun() && running) {
      gPrefContext = kFirstRunPage1;
      running = false;
      showPreferences();
      // The second window is the first run's too: its OK goes on with what
      // the page proposes, unchanged. It ends the first run.
      applPrefs->SetFirstRun(true);
      gPrefContext = kFirstRunPage2;
      showPreferences();
      applPrefs->SetFirstRun(false);
      running = true;
    } else if (gChangeGST) {
      gChangeGST = false;
      gPrefContext = kTaxPage;
      showPreferences();
    }
  }
  if (running) CApplication::DoRun();
}

bool CQuoteApp::RequestInteraction(bool required) {
  if (!gAllowUserInteraction) return false;
  return CApplication::RequestInteraction(required);
}

bool CQuoteApp::IsTaskWindowInFront() {
  if (lastTask && lastTask->GetNameIndex() == kTaskWindowName) return true;
  return CApplication::IsTaskWindowInFront();
}

void CQuoteApp::MakeSwitchboard() {
  switchboard = new CSwitchboardQ;
  switchboard->InitAppleEvents();
}

void CQuoteApp::MakeDecorator() {
  if (!gDecorator && gDesktop) gDecorator = new CQuoteDecorator;
  CApplication::MakeDecorator();
}

void CQuoteApp::SetUpFileParameters() {
  CApplication::SetUpFileParameters();
  static constexpr OSType kTypes[] = {
      FourCC("Cust"), FourCC("CLot"), FourCC("LTmp"), FourCC("QPrf"), FourCC("Todo"), FourCC("RBld"),
      FourCC("Rept"), FourCC("VNtx"), FourCC(".vqt"), FourCC(".vqe"), FourCC("QPop"), FourCC("DrgG"),
      FourCC("PLst"), FourCC("CtLg"), FourCC("QtLt"), FourCC(".vqx"),
  };
  SetFileTypes(kTypes, short(std::size(kTypes)));
  gSignature = FourCC("vCus");
}
