// The sales taxes: what a group charges, on which price type, against the
// office's list, and their stored forms.

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "prefs/CLocale.h"
#include "products/records/CSalesTax.h"
#include "products/records/CSalesTaxGroupEnsam.h"
#include "products/records/CSalesTaxGroupPtrs.h"
#include "tests/products/records/PriceRecordsFixture.h"
#include "util/text/NumberText.h"

namespace recordstest {
namespace c_sales_tax_test {

using SalesTaxTest = PriceRecordsTest;

// References hold codes only and are not checked here against the office's list, so a test can
// also name a code the office lacks.
CSalesTaxGroupPtrs Refs(std::initializer_list<const char*> codes) {
  CSalesTaxGroupPtrs group;
  for (const char* code : codes) group.Append(new CSalesTaxPtr(code));
  return group;
}

TEST_F(SalesTaxTest, AGroupChargesEachTaxOnItsBase) {
  struct Case {
    std::vector<TaxSpec> taxes;
    double amount;
    const char* code;
    double want;
  };
  // Mode 0 charges on the net amount, mode 1 on the amount plus the taxes before it. For 100, A
  // gives 10 and B gives 8 % of 110, or 8.8, together 18.8. A null code asks for the total, and so
  // does an empty one unless a tax has an empty code; an unknown code gives 0.
  const Case cases[] = {
      {{{"A", 0.10, 0}, {"B", 0.08, 1}}, 100, nullptr, 18.8},
      {{{"A", 0.10, 0}, {"B", 0.08, 1}}, 100, "B", 8.8},  // 8 % of 110
      {{{"A", 0.10, 0}, {"B", 0.08, 1}}, 100, "A", 10},
      {{{"A", 0.10, 0}, {"B", 0.08, 1}}, 100, "X", 0},
      {{{"A", 0.10, 0}, {"B", 0.08, 1}}, 100, "", 18.8},
      {{}, 100, nullptr, 0},
      {{}, 100, "A", 0},
      {{{"C", 0.10, 1}}, 100, nullptr, 10},  // compound alone: as on the net
      {{{"A", 0.10, 0}, {"A", 0.20, 0}}, 100, "A", 10},  // the first of a code answers
      {{{"", 0.05, 0}, {"A", 0.10, 0}}, 100, "", 5},  // an empty code finds an empty code
      // Exact decimal products: the doubles' own product lands below the
      // half cent and rounds a cent low.
      {{{"V", 0.175, 0}}, 0.20, nullptr, 0.035},
      {{{"V", 0.175, 0}}, 9.00, nullptr, 1.575},
      {{{"V", 0.175, 0}}, 12.60, nullptr, 2.205},
      {{{"V", 0.175, 0}, {"W", 0.10, 1}}, 12.60, "W", 1.4805},  // 10 % of 14.805
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.amount) + " " + (c.code ? c.code : "(null)"));
    // Made not to follow the office, so the rates charged are those of the table whatever the
    // office's list holds.
    CSalesTaxGroupEnsam group(false);
    for (const TaxSpec& spec : c.taxes) group.Append(NewTax(spec));
    // Compared exactly and not within a tolerance, since a result a hair below the half cent is
    // just what must not occur.
    EXPECT_EQ(group.GetTaxValue(c.amount, c.code), c.want);
    // An amount that is not available stays so even for an empty group or an unknown code, where a
    // known amount gives 0.
    EXPECT_TRUE(IsMoneyNA(group.GetTaxValue(MONEY_VALUE_NA, c.code)));
  }
}

TEST_F(SalesTaxTest, TaxesRoundToTheCentAPersonWouldWrite) {
  // The taxes are 0.035, 1.575 and 2.205, each exactly on the half cent, and all round up.
  const struct {
    double amount, money;
  } cases[] = {{0.20, 0.04}, {9.00, 1.58}, {12.60, 2.21}};
  CSalesTax vat;
  vat.SetTaxRate(0.175);
  // A new tax is charged on the net amount and does not use the second argument, so 0 will do for
  // it.
  for (const auto& c : cases) EXPECT_EQ(RoundMoney(vat.GetTaxValue(c.amount, 0)), c.money) << c.amount;
}

