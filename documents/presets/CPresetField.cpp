/*
 * Keeps a list of short texts and stores it as a count followed by 60-byte entries. CutPresetText
 * bounds a text both when Append adds it and when StoreDB writes it, since callers can also change
 * the vector directly through Entries().
 */
#include "documents/presets/CPresetField.h"

#include <algorithm>

#include "documents/office/PropsIds.h"
#include "store/stream/CDBStream.h"

std::string CutPresetText(const std::string& text) {
  if (long(text.size()) <= kMaxPresetText) return text;
  // text[end] is the first byte left out. If a two-byte character fills bytes 58 and 59, end goes
  // from 59 to 58 and the whole character is dropped.
  std::size_t end = kMaxPresetText;
  // Never end inside a character: step back over continuation bytes.
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}

CPresetField::CPresetField(long id) : CDBResObject(kTagPresetField, kAEClassNone, kRecPresetField, false, false) {
  if (id) SetResID(id);
}

void* CPresetField::GetBasedOn(short classId) {
  return classId == kClassCPresetField ? this : CDBResObject::GetBasedOn(classId);
}

CPresetField* CPresetField::Copy() { return new CPresetField(*this); }

void CPresetField::StoreDB(CDBStream* stream) {
  CDBResObject::StoreDB(stream);
  stream->StoreUnsignedLong(entries.size());
  for (const std::string& entry : entries) {
    const std::string cut = CutPresetText(entry);
    stream->StoreChar(static_cast<unsigned char>(cut.size()));
    for (long i = 0; i < kPresetEntrySize - 1; ++i)
      stream->StoreChar(i < long(cut.size()) ? static_cast<unsigned char>(cut[i]) : 0);
  }
}

void CPresetField::LoadDB(CDBStream* stream) {
  CDBResObject::LoadDB(stream);
  unsigned long count = 0;
  stream->LoadUnsignedLong(&count);
  std::vector<std::string> read;
  // Each entry is read before the next is made, so a damaged count ends at
  // the data's end rather than in a huge allocation.
  for (unsigned long n = 0; n < count; ++n) {
    unsigned char bytes[kPresetEntrySize];
    for (unsigned char& b : bytes) stream->LoadChar(&b);
    // A length byte above 59 is taken as 59, so the text stays within the bytes read.
    const long length = std::min<long>(bytes[0], kMaxPresetText);
    read.emplace_back(reinterpret_cast<const char*>(bytes + 1), std::size_t(length));
  }
  // Replaced only once all entries are read; if a read throws, the old entries stay.
  entries = std::move(read);
}

void CPresetField::Append(const std::string& text) {
  entries.push_back(CutPresetText(text));
  Sort();
}

void CPresetField::Sort() { std::stable_sort(entries.begin(), entries.end()); }
