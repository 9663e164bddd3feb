#include "store/compress/StringCompressor.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr unsigned kItemsPerGroup = 16;
constexpr unsigned long kMinMatch = 3;
constexpr unsigned long kMaxMatch = 18;  // 4 bits of length above the minimum
constexpr unsigned long kMaxDistance = 4095;  // 12 bits; 0 marks a run
constexpr unsigned long kMinRun = 16;
// The run item has room for 4,111, but files have only ever held runs of up
// to 4,095, so the compressor stays there.
constexpr unsigned long kMaxRun = 4095;
constexpr unsigned long kHeaderSize = 1;
constexpr unsigned long kWordSize = 2;

inline void PutWord(unsigned char* out, unsigned word) {
  out[0] = static_cast<unsigned char>(word >> 8);
  out[1] = static_cast<unsigned char>(word);
}

inline std::uint64_t Load64(const unsigned char* p) {
  std::uint64_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// The first differing byte of two 8-byte loads whose exclusive or is `diff`
// (not 0): the lowest one in memory.
inline unsigned long FirstDifference(std::uint64_t diff) {
  if constexpr (std::endian::native == std::endian::little)
    return static_cast<unsigned long>(__builtin_ctzll(diff)) >> 3;
  else
    return static_cast<unsigned long>(__builtin_clzll(diff)) >> 3;
}

// How many bytes from `a` and from `b` agree, at most `limit`; both must
// have `limit` bytes. Eight at a time while they last.
inline unsigned long EqualBytes(const unsigned char* a, const unsigned char* b, unsigned long limit) {
  unsigned long n = 0;
  while (limit - n >= 8) {
    const std::uint64_t diff = Load64(a + n) ^ Load64(b + n);
    if (diff != 0) return n + FirstDifference(diff);
    n += 8;
  }
  while (n < limit && a[n] == b[n]) ++n;
  return n;
}

// EqualBytes for a limit of kMaxMatch, which both must have. `unlike`,
// when 1, makes the answer 0 whatever the bytes. How long a match is cannot
// be foreseen, so a branch on it is often guessed wrong: where the
// processor compares sixteen bytes at once, only a match of sixteen or more
// (seldom) takes one.
inline unsigned long FullMatch(const unsigned char* a, const unsigned char* b, unsigned unlike = 0) {
#if defined(__SSE2__)
  const auto* wa = reinterpret_cast<const __m128i*>(a);
  const auto* wb = reinterpret_cast<const __m128i*>(b);
  const unsigned low = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(wa), _mm_loadu_si128(wb))));
  const unsigned differ = (low ^ 0xFFFFu) | 0x10000u | unlike;
  const unsigned long first = unsigned(__builtin_ctz(differ));
  if (first < 16) return first;
  const unsigned long at16 = a[16] == b[16];
  return 16 + at16 + (at16 & (a[17] == b[17]));
#else
  if (unlike) return 0;
  std::uint64_t diff = Load64(a) ^ Load64(b);
  if (diff != 0) return FirstDifference(diff);
  diff = Load64(a + 8) ^ Load64(b + 8);
  if (diff != 0) return 8 + FirstDifference(diff);
  const unsigned long at16 = a[16] == b[16];
  return 16 + at16 + (at16 & (a[17] == b[17]));
#endif
}

unsigned long StoreBlock(const unsigned char* in, unsigned char* out, unsigned long length) {
  out[0] = kBlockStored;
  if (length > 0) std::memcpy(out + kHeaderSize, in, length);
  return length + kHeaderSize;
}

// The compressor's look-up table of earlier positions, 16 bits a slot so
// that the table and the text around it stay in the nearest cache. It is
// cleared for each parse to position 0, so that a slot always names a
// place in the text before the probe: the candidate's bytes can be loaded
// at once, while whether it is within a reference's reach is worked out
// beside the load instead of before it.
constexpr unsigned kHashBits = 12;
constexpr unsigned kHashSlots = 1u << kHashBits;
constexpr unsigned kMinHashBits = 9;

struct PositionTable {
  std::uint16_t slots[kHashSlots];
};

// The three bytes at p as one number, the same on every kind of processor.
inline std::uint32_t Key(const unsigned char* p) {
  return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16;
}

// Key from an eight-byte load of the same bytes.
inline std::uint32_t KeyOf(std::uint64_t loaded, const unsigned char* p) {
  if constexpr (std::endian::native == std::endian::little)
    return std::uint32_t(loaded) & 0xFFFFFF;
  else
    return Key(p);
}

