/*
 * Converts single elements between memory and their stored bytes. The array converters turn
 * numbers in place, while the older file reference record is taken apart and built by offset.
 * Names are a length byte and then the characters, and that length is held to the field's capacity
 * before the characters are used.
 */
#include "store/stream/StreamRecords.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "platform/text/Utf8.h"
#include "util/files/ByteOrder.h"
#include "util/files/FileRef.h"

// The stored form is this layout byte for byte.
static_assert(sizeof(DirRef) == 40 && offsetof(DirRef, dirID) == 32 && offsetof(DirRef, mark) == 36);

namespace {

// By offset, since the caller's scratch space need not be aligned.
void TurnWord(void* element, std::size_t offset) { PCNum(static_cast<char*>(element) + offset, 4); }

}  // namespace

namespace {

// Where the 68-byte record keeps its fields.
constexpr std::size_t kOldRecordName = 36;
// The volume's name fills bytes 0 to 31, this id 32 to 35 and the file's name 36 to 67.
constexpr std::size_t kOldRecordParID = 32;
constexpr std::size_t kOldNameField = 32;

}  // namespace

std::string_view NameFieldView(const unsigned char* field, std::size_t capacity) {
  return {reinterpret_cast<const char*>(field + 1), std::min<std::size_t>(field[0], capacity)};
}

void KeepNameFieldInBounds(unsigned char* field, std::size_t capacity) {
  if (field[0] <= capacity) return;
  const std::string_view bytes(reinterpret_cast<const char*>(field + 1), capacity);
  // Lowering the length byte is enough; the cut may fall below the capacity so that no character
  // is split.
  field[0] = static_cast<unsigned char>(plat::Utf8CutLength(bytes, capacity));
}

void FileRefFromOldRecord(const unsigned char* raw, FileRef* ref) {
  *ref = FileRef{};
  std::memcpy(ref->vName, raw, kOldNameField);
  KeepNameFieldInBounds(ref->vName, kVolumeNameBytes);
  std::uint32_t parID = 0;
  // The highest byte comes first on any machine: 0, 0, 1, 2 gives 258.
  for (std::size_t i = 0; i < 4; ++i) parID = (parID << 8) | raw[kOldRecordParID + i];
  ref->parID = plat::SInt32(parID);
  // A copy, since bounding the field writes to it and raw is const.
  unsigned char name[kOldNameField];
  std::memcpy(name, raw + kOldRecordName, kOldNameField);
  KeepNameFieldInBounds(name, kOldFileRefNameBytes);
  plat::SetPString(ref->name, NameFieldView(name, kOldFileRefNameBytes));
}

void OldRecordFromFileRef(const FileRef& ref, unsigned char* raw) {
  // The whole record is stored, so the bytes after a short name must not carry over what the
  // buffer held.
  std::memset(raw, 0, kOldFileRefRecordBytes);
  plat::SetPString(raw, NameFieldView(ref.vName, kVolumeNameBytes), kVolumeNameBytes);
  const auto parID = std::uint32_t(ref.parID);
  for (std::size_t i = 0; i < 4; ++i) raw[kOldRecordParID + i] = static_cast<unsigned char>(parID >> (24 - 8 * i));
  plat::SetPString(raw + kOldRecordName, NameFieldView(ref.name, kFileRefNameBytes), kOldFileRefNameBytes);
}

void PCDummyArrayConvert(void*) {}

void PCFileRefConvert(void* element) { TurnWord(element, offsetof(FileRef, parID)); }

void PCDirRefConvert(void* element) {
  TurnWord(element, offsetof(DirRef, dirID));
  TurnWord(element, offsetof(DirRef, mark));
}

// Fields not set here keep the values ExportSequence{} gives them.
void MakeDefExportSeq(ExportSequence* seq) {
  *seq = ExportSequence{};
  seq->delimiter = '\t';
  seq->lineBreakReplacement = 172;
  seq->quoteAll = 0;
  seq->titleRow = 1;
}
