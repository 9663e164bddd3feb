#pragma once
// The block codec for long texts in data streams: a byte-oriented LZ77 with
// 16-bit control words, 12-bit back references and a run item for long runs
// of one byte. Every file that holds compressed strings holds these blocks,
// so every block written must be one that older programs expand; the block
// layout is in store/FORMATS.md. Which items the compressor chooses is its
// own affair: a text gives the same block every time, but not necessarily
// the same block as an older version gave.

#include <cstddef>
#include <optional>

// The method byte at the start of every block.
constexpr unsigned char kBlockCompressed = 0x40;
constexpr unsigned char kBlockStored = 0x80;

// Positions are kept as 16-bit values with 0xFFFF meaning "none", so one
// block holds at most this many input bytes; the stream cuts longer texts.
constexpr unsigned long kMaxBlockInput = 65535;
// While it works the compressor may write this many bytes past the input's
// length before it notices that compression does not pay.
constexpr unsigned long kCompressSlack = 6;

// Compresses `length` bytes of `in` into `out`, which must hold
// length + kCompressSlack bytes, and returns the size of the block: at most
// length + 1 (a stored block when compression does not pay). An input longer
// than kMaxBlockInput is refused: nothing is written and the result is 0.
// Each thread keeps its working tables from one call to the next (made on
// its first call; a thread that cannot get them writes a stored block).
[[nodiscard]] unsigned long compress_block(const unsigned char* in, unsigned char* out,
                                           unsigned long length);

// Expands the block of `size` bytes at `in` into `out`, which holds
// `capacity` bytes, and returns the number of bytes produced. A damaged block
// (a truncated item, a back reference before the start of the output, or
// items that would produce more than `capacity` bytes) gives no result; what
// was written to `out` by then is to be discarded. Nothing is ever read past
// `size` or written past `capacity`, but the bytes of `out` after the result
// may have been written.
[[nodiscard]] std::optional<unsigned long> expand_block(const unsigned char* in, unsigned char* out,
                                                        unsigned long size, unsigned long capacity);
