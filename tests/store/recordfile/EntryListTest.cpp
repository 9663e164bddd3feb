#include "store/recordfile/EntryList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace entry_list_test {

RecordIndex Entry(std::int32_t id) { return {.recordID = id, .recordType = 1, .offset = id * 10, .length = 10}; }

std::vector<RecordIndex> Contents(const recfile::EntryList& list) {
  std::vector<RecordIndex> out;
  list.ForEach([&out](const RecordIndex& e) { out.push_back(e); });
  return out;
}

// Checks every way of reading the list against the plain vector it models.
void ExpectSame(const recfile::EntryList& list, const std::vector<RecordIndex>& model, const char* what) {
  ASSERT_EQ(list.size(), model.size()) << what;
  EXPECT_EQ(Contents(list), model) << what;
  EXPECT_TRUE(std::equal(list.begin(), list.end(), model.begin(), model.end())) << what;
  // Positions read out of order, as a binary search does.
  for (std::size_t i = model.size(); i-- > 0;)
    if (!(list[i] == model[i])) {
      ADD_FAILURE() << what << ": position " << i;
      return;
    }
  if (!model.empty()) {
    EXPECT_EQ(list.front(), model.front()) << what;
    EXPECT_EQ(list.back(), model.back()) << what;
  }
}

// Every change, on lists of a few entries up to many chunks, kept equal to
// a vector that does the same.
TEST(EntryList, ChangesMatchAPlainVector) {
  struct Case {
    const char* what;
    int size;
  };
  const Case cases[] = {{"empty", 0}, {"one", 1}, {"one chunk", 300}, {"many chunks", 5000}};
  for (const Case& c : cases) {
    recfile::EntryList list;
    std::vector<RecordIndex> model;
    for (int i = 0; i < c.size; ++i) {
      list.push_back(Entry(i));
      model.push_back(Entry(i));
    }
    ExpectSame(list, model, c.what);
    std::uint32_t x = 12345;
    auto next = [&x](std::size_t bound) {
      x = x * 1664525u + 1013904223u;
      return bound ? std::size_t(x >> 8) % bound : 0;
    };
    std::int32_t fresh = 1000000;
    for (int step = 0; step < 3000; ++step) {
      const std::size_t n = model.size();
      switch (next(6)) {
        case 0: {
          const std::size_t at = next(n + 1);
          list.insert(at, Entry(++fresh));
          model.insert(model.begin() + std::ptrdiff_t(at), Entry(fresh));
          break;
        }
        case 1:
          if (n) {
            const std::size_t at = next(n);
            list.erase(at);
            model.erase(model.begin() + std::ptrdiff_t(at));
          }
          break;
        case 2:
          if (n) {
            const std::size_t from = next(n), to = next(n);
            list.Move(from, to);
            const RecordIndex moving = model[from];
            model.erase(model.begin() + std::ptrdiff_t(from));
            model.insert(model.begin() + std::ptrdiff_t(to), moving);
          }
          break;
        case 3:
          if (n) {
            const std::size_t first = next(n), last = first + next(std::min<std::size_t>(n - first, 1500) + 1);
            list.MoveToEnd(first, last);
            std::rotate(model.begin() + std::ptrdiff_t(first), model.begin() + std::ptrdiff_t(last), model.end());
            const std::size_t count = last - first, to = next(n - count + 1);
            list.MoveFromEnd(count, to);
            std::rotate(model.begin() + std::ptrdiff_t(to), model.end() - std::ptrdiff_t(count), model.end());
          }
          break;
        case 4:
          list.push_back(Entry(++fresh));
          model.push_back(Entry(fresh));
          break;
        default:
          if (n) {
            const std::size_t at = next(n);
            list[at].length = std::int32_t(step);
            model[at].length = std::int32_t(step);
          }
      }
      if (step % 97 == 0) ExpectSame(list, model, c.what);
    }
    ExpectSame(list, model, c.what);
    list.clear();
    EXPECT_TRUE(list.empty()) << c.what;
    EXPECT_EQ(list.begin(), list.end()) << c.what;
  }
}

// Searches by offset, through the list's iterators and through its own
// search by chunks, agree with a search of a plain vector: over chunks of
// uneven sizes, with offsets repeated (empty blocks share one), and with a
// limit short of the end (an entry still being placed lies behind it).
TEST(EntryList, BinarySearchFindsEachOffset) {
  recfile::EntryList list;
  std::vector<RecordIndex> model;
  for (int i = 0; i < 3000; ++i) {
    RecordIndex e = Entry(i);
    if (i % 5 == 0) e.offset = Entry(i - 1).offset;
    list.push_back(e);
    model.push_back(e);
  }
  // Uneven chunks: some emptied in part, one split.
  for (std::size_t at : {2900u, 1500u, 1499u, 700u, 10u}) {
    list.erase(at);
    model.erase(model.begin() + std::ptrdiff_t(at));
  }
  const RecordIndex repeated = model[800];
  for (int k = 0; k < 400; ++k) {
    list.insert(800, repeated);
    model.insert(model.begin() + 800, repeated);
  }
  auto byOffset = [](const RecordIndex& e, std::int32_t offset) { return e.offset < offset; };
  for (std::size_t limit : {model.size(), model.size() - 1, std::size_t(1000), std::size_t(0)}) {
    for (std::int32_t offset = -5; offset <= 30005; offset += 3) {
      const auto expected = std::lower_bound(model.begin(), model.begin() + std::ptrdiff_t(limit), offset, byOffset);
      ASSERT_EQ(list.LowerBoundOffset(offset, limit), std::size_t(expected - model.begin()))
          << "offset " << offset << ", limit " << limit;
    }
  }
  for (std::int32_t offset = 0; offset < 30000; offset += 70) {
    const auto at = std::lower_bound(list.begin(), list.end(), offset, byOffset);
    EXPECT_EQ(at - list.begin(), std::lower_bound(model.begin(), model.end(), offset, byOffset) - model.begin());
  }
}

}  // namespace entry_list_test