// The product the doubles gave, amount × 10 × rate ÷ 10, lands below the
// half cent; each tax is the exact decimal product instead, and a compound
// tax is charged on the exact sum of the amount and the taxes before it.
TEST_F(SalesTaxTest, ATaxIsTheExactDecimalProduct) {
  // doublesGave is what plain double arithmetic yields, answer is what the group must return, and
  // money is that answer rounded to the cent.
  struct Case {
    std::vector<TaxSpec> taxes;
    double amount;
    const char* code;
    double doublesGave, answer, money;
  };
  const Case cases[] = {
      {{{"V", 0.175, 0}}, 0.20, nullptr, 0.034999999999999996, 0.035, 0.04},
      {{{"V", 0.175, 0}}, 9.00, nullptr, 1.5749999999999997, 1.575, 1.58},
      {{{"V", 0.175, 0}}, 12.60, nullptr, 2.2049999999999996, 2.205, 2.21},
      {{{"V", 0.175, 0}, {"W", 0.10, 1}}, 12.60, "W", 1.4805000000000001, 1.4805, 1.48},
      // What the doubles already gave exactly stays.
      {{{"A", 0.10, 0}, {"B", 0.08, 1}}, 100, "A", 10, 10, 10},
      {{{"A", 0.10, 0}, {"B", 0.08, 1}}, 100, "B", 8.8, 8.8, 8.8},
      {{{"A", 0.10, 0}, {"B", 0.08, 1}}, 100, nullptr, 18.8, 18.8, 18.8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.amount) + " " + (c.code ? c.code : "(null)"));
    // The doubles' way, to show the table's middle column is what it was.
    double before = 0, doubles = 0;
    for (const TaxSpec& spec : c.taxes) {
      // Any mode but the net one adds the taxes before it to the base. For W on 12.60 that is
      // 12.60 + 2.205 = 14.805, and 10 % of it is 1.4805.
      const double base = spec.mode == kTaxOnNet ? c.amount : c.amount + before;
      // Keep the order of these operations: doubles round after each step, so a product that is
      // equal on paper may differ in its last digits and miss the table's column.
      const double value = base * 10 * spec.rate / 10;
      // A named tax is reported by itself and ends the loop. The taxes before it have still been
      // added up, because its base may need them. Without a code the running total is the result.
      if (c.code && std::string(spec.code) == c.code) {
        doubles = value;
        break;
      }
      before += value;
      doubles = before;
    }
    EXPECT_EQ(doubles, c.doublesGave);
    CSalesTaxGroupEnsam group(false);
    for (const TaxSpec& spec : c.taxes) group.Append(NewTax(spec));
    EXPECT_EQ(group.GetTaxValue(c.amount, c.code), c.answer);
    EXPECT_EQ(RoundMoney(group.GetTaxValue(c.amount, c.code)), c.money);
  }
}

TEST_F(SalesTaxTest, ATaxOnANotAvailableAmountIsNotAvailable) {
  CSalesTax net, compound, onType;
  net.SetTaxRate(0.1);
  compound.SetTaxRate(0.1);
  compound.SetBasedMode(kTaxCompound);
  onType.SetTaxRate(0.1);
  // A mode that is neither net nor compound is the id of the price type the tax is charged on.
  onType.SetBasedMode(5000);
  EXPECT_EQ(net.GetTaxValue(100, MONEY_VALUE_NA), 10) << "charged on the net amount";
  EXPECT_TRUE(IsMoneyNA(compound.GetTaxValue(100, MONEY_VALUE_NA)));
  EXPECT_TRUE(IsMoneyNA(onType.GetTaxValue(100, MONEY_VALUE_NA))) << "a price of its type not available";
  // Without a net amount there is no tax at all, even when the second argument is known.
  EXPECT_TRUE(IsMoneyNA(net.GetTaxValue(MONEY_VALUE_NA, 100)));
  EXPECT_TRUE(IsMoneyNA(compound.GetTaxValue(MONEY_VALUE_NA, 100)));
  // The tax on a price type takes the second argument as its base: 10 % of 250 is 25, though the
  // net amount is 0.
  EXPECT_EQ(onType.GetTaxValue(0, 250), 25);
}

