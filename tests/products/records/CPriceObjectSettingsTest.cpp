// A product's settings per price type against its price list: finding its
// own setting (0 and 1 standing for the list's current and default types),
// falling back to the list's defaults, the setters' refusal without an own
// setting, and which own settings compacting drops as saying nothing new.

#include <memory>
#include <string>
#include <vector>

#include "framework/core/CException.h"
#include "products/records/CPriceList.h"
#include "products/records/CPriceObject.h"
#include "products/records/CPriceTypeSettings.h"
#include "products/records/CProdGroup.h"
#include "products/records/CSalesTaxGroupPtrs.h"
#include "tests/documents/PropsFixture.h"
#include "tests/products/records/PriceRecordsFixture.h"

namespace recordstest {
namespace price_object_settings_test {

// Checks how a product picks its setting for a price type: its own first, then the default its
// price list keeps for products. The fixture builds a list with two types and attaches a bare
// product. Tests then add own settings through Own and, where needed, a group through Group.
// Lookups, setters and compacting all go through the product's list, so the product must be
// attached before any of them is called.
constexpr long kRetail = 7;
constexpr long kTrade = 9;
constexpr long kGroupID = 5;

// Builds a group that names its taxes by code only; the rates are in the office's tax table. The
// caller passes the new group on to a setter, and the setting then holds that very object.
CSalesTaxGroupPtrs* Refs(std::initializer_list<const char*> codes) {
  auto* group = new CSalesTaxGroupPtrs;
  for (const char* code : codes) group->Append(new CSalesTaxPtr(code));
  return group;
}

class PriceObjectSettingsTest : public PriceRecordsTest {
 protected:
  void SetUp() override {
    PriceRecordsTest::SetUp();
    // The table must hold both codes the tests refer to: N at 20 % and S at 10 %.
    FillTaxes(*Office()->GetTaxes(), {{"N", 0.2, kTaxOnNet}, {"S", 0.1, kTaxOnNet}});
    list = std::make_unique<CPriceList>();
    // The list charges N on both types at a margin of 25 %.
    for (long id : {kRetail, kTrade}) {
      auto* setting = new CPrListTypeSetting;
      setting->SetElementID(id);
      setting->SetMargin(0.25);
      setting->GetTaxes()->Append(new CSalesTaxPtr("N"));
      list->GetPriceTypeSettings()->Append(setting);
      // The product default is made from the list's own setting, so the two agree at first and a
      // type without an own setting still has an answer.
      list->GetDefProdSettings()->Append(new CProdTypeSetting(*setting));
    }
    // The default and the current type differ on purpose. With one type for both, a lookup that
    // mixed up the ids 0 and 1 would still pass.
    list->SetDefaultPriceID(kRetail);
    list->SetCurrentPriceID(kTrade);
    product = std::make_unique<CPriceObject>();
    product->SetPriceList(list.get());
  }
  void TearDown() override {
    // The product holds a bare pointer to the list, so it goes first.
    product.reset();
    list.reset();
    PriceRecordsTest::TearDown();
  }

  // Appends a copy of the list's setting, which says nothing new until a test changes it. It does
  // not look for an earlier one: a second call for the same type adds a second setting, and the
  // compacting test relies on that.
  CProdTypeSetting* Own(long id) {
    auto* setting = new CProdTypeSetting(*list->GetPrListTypeSetting(id));
    product->GetProdTypeSettings()->Append(setting);
    return setting;
  }
  // The product's group, with its own setting for the retail type.
  CPrGroupTypeSetting* Group() {
    // Three steps join the product to the group: the group gets an id, goes into the list, and the
    // product takes the same id. Only the retail type gets a group setting.
    auto* group = new CProdGroup(CString("Tiles"));
    group->SetElementID(kGroupID);
    list->GetProdGroupList()->Append(group);
    auto* setting = new CPrGroupTypeSetting;
    setting->SetElementID(kRetail);
    group->GetPrGroupTypeSettings()->Append(setting);
    product->SetGroupID(kGroupID);
    return setting;
  }

