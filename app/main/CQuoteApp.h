#pragma once
// The program's application object. For now it only starts the framework's
// application with the program's memory reserve and keeps cancellations
// quiet; the menus, documents and windows come with their own parts.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/CKeelixApp.h"
#include "framework/core/CArray.h"
#include "documents/links/LinkServices.h"
#include "ui/controls/TemplateItemMaker.h"
#include "ui/controls/UserPreferences.h"
#include "ui/menus/AppDocServices.h"

#include "app/main/CQuoteAppServices.h"

class CApplPrefs;
class CUserPrefs;
class CTodoDoc;

// Until the user's record is loaded, the application itself is the
// provider of the preference notices: it tells its dependents when the
// calendar day changes.
//
// Links reach the application through CLinkApplication: the documents it
// has open, the office folders it knows (for now the application's home
// folder) and the file registries its scans fill. What has no document
// class yet (contacts in group files, dialling) answers none.
class CQuoteApp : public CKeelixApp,
                  public UserPreferences,
                  public AppDocServices,
                  public CLinkApplication,
                  public TemplateItemMaker {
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

  void IQuoteApp();
  // Loads the open-link cursor.
  void MakeHelpers() override;
  // The menu bar takes its texts from the string lists of the language.
  std::unique_ptr<CBartender> NewBartender(short barId) override;
  // The error log's window, built from its dialog resource.
  void MakeLogWindow() override;
  // The clipboard with its window, which shows text in a text pane.
  void MakeClipboard() override;
  // Hides an icon's help once the pointer left the icon, and broadcasts
  // kDayChanged (with the seconds the day moved) once the day has changed.
  void Idle(EventRef event) override;

  // No synchronisation connection runs yet.
  CChore* GetSyncProgressChore() override { return nullptr; }
  // A cancelled operation (18) or a user cancel (-128) is not an error to
  // report: both leave the loop as the silent code 1.
  void Process1Event() override;
  // Opens an empty untitled window once the loop has started.
  void StartUpAction(short preloadCount) override;
  // The bar, the font and colour menus that styled text brings in, then the
  // Window and Recent menus.
  void SetUpMenus() override;
  // The Window and Recent menus' commands; before quitting, every window
  // shows again.
  void DoCommand(long command) override;

  void OpenFSDocument(const plat::FSSpec& spec, OSType fileType) override;
  // A drag clip file opens what it holds.
  void OpenDocument(plat::FSSpec* spec, OSType fileType) override;
  // No contact-group documents exist yet, so nothing lists a contact.
  void FindOrOpenSubContactDoc(const FileRef&, long) override {}

  // ---- What links ask of the application.
  bool OfficeFoldersScanned() override { return foldersScanned; }
  // Rescans the office folders into the file registries (every kind: the
  // registries are filled together) and sets the scanned flag.
  void ScanAppFolder(short scanKind) override;
  // The folders the last scans visited, in scan order.
  std::vector<DirRef> GetOfficeFolders() override;
  bool ChooseFileFromList(CArray* files, ConstStringPtr name, const char* message, FileRef* chosen) override;
  // Scans first when the office folders were not scanned yet; takes the one
  // registered file of the type with that name, or with choice mode bit 1
  // (2) lets the user choose among them.
  bool FindLostFile(ConstStringPtr name, OSType fileType, short choiceMode, plat::FSSpec* found) override;
  // The open document of the file, when it is one that links can use.
  CLinkDocument* FindDoc(const plat::FSSpec& file) override;
  CLinkDocument* OpenFSDocument(const plat::FSSpec& file, OSType fileType, bool show) override;
  // No contact-group documents exist yet: none.
  CLinkDocument* FindOrOpenSubContactDoc(const plat::FSSpec&, long) override { return nullptr; }
  // No dialling window exists yet: fails with kNoDiallerErr.
  void Dial(const CString& number, short kind, const FileRef& customerFile, long subFileID) override;
  static constexpr OSErr kNoDiallerErr = -4;

  // New and Open stay disabled: the program has no kind of document to
  // make or open yet, and an enabled command must do something.
  void UpdateMenus() override;

  // The laid-out panes of the layers above the controls (CQuoteAppItems.cpp).
  CView* MakeTemplateItem(TemplateItemKind kind, const std::string& text, long width, long height, long h, long v,
                          CView* enclosure, CTEMPLFarm* farm, bool isStatic) override;

 private:
  // The registered files of the type named `name`, as FileRefs.
  void CollectFiles(CArray* into, ConstStringPtr name, OSType fileType);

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

  CApplPrefs* GetApplPrefs() const { return applPrefs; }
  CUserPrefs* GetUserPrefsRecord() const { return userPrefs; }
  CTodoDoc* GetTodoDoc() const { return todoDoc; }

 protected:
  CTodoDoc* todoDoc = nullptr;      // owned
  CApplPrefs* applPrefs = nullptr;  // owned
  CUserPrefs* userPrefs = nullptr;  // owned
  bool quitting = false;

 private:
  Point waitDialogPosition{};
  CQuoteAppServices services{*this};
};