inline unsigned HashOf(std::uint32_t key, unsigned shift) { return (key * 0x9E3779B1u) >> shift; }

// A 16-bit value as a two-byte store puts it in memory big-endian.
inline std::uint16_t BigEndian16(unsigned v) {
  if constexpr (std::endian::native == std::endian::little)
    return __builtin_bswap16(std::uint16_t(v));
  else
    return std::uint16_t(v);
}

// A group's control word is gathered below a marker bit, which reaches bit
// 16 when the group holds its sixteen items.
constexpr unsigned kEmptyGroup = 1;
constexpr unsigned kFullGroup = 1u << kItemsPerGroup;

// The most a step writes: a word and a run.
constexpr unsigned long kStepOutput = kWordSize + 4;  // also covers the 3 bytes a reference step touches

// One greedy parse of a stretch of input into groups of items. At each
// position a table gives the last position whose next three bytes hashed
// alike, and the bytes there and here that agree (at most 18) make a
// reference when there are three or more, and a literal when not; a long
// match where the bytes are all one is taken as a run instead. The match's length and whether it is
// one at all cannot be foreseen, so away from the ends of the input and of
// the output a step takes no branch on them: the item is chosen and
// written with arithmetic. Nothing is written past `limit`: an item that
// would not fit means compression does not pay. With kKeepRuns, which
// items are runs is kept per group too, so that the items can be
// regrouped later.
template <bool kKeepRuns, unsigned kShift = 0>
struct Parse {
  const unsigned char* in;
  unsigned long length;
  unsigned long fastEnd;  // a step before it may read kMaxMatch bytes
  std::uint16_t* slots;
  unsigned char* out;
  unsigned long limit;
  unsigned long fastLimit;  // a step with the output before it fits
  std::uint16_t* runs;
  unsigned long p;
  unsigned long wordAt;
  unsigned long o;
  unsigned word = kEmptyGroup;
  unsigned long group = 0;
  // The table is used in part, about one slot per byte parsed, so that a
  // short text does not pay for clearing all of it.
  unsigned shift;

  // Parses the input from `start` up to `length`; what comes before
  // `start` may be referred to once Prime has seen it.
  Parse(const unsigned char* in, unsigned long start, unsigned long length, PositionTable& table,
        unsigned char* out, unsigned long first, unsigned long limit, std::uint16_t* runs = nullptr)
      : in(in),
        length(length),
        fastEnd(length > kMaxMatch ? length - kMaxMatch : 0),
        slots(table.slots),
        out(out),
        limit(limit),
        fastLimit(limit > kStepOutput ? limit - kStepOutput : 0),
        runs(runs),
        p(start),
        wordAt(first),
        o(first + kWordSize),
        shift(32 - std::clamp(unsigned(std::bit_width(length - start)), kMinHashBits, kHashBits)) {
    if constexpr (kKeepRuns) runs[0] = 0;
    std::fill(slots, slots + (kHashSlots >> (shift - (32 - kHashBits))), std::uint16_t(0));
  }

  // Enters every other position from `from` up to the start in the table:
  // a repeat of what lies there is still found, at most a byte later, and
  // this work, which comes before either half is parsed, is halved.
  void Prime(unsigned long from) {
    for (unsigned long q = from; q < p; q += 2) slots[HashOf(Key(in + q), Shift())] = std::uint16_t(q);
  }

  bool Fast() const { return p < fastEnd && o <= fastLimit; }
  // A stretch long enough for the whole table has its shift fixed when
  // compiled: one register more for the parse, and no shift by a count.
  unsigned Shift() const { return kShift ? kShift : shift; }
  bool Done() const { return p >= length; }

  // A group's word is written when its seventeenth item comes, or at the
  // end, so the last group never leaves an empty word behind. A step
  // writes one item, so this comes every sixteenth step, which the
  // processor foresees.
  [[gnu::always_inline]] void NextGroupIfFull() {
    if (word >= kFullGroup) {
      PutWord(out + wordAt, word);
      if constexpr (kKeepRuns) runs[++group] = 0;
      wordAt = o;
      o += kWordSize;
      word = kEmptyGroup;
    }
  }

