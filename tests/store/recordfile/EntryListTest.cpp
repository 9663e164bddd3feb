#include "store/recordfile/EntryList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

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

// Searches by offset go through the list's iterators.
TEST(EntryList, BinarySearchFindsEachOffset) {
  recfile::EntryList list;
  for (int i = 0; i < 3000; ++i) list.push_back(Entry(i));
  for (int i = 0; i < 3000; i += 7) {
    const auto at = std::lower_bound(list.begin(), list.end(), i * 10,
                                     [](const RecordIndex& e, std::int32_t offset) { return e.offset < offset; });
    ASSERT_NE(at, list.end());
    EXPECT_EQ(at->recordID, i);
    EXPECT_EQ(at - list.begin(), i);
  }
}

}  // namespace
