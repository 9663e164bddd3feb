#pragma once
// The office's shared mail store: one shared record file of type 'QMal'
// beside the properties file, holding the office's messages ('eMob'), its
// mail folders ('eFld') and the identities of fetched messages ('exID').
// There is one store per running program, made on first use
// (GetMailCentre) and kept until quitting; everything that needs it, from
// the records up to the windows, reaches it here rather than through the
// application object.
//
// Its lists are registered identities first, then messages, then folders.
// The messages are listed at summary depth. The identity lists are read and
// changed by the mail threads while the main thread files and saves: every
// identity operation, and every change of the message list made here, holds
// the store's one identity lock, and so do the main thread's saves and
// readings of other programs' changes. The document's changed state is the
// main thread's: a mail thread's change is noted apart and taken into it
// the next time the main thread asks.

#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "documents/shared/CMultiUserDoc.h"
#include "store/objects/CIdleListDispose.h"
#include "mail/records/CEMailFolder.h"
#include "prefs/CEMailAccount.h"

class CCustomer;
class CDragCats;
class CEMail;
class CFindRequest;
class CEMailExternalIDList;
class CObjectList;

// Answers of ShouldDeleteMail.
constexpr short kDeleteServerMail = 7;
constexpr short kKeepServerMail = 8;

// The title of the store's window (list 2006) and its preference context.
constexpr short kMailCentreTitleIndex = 77;
constexpr short kMailCentrePrefContext = 4;
constexpr short kMailCentreCompaction = 20;
// The document menu, in the bar while the store is the active document.
constexpr long kMailCentreMenu = 8;

// What the preferences' e-mail page edited: a folder of its copy, under
// the location it had (0 for a folder the page added).
struct EMailFolderEdit {
  long location = 0;
  std::string name;
};

class CMailCentre : public CMultiUserDoc {
 public:
  // The document with its settings and its registered folder list, without
  // a file: Build finds or makes the file.
  CMailCentre();
  ~CMailCentre() override;

  void* GetBasedOn(short classId) override;

  // ---- The program's one store.
  // The store, built on first use: found through the machine preferences'
  // alias, the default file beside the properties file or the registry of
  // typed files, else written new at the default place. A call while the
  // store is being built, and a refused build, fail with the silent cancel
  // (1); a store whose build failed is dropped, so the next call tries
  // again.
  static CMailCentre* GetMailCentre();
  // The store when it has been made, else null; never makes it.
  static CMailCentre* GetExisting();
  // Deletes the program's store without closing it, and finishes the
  // disposal of its messages (the application's end, and tests).
  static void DisposeMailCentre();

  // ---- Opening.
  // Opens or makes the file; nothing when the document has one.
  void Build();
  // The shared file's opening, then CheckEMailFolders.
  void OpenFSFile(plat::FSSpec* spec) override;
  // The six standard folders when the list is empty and the local user's
  // private folder when missing; a quiet save when either was added (its
  // failure swallowed: the next save writes them); the list sorted.
  void CheckEMailFolders();
  // Where a new store is written: the default name (2022/17, ".mlc") in
  // the folder of the properties file, or of the home folder without one;
  // false when neither is known.
  static bool GetDefaultFileSpec(plat::FSSpec* spec);
  // The folder of the attached files of messages (folder names, 2025/26),
  // made when missing: beside the properties file (in the home folder
  // without one) for the office's messages; for messages in the user's
  // private folder, in the user's own data folder, which only the user
  // may open, never in a folder other accounts of the machine share.
  // Failures are raised.
  static void GetAttachmentFolder(plat::FSSpec* result, unsigned char isPrivate);
  static std::filesystem::path GetAttachmentFolderPath(unsigned char isPrivate);

  // Waits for the mail threads (or, quitting, stops them), empties the
  // trash unless the user keeps it, saves (a failed save is the silent
  // cancel, 1), keeps the window's state in the user's preferences, then
  // closes. False when the user chose to wait no longer and keep the
  // store open.
  bool Close(bool quitting) override;