  // A run of at least kMinRun bytes from `start` (p, or the byte before it
  // when that was just written as a literal, which is then taken back),
  // written as one item; false when there is none there.
  [[gnu::always_inline]] bool TryRun(unsigned long start) {
    const unsigned long before = p - start;
    const unsigned long left = length - p;
    if (before + left < kMinRun) return false;
    const unsigned long reach = std::min(left, kMaxRun - before);
    const unsigned long run = before + 1 + EqualBytes(in + p, in + p + 1, reach - 1);
    if (run < kMinRun) return false;
    if (before > 0) {
      --o;
      word >>= 1;
    }
    NextGroupIfFull();
    const unsigned long extra = run - kMinRun;
    out[o] = 0;
    out[o + 1] = static_cast<unsigned char>(extra >> 8);
    out[o + 2] = static_cast<unsigned char>(extra);
    out[o + 3] = in[start];
    o += 4;
    // Marked where the item's bit stands in the finished word.
    if constexpr (kKeepRuns) runs[group] |= std::uint16_t(1u << (kItemsPerGroup - 1 - Items()));
    word = word << 1 | 1;
    p = start + run;
    return true;
  }

  // One item, with room for it in the input and the output. With
  // kGuessLiteral, a place whose first three bytes find no match is taken
  // as a literal on a branch: where most places find none (a short text,
  // or one that does not repeat) the processor guesses that and runs on
  // into the next look-ups instead of waiting for each answer.
  template <bool kGuessLiteral = false>
  [[gnu::always_inline]] void FastStep() {
    const std::uint64_t loaded = Load64(in + p);
    const std::uint32_t key = KeyOf(loaded, in + p);
    const unsigned h = HashOf(key, Shift());
    const unsigned long candidate = slots[h];
    slots[h] = std::uint16_t(p);
    const unsigned long distance = p - candidate;
    if constexpr (kGuessLiteral) {
      if (distance - 1 >= kMaxDistance || KeyOf(Load64(in + candidate), in + candidate) != key) {
        NextGroupIfFull();
        out[o++] = in[p++];
        word <<= 1;
        return;
      }
    }
    const unsigned long match = FullMatch(in + candidate, in + p, distance - 1 >= kMaxDistance);
    // A run of one byte shows as a long match (of the bytes one back, or of
    // an earlier run), found at its second byte at the latest: its first
    // may have just been written as a literal.
    if (match >= kMinRun - 1 && in[p] == in[p + 1]) [[unlikely]] {
      const bool literalBefore = word > kEmptyGroup && (word & 1) == 0 && in[p - 1] == in[p];
      if (TryRun(literalBefore ? p - 1 : p)) return;
    }
    const bool coded = match >= kMinMatch;
    const unsigned long advance = coded ? match : 1;
    const unsigned long size = coded ? kWordSize : 1;
    NextGroupIfFull();
    // Both forms are written: the reference, then the literal over its first
    // byte, or past it when the reference stands. What lies past the item
    // is written again by the next.
    const unsigned code = unsigned(distance << 4 | (match - kMinMatch));
    const std::uint16_t reference = BigEndian16(code);
    std::memcpy(out + o, &reference, sizeof reference);
    out[o + 2 * (size - 1)] = static_cast<unsigned char>(loaded >> (std::endian::native == std::endian::little ? 0 : 56));
    o += size;
    word = word << 1 | unsigned(size - 1);
    p += advance;
    if (match == kMaxMatch) [[unlikely]]
      Extend(distance);
  }

  // A reference cut at its longest often goes on at the same distance, as
  // a whole repeated line does: the rest is taken eighteen bytes at a
  // time, with no look-up and no entries in the table, as long as it
  // lasts. Where the bytes turn all one, the look-up takes over again, so
  // that a run stays one item.
  [[gnu::always_inline]] void Extend(unsigned long distance) {
    while (p < fastEnd && o <= fastLimit) {
      if (in[p] == in[p + 1] && in[p] == in[p + 2]) return;
      const unsigned long match = FullMatch(in + p - distance, in + p);
      if (match < kMinMatch) return;
      NextGroupIfFull();
      PutWord(out + o, unsigned(distance << 4 | (match - kMinMatch)));
      o += kWordSize;
      word = word << 1 | 1;
      p += match;
      if (match < kMaxMatch) return;
    }
  }

