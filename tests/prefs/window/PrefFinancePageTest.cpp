// The finance page driven in the running preferences window: the two term
// lists in their tables, a row's term, unit and rate in percent in the
// fields under it, one selection in the page at a time, New and Clear on
// the list the user works in, and the lists stored on OK only.

#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "framework/views/CScrollPane.h"
#include "prefs/window/PrefFinancePage.h"
#include "ui/controls/C7IconButton.h"
#include "tests/prefs/window/PrefWindowFixture.h"
#include "ui/controls/CDecimalText.h"
#include "ui/dialogs/CIntegerText.h"
#include "ui/dialogs/CTextPane.h"

namespace prefwindowtest {
namespace pref_finance_page_test {

// Terms as pairs, which compare and print.
using Terms = std::vector<std::pair<short, double>>;
// Copies term and rate in list order, so a single EXPECT_EQ checks the count, the order and the
// values. The rates compare exactly as doubles, with no tolerance.
Terms Pairs(const std::vector<FinanceTerm>& terms) {
  Terms pairs;
  for (const FinanceTerm& t : terms) pairs.emplace_back(t.term, t.rate);
  return pairs;
}

class FinancePageTest : public PrefWindowTest {
 protected:
  // The base fixture must run first because it provides prefs. StorePrefs then puts these lists in
  // the store too, which gives the Cancel test something to compare with. Rates are kept as
  // fractions: 0.05 here is 5 in the rate field.
  void SetUp() override {
    PrefWindowTest::SetUp();
    prefs->GetFinanceTerms(true) = {{1, 0.05}, {12, 0.1}};
    prefs->GetFinanceTerms(false) = {{24, 0.2}};
    prefs->StorePrefs();
  }