  // ---- The document's state beside the mail threads.
  // On the main thread, takes in what the mail threads changed since it
  // last asked.
  bool GetChanged() override;
  // Held under the identity lock, so that no mail thread meets a list
  // being written or replaced.
  bool SaveAllLists() override;
  void CheckSharedObjects() override;
  void LoadChangedObjects() override;

  // ---- Locations and visibility (the local user is the user's number in
  // the properties file). Folders marked deleted count as gone.
  long GetPrivateFolderLocationID() const;
  bool IsAnotherUsersPrivateLocation(long location) const;
  bool IsAnotherUsersPrivateFolder(CEMailFolder* folder) const;
  bool ValidLocation(long location);
  CEMailFolder* FindEMailFolderByLocationID(long location);
  CObjectList* GetEMailFolderList() { return folderList.get(); }
  // The folders this user sees: all but other users' private folders, in
  // list order; display indexes count from 1.
  long GetNumDisplayFolders();
  CEMailFolder* GetEMailFolderByDisplayIndex(long index);
  // -1 when no visible folder has the location.
  long GetDisplayIndexByLocationID(long location);

  // ---- Order.
  static short GetLocationPriority(CEMailFolder* folder);
  static short GetLocationPriority(long location);
  // By priority, then by name ignoring case (empty names first).
  void SortEMailFolders();
  // Sorts; a window, once there is one, rebuilds its tabs from here.
  void EMailFoldersChanged();

  // ---- Changing folders.
  // The first number from the tick count up that is above 999 and no
  // folder's location.
  long GetNewFolderLocationID();
  // Takes the folder and gives it a new location. With a file the
  // location is chosen while the file is held exclusively, after other
  // programs' folders were read, and the folder is written in the same
  // hold, so two programs adding folders at once never share a location;
  // a folder that could not be written stays changed for the next save.
  // The caller sorts.
  void AddEMailFolder(CEMailFolder* folder);
  // Nothing for a location without a folder.
  void SetEMailFolderName(long location, const char* name);
  void DeleteEMailFolder(long location);
  // Of folders sharing a location only the last in the list stays; saved
  // when any went.
  void PurgeDuplicateFolders();
  // Applies what the preferences' e-mail page made of its copy. `shown` is
  // the copy as the page made it, `edited` as the user left it. A folder
  // is renamed only when the user changed its name (so a rename another
  // user made meanwhile stands unless this user renamed it too), compared
  // byte for byte; new folders (location 0) are added with new locations
  // of their own; and a folder is deleted only when the copy held it and
  // `edited` no longer does, so that folders other users added meanwhile
  // stay. When anything changed the store is saved and EMailFoldersChanged
  // runs. Answers whether anything changed.
  bool ApplyEMailFolderEdits(const std::vector<EMailFolderEdit>& edited, const std::vector<EMailFolderEdit>& shown);

  // ---- New messages.
  // A message at full depth owned by the local user; not in the store.
  [[nodiscard]] CEMail* MakeNewEMail();
  // MakeNewEMail with the default account's sender and signature; `show`
  // opens it in its window. Not in the store: the caller owns it (or the
  // window, once shown).
  [[nodiscard]] CEMail* MakeNewEMailFromUser(unsigned char show);
  // The account's (the default account without one) address and name as
  // the sender and its signature added to the text, above it when `below`
  // is clear and the user's preference says so; nothing for an account
  // without an address.
  void SetEMailFromAddress(CEMail* mail, CEMailAccount* account, unsigned char below);

