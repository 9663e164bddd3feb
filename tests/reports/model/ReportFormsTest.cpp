// The report lines, lists and rows as they are stored, pasted and read
// back from older files, byte for byte.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "documents/links/CCustHotLinks.h"
#include "documents/links/LinkIds.h"
#include "reports/model/CReportRow.h"
#include "reports/model/CSearchForList.h"
#include "reports/model/CSearchWhereList.h"
#include "tests/reports/model/ReportModelFixture.h"
#include "tests/store/objects/ObjectTestSupport.h"

namespace report_forms_test {

using namespace objtest;
using namespace reportmodeltest;

// Tag 88, type, kind, field, calculation.
Bytes LineForm(short type, const char* kind, const char* field, const char* calc) {
  // Sixteen bytes in all: hex 58 is 88, the type takes two bytes with the high one first, and the
  // three codes are four characters each in reading order.
  return Cat({Hex("00 58"), Bytes{(unsigned char)(type >> 8), (unsigned char)type}, Text(kind), Text(field),
              Text(calc)});
}
// The count that follows the value in a cell's form: the double 1.0 with its highest byte first.
const Bytes kCountOne = Hex("3F F0 00 00 00 00 00 00");

// Takes the type first, while SetDef takes it third. The cell has no value yet, and the caller
// owns it until a row or a pointer takes it over.
CSearchValue* Value(short type, OSType kind, OSType field) {
  auto* cell = new CSearchValue;
  cell->SetDef(kind, field, type, kCalcSingle);
  return cell;
}

class ReportFormsTest : public ReportModelTest {};

TEST_F(ReportFormsTest, EachFormIsWrittenAndReadBackByteForByte) {
  auto line = [] {
    auto* l = new CSearchLine;
    l->SetDef(kReportQuote, FourCC("2Qgt"), kSearchTypeNumber, kCalcTotal);
    return l;
  };
  auto boolean = [] {
    CSearchValue* v = Value(kSearchTypeBool, kReportMemo, FourCC("2MDn"));
    // False is still a value that was set: the form below ends in 01, not 00.
    v->SetBoolValue(0);
    return v;
  };
  auto money = [] {
    CSearchValue* v = Value(kSearchTypeNumber, kReportQuote, FourCC("2Qgt"));
    v->SetIsCurrency(1);
    v->SetNumValue(12.5);
    return v;
  };
  auto date = [] {
    CSearchValue* v = Value(kSearchTypeDate, kReportMemo, FourCC("2MDu"));
    // Needs more than four bytes, so the form proves that the full eight are stored.
    v->SetDateValue(0x0102030405LL);
    return v;
  };
  auto text = [] {
    CSearchValue* v = Value(kSearchTypeText, kReportAddress, FourCC("2Twn"));
    v->SetTextValue("Leeds");
    return v;
  };
  auto where = [] {
    auto* w = new CSearchWhereLine;
    w->SetDef(kReportAddress, FourCC("2Twn"), kSearchTypeText, kCalcSingle);
    w->SetTextValue("Leeds");
    w->SetTest(7);
    w->SetOperator(kWhereOr);
    // Test, operator and bracket share one two-byte word: 07 in the low byte is the test, and the
    // high byte 11 is 01 for "or" plus 10 for an open bracket.
    w->SetBracket(kWhereOpenBracket);
    return w;
  };
  const Bytes leedsLine = Cat({LineForm(4, "1CAd", "2Twn", "sClc"), Z("Leeds"), kCountOne, Hex("01")});
  const Bytes whereForm = Cat({leedsLine, Hex("11 07")});
  struct Case {
    const char* name;
    std::function<CDBObject*()> make;
    std::function<CDBObject*()> empty;
    Bytes golden;
  };
  // In a cell, the sixteen bytes of the line are followed by the value, the count and the
  // value-set flag. A cell of no type has no value bytes, and the double 12.5 (40 29 and six zero
  // bytes) is followed by its currency flag. Lists start with 00 43 and end with 00 00; a row adds
  // a second 00 00 where a link's tag would stand.
  const Case cases[] = {
      {"column line", line, [] { return new CSearchLine; }, LineForm(2, "1Qte", "2Qgt", "totL")},
      {"boolean cell", boolean, [] { return new CSearchValue; },
       Cat({LineForm(1, "1Mem", "2MDn", "sClc"), Hex("00"), kCountOne, Hex("01")})},
      {"money cell", money, [] { return new CSearchValue; },
       Cat({LineForm(2, "1Qte", "2Qgt", "sClc"), Hex("40 29 00 00 00 00 00 00 01"), kCountOne, Hex("01")})},
      {"date cell", date, [] { return new CSearchValue; },
       Cat({LineForm(3, "1Mem", "2MDu", "sClc"), Hex("00 00 00 01 02 03 04 05"), kCountOne, Hex("01")})},
      {"text cell", text, [] { return new CSearchValue; }, leedsLine},
      {"unset cell of no type", [] { return new CSearchValue; }, [] { return new CSearchValue; },
       Cat({Hex("00 58 00 00 00 00 00 00 00 00 00 00"), Text("sClc"), kCountOne, Hex("00")})},
      {"condition", where, [] { return new CSearchWhereLine; }, whereForm},
      {"column list",
       [&] {
         auto* l = new CSearchForList;
         l->Append(line());
         return l;
       },
       [] { return new CSearchForList; }, Cat({Hex("00 43"), LineForm(2, "1Qte", "2Qgt", "totL"), Hex("00 00")})},
      {"condition list",
       [&] {
         auto* l = new CSearchWhereList;
         l->Append(where());
         return l;
       },
       [] { return new CSearchWhereList; }, Cat({Hex("00 43"), whereForm, Hex("00 00")})},
      {"row without a link",
       [&] {
         auto* r = new CReportRow;
         r->Append(text());
         return r;
       },
       [] { return new CReportRow; }, Cat({Hex("00 43"), leedsLine, Hex("00 00 00 00")})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<CDBObject> out(c.make());
    EXPECT_EQ(ToHex(Stored(*out)), ToHex(c.golden));
    std::unique_ptr<CDBObject> in(c.empty());
    auto s = Reading(kStreamVersion, c.golden);
    // Loads the golden bytes, not what was just stored, so a mistake made alike in writing and
    // reading can't cancel itself out.
    in->LoadDB(s.get());
    EXPECT_EQ(s->GetLoadPosition(), s->GetStoredLength()) << "read to its end";
    EXPECT_EQ(ToHex(Stored(*in)), ToHex(c.golden));
  }
}

TEST_F(ReportFormsTest, AConditionReadBackKeepsItsWordAndValue) {
  // The last three bytes are the value-set flag 01 and the word 21 08: test 8, with 01 for "or"
  // and 20 for a closing bracket in the high byte.
  const Bytes form = Cat({LineForm(4, "1CAd", "2Twn", "sClc"), Z("Leeds"), kCountOne, Hex("01 21 08")});
  CSearchWhereLine line;
  line.LoadDB(Reading(kStreamVersion, form).get());
  EXPECT_EQ(line.GetTest(), 8);
  EXPECT_EQ(line.GetOperator(), kWhereOr);
  EXPECT_EQ(line.GetBracket(), kWhereCloseBracket);
  EXPECT_STREQ(static_cast<const char*>(line.GetTextValue()), "Leeds");
  EXPECT_TRUE(line.GetValueSet());
  // A new condition is test 1, joined by "and", without brackets; a new
  // column a single value.
  EXPECT_EQ(CSearchWhereLine().GetWord(), 1);
  EXPECT_EQ(CSearchLine().GetCalcType(), kCalcSingle);
}

TEST_F(ReportFormsTest, ARowKeepsItsLinkAndItsClipboardFormLeadsWith113) {
  auto* link = new CEMailHotLink;
  link->SetEMail("msg-4242@office", 2, CString("Offer"));
  CReportRow row;
  CSearchValue* cell = Value(kSearchTypeText, kReportEMail, FourCC("2ESb"));
  cell->SetTextValue("Offer");
  row.Append(cell);
  row.SetHotLink(link);
  const Bytes cells = Cat({Hex("00 43"), LineForm(4, "1EMl", "2ESb", "sClc"), Z("Offer"), kCountOne, Hex("01 00 00")});
  const Bytes linkForm = Stored(*link);
  ASSERT_GE(linkForm.size(), 2u);
  EXPECT_EQ(ToHex(Bytes(linkForm.begin(), linkForm.begin() + 2)), ToHex(Hex("41 55"))) << "the link's form begins with its tag";
  // The link's tag stands twice: the row writes it as a marker to choose the class from, and the
  // link's own form begins with it again. The 00 00 before it ends the cells.
  const Bytes golden = Cat({cells, Hex("41 55"), linkForm});
  EXPECT_EQ(ToHex(Stored(row)), ToHex(golden));

  CReportRow in;
  in.LoadDB(Reading(kStreamVersion, golden).get());
  auto* again = dynamic_cast<CEMailHotLink*>(in.GetHotLink());
  ASSERT_NE(again, nullptr);
  EXPECT_STREQ(static_cast<const char*>(again->GetEMailID()), "msg-4242@office");
  EXPECT_EQ(again->GetKind(), 2);
  EXPECT_EQ(ToHex(Stored(in)), ToHex(golden));

  CDBStream clip(kStreamVersion);
  row.GetClipData(&clip);
  // Hex 71 is 113. The stored form follows it unchanged, so pasting has to take off this tag
  // before it reads the row.
  EXPECT_EQ(ToHex(Payload(clip)), ToHex(Cat({Hex("00 71"), golden})));
  CReportRow pasted;
  pasted.SetClipData(Reading(kStreamVersion, Cat({Hex("00 71"), golden})).get());
  EXPECT_EQ(ToHex(Stored(pasted)), ToHex(golden));
}

TEST_F(ReportFormsTest, EveryLinkKindARowCanHaveReadsBack) {
  const unsigned short tags[] = {kTagCFileHotLink,    kTagCQuoteHotLink, kTagCMemoHotLink, kTagCDialHotLink,
                                 kTagCAddressHotLink, kTagCDocHotLink,   kTagCEMailHotLink};
  for (unsigned short tag : tags) {
    SCOPED_TRACE(tag);
    CReportRow row;
    // The cast is unchecked, so a tag added to this list must belong to a class derived from
    // CFileHotLink.
    row.SetHotLink(static_cast<CFileHotLink*>(MakeLinkObject(tag, 0)));
    const Bytes form = Stored(row);
    CReportRow in;
    in.LoadDB(Reading(kStreamVersion, form).get());
    ASSERT_NE(in.GetHotLink(), nullptr);
    EXPECT_EQ(in.GetHotLink()->GetBlockStart(), tag);
  }
}

TEST_F(ReportFormsTest, DamagedFormsFailClearly) {
  const Bytes cell = Cat({LineForm(4, "1CAd", "2Twn", "sClc"), Z("Leeds"), kCountOne, Hex("01")});
  struct Case {
    const char* name;
    Bytes bytes;
    short failure;
  };
  // The forms break at different steps. The first swaps the cell's tag 58 for 59. Cutting five
  // bytes off a cell takes the flag and half of the eight-byte count. The row cut before its
  // marker has the 00 00 that ends the cells but nothing for the link, and the last text has no
  // zero byte to end it.
  const Case cases[] = {
      {"a row cell of another tag", Cat({Hex("00 43 00 59"), Bytes(cell.begin() + 2, cell.end()), Hex("00 00 00 00")}),
       kErrUnknownTagLoading},
      {"a link marker of a kind a row never has", Cat({Hex("00 43 00 00 41 57"), Hex("41 57 00 00")}),
       kErrUnknownTagLoading},
      {"a file link where a hot link belongs", Cat({Hex("00 43 00 00 00 47 00 47")}), kErrUnknownTagLoading},
      {"a row cut in its cell", Cat({Hex("00 43"), Bytes(cell.begin(), cell.end() - 5)}), kFailEndOfData},
      {"a row cut before its marker", Cat({Hex("00 43"), cell, Hex("00 00")}), kFailEndOfData},
      {"a row cut in its link", Cat({Hex("00 43 00 00 41 55 41 55 00")}), kFailEndOfData},
      {"a text without its end", Cat({Hex("00 43"), LineForm(4, "1CAd", "2Twn", "sClc"), Text("Leeds")}),
       kFailEndOfData},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CReportRow row;
    EXPECT_EQ(FailureOf([&] { row.LoadDB(Reading(kStreamVersion, c.bytes).get()); }), c.failure);
    // Holds also for the row cut before its marker, whose cell was read in full before the
    // failure: it is dropped too.
    EXPECT_EQ(row.GetNumItems(), 0) << "nothing half-read is kept";
  }
  CSearchLine line;
  // An object that finds another's tag at its own start fails with kErrWrongClassTag; a row that
  // meets a cell or link tag it doesn't take fails with kErrUnknownTagLoading.
  EXPECT_EQ(FailureOf([&] { line.LoadDB(Reading(kStreamVersion, Hex("00 43 00 04")).get()); }), kErrWrongClassTag);
}

// Lines of older files: the property kind of before, times of four bytes
// and no value-set flag.
TEST_F(ReportFormsTest, StreamsOfVersions54_57And71) {
  // The person level decides the kind that the old "1CPr" becomes: SIZE goes to the default
  // address, NOTE to the contact. GONE isn't added, and a code that isn't found falls to the
  // contact as well.
  AddProperty("SIZE", "Shoe size", kSearchTypeNumber, true);
  AddProperty("NOTE", "Note", kSearchTypeText, false);
  struct Case {
    long version;
    Bytes form;
    OSType kind;
    OSType field;
    short type;
    long long date;
    bool valueSet;
  };
  // Versions 54 and 57 have no flag and read as set; the 71 forms have one, 00 or 01, before the
  // word 00 02. The four-byte time B0 00 00 01 has its top bit set and must come out positive, not
  // sign-extended.
  const Case cases[] = {
      // Before 55 the code was written the other way round.
      {54, Cat({LineForm(3, "1CPr", "EZIS", "sClc"), Hex("B0 00 00 01"), kCountOne, Hex("00 02")}),
       kReportDefaultAddress, FourCC("SIZE"), kSearchTypeDate, 0xB0000001LL, true},
      {54, Cat({LineForm(3, "1CPr", "ETON", "sClc"), Hex("00 00 00 07"), kCountOne, Hex("00 02")}), kReportContact,
       FourCC("NOTE"), kSearchTypeDate, 7, true},
      {57, Cat({LineForm(5, "1CPr", "NOTE", "sClc"), Hex("00 00 00 09"), kCountOne, Hex("00 02")}), kReportContact,
       FourCC("NOTE"), kSearchTypeTime, 9, true},
      {57, Cat({LineForm(5, "1CPr", "GONE", "sClc"), Hex("00 00 00 09"), kCountOne, Hex("00 02")}), kReportContact,
       FourCC("GONE"), kSearchTypeTime, 9, true},
      {71, Cat({LineForm(3, "1Mem", "2MDu", "sClc"), Hex("00 00 00 0A"), kCountOne, Hex("00 00 02")}), kReportMemo,
       FourCC("2MDu"), kSearchTypeDate, 10, false},
      {71, Cat({LineForm(3, "1CPr", "SIZE", "sClc"), Hex("00 00 00 0A"), kCountOne, Hex("01 00 02")}),
       kReportDefaultAddress, FourCC("SIZE"), kSearchTypeDate, 10, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    CSearchWhereList list;
    auto s = Reading(c.version, Cat({Hex("00 43"), c.form, Hex("00 00")}));
    list.LoadDB(s.get());
    EXPECT_EQ(s->GetLoadPosition(), s->GetStoredLength());
    ASSERT_EQ(list.GetNumItems(), 1);
    CSearchWhereLine* line = list.GetLine(1);
    EXPECT_EQ(line->GetFilter(0), c.kind);
    EXPECT_EQ(line->GetFilter(1), c.field);
    EXPECT_EQ(line->GetType(), c.type);
    EXPECT_EQ(line->GetDateValue(), c.date);
    // In the first form of version 71 the date 10 is kept even though the flag says it isn't set.
    EXPECT_EQ(line->GetValueSet(), c.valueSet);
    EXPECT_EQ(line->GetTest(), 2);
    // Written again, it takes the current form.
    const Bytes now = Stored(*line);
    CSearchWhereLine again;
    again.LoadDB(Reading(kStreamVersion, now).get());
    EXPECT_EQ(again.GetFilter(0), c.kind);
    EXPECT_EQ(again.GetDateValue(), c.date);
    EXPECT_EQ(again.GetValueSet(), c.valueSet);
  }
}

TEST_F(ReportFormsTest, CopiesOfTheListsKeepTheirClassAndLines) {
  CSearchWhereList where;
  auto* w = new CSearchWhereLine;
  w->SetDef(kReportContact, FourCC("2Cnm"), kSearchTypeText, kCalcSingle);
  w->SetTextValue("Acme");
  w->SetOperator(kWhereOr);
  where.Append(w);
  std::unique_ptr<CSearchWhereList> copy(where.Copy());
  ASSERT_EQ(copy->GetNumItems(), 1);
  // The copy has lines of its own, so changing or freeing one list leaves the other alone.
  EXPECT_NE(copy->GetLine(1), w);
  EXPECT_EQ(copy->GetLine(1)->GetOperator(), kWhereOr);
  EXPECT_EQ(ToHex(Stored(*copy)), ToHex(Stored(where)));
  // The copy reads lines back as conditions.
  copy->LoadDB(Reading(kStreamVersion, Stored(where)).get());
  EXPECT_EQ(copy->GetLine(1)->GetOperator(), kWhereOr);

  CSearchForList columns;
  auto* c = new CSearchLine;
  // The average isn't what a new line starts with, so finding it in the copy shows that it was
  // carried over.
  c->SetDef(kReportQuote, FourCC("2Qgt"), kSearchTypeNumber, kCalcAverage);
  columns.Append(c);
  std::unique_ptr<CSearchForList> columnsCopy(columns.Copy());
  ASSERT_EQ(columnsCopy->GetNumItems(), 1);
  EXPECT_EQ(columnsCopy->GetLine(1)->GetCalcType(), kCalcAverage);
}

}  // namespace report_forms_test
