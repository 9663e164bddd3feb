// Sorting pointer arrays and file-reference arrays.

#include "util/find/Sorting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/text/Utf8.h"
#include "util/files/FileRef.h"
#include "util/find/MatchTests.h"
#include "util/services/WaiterService.h"

namespace sorting_test {

// Exercises insertion into a sorted list, three sorts of pointer arrays, the radix sort of plain
// values and the sort of file records. The pointer sorts receive a comparison function that gets
// two item pointers and answers below, at or above zero. The arrays store addresses of values that
// the tests own, so those values must stay in place while an array is used. Progress goes to a
// global waiter: one version records the stages, another throws from inside the sort to imitate a
// cancel. Each test that installs a waiter removes it again, since the waiter is a local object.
int CompareInts(void* a, void* b, void*) {
  const long x = *static_cast<long*>(a);
  const long y = *static_cast<long*>(b);
  return x < y ? -1 : x > y ? 1 : 0;
}

// The last argument makes the comparison ignore case, so "adams" comes before "Emma" although
// capitals have lower character codes.
int CompareNames(void* a, void* b, void*) {
  return CompareCStrings(static_cast<const char*>(a), static_cast<const char*>(b), true);
}

// Array positions count from 1. Each item is dereferenced, so the array must hold no null item.
std::vector<long> Values(CVoidPtrArray& array) {
  std::vector<long> out;
  for (long i = 1; i <= array.GetNumItems(); ++i) out.push_back(*static_cast<long*>(array.NthItem(i)));
  return out;
}

class RecordingWaiter : public CWaiterService {
 public:
  void SetStage(long level, long position, long maximum) override { stages.push_back({level, position, maximum}); }
  std::vector<std::vector<long>> stages;
};

TEST(Sorting, InsertIntoSortedListPlacesEachValueAndEqualOnesBefore) {
  struct Case {
    long value;
    std::vector<long> result;
    long placedAt;  // where the inserted item itself stands
  };
  const Case cases[] = {
      {4, {1, 3, 4, 5}, 3},
      {0, {0, 1, 3, 5}, 1},
      {3, {1, 3, 3, 5}, 2},
      {9, {1, 3, 5, 9}, 4},
  };
  for (const Case& c : cases) {
    long items[] = {1, 3, 5};
    CVoidPtrArray array(4);
    // The loop variable has to be a reference. With a copy, the array would hold the address of a
    // variable that ends with each turn.
    for (long& v : items) array.Add(&v);
    long value = c.value;
    InsertIntoSortedList(&value, &array, CompareInts, nullptr, true);
    EXPECT_EQ(Values(array), c.result) << "inserting " << c.value;
    // The two 3s look alike in the value list, so only the address tells them apart: the new one
    // stands at 2 and the old one has moved to 3.
    EXPECT_EQ(array.NthItem(c.placedAt), &value) << "inserting " << c.value;
  }
}

TEST(Sorting, InsertIntoSortedListKeepsAnyArraySortedEitherWay) {
  std::mt19937 random(22);
  for (const bool ascending : {true, false}) {
    for (int size = 0; size <= 200; ++size) {
      // Gets its full size at once and never grows, because the array keeps pointers into it. The
      // extra last element is the value to insert.
      std::vector<long> values(std::size_t(size) + 1);
      // Only 50 different values exist, so the longer lists are bound to contain equal ones.
      for (long& v : values) v = long(random() % 50);
      std::vector<long> start(values.begin(), values.end() - 1);
      std::sort(start.begin(), start.end());
      if (!ascending) std::reverse(start.begin(), start.end());
      std::copy(start.begin(), start.end(), values.begin());
      CVoidPtrArray array(16);
      for (int i = 0; i < size; ++i) array.Add(&values[std::size_t(i)]);
      InsertIntoSortedList(&values.back(), &array, CompareInts, nullptr, ascending);
      std::vector<long> after = Values(array);
      ASSERT_EQ(after.size(), std::size_t(size) + 1);
      if (ascending) {
        ASSERT_TRUE(std::is_sorted(after.begin(), after.end())) << "size " << size;
      } else {
        // A descending list read backwards must be ascending, with equal neighbours allowed.
        ASSERT_TRUE(std::is_sorted(after.rbegin(), after.rend())) << "size " << size;
      }
    }
  }
}

TEST(Sorting, NullItemMetWhileSearchingEndsTheInsertion) {
  long a = 1;
  long c = 5;
  long value = 4;
  CVoidPtrArray array(4);
  array.Add(&a);
  array.Add(nullptr);
  array.Add(&c);
  // For 4 the search has to look beyond 1 and meets the null item. The insertion is then given up,
  // and the count stays at 3.
  InsertIntoSortedList(&value, &array, CompareInts, nullptr, true);
  EXPECT_EQ(array.GetNumItems(), 3);
}

TEST(Sorting, BothSortsOrderNamesInCollationOrderAndSayWhetherAnythingMoved) {
  const char* names[] = {"Wilson", "\xC3\xA9mile", "adams", "Zed", "Emma", "f"};
  // The three sorts share one signature, so the same checks run on each.
  for (auto sort : {SortIt, SortItTurbo, SortItMerge}) {
    CVoidPtrArray array(8);
    for (const char* n : names) array.Add(const_cast<char*>(n));
    EXPECT_TRUE(sort(&array, CompareNames, nullptr, true));
    std::vector<std::string> got;
    for (long i = 1; i <= array.GetNumItems(); ++i) got.emplace_back(static_cast<const char*>(array.NthItem(i)));
    // Character by character: "é" sorts after "e" and before "f".
    EXPECT_EQ(got, (std::vector<std::string>{"adams", "Emma", "\xC3\xA9mile", "f", "Wilson", "Zed"}));
    // The array is already in order from the first call, so the result must now be false.
    // Reversing the direction moves items again and gives true.
    EXPECT_FALSE(sort(&array, CompareNames, nullptr, true)) << "a sorted array does not change";
    EXPECT_TRUE(sort(&array, CompareNames, nullptr, false));
    EXPECT_EQ(std::string(static_cast<const char*>(array.NthItem(1))), "Zed");
  }
}

TEST(Sorting, SortsReportTheirStagesToTheWaiter) {
  RecordingWaiter waiter;
  SetWaiterService(&waiter);
  long values[] = {3, 1, 2};
  CVoidPtrArray array(4);
  for (long& v : values) array.Add(&v);
  SortIt(&array, CompareInts, nullptr, true);
  // Level 0 reports the place being filled and level 1 the item being compared with it. For three
  // items, place 1 is compared with items 2 and 3, and place 2 with item 3. The last place needs
  // no pass of its own.
  EXPECT_EQ(waiter.stages, (std::vector<std::vector<long>>{{0, 1, 3}, {1, 2, 3}, {1, 3, 3}, {0, 2, 3}, {1, 3, 3}}));
  EXPECT_EQ(Values(array), (std::vector<long>{1, 2, 3}));
  waiter.stages.clear();
  long more[] = {2, 1};
  CVoidPtrArray other(4);
  for (long& v : more) other.Add(&v);
  SortItTurbo(&other, CompareInts, nullptr, true);
  EXPECT_EQ(waiter.stages, (std::vector<std::vector<long>>{{0, 0, 2}, {0, 1, 2}}));
  SetWaiterService(nullptr);
}

// Values with many equal keys: the order of equal ones shows whether a
// sort kept it.
int CompareTens(void* a, void* b, void*) {
  // Values with the same tens are equal: 12 and 17 both give 1 and compare as 0. Values below 80
  // thus make only eight different keys.
  const long x = *static_cast<long*>(a) / 10;
  const long y = *static_cast<long*>(b) / 10;
  return x < y ? -1 : x > y ? 1 : 0;
}

TEST(Sorting, TheMergeSortOrdersExactlyAsTheSelectionSortDoes) {
  std::mt19937 random(49);
  for (const bool ascending : {true, false}) {
    // Covers nothing to sort, a single item, and sizes just past a power of two such as 17 and
    // 513, where the last run is left short.
    for (const int size : {0, 1, 2, 3, 7, 16, 17, 100, 513}) {
      std::vector<long> values(static_cast<std::size_t>(size));
      for (long& v : values) v = long(random() % 80);
      // Both arrays hold the same addresses in the same order, so comparing pointers afterwards
      // also shows where items with equal keys ended up.
      CVoidPtrArray bySelection(16), byMerge(16);
      for (long& v : values) {
        bySelection.Add(&v);
        byMerge.Add(&v);
      }
      const bool movedBySelection = SortIt(&bySelection, CompareTens, nullptr, ascending);
      const bool movedByMerge = SortItMerge(&byMerge, CompareTens, nullptr, ascending);
      EXPECT_EQ(movedByMerge, movedBySelection) << "size " << size;
      for (long i = 1; i <= size; ++i)
        ASSERT_EQ(byMerge.NthItem(i), bySelection.NthItem(i)) << "size " << size << ", item " << i
                                                               << (ascending ? " ascending" : " descending");
    }
  }
}

// Cancels when the sort reports its second pass.
class CancellingWaiter : public CWaiterService {
 public:
  void SetStage(long level, long position, long maximum) override {
    stages.push_back({level, position, maximum});
    // The stage is recorded before the throw, so the cancelled pass still appears in the list.
    if (position == 2) throw std::runtime_error("cancelled");
  }
  std::vector<std::vector<long>> stages;
};

TEST(Sorting, TheMergeSortReportsEachPassAndACancelLeavesTheArrayAsItWas) {
  CancellingWaiter waiter;
  SetWaiterService(&waiter);
  long values[] = {5, 4, 3, 2, 1};
  CVoidPtrArray array(8);
  for (long& v : values) array.Add(&v);
  EXPECT_THROW(SortItMerge(&array, CompareInts, nullptr, true), std::runtime_error);
  SetWaiterService(nullptr);
  // Five items take three passes (runs of 1, 2 and 4).
  EXPECT_EQ(waiter.stages, (std::vector<std::vector<long>>{{0, 1, 3}, {0, 2, 3}}));
  // The first pass, which pairs 5 with 4 and 3 with 2, was over when the second one was cancelled.
  // None of its work may show in the array.
  EXPECT_EQ(Values(array), (std::vector<long>{5, 4, 3, 2, 1}));
  EXPECT_TRUE(SortItMerge(&array, CompareInts, nullptr, true));
  EXPECT_EQ(Values(array), (std::vector<long>{1, 2, 3, 4, 5}));
}

// Keys of two words drawn so that some bits vary and others never do, and
// many keys are equal: the radix sort must order as a stable sort of the
// keys does, and a cancel must leave the values as they were.
TEST(Sorting, TheRadixSortOrdersAsAStableSortOfTheKeysDoes) {
  struct Value {
    std::uint64_t key[2];
    // The original index. It is no part of the key, so it reveals the order that equal keys were
    // left in.
    int place;
  };
  const auto word = [](const Value& v, std::size_t w) { return v.key[w]; };
  std::mt19937_64 random(95);
  struct Case {
    const char* what;
    std::uint64_t high, low;  // the bits that vary in each word
    std::size_t words;
  };
  const Case cases[] = {
      {"one word, every bit", ~0ULL, 0, 1},
      {"one word, a few low bits", 0, 0, 1},
      {"two words, the top bits only", 0xF000000000000000ULL, 0xF000000000000000ULL, 2},
      {"two words, scattered bits", 0x8000000100000401ULL, 0x0000F0000000000FULL, 2},
  };
  for (const Case& c : cases) {
    for (const std::size_t size : {0, 1, 2, 3, 100, 5000}) {
      SCOPED_TRACE(std::string(c.what) + ", " + std::to_string(size) + " values");
      std::vector<Value> values(size);
      for (std::size_t i = 0; i < size; ++i) {
        // With one word and no high mask, the keys run from 0 to 6, so thousands of values share
        // seven keys. The next line moves that small number into the first word, as the second one
        // is not read then.
        const std::uint64_t low = c.words == 1 && c.high == 0 ? random() % 7 : random() & c.low;
        values[i] = {{random() & c.high, low}, int(i)};
        if (c.words == 1) values[i].key[0] = c.high ? values[i].key[0] : low;
      }
      std::vector<Value> expected = values;
      // The reference order: the first word decides, and the second only when the first is equal.
      std::stable_sort(expected.begin(), expected.end(), [&](const Value& a, const Value& b) {
        for (std::size_t w = 0; w < c.words; ++w)
          if (a.key[w] != b.key[w]) return a.key[w] < b.key[w];
        return false;
      });
      SortValuesRadix(&values, c.words, word);
      ASSERT_EQ(values.size(), expected.size());
      for (std::size_t i = 0; i < size; ++i) ASSERT_EQ(values[i].place, expected[i].place) << "at " << i;
    }
  }
  CancellingWaiter waiter;
  SetWaiterService(&waiter);
  std::vector<Value> values;
  for (int i = 0; i < 100; ++i) values.push_back({{random(), 0}, i});
  const std::vector<Value> before = values;
  EXPECT_THROW(SortValuesRadix(&values, 1, word), std::runtime_error);
  SetWaiterService(nullptr);
  // A word of random bits takes all six passes.
  EXPECT_EQ(waiter.stages, (std::vector<std::vector<long>>{{0, 1, 6}, {0, 2, 6}}));
  for (std::size_t i = 0; i < values.size(); ++i) EXPECT_EQ(values[i].place, before[i].place);
}

// The type travels along with the reference, so the test can see that whole records are moved.
struct FileAndKind {
  FileRef ref;
  OSType type = 0;
};

TEST(Sorting, FileReferencesSortByNameWithEmptyNamesFirst) {
  CArray array(sizeof(FileAndKind), 4);
  for (const char* name : {"notes.txt", "", "Alpha.cus", "beta.cus"}) {
    FileAndKind item;
    plat::SetPString(item.ref.name, name, 31);
    item.type = FourCC("TEXT");
    array.Add(&item);
  }
  SortFileAndTypes(&array);
  std::vector<std::string> got;
  for (long i = 1; i <= array.GetNumItems(); ++i) {
    FileAndKind item;
    array.GetArrayItem(&item, i);
    // The name is a Pascal string: byte 0 holds the length and the text starts at byte 1. An empty
    // name gives length 0 and an empty string.
    got.emplace_back(reinterpret_cast<const char*>(item.ref.name + 1), item.ref.name[0]);
    EXPECT_EQ(item.type, FourCC("TEXT"));
  }
  EXPECT_EQ(got, (std::vector<std::string>{"", "Alpha.cus", "beta.cus", "notes.txt"}));
  // The global list pointer must be null again after the sort, so that it does not outlive the
  // array.
  EXPECT_EQ(gFileRefSortList, nullptr);
}

}  // namespace sorting_test
