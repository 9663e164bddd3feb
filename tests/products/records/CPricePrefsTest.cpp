// The office's price preferences: their stored form (and the forms older
// records and the first stand-in wrote), the ids of new price types, and
// saving beside another program that shares the properties file.

#include <string>
#include <vector>

#include "documents/office/CPropsDoc.h"
#include "prefs/CNumberFormat.h"
#include "products/records/CPricePrefs.h"
#include "products/records/CPriceType.h"
#include "products/records/CSalesTaxGroupEnsam.h"
#include "tests/documents/OtherProgramLock.h"
#include "tests/products/records/PriceRecordsFixture.h"

namespace recordstest {
namespace c_price_prefs_test {

using PricePrefsTest = PriceRecordsTest;

Bytes TypeForm(const std::string& name, long id) { return Cat({Tag(122), Z(name), Word((unsigned long)id)}); }

std::vector<std::string> TypeNames(CPricePrefs& prefs) {
  std::vector<std::string> names;
  for (long i = 1; i <= prefs.GetPriceTypes()->GetNumItems(); ++i)
    names.emplace_back(static_cast<const char*>(static_cast<CPriceType*>(prefs.GetPriceTypes()->NthItem(i))->GetName()));
  return names;
}

std::vector<std::string> CurrencyCodes(CPricePrefs& prefs) {
  std::vector<std::string> codes;
  for (long i = 1; i <= prefs.GetCurrencies()->GetNumItems(); ++i)
    codes.emplace_back(static_cast<const char*>(static_cast<CExchangeRate*>(prefs.GetCurrencies()->NthItem(i))->GetCode()));
  return codes;
}

TEST_F(PricePrefsTest, StoredFormAndItsRoundTrip) {
  CPricePrefs prefs;
  EXPECT_EQ(prefs.GetLastInvoiceNum(), 1000);
  EXPECT_EQ(prefs.GetLastQuoteNum(), -1);
  EXPECT_EQ(prefs.GetNumberWidth(), 4);
  prefs.GetPriceTypes()->Append(new CPriceType("Trade", 7));
  const Bytes empty = Cat({PlainPart(121), Word(1000), Hex("00 74 00 00"), Hex("00 43"), TypeForm("Trade", 7),
                           Hex("00 00"), Word(0xFFFFFFFF), Hex("00 04"), Hex("00 43 00 00")});
  EXPECT_EQ(ToHex(StoredForm(prefs)), ToHex(empty));

  FillTaxes(*prefs.GetTaxes(), {{"N", 0.175, 0}, {"S", 0.1, 1}});
  prefs.GetPriceTypes()->Append(new CPriceType("Retail", 8));
  auto* nok = static_cast<CExchangeRate*>(prefs.AddCurrency("NOK"));
  nok->SetRate(10.5);
  prefs.SetLastQuoteNum(41);
  prefs.SetNumberWidth(6);
  const Bytes full = StoredForm(prefs);
  CPricePrefs back;
  back.LoadDB(Reading(kStreamVersion, full).get());
  EXPECT_EQ(ToHex(StoredForm(back)), ToHex(full));
  EXPECT_EQ(back.FindPriceTypeByName("Retail"), 8);
  EXPECT_EQ(back.FindPriceTypeByName("retail"), 0) << "names match exactly";
  EXPECT_EQ(back.FindPriceTypeByID(7), back.FindPriceTypeByName(CString("Trade")));
  ASSERT_NE(back.FindCurrencyByCode("NOK"), nullptr);
  EXPECT_EQ(back.FindCurrencyByCode("NOK")->GetRate(), 10.5);
  EXPECT_EQ(back.FindCurrencyByCode("nok"), nullptr);
  EXPECT_EQ(back.FindTaxByCode("S")->GetTaxRate(), 0.1);
  EXPECT_EQ(back.CountOfficeTaxes(), 2);
}

// The stand-in the properties file's own tests use wrote the office's taxes
// in a plain list (tag 67).
TEST_F(PricePrefsTest, ReadsWhatTheStandInWrote) {
  const Bytes standIn = Cat({PlainPart(121), Word(12), Hex("00 43"), Tag(114), Z("N"), Z("VAT"),
                             Hex("3F C6 66 66 66 66 66 66"), Word(0), Hex("00 00"), Hex("00 43"),
                             TypeForm("Retail", 1), Hex("00 00"), Word(3), Hex("00 04"), Hex("00 43 00 00")});
  CPricePrefs prefs;
  prefs.LoadDB(Reading(kStreamVersion, standIn).get());
  EXPECT_EQ(prefs.GetLastInvoiceNum(), 12);
  EXPECT_EQ(prefs.GetLastQuoteNum(), 3);
  EXPECT_EQ(TypeNames(prefs), std::vector<std::string>{"Retail"});
  ASSERT_EQ(prefs.CountOfficeTaxes(), 1);
  EXPECT_EQ(prefs.GetTaxes()->GetNthTax(1)->GetTaxRate(), 0.175);
  const Bytes written = StoredForm(prefs);
  const long taxesAt = long(PlainPart(121).size()) + 4;
  EXPECT_EQ(ToHex(Bytes(written.begin() + taxesAt, written.begin() + taxesAt + 2)), "00 74 ")
      << "written again as a tax group";
}

TEST_F(PricePrefsTest, OlderRecordsReadWithTheirDefaults) {
  const Bytes head = Cat({PlainPart(121), Word(55), Hex("00 74 00 00"), Hex("00 43"), TypeForm("T", 9), Hex("00 00")});
  const Bytes numbering = Cat({Word(77), Hex("00 03")});
  const Bytes currencies = Cat({Hex("00 43"), Hex("00 00")});
  struct Case {
    long version;
    Bytes bytes;
    long quote;
    short width;
    short failure;
  };
  const Case cases[] = {
      {60, head, -1, 4, 0},
      {61, Cat({head, numbering}), 77, 3, 0},
      {61, head, -1, 4, 0},  // some version 61 records end before their numbering
      {61, Cat({head, Word(77)}), -1, 4, 0},
      {65, Cat({head, numbering}), 77, 3, 0},
      {66, Cat({head, numbering, currencies}), 77, 3, 0},
      {66, Cat({head, numbering}), 0, 0, 7},
      {80, head, 0, 0, 7},
      {80, Cat({head, Word(77)}), 0, 0, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.version) + " of " + std::to_string(c.bytes.size()) + " bytes");
    CPricePrefs prefs;
    EXPECT_EQ(FailureOf([&] { prefs.LoadDB(Reading(c.version, c.bytes).get()); }), c.failure);
    if (c.failure) continue;
    EXPECT_EQ(prefs.GetLastInvoiceNum(), 55);
    EXPECT_EQ(prefs.GetLastQuoteNum(), c.quote);
    EXPECT_EQ(prefs.GetNumberWidth(), c.width);
    EXPECT_EQ(prefs.FindPriceTypeByName("T"), 9);
  }
  // Cut at every byte of the newest form: a failure, never a read beyond.
  CPricePrefs whole;
  whole.LoadDB(Reading(kStreamVersion, Cat({head, numbering, currencies})).get());
  const Bytes form = StoredForm(whole);
  for (std::size_t n = 0; n < form.size(); ++n) {
    CPricePrefs cut;
    EXPECT_NE(FailureOf([&] { cut.LoadDB(Reading(kStreamVersion, Bytes(form.begin(), form.begin() + long(n))).get()); }), 0)
        << n;
  }
}

TEST_F(PricePrefsTest, NewPriceTypeIdsComeFromTheName) {
  CPricePrefs prefs;
  struct Case {
    const char* name;
    long want;
  };
  // The length byte lowest, then the first three bytes (0xA5 where the
  // name is shorter), plus one.
  const Case cases[] = {
      {"Trade", 0x61725405 + 1},
      {"Trade", 0x61725405 + 2},  // the first is taken now
      {"Tramp", 0x61725405 + 3},  // five characters beginning alike: the next free
      {"T", static_cast<long>(static_cast<int>(0xA5A55401u)) + 1},
      {"", static_cast<long>(static_cast<int>(0xA5A5A501u))},  // read signed
  };
  for (const Case& c : cases) {
    const long id = prefs.NewPriceTypeID(c.name);
    EXPECT_EQ(id, c.want) << c.name;
    prefs.GetPriceTypes()->Append(new CPriceType(c.name, id));
  }
}

TEST_F(PricePrefsTest, ANewOfficeHasTheDefaultPriceTypeAndTaxes) {
  UseRegion(5);
  CPricePrefs prefs;
  prefs.MakeDefaults();
  ASSERT_EQ(prefs.CountPriceTypes(), 1);
  auto* type = static_cast<CPriceType*>(prefs.GetPriceTypes()->NthItem(1));
  EXPECT_FALSE(type->GetName().IsEmpty());
  EXPECT_GT(static_cast<unsigned long>(type->GetID()), 1ul) << "0 and 1 never name a stored type";
  EXPECT_EQ(std::string(prefs.GetTaxes()->GetTaxCodes()), "N,S");
  ASSERT_NE(Office(), nullptr) << "the office's file made them too";
  EXPECT_EQ(Office()->CountPriceTypes(), 1);
}

// Two programs on one properties file: each saves only what it changed into
// the record as the file holds it at that moment.
TEST_F(PricePrefsTest, ASaveKeepsWhatTheOtherProgramSavedMeanwhile) {
  auto other = OtherProgram();
  for (int i = 0; i < 10; ++i) other->GetNextInvoiceQuoteNum(nullptr, true);
  const long taken = Prices(*other)->GetLastInvoiceNum();
  ASSERT_EQ(taken, 1010);

  // This program changes only its price types: the numbers stay the file's.
  CObjectList types(*Office()->GetPriceTypes());
  types.Append(new CPriceType("Trade", Office()->NewPriceTypeID("Trade")));
  Office()->SaveEdit(office.get(), {.priceTypes = &types});
  EXPECT_EQ(Office()->GetLastInvoiceNum(), taken) << "this copy took the file's number";
  EXPECT_EQ(std::string(office->GetNextInvoiceQuoteNum(nullptr, true)), "1011");

  // The other program replaces the currencies from its older copy; this
  // program's price types survive it, and a number given survives too.
  CObjectList currencies(*Prices(*other)->GetCurrencies());
  currencies.Append(new CExchangeRate(CLocale::Current()));
  static_cast<CExchangeRate*>(currencies.NthItem(currencies.GetNumItems()))->SetCode("EUR");
  Prices(*other)->SaveEdit(other.get(), {.currencies = &currencies, .lastQuoteNum = 500});
  EXPECT_EQ(TypeNames(*Prices(*other)).back(), "Trade");
  auto third = OtherProgram();
  EXPECT_EQ(TypeNames(*Prices(*third)).size(), 2u);
  EXPECT_EQ(CurrencyCodes(*Prices(*third)), std::vector<std::string>{"EUR"});
  EXPECT_EQ(Prices(*third)->GetLastQuoteNum(), 500);
  EXPECT_EQ(Prices(*third)->GetLastInvoiceNum(), 1011);
}

// A currency a price list asked for is saved with the next save of the
// properties file: merged into the file's record, not written over it.
TEST_F(PricePrefsTest, ACurrencyAddedHereJoinsTheFilesRecord) {
  auto other = OtherProgram();
  CObjectList currencies(true, false, false, false);
  for (const char* code : {"USD", "SEK"}) {
    auto* currency = new CExchangeRate(CLocale::Current());
    currency->SetCode(code);
    currencies.Append(currency);
  }
  Prices(*other)->SaveEdit(other.get(), {.currencies = &currencies});
  CDBObject* held = office->GetCurrencyByCode("NOK");  // this program had not seen USD, SEK
  ASSERT_NE(held, nullptr);
  ASSERT_TRUE(office->SavePricePrefs());
  EXPECT_EQ(CurrencyCodes(*Office()), (std::vector<std::string>{"USD", "SEK", "NOK"}));
  EXPECT_EQ(office->GetCurrencyByCode("NOK"), held) << "the caller's currency is still the live one";

  // The other program deletes SEK and NOK; this program's next save of
  // something else does not bring them back.
  currencies.DisposeItem(2);
  Prices(*other)->SaveEdit(other.get(), {.currencies = &currencies});
  office->GetCurrencyByCode("CHF");
  ASSERT_TRUE(office->SavePricePrefs());
  EXPECT_EQ(CurrencyCodes(*Prices(*OtherProgram())), (std::vector<std::string>{"USD", "CHF"}));
  EXPECT_EQ(CurrencyCodes(*Office()), (std::vector<std::string>{"USD", "CHF"}));
}

TEST_F(PricePrefsTest, ASaveTheFileRefusesChangesNothing) {
  CObjectList types(*Office()->GetPriceTypes());
  types.Append(new CPriceType("Trade", Office()->NewPriceTypeID("Trade")));
  office->SetAlerts(false);
  {
    OtherProgramLock busy(folder / "Office.prp");
    ASSERT_TRUE(busy.Held());
    CMultiUserDoc::SetLockWaitTicks(30);
    EXPECT_NE(FailureOf([&] { Office()->SaveEdit(office.get(), {.priceTypes = &types, .lastQuoteNum = 9}); }), 0);
  }
  CMultiUserDoc::SetLockWaitTicks(recfile::kDefaultLockWaitTicks);
  EXPECT_EQ(TypeNames(*Office()), std::vector<std::string>{"Retail"});
  EXPECT_EQ(Office()->GetLastQuoteNum(), -1);
  auto other = OtherProgram();
  EXPECT_EQ(TypeNames(*Prices(*other)), std::vector<std::string>{"Retail"});
  EXPECT_EQ(Prices(*other)->GetLastQuoteNum(), -1);
}

TEST_F(PricePrefsTest, SeveralOfficeTaxesSetTheLocalesFlag) {
  int set = 0;
  SetSeveralTaxesSetter([&] { ++set; });
  CSalesTaxGroupEnsam one(false), two(false);
  FillTaxes(one, {{"N", 0.1, 0}});
  FillTaxes(two, {{"N", 0.1, 0}, {"S", 0.05, 0}});
  Office()->SaveEdit(office.get(), {.taxes = &one});
  EXPECT_EQ(set, 0);
  Office()->SaveEdit(office.get(), {.taxes = &two});
  EXPECT_EQ(set, 1);
  SetSeveralTaxesSetter({});
  EXPECT_EQ(std::string(Prices(*OtherProgram())->GetTaxes()->GetTaxCodes()), "N,S");
}

}  // namespace c_price_prefs_test
}  // namespace recordstest
