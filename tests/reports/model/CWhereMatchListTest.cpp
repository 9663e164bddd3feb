// The conditions of a report as one customer's objects fill them: groups
// joined by "or", tests on the found value against the line's value, and
// report rows with a cell per column.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "documents/links/CCustHotLinks.h"
#include "reports/model/CReportRow.h"
#include "reports/model/CSearchForList.h"
#include "reports/model/CSearchWhereList.h"
#include "reports/model/CWhereMatchList.h"

namespace c_where_match_list_test {

constexpr OSType kTown = FourCC("2Twn");
constexpr OSType kText = FourCC("2MTx");

// A text condition "contains `text`" of a kind, joined to the next line by
// `op`.
CSearchWhereLine* TextLine(OSType kind, OSType field, const char* text, short test = 1, unsigned short op = kWhereAnd) {
  // Makes a new line on every call, so each list entry can be changed later without touching
  // another.
  auto* line = new CSearchWhereLine;
  line->SetDef(kind, field, kSearchTypeText, kCalcSingle);
  // On a condition line this is the text to compare with. On a line of a match list the method of
  // the same name supplies the found text instead.
  line->SetTextValue(text);
  line->SetTest(test);
  // The operator describes the join to the following line, so whatever the last line of a list
  // carries has nothing to act on.
  line->SetOperator(op);
  return line;
}

TEST(WhereMatchListTest, OrBindsCloserThanAnd) {
  // (A or B) and C, each line testing one memo text of its own.
  CSearchWhereList where;
  where.Append(TextLine(kReportMemo, FourCC("2MTa"), "a", 1, kWhereOr));
  where.Append(TextLine(kReportMemo, FourCC("2MTb"), "b"));
  where.Append(TextLine(kReportMemo, FourCC("2MTc"), "c"));
  struct Case {
    const char* a;
    const char* b;
    const char* c;
    bool expected;
  };
  // The row a, b, x tells the two readings apart: (A or B) and C is false because C fails, while A
  // or (B and C) would be true through A alone.
  const Case cases[] = {
      {"x", "x", "c", false}, {"x", "b", "c", true},  {"a", "x", "c", true},
      {"a", "b", "x", false}, {"x", "x", "x", false},
  };
  for (const Case& c : cases) {
    // Built anew for each row so that no found value is carried over. Its lines count from 1 in
    // the order of the conditions.
    CWhereMatchList match(where);
    match.GetLine(1)->SetTextValue(c.a);
    match.GetLine(2)->SetTextValue(c.b);
    match.GetLine(3)->SetTextValue(c.c);
    EXPECT_EQ(match.DoesMatch(), c.expected) << c.a << c.b << c.c;
  }
}

// Two lines joined by "and", the second carrying an "or" with nothing after it. If that "or"
// counted, Leeds alone would satisfy the report even though "visit" does not contain "call".
TEST(WhereMatchListTest, AnOrOnTheLastLineJoinsNothing) {
  CSearchWhereList where;
  where.Append(TextLine(kReportAddress, kTown, "Leeds"));
  where.Append(TextLine(kReportMemo, kText, "call", 1, kWhereOr));
  CWhereMatchList match(where);
  EXPECT_FALSE(match.ContainsOrs());
  match.GetLine(1)->SetTextValue("Leeds");
  match.GetLine(2)->SetTextValue("visit");
  EXPECT_FALSE(match.DoesMatch()) << "both lines must hold";
  where.GetLine(1)->SetOperator(kWhereOr);
  EXPECT_TRUE(CWhereMatchList(where).ContainsOrs());
}

TEST(WhereMatchListTest, AKindTestsOnlyItsOwnLines) {
  // (town or memo) and memo2: asked for addresses only, the second group
  // has no address line and holds; the first holds only by its town.
  CSearchWhereList where;
  where.Append(TextLine(kReportAddress, kTown, "Leeds", 1, kWhereOr));
  where.Append(TextLine(kReportMemo, kText, "call"));
  where.Append(TextLine(kReportMemo, FourCC("2MOb"), "price"));
  CWhereMatchList match(where);
  // The memo condition holds from the start, so the town alone decides the answers for addresses:
  // false with York, true with Leeds.
  match.GetLine(2)->SetTextValue("call back");
  match.GetLine(1)->SetTextValue("York");
  EXPECT_FALSE(match.DoesMatchFilt1(kReportAddress)) << "a memo line does not stand in for the town";
  match.GetLine(1)->SetTextValue("Leeds");
  EXPECT_TRUE(match.DoesMatchFilt1(kReportAddress));
  // The first group holds for memos through "call back", but the second group has a memo line
  // without a found value, and every group with lines of that kind must hold.
  EXPECT_FALSE(match.DoesMatchFilt1(kReportMemo)) << "the price line got no value";
  EXPECT_TRUE(match.ContainsFilt1(kReportMemo));
  EXPECT_FALSE(match.ContainsFilt1(kReportQuote));

  // A reset forgets only that kind's found values.
  match.GetLine(3)->SetTextValue("price list");
  match.ResetMatch(kReportMemo);
  EXPECT_FALSE(match.GetLine(2)->GetValueSet());
  EXPECT_TRUE(match.GetLine(1)->GetValueSet());
}

// Letter case is ignored: "abc" equals "ABC" and "OIL" is found in "boiler". An empty comparison
// separates the tests, since test 1 refuses "abc" against it, test 3 accepts, and test 2 accepts
// only the empty one of the two texts tried.
TEST(WhereMatchListTest, TestsOnTheFoundValue) {
  struct Case {
    short type;
    short test;
    const char* comparison;
    // Null and "" are different cases. With null the setter is never called and the value stays
    // unset, which satisfies test 7 but neither 2 nor 6; "" is a found value that happens to be
    // empty.
    const char* found;  // null: the object gave no value
    bool expected;
  };
  const Case cases[] = {
      {kSearchTypeText, 7, "x", nullptr, true},    {kSearchTypeText, 2, "x", nullptr, false},
      {kSearchTypeText, 6, "x", nullptr, false},   {kSearchTypeText, 1, "", "abc", false},
      {kSearchTypeText, 3, "", "abc", true},       {kSearchTypeText, 2, "", "", true},
      {kSearchTypeText, 2, "", "a", false},        {kSearchTypeText, 2, "abc", "ABC", true},
      {kSearchTypeText, 3, "a", "ABC", true},      {kSearchTypeText, 3, "abcd", "ABC", false},
      {kSearchTypeText, 1, "OIL", "boiler", true}, {kSearchTypeText, 6, "oil", "boiler", false},
      {kSearchTypeText, 4, "b", "Apple", true},    {kSearchTypeText, 5, "b", "Apple", false},
  };
  for (const Case& c : cases) {
    CSearchWhereLine line;
    line.SetDef(kReportMemo, kText, c.type, kCalcSingle);
    line.SetTextValue(c.comparison);
    line.SetTest(c.test);
    // Made only after the line has its type, comparison and test, because the match takes its
    // condition from the line.
    CMatchValue match(line);
    if (c.found) match.SetTextValue(c.found);
    EXPECT_EQ(match.DoesMatch(), c.expected) << c.test << " '" << c.comparison << "' " << (c.found ? c.found : "-");
  }
}

TEST(WhereMatchListTest, NumbersBooleansAndDates) {
  struct Case {
    short type;
    short test;
    // One column of doubles serves all types. The line gets it as number, boolean and date alike,
    // and the type set in SetDef selects which of them is compared.
    double comparison;
    double found;
    bool expected;
  };
  // Booleans have no order: test 4 holds for the number 4 against 5 but not for a found 0 against
  // 1.
  const Case cases[] = {
      {kSearchTypeNumber, 2, 5, 5, true},   {kSearchTypeNumber, 4, 5, 4, true},  {kSearchTypeNumber, 5, 5, 4, false},
      {kSearchTypeNumber, 1, 5, 5, false},  {kSearchTypeBool, 2, 1, 1, true},    {kSearchTypeBool, 4, 1, 0, false},
      {kSearchTypeBool, 9, 1, 0, true},     {kSearchTypeBool, 10, 0, 1, true},   {kSearchTypeDate, 4, 100, 99, true},
      {kSearchTypeTime, 5, 100, 99, false}, {kSearchTypeDate, 7, 100, 99, true},
  };
  for (const Case& c : cases) {
    CSearchWhereLine line;
    line.SetDef(kReportMemo, FourCC("2MDr"), c.type, kCalcSingle);
    line.SetTest(c.test);
    line.SetNumValue(c.comparison);
    line.SetBoolValue((unsigned char)c.comparison);
    line.SetDateValue((long long)c.comparison);
    CMatchValue match(line);
    // Only the setter for the row's own type is called, so the result cannot come from a found
    // value of another type.
    if (c.type == kSearchTypeNumber) match.SetNumValue(c.found);
    if (c.type == kSearchTypeBool) match.SetBoolValue((unsigned char)c.found);
    if (c.type == kSearchTypeDate || c.type == kSearchTypeTime) match.SetDateValue((long long)c.found);
    EXPECT_EQ(match.DoesMatch(), c.expected) << c.type << "/" << c.test;
  }
}

// Comparison and found value are kept apart under similar names. The total of the found 3 and 4 is
// 7; if the line's own 10 were mixed in, it would be 17.
TEST(WhereMatchListTest, AnObjectFillsTheFoundValueNeverTheComparison) {
  CSearchWhereLine line;
  line.SetDef(kReportMemo, kText, kSearchTypeText, kCalcTotal);
  line.SetTextValue("call");
  line.SetNumValue(10);
  line.SetDateValue(500);
  line.SetBoolValue(0);
  CMatchValue match(line);
  EXPECT_FALSE(match.GetValueSet()) << "the line's own value counts as nothing found";
  match.SetTextValue("visit");
  // Appending extends the found text, whereas SetTextValue before it started from nothing and did
  // not add to "call".
  match.AppendTextValue(" today");
  match.SetNumValue(3);
  match.SetNumValue(4);
  match.SetDateValue(7);
  match.SetBoolValue(1);
  EXPECT_STREQ(static_cast<const char*>(match.GetTextValue()), "visit today");
  EXPECT_DOUBLE_EQ(match.GetNumValue(), 7) << "the total of what was found";
  EXPECT_STREQ(static_cast<const char*>(match.GetCompareText()), "call");
  EXPECT_DOUBLE_EQ(match.GetCompareNum(), 10);
  EXPECT_EQ(match.GetCompareDate(), 500);
  EXPECT_EQ(match.GetCompareBool(), 0);
  // A reset clears what was found and keeps what it is compared with.
  match.ResetValue();
  EXPECT_FALSE(match.GetValueSet());
  EXPECT_DOUBLE_EQ(match.GetCompareNum(), 10);
}

TEST(WhereMatchListTest, ColumnListAnswersWhatTheReportCollects) {
  CSearchForList columns;
  // Both columns get the same field and type, so they differ only in kind and calculation.
  auto add = [&](OSType kind, OSType calc) {
    auto* line = new CSearchLine;
    line->SetDef(kind, kText, kSearchTypeText, calc);
    columns.Append(line);
  };
  add(kReportContact, kCalcSingle);
  add(kReportMemo, kCalcTotal);
  EXPECT_TRUE(columns.ContainsFilt1(kReportMemo));
  EXPECT_FALSE(columns.ShouldCollect1(kReportMemo)) << "a total is not a row per memo";
  EXPECT_TRUE(columns.ShouldCollect1(kReportContact));
  EXPECT_TRUE(columns.ContainsNonSingleCalc());

  // A row has one unset cell per column, found by its keys.
  CReportRow row(&columns);
  ASSERT_EQ(row.GetNumItems(), 2);
  EXPECT_FALSE(row.GetCell(2)->GetValueSet());
  // Compares pointers: the lookup must return the row's own cell, and since the columns share
  // their field it has to go by the other keys as well.
  EXPECT_EQ(row.GetColValue(*columns.GetLine(2)), row.GetCell(2));
  row.GetCell(1)->SetTextValue("Acme");
  auto* link = new CMemoHotLink;
  link->SetSourceID(12);
  row.SetHotLink(link);
  // Copy returns a new row that the caller must delete, which the unique_ptr does here.
  std::unique_ptr<CReportRow> copy(row.Copy());
  EXPECT_STREQ(static_cast<const char*>(copy->GetCell(1)->GetTextValue()), "Acme");
  // The row hands out its link through a general type, so the cast also proves that the copy kept
  // the concrete kind of link.
  auto* copiedLink = dynamic_cast<CMemoHotLink*>(copy->GetHotLink());
  ASSERT_NE(copiedLink, nullptr);
  // The copy must have a link object of its own, equal in source ID, rather than point at the
  // original's.
  EXPECT_NE(copiedLink, link);
  EXPECT_EQ(copiedLink->GetSourceID(), 12);
}

}  // namespace c_where_match_list_test

