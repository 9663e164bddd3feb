#pragma once
// The program's application object. For now it only starts the framework's
// application with the program's memory reserve and keeps cancellations
// quiet; the menus, documents and windows come with their own parts.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/CKeelixApp.h"
#include "app/CTCPPurgeChore.h"
#include "framework/core/CArray.h"
#include "documents/links/LinkServices.h"
#include "ui/controls/TemplateItemMaker.h"
#include "ui/controls/UserPreferences.h"
#include "ui/menus/AppDocServices.h"

#include "app/main/CQuoteAppServices.h"

class CApplPrefs;
class CAppleEvent;
class CBaseDoc;
class CContactList;
class DragFileActions;
class CCollaborator;
class CCustomer;
class CQuoteCustomerServices;
class CCustListPaneMaker;
class CContactForms;
class CTodoDoc;
class CMailCentre;
class CUserPrefs;
class PrefsDialogs;
class CDocument;
class CWindow;

// Until the user's record is loaded, the application itself is the
// provider of the preference notices: it tells its dependents when the
// calendar day changes.
//
// Links reach the application through CLinkApplication: the documents it
// has open, the office folders it knows (the folder registry) and the file
// registries its scans fill. What has no document
// class yet (contacts in group files, dialling) answers none.
class CQuoteApp : public CKeelixApp,
                  public UserPreferences,
                  public AppDocServices,
                  public CLinkApplication,
                  public TemplateItemMaker,
                  public NetworkingLayer {
 public:
  // The program's reserve: 128 KB, drawn on down to 20 KB.
  static constexpr short kExtraMasters = 100;
  static constexpr long kReserveSize = 131072;
  static constexpr long kNormalMinimum = 20480;
  static constexpr long kCriticalMinimum = 20480;

  // Sets gUserPreferences, gAppDocServices, gTemplateItemMaker and the link
  // application to itself, and registers the services below.
  CQuoteApp();
  ~CQuoteApp() override;

  // ---- Start-up and quitting (CQuoteAppStartup.cpp, CQuoteAppQuit.cpp).
  // Clears the fields and runs the whole start-up; a failure that leaves
  // it has been shown already, or was a cancel.
  void IQuoteApp();
  // The start-up sequence, every step under one handler.
  void MakeHelpers() override;
  // Finds, makes when needed, and opens the office's properties file.
  void MakePropsDoc();
  void DisposePropsDoc();
  // The preferences window before the loop of a first run, or after a
  // region change whose taxes the user let follow.
  void DoRun() override;
  // Offers to leave the office, closes the windows and the application's
  // documents in order and stores the preferences; false when cancelled.
  bool Quit() override;
  // Releases what the application holds once the loop has ended.
  void Exit() override;
  bool RequestInteraction(bool required) override;
  bool IsTaskWindowInFront() override;
  // Opens the preferences window at the page gPrefContext names.
  static constexpr long kCmdShowPreferences = 2031;
  // The cancel failure's codes (1, 18, -128): nothing is shown for them.
  static constexpr short kOperationCancelledCode = 18;
  static constexpr short kUserCanceledCode = -128;
  static bool IsCancelCode(short code);
  void MakeSwitchboard() override;
  void MakeDecorator() override;
  void SetUpFileParameters() override;
  CApplPrefs* GetApplPrefs() const { return applPrefs; }
  CUserPrefs* GetUserPrefsRecord() const { return userPrefs; }
  CTodoDoc* GetTodoDoc() const { return todoDoc; }
  // ---- The mail store (mail/records/CMailCentre.h), made on first use:
  // a call while it is being built, or a build that fails, is the silent
  // cancel.
  CMailCentre* GetMailCentre();
  bool IsStartupDone() const { return startupDone; }

  // Networking as the hourly purge sees it: the connections' use count,
  // of which the application holds one from start-up to its end.
  long UseCount() const override;
  void Stop() override;
  void Start() override;
  CTCPPurgeChore* GetTCPPurgeChore() const { return tcpPurgeChore.get(); }
  // Whether the program password and the local user's own were proved.
  bool UserProved() const { return userProved; }

  // The menu bar takes its texts from the string lists of the language.
  std::unique_ptr<CBartender> NewBartender(short barId) override;
  // The error log's window, built from its dialog resource.
  void MakeLogWindow() override;
  // The clipboard with its window, which shows text in a text pane.
  void MakeClipboard() override;

  // No synchronisation connection runs yet.
  CChore* GetSyncProgressChore() override { return nullptr; }
  // A contact inside a group file shows its own document; a file that is
  // gone fails with fnfErr.
  void FindOrOpenSubContactDoc(const FileRef& groupFile, long subContactID) override;

  // ---- Idle work and start-up windows (CQuoteAppIdle.cpp).
  // Once start-up is done: the day watch of the machine preferences and the
  // to-do document's alarms, a to-do asked for from outside (gOpenTodoID),
  // and once, when nothing is busy, the start-up windows; then the idle
  // work of CKeelixApp. Without machine preferences the application itself
  // tells kDayChanged (with the seconds the day moved) once the day has
  // changed.
  void Idle(EventRef event) override;
  // The windows the user's switches choose to see at the first idle.
  void ShowStartupWindows();
  // After the background the locale reads the system's settings again.
  void Resume() override;
  // The pending disposal chores give their records back at once.
  void MemoryShortage(long bytesNeeded) override;
  // Deletes the pending disposal chores of customer lists, limbo
  // customers, mail and price lists, which disposes what they hold now.
  static void DisposePendingLists();
  // A cancelled operation (18) or a user cancel (-128) is not an error to
  // report: both leave the loop as the silent code 1.
  void Process1Event() override;
  // Commands the start-up windows send.
  static constexpr long kCmdTodoListView = 2023;
  static constexpr long kCmdMailCentre = 2039;
  static constexpr long kCmdSpeakTodaysTodos = 2830;

  // ---- What links ask of the application, answered by the office's
  // registries and their scan (app/office/).
  bool OfficeFoldersScanned() override { return foldersScanned; }
  // The whole scan of the office folders, under progress message `scanKind`.
  void ScanAppFolder(short scanKind) override;
  // The folder registry, in its order.
  std::vector<DirRef> GetOfficeFolders() override;
  bool ChooseFileFromList(CArray* files, ConstStringPtr name, const char* message, FileRef* chosen) override;
  // The registries' lost-file search; a choice mode with its bit of value 2
  // lets the user choose among several files.
  bool FindLostFile(ConstStringPtr name, OSType fileType, short choiceMode, plat::FSSpec* found) override;
  static constexpr short kLinkChoiceAsks = 2;
  // The customer document of the contact inside the group file, found or
  // opened; a file that is gone fails with fnfErr, so that the link looks
  // for it.
  CLinkDocument* FindOrOpenSubContactDoc(const plat::FSSpec& file, long subFileID) override;
  // No dialling window exists yet: fails with kNoDiallerErr.
  void Dial(const CString& number, short kind, const FileRef& customerFile, long subFileID) override;
  static constexpr OSErr kNoDiallerErr = -4;

  // ---- Customers in the office's registries and open lists (the customer
  // operations of contacts/records, CustomerRegistry.h).
  void UpdateCustRec(CCustomer* customer);
  void AddCustomer(CCustomer* customer, bool handOver);
  void DeleteCustomer(CCustomer* customer);
  void CustWindClosed(CCustomer* customer);
  // ---- End of the customer operations.

  // ---- Opening and creating documents (CQuoteAppOpen.cpp).
  // Opens the file as a document of `type`, or answers the one open on it
  // (its window brought forward; with `warnIfOpen` the user is told, except
  // for the contact index). A file without the type opens by its name's
  // extension. `behind` opens the new document without selecting its
  // window. Answers null when nothing was opened or nothing is kept open.
  CDirector* OpenFSDocument(plat::FSSpec* file, OSType type, bool behind, bool warnIfOpen);
  // The framework's open request: ignored until start-up is done.
  void OpenDocument(plat::FSSpec* spec, OSType fileType) override;
  // Opens and, while recording, has the opened document record its open.
  CDirector* OpenAndRecordDoc(plat::FSSpec* file, OSType type);
  // The open document of the file, or (when `open` and the file is one of
  // that type) the file opened behind. `isType` says whether it is.
  CDirector* FindDoc(plat::FSSpec* file, OSType type, bool open, bool* isType);
  // The open document of that file and type, or null.
  CBaseDoc* MatchDirectorDoc(const plat::FSSpec& file, OSType type);
  // The office's file of that name (the user chooses among several), found
  // open or opened.
  CDirector* OpenDocByName(ConstStringPtr name, OSType type);
  // Only once start-up is done and no wait status shows; framework failures
  // other than a cancel are shown, not passed on.
  void DoOpenOrPrintDocEvent(CAppleEvent* event) override;
  // Command 2: the New dialog.
  void CreateDocument() override;
  // A new empty document of that type, or null for a type made elsewhere.
  CDirector* CreateDocType(OSType type);
  // Whether CreateDocType makes a document of the type; the New dialog
  // dims the kinds it does not.
  static bool MakesDocType(OSType type);
  CContactList* GetContactListDoc();
  // The contact list (command 2035): opened once, then only brought
  // forward (shown when `show`). A failure to open deletes it again.
  void OpenCustList(bool show) override;
  // The user's default catalogue or price list (command 2036): an open one
  // is brought forward (when `show`); else the preferences' file is opened,
  // the user asked to choose one when there is none (unless `quiet`). It
  // becomes gPriceList. A failure to open deletes it again and passes on.
  void OpenCatalogue(bool show, bool quiet) override;
  // Each new price list has the catalogues-and-price-lists menu rebuilt at
  // the next menu update (the price lists' made hook).
  static void MarkCatPriceMenuStale();
  // What gDocWatcher tells when a price list was opened.
  static constexpr long kChangePriceListOpened = 2031;
  // The menus' and drops' request (AppDocServices).
  void OpenFSDocument(const plat::FSSpec& spec, OSType fileType) override;
  // The open document of the file, when it is one that links can use.
  CLinkDocument* FindDoc(const plat::FSSpec& file) override;
  // Through the four-argument open: behind unless `show`, never told.
  CLinkDocument* OpenFSDocument(const plat::FSSpec& file, OSType fileType, bool show) override;
  // What a dropped clip file's objects do (gDragFileActions): links are
  // made here and opened; the other tags come with their records.
  static std::unique_ptr<DragFileActions> MakeDragFileActions();
  // The New dialog: its group of kinds (item 4) holds one button for each
  // entry, 5 to 19; a new contact (10) is chosen first.
  static constexpr short kNewDocDialog = 1004;
  static constexpr short kNewDocKindsItem = 4;
  static constexpr long kNewDocFirstChoice = 10;
  static constexpr long kNewDocFirstEntry = 5;
  static constexpr long kNewDocLastEntry = 19;
  // ---- End of opening and creating.

  // ---- Commands, menus, keys and the context menu (CQuoteAppCommands.cpp).
  // The bar, the Window and Recent menus, the submenus and menus the bar
  // keeps out of sight, and the font and colour menus.
  void SetUpMenus() override;
  // A menu item without a number of its own by its menu; then the
  // application's own commands; the rest to the framework. A command whose
  // service the program does not have yet does nothing.
  void DoCommand(long command) override;
  // Enables what the application answers; with a modal window in front
  // only what may be chosen over it.
  void UpdateMenus() override;
  // Delete, Return and Enter, Help and F1 become commands of the target.
  void DoKeyDown(char key, unsigned char keyCode, EventRef event) override;
  // A context click: a document's window shows the document's menu.
  void DispatchMouseButton(EventRef event, CView* view) override;
  // The Edit menu popped up at the click, with menu `menuID` (1 to 255)
  // as the submenu of an item added at its top; the Edit menu is as it was
  // afterwards.
  void DispatchMouseButton(EventRef event, CView* view, CWindow* window, short menuID);
  // A retitled window moves to its sorted place in the Window menu.
  void WindowTitleChanged(CWindow* window);
  // Command 2005: between user levels 1 and 2, the sticky notes closed and
  // shown again with it.
  void SwitchUserLevel();
  // Command 2070: the contact list built afresh from the office's folders.
  void ReloadContacts();
  // ---- End of commands and menus.

  // ---- Choosing files and the system information report
  // (CQuoteAppFileChoosing.cpp, CQuoteAppSystemInfo.cpp).
  // The Open command's dialog over the program's own file types, starting
  // in the home folder; a refused interaction fails the event.
  bool ChooseFile(plat::FSSpec* spec, OSType* type) override;
  // The save dialog in the home folder proposing `name` (with the type's
  // extension), under `prompt` (null or empty: none).
  bool GetNewFileName(ConstStringPtr name, plat::FSSpec* spec, OSType type, ConstStringPtr prompt);
  // The open dialog in the home folder for files of the types (every file
  // for none); an application's alias can be chosen wherever an
  // application can.
  bool ChooseTypeFile(plat::FSSpec* spec, OSType* type, const OSType* types, short count);
  // Asks where to save the installation's report for support and writes
  // it: true when written, false when the user cancelled the dialog. Any
  // other failure shows the text gathered so far in a text window and is
  // passed on.
  bool DisplaySystemInfo();
  // The report's path of a file or folder: its absolute path (at most
  // kMaxReportPath bytes, a longer one fails) or, when it is missing,
  // "???/" and its name; then " parId=" and its folder's id.
  static CString GetPath(const plat::FSSpec* spec);
  // A reference whose file is missing: its volume's name with the colon,
  // "/???/" and the name, then " parId=" and the folder's id.
  static CString GetPath(const FileRef* ref);
  // " Privs: " and the local user's rights to the file ("See, " or "Not
  // see, ", "Change, " or "Not change, ", "Delete " or "Not delete "), read
  // without alerts; "Could not resolve fRef" for a volume not mounted. A
  // failure to read the rights ends the text where it stands.
  CString AppendPrivs(const FileRef* ref, OSType fileType);
  static constexpr std::size_t kMaxReportPath = 260;
  // ---- End of choosing files and the report.

  // ---- About box and splash (CQuoteAppAbout.cpp).
  // Command 256: the about box, run modally, then deleted.
  void DoAboutBox();
  static constexpr long kCmdAbout = 256;
  // Start-up steps 5 and 15: the splash window where there is a screen to
  // show it on, then its lower lines once the merge files were looked up.
  void ShowSplash();
  void SetSplashText();
  // The splash window goes at the first idle after the user's first key or
  // click; then the inactivity chores.
  void DoUserInactive() override;
  // ---- End of the about box and splash.

  // ---- The tool bar and window placing (CQuoteAppToolBar.cpp).
  // The tool bar's window, which close-all leaves open; null without one.
  CWindow* GetToolBarWindow() override;
  // The tool bar's window in global coordinates; false without one.
  bool GetToolBarRect(Rect* rect);
  // The framework's suspend, then the tool bar out of sight until resumed.
  void Suspend() override;
  // The tool bar shown again on resuming.
  void ResumeToolBar();
  // ---- End of the tool bar.

  // ---- Plug-ins and the export menu (CQuoteAppPlugins.cpp).
  // The discovery with the menus that list its finds: the export submenu
  // (menu 120, attached to the export command 2052) emptied, the plug-ins
  // looked for, the handheld plug-ins appended to menu 127 after a
  // separator (command 2899 + i for plug-in i) and the export submenu
  // filled: the delimited-text export 2600, the iCalendar export 2700, then
  // translator i as command 2600 + i. Menu 127 missing is the resource
  // failure.
  void LookTranslateFiles() override;
  // The modem with caller identification the program knows itself, listed
  // before the scan so a plug-in's device follows it.
  void RegisterBuiltInPlugins() override;
  // For windows that export objects of `kind` (1 to 4, plus kExportListFlag
  // for a list): with translators found, enables the export command and
  // each translator whose module for the kind exports single objects, or
  // for a list, lists. 2600 and 2700 are the windows' own to enable.
  void CanExport(short kind);
  // The handheld plug-ins found; plug-in i answers command 2899 + i.
  short CountHandheldPlugins() const;
  // Their file names, in the list's order.
  std::vector<std::string> HandheldPlugInNames() const;
  static constexpr long kCmdExport = 2052;
  static constexpr long kCmdExportText = 2600;
  static constexpr long kCmdExportICal = 2700;
  static constexpr short kExportMenu = 120;
  static constexpr short kHandheldMenu = 127;
  // ---- End of the plug-ins.

  // The laid-out panes of the layers above the controls (CQuoteAppItems.cpp).
  CView* MakeTemplateItem(TemplateItemKind kind, const std::string& text, long width, long height, long h, long v,
                          CView* enclosure, CTEMPLFarm* farm, bool isStatic) override;

 protected:
  CTodoDoc* todoDoc = nullptr;      // owned
  CApplPrefs* applPrefs = nullptr;  // owned
  CUserPrefs* userPrefs = nullptr;  // owned
  bool openingContactList = false;
  bool startupDone = false;
  bool groupMenuHasItems = false;
  bool groupMenuStale = true;
  bool reportMenuStale = true;
  bool catPriceMenuHasItems = false;
  bool catPriceMenuStale = true;
  // Where the default catalogue was when the submenu was built: it lists
  // every file but that one, so a new default builds it again.
  std::string catPriceMenuDefault;
  bool quitting = false;
  // Menu 127's items as its resource gives them: what the handheld
  // plug-ins add after them is taken off again before each rebuild.
  short handheldMenuBase = -1;

 private:
  // The numbered steps of start-up; `stepMessage` names the step running
  // for the alert a failure shows.
  void RunStartupSteps(std::string* stepMessage);
  // Step 21 and 22: the user's record, its default files, the Recent menu;
  // then the program password and the user's own.
  void LoadUserRecord();
  // The program password (asked once a run) and the user's own.
  void ProveUser(bool programPassword);
  // Whether the user gave them again; the program password only when
  // `programPassword`.
  bool PasswordsGiven(bool programPassword);
  // Steps 25 and 26: the to-do file made on a first run, then opened.
  void OpenTodoDocument();
  // The to-do file a first run makes in the home folder.
  std::filesystem::path DefaultTodoPath();
  // A first run joining an office that has users, with no to-do file in
  // its home: the installation takes a user number of its own.
  void JoinOffice();
  // The owner of the to-do file a first run makes in this home, 0 when
  // there is none or it cannot be read.
  unsigned long HomeTodoOwner();
  // One pass of OpenFSDocument: the file opened as `type`. `acted` is
  // false when the type is none this pass opens, so that the name's
  // extension may be tried; the not-this-way alert is shown once a call.
  CDirector* OpenFSDocumentAs(plat::FSSpec* file, OSType type, bool behind, bool secondPass, bool* alerted,
                              bool* acted);
  // Ends the process at once, as a stop that no alert of its own explains.
  [[noreturn]] void LeaveProgram();
  // The away-from-office folder of the home folder.
  bool AwayFromOfficeFolderExists();

  std::unique_ptr<PrefsDialogs> ownPrefsDialogs;
  std::unique_ptr<DragFileActions> dragFileActions;
  bool userProved = false;
  // Networking's reference, taken at start-up and given back at the end.
  bool holdsNetworking = false;
  std::unique_ptr<CTCPPurgeChore> tcpPurgeChore;

  LongDateTime todayStart = 0;

  // ---- What the lower layers ask of the application (CQuoteAppServices
  // and the adapters beside it), each through the typed pointer of the layer
  // that declares the service: set when the application is made, cleared by
  // RemoveServices at Exit (and when the application goes).
 public:
  // The controls ask the current user's record once it is loaded; before
  // that they get their own defaults. The record, once made, is also the
  // provider of the preference notices and keeps the wait dialog's place;
  // without one the place lasts for the run.
  CCollaborator* GetPrefsProvider() override;
  Point GetWaitDialogPosition() override;
  void SetWaitDialogPosition(Point where) override;
  short GetWeekStart() override;
  short GetDueMonths() override;
  short GetDueScrollMax() override;
  LongDateTime GetDueTimeOffset(long days) override;
  short QuoteDueScrollVal(LongDateTime date) override;
  std::string QuoteDueStr(LongDateTime date) override;
  CObjectList* GetRecentList() override;
  bool GetPrefAttr(short word, unsigned long mask) override;
  void GetListFontAttr(short* font, short* size) override;
  // Close All passes the to-do document by: its windows close here.
  bool CloseToDoDocument(CDirector* director, bool* closed) override;

  // Call once propsDoc is open: the office's labels, custom property names
  // and preset lists follow it from then on, and the label menu is rebuilt
  // (again whenever the document announces a change).
  void PropsDocOpened();
  // Call before propsDoc closes or is deleted: nothing reaches it through
  // those services any more.
  void PropsDocClosing();
  // Call when gLocalUserNumber changed while propsDoc is open, before the
  // user's record is loaded again: the document's local user follows, so
  // the record and the password are those of the user now known.
  void LocalUserChanged();
  // At Exit: the typed pointers stop leading here.
  void RemoveServices();
  bool IsQuitting() const { return quitting; }

  // ---- Apple events and scripting elements (CQuoteAppEvents.cpp).
  // "pref" shows the preferences window; "oTod" with a to-do id has the
  // to-do opened at the next idle; "pSyc" answers whether a synchronisation
  // server started. Everything else goes to the framework.
  void DoAppleEvent(CAppleEvent* event, AEDesc* reply) override;
  // A new document of the file type "kocl" names; a type the program cannot
  // make fails as not handled, with nothing made.
  void DoCreateElementEvent(CAppleEvent* event, AEDesc* reply) override;
  // "scTn": the current selection's specifier, or nothing without one.
  void DoPropertyGetDataEvent(DescType property, const AEDesc* requestedType, AEDesc* result) override;
  void AccessObject(DescType desiredClass, const AEDesc* container, DescType containerClass, DescType keyForm,
                    const AEDesc* keyData, AEDesc* token) override;
  // Open documents by file type, the contact list ("CNdx"), its customers
  // ("cstO", the list opened hidden first), the windows and the to-do
  // document.
  void GetElementByIndex(DescType desiredClass, long index, AEDesc* token) override;
  long CountObjects(DescType desiredClass) override;
  // The special name (string list 2200, item 1) names the contact list, the
  // to-do document and the user's default label layout; other names are
  // the elements' own.
  void GetElementByName(DescType desiredClass, ConstStringPtr name, AEDesc* token) override;
  static constexpr OSType kEventOpenTodo = FourCC("oTod");
  static constexpr OSType kEventSynchronise = FourCC("pSyc");
  static constexpr OSType kEventShowPreferences = FourCC("pref");
  static constexpr AEKeyword keyTodoID = FourCC("tdID");
  static constexpr DescType kPropSelectionScript = FourCC("scTn");
  // The user's default label layout, found open or opened behind, after
  // the office folders were scanned once; null when there is none.
  CDocument* OpenDefaultLabelLayout();
  // ---- End of the Apple events.

  // ---- Menus of office files (CQuoteAppMenus.cpp), from the office's
  // registries (app/office/).
  // A change of the customer or group files stamps custFilesChanged; of the
  // group or useful files, marks the menus that list them for rebuilding.
  void ProviderChanged(CCollaborator* provider, long reason, void* info) override;
  unsigned long GetLastCustFileArrayMod() const;
  // The merge menu (100) lists the merge documents sorted by name, then a
  // separator and its own last item; the reply-with menus (108, and 2105
  // where the bar shows it) keep their first two items and list the reply
  // templates. Failures pass on.
  void BuildMergeMenu() override;
  // The reports (119) and layouts (233) menus, the open-group submenu (124)
  // and the catalogues-and-price-lists submenu (125): each clears its stale
  // flag; a failure ends the rebuild quietly with what was built so far.
  void BuildReportAndTemplateMenu();
  void BuildOpenGroupMenu();
  void BuildCatPriceMenu();
  // The merge commands and items, for the windows that merge.
  void CanMergeFiles();
  // The merge document the merge menu's item of `command` shows; false for
  // a command of no such item.
  bool GetMergeTemplate(long command, plat::FSSpec* file) const;
  // Part of SetUpMenus: the merge and reports menus kept where the windows
  // that offer them find them.
  void SetUpOfficeFileMenus();

 private:
  // The user's default catalogue, resolved without asking; false when
  // there is none or it cannot be found.
  bool ResolveDefaultCatalogue(FileRef* ref);
  // The default catalogue's path as the user's record keeps it; empty
  // without one.
  std::string DefaultCataloguePath();
  // The documents the merge menu lists, item i for entry i - 1.
  std::vector<plat::FSSpec> mergeMenuFiles;
  // A registry sorted for its menu tells of its moves; they change nothing.
  bool sortingForMenu = false;
  // ---- End of the menus of office files.

 private:
  Point waitDialogPosition{};
  CQuoteAppServices services{*this};

  // ---- Customer records: the custom properties' contacts and quiet
  // customer documents, and the queued customer-summary updates.
  std::unique_ptr<CQuoteCustomerServices> customerServices;

  // ---- The contact windows' customer table, which every customer list
  // document's window makes through it.
  std::unique_ptr<CCustListPaneMaker> custListPaneMaker;
  // ---- The contact windows' dialogs that customer lists ask.
  std::unique_ptr<CContactForms> contactForms;
};

// The key of CQuoteApp_FindDoc: the file and type of the document wanted.
struct OpenDocKey {
  const plat::FSSpec* file;
  OSType type;
};
// Whether the director is the document open on the file of `key` (an
// OpenDocKey*) as that type: the file as it is, or with the type's
// extension taken off or added; never a customer inside a group file.
bool CQuoteApp_FindDoc(CDirector* director, long key);

// The application object while it exists; for the top layer only.
extern CQuoteApp* gApp;

// ---- Idle work: the to-do an Apple event asked to open (0: none), served
// and cleared at the next idle pass.
extern long gOpenTodoID;
// The first-idle actions have run in this run.
extern bool gStartupActionsDone;

// Counts the open documents of one scripting class over the directors: `key`
// is the address of a DocTypeCount. True once the count reaches the wanted
// index (an index of -1 counts them all).
struct DocTypeCount {
  long count = 0;
  DescType wanted = 0;
  long index = -1;
  CDocument* found = nullptr;
};
bool CQuoteApp_CountDocTypes(CDirector* director, long key);