TEST_F(SalesTaxTest, OnlyTheFirstTaxNamesThePriceTypeTaxesAreChargedOn) {
  struct Case {
    std::vector<TaxSpec> taxes;
    long want;
  };
  // 7 is the caller's own price type and comes back unless the first tax names another. In the
  // third case the first tax is compound, so the 5000 of the second is not looked at.
  const Case cases[] = {
      {{}, 7},
      {{{"A", 0.1, 0}}, 7},
      {{{"A", 0.1, 1}, {"B", 0.1, 5000}}, 7},
      {{{"A", 0.1, 5000}, {"B", 0.1, 0}}, 5000},
      {{{"A", 0.1, -40}}, -40},  // compared unsigned: a negative id too
  };
  for (const Case& c : cases) {
    CSalesTaxGroupEnsam group(false);
    for (const TaxSpec& spec : c.taxes) group.Append(NewTax(spec));
    EXPECT_EQ(group.GetBasedPriceType(7), c.want);
    // The office's list must be emptied for each case, or the first tax found there would be one
    // left by an earlier case.
    FillTaxes(*Office()->GetTaxes(), std::initializer_list<TaxSpec>{});
    for (const TaxSpec& spec : c.taxes) Office()->GetTaxes()->Append(NewTax(spec));
    CSalesTaxGroupPtrs refs;
    // Only the code goes into the reference; the mode has to come from the office's tax of that
    // code.
    for (const TaxSpec& spec : c.taxes) refs.Append(new CSalesTaxPtr(spec.code));
    EXPECT_EQ(refs.GetBasedPriceType(7), c.want) << "a reference group asks the office";
  }
}

TEST_F(SalesTaxTest, ReferencesAskTheOfficesList) {
  FillTaxes(*Office()->GetTaxes(), {{"A", 0.10, 0}, {"B", 0.08, 1}});
  CSalesTaxGroupPtrs both = Refs({"A", "B"});
  EXPECT_EQ(both.GetTaxValue(100, nullptr), 18.8);
  EXPECT_TRUE(both.HasValidPtrs());
  // Counts from 1 and gives the office's tax, not the reference, so the rate read is the office's.
  EXPECT_EQ(both.GetNthTax(2)->GetTaxRate(), 0.08);
  EXPECT_EQ(std::string(both.GetTaxCodes()), "A,B");
  // A stays at 20 % for the rest of this test, which the sum of the copied group below depends on.
  Office()->FindTaxByCode("A")->SetTaxRate(0.2);
  EXPECT_EQ(both.GetTaxValue(100, "A"), 20) << "an office change reaches the references at once";

  CSalesTaxGroupPtrs missing = Refs({"A", "Z"});
  // One missing tax makes the whole total not available; the known tax is not charged alone.
  EXPECT_TRUE(IsMoneyNA(missing.GetTaxValue(100, nullptr)));
  EXPECT_FALSE(missing.HasValidPtrs());
  // Fetching a tax the office lacks fails with 30, while making a self-contained group out of such
  // references fails with 49.
  EXPECT_EQ(objtest::FailureOf([&] { missing.GetNthTax(2); }), 30);
  EXPECT_EQ(objtest::FailureOf([&] { CSalesTaxGroupEnsam copy(missing, false); }), 49);
  EXPECT_TRUE(missing.HasTaxCode("B")) << "whether the office has it";
  EXPECT_FALSE(missing.HasTaxCode("Z"));
  CSalesTaxGroupEnsam own(false);
  FillTaxes(own, {{"Q", 0.1, 0}});
  EXPECT_TRUE(own.HasTaxCode("Q"));
  EXPECT_FALSE(own.HasTaxCode("A")) << "a self-contained group answers for its own taxes";

  CSalesTaxGroupEnsam copy(both, true);
  ASSERT_EQ(copy.GetNumItems(), 2);
  // The copy holds real taxes at the office's present rates: A is 20 % of 100, or 20, and B is 8 %
  // of 120, or 9.6.
  EXPECT_EQ(copy.GetTaxValue(100, nullptr), 29.6);
  CSalesTaxGroupPtrs back(copy);
  EXPECT_EQ(std::string(back.GetTaxCodes()), "A,B");
}