namespace c_where_match_list_table_test {

using c_where_match_list_test::TextLine;

// The cases every report relies on, in one table each.
TEST(WhereMatchListTest, GroupsCutByAnd) {
  CSearchWhereList where;
  where.Append(TextLine(kReportMemo, FourCC("2MTa"), "a", 1, kWhereOr));
  where.Append(TextLine(kReportMemo, FourCC("2MTb"), "b", 1, kWhereAnd));
  where.Append(TextLine(kReportMemo, FourCC("2MTc"), "c"));
  struct Case {
    // For a, b and c, true supplies the letter the line looks for and false supplies "x", which
    // contains none of them.
    bool a, b, c, expected;
  };
  // In the first row C holds but neither side of the "or" does, so the whole fails. In the second,
  // B stands in for A and the result is true.
  const Case cases[] = {{false, false, true, false}, {false, true, true, true}};
  for (const Case& c : cases) {
    CWhereMatchList match(where);
    match.GetLine(1)->SetTextValue(c.a ? "a" : "x");
    match.GetLine(2)->SetTextValue(c.b ? "b" : "x");
    match.GetLine(3)->SetTextValue(c.c ? "c" : "x");
    EXPECT_EQ(match.DoesMatch(), c.expected) << c.a << c.b << c.c;
  }
}

// This test belongs to the same suite as those in the namespace above, so its name has to differ
// from theirs as well.
TEST(WhereMatchListTest, CalculationsOverSeveralValues) {
  struct Case {
    OSType calc;
    std::vector<double> values;
    double expected;
  };
  // The average of 2, 4 and 9 is 15 / 3 = 5, and the total of 3, -1 and 8 is 10.
  const Case cases[] = {{kCalcAverage, {2, 4, 9}, 5}, {kCalcLowest, {3, -1, 8}, -1},
                        {kCalcHighest, {3, -1, 8}, 8}, {kCalcTotal, {3, -1, 8}, 10}};
  for (const Case& c : cases) {
    CSearchWhereLine line;
    line.SetDef(kReportQuote, FourCC("2Qgt"), kSearchTypeNumber, c.calc);
    CMatchValue match(line);
    // Repeated calls do not replace the value: each adds one more to the calculation chosen in
    // SetDef.
    for (double v : c.values) match.SetNumValue(v);
    EXPECT_DOUBLE_EQ(match.GetNumValue(), c.expected);
  }
  CSearchValue average;
  average.SetDef(kReportQuote, FourCC("2Qgt"), kSearchTypeNumber, kCalcAverage);
  for (double v : {2.0, 4.0, 9.0}) average.SetNumValue(v);
  // The reset has to clear the count along with the sum. With a leftover count of 3 the single 7
  // would average 7 / 4 = 1.75, and with a leftover sum of 15 it would give 22.
  average.ResetValue();
  average.SetNumValue(7);
  EXPECT_DOUBLE_EQ(average.GetNumValue(), 7);
  // With a count of 0 the average is defined as 0, whatever the sum, so nothing is divided by
  // zero.
  EXPECT_DOUBLE_EQ(average.GetCalcNumValue(12, 0), 0) << "an average of no values";
}

TEST(WhereMatchListTest, UnsetTextAndBooleanResults) {
  struct Case {
    short type;
    short test;
    const char* comparison;
    const char* found;  // null: nothing supplied
    // Read only in the boolean rows, where the "" in found serves merely to say that a value is
    // supplied.
    unsigned char foundBool;
    bool expected;
  };
  // The last two rows fix how accented letters compare: "é" begins "Étude", so case is ignored
  // beyond ASCII too, but "e" does not begin "étude", so an accent still makes a different letter.
  const Case cases[] = {
      {kSearchTypeText, 7, "x", nullptr, 0, true},  {kSearchTypeText, 2, "x", nullptr, 0, false},
      {kSearchTypeText, 6, "x", nullptr, 0, false}, {kSearchTypeText, 2, "abc", "ABC", 0, true},
      {kSearchTypeText, 3, "a", "ABC", 0, true},    {kSearchTypeText, 1, "", "ABC", 0, false},
      {kSearchTypeBool, 4, "", "", 1, false},       {kSearchTypeBool, 9, "", "", 1, true},
      {kSearchTypeText, 3, "é", "Étude", 0, true},  {kSearchTypeText, 3, "e", "étude", 0, false},
  };
  for (const Case& c : cases) {
    CSearchWhereLine line;
    line.SetDef(kReportMemo, FourCC("2MTx"), c.type, kCalcSingle);
    line.SetTextValue(c.comparison);
    // Every row compares with 1. For booleans, test 9 therefore holds here with a found 1, just as
    // it does with a found 0 in the table of numbers, booleans and dates.
    line.SetBoolValue(1);
    line.SetTest(c.test);
    CMatchValue match(line);
    if (c.found && c.type == kSearchTypeText) match.SetTextValue(c.found);
    if (c.found && c.type == kSearchTypeBool) match.SetBoolValue(c.foundBool);
    EXPECT_EQ(match.DoesMatch(), c.expected) << c.type << "/" << c.test << " " << c.comparison;
  }
}

}  // namespace c_where_match_list_table_test
