#pragma once
// The change history of a shared record file (record 'cHst' 100) as plain
// functions over its bytes: a sequence of happenings, newest first, each
// framed by its size at both ends so that it can be walked either way. The
// byte layout is in documents/FORMATS.md.
//
// The history is written by every user's program on the same file, so it is
// outside input: every size is checked against the history's bounds before
// anything is read, and any size that does not fit, or a happening whose two
// sizes disagree, fails with 19 (list 2001).

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace history {

// The record that holds the history.
constexpr std::uint32_t kHistoryType = 0x63487374;  // 'cHst'
constexpr std::int32_t kHistoryID = 100;
// A happening without a string id; also the whole of a new history.
constexpr long kHappeningFixedSize = 22;
constexpr long kNewHistoryLen = kHappeningFixedSize;
constexpr short kErrDamagedHistory = 19;

enum Action : short { kActionNewHistory = 0, kActionAdded = 1, kActionDeleted = 2, kActionChanged = 3 };

struct Happening {
  std::uint32_t counter = 0;
  std::uint16_t classTag = 0;
  bool hasStringID = false;
  short action = kActionNewHistory;
  std::int32_t id = 0;
  std::string stringID;  // empty without one
};

// The counter after `newest`: one more, and 1 where that wraps to 0, since 0
// means "unknown" to the documents.
std::uint32_t NextCounter(std::uint32_t newest);

// The happening's bytes. The string id (only with hasStringID) is cut at its
// first zero byte, stored with its terminator and padded with one more zero
// to an even length.
std::vector<unsigned char> BuildHappening(const Happening& happening);
// A history that starts afresh: one happening of 22 bytes, counter 1.
std::vector<unsigned char> NewHistory();

// The size of the happening that starts at `position` (forward) or ends there
// (backward), checked to lie wholly within the `size` bytes; fails with 19.
long HappenSize(const unsigned char* data, long position, long size, bool forward);
// Reads that happening, checking both its sizes and its string id; answers
// the position after it (forward) or before it (backward). Fails with 19.
long ReadHappening(const unsigned char* data, long position, long size, bool forward, Happening* out);
// The file's history counter: that of the first (newest) happening. Fails
// with 19 on a history too short to hold one.
std::uint32_t NewestCounter(const unsigned char* data, long size);

// How long the history may stay under `limit` bytes: the end of the last
// whole happening, walking from the newest, that ends within the limit. A
// history within the limit stays whole, and so does one whose newest
// happening alone passes the limit 0; for any other limit the newest
// happening is always kept. Fails with 19 on a size that does not fit.
long CutLength(const unsigned char* data, long size, long limit);

// Where the happening with counter `seen` starts, walking from the newest;
// -1 when the history no longer reaches back to it.
long FindCounter(const unsigned char* data, long size, std::uint32_t seen);

// Calls `apply` for every happening that ends at or before `position`,
// oldest first (the order they happened in).
void WalkNewer(const unsigned char* data, long position, long size, const std::function<void(const Happening&)>& apply);

// What recording one happening does to the history.
struct AddResult {
  bool recorded = false;   // false: the history was left as it was
  bool restarted = false;  // the history was begun anew first
  std::uint32_t newest = 0;   // the history counter before the happening
  std::uint32_t counter = 0;  // the happening's counter
  std::vector<unsigned char> bytes;  // the history to write
};
// Records `happening` (its counter is chosen here) in front of `old` (none
// when the file has no history) and cuts the result to `limit`. With the
// limit 0 a history of at most 22 bytes records nothing, and a longer one is
// begun anew. Fails with 19 on a damaged history.
AddResult AddToHistory(const std::vector<unsigned char>* old, long limit, Happening happening);

}  // namespace history
