/*
 * Checks the change history of a shared file, a run of variable-length happenings with the newest
 * in front. Each one carries its size near its start and again at its end, so the bytes can be
 * walked in both directions: forward to older entries, backward to newer ones. Recording puts a
 * happening with the next counter in front and cuts whole old ones to stay within a limit. A
 * reader finds the last counter it knows and walks from there to the newest. The tests fix the
 * bytes, the arithmetic of the limit and the answer to damaged sizes.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "framework/core/CException.h"
#include "documents/shared/HappeningHistory.h"
#include "tests/framework/core/FailureCode.h"

namespace happening_history_test {

using Bytes = std::vector<unsigned char>;
using history::Happening;

// A null string ID leaves the flag off, which is not the same as an empty text. The counter is not
// set here: AddToHistory assigns it, and the golden cases fill it in themselves.
Happening Make(std::uint16_t tag, short action, std::int32_t id, const char* stringID = nullptr) {
  Happening h;
  h.classTag = tag;
  h.action = action;
  h.id = id;
  h.hasStringID = stringID != nullptr;
  if (stringID) h.stringID = stringID;
  return h;
}

// Overwrites four bytes in place, high byte first. The vector must already reach at + 3, as
// nothing is checked or grown.
void PutU32(Bytes& b, std::size_t at, std::uint32_t v) {
  b[at] = static_cast<unsigned char>(v >> 24);
  b[at + 1] = static_cast<unsigned char>(v >> 16);
  b[at + 2] = static_cast<unsigned char>(v >> 8);
  b[at + 3] = static_cast<unsigned char>(v);
}

// The counters of a history, newest first; reading it must not fail.
std::vector<std::uint32_t> Counters(const Bytes& b) {
  // Each forward read returns the offset of the next older happening, so the loop ends when that
  // offset reaches the size.
  std::vector<std::uint32_t> out;
  long at = 0;
  while (at < long(b.size())) {
    Happening h;
    at = history::ReadHappening(b.data(), at, long(b.size()), true, &h);
    out.push_back(h.counter);
  }
  return out;
}

TEST(HappeningHistory, GoldenBytesOfANewHistoryAndOfHappeningsWithAndWithoutStringIDs) {
  struct Case {
    const char* what;
    Happening happening;
    Bytes bytes;
  };
  Happening fresh;
  fresh.counter = 1;
  Happening added = Make(0x4243, history::kActionAdded, 0x01000203, "abc");
  added.counter = 7;
  Happening changed = Make(16970, history::kActionChanged, -2, "abcd");
  changed.counter = 0x01020304;
  Happening deleted = Make(106, history::kActionDeleted, 5);
  deleted.counter = 2;
  // The fixed fields take 22 bytes: counter 4, size 4, string ID flag 2, tag 2, action 2, id 4 and
  // the size again 4. A text adds its length plus a zero, rounded up to even: "abc" adds 4 and
  // gives 26, "abcd" adds 6 and gives 28.
  const Case cases[] = {
      {"new history", fresh, {0, 0, 0, 1, 0, 0, 0, 22, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 22}},
      {"abc", added, {0, 0, 0, 7, 0, 0, 0, 26, 0, 1, 0x42, 0x43, 0, 1, 1, 0, 2, 3, 'a', 'b', 'c', 0, 0, 0, 0, 26}},
      {"abcd", changed, {1, 2, 3, 4, 0, 0, 0, 28, 0, 1, 0x42, 0x4A, 0, 3, 0xFF, 0xFF, 0xFF, 0xFE,
                         'a', 'b', 'c', 'd', 0, 0, 0, 0, 0, 28}},
      {"no string id", deleted, {0, 0, 0, 2, 0, 0, 0, 22, 0, 0, 0, 106, 0, 2, 0, 0, 0, 5, 0, 0, 0, 22}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The std::string makes this a comparison of text; two plain char pointers would be compared
    // by address.
    const Bytes built = c.what == std::string("new history") ? history::NewHistory() : history::BuildHappening(c.happening);
    EXPECT_EQ(built, c.bytes);
    Happening back;
    EXPECT_EQ(history::ReadHappening(built.data(), 0, long(built.size()), true, &back), long(built.size()));
    EXPECT_EQ(back.counter, c.happening.counter);
    EXPECT_EQ(back.classTag, c.happening.classTag);
    EXPECT_EQ(back.action, c.happening.action);
    EXPECT_EQ(back.id, c.happening.id);
    EXPECT_EQ(back.hasStringID, c.happening.hasStringID);
    EXPECT_EQ(back.stringID, c.happening.stringID);
    // Backward from its end reads the same happening and lands on its start.
    EXPECT_EQ(history::ReadHappening(built.data(), long(built.size()), long(built.size()), false, &back), 0);
    EXPECT_EQ(back.id, c.happening.id);
  }
}

TEST(HappeningHistory, WorkedNumbersOfRecordingWithTheDefaultLimit) {
  const long limit = 1000;
  Bytes h = history::NewHistory();
  ASSERT_EQ(h.size(), 22u);

  auto first = history::AddToHistory(&h, limit, Make(50, history::kActionAdded, 9));
  EXPECT_TRUE(first.recorded);
  EXPECT_FALSE(first.restarted);
  // newest is the counter found in front before recording, counter the one given to the added
  // happening.
  EXPECT_EQ(first.newest, 1u);
  EXPECT_EQ(first.counter, 2u);
  EXPECT_EQ(first.bytes.size(), 44u);
  h = first.bytes;

  // Grown to 45 happenings of 22 bytes (990): nothing is cut yet.
  for (int i = 0; i < 43; ++i) h = history::AddToHistory(&h, limit, Make(50, history::kActionChanged, 9)).bytes;
  EXPECT_EQ(h.size(), 990u);
  EXPECT_EQ(Counters(h).size(), 45u);
  EXPECT_EQ(Counters(h).back(), 1u);

  // The 46th drops the oldest (the new history's) and keeps the newest 45.
  auto next = history::AddToHistory(&h, limit, Make(50, history::kActionChanged, 9));
  // 46 happenings would take 1012 bytes, over the limit of 1000, so one is cut and the size
  // returns to 990. Counters go on rising whatever is cut.
  EXPECT_EQ(next.counter, 46u);
  EXPECT_EQ(next.bytes.size(), 990u);
  const auto counters = Counters(next.bytes);
  ASSERT_EQ(counters.size(), 45u);
  EXPECT_EQ(counters.front(), 46u);
  EXPECT_EQ(counters.back(), 2u);

  // A happening with a string id is cut by the limit in whole happenings.
  auto withText = history::AddToHistory(&next.bytes, limit, Make(50, history::kActionAdded, 10, "abcd"));
  // The new happening takes 28 bytes. With all 45 older ones the total would be 1018, with 44 it
  // is 996, so counter 2 falls away and 3 is the oldest left.
  EXPECT_EQ(withText.bytes.size(), 28u + 44u * 22u);
  EXPECT_EQ(Counters(withText.bytes).back(), 3u);
}

TEST(HappeningHistory, TheCounterWrapsToOneAndTheNewestHappeningIsKeptOverASmallLimit) {
  struct Case {
    std::uint32_t newest;
    std::uint32_t next;
  };
  // Zero is passed over when the counter wraps, so the highest value is followed by 1.
  const Case cases[] = {{0xFFFFFFFFu, 1u}, {0xFFFFFFFEu, 0xFFFFFFFFu}, {0u, 1u}, {1u, 2u}};
  for (const Case& c : cases) EXPECT_EQ(history::NextCounter(c.newest), c.next) << c.newest;

  Bytes h = history::NewHistory();
  // The counter is the first field of the newest happening, so writing at offset 0 sets the number
  // that recording continues from.
  PutU32(h, 0, 0xFFFFFFFFu);
  auto r = history::AddToHistory(&h, 1000, Make(1, history::kActionAdded, 1));
  EXPECT_EQ(r.counter, 1u);
  EXPECT_EQ(history::NewestCounter(r.bytes.data(), long(r.bytes.size())), 1u);

  // A limit smaller than one happening still keeps the newest.
  auto tiny = history::AddToHistory(&r.bytes, 10, Make(1, history::kActionAdded, 2, "a long string id"));
  // The happening alone is larger than the limit of 10, yet it stays; just the older ones are cut.
  EXPECT_EQ(Counters(tiny.bytes), std::vector<std::uint32_t>{2u});
}

TEST(HappeningHistory, LimitZeroRecordsNothingOnAFreshHistoryAndRestartsALongerOne) {
  const Bytes fresh = history::NewHistory();
  auto none = history::AddToHistory(&fresh, 0, Make(1, history::kActionAdded, 1));
  EXPECT_FALSE(none.recorded);

  const Bytes longer = history::AddToHistory(&fresh, 1000, Make(1, history::kActionAdded, 1)).bytes;
  // The history is started anew and the happening goes on top of it, so the counters are 2 and 1.
  // Continuing the longer history would have given 3.
  auto restarted = history::AddToHistory(&longer, 0, Make(1, history::kActionChanged, 1));
  EXPECT_TRUE(restarted.recorded);
  EXPECT_TRUE(restarted.restarted);
  EXPECT_EQ(restarted.bytes.size(), 44u);
  EXPECT_EQ(Counters(restarted.bytes), (std::vector<std::uint32_t>{2u, 1u}));

  // A file without any history gets a new one under the happening.
  auto missing = history::AddToHistory(nullptr, 1000, Make(1, history::kActionAdded, 1));
  // A null history is treated like a restart: a new one of 22 bytes with counter 1, and the
  // happening above it with counter 2.
  EXPECT_TRUE(missing.restarted);
  EXPECT_EQ(missing.bytes.size(), 44u);
  EXPECT_EQ(missing.counter, 2u);
}

TEST(HappeningHistory, EverySizeFaultIsDamageAndNothingIsReadOutsideTheHistory) {
  Bytes good = history::NewHistory();
  // The newest happening fills bytes 0 to 25, with its sizes at 4 and 22 and its text at 18 to 21.
  // The older one starts at 26 and has its leading size at 30. The faults below are placed by
  // these offsets.
  good = history::AddToHistory(&good, 1000, Make(7, history::kActionAdded, 3, "abc")).bytes;  // 26 + 22
  ASSERT_EQ(good.size(), 48u);
  struct Case {
    const char* what;
    Bytes bytes;
  };
  // Works on a copy, so each case has exactly one altered size.
  auto with = [&](std::size_t at, std::uint32_t v) {
    Bytes b = good;
    PutU32(b, at, v);
    return b;
  };
  Bytes noTerminator = good;
  noTerminator[21] = 'x';
  const Case cases[] = {
      {"empty", {}},
      {"shorter than one happening", Bytes(good.begin(), good.begin() + 10)},
      {"cut inside the second", Bytes(good.begin(), good.end() - 3)},
      {"leading size zero", with(4, 0)},
      {"leading size past the end", with(4, 1000)},
      {"leading size huge", with(4, 0xFFFFFFF0u)},
      {"leading size below a happening", with(4, 8)},
      {"trailing size disagrees", with(22, 28)},
      {"second's sizes disagree", with(30, 24)},
      {"string id without its zero", noTerminator},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const long n = long(c.bytes.size());
    const unsigned char* p = c.bytes.data();
    short code = CodeOf([&] {
      long at = 0;
      while (at < n) at = history::ReadHappening(p, at, n, true, nullptr);
    });
    // The loop above does not run at all for an empty history, so that case has to be reported by
    // NewestCounter.
    if (!code) code = CodeOf([&] { history::NewestCounter(p, n); });
    EXPECT_EQ(code, history::kErrDamagedHistory);
    if (n > 0) {
      // Starting at the end makes the walk go backward through the whole history, so it meets the
      // trailing sizes first.
      EXPECT_EQ(CodeOf([&] { history::WalkNewer(p, n, n, [](const Happening&) {}); }), history::kErrDamagedHistory);
    }
    // Recording over it, cutting it and searching it fail the same way
    // wherever they meet the fault.
    const short add = CodeOf([&] { history::AddToHistory(&c.bytes, 30, Make(1, 1, 1)); });
    EXPECT_TRUE(add == 0 || add == history::kErrDamagedHistory) << add;
    // No happening here has this counter, so the search cannot end early on a match.
    const short find = CodeOf([&] { history::FindCounter(p, n, 0xABCDEF); });
    EXPECT_TRUE(find == 0 || find == history::kErrDamagedHistory) << find;
  }
  EXPECT_EQ(CodeOf([&] { history::HappenSize(good.data(), 48, 48, true); }), history::kErrDamagedHistory);
  EXPECT_EQ(CodeOf([&] { history::HappenSize(good.data(), 2, 48, false); }), history::kErrDamagedHistory);
  // Read backward from 40, the size would be taken from bytes 36 to 39. Those are the tag and
  // action of the older happening, both zero, and zero is no valid size. The two calls before it
  // fail for want of room: nothing follows offset 48, and fewer than four bytes precede offset 2.
  EXPECT_EQ(CodeOf([&] { history::HappenSize(good.data(), 40, 48, false); }), history::kErrDamagedHistory);
}

TEST(HappeningHistory, TheNewerHappeningsAreFoundAndWalkedOldestFirst) {
  Bytes h = history::NewHistory();
  for (std::int32_t id = 10; id < 15; ++id)
    h = history::AddToHistory(&h, 1000, Make(3, history::kActionChanged, id, id % 2 ? "odd" : nullptr)).bytes;
  // Counters 6 (id 14) down to 1 (the new history).
  const long n = long(h.size());
  // An offset of 0 is a proper find, the newest happening, which is why a missing counter is
  // reported as -1.
  EXPECT_EQ(history::FindCounter(h.data(), n, 6), 0);
  EXPECT_EQ(history::FindCounter(h.data(), n, 99), -1);
  const long at = history::FindCounter(h.data(), n, 3);  // id 11 was counter 3
  ASSERT_GT(at, 0);
  std::vector<std::int32_t> ids;
  std::vector<std::uint32_t> counters;
  history::WalkNewer(h.data(), at, n, [&](const Happening& e) {
    ids.push_back(e.id);
    counters.push_back(e.counter);
  });
  // Counter 3 lies at offset 70, behind 22 + 26 + 22 bytes. The happening at the starting offset
  // is itself left out, so the walk begins with counter 4. The odd ids carry a text, so the steps
  // differ in length and must follow the stored sizes.
  EXPECT_EQ(ids, (std::vector<std::int32_t>{12, 13, 14}));
  EXPECT_EQ(counters, (std::vector<std::uint32_t>{4, 5, 6}));
}

}  // namespace happening_history_test
