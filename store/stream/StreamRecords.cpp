#include "store/stream/StreamRecords.h"

#include <cstddef>

#include "util/files/ByteOrder.h"
#include "util/files/FileRef.h"

// The stored forms are these layouts byte for byte.
static_assert(sizeof(FileRef) == 68 && offsetof(FileRef, parID) == 32 && offsetof(FileRef, name) == 36);
static_assert(sizeof(DirRef) == 40 && offsetof(DirRef, dirID) == 32 && offsetof(DirRef, mark) == 36);

namespace {

// By offset, since the caller's scratch space need not be aligned.
void TurnWord(void* element, std::size_t offset) { PCNum(static_cast<char*>(element) + offset, 4); }

}  // namespace

void PCDummyArrayConvert(void*) {}

void PCFileRefConvert(void* element) { TurnWord(element, offsetof(FileRef, parID)); }

void PCDirRefConvert(void* element) {
  TurnWord(element, offsetof(DirRef, dirID));
  TurnWord(element, offsetof(DirRef, mark));
}

void MakeDefExportSeq(ExportSequence* seq) {
  *seq = ExportSequence{};
  seq->delimiter = '\t';
  seq->lineBreakReplacement = 172;
  seq->quoteAll = 0;
  seq->titleRow = 1;
}