  std::unique_ptr<CPriceList> list;
  std::unique_ptr<CPriceObject> product;
};

TEST_F(PriceObjectSettingsTest, OwnSettingsAreFoundByTypeWithZeroAndOneTheListsCurrentAndDefault) {
  EXPECT_EQ(product->GetPriceList(), list.get());
  CProdTypeSetting* retail = Own(kRetail);
  EXPECT_EQ(product->GetMySettingByID(kRetail, false), retail);
  EXPECT_EQ(product->GetMySettingByID(1, false), retail) << "the list's default type is 7";
  EXPECT_EQ(product->GetMySettingByID(0, false), nullptr) << "the current type 9 has no own setting";
  // The flag decides what a missing setting does: false gives null, true raises the failure.
  EXPECT_EQ(propstest::FailCode([&] { product->GetMySettingByID(0, true); }), kErrNoOwnTypeSetting);

  // Without an own setting the list's default product setting answers.
  EXPECT_EQ(product->GetSettingByID(kTrade), list->GetDefProdsTypeSetting(kTrade));
  EXPECT_EQ(product->GetSettingByID(kRetail), retail);

  // Even with the flag false this fails, because the id 1 can only be resolved by asking a list.
  CPriceObject loose;
  EXPECT_EQ(propstest::FailCode([&] { loose.GetPriceList(); }), kErrNotInPriceList);
  EXPECT_EQ(propstest::FailCode([&] { loose.GetMySettingByID(1, false); }), kErrNotInPriceList);
}

TEST_F(PriceObjectSettingsTest, TheSettersChangeTheOwnSettingAndRefuseATypeWithoutOne) {
  CProdTypeSetting* retail = Own(kRetail);
  product->SetMargin(0.4, kRetail);
  // Type 1 stands for the list's default, 7, so this lands in the same setting as the calls that
  // name kRetail.
  product->SetRetailMode(kRetailOwnMargin, 1);
  product->SetFixedSell(12.5, kRetail);
  product->SetAccountCode(CString("4000"), kRetail);
  CSalesTaxGroupPtrs* taxes = Refs({"S"});
  product->SetSalesTaxGroup(taxes, kRetail);
  EXPECT_DOUBLE_EQ(retail->GetMargin(), 0.4);
  EXPECT_EQ(retail->GetRetailMode(), kRetailOwnMargin);
  EXPECT_DOUBLE_EQ(retail->GetFixedSell(), 12.5);
  EXPECT_EQ(std::string(retail->GetAccountCode()), "4000");
  EXPECT_EQ(retail->GetTaxes(), taxes);

  // The product has no own setting for Trade. A setter that fell back as GetSettingByID does would
  // write into the list's default and change every product that relies on it, so each one must
  // refuse.
  const std::vector<std::function<void()>> setters = {
      [&] { product->SetMargin(0.4, kTrade); },
      [&] { product->SetRetailMode(kRetailFixedSell, kTrade); },
      [&] { product->SetFixedSell(1, kTrade); },
      [&] { product->SetAccountCode(CString("1"), kTrade); },
      [&] { product->SetSalesTaxGroup(Refs({"N"}), kTrade); },
  };
  for (const auto& set : setters) EXPECT_EQ(propstest::FailCode(set), kErrNoOwnTypeSetting);
  EXPECT_DOUBLE_EQ(list->GetDefProdsTypeSetting(kTrade)->GetMargin(), 0.25) << "the list's defaults untouched";
}

TEST_F(PriceObjectSettingsTest, ASettingIsTheSameAsTheListsWhenItSaysNothingMore) {
  struct Case {
    const char* what;
    short mode;
    double margin;
    const char* account;
    bool ownTaxesN;
    bool groupTaxesS;
    bool same;
  };
  // In the first case the margin is 0.3 against the list's 0.25, yet the two count as the same,
  // because in that mode the own margin is not used. In the last two the own tax is N both times:
  // it matches the list's N, but once the group charges S the group's taxes are the ones to
  // compare with.
  const Case cases[] = {
      {"mode 2 compares only based-on type and account", kRetailListMargin, 0.3, "", false, false, true},
      {"modes differ", kRetailOwnMargin, 0.25, "", false, false, false},
      {"account differs", kRetailListMargin, 0.25, "4000", false, false, false},
      {"own taxes as the list's", kRetailListMargin, 0.25, "", true, false, true},
      {"own taxes against the group's", kRetailListMargin, 0.25, "", true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The fixture is shared by all cases, so groups, group id and own settings are cleared first.
    // A group left over from an earlier case would bring its taxes into the next comparison.
    list->GetProdGroupList()->DisposeItems();
    product->SetGroupID(0);
    product->GetProdTypeSettings()->DisposeItems();
    if (c.groupTaxesS) Group()->SetTaxes(Refs({"S"}));
    CProdTypeSetting* setting = Own(kRetail);
    setting->SetRetailMode(c.mode);
    setting->SetMargin(c.margin);
    setting->SetAccountCode(c.account);
    if (c.ownTaxesN) setting->SetTaxes(Refs({"N"}));
    EXPECT_EQ(setting->SameAsPriceLists(list.get(), product->GetGroupID()), c.same);
  }

  // A group without taxes of its own leaves the list's to compare with.
  list->GetProdGroupList()->DisposeItems();
  product->GetProdTypeSettings()->DisposeItems();
  // Gives the group a setting for the type, but one that says nothing about taxes. The own N is
  // then held against the list's N and matches.
  Group()->SetMargin(0.5);
  CProdTypeSetting* setting = Own(kRetail);
  setting->SetTaxes(Refs({"N"}));
  EXPECT_TRUE(setting->SameAsPriceLists(list.get(), kGroupID));
}

TEST_F(PriceObjectSettingsTest, CompactingDropsTheSettingsThatSayNothingNewAndKeepsTheRest) {
  Own(kRetail)->SetMargin(0.9);  // mode 2: the margin is the list's anyway
  CProdTypeSetting* trade = Own(kTrade);
  trade->SetRetailMode(kRetailFixedSell);
  trade->SetFixedSell(10);
  // Settings are judged by what they say and not by their type: the first retail one goes, this
  // one stays because of its account. The two that remain keep their order, Trade as item 1 and
  // this as item 2.
  Own(kRetail)->SetAccountCode("4000");  // a second one for the type, saying more
  product->CompactSettings();
  CObjectList* left = product->GetProdTypeSettings();
  ASSERT_EQ(left->GetNumItems(), 2);
  EXPECT_EQ(left->NthItem(1), trade);
  EXPECT_EQ(std::string(static_cast<CProdTypeSetting*>(left->NthItem(2))->GetAccountCode()), "4000");

  // Whether a setting says something new can only be told against a list, so compacting a product
  // without one fails.
  CPriceObject loose;
  loose.GetProdTypeSettings()->Append(new CProdTypeSetting);
  EXPECT_EQ(propstest::FailCode([&] { loose.CompactSettings(); }), kErrNotInPriceList);
}

}  // namespace price_object_settings_test
}  // namespace recordstest