  // One item near an end, every bound checked; false when the output is
  // full.
  [[gnu::always_inline]] bool SlowStep() {
    const unsigned long left = length - p;
    if (left > 1 && in[p] == in[p + 1] && o + kStepOutput <= limit && TryRun(p)) return true;
    unsigned long match = 0;
    unsigned long distance = 0;
    if (left >= kMinMatch) {
      const unsigned h = HashOf(Key(in + p), Shift());
      distance = p - slots[h];
      slots[h] = std::uint16_t(p);
      if (distance - 1 < kMaxDistance)
        match = EqualBytes(in + p - distance, in + p, std::min(left, kMaxMatch));
    }
    const unsigned long coded = match >= kMinMatch;
    const unsigned long extra = word >= kFullGroup ? kWordSize : 0;
    if (o + extra + 1 + coded > limit) return false;
    NextGroupIfFull();
    if (coded) {
      PutWord(out + o, unsigned(distance << 4 | (match - kMinMatch)));
      o += kWordSize;
      p += match;
    } else {
      out[o++] = in[p++];
    }
    word = word << 1 | unsigned(coded);
    return true;
  }

  unsigned Items() const { return 31 - unsigned(__builtin_clz(word)); }

  // Writes the last group's word and answers the size.
  unsigned long Finish() {
    const unsigned items = Items();
    PutWord(out + wordAt, word << (kItemsPerGroup - items));
    return o;
  }
};

// A text's first bytes find little to refer to, the table being empty:
// there a step guesses a literal, and further on, where references are
// the rule, it takes no branch on the match.
constexpr unsigned long kGuessLiteralsUntil = 512;

// From this length on a block is parsed as two halves side by side (below
// it, by ParseShort). A probe waits on a chain of loads (the input, its
// slot, the candidate) that one parse cannot overlap with the next probe,
// while two independent parses overlap well.
constexpr unsigned long kSplitInput = 2048;

// The second half's items go here first: at worst all literals and a word
// per 16 of them, and room for reading one group's most past the end.
constexpr unsigned long kSecondHalfRoom =
    kMaxBlockInput / 2 + 1 + (kMaxBlockInput / 2 / kItemsPerGroup + 2) * kWordSize;
// The most bytes a group's items take.
constexpr unsigned long kGroupItemBytes = kItemsPerGroup * 4;
constexpr unsigned long kSecondHalfGroups = (kMaxBlockInput / 2 + 1) / kItemsPerGroup + 2;

struct Workspace {
  PositionTable tables[2];
  unsigned char secondHalf[kSecondHalfRoom + kGroupItemBytes];
  std::uint16_t runs[kSecondHalfGroups];
};

// Made on a thread's first compression, so threads that never compress do
// not carry it.
thread_local std::unique_ptr<Workspace> tWorkspace;

// The bits set in a 16-bit value, without a call (there may be no
// instruction for it).
inline unsigned BitsSet(unsigned v) {
  v = v - ((v >> 1) & 0x5555);
  v = (v & 0x3333) + ((v >> 2) & 0x3333);
  v = (v + (v >> 4)) & 0x0F0F;
  return (v + (v >> 8)) & 0x1F;
}

// The bytes of the first k items of a group whose control word is `word`
// and whose runs are marked in `runs`.
inline unsigned long ItemBytes(unsigned word, unsigned runs, unsigned k) {
  const unsigned shift = kItemsPerGroup - k;
  return k + BitsSet((word & 0xFFFF) >> shift) + 2 * BitsSet((runs & 0xFFFF) >> shift);
}

