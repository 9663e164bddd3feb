#pragma once
// What the records around a customer's packed list entry (CCustHandle)
// need of it without knowing its layout: the customer summary copies it,
// stores it inside itself and marks whether the customer has automatic
// to-dos. The entry class implements this; the summary makes a new empty
// entry through the maker the contact records register.

#include <functional>

class CDBStream;

// Bits of the entry's flags byte that the summary sets.
constexpr long kEntryFlagAutoTodos = 16;

class CPackedEntry {
 public:
  virtual ~CPackedEntry() = default;
  [[nodiscard]] virtual CPackedEntry* Copy() = 0;
  // Whether there is a block.
  virtual bool HasData() = 0;
  // Whether every bit of the mask is set in the flags byte.
  virtual bool GetFlag(long mask) = 0;
  virtual void SetFlag(long mask, unsigned char on) = 0;
  virtual void StoreDB(CDBStream* stream) = 0;
  // Drops the block read from a stream older than the current layout.
  virtual void LoadDB(CDBStream* stream) = 0;
};

using PackedEntryMaker = std::function<CPackedEntry*()>;
// The maker of an empty entry; set once when the contact records register.
void SetPackedEntryMaker(PackedEntryMaker maker);
// A new empty entry; fails with paramErr while no maker is set.
[[nodiscard]] CPackedEntry* MakePackedEntry();
