// The price list's definitions record ('pDef') byte for byte, each older
// layout it has had, and the same records damaged.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "prefs/CNumberFormat.h"
#include "products/records/CPriceBreaks.h"
#include "products/records/CPricePrefs.h"
#include "products/records/CSalesTax.h"
#include "products/records/CSalesTaxGroupEnsam.h"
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

// Before 48 a record holds one setting in its older form (margin, account
// code, tolerances); 41 to 47 follow it with the office's taxes, which an
// office without taxes takes, and the setting's own taxes.
TEST_F(PriceListDefsFormsTest, RecordsBeforeTheSettingsListHoldOneOldSetting) {
  SetOfficeTypes({{"Trade", 9}, {"Retail", 10}});
  // The office's taxes as those versions stored one: a text no longer
  // used, the name, the code, the rate and the mode as a byte.
  const Bytes fileTaxes = Cat({Tag(116), Tag(114), Z(""), Z("Value added"), Z("V"), DoubleBytes(0.2), Hex("01"),
                               Hex("00 00")});
  const Bytes setting = Cat({DoubleBytes(0.4), Z("4300"), DoubleBytes(0.05), DoubleBytes(0.01)});
  const Bytes ownTaxes = Cat({Tag(116), Tag(115), Z("V"), Hex("00 00")});
  struct Case {
    long version;
    bool officeHasTaxes;
    std::vector<std::string> officeTaxesAfter;
  };
  const Case cases[] = {{41, false, {"V"}}, {47, true, {"S"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    if (c.officeHasTaxes) FillTaxes(*Office()->GetTaxes(), {{"S", 0.1, 1}});
    else Office()->GetTaxes()->DisposeItems();
    Office()->SetResState(kResStateChanged, false);
    const Bytes form = Joined({Joined(kRecordPart), setting, fileTaxes, ownTaxes});
    TestPriceList list;
    list.SetDefaultPriceID(10);
    ASSERT_EQ(FailureOf([&] { list.GetListDefs()->LoadDB(Reading(c.version, form).get()); }), 0) << ToHex(form);
    ASSERT_EQ(SettingIDs(list.GetPriceTypeSettings()), std::vector<long>{9}) << "the office's first type";
    auto* read = static_cast<CPrListTypeSetting*>(list.GetPriceTypeSettings()->NthItem(1));
    EXPECT_EQ(read->GetMargin(), 0.4);
    EXPECT_STREQ(read->GetAccountCode(), "4300");
    EXPECT_EQ(read->GetTaxes()->GetNumItems(), 1);
    EXPECT_EQ(list.GetStoredDefaultPriceID(), 10) << "no default id before 48";
    std::vector<std::string> codes;
    for (long i = 1; i <= Office()->GetTaxes()->GetNumItems(); ++i)
      codes.emplace_back(static_cast<const char*>(static_cast<CSalesTax*>(Office()->GetTaxes()->NthItem(i))->GetTaxCode()));
    EXPECT_EQ(codes, c.officeTaxesAfter);
    EXPECT_EQ(Office()->GetResState(kResStateChanged), !c.officeHasTaxes);
    EXPECT_TRUE(list.GetDefsChanged());
  }
}

// A cost currency as 62 to 65 stored it: its code is the list's cost
// currency, and its rate reaches the office's currency of that code when
// the office has none or holds it at exactly 1.0, so that costs in it are
// not taken as local money.
TEST_F(PriceListDefsFormsTest, AnOldCostCurrencyGivesItsRateToTheOffice) {
  using Rate = std::pair<std::string, double>;
  struct Case {
    const char* what;
    std::vector<Rate> office;
    std::vector<Rate> after;
  };
  const Case cases[] = {
      {"office at 1.0 takes it", {{"USD", 2.0}, {"NOK", 1.0}}, {{"USD", 2.0}, {"NOK", 1.25}}},
      {"office rate of its own kept", {{"NOK", 1.1}}, {{"NOK", 1.1}}},
      {"missing one added", {}, {{"NOK", 1.25}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CObjectList currencies(true, false, false, false);
    for (const Rate& r : c.office) {
      auto* currency = new CExchangeRate(CLocale::Current());
      currency->SetCode(r.first.c_str());
      currency->SetRate(r.second);
      currencies.Append(currency);
    }
    Office()->SaveEdit(office.get(), {.currencies = &currencies});
    const Bytes form = Joined({Joined(kRecordPart), kEmptyList, Word(9), Hex("01"), Hex("00"), Z("NOK"),
                               DoubleBytes(1.25)});
    TestPriceList list;
    list.GetListDefs()->LoadDB(Reading(64, form).get());
    EXPECT_STREQ(list.GetCostCurrencyCode(), "NOK");
    std::vector<Rate> rates;
    for (long i = 1; i <= Office()->GetCurrencies()->GetNumItems(); ++i) {
      auto* currency = static_cast<CExchangeRate*>(Office()->GetCurrencies()->NthItem(i));
      rates.emplace_back(static_cast<const char*>(currency->GetCode()), currency->GetRate());
    }
    EXPECT_EQ(rates, c.after);
    ASSERT_NE(list.GetCostCurrency(), nullptr);
    EXPECT_EQ(list.GetCostCurrency()->GetRate(), c.after.back().second);
    EXPECT_TRUE(list.GetDefsChanged());
  }
}

}  // namespace price_list_defs_forms_test
}  // namespace recordstest
