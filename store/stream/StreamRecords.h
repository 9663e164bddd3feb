#pragma once
// The small records that data streams carry byte for byte, and the element
// converters of the stream's arrays. Their stored forms are in
// store/FORMATS.md.

#include <cstddef>
#include <string_view>

#include "platform/types.h"
#include "util/files/FileRef.h"

// One column of a sortable list of a main window.
struct PopTableColDef {
  plat::SInt32 fieldIndex = 0;  // the data field the column shows
  plat::SInt32 width = 0;       // unscaled pixels; 0 hides the column
};

constexpr int kSequenceFields = 50;
// Streams up to this version hold the older forms with 40 fields.
constexpr long kLastOldSequenceVersion = 73;
constexpr int kOldSequenceFields = 40;

// The settings of a delimited-text import. All single bytes, so the record
// is stored as it lies.
struct ImportSequence {
  unsigned char delimiter = 0;
  unsigned char lineBreakChar = 0;  // stands for a line break inside a field
  unsigned char sourceColumn[kSequenceFields] = {};  // feeding each target field
  unsigned char fieldState[kSequenceFields] = {};
  unsigned char dropQuotes = 0;
  unsigned char spare = 0;
};
static_assert(sizeof(ImportSequence) == 104);

// The settings of a delimited-text export.
struct ExportSequence {
  unsigned char delimiter = 0;
  unsigned char lineBreakReplacement = 0;
  unsigned char fields[kSequenceFields] = {};  // in output order, 0 after the last
  unsigned char quoteAll = 0;
  unsigned char titleRow = 0;
};
static_assert(sizeof(ExportSequence) == 54);

// A new export's settings: tab between fields, line breaks inside a value
// replaced by byte 172 (the "¬" of the older single-byte character set the
// stored byte comes from), no fields chosen, nothing quoted, a title row.
void MakeDefExportSeq(ExportSequence* seq);

// Puts an array element's numbers into stored order, or back: each is its
// own inverse.
using ArrayConvert = void (*)(void* element);

// For elements that are plain bytes.
void PCDummyArrayConvert(void* element);
// For elements that begin with a FileRef: turns its folder id only.
void PCFileRefConvert(void* element);
// For DirRef elements: the folder id and the mark.
void PCDirRefConvert(void* element);

// A length byte above `capacity` would make every reader of the name run
// past the field: such a field keeps what fits, cut on a character boundary.
void KeepNameFieldInBounds(unsigned char* field, std::size_t capacity);
// The name a length-prefixed field holds, at most `capacity` bytes of it.
std::string_view NameFieldView(const unsigned char* field, std::size_t capacity);
// The 68-byte file reference record of older stored forms: a 32-byte volume
// field, the folder id (big-endian) and a 32-byte name field of at most 31
// bytes. Made from a reference, a longer name is cut on a character
// boundary, as the record can hold no more.
void FileRefFromOldRecord(const unsigned char* raw, FileRef* ref);
void OldRecordFromFileRef(const FileRef& ref, unsigned char* raw);
