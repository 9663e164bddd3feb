#pragma once
// One user's to-do file: a shared record file of type 'Todo' holding the
// user's to-dos, the calendar banners and a header record with the file's
// owner and view settings. The application keeps the local user's own file
// open from start-up to quitting (gTodoDoc); opening it is what tells an
// installation which user it works for, since no other file of the machine
// records the number.
//
// The to-dos and the banners are loaded with the file and saved record by
// record; the views are not kept yet, so the document answers as one
// without windows.

#include <memory>

#include "documents/shared/CMultiUserDoc.h"
#include "todo/records/CTodoDocHeader.h"
#include "util/files/FileRef.h"

class CBanner;
class CCustomer;
class CCustomerSummary;
class CTodo;

constexpr OSType kTodoFileType = FourCC("Todo");

// Failures of opening a to-do file (list 2001).
constexpr short kErrTodoHeaderMissing = 37;
constexpr short kErrTodoOwnedByOther = 34;

// Strings of the to-do subsystem (list 2057).
constexpr short kTodoStringList = 2057;
constexpr short kTodoAccessToOthers = 21;  // the access dialog's message to other users (^0 the owner)
constexpr short kTodoAccessToOwner = 22;   // and to the owner
constexpr short kTodoOwnViewSuffix = 23;   // after a view's title for the local user's own file
constexpr short kTodoSaveFailedMsg = 3;   // saving the own file failed
constexpr short kTodoFileDescribed = 14;  // the user's to-do file, when it must be found

// What other users may do with a file (remote view bits).
constexpr unsigned long kTodoSeeDetails = 1;
constexpr unsigned long kTodoAddChange = 2;
constexpr unsigned long kTodoDelete = 4;
constexpr unsigned long kTodoAllRemoteBits = kTodoSeeDetails | kTodoAddChange | kTodoDelete;

// The name of a to-do document without a file: the local user's (list
// 2025, ^0 the user's name) once the application's own file has one, else
// the plain name (list 2022).
constexpr short kOfficeFolderNames = 2025;
constexpr short kTodoUsersFileName = 4;
constexpr short kDefaultDocNames = 2022;
constexpr short kTodoPlainName = 1;
constexpr long kTodoNameChars = 31;

// The to-do file's commands. The first group is the application's own
// file's, the second other users' files', the last every to-do file's.
enum : long {
  kCmdTodoAccessOwn = 2021,
  kCmdTodoAccessOther = 2029,
  kCmdTodoNewBannerOwn = 2041,
  kCmdTodoNewBannerOther = 2044,
};

// The document's own menu while it is active: the local user's files', and
// other users'.
constexpr long kTodoOwnMenu = 1000;
constexpr long kTodoOthersMenu = 9;

// The user switch (word 1) that lets this user see to-dos' details.
constexpr unsigned long kTodoDetailsSwitch = 0x40000000;

// Broadcast to the to-do list's dependents before a to-do leaves it; the
// information is its 1-based position.
constexpr long kReasonTodoRemoving = 2044;

class CTodoDoc : public CMultiUserDoc {
 public:
  // An empty to-do document without a file; it never asks to save.
  CTodoDoc();
  // A document without windows on another user's to-do file, to deliver
  // `todo` into it: only the to-do's list is known (its class alone), the
  // file is attached quietly and never opened whole, and the header is
  // never written. Failures pass on.
  CTodoDoc(plat::FSSpec* spec, CTodo* todo);
  ~CTodoDoc() override;

  // Opens the to-do file of the current user's preferences, or one the
  // user finds or makes in its place (OpenDefaultFileAlias with the file
  // described by 2057/14), stores the alias back in the preferences and
  // makes this the application's own file. Failures pass on; a cancel is
  // the silent cancel failure.
  void ReadAppsTodo();

  // Opens the shared file and reads its header (missing: failure 37). For
  // the application's own file the header's owner decides the local user:
  // until the run's user is proved (SetRunUserProved) a file owned by
  // another user makes that user the local one; afterwards it is refused
  // with failure 34. A file without owner takes the local user and records
  // it. An owner above 255 is damaged data (failure 7). The document's menu
  // is the other users' files' or the own one's. Another user's file
  // that does not grant all of what others may do shows the access dialog
  // once it is open, unless the document is hidden.
  void OpenFSFile(plat::FSSpec* spec) override;

  // A file of the older flat form (a frame, the header and the to-do list
  // in one stream) is read and written again as a shared file in its place:
  // the new file is built beside it and takes the old one's name only once
  // it is complete, so a program stopped halfway leaves the flat file, which
  // the next open converts again. False, changing nothing, when the file is
  // not of that form.
  bool ConvertFlatFile(plat::FSSpec* spec);

