// Price break tables: the discount a quantity earns, the breaks the user
// adds, and the stored form an owner writes behind its flag.

#include <string>
#include <vector>

#include "products/records/CPriceBreaks.h"
#include "tests/contacts/records/ContactRecordsFixture.h"

namespace recordstest {
namespace c_price_breaks_test {

using PriceBreaksTest = RecordsTest;

struct Break {
  double quantity;
  double discount;
};

void Fill(CPriceBreaks& table, const std::vector<Break>& breaks) {
  for (const Break& b : breaks) table.GetPriceBreaksList()->Append(new CQtyDiscount(b.quantity, b.discount));
}

TEST_F(PriceBreaksTest, DiscountForQuantity) {
  struct Case {
    std::vector<Break> breaks;
    double quantity;
    double discount;
  };
  const std::vector<Break> ascending = {{10, 0.1}, {50, 0.15}};
  const Case cases[] = {
      {ascending, 9, 0},       {ascending, 10, 0.1},   {ascending, 49.5, 0.1}, {ascending, 50, 0.15},
      {ascending, 1000, 0.15}, {ascending, -60, 0.15},  // a return is priced as the same quantity sold
      {ascending, 0, 0},
      // The walk stops at the first break above the quantity.
      {{{50, 0.15}, {10, 0.1}}, 20, 0},
      {{}, 0, 0},              {{}, 500, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.breaks.size()) + " breaks, quantity " + std::to_string(c.quantity));
    CPriceBreaks table;
    Fill(table, c.breaks);
    EXPECT_EQ(table.GetDiscountForQty(c.quantity), c.discount);
  }
}

TEST_F(PriceBreaksTest, AddingAndDeletingBreaks) {
  CPriceBreaks table;
  CQtyDiscount* first = table.AddPriceBreak();
  EXPECT_EQ(first->GetQuantity(), 10);
  EXPECT_EQ(first->GetDiscount(), 0.1);
  first->SetQuantity(40);
  first->SetDiscount(0.2);
  CQtyDiscount* second = table.AddPriceBreak();
  EXPECT_EQ(second->GetQuantity(), 45);
  EXPECT_EQ(second->GetDiscount(), 0.1);
  ASSERT_EQ(table.GetPriceBreaksList()->GetNumItems(), 2);
  EXPECT_EQ(table.GetPriceBreak(2), second);

  table.DeletePriceBreak(1);
  ASSERT_EQ(table.GetPriceBreaksList()->GetNumItems(), 1);
  EXPECT_EQ(table.GetPriceBreak(1)->GetQuantity(), 45);
  EXPECT_EQ(FailureOf([&] { table.GetPriceBreak(2); }), 30);
  EXPECT_EQ(FailureOf([&] { table.DeletePriceBreak(0); }), 30);
  EXPECT_EQ(table.GetPriceBreaksList()->GetNumItems(), 1);

  CQtyDiscount fresh;
  EXPECT_EQ(fresh.GetQuantity(), 0);
  EXPECT_EQ(fresh.GetDiscount(), 0);
}

TEST_F(PriceBreaksTest, StoredFormCopiesAndDamage) {
  auto source = std::make_unique<CPriceBreaks>();
  Fill(*source, {{10, 0.1}, {50, 0.15}});
  const Bytes golden = Cat({Hex("00 43"), Tag(16728), DoubleBytes(10), DoubleBytes(0.1), Tag(16728),
                            DoubleBytes(50), DoubleBytes(0.15), Hex("00 00")});
  EXPECT_EQ(ToHex(StoredForm(*source)), ToHex(golden));

  CPriceBreaks back;
  back.AddPriceBreak();  // loading replaces what the table held
  back.LoadDB(Reading(kStreamVersion, golden).get());
  EXPECT_EQ(ToHex(StoredForm(back)), ToHex(golden));
  EXPECT_EQ(back.GetDiscountForQty(60), 0.15);

  // A copy owns breaks of its own: it outlives its source.
  std::unique_ptr<CPriceBreaks> copy(source->Copy());
  CQtyDiscount* original = source->GetPriceBreak(1);
  EXPECT_NE(copy->GetPriceBreak(1), original);
  source.reset();
  EXPECT_EQ(copy->GetDiscountForQty(12), 0.1);
  EXPECT_EQ(ToHex(StoredForm(*copy)), ToHex(golden));

  CPriceBreaks empty;
  EXPECT_EQ(ToHex(StoredForm(empty)), "00 43 00 00 ");

  // Only breaks are made: another class in the table is refused.
  CPriceBreaks wrong;
  EXPECT_EQ(FailureOf([&] { wrong.LoadDB(Reading(kStreamVersion, Cat({Hex("00 43"), Tag(16705), Hex("00 00")})).get()); }), 9);
  EXPECT_EQ(wrong.GetPriceBreaksList()->GetNumItems(), 0);

  // Cut anywhere: a failure, and nothing half read stays in the table.
  for (std::size_t n = 0; n < golden.size(); ++n) {
    SCOPED_TRACE(n);
    CPriceBreaks cut;
    const short failure =
        FailureOf([&] { cut.LoadDB(Reading(kStreamVersion, Bytes(golden.begin(), golden.begin() + long(n))).get()); });
    EXPECT_EQ(failure, 7);
    EXPECT_EQ(cut.GetPriceBreaksList()->GetNumItems(), 0);
  }
}

}  // namespace c_price_breaks_test
}  // namespace recordstest
