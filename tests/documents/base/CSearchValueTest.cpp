// A report cell combines the numbers it is given by its column's
// calculation, and remembers whether anything was given at all.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "documents/base/CSearchValue.h"
#include "util/dates/DateTime.h"

namespace c_search_value_test {

// Builds a cell with fixed keys, so that the tests of numbers differ only in the calculation.
CSearchValue NumberCell(OSType calc) {
  CSearchValue cell;
  cell.SetDef(FourCC("1Mem"), FourCC("2MDr"), kSearchTypeNumber, calc);
  return cell;
}

TEST(SearchValueTest, NumbersCombineByTheColumnsCalculation) {
  struct Case {
    OSType calc;
    std::vector<double> values;
    double expected;
  };
  // Single keeps the last value given, 8; the average of 2, 4 and 9 is 15 / 3 = 5. An unknown
  // calculation yields 0, yet the cell still counts as set.
  const Case cases[] = {
      {kCalcSingle, {3, -1, 8}, 8},  {kCalcTotal, {3, -1, 8}, 10},  {kCalcAverage, {2, 4, 9}, 5},
      {kCalcLowest, {3, -1, 8}, -1}, {kCalcHighest, {3, -1, 8}, 8}, {FourCC("what"), {3, 4}, 0},
  };
  for (const Case& c : cases) {
    CSearchValue cell = NumberCell(c.calc);
    for (double v : c.values) cell.SetNumValue(v);
    // On failure this prints the four bytes of the calculation code as text, in the order they lie
    // in memory.
    EXPECT_DOUBLE_EQ(cell.GetNumValue(), c.expected) << std::string(reinterpret_cast<const char*>(&c.calc), 4);
    EXPECT_TRUE(cell.GetValueSet());
  }
}

TEST(SearchValueTest, AResetStartsTheCalculationAgain) {
  CSearchValue average = NumberCell(kCalcAverage);
  for (double v : {2.0, 4.0, 9.0}) average.SetNumValue(v);
  average.ResetValue();
  EXPECT_FALSE(average.GetValueSet());
  // A sum or count left over from before would show here: (15 + 7) / 4 gives 5.5 instead of 7.
  average.SetNumValue(7);
  EXPECT_DOUBLE_EQ(average.GetNumValue(), 7);

  // A lowest over values all above zero must not keep the reset's 0.
  CSearchValue lowest = NumberCell(kCalcLowest);
  // A negative value goes in first, so a minimum that survived the reset would also beat 6 and 3.
  lowest.SetNumValue(-4);
  lowest.ResetValue();
  for (double v : {6.0, 3.0}) lowest.SetNumValue(v);
  EXPECT_DOUBLE_EQ(lowest.GetNumValue(), 3);
}

TEST(SearchValueTest, DefaultsAndTheSetFlag) {
  // Fixes the time at half past two in the afternoon; the date expected below is midnight, so the
  // time of day must be dropped.
  SetDateTimeSource([] { return LongDateToSeconds(2026, 3, 10, 14, 30, 0); });
  CSearchValue cell;
  EXPECT_FALSE(cell.GetValueSet());
  EXPECT_EQ(cell.GetBoolValue(), 1) << "a boolean starts true";
  EXPECT_EQ(cell.GetDateValue(), LongDateToSeconds(2026, 3, 10, 0, 0, 0)) << "a date starts at today";
  EXPECT_EQ(cell.GetCalcType(), kCalcSingle);

  cell.SetTextValue("Leeds");
  cell.AppendTextValue(" LS1");
  EXPECT_STREQ(static_cast<const char*>(cell.GetTextValue()), "Leeds LS1");
  EXPECT_TRUE(cell.GetValueSet());
  // New keys name other data: what was set no longer counts.
  cell.SetDef(FourCC("1CAd"), FourCC("2Twn"), kSearchTypeText, kCalcSingle);
  EXPECT_FALSE(cell.GetValueSet());
  cell.SetBoolValue(0);
  EXPECT_TRUE(cell.GetValueSet());
  // The source is shared by the whole program, so the fixed time is taken out again before other
  // tests run.
  SetDateTimeSource({});
}

// Two lines with the same keys and calculation match even if one holds text and the other a
// number. A different calculation is enough to part them.
TEST(SearchValueTest, LinesMeetInACellRegardlessOfValueType) {
  CSearchLine text, number, other;
  text.SetDef(FourCC("1Mem"), FourCC("2MDr"), kSearchTypeText, kCalcTotal);
  number.SetDef(FourCC("1Mem"), FourCC("2MDr"), kSearchTypeNumber, kCalcTotal);
  other.SetDef(FourCC("1Mem"), FourCC("2MDr"), kSearchTypeNumber, kCalcAverage);
  EXPECT_TRUE(text.SameFiltersAs(number));
  EXPECT_FALSE(number.SameFiltersAs(other));
  EXPECT_TRUE(IsPropFilt2(FourCC("SIZE")));
  EXPECT_FALSE(IsPropFilt2(FourCC("2Twn")));
}

}  // namespace c_search_value_test