// Appends the items of `tail` (groups as a block holds them, `size` bytes,
// `runs` per group) to the block in `out`, whose last group has `items`
// items with control word `word` at `wordAt` and which ends at `o`. The
// items are regrouped so that every group but the last again holds 16.
// Answers the block's new size, or 0 when it would pass `limit`.
unsigned long AppendRegrouped(unsigned char* out, unsigned long limit, unsigned long wordAt, unsigned word,
                              unsigned items, unsigned long o, const unsigned char* tail, unsigned long size,
                              const std::uint16_t* runs) {
  // Group j of the tail: its word, runs, item count and where its items lie.
  struct Group {
    unsigned word = 0, runs = 0, items = 0;
    unsigned long at = 0, bytes = 0;
  };
  unsigned long next = 0;
  std::size_t index = 0;
  auto take = [&](Group& g) {
    if (next >= size) return false;
    g.word = unsigned(tail[next]) << 8 | tail[next + 1];
    g.runs = runs[index++];
    g.at = next + kWordSize;
    g.bytes = ItemBytes(g.word, g.runs, kItemsPerGroup);
    // Only the last group can be short; its items are what its bytes hold.
    if (g.at + g.bytes > size) {
      unsigned k = 0;
      while (k < kItemsPerGroup && g.at + ItemBytes(g.word, g.runs, k + 1) <= size) ++k;
      g.items = k;
      g.bytes = ItemBytes(g.word, g.runs, k);
    } else {
      g.items = kItemsPerGroup;
    }
    next = g.at + g.bytes;
    return true;
  };
  // Where both sides have room, a group's items move as one fixed
  // stretch, what lies past them written again by the next move; the
  // tail's buffer has that room after its end.
  auto append = [&](const unsigned char* from, unsigned long n) {
    if (n > limit - std::min(o, limit)) return false;
    if (n <= kGroupItemBytes && o + kGroupItemBytes <= limit)
      std::memcpy(out + o, from, kGroupItemBytes);
    else
      std::memcpy(out + o, from, n);
    o += n;
    return true;
  };

  Group g;
  if (!take(g)) {
    PutWord(out + wordAt, word << (kItemsPerGroup - items));
    return o;
  }
  if (items == kItemsPerGroup) {
    // The block's groups are whole: the tail follows as it is.
    PutWord(out + wordAt, word);
    if (!append(tail, size)) return 0;
    return o;
  }
  // Each new group: the first `fill` items of one tail group after the
  // `items` of the group before.
  const unsigned fill = kItemsPerGroup - items;
  for (;;) {
    const unsigned k = std::min(fill, g.items);
    const unsigned long headBytes = ItemBytes(g.word, g.runs, k);
    word = (word << k | (g.word & 0xFFFF) >> (kItemsPerGroup - k)) & 0xFFFF;
    if (!append(tail + g.at, headBytes)) return 0;
    items += k;
    if (g.items <= fill) break;
    // The rest of this tail group opens the next new group.
    PutWord(out + wordAt, word);
    if (o + kWordSize > limit) return 0;
    wordAt = o;
    o += kWordSize;
    const unsigned rest = g.items - k;
    word = ((g.word << k) & 0xFFFF) >> (kItemsPerGroup - rest);
    items = rest;
    if (!append(tail + g.at + headBytes, g.bytes - headBytes)) return 0;
    if (!take(g)) break;
  }
  PutWord(out + wordAt, word << (kItemsPerGroup - items));
  return o;
}

// A text shorter than kSplitInput is parsed another way. Most of what the
// program keeps is short notes, which repeat little: most places find no
// match, so the search steps on one place at a time on the guess that
// none will be found, checking each place against the last one whose next
// five bytes hashed alike, and a match found is followed as far as it
// goes and written as references of up to eighteen bytes at one distance.
// The literals before it are written as one stretch. Five bytes rather
// than three or four: the shorter matches a shorter key finds save a byte
// or two each but cost a wrong guess each, which is most of the time spent.
constexpr unsigned kShortHashBits = 10;
static_assert(kSplitInput <= kMaxDistance + 1, "every place of a short text is within reach");
constexpr unsigned long kShortMatch = 5;
// A look-up loads eight bytes.
constexpr unsigned long kShortLoad = 8;
constexpr std::uint64_t kShortKeyMask = (std::uint64_t(1) << (8 * kShortMatch)) - 1;

// The five bytes at p as one number, the same on every kind of processor.
inline std::uint64_t ShortKey(const unsigned char* p) {
  std::uint64_t v = Load64(p);
  if constexpr (std::endian::native != std::endian::little) v = __builtin_bswap64(v);
  return v & kShortKeyMask;
}

inline unsigned ShortHash(std::uint64_t key) {
  return unsigned((key * 0x9E3779B97F4A7C15ull) >> (64 - kShortHashBits));
}

// The block being written, a group's control word gathered below a marker
// bit as in Parse; every call checks the room its items need.
struct GroupWriter {
  unsigned char* out;
  unsigned long limit;
  unsigned long wordAt;
  unsigned long o;
  unsigned word = kEmptyGroup;

  unsigned Items() const { return 31 - unsigned(__builtin_clz(word)); }

  [[gnu::always_inline]] bool Room(unsigned long bytes) const {
    return o + bytes + (word >= kFullGroup ? kWordSize : 0) <= limit;
  }

  [[gnu::always_inline]] void NextGroupIfFull() {
    if (word >= kFullGroup) {
      PutWord(out + wordAt, word);
      wordAt = o;
      o += kWordSize;
      word = kEmptyGroup;
    }
  }

