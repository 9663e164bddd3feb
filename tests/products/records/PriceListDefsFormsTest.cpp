// The price list's definitions record ('pDef') byte for byte, each older
// layout it has had, and the same records damaged.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "products/records/CPriceBreaks.h"
#include "tests/products/records/PriceListFixture.h"

namespace recordstest {
namespace price_list_defs_forms_test {

using PriceListDefsFormsTest = PriceListTest;

const std::vector<Bytes> kRecordPart = {Tag(102), Word(0), Hex("00 00"), Tag(102)};
const Bytes kEmptyList = Hex("00 43 00 00");

CPrListTypeSetting* TradeSetting() {
  CPriceType trade("Trade", 9);
  auto* setting = new CPrListTypeSetting(trade);
  setting->SetMargin(0.25);
  setting->SetAccountCode("3000");
  return setting;
}

// The fields of a record of `version`; from 78 on with one break, at 80
// with one setting (older layouts of a setting are the setting's own
// tests').
std::vector<Bytes> DefsFields(long version) {
  std::vector<Bytes> fields = kRecordPart;
  if (version == kStreamVersion) {
    CObjectList settings(true, false, false, false);
    settings.Append(TradeSetting());
    fields.push_back(Stored(settings));
  } else {
    fields.push_back(kEmptyList);
  }
  fields.push_back(Word(9));
  if (version >= 62 && version < 66) {
    // A currency as those versions held it: symbol placement, code, rate.
    for (const Bytes& part : {Hex("01"), Hex("01"), Z("SEK"), DoubleBytes(1.5)}) fields.push_back(part);
  }
  if (version >= 66) fields.push_back(Z("SEK"));
  if (version >= 78) {
    CPriceBreaks breaks;
    breaks.GetPriceBreaksList()->Append(new CQtyDiscount(10, 0.05));
    fields.push_back(Hex("01"));
    fields.push_back(Stored(breaks));
  }
  return fields;
}

TEST_F(PriceListDefsFormsTest, TheRecordByteForByteAndBack) {
  TestPriceList list;
  list.GetPriceTypeSettings()->Append(TradeSetting());
  list.SetDefaultPriceID(9);
  list.SetCostCurrencyCode("SEK");
  auto* breaks = new CPriceBreaks;
  breaks->GetPriceBreaksList()->Append(new CQtyDiscount(10, 0.05));
  list.SetPriceBreaks(breaks);
  const Bytes form = Joined(DefsFields(kStreamVersion));
  EXPECT_EQ(ToHex(StoredForm(*list.GetListDefs())), ToHex(form));
  EXPECT_EQ(list.GetListDefs()->GetResID(), kPriceListDefsID);
  EXPECT_EQ(list.GetListDefs()->GetResType(), kRecPriceListDefs);

  TestPriceList back;
  back.GetListDefs()->LoadDB(Reading(kStreamVersion, form).get());
  EXPECT_EQ(ToHex(StoredForm(*back.GetListDefs())), ToHex(form));
  EXPECT_EQ(back.GetPrListTypeSetting(9)->GetMargin(), 0.25);
  EXPECT_FALSE(back.GetDefsChanged());
  EXPECT_FALSE(back.GetChanged());
}

// Each layout read; what it lacks keeps the list's own, and the record is
// flagged to be written again in the newest.
TEST_F(PriceListDefsFormsTest, OlderRecordsAreReadAndFlaggedForWriting) {
  struct Case {
    long version;
    const char* code;
    bool breaks;
  };
  const Case cases[] = {{48, "", false}, {65, "SEK", false}, {66, "SEK", false},
                        {77, "SEK", false}, {78, "SEK", true}, {80, "SEK", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    TestPriceList list;
    list.GetListDefs()->LoadDB(Reading(c.version, Joined(DefsFields(c.version))).get());
    EXPECT_EQ(list.GetStoredDefaultPriceID(), 9);
    EXPECT_STREQ(list.GetCostCurrencyCode(), c.code);
    EXPECT_EQ(list.GetPriceBreaks() != nullptr, c.breaks);
    EXPECT_EQ(list.GetDefsChanged(), c.version != kStreamVersion);
    EXPECT_EQ(list.GetChanged(), c.version != kStreamVersion);
  }
}

// Cut at any field boundary (and any byte within one) a record fails as
// damaged data and leaves the list's settings as they were.
TEST_F(PriceListDefsFormsTest, DamagedRecordsFailWhereverTheyAreCutAndChangeNothing) {
  for (long version : {48L, 65L, 66L, 77L, 78L, 80L}) {
    SCOPED_TRACE(version);
    const std::vector<Bytes> fields = DefsFields(version);
    const Bytes form = Joined(fields);
    const std::vector<std::size_t> starts = FieldStarts(fields);
    for (std::size_t n = 0; n < form.size(); ++n) {
      TestPriceList list;
      CPriceType retail("Retail", 10);
      list.GetPriceTypeSettings()->Append(new CPrListTypeSetting(retail));
      list.SetDefaultPriceID(10);
      list.SetCostCurrencyCode("NOK");
      const short failure = FailureOf([&] { list.GetListDefs()->LoadDB(Reading(version, CutTo(form, n)).get()); });
      const bool atField = std::find(starts.begin(), starts.end(), n) != starts.end();
      EXPECT_TRUE(failure == kErrEndOfData || failure == kErrUnknownTagLoading || failure == kErrWrongClassTag)
          << "cut at " << n << (atField ? " (a field's start)" : "") << " failed with " << failure;
      EXPECT_EQ(SettingIDs(list.GetPriceTypeSettings()), std::vector<long>{10}) << n;
      EXPECT_EQ(list.GetStoredDefaultPriceID(), 10) << n;
      EXPECT_STREQ(list.GetCostCurrencyCode(), "NOK") << n;
      EXPECT_FALSE(list.GetDefsChanged()) << n;
    }
  }
}

}  // namespace price_list_defs_forms_test
}  // namespace recordstest
