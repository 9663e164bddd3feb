/*
 * Packs a call into the fixed-size entry of the caller list and unpacks it again. EncodeCallerCall
 * and DecodeCallerCall go through the same offsets with matching widths, so a change to one needs
 * the same change in the other. Numbers pass through the big-endian helpers, which keeps the
 * stored bytes the same on any processor.
 */
#include "comms/CallerCalls.h"

#include <cstring>

#include "platform/text/Utf8.h"
#include "store/stream/StreamRecords.h"

namespace {

constexpr std::size_t kEntryNumber = 0;
constexpr std::size_t kEntryNumberBytes = 64;
constexpr std::size_t kEntryKind = 64;
constexpr std::size_t kEntryText = 66;
constexpr std::size_t kEntryTextBytes = 256;
constexpr std::size_t kEntryActions = 322;
constexpr std::size_t kEntryTime = 324;
constexpr std::size_t kEntryRecordId = 396;
constexpr std::size_t kEntryAddressId = 400;

// Fills from the last byte back, so the lowest 8 bits land last: 0x0102 in 2 bytes becomes 01 02.
// Bits above the given width are dropped.
void PutBigEndian(unsigned char* at, std::uint32_t value, int bytes) {
  for (int i = bytes - 1; i >= 0; --i, value >>= 8) at[i] = static_cast<unsigned char>(value);
}

std::uint32_t GetBigEndian(const unsigned char* at, int bytes) {
  std::uint32_t value = 0;
  for (int i = 0; i < bytes; ++i) value = value << 8 | at[i];
  return value;
}

// One byte of the field holds the length, so a 64-byte field keeps at most 63 bytes of text.
void PutEntryText(unsigned char* at, std::size_t capacity, const std::string& text) {
  plat::SetPString(at, plat::Utf8OrLatin1(text), capacity - 1);
}

// The stored length is capped at the field: a length byte of 200 in the 64-byte number field reads
// 63 bytes and does not run on into the kind.
std::string GetEntryText(const unsigned char* at, std::size_t capacity) {
  const std::size_t length = std::min<std::size_t>(at[0], capacity - 1);
  return plat::MakeValidUtf8(std::string_view(reinterpret_cast<const char*>(at + 1), length));
}

}  // namespace

CallerLogEntry EncodeCallerCall(const CallerCall& call) {
  CallerLogEntry entry{};
  PutEntryText(entry.data() + kEntryNumber, kEntryNumberBytes, call.number);
  PutBigEndian(entry.data() + kEntryKind, std::uint16_t(call.kind), 2);
  PutEntryText(entry.data() + kEntryText, kEntryTextBytes, call.text);
  PutBigEndian(entry.data() + kEntryActions, std::uint16_t(call.actions), 2);
  PutBigEndian(entry.data() + kEntryTime, call.time, 4);
  OldRecordFromFileRef(call.file, entry.data() + kCallerEntryFileRef);
  PutBigEndian(entry.data() + kEntryRecordId, std::uint32_t(call.recordId), 4);
  PutBigEndian(entry.data() + kEntryAddressId, std::uint32_t(call.addressId), 4);
  return entry;
}

CallerCall DecodeCallerCall(const CallerLogEntry& entry) {
  CallerCall call;
  call.number = GetEntryText(entry.data() + kEntryNumber, kEntryNumberBytes);
  // Narrowing to short restores the sign: -1 is stored as FF FF, read back as 65535 and becomes -1
  // again.
  call.kind = short(GetBigEndian(entry.data() + kEntryKind, 2));
  call.text = GetEntryText(entry.data() + kEntryText, kEntryTextBytes);
  call.actions = short(GetBigEndian(entry.data() + kEntryActions, 2));
  call.time = GetBigEndian(entry.data() + kEntryTime, 4);
  FileRefFromOldRecord(entry.data() + kCallerEntryFileRef, &call.file);
  call.recordId = std::int32_t(GetBigEndian(entry.data() + kEntryRecordId, 4));
  call.addressId = std::int32_t(GetBigEndian(entry.data() + kEntryAddressId, 4));
  return call;
}
