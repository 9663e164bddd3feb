/*
 * Keeps one side of a synchronisation as plain bytes in a map keyed by type and id. Updates,
 * additions and removals change that map and append a short line to a log, so a test can check
 * both the final bytes and the order of the calls. Reads hand out a new handle filled from the
 * map, while the file and object list methods do nothing or return zero or null.
 */
#pragma once
// A side of a synchronisation held in memory, and the records the tests
// hand it.

#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/memory/Memory.h"
#include "store/recordfile/ObjRecord.h"
#include "sync/CSynchDoc.h"

namespace synchtest {

using Bytes = std::vector<unsigned char>;

// The stored-record header: version, tag, stamp, flags, tag, then texts.
inline Bytes Header(long version, unsigned flags, const std::vector<std::string>& texts) {
  // The version is stored high byte first, so 80 becomes 0, 0, 0, 80; only the low eight bits of
  // the flags are kept.
  Bytes b = {static_cast<unsigned char>(version >> 24), static_cast<unsigned char>(version >> 16),
             static_cast<unsigned char>(version >> 8), static_cast<unsigned char>(version), 0, 50, 0, 0, 0, 9, 0,
             static_cast<unsigned char>(flags), 0, 50};
  for (const std::string& t : texts) {
    b.insert(b.end(), t.begin(), t.end());
    b.push_back(0);
  }
  b.push_back(0xEE);
  return b;
}

struct Record {
  Record(const char* type, long id, const Bytes& bytes) {
    r.type = plat::FourCCFrom(type);
    r.id = plat::SInt32(id);
    r.data = plat::NewHandle(plat::Size(bytes.size()));
    if (!bytes.empty()) std::memcpy(*r.data, bytes.data(), bytes.size());
  }
  ~Record() { ForgetRecord(&r); }
  ObjRecord r;
};

// A side of a synchronisation held in memory.
class MemoryDoc : public CSynchDoc {
 public:
  MemoryDoc() : CSynchDoc(kSynchSideLocal, nullptr, nullptr) {}
  unsigned long GetFileModDate() override { return 0; }
  void SetSubFileModDate(unsigned long) override {}
  void CloseSharedFile() override {}
  CObjectList* OpenFSFileGetSynchList() override { return nullptr; }
  void GetCurrentSynchData(CLastSynchList*) override {}
  void GetRecordCopy(ObjRecord* record, unsigned long type, long id) override {
    record->type = OSType(type);
    record->id = plat::SInt32(id);
    auto found = records.find({type, id});
    // An unknown record still gets its type and id, but its data field stays as the caller passed
    // it.
    if (found == records.end()) return;
    record->data = plat::NewHandle(plat::Size(found->second.size()));
    std::memcpy(*record->data, found->second.data(), found->second.size());
  }
  void UpdateRecordSynch(ObjRecord* record) override { Put(record, "update"); }
  void AddRecordSynch(ObjRecord* record, unsigned char newID) override { Put(record, newID ? "add new" : "add"); }
  void RemoveRecordSynch(unsigned long type, long id) override {
    // Erasing an absent key is harmless, and the call is logged either way.
    records.erase({type, id});
    calls.push_back("remove " + std::to_string(id));
  }

  // Adding and updating both overwrite whatever the key held; only the logged word differs. The
  // bytes are copied and the handle is left to the caller.
  void Put(ObjRecord* record, const char* how) {
    const auto* p = reinterpret_cast<const unsigned char*>(*record->data);
    records[{record->type, record->id}] = Bytes(p, p + plat::GetHandleSize(record->data));
    calls.push_back(std::string(how) + " " + std::to_string(record->id));
  }
  std::map<std::pair<unsigned long, long>, Bytes> records;
  std::vector<std::string> calls;
};

}  // namespace synchtest