  // The page item is the scroll pane and the table is its panorama, so two casts are needed. Gives
  // null if either one fails, which callers check before using the table.
  static CFinanceTable* Table(bool listA) {
    auto* scroll = dynamic_cast<CScrollPane*>(PageItem(listA ? kFinanceTableAItem : kFinanceTableBItem));
    return scroll ? dynamic_cast<CFinanceTable*>(scroll->GetPanorama()) : nullptr;
  }
  // Rows count from 0 here, while Selected counts from 1. The failed assertion leaves this helper
  // only, so the step that called it carries on.
  static void ClickRow(bool listA, short row) {
    CFinanceTable* table = Table(listA);
    ASSERT_NE(table, nullptr);
    ClickAt(uitest::Centre(uitest::CellOnScreen(table, Point{row, 1})));
  }
  static void ClickTableButton(bool listA, bool newButton) {
    CFinanceTable* table = Table(listA);
    ASSERT_NE(table, nullptr);
    ClickView(newButton ? table->GetNewButton() : table->GetDeleteButton());
  }
  // What the fields under a list show, or "hidden".
  struct Shown {
    std::string term, unit;
    double rate = 0;
    bool operator==(const Shown&) const = default;
    friend void PrintTo(const Shown& s, std::ostream* os) { *os << s.term << " " << s.unit << " " << s.rate; }
  };
  // The term field decides whether the three count as hidden. A hidden set gives one fixed value,
  // so any text left in the fields cannot upset a comparison. If an item is missing the test fails
  // and gets an empty Shown, which differs from "hidden".
  static Shown FieldsOf(bool listA) {
    auto* term = dynamic_cast<CIntegerText*>(PageItem(listA ? kFinanceTermAItem : kFinanceTermBItem));
    auto* rate = dynamic_cast<CDecimalText*>(PageItem(listA ? kFinanceRateAItem : kFinanceRateBItem));
    auto* unit = dynamic_cast<CTextPane*>(PageItem(listA ? kFinanceUnitAItem : kFinanceUnitBItem));
    EXPECT_TRUE(term && rate && unit);
    if (!term || !rate || !unit) return {};
    if (!term->IsVisible()) {
      EXPECT_FALSE(rate->IsVisible() || unit->IsVisible()) << "the three show together";
      return {"hidden", "", 0};
    }
    return {std::to_string(term->GetIntValue()), static_cast<const char*>(unit->GetString()), rate->GetDecValue()};
  }
  // Counts from 1, with 0 for no selection: after ClickRow(true, 0) the selected row is 1. The -1
  // means that the table was not found, so it cannot be mistaken for an empty selection.
  static short Selected(bool listA) {
    CFinanceTable* table = Table(listA);
    return table ? table->SelectedRow() : short(-1);
  }
};

// Each step reads what the click before it brought up and then makes the next click, because a
// click's effect is looked at one step later. The drawn callback makes the first click and the
// last step cancels.
TEST_F(FinancePageTest, ARowShowsItsTermUnitAndRateInPercent) {
  const std::string one = ListText(kTermUnitList, kTermUnitOne), many = ListText(kTermUnitList, kTermUnitMany);
  // If both texts were equal, the cases below could not tell the unit for one from the unit for
  // many.
  ASSERT_NE(one, many);
  struct Case {
    bool listA;
    short row;
    Shown shown;
  };
  // The third case moves to list B, so it also covers a change of table. Its stored 0.2 must show
  // as 20.
  const Case cases[] = {
      {true, 0, {"1", one, 5}},
      {true, 1, {"12", many, 10}},
      {false, 0, {"24", many, 20}},
  };
  std::vector<Shown> before, seen;
  WhenDrawn([&] {
    before = {FieldsOf(true), FieldsOf(false)};
    ClickRow(cases[0].listA, cases[0].row);
  });
  // The index is captured by value because the loop has ended by the time the steps run. The rest
  // is captured by reference and lives until RunWindowAt returns.
  for (std::size_t i = 0; i < std::size(cases); ++i)
    user.steps.push_back([&, i](CWindow*) {
      seen.push_back(FieldsOf(cases[i].listA));
      if (i + 1 < std::size(cases))
        ClickRow(cases[i + 1].listA, cases[i + 1].row);
      else
        PressCancel();
    });
  EXPECT_FALSE(RunWindowAt(kPrefFinancePage));
  const Shown hidden{"hidden", "", 0};
  EXPECT_EQ(before, (std::vector<Shown>{hidden, hidden})) << "nothing selected yet";
  // Stops here if a step did not run, since the loop below indexes seen by case number.
  ASSERT_EQ(seen.size(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(seen[i], cases[i].shown) << "case " << i;
}

// Follows typed text from field to row to store. In list A the term 1 becomes 3 and 12.5 percent
// is stored as 0.125; in list B only the rate changes, 7.25 percent to 0.0725. The second row of A
// must stay as it was.
TEST_F(FinancePageTest, ATypedTermAndRateGoIntoTheRowAndAreStoredOnOK) {
  std::string unit;
  short selectedA = -1;
  user.steps.push_back([&](CWindow*) { ClickRow(true, 0); });
  user.steps.push_back([&](CWindow*) { TypeIntoPageItem(kFinanceTermAItem, "3"); });
  // Leaving the term field for the rate field puts the term in the row.
  user.steps.push_back([&](CWindow*) { TypeIntoPageItem(kFinanceRateAItem, "12.5"); });
  user.steps.push_back([&](CWindow*) {
    // Read before the click on list B, which takes the selection away from A and with it the
    // fields. The term is 3 by now, so the text for many is expected.
    unit = FieldsOf(true).unit;
    ClickRow(false, 0);
  });
  user.steps.push_back([&](CWindow*) {
    selectedA = Selected(true);
    // Typed, then OK at once: the field gives up its text on the way out.
    TypeIntoPageItem(kFinanceRateBItem, "7.25");
  });
  user.steps.push_back([&](CWindow*) { PressOK(); });
  ASSERT_TRUE(RunWindowAt(kPrefFinancePage));
  EXPECT_EQ(unit, ListText(kTermUnitList, kTermUnitMany));
  // 0 stands for no selected row, so clicking in B has deselected A.
  EXPECT_EQ(selectedA, 0) << "one selection in the page at a time";
  std::unique_ptr<CUserPrefs> stored = StoredPrefs();
  EXPECT_EQ(Pairs(stored->GetFinanceTerms(true)), (Terms{{3, 0.125}, {12, 0.1}}));
  EXPECT_EQ(Pairs(stored->GetFinanceTerms(false)), (Terms{{24, 0.0725}}));
}

TEST_F(FinancePageTest, NewAppendsToTheListInUseAndClearingTheLastRowEmptiesIt) {
  // Changed in prefs only, not stored. The page works on the lists in prefs, so A opens with one
  // row and a single Clear empties it.
  prefs->GetFinanceTerms(true) = {{6, 0.08}};
  std::string focused;
  Shown afterNew, afterClear;
  user.steps.push_back([&](CWindow*) { ClickRow(false, 0); });
  user.steps.push_back([&](CWindow*) { ClickPageItem(kFinanceTermBItem); });
  // New from the menu while list B's term field has the focus.
  user.steps.push_back([&](CWindow*) { gGopher->DoCommand(kCmdNewObject); });
  user.steps.push_back([&](CWindow*) {
    // The new row is selected at once, so the fields show its starting values: term 1, the unit
    // for one and rate 0. The focus must still be in the term field.
    afterNew = FieldsOf(false);
    focused = gGopher == PageItem(kFinanceTermBItem) ? "term B" : "elsewhere";
    ClickRow(true, 0);
  });
  user.steps.push_back([&](CWindow*) { ClickTableButton(true, false); });
  user.steps.push_back([&](CWindow*) {
    afterClear = FieldsOf(true);
    PressOK();
  });
  ASSERT_TRUE(RunWindowAt(kPrefFinancePage));
  EXPECT_EQ(afterNew, (Shown{"1", ListText(kTermUnitList, kTermUnitOne), 0}));
  EXPECT_EQ(focused, "term B");
  EXPECT_EQ(afterClear, (Shown{"hidden", "", 0}));
  std::unique_ptr<CUserPrefs> stored = StoredPrefs();
  EXPECT_TRUE(stored->GetFinanceTerms(true).empty());
  EXPECT_EQ(Pairs(stored->GetFinanceTerms(false)), (Terms{{24, 0.2}, {1, 0}}));
}

// The focus is put in list A's rate field to set it against the button pressed, which is B's. The
// new row {1, 0} must land at the end of B and leave A alone.
TEST_F(FinancePageTest, TheNewButtonOfATableAddsToItsOwnListWhereverTheFocusIs) {
  user.steps.push_back([&](CWindow*) { ClickRow(true, 1); });
  user.steps.push_back([&](CWindow*) { ClickPageItem(kFinanceRateAItem); });
  user.steps.push_back([&](CWindow*) { ClickTableButton(false, true); });
  user.steps.push_back([&](CWindow*) { PressOK(); });
  ASSERT_TRUE(RunWindowAt(kPrefFinancePage));
  std::unique_ptr<CUserPrefs> stored = StoredPrefs();
  EXPECT_EQ(Pairs(stored->GetFinanceTerms(true)), (Terms{{1, 0.05}, {12, 0.1}}));
  EXPECT_EQ(Pairs(stored->GetFinanceTerms(false)), (Terms{{24, 0.2}, {1, 0}}));
}

// Removing the second row of A selects the row above it, 1 in Selected's count, and its term 1 and
// 5 percent show. A row is then added to B, so both lists have been edited when Cancel is pressed.
TEST_F(FinancePageTest, ClearSelectsThePreviousRowAndCancelKeepsBothLists) {
  short selectedAfter = -1;
  Shown shownAfter;
  user.steps.push_back([&](CWindow*) { ClickRow(true, 1); });
  user.steps.push_back([&](CWindow*) { ClickTableButton(true, false); });
  user.steps.push_back([&](CWindow*) {
    selectedAfter = Selected(true);
    shownAfter = FieldsOf(true);
    ClickTableButton(false, true);
  });
  user.steps.push_back([&](CWindow*) { PressCancel(); });
  EXPECT_FALSE(RunWindowAt(kPrefFinancePage));
  EXPECT_EQ(selectedAfter, 1);
  EXPECT_EQ(shownAfter, (Shown{"1", ListText(kTermUnitList, kTermUnitOne), 5}));
  // Cancel must leave the lists in memory untouched as well as the stored ones, so both are
  // checked.
  EXPECT_EQ(Pairs(prefs->GetFinanceTerms(true)), (Terms{{1, 0.05}, {12, 0.1}}));
  EXPECT_EQ(Pairs(prefs->GetFinanceTerms(false)), (Terms{{24, 0.2}}));
  std::unique_ptr<CUserPrefs> stored = StoredPrefs();
  EXPECT_EQ(Pairs(stored->GetFinanceTerms(true)), (Terms{{1, 0.05}, {12, 0.1}})) << "as stored before";
}

}  // namespace pref_finance_page_test
}  // namespace prefwindowtest
