/*
 * Remembers which messages were fetched from a source, as identities with dates in the order they
 * were added. AddID appends, the lookups go through IndexOf and settle on the first match, and
 * PurgeOldIDs relies on the order to drop what came earlier. StoreDB and LoadDB turn the entries
 * into one packed run of bytes and back, and FindID counts its offsets in that same layout.
 */
#include "mail/records/CEMailExternalIDList.h"

#include <cstdint>
#include <cstring>
#include <string>

#include "framework/core/Failures.h"
#include "platform/memory/Memory.h"
#include "store/stream/CDBStream.h"

namespace {

// Streams from this version hold the packed entries and the server name.
constexpr long kPackedEntriesFrom = 78;
constexpr std::size_t kDateBytes = 8;

[[noreturn]] void FailDamaged() { Failure(kFailEndOfData, SpecifyMsg(kDataErrorList, kFailEndOfData)); }

// The bytes of a loaded handle, which is disposed of.
std::string TakeBytes(Handle h) {
  std::string bytes;
  if (h) {
    bytes.assign(*h, std::size_t(plat::GetHandleSize(h)));
    plat::DisposeHandle(h);
  }
  return bytes;
}

}  // namespace

CEMailExternalIDList::CEMailExternalIDList()
    : CDBResObject(kTagEMailExternalIDList, FourCC("nada"), kRecEMailExternalIDList, false, false) {}

CEMailExternalIDList::CEMailExternalIDList(unsigned char k, const char* name) : CEMailExternalIDList() {
  kind = k;
  serverName = name ? name : "";
}

CEMailExternalIDList* CEMailExternalIDList::Copy() { return new CEMailExternalIDList(*this); }

void CEMailExternalIDList::StoreDB(CDBStream* stream) {
  CDBResObject::StoreDB(stream);
  stream->StoreChar(kind);
  std::string packed;
  for (const Entry& e : entries) {
    // The identity "42" takes 11 bytes: two characters, the zero byte and eight date bytes,
    // highest first. The zero byte can end an identity because AddID takes C strings and LoadDB
    // cuts at the zero.
    packed += e.id;
    packed.push_back('\0');
    const auto date = static_cast<std::uint64_t>(e.recorded);
    for (int shift = 56; shift >= 0; shift -= 8) packed.push_back(char((date >> shift) & 0xFF));
  }
  Handle h = nullptr;
  if (!packed.empty()) {
    h = plat::NewHandle(plat::Size(packed.size()));
    FailNIL(h);
    std::memcpy(*h, packed.data(), packed.size());
  }
  try {
    // The handle stays this method's own and is disposed of whether or not the stream fails. An
    // empty list stores a null handle.
    stream->StoreHandle(h);
  } catch (...) {
    if (h) plat::DisposeHandle(h);
    throw;
  }
  if (h) plat::DisposeHandle(h);
  stream->StoreCString(serverName);
}

void CEMailExternalIDList::LoadDB(CDBStream* stream) {
  CDBResObject::LoadDB(stream);
  unsigned char loadedKind = 0;
  stream->LoadChar(&loadedKind);
  Handle h = nullptr;
  stream->LoadHandle(&h);
  // The handle is gone after this, so the failures below cannot leak it.
  const std::string bytes = TakeBytes(h);
  std::vector<Entry> loaded;
  CString name;
  if (stream->GetVersionNum() >= kPackedEntriesFrom) {
    std::size_t at = 0;
    while (at < bytes.size()) {
      const std::size_t end = bytes.find('\0', at);
      // Tested before the date is read, which keeps the loop below within the bytes. Exactly eight
      // bytes left is still a whole entry.
      if (end == std::string::npos || bytes.size() - end - 1 < kDateBytes) FailDamaged();
      std::uint64_t date = 0;
      for (std::size_t i = 0; i < kDateBytes; ++i) date = (date << 8) | static_cast<unsigned char>(bytes[end + 1 + i]);
      loaded.push_back({bytes.substr(at, end - at), static_cast<LongDateTime>(date)});
      // Steps over the date by its length, because date bytes may be zero themselves and would
      // mislead a search for the next end.
      at = end + 1 + kDateBytes;
    }
    stream->LoadCString(name);
  } else {
    if (bytes.size() % 4 != 0) FailDamaged();
    const LongDateTime now = GetLongDateTime();
    for (std::size_t at = 0; at < bytes.size(); at += 4) {
      std::uint32_t n = 0;
      // The bytes 00 00 01 02 give 258 and so the identity "258"; the signed cast below turns FF
      // FF FF FF into "-1".
      for (std::size_t i = 0; i < 4; ++i) n = (n << 8) | static_cast<unsigned char>(bytes[at + i]);
      loaded.push_back({std::to_string(static_cast<std::int32_t>(n)), now});
    }
  }
  kind = loadedKind;
  entries = std::move(loaded);
  serverName = name;
}

long CEMailExternalIDList::IndexOf(const char* id) const {
  const std::string_view wanted(id ? id : "");
  for (std::size_t i = 0; i < entries.size(); ++i)
    if (entries[i].id == wanted) return long(i);
  return -1;
}

void CEMailExternalIDList::AddID(const char* id) {
  entries.push_back({id ? id : "", GetLongDateTime()});
  SetResState(kResStateChanged, true);
}

long CEMailExternalIDList::FindID(const char* id) const {
  const long index = IndexOf(id);
  if (index < 0) return -1;
  long offset = 0;
  // Each earlier entry counts its length plus 9: behind "a" and "bcd" the third entry starts at 10
  // + 12 = 22.
  for (long i = 0; i < index; ++i) offset += long(entries[std::size_t(i)].id.size() + 1 + kDateBytes);
  return offset;
}

LongDateTime CEMailExternalIDList::GetReceivedDate(const char* id) const {
  const long index = IndexOf(id);
  return index < 0 ? 0 : entries[std::size_t(index)].recorded;
}

void CEMailExternalIDList::PurgeOldIDs(const char* id) {
  const long index = IndexOf(id);
  // The found entry itself stays. An unknown identity must not purge, since it says nothing about
  // which entries are older.
  if (index <= 0) return;
  entries.erase(entries.begin(), entries.begin() + index);
  SetResState(kResStateChanged, true);
}

void CEMailExternalIDList::ResetExternalIDs() { entries.clear(); }

CDBObject* CMailCentre_externalIDList(unsigned short tag, long) {
  return tag == kTagEMailExternalIDList ? new CEMailExternalIDList : nullptr;
}
