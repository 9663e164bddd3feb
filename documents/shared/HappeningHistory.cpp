/*
 * Builds, checks, walks and trims the change history; the functions keep no state and work on the
 * bytes they are given. To add a happening, AddToHistory takes the newest counter from the front,
 * puts the new bytes ahead of the old and lets CutLength drop the oldest ones. To catch up, a
 * reader looks for the last counter it saw with FindCounter and passes the position on to
 * WalkNewer, since the start of that happening is also the end of the next newer one. These walks
 * rest on HappenSize for their bounds, and ReadHappening adds the comparison of both sizes.
 */
#include "documents/shared/HappeningHistory.h"

#include <cstring>

#include "store/objects/StoreIds.h"

namespace history {

namespace {

// Offsets from the start of a happening, whose first four bytes are the counter. The fixed fields
// end at 18, and the closing size brings a happening without text to 22 bytes.
constexpr long kSizeAt = 4;
constexpr long kHasStringAt = 8;
constexpr long kTagAt = 10;
constexpr long kActionAt = 12;
constexpr long kIDAt = 14;
constexpr long kStringAt = 18;
constexpr long kTrailerSize = 4;

[[noreturn]] void Damaged() { FailStore(kErrDamagedHistory); }

std::uint32_t GetU32(const unsigned char* p) {
  return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | std::uint32_t(p[3]);
}
std::uint16_t GetU16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] << 8 | p[1]); }

void PutU32(std::vector<unsigned char>& out, std::uint32_t v) {
  out.push_back(static_cast<unsigned char>(v >> 24));
  out.push_back(static_cast<unsigned char>(v >> 16));
  out.push_back(static_cast<unsigned char>(v >> 8));
  out.push_back(static_cast<unsigned char>(v));
}
void PutU16(std::vector<unsigned char>& out, std::uint16_t v) {
  out.push_back(static_cast<unsigned char>(v >> 8));
  out.push_back(static_cast<unsigned char>(v));
}

// A size read from the bytes, as a signed length that cannot overflow the
// position arithmetic: anything beyond the history is damage anyway.
long SizeFrom(const unsigned char* p, long size) {
  const std::uint32_t s = GetU32(p);
  // The lower bound also keeps the walks moving: a size of 0 would leave a forward walk at the
  // same position for ever.
  if (s < std::uint32_t(kHappeningFixedSize) || s > std::uint32_t(size)) Damaged();
  return long(s);
}

}  // namespace

std::uint32_t NextCounter(std::uint32_t newest) { return newest == 0xFFFFFFFFu ? 1 : newest + 1; }

std::vector<unsigned char> BuildHappening(const Happening& h) {
  std::string text;
  if (h.hasStringID) text = std::string(h.stringID.c_str());  // up to its first zero byte
  long n = 0;
  if (h.hasStringID) {
    // "abc" takes 4 bytes with its terminator and "ab" takes 3, padded to 4, so both make a
    // happening of 26 bytes. An empty string id still takes 2.
    n = long(text.size()) + 1;
    if (n % 2) ++n;
  }
  const auto total = std::uint32_t(kHappeningFixedSize + n);
  std::vector<unsigned char> out;
  out.reserve(total);
  PutU32(out, h.counter);
  PutU32(out, total);
  PutU16(out, h.hasStringID ? 1 : 0);
  PutU16(out, h.classTag);
  PutU16(out, static_cast<std::uint16_t>(h.action));
  PutU32(out, static_cast<std::uint32_t>(h.id));
  if (h.hasStringID) {
    out.insert(out.end(), text.begin(), text.end());
    out.resize(out.size() + std::size_t(n - long(text.size())), 0);
  }
  PutU32(out, total);
  return out;
}

std::vector<unsigned char> NewHistory() {
  Happening h;
  h.counter = 1;
  return BuildHappening(h);
}

long HappenSize(const unsigned char* data, long position, long size, bool forward) {
  if (!data || size < 0 || position < 0 || position > size) Damaged();
  if (forward) {
    if (size - position < kSizeAt + 4) Damaged();
    const long s = SizeFrom(data + position + kSizeAt, size);
    // SizeFrom compared the size with the whole history, not with what is left of it. In 48 bytes,
    // a size of 30 at position 22 passes there but fails here, where only 26 remain.
    if (s > size - position) Damaged();
    return s;
  }
  // Going backward, `position` is the end of the happening, and its closing size lies in the four
  // bytes before it.
  if (position < kTrailerSize) Damaged();
  const long s = SizeFrom(data + position - kTrailerSize, size);
  if (s > position) Damaged();
  return s;
}

