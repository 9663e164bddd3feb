// An address composes its whole contact name and its whole postal address
// in the region's layout, and copies what it stores.

#include "contacts/records/CAddress.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/contacts/records/ContactRecordsFixture.h"

namespace recordstest {
namespace c_address_test {

// Checks how address text is put together, split and copied, both through the free functions
// Parts2WholeAddress and AppendAddress and through CAddress itself. The text tests walk tables of
// cases and start each row with a fresh string or object, so no row depends on what an earlier one
// stored. The region is the exception: it is shared state that has to be set before anything is
// composed. The remaining tests cover which fields make an address count as displayed, what Copy
// carries over, and how a record identifies itself. The fixture class adds nothing to RecordsTest
// beyond its own suite name.
class AddressTest : public RecordsTest {};

TEST_F(AddressTest, WholeAddressFollowsTheRegionsLayout) {
  struct Case {
    const char* what;
    short region;
    const char *line1, *line2, *town, *state, *postCode, *country;
    // With skipEmpty at 0 an empty part still takes up its line; with postCodeAfter at 1 the post
    // code follows the town instead of leading it.
    unsigned char skipEmpty, postCodeAfter;
    const char* whole;
  };
  // Rows differ in as little as one input, to pin down each rule. In region 4 "Sydney", "NSW",
  // "2000" share a line under the street; without the state the town joins the street with a
  // blank, but only while postCodeAfter is 1. With skipEmpty 0, a street and "UK" alone are four
  // returns apart, as three empty places stand between them.
  const Case cases[] = {
      {"post code after the town", 1, "1 High Street", "", "Leeds", "", "LS1 4AB", "", 1, 1,
       "1 High Street\rLeeds LS1 4AB"},
      {"post code before the town", 1, "1 High Street", "", "Leeds", "", "LS1 4AB", "", 1, 0,
       "1 High Street\rLS1 4AB Leeds"},
      {"a state takes the town's line of its own", 2, "1 Main St", "Suite 4", "Springfield", "IL", "62701", "USA",
       1, 1, "1 Main St\rSuite 4\rSpringfield\rIL 62701\rUSA"},
      {"region 4 keeps the locality on the town's line", 4, "1 George St", "", "Sydney", "NSW", "2000", "", 1, 1,
       "1 George St\rSydney NSW 2000"},
      {"region 4 without a state joins the town to the street", 4, "1 George St", "", "Sydney", "", "2000", "", 1,
       1, "1 George St Sydney 2000"},
      {"region 4 with the post code first lays out as elsewhere", 4, "1 George St", "", "Sydney", "", "2000", "", 1,
       0, "1 George St\r2000 Sydney"},
      {"empty lines keep their places when not skipped", 1, "1 High Street", "", "", "", "", "UK", 0, 1,
       "1 High Street\r\r\r\rUK"},
      {"empty lines keep their places with the post code first", 1, "1 High Street", "", "", "", "", "UK", 0, 0,
       "1 High Street\r\r\r\rUK"},
      {"skipped empty lines leave no trace", 1, "1 High Street", "", "", "", "", "UK", 1, 1, "1 High Street\rUK"},
      {"a post code without a town stands on its own line", 1, "1 High Street", "", "", "", "LS1 4AB", "", 1, 1,
       "1 High Street\rLS1 4AB"},
      {"nothing at all, skipping", 1, "", "", "", "", "", "", 1, 1, ""},
      {"nothing at all, not skipping", 1, "", "", "", "", "", "", 0, 0, ""},
      {"nothing at all in region 4", 4, "", "", "", "", "", "", 0, 1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The layout depends on the region, so it must be set before both composing calls below; rows
    // use regions 1, 2 and 4 in turn.
    UseRegion(c.region);
    CString out;
    Parts2WholeAddress(out, c.line1, c.line2, c.town, c.state, c.postCode, c.country, c.skipEmpty, c.postCodeAfter);
    EXPECT_STREQ(out, c.whole);

    CAddress address;
    address.SetAddress1(c.line1);
    address.SetAddress2(c.line2);
    address.SetTown(c.town);
    address.SetState(c.state);
    address.SetPostCode(c.postCode);
    address.SetCountry(c.country);
    // The object holds the same parts as were passed to the free function, so both routes must
    // give the same text.
    EXPECT_STREQ(address.GetWholeAddress(c.skipEmpty, c.postCodeAfter), c.whole);
    // Composing again starts afresh.
    EXPECT_STREQ(address.GetWholeAddress(c.skipEmpty, c.postCodeAfter), c.whole);
  }
}

TEST_F(AddressTest, AppendingAddsTheSeparatorOnlyBetweenParts) {
  struct Case {
    const char* before;
    const char* part;
    const char* separator;
    unsigned char skipEmpty;
    const char* after;
  };
  // An empty part adds its separator only if that is a return, skipEmpty is 0 and there is text
  // before it: "A" becomes "A\r", yet "A" with a blank stays "A". Empty text stays empty, which is
  // why a wholly empty address has no stray returns.
  const Case cases[] = {
      {"", "Leeds", "\r", 0, "Leeds"},       {"A", "Leeds", " ", 1, "A Leeds"}, {"A", "", " ", 0, "A"},
      {"A", "", "\r", 0, "A\r"},             {"A", "", "\r", 1, "A"},           {"", "", "\r", 0, ""},
  };
  for (const Case& c : cases) {
    CString out = c.before;
    AppendAddress(out, c.part, c.separator, c.skipEmpty);
    EXPECT_STREQ(out, c.after) << "'" << c.before << "' + '" << c.part << "'";
  }
}

TEST_F(AddressTest, NamesJoinWithABlankOnlyBetweenNonEmptyParts) {
  struct Case {
    const char *title, *first, *last;
    const char *whole, *titleWhole, *titleLast;
  };
  // A missing part takes its blank with it: "Dr" with no last name gives "Dr", without a trailing
  // blank.
  const Case cases[] = {
      {"Dr", "Ann", "Lee", "Ann Lee", "Dr Ann Lee", "Dr Lee"},
      {"", "Ann", "Lee", "Ann Lee", "Ann Lee", "Lee"},
      {"", "", "Lee", "Lee", "Lee", "Lee"},
      {"Dr", "Ann", "", "Ann", "Dr Ann", "Dr"},
      {"", "", "", "", "", ""},
  };
  for (const Case& c : cases) {
    CAddress a;
    a.SetTitle(c.title);
    a.SetFirstName(c.first);
    a.SetLastName(c.last);
    EXPECT_STREQ(a.GetWholeContact(), c.whole);
    EXPECT_STREQ(a.GetTitleWholeName(), c.titleWhole);
    EXPECT_STREQ(a.GetTitleLastName(), c.titleLast);
  }
}

TEST_F(AddressTest, SettingTheWholeContactSplitsAtTheFirstWord) {
  struct Case {
    const char *text, *first, *last;
  };
  // A return splits like a blank, and only the first break counts, so "van der Berg" stays whole
  // as the last name. A single word becomes the first name.
  const Case cases[] = {
      {"Ann Lee", "Ann", "Lee"},
      {"Ann van der Berg", "Ann", "van der Berg"},
      {"Ann\rLee", "Ann", "Lee"},
      {"Madonna", "Madonna", ""},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    CAddress a;
    a.SetWholeContact(c.text);
    EXPECT_STREQ(a.GetFirstName(), c.first) << c.text;
    EXPECT_STREQ(a.GetLastName(), c.last) << c.text;
  }
}

TEST_F(AddressTest, EveryVisibleTextCountsForAnEmptyDisplay) {
  using Setter = void (CAddress::*)(const char*);
  const Setter setters[] = {&CAddress::SetFirstName, &CAddress::SetLastName, &CAddress::SetTitle,
                            &CAddress::SetJobTitle,  &CAddress::SetAddress1, &CAddress::SetAddress2,
                            &CAddress::SetPostCode,  &CAddress::SetTown,     &CAddress::SetState,
                            &CAddress::SetCountry,   &CAddress::SetPhone,    &CAddress::SetFax,
                            &CAddress::SetNotes,     &CAddress::SetEMail,    &CAddress::SetWebSite};
  EXPECT_TRUE(CAddress().EmptyDisplay());
  for (Setter set : setters) {
    // A new address for each setter means one field alone decides the result.
    CAddress a;
    (a.*set)("x");
    EXPECT_FALSE(a.EmptyDisplay());
  }
  // The salesman's number and name and the shortlist attributes do not count as visible, so an
  // address holding only these still displays as empty.
  CAddress onlyHidden;
  onlyHidden.SetSalesmanNum(4);
  onlyHidden.SetShortlistAttrs(1);
  onlyHidden.SetSalesmanName("Bob");
  EXPECT_TRUE(onlyHidden.EmptyDisplay());
}

TEST_F(AddressTest, ACopyTakesTheStoredDataButNotTheWorkTexts) {
  CAddress a;
  a.SetResID(12);
  a.SetFirstName("Ann");
  a.SetLastName("Lee");
  a.SetState("W Yorks");
  a.SetWebSite("example.com");
  a.SetPostCodeAfter(1);
  a.SetSalesmanNum(4);
  // 0x81 is 129, beyond a signed 8-bit value, so a copy that narrowed it to one would read back as
  // -127 and fail.
  a.SetShortlistAttrs(0x81);
  a.SetSalesmanName("Bob");
  a.GetLogChange()->second = 0x10;
  a.SetResState(kResStateChanged, true);
  EXPECT_STREQ(a.GetWholeContact(), "Ann Lee");

  // The caller owns what Copy returns, so the unique_ptr deletes it.
  std::unique_ptr<CAddress> copy(a.Copy());
  EXPECT_EQ(copy->GetResID(), 12);
  EXPECT_STREQ(copy->GetFirstName(), "Ann");
  EXPECT_STREQ(copy->GetState(), "W Yorks");
  EXPECT_STREQ(copy->GetWebSite(), "example.com");
  EXPECT_EQ(copy->GetPostCodeAfter(), 1);
  EXPECT_EQ(copy->GetSalesmanNum(), 4u);
  EXPECT_EQ(copy->GetShortlistAttrs(), 0x81);
  EXPECT_EQ(copy->GetLogChange()->second, 0x10u);
  EXPECT_TRUE(copy->GetResState(kResStateChanged));
  // The salesman's name stays behind although his number is copied.
  EXPECT_STREQ(copy->GetSalesmanName(), "");
  // Comparing the stored bytes also covers fields not checked singly above, such as the last name.
  EXPECT_EQ(ToHex(Stored(*copy)), ToHex(Stored(a)));
}

TEST_F(AddressTest, AnAddressIsAddressedByItsRecordID) {
  CAddress a;
  a.SetResID(42);
  // The element ID must be the number given to SetResID, while the getters below must answer the
  // constants for addresses.
  EXPECT_EQ(a.GetDBElementID(), 42);
  EXPECT_EQ(a.GetResType(), kRecAddress);
  EXPECT_EQ(a.GetClassID(), kClassAddress);
  EXPECT_EQ(a.GetBlockStart(), kTagAddress);
}

}  // namespace c_address_test
}  // namespace recordstest