  // ---- Messages.
  CObjectList* GetEMailList() { return emailList.get(); }
  // The message with that element id, or null.
  CEMail* FindEMailByID(long id);
  // Whether the list holds that very message.
  bool ContainsEMail(CEMail* mail);
  // Full depth, owned by the local user.
  void PrepareNewEMail(CEMail* mail);
  // Appends the message (the store takes it) and marks the store changed.
  void AppendEMail(CEMail* mail);
  // As AppendEMail for a message without a record: one without an
  // identity gets one of this program's (kind 1), a fetched one has its
  // identity recorded.
  void AppendNewEMail(CEMail* mail);
  // An edit of the message's record, or a new record (the message
  // appended first when the list lacks it). Saved, the message returns to
  // summary depth unless a window shows it. Any other result than 0
  // leaves the store marked changed, for the next save to write, and
  // answers false.
  bool SaveEMail(CEMail* mail);
  // Closes the message's windows, then sets the location; false when a
  // window stays open.
  bool MoveToLocation(CEMail* mail, long location);
  // A copy of the message (read whole for it; the message keeps its
  // depth) as a new record at the location; the store takes it and is
  // marked changed. Answers the copy.
  CEMail* CopyToLocation(CEMail* mail, long location);
  // MoveToLocation into the trash. When that fails the user is asked
  // (2152/22 with the subject and the error) whether to delete the message
  // instead; a record another user changed meanwhile is then left alone.
  // Answers whether the message went to the trash or was deleted.
  bool MoveToTrash(CEMail* mail);
  // Deletes the record and the message (another user's change meanwhile
  // is asked about). The files of a received message's attachments go
  // with it when the user's switch says so, unless the message is linked
  // to a customer outside a customer's copy. Answers whether it went.
  bool DeleteEMail(CEMail* mail);
  // Every message in the trash, from the last to the first.
  void EmptyTrash();

  // ---- Finding.
  // Whether the local user may see the message at all: never one in
  // another user's private folder; one owned by another user or by nobody
  // only with the right to see those.
  bool MaySeeEMail(CEMail* mail);
  // Every message the user may see, key by key, in list order; a message
  // matching two keys is listed twice.
  bool FindObjects(CFindRequest* request) override;
  // Key 2 who, 3 To, 4 From, 5 subject, 6 sent, 7 received, 8 Cc, 9 Bcc,
  // 10 the text (a summary is read whole for the test), 11 the owner's
  // name, 12 the label; 14 any of 3, 8, 9, 5, 4, 6, 7, 10, 11, 12 in that
  // order; every other key matches nothing.
  bool CheckFindMatch(CEMail* mail, const CString& text, long key, short mode);

  // ---- Drops on the store's window.
  // Only message hot links ('HotE'); the tab under the point becomes the
  // drop target (-1 over none, still accepted).
  bool DragIsValid(Point where, CDragCats* drag) override;
  void DragNotValid(CDragCats* drag) override;
  long GetDropTargetTab() const { return dropTargetTab; }
  // A dropped message hot link (tag 16725 only): a message of the same
  // identity already stored is moved to the target folder and nothing is
  // added; otherwise a copy is appended there and answered. Only a message
  // the user may see is copied.
  CDBObject* Install1Clone(unsigned short tag, Point* where, long* context, CDBStream* stream) override;

  // ---- Commands: the account menu, the preferences' mail pages, help,
  // and the mail threads' work.
  void DoCommand(long command) override;

  // Set while a read state is copied from a customer's copy of a message
  // to the store's: the store then copies nothing back.
  bool GetUpdatingReadStates() const { return updatingReadStates; }
  void SetUpdatingReadStates(bool on) { updatingReadStates = on; }

  // ---- Identities of fetched messages (any thread).
  CObjectList* GetExternalIDLists() { return externalIDLists.get(); }
  // The first message of exactly that kind and identity, or null.
  CEMail* FindEMailByExternalID(unsigned char kind, const char* id);
  // The tick count as decimal text, counted up past identities a message
  // of the kind already has.
  CString MakeUniqueExternalID(unsigned char kind);
  // The kind of the list of the server's name (lower-cased); a new list
  // for a new name, its kind one above every list's and at least 20.
  unsigned char GetServerExternalAppID(const char* serverName);
  // Records the identity in the first list of the kind, made when
  // missing; the store is marked changed.
  void AddExternalID(unsigned char kind, const char* id);
  bool ContainsExternalID(unsigned char kind, const char* id);
  // The first list of the kind forgets every identity.
  void ResetExternalIDs(unsigned char kind);
  // The first list of the kind forgets the identities before this one.
  void PurgeOldIDs(unsigned char kind, const char* id);
  // Whether a message may be deleted from the account's server:
  // kDeleteServerMail or kKeepServerMail. An account that keeps no mail
  // there deletes it; one that deletes what was deleted here deletes a
  // recorded message the store no longer holds; a recorded message is
  // deleted once it has been kept its days. A message whose identity was
  // never recorded is kept: it may be on its way to being filed.
  short ShouldDeleteMail(long accountID, unsigned char kind, const char* id);