TEST_F(SalesTaxTest, AFollowingCopyTakesTheOfficesTaxWhenFetched) {
  FillTaxes(*Office()->GetTaxes(), {{"A", 0.10, 0}});
  for (bool follow : {true, false}) {
    CSalesTaxGroupEnsam group(follow);
    // The group's own A differs from the office's in both rate and mode, so the checks can tell
    // which of the two was used.
    FillTaxes(group, {{"A", 0.05, 1}, {"Q", 0.03, 0}});
    EXPECT_EQ(group.GetNthTax(1)->GetTaxRate(), follow ? 0.10 : 0.05) << follow;
    EXPECT_EQ(group.GetNthTax(1)->GetBasedMode(), follow ? 0 : 1) << follow;
    EXPECT_EQ(group.GetNthTax(2)->GetTaxRate(), 0.03) << "a code the office lacks stays";
    // This check has to come after the fetches above, because it is GetNthTax that brings the
    // office's values into the group's own item. NthItem returns the item as it stands.
    EXPECT_EQ(static_cast<CSalesTax*>(group.NthItem(1))->GetTaxRate(), follow ? 0.10 : 0.05)
        << "the copy itself changed, so that it is stored so";
  }
}

// A copy of a group keeps its follow flag: a copy of a quote line's taxes
// goes on following the office's list, and stores what it followed.
TEST_F(SalesTaxTest, ACopyOfAGroupFollowsAsItsSourceDid) {
  FillTaxes(*Office()->GetTaxes(), {{"A", 0.10, 0}});
  struct Case {
    bool follow;
    double afterChange;
  };
  for (const Case c : {Case{true, 20}, Case{false, 5}}) {
    SCOPED_TRACE(c.follow);
    CSalesTaxGroupEnsam source(c.follow);
    FillTaxes(source, {{"A", 0.05, 0}});
    std::unique_ptr<CSalesTaxGroupEnsam> copy(source.Copy());
    // Copy and the copy constructor are separate ways to copy a group, and both must keep the
    // flag.
    CSalesTaxGroupEnsam constructed(source);
    EXPECT_EQ(copy->GetFollow(), c.follow);
    EXPECT_EQ(constructed.GetFollow(), c.follow);
    // The change comes after the copying, so a copy that follows charges 20 % of 100, or 20, and
    // one that does not keeps its own 5 %, or 5.
    Office()->FindTaxByCode("A")->SetTaxRate(0.20);
    EXPECT_EQ(copy->GetTaxValue(100, nullptr), c.afterChange);
    EXPECT_EQ(constructed.GetTaxValue(100, "A"), c.afterChange);
    const Bytes stored = StoredForm(*copy);
    // The group read back does not follow the office, so its rate is the one that was stored and
    // not one fetched anew.
    CSalesTaxGroupEnsam back(false);
    back.LoadDB(Reading(kStreamVersion, stored).get());
    EXPECT_EQ(back.GetNthTax(1)->GetTaxRate(), c.afterChange / 100) << "stored as followed";
    // The taxes of the source were never fetched, so it keeps 5 % even when it follows. A copy
    // that shared its tax objects would have changed it.
    EXPECT_EQ(static_cast<CSalesTax*>(source.NthItem(1))->GetTaxRate(), 0.05) << "the source is its own";
    // Puts back the rate that the next case starts from.
    Office()->FindTaxByCode("A")->SetTaxRate(0.10);
  }
  // The office's own list never follows itself.
  EXPECT_FALSE(Office()->GetTaxes()->GetFollow());
}

