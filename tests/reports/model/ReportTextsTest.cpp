// The texts report lines show: a line's name, a value, a condition with
// its brackets and connectors, and the whole condition text a report
// sheet takes as its title.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "reports/model/CMatchValue.h"
#include "reports/model/CSearchWhereList.h"
#include "tests/reports/model/ReportModelFixture.h"
#include "util/dates/DateText.h"

namespace report_texts_test {

using namespace reportmodeltest;

std::string S(const CString& s) { return std::string(static_cast<const char*>(s)); }

// The bracket is given by hand, since these tests don't call CalcBrackets, so a line can also
// carry marks that its operators wouldn't give it.
CSearchWhereLine* Where(OSType kind, OSType field, short type, short test, unsigned short op, unsigned short bracket) {
  auto* line = new CSearchWhereLine;
  line->SetDef(kind, field, type, kCalcSingle);
  line->SetTest(test);
  line->SetOperator(op);
  line->SetBracket(bracket);
  return line;
}

class ReportTextsTest : public ReportModelTest {};

TEST_F(ReportTextsTest, CodesAndTheirIndexes) {
  const OSType kinds[] = {kReportContact, kReportEMail,   kReportDefaultAddress, kReportAddress,
                          kReportQuote,   kReportInvoice, kReportMemo,           kReportLinkedDocs};
  // Indexes count from 1 in the order of this table; 0 means that the code has none, as for the
  // old property kind "1CPr" below.
  for (short i = 0; i < 8; ++i) EXPECT_EQ(Filter1ToStrIndex(kinds[i]), i + 1) << i;
  EXPECT_EQ(Filter1ToStrIndex(FourCC("1CPr")), 0);
  EXPECT_EQ(Filter1ToStrIndex(0), 0);
  const OSType calcs[] = {FourCC("sClc"), FourCC("totL"), FourCC("avrG"), FourCC("lowS"), FourCC("higH")};
  for (short i = 0; i < 5; ++i) {
    EXPECT_EQ(CalcTypeFilterToIndex(calcs[i]), i + 1);
    EXPECT_EQ(CalcTypeIndexToFilter(short(i + 1)), calcs[i]);
  }
  EXPECT_EQ(CalcTypeFilterToIndex(FourCC("what")), 0);
  // The valid indexes are 1 to 5, so 0 and 6 are the nearest ones outside, and both give 0.
  EXPECT_EQ(CalcTypeIndexToFilter(0), 0u);
  EXPECT_EQ(CalcTypeIndexToFilter(6), 0u);
  EXPECT_EQ(Filter2ToStrIndex(FourCC("2Cpf")), 81);
  EXPECT_EQ(Filter2ToStrIndex(FourCC("2Qat")), 5) << "shares the whole contact name's text";
  EXPECT_EQ(Filter2ToStrIndex(FourCC("SIZE")), 0);
  EXPECT_EQ(Filter2ToType(FourCC("2MCt")), kSearchTypeTime);
  EXPECT_TRUE(IsPropFilt2(FourCC("SIZE")));
  EXPECT_TRUE(IsPropFilt2(FourCC("AB\0\0")));
  EXPECT_FALSE(IsPropFilt2(FourCC("2Twn")));
}

TEST_F(ReportTextsTest, LineNames) {
  AddProperty("SIZE", "Shoe size", kSearchTypeNumber, true);
  struct Case {
    OSType kind;
    OSType field;
    OSType calc;
    const char* name;
  };
  // Without a field the name is "<New Item>", even when the kind is known. Otherwise it is the
  // calculation, if not a single value, then kind and field joined by a hyphen. The code 2Qgt
  // shows as "Goods Total" under both quote and invoice, and a property's name is looked up in the
  // office's list, where GONE isn't found.
  const Case cases[] = {
      {0, 0, kCalcSingle, "<New Item>"},
      {kReportQuote, 0, kCalcSingle, "<New Item>"},
      {kReportContact, FourCC("2Cnm"), kCalcSingle, "Contact-Name"},
      {kReportQuote, FourCC("2Qgt"), kCalcTotal, "Total Quote-Goods Total"},
      {kReportInvoice, FourCC("2Qgt"), kCalcAverage, "Average Invoice-Goods Total"},
      {kReportDefaultAddress, FourCC("SIZE"), kCalcSingle, "Default Address-Shoe size"},
      {kReportContact, FourCC("GONE"), kCalcSingle, "Contact-(deleted property)"},
  };
  for (const Case& c : cases) {
    CSearchLine line;
    line.SetDef(c.kind, c.field, kSearchTypeText, c.calc);
    EXPECT_EQ(S(line.GetNameDraw()), c.name);
  }
}

TEST_F(ReportTextsTest, ValueTexts) {
  auto cell = [](short type) {
    auto v = std::make_unique<CSearchValue>();
    v->SetDef(kReportMemo, FourCC("2MTx"), type, kCalcSingle);
    return v;
  };
  EXPECT_EQ(S(cell(kSearchTypeNone)->GetValueDraw()), "") << "a line of no type shows nothing";
  for (short type = 1; type <= 5; ++type) EXPECT_EQ(S(cell(type)->GetValueDraw()), "n/a") << "never set, type " << type;

  auto yes = cell(kSearchTypeBool);
  yes->SetBoolValue(1);
  EXPECT_EQ(S(yes->GetValueDraw()), "Yes");
  yes->SetBoolValue(0);
  EXPECT_EQ(S(yes->GetValueDraw()), "No");

  auto number = cell(kSearchTypeNumber);
  number->SetNumValue(1234.5);
  EXPECT_EQ(S(number->GetValueDraw()), "1,234.5");
  // Money shows in the currency, rounded to its decimals.
  number->SetIsCurrency(1);
  // 2.125 is exact in binary, a true half, so the expected 2.13 doesn't hang on a representation
  // error.
  number->SetNumValue(2.125);
  std::string cents;
  ASSERT_EQ(locale->Money2String(2.13, &cents, true), 0);
  EXPECT_EQ(S(number->GetValueDraw()), cents);
  // Guards against both texts being wrong alike, since the expected one comes from the same
  // locale.
  EXPECT_NE(cents.find("2.13"), std::string::npos) << cents;

  auto text = cell(kSearchTypeText);
  text->SetTextValue("first\rsecond");
  // The return shows as the sign U+00AC, which is the two bytes C2 AC in UTF-8.
  EXPECT_EQ(S(text->GetValueDraw()), "first\xC2\xACsecond");
  // Cut at 255 bytes, never inside a character.
  text->SetTextValue((std::string(254, 'x') + "\xC3\xA9" + "tail").c_str());
  // The accented letter takes bytes 255 and 256; a cut at 255 would leave half of it, so the text
  // ends after 254.
  EXPECT_EQ(S(text->GetValueDraw()), std::string(254, 'x'));

  auto date = cell(kSearchTypeDate);
  date->SetDateValue(LongDateToSeconds(2024, 3, 15, 9, 5, 0));
  // The stored moment is 9:05, the expected one midnight: the date text ignores the time of day.
  // The time text below ignores the date in the same way.
  EXPECT_EQ(S(date->GetValueDraw()), MyLongDateString(LongDateToSeconds(2024, 3, 15, 0, 0, 0), kShortDate));
  EXPECT_NE(S(date->GetValueDraw()).find("15"), std::string::npos);
  auto time = cell(kSearchTypeTime);
  time->SetDateValue(LongDateToSeconds(2024, 3, 15, 9, 5, 0));
  EXPECT_EQ(S(time->GetValueDraw()), MyLongTimeString(LongDateToSeconds(2000, 1, 1, 9, 5, 0), false));

  // A condition under test shows what was found, not what it compares with.
  CSearchWhereLine where;
  where.SetDef(kReportMemo, FourCC("2MTx"), kSearchTypeText, kCalcSingle);
  where.SetTextValue("call");
  // The condition's own value "call" isn't taken as what was found, so the match starts out unset.
  CMatchValue match(where);
  EXPECT_EQ(S(match.GetValueDraw()), "n/a");
  match.SetTextValue("visit");
  EXPECT_EQ(S(match.GetValueDraw()), "visit");
}

TEST_F(ReportTextsTest, ConditionTextsWithBracketsAndConnectors) {
  CSearchWhereList list;
  EXPECT_EQ(S(list.GetWhereDraw()), "");
  CSearchWhereLine* a = Where(kReportContact, FourCC("2Cnm"), kSearchTypeText, 2, kWhereOr, kWhereOpenBracket);
  a->SetTextValue("Acme");
  CSearchWhereLine* b = Where(kReportAddress, FourCC("2Twn"), kSearchTypeText, 1, kWhereAnd, kWhereCloseBracket);
  b->SetTextValue("Leeds");
  CSearchWhereLine* c = Where(kReportQuote, FourCC("2Qgt"), kSearchTypeNumber, 5, kWhereOr, 0);
  c->SetNumValue(100);
  list.Append(a);
  list.Append(b);
  list.Append(c);
  list.Append(new CSearchWhereLine);  // the builder's empty entry line
  // An opening line starts with a bracket, and the line that closes the group with three spaces.
  // The closing line ends in a bracket and a return, which puts its connector on a row of its own.
  EXPECT_EQ(S(list.GetWhereLineDraw(1)), "( Contact-Name is \"Acme\" or");
  EXPECT_EQ(S(list.GetWhereLineDraw(2)), "   Address-Town contains \"Leeds\" ) \rand");
  EXPECT_EQ(S(list.GetWhereLineDraw(3)), "Quote-Goods Total is greater than 100 ")
      << "the last real line before the entry line names no connector";
  EXPECT_EQ(S(list.GetWhereLineDraw(4)), "<New Item>");
  EXPECT_EQ(S(list.GetWhereDraw()),
            "( Contact-Name is \"Acme\" or\r   Address-Town contains \"Leeds\" ) \rand\r"
            "Quote-Goods Total is greater than 100 \r<New Item>");

  // A value already in quotes gets no more; a negated test names itself.
  CSearchWhereList quoted;
  CSearchWhereLine* q = Where(kReportMemo, FourCC("2MTx"), kSearchTypeText, 6, kWhereAnd, 0);
  q->SetTextValue("\"big\" deal");
  quoted.Append(q);
  // The value begins with a quote but doesn't end in one, so the opening quote alone is enough to
  // leave out the added pair.
  EXPECT_EQ(S(quoted.GetWhereLineDraw(1)), "Memo-Text does not contain \"big\" deal ");
}

TEST_F(ReportTextsTest, TheLastLineOfAGroupIsIndentedOnlyWhenItClosesIt) {
  // "or, and" without the entry line: the second line is the last.
  CSearchWhereList list;
  CSearchWhereLine* first = Where(kReportContact, FourCC("2Crf"), kSearchTypeText, 3, kWhereOr, kWhereOpenBracket);
  first->SetTextValue("A");
  CSearchWhereLine* last = Where(kReportContact, FourCC("2Cnm"), kSearchTypeText, 3, kWhereAnd, 0);
  last->SetTextValue("B");
  list.Append(first);
  list.Append(last);
  // The line before says "or" and opens a bracket, yet this one isn't indented: on the last line
  // the closing mark decides.
  EXPECT_EQ(S(list.GetWhereLineDraw(2)), "Contact-Name begins with \"B\" ");
  last->SetBracket(kWhereCloseBracket);
  // The closing bracket brings its return with it, but no connector follows on the last line.
  EXPECT_EQ(S(list.GetWhereLineDraw(2)), "   Contact-Name begins with \"B\" ) \r");
  // A line without a field ends after its name.
  CSearchWhereList bare;
  bare.Append(Where(kReportContact, 0, kSearchTypeNone, 1, kWhereOr, kWhereOpenBracket));
  bare.Append(new CSearchWhereLine);
  // The bracket is still drawn; the test and the "or" are left out.
  EXPECT_EQ(S(bare.GetWhereLineDraw(1)), "( <New Item>");
}

TEST_F(ReportTextsTest, TestAndConnectorNames) {
  CSearchWhereLine line;
  // Tests 6 to 10 are the opposites of 1 to 5 in the same order, so test 6 is the opposite of
  // "contains".
  const char* tests[] = {"contains",          "is",     "begins with",         "is less than",
                         "is greater than",   "does not contain", "is not", "does not begin with",
                         "is not less than",  "is not greater than"};
  for (short t = 1; t <= 10; ++t) {
    line.SetTest(t);
    EXPECT_EQ(S(line.GetTestDraw()), tests[t - 1]);
  }
  EXPECT_EQ(S(line.GetSuffixDraw()), "and");
  line.SetOperator(kWhereOr);
  EXPECT_EQ(S(line.GetSuffixDraw()), "or");
  // Both live in one word, so changing the operator must leave the low byte alone.
  EXPECT_EQ(line.GetTest(), 10) << "the connector leaves the test";
}

}  // namespace report_texts_test
