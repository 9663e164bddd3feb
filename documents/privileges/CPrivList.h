#pragma once
// Function privileges of every user: record "uPrv" 1 of the properties
// file, one entry per privilege id and user. A user without an entry for an
// id has every right to it.

#include <vector>

#include "store/objects/CDBResObject.h"

struct PrivEntry {
  long id = 0;
  unsigned char rights = 0;
  unsigned char reserved = 0;
  unsigned long user = 0;
  friend bool operator==(const PrivEntry&, const PrivEntry&) = default;
};

class CPrivList : public CDBResObject {
 public:
  CPrivList();
  CPrivList(const CPrivList& other) = default;
  ~CPrivList() override = default;

  void* GetBasedOn(short classId) override;
  [[nodiscard]] CPrivList* Copy() override;

  // After the record part: u32 count, then 10-byte entries (i32 id, u8
  // rights, u8 reserved, u32 user). Reading replaces the entries only once
  // all of them have been read.
  void StoreDB(CDBStream* stream) override;
  void LoadDB(CDBStream* stream) override;

  // The entry for the id and user, or null.
  [[nodiscard]] const PrivEntry* Find(long id, unsigned long user) const;
  // Replaces that entry's rights, or appends an entry.
  void Set(long id, unsigned char rights, unsigned long user);
  const std::vector<PrivEntry>& Entries() const { return entries; }

 private:
  std::vector<PrivEntry> entries;
};