TEST_F(SalesTaxTest, EqualGroupsChargeTheSameOfficeTaxesAtTheSameRates) {
  // A and B share a rate and differ in code and mode, which lets a case show that an equal rate is
  // not enough.
  FillTaxes(*Office()->GetTaxes(), {{"A", 0.10, 0}, {"B", 0.10, 1}, {"C", 0.20, 0}});
  struct Case {
    std::initializer_list<const char*> a, b;
    bool equal;
  };
  // Order and number count as well as the codes. A code the office lacks makes a group unequal
  // even to one with the same codes.
  const Case cases[] = {
      {{}, {}, true},
      {{"A"}, {"A"}, true},
      {{"A"}, {"B"}, false},  // same rate, another code
      {{"A", "C"}, {"C", "A"}, false},
      {{"A"}, {"A", "C"}, false},
      {{"Z"}, {"Z"}, false},  // missing from the office
  };
  for (const Case& c : cases) {
    CSalesTaxGroupPtrs a = Refs(c.a), b = Refs(c.b);
    EXPECT_EQ(EqualSalesTaxGroup(a, b), c.equal) << a.GetTaxCodes() << " / " << b.GetTaxCodes();
  }
  // A copy of a reference group, either way, is equal and its own.
  CSalesTaxGroupPtrs source = Refs({"A", "B"});
  std::unique_ptr<CSalesTaxGroupPtrs> copied(source.Copy());
  CSalesTaxGroupPtrs constructed(source);
  EXPECT_TRUE(EqualSalesTaxGroup(*copied, source));
  EXPECT_TRUE(EqualSalesTaxGroup(constructed, source));
  // Only the reference in the source is renamed; the office's taxes stay as they are. Both copies
  // must keep "A", so neither shares its references with the source.
  static_cast<CSalesTaxPtr*>(source.NthItem(1))->SetTaxCode(CString("B"));
  EXPECT_EQ(std::string(copied->GetTaxCodes()), "A,B");
  EXPECT_EQ(std::string(constructed.GetTaxCodes()), "A,B");
  EXPECT_EQ(std::string(source.GetTaxCodes()), "B,B");
}

TEST_F(SalesTaxTest, DefaultTaxesFollowTheLocale) {
  struct Case {
    short region;
    double rate;
    std::vector<std::string> codes;
    std::vector<double> rates;
    const char* noTax;
    std::vector<std::string> names = {};
  };
  // A rate of 0 asks for the region's own rate. In region 5 a given 0.08 replaces the first tax's
  // 0.21 and leaves the second at 0.125.
  const Case cases[] = {
      {1, 0, {"N"}, {0.175}, "*", {"VAT"}},
      {2, 0, {"N"}, {0.10}, "*", {"Sales Tax"}},
      {3, 0, {"N"}, {0.125}, "*", {"GST"}},
      {4, 0, {"N"}, {0.22}, "E", {"Sales Tax"}},
      {5, 0, {"N", "S"}, {0.21, 0.125}, "*", {"VAT", "VAT-S"}},
      {5, 0.08, {"N", "S"}, {0.08, 0.125}, "*"},  // the rate given is the first tax's only
      {6, 0, {"N"}, {0.25}, "*", {"Moms"}},
      {7, 0, {"N"}, {0.10}, "*", {"Sales Tax"}},
      {1, 0.08, {"N"}, {0.08}, "*"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.region);
    UseRegion(c.region);
    CSalesTaxGroupEnsam group(false);
    // A tax is already there, so the count below also shows that the defaults replace what the
    // group held and are not added to it.
    FillTaxes(group, {{"old", 0.5, 0}});
    MakeDefaultTaxGroup(&group, c.rate);
    // Must hold before the loop, which uses the group's count to index the expected codes and
    // rates.
    ASSERT_EQ(group.GetNumItems(), long(c.codes.size()));
    for (long i = 1; i <= group.GetNumItems(); ++i) {
      EXPECT_EQ(std::string(group.GetNthTax(i)->GetTaxCode()), c.codes[i - 1]);
      EXPECT_EQ(group.GetNthTax(i)->GetTaxRate(), c.rates[i - 1]);
      EXPECT_EQ(group.GetNthTax(i)->GetBasedMode(), 0);
      // Cases without names, those with a given rate, leave the names unchecked.
      if (!c.names.empty()) {
        EXPECT_EQ(std::string(group.GetNthTax(i)->GetName()), c.names[i - 1]);
      }
    }
    CSalesTaxGroupEnsam empty(false);
    // A group without taxes answers with the region's sign for no tax, not with an empty text.
    EXPECT_EQ(std::string(empty.GetTaxCodes()), c.noTax);

    // A reference group: the office's empty list is filled first, then only
    // the first code is referenced.
    Office()->GetTaxes()->DisposeItems();
    CSalesTaxGroupPtrs refs;
    MakeDefaultTaxGroup(&refs);
    EXPECT_EQ(std::string(refs.GetTaxCodes()), "N");
    // The office receives all of the region's taxes, two in region 5, although the group refers to
    // the first alone.
    EXPECT_EQ(Office()->CountOfficeTaxes(), long(c.codes.size()));
  }
}