  // Reads record -86 into the header; failure 37 when it is missing.
  void ReadHeader();
  // Adds the header as record -86 when it has none yet, else rewrites it.
  bool SaveHeader();
  // The header, except for a file of another user, which this program
  // never writes the header of.
  bool SaveExtras() override;
  // The shared file's save; when it fails for the application's own file
  // the user is told (2057/3) before the failure goes on.
  bool DoSave() override;
  // The copy belongs to the local user.
  bool DoSaveAs(plat::FSSpec* spec) override;
  // The application's own file only closes its windows; another user's
  // file closes.
  bool Close(bool quitting) override;
  CDBResObject* FindSingleObject(unsigned short classTag, long id) override;

  // The file's name; without a file the local user's to-do name (2025/4
  // with the user's name, the whole within 31 characters) once the
  // application's own file has a file, else the plain name (2022/1).
  void GetName(Str255 name) override;
  // A view's title: `title`, then 2057/23 for the local user's file, else
  // " [" the owner's name "]".
  CString MakeRemoteWindName(const CString& title);

  // Save As (6) is not offered. The access dialog (2021 for the own file,
  // 2029 for another user's) and a new banner (2041 for every to-do file,
  // 2044 for another user's); the rest, and a command of the other group,
  // go to the shared file.
  void DoCommand(long command) override;
  void UpdateMenus() override;

  // Alarms and notices of due to-dos: none without to-dos.
  void DoIdle();
  // Closes the to-dos' windows (the own file remembers the open notes
  // first, to be saved with it) and the views; false when one stays open.
  bool CloseAllWindows(bool quitting);
  // The to-do of the element id, or null.
  CTodo* FindTodoByID(long id);

  // ---- To-dos.
  // A new to-do of this file, appended (and with `openSticky` its sticky
  // note opened first, once notes exist).
  CTodo* AddTodo(bool openSticky);
  // Gives the to-do an element id no other to-do has (the tick count + 1,
  // raised past every taken one), makes it a new record of this file and
  // appends it; the list takes it.
  void AppendTodo(CTodo* todo);
  // A stored to-do is deleted through the shared file (a refusal changes
  // nothing); an unsaved one is announced (2044 with its position), taken
  // out and deleted. The idle check's resume index follows.
  void RemoveToDo(CTodo* todo);
  CObjectList* GetTodoList() const { return todos.get(); }
  long GetIdleResumeIndex() const { return idleResume; }
  void SetIdleResumeIndex(long index) { idleResume = index; }

  // ---- Banners.
  // A new banner, shown in its dialog first (CBanner::ShowInfo): confirmed,
  // it is appended and returned; cancelled, it is deleted and the command
  // ends silently (failure 1).
  CBanner* AddBanner();
  // Gives the banner an element id no other banner has, makes it a new
  // record and appends it.
  void AppendBanner(CBanner* banner);
  // Orders the banners by start, earlier first.
  void SortBanners();
  CBanner* FindBannerByID(long id);
  CObjectList* GetBannerList() const { return banners.get(); }

  // The document contains every to-do and banner.
  void SetContainers() override;

  // Another user's changes arriving. A changed to-do is shown anew by the
  // views.
  void ChangedObject(CDBResObject* object) override;
  // A new to-do arriving in a file whose details may be seen opens its
  // sticky note (a note that cannot open is left closed).
  void AppendObject(CDBResObject* object, CObjectList* list) override;
  // A to-do leaving the list is announced first (2044 with its 1-based
  // position).
  void RemoveObject(CDBResObject* object, CObjectList* list) override;
  // The open sticky notes stay open across the reload.
  void LoadChangedObjects() override;
  // A to-do inserted into the list or changed (its due time set, 2043) is
  // shown anew by the views, due to be saved, and so is the file; one
  // taken out leaves the file to be saved. Either way the undo notice goes
  // up.
  void ProviderChanged(CCollaborator* provider, long reason, void* info) override;
  // Without a stream: the remembered sticky notes open again.
  void BuildWindow(CDBStream* stream) override;

  // The find window's search: every live to-do tested against each key of
  // the request. Another user's file is searched only when its owner lets
  // others see the to-dos' details.
  bool FindObjects(CFindRequest* request) override;
  // Keys: 1 done, 2 type text, 3 priority text, 4 notes, 5 due time of day,
  // 6 and 7 due date; 8 duration in seconds; any other key matches nothing.
  static bool CheckFindMatch(CTodo* todo, const CString& text, long key, short matchType);

