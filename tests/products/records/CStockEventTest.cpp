// Stock events: their stored forms old and new, how a product sums them
// into its stock level, and finding and removing them by reference.

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "prefs/CLocale.h"
#include "products/records/CPriceObject.h"
#include "products/records/CProdProp.h"
#include "products/records/CStockEvent.h"
#include "tests/products/records/ProductRecordsFixture.h"
#include "util/dates/DateTime.h"

namespace recordstest {
namespace c_stock_event_test {

using StockEventTest = RecordsTest;

const auto EventForm = StockEventForm;

TEST_F(StockEventTest, StoredFormsOldAndNew) {
  const long long date = FixedNow();
  CStockEvent event;
  event.SetQuantity(-2.5);
  event.SetReference("INV-7");
  event.SetDate(date);
  event.SetCounted(false);
  event.SetKind(2);
  // The fields in order: tag, quantity as a double with its high byte first, reference closed by a
  // zero byte, date in eight bytes, counted flag in one byte, kind in two.
  const Bytes golden = Cat({Hex("00 76"), Hex("C0 04 00 00 00 00 00 00"), Text("INV-7"), Hex("00"), Long8(date),
                            Hex("00"), Hex("00 02")});
  EXPECT_EQ(ToHex(StoredForm(event)), ToHex(golden));
  // Checks the helper against bytes written by hand, since the cases below rely on the helper for
  // their forms.
  EXPECT_EQ(ToHex(EventForm(80, -2.5, "INV-7", date, false, 2)), ToHex(golden));

  struct Case {
    long version;
    short kind;  // what the event holds after loading
  };
  // Each form is built from an event of kind 2. Version 44 loads as kind 0, a plain adjustment,
  // while 45 already keeps the kind.
  const Case cases[] = {{44, 0}, {45, 2}, {73, 2}, {74, 2}, {80, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    const Bytes form = EventForm(c.version, -2.5, "INV-7", date, false, 2);
    CStockEvent loaded;
    loaded.LoadDB(Reading(c.version, form).get());
    EXPECT_EQ(loaded.GetQuantity(), -2.5);
    EXPECT_EQ(std::string(loaded.GetReference()), "INV-7");
    EXPECT_EQ(loaded.GetDate(), date);
    EXPECT_FALSE(loaded.IsCounted());
    EXPECT_EQ(loaded.GetKind(), c.kind);
    // Written back in the newest layout.
    EXPECT_EQ(ToHex(StoredForm(loaded)), ToHex(EventForm(80, -2.5, "INV-7", date, false, c.kind)));
    // Cut anywhere, it fails with 7 and reads nothing beyond its bytes.
    for (std::size_t n = 0; n < form.size(); ++n) {
      CStockEvent cut;
      EXPECT_EQ(FailureOf([&] { cut.LoadDB(Reading(c.version, Bytes(form.begin(), form.begin() + long(n))).get()); }),
                7)
          << n;
    }
  }
  CStockEvent wrong;
  // Tag 119 belongs to a product variation. The twenty bytes after it leave enough to read, so the
  // failure is 12 for the wrong tag and not 7 for data that ends too soon.
  EXPECT_EQ(FailureOf([&] { wrong.LoadDB(Reading(80, Cat({Tag(119), Bytes(20, 0)})).get()); }), 12);

  // A copy is a whole event of its own.
  std::unique_ptr<CStockEvent> copy(event.Copy());
  EXPECT_EQ(ToHex(StoredForm(*copy)), ToHex(golden));
}

TEST_F(StockEventTest, ANewEventHasCountedAPlainAdjustment) {
  // A new event counts towards the stock level from the start, so whoever records an expected
  // delivery has to clear the flag.
  CStockEvent event;
  EXPECT_TRUE(event.IsCounted());
  EXPECT_EQ(event.GetKind(), 0);
  EXPECT_EQ(event.GetQuantity(), 0);
  EXPECT_EQ(event.GetDate(), 0);
}

TEST_F(StockEventTest, TheDrawnReferenceNamesTheKind) {
  struct Case {
    short kind;
    const char* ref;
    const char* drawn;
  };
  // Kind 0 draws the bare reference. The other kinds put their word and a space in front, and the
  // space stays when the reference is empty, as in "Import ".
  const Case cases[] = {
      {0, "REF-1", "REF-1"},
      {1, "", "Import "},
      {2, "INV-7", "Invoice INV-7"},
      {3, "count", "Adjustment count"},
  };
  for (const Case& c : cases) {
    CStockEvent event;
    event.SetKind(c.kind);
    event.SetReference(c.ref);
    EXPECT_EQ(std::string(event.GetDrawRef()), c.drawn) << c.kind;
  }
}

TEST_F(StockEventTest, APropertyLinkIsItsPropertysStringID) {
  CProdProp prop(CString("PRP-9"));
  // The link stores nothing but its tag and the string id; the property itself is not part of the
  // form.
  const Bytes golden = Cat({Hex("41 44"), Z("PRP-9")});
  EXPECT_EQ(ToHex(StoredForm(prop)), ToHex(golden));
  CProdProp loaded;
  loaded.LoadDB(Reading(80, golden).get());
  EXPECT_EQ(std::string(loaded.GetStringID()), "PRP-9");
  std::unique_ptr<CProdProp> copy(prop.Copy());
  EXPECT_EQ(ToHex(StoredForm(*copy)), ToHex(golden));
  for (std::size_t n = 0; n < golden.size(); ++n) {
    CProdProp cut;
    EXPECT_EQ(FailureOf([&] { cut.LoadDB(Reading(80, Bytes(golden.begin(), golden.begin() + long(n))).get()); }), 7)
        << n;
  }
}

// An event that is not counted stands for a delivery still to come, with its date; the counted
// ones here have date 0.
struct EventSpec {
  double quantity;
  bool counted;
  long long date;
};

void AddEvents(CPriceObject& product, const std::vector<EventSpec>& events) {
  for (const EventSpec& e : events) {
    // The event returned is already in the product's list, so setting its fields through the
    // pointer changes the product's stock, and nothing is to be deleted here.
    CStockEvent* event = product.AddStockEvent();
    event->SetQuantity(e.quantity);
    event->SetCounted(e.counted);
    event->SetDate(e.date);
  }
}

TEST_F(StockEventTest, TheStockLevelCountsWhatHappenedAndShowsTheNextDeliveryWhenNoneIsLeft) {
  const long long monday = LongDateToSeconds(2026, 3, 16);  // the Monday after the fixed now
  const std::string mondayText = locale->Date2CString(monday, kShortDate);
  struct Case {
    std::vector<EventSpec> events;
    double level;
    std::string text;
  };
  // Only counted events add up: 10 - 3 is 7, without the 20 still to come. At zero or below the
  // text turns into the date of the expected delivery, as for -2, and without one it stays a
  // number, as for 5 - 5.
  const std::vector<Case> cases = {
      {{{10, true, 0}, {-3, true, 0}, {20, false, monday}}, 7, "7"},
      {{{-2, true, 0}, {20, false, monday}}, -2, mondayText},
      {{{20, false, monday}}, 0, mondayText},
      {{{5, true, 0}, {-5, true, 0}}, 0, "0"},
      {{}, 0, "0"},
      {{{1234.5, true, 0}}, 1234.5, "1,234.5"},
      {{{0.1, true, 0}, {0.2, true, 0}}, 0.1 + 0.2, "0.3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    CPriceObject product;
    AddEvents(product, c.events);
    // The level is the plain sum of the doubles: 0.1 + 0.2 is expected with its tiny excess over
    // 0.3, and only the drawn text is rounded.
    EXPECT_EQ(product.GetStockLevel(), c.level);
    EXPECT_EQ(std::string(product.GetStockLevelDrawText()), c.text);
  }
  CPriceObject none;
  EXPECT_EQ(none.GetStockLevel(), 0);
  EXPECT_EQ(std::string(none.GetStockLevelDrawText()), "0");
}

TEST_F(StockEventTest, AdjustmentsAreDatedTodayAndMarkTheProductChanged) {
  CPriceObject product;
  // A date of 0 asks for today, stored as the start of the day; any other date is kept as given.
  CStockEvent* event = product.AddStockAdjustment(3, "count", 4.0, 0, true);
  EXPECT_EQ(event->GetDate(), StartOfToday());
  EXPECT_EQ(event->GetKind(), 3);
  EXPECT_EQ(std::string(event->GetReference()), "count");
  EXPECT_EQ(event->GetQuantity(), 4.0);
  EXPECT_TRUE(event->IsCounted());
  EXPECT_TRUE(product.GetResState(kResStateChanged));
  CStockEvent* dated = product.AddStockAdjustment(2, "INV-7", -1.0, 1234567, false);
  EXPECT_EQ(dated->GetDate(), 1234567);
  EXPECT_FALSE(dated->IsCounted());
  EXPECT_EQ(product.GetStockEvents()->GetNumItems(), 2);
  // The invoice's -1 is in the list but not counted, so the level stays at 4.
  EXPECT_EQ(product.GetStockLevel(), 4.0);
}

TEST_F(StockEventTest, EventsAreFoundByKindExactReferenceAndDateUnlessTheDateIsOne) {
  const long long monday = LongDateToSeconds(2026, 3, 16);
  CPriceObject product;
  // A product that never had an event has no list to search, and the answer is null, not a
  // failure.
  EXPECT_EQ(product.FindStockByRef(2, "INV-7", 1), nullptr) << "no stock list";
  CStockEvent* other = product.AddStockAdjustment(1, "INV-7", 1, monday, true);
  CStockEvent* invoice = product.AddStockAdjustment(2, "INV-7", -3, monday, true);
  // The same kind and reference as the invoice, one minute later, so that only the date can tell
  // the two apart.
  CStockEvent* later = product.AddStockAdjustment(2, "INV-7", -1, monday + 60, true);
  struct Case {
    short kind;
    const char* ref;
    long long date;
    CStockEvent* found;
  };
  // A date of 1 stands for any date and gives the first match in the list. Other dates must agree
  // to the second, so monday + 1 finds nothing.
  const Case cases[] = {
      {2, "INV-7", 1, invoice},          // any date: the first
      {2, "INV-7", monday + 60, later},  // a real date must match
      {2, "INV-7", monday + 1, nullptr},
      {1, "INV-7", 1, other},
      {2, "inv-7", 1, nullptr},  // exactly the reference
      {2, "INV-", 1, nullptr},
      {0, "INV-7", 1, nullptr},
  };
  for (const Case& c : cases) EXPECT_EQ(product.FindStockByRef(c.kind, c.ref, c.date), c.found) << c.ref << c.date;

  // Adding the events has marked the product changed; without clearing the mark the check after
  // the removal would prove nothing.
  product.SetResState(kResStateChanged, false);
  // The exact date picks the later event and leaves the invoice, which has the same kind and
  // reference.
  product.UserRemoveStockEvent(2, "INV-7", monday + 60);
  EXPECT_TRUE(product.GetResState(kResStateChanged));
  EXPECT_EQ(product.GetStockEvents()->GetNumItems(), 2);
  EXPECT_EQ(product.FindStockByRef(2, "INV-7", 1), invoice);
  product.SetResState(kResStateChanged, false);
  product.UserRemoveStockEvent(2, "none", 1);
  EXPECT_FALSE(product.GetResState(kResStateChanged)) << "nothing found, nothing changed";
  // This form takes the event itself instead of its kind, reference and date. The invoice pointer
  // must not be used after this call.
  product.UserRemoveStockEvent(invoice);
  EXPECT_TRUE(product.GetResState(kResStateChanged));
  EXPECT_EQ(product.GetStockEvents()->GetNumItems(), 1);
  EXPECT_EQ(product.GetStockEvents()->NthItem(1), other);

  // Another product's event is not this product's to delete.
  CPriceObject second;
  CStockEvent* theirs = second.AddStockEvent();
  product.SetResState(kResStateChanged, false);
  // An event that is not in this product's list is left alone: it stays with its owner, and this
  // product is not marked changed.
  product.UserRemoveStockEvent(theirs);
  EXPECT_FALSE(product.GetResState(kResStateChanged));
  EXPECT_EQ(second.GetStockEvents()->NthItem(1), theirs);
  EXPECT_EQ(product.GetStockEvents()->GetNumItems(), 1);
}

}  // namespace c_stock_event_test
}  // namespace recordstest