TEST_F(SalesTaxTest, StoredForms) {
  CSalesTax tax;
  tax.SetTaxCode("V");
  tax.SetName("VAT");
  tax.SetTaxRate(0.175);
  tax.SetBasedMode(5000);
  // The order is tag, code, name, rate and mode. The rate is the eight bytes of the double 0.175,
  // high byte first, and the mode is a whole word, as it may hold a price type's id.
  const Bytes taxForm = Cat({Tag(114), Z("V"), Z("VAT"), Hex("3F C6 66 66 66 66 66 66"), Word(5000)});
  EXPECT_EQ(ToHex(StoredForm(tax)), ToHex(taxForm));
  CSalesTaxPtr ref("V");
  EXPECT_EQ(ToHex(StoredForm(ref)), ToHex(Cat({Tag(115), Z("V")})));

  // A group loads either kind and ends with its end mark.
  CSalesTaxGroupEnsam group(true);
  // A full tax and a bare reference stand side by side; the group must keep each in its own kind
  // and write both back unchanged.
  auto in = Reading(kStreamVersion, Cat({Tag(116), taxForm, Tag(115), Z("W"), Hex("00 00")}));
  group.LoadDB(in.get());
  ASSERT_EQ(group.GetNumItems(), 2);
  EXPECT_EQ(std::string(group.GetTaxCodes()), "V,W");
  EXPECT_EQ(ToHex(StoredForm(group)), ToHex(Cat({Tag(116), taxForm, Tag(115), Z("W"), Hex("00 00")})));
  CSalesTaxGroupEnsam wrong(false);
  // Tag 122 is neither a tax nor a reference, and the group refuses it with 9 rather than skipping
  // it.
  EXPECT_EQ(FailureOf([&] { wrong.LoadDB(Reading(kStreamVersion, Cat({Tag(116), Tag(122), Z("x")})).get()); }), 9);

  // Before version 48 the third text is the code and the mode one byte.
  CSalesTax old;
  // The first text is read and dropped: it shows up neither in the loaded tax nor in its new form.
  // The one-byte mode becomes a word when stored again.
  old.LoadDB(Reading(47, Cat({Tag(114), Z("first"), Z("VAT"), Z("V"), Hex("3F C6 66 66 66 66 66 66"), Hex("01")})).get());
  EXPECT_EQ(std::string(old.GetTaxCode()), "V");
  EXPECT_EQ(std::string(old.GetName()), "VAT");
  EXPECT_EQ(old.GetBasedMode(), 1);
  EXPECT_EQ(ToHex(StoredForm(old)), ToHex(Cat({Tag(114), Z("V"), Z("VAT"), Hex("3F C6 66 66 66 66 66 66"), Word(1)})));
  // Cut anywhere, a tax fails with 7 and reads nothing beyond its bytes.
  for (std::size_t n = 0; n < taxForm.size(); ++n) {
    CSalesTax cut;
    EXPECT_EQ(FailureOf([&] { cut.LoadDB(Reading(kStreamVersion, Bytes(taxForm.begin(), taxForm.begin() + long(n))).get()); }), 7)
        << n;
  }
}

}  // namespace c_sales_tax_test
}  // namespace recordstest
