#pragma once
// The office's change log in the properties file: entries are added to the
// current log ("logC" 1); at 500 entries it becomes an archive ("logA" from
// 100 up) and a new current log starts. On the administrator's installation
// the archives are written out to files in "Log archives" in the home
// folder, and their records deleted once each file is safely on disk.
//
// Adding holds the file's exclusive lock from the read of the current log
// through the archive and the write, so that two users logging at once
// neither lose entries nor pick the same archive id.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "documents/office/LogChange.h"

class CBaseDoc;
class CLogList;
class CLogRecord;
class CObjectList;
class CPropsDoc;

constexpr long kLogArchiveSize = 500;
constexpr OSType kLogArchiveFileType = FourCC("zLog");
constexpr const char* kLogArchiveFolderName = "Log archives";

class CChangeLog {
 public:
  explicit CChangeLog(CPropsDoc* doc);
  ~CChangeLog();

  // Logs one change of `changed`'s file. Nothing happens while the office
  // has the log switched off or when the change is empty; while logging is
  // suspended the entry waits in the queue.
  void AddLogChange(const LogChange* change, CBaseDoc* changed, unsigned char kind, const char* text1,
                    const char* text2);
  // Adds the record (taking it) as the newest entry of the current log.
  // With a cache the current log is read once for many records: it is
  // handed back through the cache (the caller owns it) when the caller
  // holds the file, which keeps it current.
  void AddLogRecord(CLogRecord* record, CLogList** cache);

  // Resuming adds the queued entries in order under one hold of the file,
  // committing at each archive and at the end; a failure passes on and
  // leaves the entries not yet committed queued.
  void SetSuspendLogging(bool on);
  bool GetSuspendLogging() const { return suspended; }
  // Null until an entry was queued.
  CObjectList* GetLogQueue() { return queue.get(); }

  // The administrator's list of every archive record; null until read.
  void LoadArchiveList();
  CObjectList* GetArchiveList() { return archives.get(); }

  // Writes each archive of the list to its own file in `folder` (made when
  // missing), then deletes its record. A refused deletion stops with the
  // cancel failure; its file stays. A file is complete on disk before its
  // record goes, so at worst an archive is written twice, never lost.
  void DumpLogArchiveTo(const std::filesystem::path& folder);
  // The same into "Log archives" in the home folder.
  void DumpLogArchiveToFiles();
  static std::filesystem::path LogArchiveFolder();

  // The archive files of the folder (type "zLog"), highest archive number
  // first; names with their extension.
  static std::vector<std::string> ListLogArchiveFiles(const std::filesystem::path& folder);
  // Reads an archive file; a damaged one fails with 7.
  [[nodiscard]] static std::unique_ptr<CLogList> ReadLogArchiveFile(const std::filesystem::path& file);
  // Reads a log from an archive file's bytes; a damaged one fails with 7.
  [[nodiscard]] static std::unique_ptr<CLogList> LoadLogArchive(const char* bytes, long length);

 private:
  // The current log from the file: made when missing, started again when
  // damaged.
  [[nodiscard]] std::unique_ptr<CLogList> ReadCurrentLog();
  void Archive(CLogList* log, std::unique_ptr<CLogList>* archived);
  void WriteArchiveFile(CLogList* archive, const std::filesystem::path& folder);

  CPropsDoc* doc;  // not owned
  bool suspended = false;
  std::unique_ptr<CObjectList> queue;
  std::unique_ptr<CObjectList> archives;
};
