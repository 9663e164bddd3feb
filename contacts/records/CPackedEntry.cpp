/*
 * Holds the one registered maker and uses it to create empty packed entries, failing when it is
 * unset or returns null.
 */
#include "contacts/records/CPackedEntry.h"

#include "framework/core/Failures.h"
#include "platform/types.h"

namespace {

// Being local, the maker is constructed on first use, even during static initialization.
PackedEntryMaker& EntryMaker() {
  static PackedEntryMaker maker;
  return maker;
}

}  // namespace

void SetPackedEntryMaker(PackedEntryMaker maker) { EntryMaker() = std::move(maker); }

CPackedEntry* MakePackedEntry() {
  if (!EntryMaker()) FailOSErr(plat::paramErr);
  CPackedEntry* entry = EntryMaker()();
  FailNIL(entry);
  return entry;
}
