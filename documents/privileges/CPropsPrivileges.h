#pragma once
// Function and file privileges as the properties file answers them. Every
// check reads the local user's rights; only the office's administrator may
// change anyone's rights.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "documents/office/CPropsUserList.h"
#include "documents/privileges/CPrivList.h"

#include "util/files/FileRef.h"

class CFilePrivUsers;

// One read-modify-write of a single record of the properties file: takes
// the file's exclusive lock, reads the record afresh into `record` (a
// missing record leaves it as it is), runs `change`, writes the record when
// `change` answers true, and lets go. Failures pass on.
class PropsRecordStore {
 public:
  virtual ~PropsRecordStore() = default;
  virtual void UpdateRecord(CDBResObject* record, const std::function<bool()>& change) = 0;
};

// What a shared data file's rights record gave when it was read.
enum class FilePrivsState {
  none,     // the file has no record: everyone may do everything
  read,     // the record was read
  damaged,  // the record is there but could not be read
};

// The rights records of shared data files that are not open: the shared
// record file document reads and writes them.
class FilePrivsFiles {
 public:
  virtual ~FilePrivsFiles() = default;
  virtual bool FileExists(const FileRef& file) = 0;
  // Reads record "uPrv" 2 of the file into `privs`; never fails.
  virtual FilePrivsState ReadFilePrivs(const FileRef& file, unsigned long fileType, CFilePrivUsers* privs) = 0;
  // Writes the record, or removes it; failures pass on.
  virtual void WriteFilePrivs(const FileRef& file, unsigned long fileType, CFilePrivUsers* privs, bool remove) = 0;
};

class CPropsPrivileges : public UserChangeRights {
 public:
  // Neither is owned; `store` may be null (memory only).
  CPropsPrivileges(CPropsUserList* users, PropsRecordStore* store);
  virtual ~CPropsPrivileges();
  CPropsPrivileges(const CPropsPrivileges&) = delete;
  CPropsPrivileges& operator=(const CPropsPrivileges&) = delete;

  void SetStore(PropsRecordStore* s) { store = s; }
  CPrivList* GetPrivList() { return privs.get(); }

  // Whether this installation is the office administrator's: a setting of
  // the installation itself.
  void SetAdministrator(bool on) { administrator = on; }
  [[nodiscard]] bool IsAdministrator() const { return administrator; }
  // Whether the local user is the administrator: a user attribute, set only
  // by an administrator. While no live user holds it (a new office, older
  // files) the installation's setting decides.
  [[nodiscard]] bool IsMasterUser() override;
  // Gives or takes the attribute; refused (false) unless IsMasterUser, and
  // for the last live administrator's own.
  bool SetUserAdministrator(unsigned long user, bool on);

  // Granted when the local user's entry for the id holds the right (no
  // entry holds every right). Id 100 is granted for see and change when any
  // of 1000, 2000 and 3000 is, for delete when all three are. A refusal
  // shows SayCant when `alert` is set.
  bool CanSee(long id, unsigned char alert);
  bool CanChange(long id, unsigned char alert);
  bool CanDelete(long id, unsigned char alert);
  // The user's entry, or 7.
  unsigned char GetUserPriv(long id, unsigned long user);
  // Refused (false) unless IsMasterUser; the change is kept until SavePrivs.
  bool SetUserPrivs(long id, unsigned char rights, unsigned long user);
  // Writes the changes made since the last save over the record as it is in
  // the file now. A failure is reported and the changes kept for the next
  // try; answers whether they were written.
  bool SavePrivs();
  [[nodiscard]] bool HasUnsavedPrivs() const { return !pending.empty(); }

  // Every bit asked must be granted: no record grants all, the administrator
  // is granted all, an unreadable record refuses, otherwise the local user's
  // entry decides and a user without one is refused.
  bool FileHasUserPrivs(FilePrivsState state, CFilePrivUsers* privs, unsigned char rights, unsigned char alert);
  // The same for a record as read (null for none).
  bool FileHasUserPrivs(CFilePrivUsers* privs, unsigned char rights, unsigned char alert);

  void SayCant(long id, unsigned char rights);

  // Not owned; may be null until the shared files can be opened.
  void SetFiles(FilePrivsFiles* f) { files = f; }
  FilePrivsFiles* GetFiles() { return files; }
  CPropsUserList* GetUsers() { return users; }
  // Writes a file's rights, removing the record when every entry holds 7.
  // Refused (false) unless IsMasterUser; failures pass on.
  bool SetFilesUserPrivs(const FileRef& file, unsigned long fileType, CFilePrivUsers* privs);

 protected:
  // The refusal's text; shown in the standard alert.
  virtual void ShowCant(const std::string& text);
  // A failure of a save; shown in the error alert.
  virtual void ReportFailure(short code, long message);

 private:
  bool Check(long id, unsigned char right, unsigned char alert);
  bool Granted(long id, unsigned char right);

  CPropsUserList* users;  // not owned
  PropsRecordStore* store = nullptr;  // not owned
  FilePrivsFiles* files = nullptr;     // not owned
  std::unique_ptr<CPrivList> privs;
  std::vector<PrivEntry> pending;
  bool administrator = false;
};