long ReadHappening(const unsigned char* data, long position, long size, bool forward, Happening* out) {
  const long s = HappenSize(data, position, size, forward);
  const long start = forward ? position : position - s;
  const unsigned char* p = data + start;
  // HappenSize looked at one of the two sizes only. It has also shown that the happening lies
  // within the history, so both reads stay inside the bytes.
  if (GetU32(p + kSizeAt) != std::uint32_t(s) || GetU32(p + s - kTrailerSize) != std::uint32_t(s)) Damaged();
  Happening h;
  h.counter = GetU32(p);
  h.hasStringID = GetU16(p + kHasStringAt) != 0;
  h.classTag = GetU16(p + kTagAt);
  h.action = static_cast<short>(GetU16(p + kActionAt));
  h.id = static_cast<std::int32_t>(GetU32(p + kIDAt));
  if (h.hasStringID) {
    // The bytes between the fixed fields and the closing size. A happening of 22 bytes that claims
    // a string id has no room, so no terminator is found and it counts as damaged.
    const long room = s - kHappeningFixedSize;
    const void* end = std::memchr(p + kStringAt, 0, std::size_t(room));
    if (!end) Damaged();
    h.stringID.assign(reinterpret_cast<const char*>(p + kStringAt),
                      std::size_t(static_cast<const unsigned char*>(end) - (p + kStringAt)));
  }
  // Filled only after the checks have passed, so a failure leaves the caller's happening
  // untouched; null is allowed when only the position is wanted.
  if (out) *out = std::move(h);
  return forward ? start + s : start;
}

std::uint32_t NewestCounter(const unsigned char* data, long size) {
  Happening h;
  ReadHappening(data, 0, size, true, &h);
  return h.counter;
}

long CutLength(const unsigned char* data, long size, long limit) {
  if (size <= limit) return size;
  long position = 0;
  while (position < size) {
    const long s = HappenSize(data, position, size, true);
    // With happenings of 22, 26 and 22 bytes and the limit 60, the position reaches 48 and stops,
    // because 70 would pass the limit.
    if (position + s > limit) break;
    position += s;
  }
  if (position > 0) return position;
  // The newest happening alone passes the limit. The limit 0 means "keep
  // none but the restart", which the caller has already made.
  if (limit <= 0) return size;
  return HappenSize(data, 0, size, true);
}

long FindCounter(const unsigned char* data, long size, std::uint32_t seen) {
  long position = 0;
  while (position < size) {
    Happening h;
    const long next = ReadHappening(data, position, size, true, &h);
    // Counters are compared for equality, not order, so the wrap from the highest value to 1 does
    // no harm.
    if (h.counter == seen) return position;
    position = next;
  }
  return -1;
}

void WalkNewer(const unsigned char* data, long position, long size, const std::function<void(const Happening&)>& apply) {
  if (position > size) Damaged();
  // From position 48, behind happenings of 22 and 26 bytes, the second is applied first, then the
  // one at the front. Position 0 and FindCounter's -1 both apply nothing, so the caller has to
  // tell them apart. Damage met on the way raises after older happenings were already applied.
  while (position >= 1) {
    Happening h;
    position = ReadHappening(data, position, size, false, &h);
    apply(h);
  }
}

AddResult AddToHistory(const std::vector<unsigned char>* old, long limit, Happening happening) {
  AddResult result;
  if (limit == 0 && old && long(old->size()) <= kNewHistoryLen) return result;
  std::vector<unsigned char> base;
  if (!old || limit == 0) {
    base = NewHistory();
    result.restarted = true;
  } else {
    base = *old;
  }
  // Read from the base, so after a restart this is 1 and the new happening gets 2, whatever
  // counter the old history had reached.
  result.newest = NewestCounter(base.data(), long(base.size()));
  happening.counter = NextCounter(result.newest);
  result.counter = happening.counter;
  result.bytes = BuildHappening(happening);
  result.bytes.insert(result.bytes.end(), base.begin(), base.end());
  // With the limit 0 and an old history of 70 bytes, the base is a fresh 22 bytes; a happening
  // without a string id makes it 44, and CutLength keeps them all.
  result.bytes.resize(std::size_t(CutLength(result.bytes.data(), long(result.bytes.size()), limit)));
  result.recorded = true;
  return result;
}

}  // namespace history
