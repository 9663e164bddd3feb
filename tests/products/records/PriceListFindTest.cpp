// Finding products in a price list: which products each key and match mode
// finds, the found items a find leaves, and the comparisons of amounts.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "catalogue/records/CProductIcon.h"
#include "framework/core/CException.h"
#include "products/records/CPriceObjectClip.h"
#include "reports/model/CFindRequest.h"
#include "reports/model/CFoundItem.h"
#include "store/objects/StoreIds.h"
#include "tests/products/records/PriceQuestionsFixture.h"
#include "util/find/MatchTests.h"
#include "util/text/NumberText.h"

namespace recordstest {
namespace {

class PriceListFindTest : public PriceQuestionsTest {
 protected:
  // The codes the find gives, in found order.
  std::vector<std::string> Find(long key, short mode, const char* text) {
    CObjectList results(true, false, false, false);
    CFindRequest request(&results);
    CString criterion(text);
    request.Init(criterion, key, mode);
    request.QueueFind(list.get());
    return FoundCodes(results);
  }
  static std::vector<std::string> FoundCodes(CObjectList& results) {
    std::vector<std::string> codes;
    for (long i = 1; i <= results.GetNumItems(); ++i) {
      auto* item = static_cast<CFoundItem*>(results.NthItem(i));
      codes.emplace_back(static_cast<CPriceObject*>(item->GetSourceObject())->GetProdCode());
    }
    return codes;
  }
  // A product whose retail of the current type (7) is fixed at `amount`.
  CPriceObject* AddFixed(const std::string& code, double amount) {
    CPriceObject* product = AddProduct(code);
    CProdTypeSetting* own = AddOwnSetting(product, kTradeTypeID);
    own->SetRetailMode(kRetailFixedSell);
    own->SetFixedSell(amount);
    return product;
  }
};

using CodeList = std::vector<std::string>;

TEST_F(PriceListFindTest, EachKeyAndModeFindsTheProductsItShould) {
  AddFixed("A999", 9.99);
  AddFixed("B1000", 10.00);
  AddFixed("C1001", 10.01);
  AddFixed("D030", 0.10 + 0.20);
  CPriceObject* cost = AddProduct("E", 0, 12.5);  // foreign cost 12.50, retail 16.67
  CPriceObject* margin = AddProduct("F");
  CProdTypeSetting* own = AddOwnSetting(margin, kTradeTypeID);
  own->SetRetailMode(kRetailOwnMargin);
  own->SetMargin(0.30);
  CPriceObject* quarter = AddProduct("G");
  CProdTypeSetting* q = AddOwnSetting(quarter, kTradeTypeID);
  q->SetRetailMode(kRetailOwnMargin);
  q->SetMargin(0.25);
  quarter->SetSpec("stainless steel");
  cost->SetSupplier("Acme Tools");
  // Every product not given one costs 30.00 and prices at 40.00.

  struct Case {
    const char* what;
    long key;
    short mode;
    const char* criterion;
    CodeList found;
  };
  const Case cases[] = {
      {"retail below 10", 4, 4, "10", {"A999", "D030"}},
      {"retail above 10 (every 40.00, 16.67 and 10.01)", 4, 5, "10", {"C1001", "E", "F", "G"}},
      {"retail equal to 10", 4, 2, "10", {"B1000"}},
      {"a computed 0.30 equals 0.30", 4, 2, "0.30", {"D030"}},
      {"foreign cost's money text contains 2.5", 3, 1, "2.5", {"E"}},
      {"margin times 100 equal to 25 (the list's and G's own)", 5, 2, "25", {"E", "G"}},
      {"margin times 100 above 28", 5, 5, "28", {"F"}},
      {"code begins with B", 1, 3, "b", {"B1000"}},
      {"name contains 'Product D'", 2, 1, "Product D", {"D030"}},
      {"supplier contains acme", 6, 1, "acme", {"E"}},
      {"the product's details contain STEEL", 8, 1, "STEEL", {"G"}},
      {"tax codes contain S", 15, 1, "S", {"A999", "B1000", "C1001", "D030", "E", "F", "G"}},
      {"key 9 never matches", 9, 6, "x", {}},
      {"key 20 never matches", 20, 6, "x", {}},
      {"key 0 never matches", 0, 6, "x", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(Find(c.key, c.mode, c.criterion), c.found) << c.what;
}

// Notes the first item a found list gets.
class FirstFound : public CCollaborator {
 public:
  void ProviderChanged(CCollaborator* /*provider*/, long reason, void* info) override {
    if (reason == kArrInserted && first == 0) first = *static_cast<long*>(info);
  }
  long first = 0;
};

// One request kept while the user types, as the quote pane's finder keeps
// it, searching codes and then names: each text's first result and whole
// list are those of a plain scan of the products, key by key in list
// order, each product listed once.
TEST_F(PriceListFindTest, TypingFindsWhatAPlainScanOfCodesAndNamesFinds) {
  const char* const products[][2] = {
      {"STE-1", "Steel hinge"},    {"AB-2", "stainless steel"}, {"CD-3", "Élan tile"},     {"EL-4", "elan TILE"},
      {"ste-5", "Ölfass"},         {"GH-6", "Brass hinge"},     {"ELA-7", "Tile, élan"},   {"IJ-8", ""},
      {"KL-9", "STEEL STEEL"},     {"MN-10", "ölfass"},         {"OP-11", "tiles"},        {"TI-12", "steel tile"},
  };
  for (const auto& p : products) {
    CPriceObject* product = AddProduct(p[0]);
    product->SetName(p[1]);
  }
  AddProduct("ste-13")->SetResState(2, 1);  // deleted: never found
  struct Case {
    const char* what;
    short mode;
    std::vector<const char*> typed;
  };
  const Case cases[] = {
      {"contains, narrowing as the user types", kMatchContains, {"st", "ste", "stee", "steel"}},
      {"begins with", kMatchBeginning, {"st", "ste", "til"}},
      {"a code", kMatchContains, {"ab-", "ab-2"}},
      {"accents and case", kMatchContains, {"élan", "ÉLAN", "elan", "ÖLF"}},
      {"no hit, then hits again", kMatchContains, {"zzz", "til"}},
  };
  const long keys[] = {1, 2};  // code, name
  for (const Case& c : cases) {
    CObjectList results(true, false, false, false);
    CFindRequest request(&results);
    CString none("");
    request.Init(none, keys[0], c.mode);
    request.AddKey(keys[1]);
    for (const char* typed : c.typed) {
      SCOPED_TRACE(std::string(c.what) + ", typed " + typed);
      CString text(typed);
      CodeList scan;
      for (const long key : keys)
        for (long i = 1; i <= list->GetProdList()->GetNumItems(); ++i) {
          auto* product = static_cast<CPriceObject*>(list->GetProdList()->NthItem(i));
          const std::string code(product->GetProdCode());
          if (product->GetResState(2) || std::find(scan.begin(), scan.end(), code) != scan.end()) continue;
          if (list->CheckProductMatch(product, text, key, c.mode)) scan.push_back(code);
        }
      FirstFound first;
      first.DependUpon(results.GetList());
      request.SetFindText(text);
      request.QueueFind(list.get());
      first.CancelDependency(results.GetList());
      const CodeList found = FoundCodes(results);
      EXPECT_EQ(found, scan);
      if (scan.empty()) {
        EXPECT_EQ(first.first, 0);
      } else {
        EXPECT_EQ(first.first, 1);
        EXPECT_EQ(found.front(), scan.front());
      }
    }
  }
}

TEST_F(PriceListFindTest, GroupKeyTakesTheFirstGroupForNoneAndUnknownIds) {
  auto* unnamed = new CProdGroup(CString(""));
  unnamed->SetElementID(11);
  list->GetProdGroupList()->InsertAt(unnamed, 1);
  AddProduct("NONE", 0);
  AddProduct("LOST", 99);
  AddProduct("INS", kGroupGID);
  const std::string defaultName(unnamed->GetGroupName());
  ASSERT_FALSE(defaultName.empty());
  EXPECT_EQ(Find(7, 2, defaultName.c_str()), (CodeList{"NONE", "LOST"}));
  EXPECT_EQ(Find(7, 2, "g"), (CodeList{"INS"}));
}

TEST_F(PriceListFindTest, DeletedProductsAreNeverFound) {
  AddProduct("KEEP");
  AddProduct("GONE")->SetResState(2, 1);
  EXPECT_EQ(Find(2, 1, "Product"), (CodeList{"KEEP"}));
}

TEST_F(PriceListFindTest, AnUnreadableAmountEndsTheFindWithItsMessage) {
  AddFixed("A999", 9.99);
  for (long key : {4L, 5L, 18L}) {
    try {
      Find(key, 4, "abc");
      ADD_FAILURE() << "key " << key << " read abc as an amount";
    } catch (const CException& e) {
      EXPECT_EQ(e.message, SpecifyMsg(kDataErrorList, 22)) << key;
    }
  }
  // Text modes never read the criterion as an amount.
  EXPECT_EQ(Find(4, 1, "abc"), CodeList{});
}

TEST_F(PriceListFindTest, FoundProductsAreClipsPlacedDownAndRightWithTheirIconAndGroup) {
  AddProduct("P1");
  AddProduct("P2");
  AddProduct("P3");
  auto* icon = new CProductIcon;
  icon->SetElementID(5);
  list->GetIconsList()->Append(icon);
  group->SetIconID(5);
  static_cast<CPriceObject*>(list->GetProdList()->NthItem(2))->SetGroupID(kGroupGID);
  // A product whose own icon is gone forgets it.
  static_cast<CPriceObject*>(list->GetProdList()->NthItem(3))->SetIconID(77);

  CObjectList results(true, false, false, false);
  CFindRequest request(&results);
  CString criterion("Product");
  request.Init(criterion, 2, 1);
  // The same products under a second key are listed once.
  request.AddKey(1);
  request.QueueFind(list.get());
  ASSERT_EQ(results.GetNumItems(), 3);
  const Point expected[] = {{0, 0}, {20, 10}, {40, 20}};  // (v, h)
  for (long i = 1; i <= 3; ++i) {
    auto* item = static_cast<CFoundItem*>(results.NthItem(i));
    auto* clip = dynamic_cast<CPriceObjectClip*>(item->GetSourceObject());
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->GetLocation(), expected[i - 1]) << i;
    EXPECT_EQ(item->GetFoundObject(), list->GetProdList()->NthItem(i));
    EXPECT_EQ(item->GetDocument(), list.get());
    EXPECT_EQ(clip->GetPriceList(), list.get());
  }
  auto clipAt = [&](long i) {
    return static_cast<CPriceObjectClip*>(static_cast<CFoundItem*>(results.NthItem(i))->GetSourceObject());
  };
  // The first through the first group, to which group id 0 stands.
  EXPECT_EQ(clipAt(1)->GetIcon()->GetDBElementID(), 5);
  EXPECT_EQ(clipAt(2)->GetIcon()->GetDBElementID(), 5);
  EXPECT_EQ(clipAt(3)->GetIcon()->GetDBElementID(), 0);
  EXPECT_EQ(static_cast<CPriceObject*>(list->GetProdList()->NthItem(3))->GetIconID(), 0);
  // As a product dragged from the list, a grouped product's clip names its
  // group, for a quote sorted by group.
  ASSERT_FALSE(std::string(group->GetGroupName()).empty());
  EXPECT_EQ(std::string(clipAt(1)->GetGroupName()), "");
  EXPECT_EQ(std::string(clipAt(2)->GetGroupName()), std::string(group->GetGroupName()));
  EXPECT_EQ(std::string(clipAt(3)->GetGroupName()), "");
}

TEST(MatchObjMoney, AmountsCompareInWholeSmallestUnits) {
  struct Case {
    short mode;
    double value;
    double amount;
    bool matches;
  };
  CString text("0.30");
  const double computed = 0.10 + 0.20;
  const Case cases[] = {
      {2, computed, 0.30, true},   // doubles differ, cents do not
      {5, computed, 0.30, false},  // nor does it lie above
      {4, 0.30, computed, false},
      {4, 0.29, computed, true},
      {5, 0.31, 0.30, true},
      {2, MONEY_VALUE_NA, 0.30, false},
      {4, MONEY_VALUE_NA, 0.30, false},
      {5, 0.30, MONEY_VALUE_NA, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MatchObjMoney(text, c.mode, c.value, c.amount), c.matches) << c.mode << " " << c.value;
}

}  // namespace
}  // namespace recordstest