  // ---- Fetching mail.
  // A fetch of the account's new mail through its receive plug-in, asked
  // for now (`userAsked`: by the user, not by the timed check; `quiet`:
  // failures go to the log, not to an alert). The mail threads that log in
  // and file what the plug-in brings are not built yet: until they are, a
  // fetch waits here as asked, on a copy of the account as it was then,
  // with the passwords its login will need.
  struct PendingFetch {
    std::unique_ptr<CEMailAccount> account;
    bool userAsked = false;
    bool quiet = false;
  };
  void GetEMailsFromPlugin(CEMailAccount* account, bool userAsked, bool quiet);
  const std::vector<PendingFetch>& GetPendingFetches() const { return pendingFetches; }

  // ---- Unread counts, kept in memory while the store's window exists.
  // Whether a folder of the location shows a count at all: not the sent
  // folder.
  static bool UseForUnreadCount(long location) { return location != kLocationSent; }
  // Whether the message counts in the folder of the location: every
  // message in drafts and the outbox, none in sent, elsewhere an unread
  // one.
  static bool UseForUnreadCount(CEMail* mail, long location);
  // Keeps the counts of both folders right for a message moved (`to` 0:
  // deleted). Nothing while the window does not exist.
  void EMailChangedLocation(CEMail* mail, long from, long to);
  // The folder of the message's location counts one more (one less, never
  // below 0); nothing for a location without a folder.
  void AddToUnreadCount(CEMail* mail);
  void RemoveFromUnreadCount(CEMail* mail);
  // The store hears its messages: moves and read-state changes adjust the
  // counts.
  void ProviderChanged(CCollaborator* provider, long reason, void* info) override;

  // ---- Filing.
  // Files the waiting mail from the customer's addresses with the
  // customer. Messages are not filed with customers yet, so nothing is
  // linked.
  void FilterNewCustomerMails(CCustomer* customer);

 private:
  // The folder of the location, deleted ones included.
  CEMailFolder* FindAnyFolder(long location);
  CEMailFolder* NthFolder(long n);

  CEMailExternalIDList* FirstIDList(unsigned char kind);
  // Marks the store changed: at once on the main thread, else noted for
  // the main thread to take in.
  void MarkChanged();
  // One more or one less in the folder of the location; true when a
  // folder's count changed.
  bool AdjustUnreadCount(long location, long delta);
  void UnreadCountsChanged();

  std::unique_ptr<CObjectList> folderList;
  std::unique_ptr<CObjectList> emailList;
  std::unique_ptr<CObjectList> externalIDLists;
  std::recursive_mutex identityLock;
  std::atomic<bool> changedByThread{false};
  bool updatingReadStates = false;
  long dropTargetTab = -1;
  std::vector<PendingFetch> pendingFetches;
};

// Deletes a closed store's messages a few at a time at idle; a message a
// window still shows is only taken out. One such chore is pending
// application-wide (gDisposeMailChore): a newer one finishes the older
// first.
class CDisposeMailList : public CIdleListDispose {
 public:
  explicit CDisposeMailList(CObjectList* list);
  bool CanDispose(CDBObject* object) override;
};

// The factory of the store's folder list: a CEMailFolder for tag 16978
// only.
CDBObject* CMailCentre_folderList(unsigned short tag, long masterData);