  // A group's worth of literals at a time, copied as one fixed stretch
  // where both sides have room (what lies past them is written again).
  [[gnu::always_inline]] bool Literals(const unsigned char* from, const unsigned char* inEnd, unsigned long n) {
    while (n > 0) {
      NextGroupIfFull();
      const unsigned long k = std::min<unsigned long>(n, kItemsPerGroup - Items());
      if (o + k > limit) return false;
      if (o + kItemsPerGroup <= limit && inEnd - from >= long(kItemsPerGroup))
        std::memcpy(out + o, from, kItemsPerGroup);
      else
        std::memcpy(out + o, from, k);
      o += k;
      from += k;
      n -= k;
      word <<= k;
    }
    return true;
  }

  [[gnu::always_inline]] bool Reference(unsigned long distance, unsigned long n) {
    if (!Room(kWordSize)) return false;
    NextGroupIfFull();
    PutWord(out + o, unsigned(distance << 4 | (n - kMinMatch)));
    o += kWordSize;
    word = word << 1 | 1;
    return true;
  }

  [[gnu::always_inline]] bool Run(unsigned long n, unsigned char value) {
    if (!Room(4)) return false;
    NextGroupIfFull();
    const unsigned long extra = n - kMinRun;
    out[o] = 0;
    out[o + 1] = static_cast<unsigned char>(extra >> 8);
    out[o + 2] = static_cast<unsigned char>(extra);
    out[o + 3] = value;
    o += 4;
    word = word << 1 | 1;
    return true;
  }

  unsigned long Finish() {
    PutWord(out + wordAt, word << (kItemsPerGroup - Items()));
    return o;
  }
};

// Parses a text of 4 to kMaxDistance + 1 bytes into `out` (after its
// method byte); 0 when the items would pass `length` bytes. Every earlier
// place is within a reference's reach, so a slot needs no check of it.
unsigned long ParseShort(const unsigned char* in, unsigned long length, std::uint16_t* slots, unsigned char* out) {
  std::fill(slots, slots + (1u << kShortHashBits), std::uint16_t(0));
  GroupWriter w{out, length, kHeaderSize, kHeaderSize + kWordSize};
  const unsigned char* const inEnd = in + length;
  const unsigned long searchEnd = length - kShortLoad;
  // Place 0 is entered before the search, which starts at 1, so that no
  // place is ever compared with itself.
  slots[ShortHash(ShortKey(in))] = 0;
  unsigned long anchor = 0, ip = 1;
  while (ip <= searchEnd) {
    const std::uint64_t key = ShortKey(in + ip);
    const unsigned h = ShortHash(key);
    const unsigned long candidate = slots[h];
    slots[h] = std::uint16_t(ip);
    if (ShortKey(in + candidate) != key) {
      ++ip;
      continue;
    }
    const unsigned long distance = ip - candidate;
    const unsigned long n = kShortMatch + EqualBytes(in + candidate + kShortMatch, in + ip + kShortMatch,
                                               length - ip - kShortMatch);
    if (n >= kMinRun - 1 && in[ip] == in[ip + 1]) [[unlikely]] {
      // A run of one byte, perhaps from the literal before it.
      const unsigned long start = ip > anchor && in[ip - 1] == in[ip] ? ip - 1 : ip;
      const unsigned long run = 1 + EqualBytes(in + start, in + start + 1, std::min(length - start, kMaxRun) - 1);
      if (run >= kMinRun) {
        if (!w.Literals(in + anchor, inEnd, start - anchor) || !w.Run(run, in[start])) return 0;
        ip = anchor = start + run;
        continue;
      }
    }
    if (!w.Literals(in + anchor, inEnd, ip - anchor)) return 0;
    const unsigned long end = ip + n;
    for (;;) {
      // The last piece keeps at least the shortest reference.
      const unsigned long left = end - ip;
      const unsigned long piece = left <= kMaxMatch                ? left
                                  : left - kMaxMatch >= kMinMatch ? kMaxMatch
                                                                  : left - kMinMatch;
      if (!w.Reference(distance, piece)) return 0;
      ip += piece;
      if (ip == end) break;
      // Where the bytes turn all one, the match stops, so that the search
      // takes the run as one item.
      if (end - ip >= kMinRun && in[ip] == in[ip + 1] &&
          EqualBytes(in + ip, in + ip + 1, kMinRun - 1) == kMinRun - 1) [[unlikely]]
        break;
    }
    anchor = ip;
    // The place two before the match's end, so that a repeat of what
    // follows it is found.
    if (ip <= searchEnd) slots[ShortHash(ShortKey(in + ip - 2))] = std::uint16_t(ip - 2);
  }
  if (!w.Literals(in + anchor, inEnd, length - anchor)) return 0;
  return w.Finish();
}

