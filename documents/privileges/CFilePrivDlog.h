#pragma once
// The file-privileges dialog: which users may see, change and delete one
// shared data file. Only the office's administrator opens it.

#include <memory>

#include "ui/dialogs/CDLOGExtraDir.h"
#include "util/files/FileRef.h"

class CFilePrivTable;
class CFilePrivUsers;
class CPropsPrivileges;

class CFilePrivDlog : public CDLOGExtraDir {
 public:
  // Takes `privs`; `privileges` is not owned.
  CFilePrivDlog(CPropsPrivileges* privileges, const FileRef& file, unsigned long fileType,
                std::unique_ptr<CFilePrivUsers> privs);
  ~CFilePrivDlog() override;

  void DoCommand(long command) override;
  CFilePrivTable* GetTable() const { return table; }
  CFilePrivUsers* GetPrivs() const { return privs.get(); }
  const FileRef& GetFile() const { return file; }
  unsigned long GetFileType() const { return fileType; }

 private:
  CPropsPrivileges* privileges;  // not owned
  FileRef file;
  unsigned long fileType;
  std::unique_ptr<CFilePrivUsers> privs;
  CFilePrivTable* table = nullptr;  // a pane of the window
};

// Runs the dialog for a file: fails with -43 before it shows when the file
// cannot be found. A file without rights starts a new list in which every
// user gets every right; otherwise users without an entry get none. The
// local user's own entry is neither listed nor written. OK writes the
// rights. Answers the command that ended it, or 101 at once when the local
// user may not edit rights.
long EditFileUserPrivs(CPropsPrivileges* privileges, const FileRef& file, unsigned long fileType);
