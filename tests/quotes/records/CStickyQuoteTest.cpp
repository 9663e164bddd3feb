// A sticky quote as a drop on a quote brings it: its clip form (the hot
// link, then its lines as a list) read back line for line, a copy that owns
// copies of the lines, and a damaged or foreign form that keeps nothing.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "framework/core/CException.h"
#include "quotes/records/CQuoteEntry.h"
#include "quotes/records/CStickyQuote.h"
#include "quotes/records/QuoteRecords.h"
#include "store/objects/CObjectList.h"
#include "tests/quotes/records/QuoteBodyFixture.h"
#include "tests/quotes/records/QuoteRecordsFixture.h"

namespace quotetest {
namespace sticky_quote_test {

using quotebody::MakeLine;

class StickyQuoteTest : public RecordsTest {
 protected:
  // "Cable" 3 × 2.50 and "Plug" 1 × 4.00, at (7, 9) on its note.
  static std::unique_ptr<CStickyQuote> TwoLines() {
    auto sticky = std::make_unique<CStickyQuote>();
    sticky->SetLocation(Point{9, 7});
    sticky->AddEntry(MakeLine("ABC", "Cable", 3, 2.50));
    sticky->AddEntry(MakeLine("XYZ", "Plug", 1, 4.00));
    return sticky;
  }
  static Bytes ClipForm(CStickyQuote& sticky) {
    CDBStream stream(kStreamVersion);
    sticky.GetClipData(&stream);
    return Payload(stream);
  }
  static CQuoteEntry* Line(CStickyQuote& sticky, long n) {
    return static_cast<CQuoteEntry*>(sticky.GetEntryList()->NthItem(n)->GetBasedOn(kClassCQuoteEntry));
  }
};

TEST_F(StickyQuoteTest, ItsClipFormIsTheLinkThenItsLinesAndReadsBackLineForLine) {
  std::unique_ptr<CStickyQuote> sticky = TwoLines();
  const Bytes form = ClipForm(*sticky);
  // The tag first, the plain list's end mark last.
  ASSERT_GE(form.size(), 4u);
  EXPECT_EQ(ToHex(Bytes(form.begin(), form.begin() + 2)), "00 51 ");
  EXPECT_EQ(ToHex(Bytes(form.end() - 2, form.end())), "00 00 ");

  CStickyQuote back;
  back.SetClipData(Reading(kStreamVersion, form).get());
  ASSERT_EQ(back.GetEntryList()->GetNumItems(), 2);
  EXPECT_EQ(std::string(Line(back, 1)->GetName()), "Cable");
  EXPECT_EQ(Line(back, 1)->GetQty(), 3);
  EXPECT_EQ(Line(back, 1)->GetLineTotal(), 7.50);
  EXPECT_EQ(std::string(Line(back, 2)->GetProdCode()), "XYZ");
  EXPECT_FALSE(Line(back, 1)->GetFixedName()) << "a parked line follows its product's name";
  EXPECT_EQ(back.GetLocation().h, 7);
  EXPECT_EQ(back.GetLocation().v, 9);
  EXPECT_EQ(ToHex(ClipForm(back)), ToHex(form));

  // A copy owns copies: removing from one leaves the other whole.
  std::unique_ptr<CStickyQuote> copy(back.Copy());
  back.RemoveEntry(Line(back, 1));
  EXPECT_EQ(back.GetEntryList()->GetNumItems(), 1);
  ASSERT_EQ(copy->GetEntryList()->GetNumItems(), 2);
  EXPECT_EQ(std::string(Line(*copy, 1)->GetName()), "Cable");
}

TEST_F(StickyQuoteTest, ADamagedOrForeignFormFailsAndKeepsNoLine) {
  const Bytes form = ClipForm(*TwoLines());
  // Every form cut short.
  for (std::size_t length = 0; length < form.size(); ++length) {
    SCOPED_TRACE(length);
    CStickyQuote back;
    EXPECT_THROW(back.SetClipData(Reading(kStreamVersion, Bytes(form.begin(), form.begin() + long(length))).get()),
                 CException);
    EXPECT_EQ(back.GetEntryList()->GetNumItems(), 0);
  }
  // A line of a kind the sticky quote cannot make (a bundle line, 65) in
  // place of the second line.
  std::unique_ptr<CStickyQuote> one = TwoLines();
  one->RemoveEntry(Line(*one, 2));
  Bytes foreign = ClipForm(*one);
  foreign.resize(foreign.size() - 2);
  foreign = Cat({foreign, Hex("00 41 00 00"), Hex("00 00")});
  CStickyQuote back;
  try {
    back.SetClipData(Reading(kStreamVersion, foreign).get());
    ADD_FAILURE() << "a line it cannot make is read";
  } catch (const CException& e) {
    EXPECT_EQ(e.Code(), 9);
  }
  EXPECT_EQ(back.GetEntryList()->GetNumItems(), 0) << "the line read before goes too";
}

}  // namespace sticky_quote_test
}  // namespace quotetest