// The two halves' parses side by side. Answers where the first half's
// block stands and the second half's size, or a size of 0 when the block
// would not be smaller than the text.
struct Halves {
  unsigned long tailSize = 0;
  unsigned long wordAt = 0;
  unsigned word = 0;
  unsigned items = 0;
  unsigned long end = 0;
};

template <unsigned kShift>
Halves ParseHalves(const unsigned char* in, unsigned long half, unsigned long length, Workspace& work,
                   unsigned char* out) {
  Parse<false, kShift> first(in, 0, half, work.tables[0], out, kHeaderSize, length);
  Parse<true, kShift> second(in, half, length, work.tables[1], work.secondHalf, 0, kSecondHalfRoom, work.runs);
  second.Prime(half > kMaxDistance ? half - kMaxDistance : 0);
  while (first.Fast() && first.p < kGuessLiteralsUntil) first.template FastStep<true>();
  while (first.Fast() && second.Fast()) {
    first.FastStep();
    second.FastStep();
  }
  while (first.Fast()) first.FastStep();
  while (!first.Done())
    if (!first.SlowStep()) return {};
  while (second.Fast()) second.FastStep();
  while (!second.Done())
    if (!second.SlowStep()) return {};
  return {second.Finish(), first.wordAt, first.word, first.Items(), first.o};
}

}  // namespace

unsigned long compress_block(const unsigned char* in, unsigned char* out, unsigned long length) {
  if (length > kMaxBlockInput) return 0;
  if (length < kMinMatch) return StoreBlock(in, out, length);

  if (!tWorkspace) tWorkspace.reset(new (std::nothrow) Workspace);
  if (!tWorkspace) return StoreBlock(in, out, length);
  Workspace& work = *tWorkspace;
  out[0] = kBlockCompressed;
  if (length < kSplitInput) {
    if (length <= kShortLoad) return StoreBlock(in, out, length);  // no place to look up
    const unsigned long n = ParseShort(in, length, work.tables[0].slots, out);
    return n != 0 ? n : StoreBlock(in, out, length);
  }
  // The halves meet outside a run of one byte, so that the run stays one.
  unsigned long half = length / 2;
  while (half < length && in[half] == in[half - 1]) ++half;
  if (length - half < kSplitInput / 2) {
    // A long run at the end leaves no second half worth the name.
    Parse<false> whole(in, 0, length, work.tables[0], out, kHeaderSize, length);
    while (whole.Fast() && whole.p < kGuessLiteralsUntil) whole.FastStep<true>();
    while (whole.Fast()) whole.FastStep();
    while (!whole.Done())
      if (!whole.SlowStep()) return StoreBlock(in, out, length);
    return whole.Finish();
  }

  // The second half may refer back into the first.
  const bool wholeTables = half >= kHashSlots && length - half >= kHashSlots;
  const Halves halves = wholeTables ? ParseHalves<32 - kHashBits>(in, half, length, work, out)
                                    : ParseHalves<0>(in, half, length, work, out);
  if (halves.tailSize == 0) return StoreBlock(in, out, length);
  const unsigned long size =
      AppendRegrouped(out, length, halves.wordAt, halves.word & ((1u << halves.items) - 1), halves.items, halves.end,
                      work.secondHalf, halves.tailSize, work.runs);
  return size != 0 ? size : StoreBlock(in, out, length);
}

