#pragma once
// Which users may see, change and delete one shared data file: record
// "uPrv" 2 of that file. A file without the record lets everyone do
// everything.

#include <vector>

#include "store/objects/CDBResObject.h"

struct FilePrivEntry {
  unsigned char rights = 0;
  unsigned char reserved = 0;
  unsigned long user = 0;
  friend bool operator==(const FilePrivEntry&, const FilePrivEntry&) = default;
};

class CFilePrivUsers : public CDBResObject {
 public:
  CFilePrivUsers();
  explicit CFilePrivUsers(const char* fileName);
  CFilePrivUsers(const CFilePrivUsers& other) = default;
  ~CFilePrivUsers() override = default;

  void* GetBasedOn(short classId) override;
  [[nodiscard]] CFilePrivUsers* Copy() override;

  // After the record part: u32 count, then 6-byte entries (u8 rights, u8
  // reserved, u32 user). Reading replaces the entries only once all of them
  // have been read. The file's name is not stored.
  void StoreDB(CDBStream* stream) override;
  void LoadDB(CDBStream* stream) override;

  const CString& GetFileName() const { return fileName; }
  void SetFileName(const char* text);

  // The first entry of the user, or null.
  [[nodiscard]] FilePrivEntry* Find(unsigned long user);
  std::vector<FilePrivEntry>& Entries() { return entries; }
  // Whether every entry holds every right: such a record is removed rather
  // than written.
  [[nodiscard]] bool AllowsEverything() const;

 private:
  CString fileName;
  std::vector<FilePrivEntry> entries;
};
