// The report vocabulary: the 167 built-in entries in their order, the
// office's properties after them, the privileges of kinds and fields, and
// the tests an entry allows.

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "framework/core/CArray.h"
#include "reports/model/FilterVocabulary.h"
#include "tests/reports/model/ReportModelFixture.h"

namespace filter_vocabulary_test {

using namespace reportmodeltest;

// The vocabulary as the report builder offers it, kind by kind: each field
// with its type (B boolean, N number, D date, T text, H time).
const char* const kExpected[] = {
    "1Con 2Cnm T 2Crf T 2GFd T",
    "1CDA 2Cad T 2Cpw T 2Cpf T 2Cpl T 2Ttl T 2Job T 2Fon T 2Fax T 2Ad1 T 2Ad2 T 2Twn T 2Sta T 2PCd T 2Cty T 2Eml T "
    "2Asr T 2Ant T",
    "1CAd 2Cad T 2Cpw T 2Cpf T 2Cpl T 2Ttl T 2Job T 2Fon T 2Fax T 2Ad1 T 2Ad2 T 2Twn T 2Sta T 2PCd T 2Cty T 2Eml T "
    "2Asr T 2Ant T",
    "1EMl 2ETo T 2ECc T 2EBc T 2EFr T 2ESb T 2EMs T 2EDt D 2ETm H 2Erd D 2Ert H 2ERd B",
    "1Qte 2Qnm T 2Qsr T 2Qdt D 2Qcd D 2Qvd D 2Qch N 2Qnt T 2Qgt N 2Qgs N 2Qtg N 2Qtt N 2Qcm N 2Qmg N 2Qgd N 2Qak B "
    "2Qeg N 2Qec N 2Qem N 2Qqt N 2QEc T 2QEn T 2QEk N 2QEq N 2QEt N 2QEi N 2Cad T 2Qat T 2Ttl T 2Job T 2Fon T 2Fax T "
    "2Ad1 T 2Ad2 T 2Twn T 2Sta T 2PCd T 2Cty T 2Eml T",
    "1Inv 2Qnm T 2INm T 2IEx B 2Qcd D 2ISn B 2ISD D 2Idt D 2IPd B 2IPD D 2IOS B 2IOD D 2IBo B 2Qgt N 2Qgs N 2Qtg N "
    "2Qtt N 2Qcm N 2Qmg N 2Qgd N 2Qqt N 2QEc T 2QEn T 2QEk N 2QEq N 2QEt N 2QEi N 2INt T 2Qnt T 2Cad T 2Qat T 2Ttl T "
    "2Job T 2Fon T 2Fax T 2Ad1 T 2Ad2 T 2Twn T 2Sta T 2PCd T 2Cty T 2Eml T 2Qsr T 2IQS D 2IQD D 2IQC N",
    "1Mem 2MTx T 2MSh B 2MOb T 2MRs T 2MCh B 2MIn B 2MOu B 2MDn B 2MDu D 2MTm H 2MCd D 2MCt H 2MTp T 2MDr N 2Qsr T "
    "2Cad T 2Cpw T 2Cpf T 2Cpl T 2Ttl T 2Job T 2Fon T 2Fax T 2Ad1 T 2Ad2 T 2Twn T 2Sta T 2PCd T 2Cty T 2Eml T",
    "1DLk 2DFn T 2DMd D 2DAp T 2DDk T 2DFd T 2DNt T",
};

// The letter's place in the string is the type number: B gives 1, N 2, D 3, T 4 and H 5. The
// leading space holds place 0 so that the letters start at 1; reordering them would change what
// every row of the table expects.
short TypeOf(const std::string& letter) {
  const std::string letters = " BNDTH";
  return short(letters.find(letter[0]));
}

// Turns a code into its four characters, so that it compares directly with the words of the table
// and a failure shows readable text instead of a number.
std::string Code(OSType c) { return plat::FourCCString(c); }

// Adds nothing of its own; the properties the tests register come from the shared fixture.
class FilterVocabularyTest : public ReportModelTest {};

TEST_F(FilterVocabularyTest, TheBuiltInEntriesEntryByEntry) {
  std::unique_ptr<CArray> list(NewFilterList());
  AppendBuiltInFilters(list.get());
  ASSERT_EQ(list->GetNumItems(), kBuiltInFilterCount);
  // Runs on across the kinds and is never reset, so the order of the kinds is checked along with
  // the fields inside each. The first line fills entries 1 to 3, which makes 2Cad of 1CDA entry 4.
  long n = 0;
  for (const char* kindLine : kExpected) {
    std::istringstream in(kindLine);
    std::string kind, field, type;
    in >> kind;
    // After the kind come pairs of field and type; the loop ends when no whole pair is left on the
    // line.
    while (in >> field >> type) {
      ++n;
      // Stops the test before an entry past the end of the list is asked for, should the table
      // hold more than the list.
      ASSERT_LE(n, kBuiltInFilterCount);
      const FilterEntry e = GetFilter(list.get(), n);
      EXPECT_EQ(Code(e.kind), kind) << "entry " << n;
      EXPECT_EQ(Code(e.field), field) << "entry " << n;
      EXPECT_EQ(e.type, TypeOf(type)) << "entry " << n << " " << field;
      // The field keeps its type and has a name whatever kind offers it.
      EXPECT_EQ(Filter2ToType(e.field), e.type) << field;
      EXPECT_GT(Filter2ToStrIndex(e.field), 0) << field;
      EXPECT_FALSE(plat::IndString(kReportFieldNames, Filter2ToStrIndex(e.field)).empty()) << field;
    }
  }
  // Catches a table that ends too early: the loop compares only the entries the table names, so it
  // would pass with rows missing.
  EXPECT_EQ(n, 167);
}

TEST_F(FilterVocabularyTest, PropertiesFollowPersonsFirst) {
  // The last argument decides the place: a property with true is expected under both address
  // kinds, one with false once under the contact. The two sorts are registered mixed, so the
  // expected order cannot come from registration alone.
  AddProperty("NOTE", "Note", kSearchTypeText, false);
  AddProperty("SHO", "Shoe size", kSearchTypeNumber, true);
  AddProperty("TOOLONG", "Too long", kSearchTypeText, true);
  AddProperty("VIP", "VIP", kSearchTypeBool, false);
  AddProperty("BDAY", "Birthday", kSearchTypeDate, true);
  std::unique_ptr<CArray> list(NewFilterList());
  AppendBuiltInFilters(list.get());
  SkippedPropertyIDs skipped;
  // The result tells whether the field passed in is one of the properties. Codes of three letters
  // are filled up to four bytes with a zero.
  EXPECT_TRUE(AppendPropFilters(list.get(), props.get(), FourCC("VIP\0"), &skipped));
  struct Expected {
    OSType kind;
    OSType field;
    short type;
  };
  const Expected expected[] = {
      {kReportDefaultAddress, FourCC("SHO\0"), kSearchTypeNumber}, {kReportAddress, FourCC("SHO\0"), kSearchTypeNumber},
      {kReportDefaultAddress, FourCC("BDAY"), kSearchTypeDate},   {kReportAddress, FourCC("BDAY"), kSearchTypeDate},
      {kReportContact, FourCC("NOTE"), kSearchTypeText},          {kReportContact, FourCC("VIP\0"), kSearchTypeBool},
  };
  // SHO and BDAY give two entries each, NOTE and VIP one each: 2 * 2 + 2 = 6.
  ASSERT_EQ(list->GetNumItems(), kBuiltInFilterCount + 6)
      << "the code too long for a key is left out, and the properties after it are not";
  for (long i = 0; i < 6; ++i) {
    // Entries count from 1, so the first property stands right after the last built-in entry, at
    // 168.
    const FilterEntry e = GetFilter(list.get(), kBuiltInFilterCount + 1 + i);
    EXPECT_EQ(e.kind, expected[i].kind) << i;
    EXPECT_EQ(e.field, expected[i].field) << i;
    EXPECT_EQ(e.type, expected[i].type) << i;
  }
  EXPECT_EQ(skipped, SkippedPropertyIDs{"TOOLONG"});
  EXPECT_FALSE(AppendPropFilters(list.get(), props.get(), FourCC("2Twn"), &skipped)) << "a built-in field is no property";
  EXPECT_FALSE(AppendPropFilters(list.get(), nullptr, 0, &skipped));
}

TEST_F(FilterVocabularyTest, PrivilegesOfKindsAndFields) {
  const std::pair<OSType, long> kinds[] = {
      {kReportContact, 100}, {kReportDefaultAddress, 100}, {kReportAddress, 100}, {kReportEMail, 0},
      {kReportQuote, 2003},  {kReportInvoice, 2004},       {kReportMemo, 2002},   {kReportLinkedDocs, 2005}};
  for (const auto& [kind, privilege] : kinds) EXPECT_EQ(KindPrivilege(kind), privilege) << Code(kind);
  const std::pair<const char*, long> fields[] = {
      {"2Cpw", 1000}, {"2Cpf", 1000}, {"2Cpl", 1000}, {"2Ttl", 1000}, {"2Ad1", 1001}, {"2Ad2", 1001},
      {"2Twn", 1001}, {"2Sta", 1001}, {"2PCd", 1001}, {"2Cty", 1001}, {"2Fon", 1002}, {"2Fax", 1002},
      {"2Eml", 1002}, {"2Ant", 1003}, {"2Asr", 1004}, {"2Qsr", 2001}, {"SIZE", 3000}, {"2Cnm", 0},
      {"2Qgt", 0},    {"2Job", 0}};
  // Only the code is passed, so SIZE gets 3000 although this test registers no such property.
  for (const auto& [field, privilege] : fields) EXPECT_EQ(FieldPrivilege(plat::FourCCFrom(field)), privilege) << field;
}

TEST_F(FilterVocabularyTest, TestsAnEntryAllows) {
  struct Case {
    FilterEntry entry;
    OSType calc;
    short current;
    // One character for each item, + for allowed; the first character is item 1.
    const char* allowed;  // items 1 to 10
    short after;
  };
  // A current item that stays allowed is kept, as 9 is for 2Qgt. One that is not moves to 2, as 1
  // does for 2Qnm and 8 for 2MDn. The empty entry allows nothing and leaves 0.
  const Case cases[] = {
      {{0, 0, 0}, kCalcSingle, 3, "----------", 0},
      {{kReportContact, FourCC("2Cnm"), kSearchTypeText}, kCalcSingle, 3, "++++++++++", 3},
      {{kReportQuote, FourCC("2Qnm"), kSearchTypeText}, kCalcTotal, 1, "-+-++-+-++", 2},
      {{kReportQuote, FourCC("2Qdt"), kSearchTypeDate}, kCalcSingle, 1, "-+-++-+-++", 2},
      {{kReportQuote, FourCC("2Qgt"), kSearchTypeNumber}, kCalcSingle, 9, "-+-++-+-++", 9},
      {{kReportMemo, FourCC("2MDn"), kSearchTypeBool}, kCalcSingle, 8, "-+-++-+-++", 2},
  };
  for (const Case& c : cases) {
    // Eleven places because items are indexed from 1 to 10; place 0 is not read here.
    bool allowed[11];
    short current = c.current;
    EnableMatchItems(c.entry, c.calc, allowed, &current);
    std::string shown;
    for (int i = 1; i <= 10; ++i) shown += allowed[i] ? '+' : '-';
    EXPECT_EQ(shown, c.allowed) << Code(c.entry.field);
    EXPECT_EQ(current, c.after) << Code(c.entry.field);
  }
}

TEST_F(FilterVocabularyTest, ValueChoicesBesideTheTextField) {
  AddProperty("RGN", "Region", kSearchTypeText, false)->SetHasLimits(true);
  AddProperty("NOTE", "Note", kSearchTypeText, false);
  AddProperty("SIZE", "Size", kSearchTypeNumber, false)->SetHasLimits(true);
  struct Case {
    OSType field;
    bool conditions;
    ValueChoices expected;
  };
  // Choices of a property need all of three things: conditions on, a text type and limits. Each of
  // the refused property rows lacks one: RGN the conditions, NOTE the limits, SIZE the text type.
  // GONE is not registered at all.
  const Case cases[] = {
      {FourCC("RGN\0"), true, ValueChoices::kPropertyChoices}, {FourCC("RGN\0"), false, ValueChoices::kNone},
      {FourCC("NOTE"), true, ValueChoices::kNone},             {FourCC("SIZE"), true, ValueChoices::kNone},
      {FourCC("GONE"), true, ValueChoices::kNone},             {FourCC("2Asr"), true, ValueChoices::kSalespeople},
      {FourCC("2Qsr"), true, ValueChoices::kSalespeople},      {FourCC("2Ttl"), true, ValueChoices::kTitles},
      {FourCC("2Job"), true, ValueChoices::kJobs},             {FourCC("2Twn"), true, ValueChoices::kNone},
  };
  // The flag is printed after the code because RGN appears twice and differs only in it.
  for (const Case& c : cases)
    EXPECT_EQ(ValueChoicesFor(c.field, c.conditions, props.get()), c.expected) << Code(c.field) << c.conditions;
}

}  // namespace filter_vocabulary_test