std::optional<unsigned long> expand_block(const unsigned char* in, unsigned char* out,
                                          unsigned long size, unsigned long capacity) {
  if (size < kHeaderSize + 1) return 0;
  if (in[0] == kBlockStored) {
    const unsigned long n = size - kHeaderSize;
    if (n > capacity) return std::nullopt;
    std::memcpy(out, in + kHeaderSize, n);
    return n;
  }

  // Items are taken a group at a time. Where both the block and the output
  // have room to spare, literals are copied as whole stretches and
  // references eight bytes at a time; the bytes written past an item's end
  // are written again by the items after it.
  constexpr unsigned long kSpare = 24;
  // The most a group of sixteen items reads up to the end of its first run,
  // and writes with its spare bytes before that run.
  constexpr unsigned long kGroupBytes = kItemsPerGroup * kWordSize + kWordSize;
  constexpr unsigned long kGroupOutput = kItemsPerGroup * kMaxMatch + kSpare;
  unsigned long r = kHeaderSize;
  unsigned long o = 0;
  while (r < size) {
    if (size - r < kWordSize) return std::nullopt;
    std::uint32_t word = std::uint32_t(in[r]) << 8 | in[r + 1];
    r += kWordSize;
    unsigned bitsLeft = kItemsPerGroup;

    if (size - r >= kGroupBytes && capacity - o >= kGroupOutput) {
      // The whole group's items are in the block and fit the output, up to
      // its first run: only what the data itself may get wrong is checked.
      while (bitsLeft > 0) {
        if ((word & 0x8000) == 0) {
          const unsigned n = std::min(unsigned(std::countl_zero(std::uint16_t(word))), bitsLeft);
          if (size - r >= kItemsPerGroup)
            std::memcpy(out + o, in + r, kItemsPerGroup);
          else
            std::memcpy(out + o, in + r, n);
          o += n;
          r += n;
          word = (word << n) & 0xFFFF;
          bitsLeft -= n;
          continue;
        }
        --bitsLeft;
        word = (word << 1) & 0xFFFF;
        const unsigned b0 = in[r], b1 = in[r + 1];
        r += kWordSize;
        const unsigned long distance = b0 << 4 | b1 >> 4;
        if (distance > 0) {
          if (distance > o) return std::nullopt;
          unsigned char* to = out + o;
          const unsigned char* from = to - distance;
          if (distance >= 8) {
            std::memcpy(to, from, 8);
            std::memcpy(to + 8, from + 8, 8);
            std::memcpy(to + 16, from + 16, 8);
          } else {
            // Byte by byte, since the source overlaps what is being written,
            // and as far as the longest reference, so the loop is fixed.
            for (unsigned long i = 0; i < kMaxMatch; ++i) to[i] = from[i];
          }
          o += (b1 & 0xF) + kMinMatch;
        } else {
          const unsigned long n = ((b1 & 0xF) << 8 | in[r]) + kMinRun;
          const unsigned char value = in[r + 1];
          r += kWordSize;
          if (n > capacity - o) return std::nullopt;
          std::memset(out + o, value, n);
          o += n;
          // A run reads more than the group's other items and may fill the
          // room, so the rest of the group is checked item by item.
          break;
        }
      }
    }
    // The block may end before the group's last item.
    while (bitsLeft > 0 && r < size) {
      if ((word & 0x8000) == 0) {
        // A stretch of literals: as many as the word's leading zero bits,
        // no more than the group or the block holds.
        const unsigned zeros = unsigned(std::countl_zero(std::uint16_t(word)));
        const unsigned long n = std::min({(unsigned long)std::min(zeros, bitsLeft), size - r});
        if (n > capacity - o) return std::nullopt;
        if (size - r >= kItemsPerGroup && capacity - o >= kItemsPerGroup)
          std::memcpy(out + o, in + r, kItemsPerGroup);
        else
          std::memcpy(out + o, in + r, n);
        o += n;
        r += n;
        word = (word << n) & 0xFFFF;
        bitsLeft -= unsigned(n);
        continue;
      }
      word = (word << 1) & 0xFFFF;
      --bitsLeft;

      if (size - r < kWordSize) return std::nullopt;
      const unsigned b0 = in[r], b1 = in[r + 1];
      r += kWordSize;
      const unsigned long distance = b0 << 4 | b1 >> 4;
      if (distance > 0) {
        const unsigned long n = (b1 & 0xF) + kMinMatch;
        if (distance > o || n > capacity - o) return std::nullopt;
        unsigned char* to = out + o;
        const unsigned char* from = to - distance;
        if (distance >= 8 && capacity - o >= kSpare) {
          // Each eight bytes read lie wholly before the eight being written.
          std::memcpy(to, from, 8);
          std::memcpy(to + 8, from + 8, 8);
          if (n > 16) std::memcpy(to + 16, from + 16, 8);
        } else {
          // Byte by byte: the source overlaps what is being written.
          for (unsigned long i = 0; i < n; ++i) to[i] = from[i];
        }
        o += n;
      } else {
        if (size - r < kWordSize) return std::nullopt;
        const unsigned long n = ((b1 & 0xF) << 8 | in[r]) + kMinRun;
        const unsigned char value = in[r + 1];
        r += kWordSize;
        if (n > capacity - o) return std::nullopt;
        std::memset(out + o, value, n);
        o += n;
      }
    }
  }
  return o;
}
