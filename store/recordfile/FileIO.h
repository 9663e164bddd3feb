#pragma once
// Whole reads and writes at a position of a record file, going on after an
// interruption or a short transfer.

#include <cstddef>
#include <cstdint>

#include "store/recordfile/RecordStatus.h"

namespace recfile {

// Reads until `length` bytes or the end of the file; `*got` is how many.
RecordStatus ReadUpTo(int fd, void* buffer, std::size_t length, std::int64_t offset, std::size_t* got);
// Reading past the end of the file is eofErr.
RecordStatus ReadAt(int fd, void* buffer, std::size_t length, std::int64_t offset);
RecordStatus WriteAt(int fd, const void* buffer, std::size_t length, std::int64_t offset);

}  // namespace recfile