  // ---- What other users may do.
  // Kind 1 (details) first needs the user's details switch or the full user
  // level, in every file; then the own file, or a file the local user owns
  // (or nobody owns), allows everything; another user's file allows what
  // its owner granted.
  bool GetPermission(unsigned long kind);
  // All the given bits are granted.
  bool GetRemoteViewAttr(unsigned long bits) const { return (fields.remoteViewBits & bits) == bits; }
  // Grants or withdraws the bits; the header is due to be saved.
  void SetRemoteViewAttr(unsigned long bits, bool on);
  // The owner of the file is the local user, or nobody yet.
  bool LocalUserOwns() const;
  // The access dialog (the to-do service): the owner sees and sets what
  // others may do, another user only sees it. The owner's confirmed
  // choices are stored and the header saved; another user's answer changes
  // nothing, since only the owner writes the header. True when confirmed.
  bool ShowAccessStates();

  // Sticky notes: to-dos shown as notes of their own. The simpler user
  // level collects the open ones and closes them, and the full level shows
  // the collected ones again.
  // The ids of the to-dos whose note is open become the remembered ones; a
  // note of a to-do not yet stored is saved first (a failure there is
  // left for the note to tell).
  void CollectOpenStickies();
  // Every to-do's windows close; false at the first that stays open.
  bool CloseStickyWindows(bool quitting);
  // The own file opens the note of each remembered to-do still there;
  // every file then forgets them.
  void ShowOpenStickies();

  // The automatic to-dos derived from customers' data. Until to-dos are
  // kept these find nothing to add or remove.
  // Removes one customer's automatic to-dos (`save`: the file is saved
  // when any went).
  void RemoveCustTodos(const FileRef* file, long subFileID, bool save);
  // Compares the automatic to-dos with a customer's summary.
  void CheckShorties(CCustomerSummary* summary);
  // Derives one customer's automatic to-dos again from its data.
  void CheckCustTodos(CCustomer* customer, bool fromList, bool quiet);
  // A customer's file was renamed or moved: the to-dos that refer to the
  // old file follow it. To-dos hold no such references yet, so nothing
  // changes.
  void CustFileChanged(const FileRef* oldFile, const FileRef* newFile);
  // Removes the automatic to-dos of customers that no longer exist: those
  // the open contact list neither lists nor keeps in limbo (a customer on
  // a server that is away keeps its to-dos). Without a contact list
  // nothing can be told, so nothing goes.
  void RemoveBCTodos();
  // Whether the contact list still knows the customer of that file and
  // sub-file (listed or in limbo); true without a contact list.
  static bool CustomerStillKnown(const FileRef& file, long subFileID);

  // The stored owner name for another user's file, else the local user's
  // name from the current user's preferences.
  CString GetUsersName();
  // The owner is set and is not the local user.
  bool IsOtherUsersFile() const;

  // Set by ReadAppsTodo: this is the application's own to-do file.
  bool IsOwnFile() const { return ownFile != 0; }
  void SetOwnFile(bool own) { ownFile = own ? 1 : 0; }
  CTodoDocHeader* GetHeader() const { return header.get(); }
  // The menu the document puts in the bar while it is active.
  long GetDocMenuID() const { return menuID; }

  // Once the run's user is proved, it cannot change: an own file of
  // another user is refused from then on. The application sets it when
  // start-up is done; tests clear it.
  static void SetRunUserProved(bool proved);
  static bool RunUserProved();

  // The message-centre file: a shared to-do file that the user's messages
  // go to. The alias is resolved first, so a file that cannot be found
  // fails with the resolver's error and the old alias stays; no alias
  // forgets it. Either way the header is due to be saved.
  void SetDefCentreFile(std::unique_ptr<plat::AliasRecord> alias);
  plat::AliasRecord* GetDefCentreFile() const { return fields.centreAlias.get(); }
  // Empty while there is none.
  CString GetDefCentreFileName() const { return fields.centreName; }

  // The fields the header stores.
  TodoHeaderFields& Fields() { return fields; }
  unsigned long GetOwner() const { return fields.owner; }
  unsigned long GetRemoteViewBits() const { return fields.remoteViewBits; }

 private:
  // Applies the owner rule of the application's own file.
  void TakeOwnFileOwner();

  TodoHeaderFields fields;
  std::unique_ptr<CTodoDocHeader> header;
  // Made to deliver a to-do: the header is never written.
  bool delivering = false;
  // A flat file is being written anew, header and all, whoever owns it.
  bool convertingFlat = false;
  unsigned char ownFile = 0;
  std::unique_ptr<CObjectList> todos;
  std::unique_ptr<CObjectList> banners;
  long idleResume = 0;
};

// The application's own to-do document while it is open (not owned here;
// the application sets and clears it).
extern CTodoDoc* gTodoDoc;
