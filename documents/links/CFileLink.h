#pragma once
// A stored link to one file on disk, of the program's own kinds or any
// other. It keeps the file three ways (an alias, the last location and a
// portable FileRef) with its name, type, creator and creation date, the
// names of its folder and volume, the application to open it with when
// its own is missing, and a note. It finds the file again after a move,
// names the application that opens it, fills report cells and opens the
// file (CFileLinkOpen.cpp).

#include <memory>

#include "framework/core/CString.h"
#include "platform/files/Aliases.h"
#include "platform/types.h"
#include "store/objects/CDBReportObject.h"
#include "util/files/FileRef.h"

namespace plat {
struct ProcessSerialNumber;
}

class CSearchValue;

class CFileLink : public CDBReportObject {
 public:
  CFileLink();
  explicit CFileLink(plat::FSSpec* spec);
  explicit CFileLink(FileRef* ref);
  explicit CFileLink(plat::AliasRecord** alias);
  CFileLink(const CFileLink& other);
  ~CFileLink() override;

  [[nodiscard]] CFileLink* Copy() override;
  // After the record's fields: volume, folder and note as plain strings
  // (empty when absent), the alias, default application, creator, type,
  // last file name, creation date and, from version 61, the FileRef.
  void StoreDB(CDBStream* stream) override;
  void LoadDB(CDBStream* stream) override;
  // Only cells of linked documents ("1DLk").
  void FillReportValue(CSearchValue* value) override;

  virtual void SetFolderName(plat::FSSpec* spec);
  // 0 restores "ttxt".
  virtual void SetDefaultApp(unsigned long creator);
  // True when the link changed; never raises.
  virtual bool PreFlightDisplay(unsigned char resolve);
  // True when the file is reachable; `relinked` when it was re-pointed.
  // A failed search is shown to the user and answers false.
  virtual bool FindFile(unsigned char* relinked);
  virtual void OpenFile(short actions);
  virtual void OpenFile(plat::FSSpec* spec, short actions);
  virtual void DeleteFile();
  virtual void DoDocActions(plat::ProcessSerialNumber* process, unsigned char* name, unsigned long creator,
                            short actions);
  virtual void LaunchApp(plat::FInfo* info, short volume, short desktopRef);
  virtual void DrawIcon(Rect* rect);
  virtual unsigned long GetDefAppCreator() { return defaultApp; }
  virtual unsigned long GetFileType();
  virtual unsigned long GetFileCreator() { return fileCreator; }
  // New texts; string list 2007 item 19 when no name is stored.
  virtual CString GetVolumeName();
  virtual CString GetFolderName();
  // Shared text, overwritten by the next call; never raises.
  virtual CString& GetApplicationName();
  virtual CString& GetLastFileName();
  virtual unsigned long GetLastFileCreateDate() { return createDate; }
  virtual bool GetLastFileSpec(plat::FSSpec* spec);
  virtual void SetFileSpec(plat::FSSpec* spec);
  virtual void SetFileSpec(plat::AliasRecord** alias);
  virtual plat::AliasRecord* GetFileAlias() { return alias; }
  virtual void GetFileSpec(plat::FSSpec* spec);
  virtual void GetFileSpec(FileRef* ref);
  virtual CString& GetNote();
  virtual void SetNote(const char* text);

  const FileRef& GetFileRef() const { return fileRef; }
  bool HasNote() const { return note != nullptr; }
  bool HasFolderName() const { return folderName != nullptr; }
  bool HasVolumeName() const { return volumeName != nullptr; }

 protected:
  // Takes ownership of `made` in place of the old alias.
  void ReplaceAlias(plat::AliasRecord* made);

  unsigned long defaultApp = FourCC("ttxt");
  unsigned long fileCreator = 0;
  unsigned long fileType = 0;
  std::unique_ptr<CString> note;
  std::unique_ptr<CString> folderName;
  std::unique_ptr<CString> volumeName;
  CString lastFileName;
  plat::AliasRecord* alias = nullptr;  // owned
  plat::FSSpec lastSpec;
  FileRef fileRef;
  unsigned long createDate = 0;
};

// The first stream version that holds a link's FileRef.
constexpr long kFileLinkRefVersion = 61;
