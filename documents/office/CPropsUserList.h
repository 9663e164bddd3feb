#pragma once
// The properties file's users and the operations on them. The properties
// file document holds one and answers these calls through it; everything
// that changes users on the file goes through PropsUserStore, so that a
// number is chosen and a user added while this installation alone may write
// the users, from the file's latest state.

#include <functional>
#include <memory>

#include "platform/types.h"
#include "store/objects/CObjectList.h"

class CDBStream;
class CUser;

// What the user operations need of the file that keeps the users.
class PropsUserStore {
 public:
  virtual ~PropsUserStore() = default;
  // One read-modify-write: takes the file's exclusive lock, brings the user
  // list up to date from the file, runs `change`, writes every user marked
  // changed (state bit 4) and lets go. A failure to lock or read passes on
  // before `change` runs; answers whether the write succeeded.
  virtual bool UpdateUsers(const std::function<void()>& change) = 0;
};

// Who may delete users and replace the user list: the privileges answer
// whether the local user is the office's administrator.
class UserChangeRights {
 public:
  virtual ~UserChangeRights() = default;
  virtual bool IsMasterUser() = 0;
};

class CPropsUserList {
 public:
  // `store` (not owned) may be null: the users then live in memory only.
  explicit CPropsUserList(PropsUserStore* store = nullptr);
  virtual ~CPropsUserList();
  CPropsUserList(const CPropsUserList&) = delete;
  CPropsUserList& operator=(const CPropsUserList&) = delete;

  void SetStore(PropsUserStore* s) { store = s; }
  // Not owned; without one (a list in memory only) nothing is refused.
  void SetRights(UserChangeRights* r) { rights = r; }

  // The number of the user working at this installation (0 for none).
  unsigned long GetLocalUser() const { return localUser; }
  void SetLocalUser(unsigned long number) { localUser = number; }
  // The properties window's place: the local user's record brings it.
  const Rect& GetPropsWindowRect() const { return propsWindowRect; }
  void SetPropsWindowRect(const Rect& r) { propsWindowRect = r; }

  // The list makes only users (tag 16721), owned by this list's owner.
  CObjectList* GetUserList() { return users.get(); }
  // Deleted users are counted and indexed too; indexes are 1-based.
  long GetNumUsers();
  CUser* GetUserByIndex(long index);
  long GetUserIndex(CUser* user);
  // The first user with that number that is not deleted, or null.
  CUser* GetUserBySN(unsigned long number);
  // 0 gives the "no user" text; an unknown number the empty text.
  CString GetUsersName(unsigned long number);
  // By login name, which is compared in lower case.
  CUser* GetUserByUsername(const char* login);

  // Each of these changes the file at once through the store.
  void SetUsersName(unsigned long number, const char* name);
  // Only the administrator deletes users, and never the last live
  // administrator: with none left, the installations' own setting would
  // decide who is one. Answers false when refused or not found.
  bool DeleteUser(unsigned long number);
  CUser* RefreshUser(unsigned long number, const CString& name);
  // A real user for an installation that joins the office: the number
  // after the highest any real user record holds (deleted ones too, whose
  // numbers stay in the records they made), and above `floor`. Answers the
  // number, 0 when the write failed.
  unsigned long AddJoiningUser(unsigned long floor);
  // The user who made the office becomes its first administrator: only
  // while no live user is one, the user's record (made when missing) gets
  // the administrator bit. Answers whether it did.
  bool TakeFirstAdministrator(unsigned long number);
  // Gives or takes the administrator bit of a live real user. Only the
  // administrator may, and the last live administrator keeps it.
  bool SetAdministrator(unsigned long number, bool on);
  // Whether the user is the one live administrator left.
  bool IsLastAdministrator(unsigned long number);
  // Whether the file holds any real user, deleted ones too.
  bool HasRealUsers();
  // A names-only user with the first free number from 4,000,000,000 up.
  CUser* AddCustomUser(const char* name);
  // The first live user of that name, compared without case, or null.
  CUser* FindUserByName(const char* name);
  CUser* GetOrCreateUserByName(const char* name);
  bool UserChanged(CUser* user);
  // Puts the real users (below 4,000,000,000) of `replacements` in place of
  // this list's real users; names-only users stay as they are. Each copy
  // keeps the administrator bit its user had. Only the administrator may,
  // and a replacement that would leave no live administrator where there
  // was one is refused (false) with nothing changed.
  bool CopyBackUsersForChange(CObjectList* replacements);

  // Hashes every password an older version kept in the clear and marks
  // those users changed; answers how many. Opening the file does it, so
  // that no clear password stays in it.
  long HashLegacyPasswords();

  // Ascending by number, which puts names-only users last.
  void SortUsers();
  void ClearUserSlot(CUser* user);

  // Reads the user entries older defaults records hold (stream versions
  // below 62): a u32 count and entries of 272 bytes (268 below version 54),
  // appended as users marked changed. Answers how many; the caller marks
  // the document changed. Fails with 7 on damaged data, adding nothing.
  long ReadOldUserEntries(CDBStream* stream);

  // Whether the user is a real user who has not been deleted.
  static bool IsLiveRealUser(CUser* user);

 private:
  bool Update(const std::function<void()>& change);
  unsigned long FreeNamesOnlyNumber();
  bool MayChangeUsers() { return !rights || rights->IsMasterUser(); }
  // Live real users holding the administrator bit.
  long CountAdministrators();

  PropsUserStore* store = nullptr;  // not owned
  UserChangeRights* rights = nullptr;  // not owned
  std::unique_ptr<CObjectList> users;
  unsigned long localUser = 0;
  Rect propsWindowRect;
};

// The factory of the list that holds them.
CDBObject* CPropsDoc_userList(unsigned short tag, long masterData);
