// The price type settings of a price list, a product group and a product:
// their stored forms old and new, what each is made from, the currency a
// list setting names, and an old setting's currency reaching the office.

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "documents/office/CPropsDoc.h"
#include "prefs/CNumberFormat.h"
#include "products/records/CPricePrefs.h"
#include "products/records/CPriceType.h"
#include "products/records/CPriceTypeSettings.h"
#include "products/records/CSalesTax.h"
#include "tests/documents/OtherProgramLock.h"
#include "tests/products/records/PriceRecordsFixture.h"

namespace recordstest {
namespace c_price_type_settings_test {

using PriceTypeSettingsTest = PriceRecordsTest;

// Builds the expected bytes of a tax group: the group's tag, a tag and code for each reference,
// then two zero bytes where the next tag would stand. Refs({"N"}) is tag 116, tag 115, "N", 00 00,
// and an empty list is just tag 116 and the two zeros.
Bytes Refs(std::initializer_list<const char*> codes) {
  Bytes out = Tag(116);
  for (const char* code : codes) out = Cat({out, Tag(115), Z(code)});
  return Cat({out, Hex("00 00")});
}

// Joins the codes in list order with commas, so N and S give "N,S". Items count from 1. A null
// group and an empty one both give "", so tests that care about the difference compare the pointer
// as well.
std::string Codes(CSalesTaxGroup* group) {
  std::string out;
  for (long i = 1; group && i <= group->GetNumItems(); ++i)
    out += std::string(out.empty() ? "" : ",") +
           static_cast<const char*>(static_cast<CSalesTaxPtr*>(group->NthItem(i))->GetTaxCode());
  return out;
}

std::string Text(const CString& s) { return static_cast<const char*>(s); }

// An old currency as versions 62 to 65 stored it: no object part.
Bytes OldCurrency(const std::string& code, double rate, bool before) {
  // The flag byte comes first: 01 when the symbol stands before the amount, 00 when it stands
  // after. A code and a rate follow, where later layouts keep the code alone.
  return Cat({Hex(before ? "01" : "00"), Z(code), DoubleBytes(rate)});
}

TEST_F(PriceTypeSettingsTest, ListSettingStoredFormAndRoundTrip) {
  // A setting made from a price type takes its id and name, and also starts with a tax. That is
  // why the expected bytes hold a reference to "N" although nothing here appends one.
  CPriceType type("Retail", 5);
  CPrListTypeSetting setting(type);
  setting.SetBasedOnType(3);
  setting.SetMargin(0.25);
  setting.SetAccountCode("4000");
  setting.SetRoundUp(0.05);
  setting.SetRoundDown(0.02);
  setting.SetRoundTo(0.1);
  setting.SetCurrencyCode("NOK");
  // The field order is fixed: type name and id, based-on type, taxes, margin, account, round up,
  // round down, round to, currency code. Each value differs from the others of its kind, so two
  // swapped fields would show.
  const Bytes golden = Cat({Tag(16705), Z("Retail"), Word(5), Word(3), Refs({"N"}), DoubleBytes(0.25), Z("4000"),
                            DoubleBytes(0.05), DoubleBytes(0.02), DoubleBytes(0.1), Z("NOK")});
  EXPECT_EQ(ToHex(StoredForm(setting)), ToHex(golden));

  CPrListTypeSetting back;
  back.LoadDB(Reading(kStreamVersion, golden).get());
  EXPECT_EQ(ToHex(StoredForm(back)), ToHex(golden));
  EXPECT_EQ(back.GetID(), 5);
  EXPECT_EQ(Text(back.GetName()), "Retail");

  // A default-made setting has no tax reference, unlike one made from a price type, but the tax
  // group itself is still written as tag 116 and its two closing zeros.
  const Bytes fresh = Cat({Tag(16705), Z(""), Word(0), Word(0), Refs({}), DoubleBytes(0), Z(""), DoubleBytes(0),
                           DoubleBytes(0), DoubleBytes(0), Z("")});
  CPrListTypeSetting empty;
  EXPECT_EQ(ToHex(StoredForm(empty)), ToHex(fresh));
}

TEST_F(PriceTypeSettingsTest, ProductAndGroupSettingsStoredForms) {
  // A new product setting has margin 1.0, retail mode 2 and null taxes. Null means that it has no
  // taxes of its own, which is stored as a single 00 byte at the end.
  CProdTypeSetting product;
  EXPECT_EQ(product.GetRetailMode(), 2);
  EXPECT_EQ(product.GetMargin(), 1.0);
  EXPECT_EQ(product.GetFixedSell(), 0);
  EXPECT_EQ(product.GetTaxes(), nullptr);
  const Bytes bare = Cat({Tag(16706), Word(0), Word(0), DoubleBytes(0), DoubleBytes(1.0), Hex("00 02"), Z(""), Hex("00")});
  EXPECT_EQ(ToHex(StoredForm(product)), ToHex(bare));
  product.SetElementID(5);
  product.SetBasedOnType(3);
  product.SetFixedSell(12.5);
  product.SetMargin(0.3);
  product.SetRetailMode(1);
  product.SetAccountCode("4100");
  // The group is handed over to the setting, which keeps it from here on, so the test does not
  // delete it.
  auto* taxes = new CSalesTaxGroupPtrs;
  taxes->Append(new CSalesTaxPtr("N"));
  taxes->Append(new CSalesTaxPtr("S"));
  product.SetTaxes(taxes);
  // With own taxes the last flag is 01 and the references follow it. The retail mode takes two
  // bytes, so mode 1 is 00 01.
  const Bytes productForm = Cat({Tag(16706), Word(5), Word(3), DoubleBytes(12.5), DoubleBytes(0.3), Hex("00 01"),
                                 Z("4100"), Hex("01"), Refs({"N", "S"})});
  EXPECT_EQ(ToHex(StoredForm(product)), ToHex(productForm));

  CPrGroupTypeSetting group;
  EXPECT_EQ(group.GetMargin(), 1.0);
  // A group setting is stored without the based-on type, fixed price and retail mode that a
  // product setting has. Its tax flag works the same way.
  const Bytes groupBare = Cat({Tag(16707), Word(0), DoubleBytes(1.0), Z(""), Hex("00")});
  EXPECT_EQ(ToHex(StoredForm(group)), ToHex(groupBare));
  group.SetElementID(5);
  group.SetMargin(0.2);
  group.SetAccountCode("4200");
  auto* groupTaxes = new CSalesTaxGroupPtrs;
  groupTaxes->Append(new CSalesTaxPtr("S"));
  group.SetTaxes(groupTaxes);
  const Bytes groupForm = Cat({Tag(16707), Word(5), DoubleBytes(0.2), Z("4200"), Hex("01"), Refs({"S"})});
  EXPECT_EQ(ToHex(StoredForm(group)), ToHex(groupForm));

  // Round trips, each into a setting that held something else before.
  CProdTypeSetting productBack;
  productBack.LoadDB(Reading(kStreamVersion, productForm).get());
  EXPECT_EQ(ToHex(StoredForm(productBack)), ToHex(productForm));
  // Loading the bare form over a setting that holds N and S must drop them. If loading only acted
  // on flag 01, the old taxes would survive and the bytes below would differ.
  productBack.LoadDB(Reading(kStreamVersion, bare).get());
  EXPECT_EQ(productBack.GetTaxes(), nullptr) << "a setting read without own taxes has none";
  EXPECT_EQ(ToHex(StoredForm(productBack)), ToHex(bare));
  CPrGroupTypeSetting groupBack;
  groupBack.LoadDB(Reading(kStreamVersion, groupForm).get());
  EXPECT_EQ(ToHex(StoredForm(groupBack)), ToHex(groupForm));
  groupBack.LoadDB(Reading(kStreamVersion, groupBare).get());
  EXPECT_EQ(groupBack.GetTaxes(), nullptr);

  // Cut anywhere: a failure, never a read beyond the record.
  for (const Bytes* form : {&productForm, &bare, &groupForm, &groupBare}) {
    // The length runs from 0, an empty stream, to one byte short of the whole form, so every cut
    // lacks something and has to fail.
    for (std::size_t n = 0; n < form->size(); ++n) {
      SCOPED_TRACE(ToHex(*form) + " cut at " + std::to_string(n));
      const Bytes cut(form->begin(), form->begin() + long(n));
      // The second byte of the tag picks the class to load: 16706 is 0x4142 and 16707 is 0x4143,
      // so 0x42 means a product setting and anything else here a group setting.
      const short failure = (*form)[1] == 0x42 ? FailureOf([&] {
        CProdTypeSetting s;
        s.LoadDB(Reading(kStreamVersion, cut).get());
      })
                                               : FailureOf([&] {
                                                   CPrGroupTypeSetting s;
                                                   s.LoadDB(Reading(kStreamVersion, cut).get());
                                                 });
      EXPECT_EQ(failure, 7);
    }
  }
}

// Every layout a list setting was stored in, whole and cut at every byte.
TEST_F(PriceTypeSettingsTest, OlderListSettingsRead) {
  // The part with name, id, based-on type and taxes, which the forms below carry from version 48
  // on. In earlier ones the record starts directly with the margin.
  const Bytes head = Cat({Tag(16705), Z("Trade"), Word(9), Word(4), Refs({"N"})});
  const Bytes margin = Cat({DoubleBytes(0.4), Z("4300")});
  const Bytes tolerances = Cat({DoubleBytes(0.05), DoubleBytes(0.01)});
  const Bytes roundTo = DoubleBytes(0.5);
  // The flags say which parts the layout holds. A part that is absent must leave its field at the
  // default, 0 or an empty string, rather than shift the reading of what follows.
  struct Case {
    long version;
    Bytes form;
    bool objectPart;
    bool hasTolerances;
    bool hasRoundTo;
    const char* currency;
  };
  // The versions sit on both sides of a change: 35 and 36 for the tolerances, 47 and 48 for the
  // object part, 78 and 79 for round to. Version 63 appears twice because its currency is
  // optional: 00 for none, 01 with an old currency behind it. From 66 a plain code stands there.
  const Case cases[] = {
      {35, margin, false, false, false, ""},
      {36, Cat({margin, tolerances}), false, true, false, ""},
      {47, Cat({margin, tolerances}), false, true, false, ""},
      {48, Cat({head, margin, tolerances}), true, true, false, ""},
      {63, Cat({head, margin, tolerances, Hex("00")}), true, true, false, ""},
      {63, Cat({head, margin, tolerances, Hex("01"), OldCurrency("NOK", 1.25, false)}), true, true, false, "NOK"},
      {66, Cat({head, margin, tolerances, Z("SEK")}), true, true, false, "SEK"},
      {78, Cat({head, margin, tolerances, Z("SEK")}), true, true, false, "SEK"},
      {79, Cat({head, margin, tolerances, roundTo, Z("SEK")}), true, true, true, "SEK"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("version " + std::to_string(c.version) + ": " + ToHex(c.form));
    CPrListTypeSetting setting;
    setting.LoadDB(Reading(c.version, c.form).get());
    EXPECT_EQ(setting.GetID(), c.objectPart ? 9 : 0);
    EXPECT_EQ(Text(setting.GetName()), c.objectPart ? "Trade" : "");
    EXPECT_EQ(setting.GetBasedOnType(), c.objectPart ? 4 : 0);
    EXPECT_EQ(Codes(setting.GetTaxes()), c.objectPart ? "N" : "");
    EXPECT_EQ(setting.GetMargin(), 0.4);
    EXPECT_EQ(Text(setting.GetAccountCode()), "4300");
    EXPECT_EQ(setting.GetRoundUp(), c.hasTolerances ? 0.05 : 0);
    EXPECT_EQ(setting.GetRoundDown(), c.hasTolerances ? 0.01 : 0);
    EXPECT_EQ(setting.GetRoundTo(), c.hasRoundTo ? 0.5 : 0);
    EXPECT_EQ(Text(setting.GetCurrencyCode()), c.currency);
    // Every proper prefix must fail, also one that ends exactly between two fields. A reader that
    // took the end of the data for an older, shorter layout would pass some of these.
    for (std::size_t n = 0; n < c.form.size(); ++n) {
      CPrListTypeSetting cut;
      EXPECT_EQ(FailureOf([&] { cut.LoadDB(Reading(c.version, Bytes(c.form.begin(), c.form.begin() + long(n))).get()); }), 7)
          << "cut at " << n;
    }
  }
}

TEST_F(PriceTypeSettingsTest, WhatEachSettingIsMadeFrom) {
  CPriceType type("Trade", 9);
  auto list = std::make_unique<CPrListTypeSetting>(type);
  EXPECT_EQ(list->GetID(), 9);
  EXPECT_EQ(Text(list->GetName()), "Trade");
  EXPECT_EQ(list->GetMargin(), 0);
  EXPECT_EQ(list->GetBasedOnType(), 0);
  EXPECT_EQ(Codes(list->GetTaxes()), Text(Office()->GetTaxes()->GetNthTax(1)->GetTaxCode()))
      << "the locale's first default tax";
  list->SetMargin(0.35);
  list->SetAccountCode("4000");
  list->SetBasedOnType(4);
  list->SetRoundTo(0.5);
  list->SetCurrencyCode("NOK");
  // The list now has its default tax followed by S, so the copy made for the group setting below
  // must carry two references in the same order.
  list->GetTaxes()->Append(new CSalesTaxPtr("S"));

  // Id, margin, account and based-on type come from the list setting, but the taxes stay null: a
  // product starts without taxes of its own, while a group setting gets a copy of the list's.
  CProdTypeSetting product(*list);
  EXPECT_EQ(product.GetID(), 9);
  EXPECT_EQ(product.GetRetailMode(), 2);
  EXPECT_EQ(product.GetFixedSell(), 0);
  EXPECT_EQ(product.GetMargin(), 0.35);
  EXPECT_EQ(Text(product.GetAccountCode()), "4000");
  EXPECT_EQ(product.GetBasedOnType(), 4);
  EXPECT_EQ(product.GetTaxes(), nullptr);

  auto group = std::make_unique<CPrGroupTypeSetting>(*list);
  EXPECT_EQ(group->GetID(), 9);
  EXPECT_EQ(group->GetMargin(), 0.35);
  EXPECT_EQ(Text(group->GetAccountCode()), "4000");
  ASSERT_NE(group->GetTaxes(), nullptr);
  EXPECT_NE(group->GetTaxes(), list->GetTaxes()) << "a group setting owns a copy of the list's taxes";
  EXPECT_EQ(Codes(group->GetTaxes()), Codes(list->GetTaxes()));

  // Copies own their taxes: each outlives its source.
  const Bytes listForm = StoredForm(*list);
  // The source is destroyed before the copy is stored, so a copy that shared the tax group would
  // be reading freed memory here.
  std::unique_ptr<CPrListTypeSetting> listCopy(list->Copy());
  list.reset();
  EXPECT_EQ(ToHex(StoredForm(*listCopy)), ToHex(listForm));
  listCopy->GetTaxes()->DisposeItem(1);

  // Only S is left in the group's taxes after this. The form is taken afterwards, so the copy must
  // match the changed setting and not the list it once came from.
  group->GetTaxes()->DisposeItem(1);
  const Bytes groupForm = StoredForm(*group);
  std::unique_ptr<CPrGroupTypeSetting> groupCopy(group->Copy());
  group.reset();
  EXPECT_EQ(ToHex(StoredForm(*groupCopy)), ToHex(groupForm));

  auto owned = std::make_unique<CProdTypeSetting>(product);
  auto* taxes = new CSalesTaxGroupPtrs;
  taxes->Append(new CSalesTaxPtr("Z"));
  owned->SetTaxes(taxes);
  const Bytes ownedForm = StoredForm(*owned);
  // Copying has two cases for taxes: an own group is duplicated, as with Z here, and null stays
  // null, as with the bare copy below. Making an empty group from null would change the stored
  // flag from 00 to 01.
  std::unique_ptr<CProdTypeSetting> productCopy(owned->Copy());
  owned.reset();
  EXPECT_EQ(ToHex(StoredForm(*productCopy)), ToHex(ownedForm));
  EXPECT_EQ(Codes(productCopy->GetTaxes()), "Z");
  std::unique_ptr<CProdTypeSetting> bareCopy(product.Copy());
  EXPECT_EQ(bareCopy->GetTaxes(), nullptr) << "no own taxes, none made";
}

// Translates a price type's id into its position in the office's list, counted from 1, with 0 for
// an id that is not found. Id 1 gives 0 even though a type stands at position 1, so positions are
// not accepted as ids.
TEST_F(PriceTypeSettingsTest, PriceTypePositions) {
  CObjectList types(true, false, false, false);
  types.Append(new CPriceType("Trade", 7));
  types.Append(new CPriceType("Retail", 8));
  Office()->SaveEdit(office.get(), {.priceTypes = &types});
  struct Case {
    long id;
    long index;
  };
  for (const Case& c : {Case{7, 1}, Case{8, 2}, Case{0, 0}, Case{1, 0}, Case{99, 0}})
    EXPECT_EQ(PropPTypeID2Index(c.id), c.index) << c.id;
  // The document is put back at the end, so that whatever runs after this has its properties
  // again.
  app->SetPropsDoc(nullptr);
  EXPECT_EQ(PropPTypeID2Index(7), 0) << "without a properties file";
  app->SetPropsDoc(office.get());
}

// Pairs of code and rate in list order. Comparing whole vectors therefore also checks that no
// currency was added twice and that the order was kept.
std::vector<std::pair<std::string, double>> Rates(CPricePrefs& prefs) {
  std::vector<std::pair<std::string, double>> out;
  for (long i = 1; i <= prefs.GetCurrencies()->GetNumItems(); ++i) {
    auto* currency = static_cast<CExchangeRate*>(prefs.GetCurrencies()->NthItem(i));
    out.emplace_back(Text(currency->GetCode()), currency->GetRate());
  }
  return out;
}

TEST_F(PriceTypeSettingsTest, ACurrencyNamedByASetting) {
  auto other = OtherProgram();
  CPrListTypeSetting setting;
  EXPECT_EQ(setting.GetCurrency(), nullptr) << "local money";

  // Asking for a code the office does not know adds that currency at rate 1.0 and saves it. Asking
  // again finds the same record, so GetCurrency can change the properties file although it looks
  // like a plain getter.
  setting.SetCurrencyCode("DKK");
  CExchangeRate* made = setting.GetCurrency();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(Text(made->GetCode()), "DKK");
  EXPECT_EQ(made->GetRate(), 1.0);
  EXPECT_EQ(setting.GetCurrency(), made);
  EXPECT_EQ(Office()->FindCurrencyByCode("DKK"), made);
  EXPECT_FALSE(Office()->GetResState(kResStateChanged)) << "saved at once";
  // A newly opened second program reads the file, which proves that the currency was written and
  // not just kept in memory.
  EXPECT_EQ(Rates(*Prices(*OtherProgram())), (std::vector<std::pair<std::string, double>>{{"DKK", 1.0}}));

  app->SetPropsDoc(nullptr);
  EXPECT_EQ(setting.GetCurrency(), nullptr) << "without a properties file";
  app->SetPropsDoc(office.get());
}

using Rate = std::pair<std::string, double>;

// A version 63 list setting holding an old currency.
Bytes OldSetting(const std::string& code, double rate, bool before) {
  // Type 9 named "Trade" with margin 0.4, no taxes and zero tolerances; the 01 announces the old
  // currency. There is no round-to value, as that comes only with version 79.
  return Cat({Tag(16705), Z("Trade"), Word(9), Word(0), Refs({}), DoubleBytes(0.4), Z(""), DoubleBytes(0),
              DoubleBytes(0), Hex("01"), OldCurrency(code, rate, before)});
}

void SaveCurrencies(CPropsDoc& doc, const std::vector<Rate>& rates) {
  // The given rates replace the document's whole currency list, so an empty vector clears it. Each
  // currency starts from the current locale, and the symbol checks below count on that placing the
  // symbol before the amount.
  CObjectList currencies(true, false, false, false);
  for (const Rate& r : rates) {
    auto* currency = new CExchangeRate(CLocale::Current());
    currency->SetCode(r.first.c_str());
    currency->SetRate(r.second);
    currencies.Append(currency);
  }
  dynamic_cast<CPricePrefs*>(doc.GetPricePrefs())->SaveEdit(&doc, {.currencies = &currencies});
}

TEST_F(PriceTypeSettingsTest, AnOldCurrencyGivesItsRateToTheOffice) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // A rate of 1.0 in the office counts as not yet set and gives way to the old one: 1.0 becomes
  // 1.25, but 1.1 stays. A missing currency goes to the end of the list, with the old rate if that
  // is usable and otherwise at 1.0.
  struct Case {
    const char* what;
    std::vector<Rate> office;
    double oldRate;
    std::vector<Rate> after;
    bool symbolAfter;  // the office currency now puts its symbol after the amount
  };
  const Case cases[] = {
      {"office at 1.0 takes it", {{"USD", 2.0}, {"NOK", 1.0}}, 1.25, {{"USD", 2.0}, {"NOK", 1.25}}, true},
      {"office rate of its own kept", {{"NOK", 1.1}}, 1.25, {{"NOK", 1.1}}, false},
      {"missing one added", {{"USD", 2.0}}, 1.25, {{"USD", 2.0}, {"NOK", 1.25}}, true},
      // A rate no amount can be converted by is not taken.
      {"zero", {{"NOK", 1.0}}, 0, {{"NOK", 1.0}}, false},
      {"negative", {{"NOK", 1.0}}, -2, {{"NOK", 1.0}}, false},
      {"not a number", {}, nan, {{"NOK", 1.0}}, false},
      {"infinite", {}, inf, {{"NOK", 1.0}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SaveCurrencies(*office, c.office);
    CPrListTypeSetting setting;
    setting.LoadDB(Reading(63, OldSetting("NOK", c.oldRate, false)).get());
    EXPECT_EQ(Text(setting.GetCurrencyCode()), "NOK");
    EXPECT_EQ(setting.GetMargin(), 0.4);
    EXPECT_EQ(Rates(*Office()), c.after);
    EXPECT_EQ(Rates(*Prices(*OtherProgram())), c.after) << "the file holds it";
    // The symbol's place travels with the rate. The old currency puts it after the amount, so the
    // office changes only in the cases where 1.25 was taken.
    EXPECT_EQ(Office()->FindCurrencyByCode("NOK")->GetCurrencyBefore(), !c.symbolAfter);
    EXPECT_FALSE(Office()->GetResState(kResStateChanged));
    EXPECT_EQ(setting.GetCurrency(), Office()->FindCurrencyByCode("NOK"));
  }
}

// The change is made to the record as the file holds it: what another
// program saved meanwhile stays.
TEST_F(PriceTypeSettingsTest, AnOldCurrencyKeepsWhatOthersSaved) {
  // The second program is open before the setting loads and saves SEK behind this one's back.
  // Writing this program's own list over the file would lose SEK.
  auto other = OtherProgram();
  SaveCurrencies(*other, {{"SEK", 1.5}, {"NOK", 1.0}});  // this program has not seen them
  CPrListTypeSetting setting;
  setting.LoadDB(Reading(65, OldSetting("NOK", 1.25, true)).get());
  const std::vector<Rate> expected = {{"SEK", 1.5}, {"NOK", 1.25}};
  EXPECT_EQ(Rates(*Office()), expected);
  EXPECT_EQ(Rates(*Prices(*OtherProgram())), expected);

  // While another program holds the file the setting still loads; the new
  // currency goes with this program's next save.
  SaveCurrencies(*other, {});
  // Alerts are switched off before the load below runs into the locked file.
  office->SetAlerts(false);
  {
    // The lock lasts until the end of this block. It must be gone before SavePricePrefs is called
    // below, or that save would meet it too.
    OtherProgramLock busy(folder / "Office.prp");
    ASSERT_TRUE(busy.Held());
    CMultiUserDoc::SetLockWaitTicks(30);
    CPrListTypeSetting locked;
    EXPECT_EQ(FailureOf([&] { locked.LoadDB(Reading(64, OldSetting("DKK", 7.5, true)).get()); }), 0);
    EXPECT_EQ(Text(locked.GetCurrencyCode()), "DKK");
  }
  // The wait is set for the class and not for one document, so the short value of 30 ticks would
  // otherwise carry over into later tests.
  CMultiUserDoc::SetLockWaitTicks(recfile::kDefaultLockWaitTicks);
  ASSERT_NE(Office()->FindCurrencyByCode("DKK"), nullptr);
  EXPECT_EQ(Office()->FindCurrencyByCode("DKK")->GetRate(), 7.5);
  ASSERT_TRUE(office->SavePricePrefs());
  // DKK stands alone: the other program had emptied the list in the file, and this save adds its
  // own change to that without bringing SEK and NOK back.
  EXPECT_EQ(Rates(*Prices(*OtherProgram())), (std::vector<Rate>{{"DKK", 7.5}}));
}

}  // namespace c_price_type_settings_test
}  // namespace recordstest
