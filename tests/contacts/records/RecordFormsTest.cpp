// The stored forms of the contact records, in the current layout and in
// every older one the program still reads, as one table: each form reads
// back what it holds, the current one is written back byte for byte, and
// every cut of every form fails as damaged data.

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "contacts/records/CAddress.h"
#include "contacts/records/CCustHeader.h"
#include "contacts/records/CCustLink.h"
#include "contacts/records/CCustProp.h"
#include "contacts/records/CCustomerSummary.h"
#include "contacts/records/CMemo.h"
#include "tests/contacts/records/ContactRecordsFixture.h"

namespace recordstest {
namespace record_forms_test {

// Seconds since 1904 of a few moments, whole and in the 4-byte form.
constexpr long long kMarch2020 = 3666900000LL;
// Like kMarch2020 it lies between 2147483647 and 4294967295, so it fits an unsigned 4-byte field
// but would turn negative if a reader took that field as signed.
constexpr long long kJune2021 = 3706000000LL;
// Above 4294967295, so it can only be stored in the 8-byte or floating-point forms. A reader that
// kept just the low 32 bits would give 705032704, and the comparison would fail.
constexpr long long kPast32Bits = 5000000000LL;

// ---- Addresses

Bytes AddressStart() {
  // The run of strings that the address layouts in the table share, up to the e-mail. What follows
  // it depends on the version, so each case appends its own tail. The filled strings all differ,
  // so two fields read in the wrong order show up.
  return Cat({PlainPart(82), Z("Ann"), Z("Lee"), Z("Dr"), Z("Buyer"), Z("1 High Street"), Z(""), Z("LS1 4AB"),
              Z("Leeds"), Z("UK"), Z("0113 496 0000"), Z(""), Z("ann@example.com")});
}

// Checks the shared strings and also the notes, which AddressStart does not write: each case adds
// them itself. In the forms up to version 69 another string comes first, so a reader that failed
// to skip it would return "dropped" here.
void ExpectAddressStart(CAddress* a) {
  EXPECT_STREQ(a->GetFirstName(), "Ann");
  EXPECT_STREQ(a->GetLastName(), "Lee");
  EXPECT_STREQ(a->GetTitle(), "Dr");
  EXPECT_STREQ(a->GetJobTitle(), "Buyer");
  EXPECT_STREQ(a->GetAddress1(), "1 High Street");
  EXPECT_STREQ(a->GetPostCode(), "LS1 4AB");
  EXPECT_STREQ(a->GetTown(), "Leeds");
  EXPECT_STREQ(a->GetCountry(), "UK");
  EXPECT_STREQ(a->GetPhone(), "0113 496 0000");
  EXPECT_STREQ(a->GetEMail(), "ann@example.com");
  // Passes only if the version's rule for the string after the e-mail was followed, since the
  // notes come right behind it.
  EXPECT_STREQ(a->GetNotes(), "notes");
}

// ---- Memos

Bytes MemoStart(bool longTimes) {
  // The memo fields up to the done byte. With longTimes the date is one that needs 8 bytes;
  // without it, one that fits in 4. The text holds a carriage return, so a line break inside a
  // string has to survive the round trip.
  return Cat({PlainPart(77), Z("Rang about the order\rWill call back"),
              longTimes ? Long8(kPast32Bits) : Word((unsigned long)kMarch2020), Hex("01")});
}

// ---- Definitions and values

// A number definition's data: attributes 2, type 2, company level, a
// default of 2.5, limits 0 to 100.
Bytes NumberDefinitionData(long version) {
  // The fields are appended in stored order, which is not the order in which versions introduced
  // them: the level byte came with version 55 yet stands before the default and limits of version
  // 42. Version 41 is thus just these two bytes, and version 54 goes straight from them to the
  // default.
  Bytes out = Hex("02 02");
  // Zero is company level. A form without this byte has to come out the same way.
  if (version >= 55) out = Cat({out, Hex("00")});
  if (version >= 42)
    out = Cat({out, Hex("01"), Z(""), DoubleBytes(2.5), Hex("01"), Z(""), DoubleBytes(0), DoubleBytes(100)});
  // The multiselect byte closes the data. In a value record the address or the value follows
  // directly, so reading it from a version 59 form would shift everything after it by one byte.
  if (version >= 60) out = Cat({out, Hex("00")});
  return out;
}

// A person-level date definition whose default and limits are stored as
// whole seconds from version 70, as floating-point seconds before.
Bytes DateDefinitionData(long version, double oldDefault) {
  // Only the encoding of the three moments changes here; both encodings take 8 bytes, so a reader
  // that picked the wrong one would still consume the whole form and just return wrong dates. The
  // checks on the values are what catch that.
  const bool whole = version >= 70;
  // Attributes 5 and type 3. Attribute 5 is 4 + 1, which lets a case ask for the bit 4 alone.
  Bytes out = Hex("05 03");
  if (version >= 55) out = Cat({out, Hex("01")});
  // The default and limits are added without a version test, so this helper suits forms of version
  // 42 and later only. From version 70 on, oldDefault is not used. The limits, 3666900000 and
  // 5000000000, are whole numbers that a double holds exactly.
  out = Cat({out, Hex("01"), Z(""), whole ? Long8(kJune2021) : DoubleBytes(oldDefault), Hex("01"), Z(""),
             whole ? Long8(kMarch2020) : DoubleBytes(double(kMarch2020)),
             whole ? Long8(kPast32Bits) : DoubleBytes(double(kPast32Bits))});
  if (version >= 60) out = Cat({out, Hex("00")});
  return out;
}

// ---- Headers

Bytes HeaderForm(long version) {
  // The times widen at version 74 but the domains arrive at 73, so version 73 is the one layout
  // with domains and 4-byte times. The last time changes with the width, because 5000000000 has no
  // 4-byte form; the pending time is the same moment in both.
  const bool longTimes = version >= 74;
  Bytes out = Cat({NamedPart(85, "Acme Ltd"), Hex("03"), Z("ACME"), Word(4)});
  // The delivery address number goes between the default address number and the last-contact text,
  // not at the end, so a version 41 reader must leave it out or lose its place in all that
  // follows.
  if (version >= 42) out = Cat({out, Word(9)});
  out = Cat({out, Z("Sent the price list"), longTimes ? Long8(kPast32Bits) : Word((unsigned long)kMarch2020),
             Z("Visit"), longTimes ? Long8(kJune2021) : Word((unsigned long)kJune2021)});
  // Has-state, which earlier forms lack; there the record keeps the value it was constructed with.
  if (version >= 46) out = Cat({out, Hex("01")});
  if (version >= 73) out = Cat({out, Z("example.com\rexample.org")});
  return out;
}

// ---- Summaries and short to-dos

Bytes ShortyForm(long version, unsigned char todoType = 8) {
  Bytes out = Cat({Tag(111), Z("Call Ann"), Z("Open memo"), Z("Memo 12"), Word(12), {todoType}, Hex("01"),
                   version >= 74 ? Long8(kPast32Bits) : Word((unsigned long)kMarch2020)});
  // The salesperson's number, last in the form; a version 41 to-do ends at its due time.
  if (version >= 42) out = Cat({out, Word(3)});
  return out;
}

// Builds a summary with one entry holding one short to-do. Versions 79 and 80 give identical
// bytes, as no field changes between them, so the stream's version alone decides whether the
// entry's header counts as having data.
Bytes SummaryForm(long version) {
  Bytes out = PlainPart(112);
  // These are 32 + 4 + 32 = 68 zero bytes that a reader has to pass over before the entry list
  // starts.
  if (version < 42) out = Cat({out, Bytes(32, 0), Word(0), Bytes(32, 0)});  // the dropped file reference
  // The to-do is written in the same version as the summary around it, so an old summary also
  // tests the old to-do layout when nested.
  out = Cat({out, Word(46), EntryHead(0x10), Hex("00 43"), ShortyForm(version), Hex("00 00")});
  // The label, stored last as a short and only from version 53.
  if (version >= 53) out = Cat({out, Short(5)});
  return out;
}

// One row of the table: some bytes, the version they are to be read as, and what the record must
// hold afterwards. Both tests below run over the same rows, so a new layout added here is read,
// cut and, if current, written back without further code.
struct Case {
  const char* what;
  // Given to the stream, not found in the bytes. It must match the version used to build the
  // bytes, or the record reads fields at the wrong places.
  long version;
  Bytes bytes;
  // Returns a new record that the caller owns.
  std::function<CDBObject*()> make;
  // Gets the record by its base class and casts it down with static_cast, which checks nothing at
  // run time, so make and check in a row must name the same type.
  std::function<void(CDBObject*)> check;
  // A current-layout form the record writes back as it was.
  bool writtenBack = true;
};

// T cannot be deduced from arguments, so each row names its record type. The type needs a
// constructor without arguments.
template <class T>
std::function<CDBObject*()> Maker() {
  return [] { return new T; };
}

// Within each record kind the rows mostly step down from the current layout to just below each
// version at which a field came in or changed: an address of version 70 has no dropped string, one
// of 69 does. To add a field, add a row on the old side of the new boundary as well.
std::vector<Case> Cases() {
  return {
      // Addresses.
      {"address", 80, Cat({AddressStart(), Z("notes"), Word(5), Z("W Yorks"), Z("example.com"), Hex("05")}),
       Maker<CAddress>(),
       [](CDBObject* o) {
         auto* a = static_cast<CAddress*>(o);
         ExpectAddressStart(a);
         EXPECT_EQ(a->GetSalesmanNum(), 5u);
         EXPECT_STREQ(a->GetState(), "W Yorks");
         EXPECT_STREQ(a->GetWebSite(), "example.com");
         // The final byte of the form. Version 70 still has it; version 69 ends at the web site
         // and leaves the value 0.
         EXPECT_EQ(a->GetShortlistAttrs(), 5);
       }},
      {"address of version 70 has no dropped string", 70,
       Cat({AddressStart(), Z("notes"), Word(5), Z("W Yorks"), Z("example.com"), Hex("05")}), Maker<CAddress>(),
       [](CDBObject* o) { EXPECT_EQ(static_cast<CAddress*>(o)->GetShortlistAttrs(), 5); }},
      {"address of version 69 drops the string after the e-mail", 69,
       Cat({AddressStart(), Z("dropped"), Z("notes"), Word(5), Z("W Yorks"), Z("example.com")}), Maker<CAddress>(),
       [](CDBObject* o) {
         auto* a = static_cast<CAddress*>(o);
         ExpectAddressStart(a);
         EXPECT_STREQ(a->GetWebSite(), "example.com");
         EXPECT_EQ(a->GetShortlistAttrs(), 0);
       }},
      {"address of version 45 has no state, web site or shortlists", 45,
       Cat({AddressStart(), Z("dropped"), Z("notes"), Word(5)}), Maker<CAddress>(),
       [](CDBObject* o) {
         auto* a = static_cast<CAddress*>(o);
         ExpectAddressStart(a);
         EXPECT_EQ(a->GetSalesmanNum(), 5u);
         EXPECT_STREQ(a->GetState(), "");
         EXPECT_STREQ(a->GetWebSite(), "");
         EXPECT_EQ(a->GetShortlistAttrs(), 0);
       }},
      {"address of version 41 has no salesperson", 41, Cat({AddressStart(), Z("dropped"), Z("notes")}),
       Maker<CAddress>(),
       [](CDBObject* o) {
         auto* a = static_cast<CAddress*>(o);
         ExpectAddressStart(a);
         // No user name to match: nobody's, and nothing to save again.
         EXPECT_EQ(a->GetSalesmanNum(), 0u);
         EXPECT_FALSE(a->GetResState(kResStateChanged));
       }},
      // Memos.
      {"memo", 80,
       Cat({MemoStart(true), Short(0x0208), Word(3), Word(150), Word(4), Long8(kMarch2020), Z("Agree the price"),
            Hex("01")}),
       Maker<CMemo>(),
       [](CDBObject* o) {
         auto* m = static_cast<CMemo*>(o);
         EXPECT_EQ(m->GetDate(), kPast32Bits);
         EXPECT_EQ(m->GetDone(), 1);
         // Both bytes of 0x0208 are non-zero, so a reader that took one byte only, or swapped the
         // two, would not get this value.
         EXPECT_EQ(m->GetType(), 0x0208);
         EXPECT_EQ(m->GetAddressID(), 3);
         EXPECT_EQ(m->GetDuration(), 150u);
         EXPECT_EQ(m->GetSalesmanNum(), 4u);
         // Differs from the memo's date, so mixing up the two times would show.
         EXPECT_EQ(m->GetCreated(), kMarch2020);
         EXPECT_STREQ(m->GetObjectives(), "Agree the price");
         EXPECT_EQ(m->GetCallSheet(), 1);
       }},
      {"memo of version 73 has 4-byte times", 73,
       Cat({MemoStart(false), Short(0), Word(3), Word(150), Word(4), Word((unsigned long)kJune2021), Z(""),
            Hex("00")}),
       Maker<CMemo>(),
       [](CDBObject* o) {
         auto* m = static_cast<CMemo*>(o);
         EXPECT_EQ(m->GetDate(), kMarch2020);
         EXPECT_EQ(m->GetCreated(), kJune2021);
         EXPECT_EQ(m->GetType(), 1) << "a type word of 0 reads as 1";
       }},
      {"memo of version 57 has its creation date and owner", 57,
       Cat({MemoStart(false), Short(4), Word(3), Word(60), Word(4), Word((unsigned long)kJune2021), Z(""),
            Hex("00")}),
       Maker<CMemo>(),
       [](CDBObject* o) {
         auto* m = static_cast<CMemo*>(o);
         EXPECT_EQ(m->GetSalesmanNum(), 4u);
         EXPECT_EQ(m->GetCreated(), kJune2021);
       }},
      {"memo of version 56 is made when dated and stays the local user's", 56,
       Cat({MemoStart(false), Short(4), Word(3), Word(60)}), Maker<CMemo>(),
       [](CDBObject* o) {
         auto* m = static_cast<CMemo*>(o);
         // The form ends at the duration, so the creation time is taken from the memo's own date.
         EXPECT_EQ(m->GetCreated(), kMarch2020);
         EXPECT_EQ(m->GetSalesmanNum(), kLocalUser);
         EXPECT_EQ(m->GetDuration(), 60u);
         EXPECT_EQ(m->GetType(), 4);
       }},
      {"memo of version 49 has no type or duration", 49, Cat({MemoStart(false), Word(3)}), Maker<CMemo>(),
       [](CDBObject* o) {
         auto* m = static_cast<CMemo*>(o);
         // No type is stored, and the result is the same 1 that a stored type of 0 gives.
         EXPECT_EQ(m->GetType(), 1);
         EXPECT_EQ(m->GetAddressID(), 3);
         EXPECT_EQ(m->GetDuration(), 0u);
         EXPECT_EQ(m->GetCreated(), m->GetDate());
       }},
      // Customer links.
      {"customer link", 80, Cat({NamedPart(16979, "Head office"), Hex("00"), Word(12), Z("Acme Ltd")}),
       Maker<CCustLink>(),
       [](CDBObject* o) {
         auto* l = static_cast<CCustLink*>(o);
         EXPECT_STREQ(l->GetName(), "Head office");
         EXPECT_STREQ(l->GetLastContactDisplay(), "Acme Ltd");
         long sub = 0;
         FileRef ref{};
         // The call fills in both the file reference and the number; only the number is compared.
         // It starts at 0, so the 12 has to come from the stored form.
         l->GetFileSpec(&ref, &sub);
         EXPECT_EQ(sub, 12);
       }},
      // Definitions.
      {"number definition", 80, Cat({CodedPart(86, "CRED", "Credit limit"), NumberDefinitionData(80)}),
       Maker<CCustProp>(),
       [](CDBObject* o) {
         auto* p = static_cast<CCustProp*>(o);
         EXPECT_EQ(p->GetType(), kPropNumber);
         EXPECT_TRUE(p->HasDefaultValue());
         EXPECT_EQ(p->GetDefaultNumValue(), 2.5);
         // Start values that are not in the form. The low limit is 0, so starting from 0 would let
         // the check pass even if the call wrote nothing.
         double low = -1, high = -1;
         p->GetNumLimits(&low, &high);
         EXPECT_EQ(low, 0);
         EXPECT_EQ(high, 100);
       }},
      {"date definition", 80, Cat({CodedPart(86, "FIRS", "First order"), DateDefinitionData(80, 0)}),
       Maker<CCustProp>(),
       [](CDBObject* o) {
         auto* p = static_cast<CCustProp*>(o);
         EXPECT_EQ(p->GetDefaultDateTimeValue(), kJune2021);
         long long low = 0, high = 0;
         p->GetDateTimeLimits(&low, &high);
         EXPECT_EQ(low, kMarch2020);
         EXPECT_EQ(high, kPast32Bits);
         EXPECT_TRUE(p->IsPersonLevel());
         // Bit 4 of the stored attribute byte 5.
         EXPECT_TRUE(p->GetPropAttr(4ul));
       }},
      {"date definition of version 69 truncates its floating-point seconds", 69,
       Cat({CodedPart(86, "FIRS", "First order"), DateDefinitionData(69, 3000000000.7)}), Maker<CCustProp>(),
       [](CDBObject* o) {
         auto* p = static_cast<CCustProp*>(o);
         // The stored default is 3000000000.7. Rounding would give 3000000001, so the result tells
         // truncation from rounding.
         EXPECT_EQ(p->GetDefaultDateTimeValue(), 3000000000LL);
         long long low = 0, high = 0;
         p->GetDateTimeLimits(&low, &high);
         EXPECT_EQ(high, kPast32Bits);
       }},
      {"definition of version 59 has no multiselect", 59,
       Cat({CodedPart(86, "CRED", "Credit limit"), NumberDefinitionData(59)}), Maker<CCustProp>(),
       [](CDBObject* o) { EXPECT_EQ(static_cast<CCustProp*>(o)->GetDefaultNumValue(), 2.5); }},
      {"definition of version 54 is company level", 54,
       Cat({CodedPart(86, "CRED", "Credit limit"), NumberDefinitionData(54)}), Maker<CCustProp>(),
       [](CDBObject* o) { EXPECT_FALSE(static_cast<CCustProp*>(o)->IsPersonLevel()); }},
      {"definition of version 41 has no default or limits", 41,
       Cat({CodedPart(86, "CRED", "Credit limit"), NumberDefinitionData(41)}), Maker<CCustProp>(),
       [](CDBObject* o) {
         auto* p = static_cast<CCustProp*>(o);
         EXPECT_EQ(p->GetType(), kPropNumber);
         // The form stops after the attributes and type, so neither a default nor limits may be
         // reported.
         EXPECT_FALSE(p->HasDefaultValue());
         EXPECT_FALSE(p->HasLimits());
       }},
      // Values.
      {"number value", 80,
       Cat({CodedPart(87, "CRED", "Credit limit"), NumberDefinitionData(80), Word(0), DoubleBytes(1500.25)}),
       Maker<CCustPropValue>(),
       [](CDBObject* o) {
         auto* v = static_cast<CCustPropValue*>(o);
         EXPECT_EQ(v->GetNumValue(), 1500.25);
         // A value record carries its code, its name and the whole definition data ahead of the
         // value, so these can be read without a separate definition object.
         EXPECT_STREQ(v->GetPropCode(), "CRED");
         EXPECT_STREQ(v->GetName(), "Credit limit");
       }},
      {"date value of a person", 80,
       Cat({CodedPart(87, "FIRS", "First order"), DateDefinitionData(80, 0), Word(2), Long8(kPast32Bits)}),
       Maker<CCustPropValue>(),
       [](CDBObject* o) {
         auto* v = static_cast<CCustPropValue*>(o);
         EXPECT_EQ(v->GetDateValue(), kPast32Bits);
         EXPECT_EQ(v->GetAddressID(), 2);
       }},
      {"text value", 80,
       Cat({CodedPart(87, "SECT", "Sector"), Hex("00 04 00 00"), Z(""), DoubleBytes(0), Hex("01"),
            Z("Retail\rTrade"), DoubleBytes(0), DoubleBytes(0), Hex("01"), Word(0), Z("Trade")}),
       Maker<CCustPropValue>(),
       [](CDBObject* o) { EXPECT_STREQ(static_cast<CCustPropValue*>(o)->GetTextValue(), "Trade"); }},
      {"yes/no value", 80,
       Cat({CodedPart(87, "SIGN", "Signed"), Hex("00 01 00 00"), Z(""), DoubleBytes(0), Hex("00"), Z(""),
            DoubleBytes(0), DoubleBytes(0), Hex("00"), Word(0), Hex("00")}),
       Maker<CCustPropValue>(),
       [](CDBObject* o) { EXPECT_EQ(static_cast<CCustPropValue*>(o)->GetBoolValue(), 0); }},
      {"date value of version 69 has a 4-byte date", 69,
       Cat({CodedPart(87, "FIRS", "First order"), DateDefinitionData(69, 3000000000.7), Word(2),
            Word((unsigned long)kMarch2020)}),
       Maker<CCustPropValue>(),
       [](CDBObject* o) {
         auto* v = static_cast<CCustPropValue*>(o);
         // This form mixes two old encodings: the definition's dates are floating-point seconds,
         // while the value's own date is a 4-byte whole number.
         EXPECT_EQ(v->GetDateValue(), kMarch2020);
         EXPECT_EQ(v->GetAddressID(), 2);
       }},
      {"value of version 54 belongs to the company", 54,
       Cat({CodedPart(87, "CRED", "Credit limit"), NumberDefinitionData(54), DoubleBytes(7)}),
       Maker<CCustPropValue>(),
       [](CDBObject* o) {
         auto* v = static_cast<CCustPropValue*>(o);
         // Neither the level byte nor the address number is stored; the value follows the
         // definition data at once. Reading an address here would eat the first half of the 8-byte
         // number.
         EXPECT_EQ(v->GetAddressID(), 0);
         EXPECT_EQ(v->GetNumValue(), 7);
       }},
      // Headers.
      {"header", 80, HeaderForm(80), Maker<CCustHeader>(),
       [](CDBObject* o) {
         auto* h = static_cast<CCustHeader*>(o);
         EXPECT_STREQ(h->GetName(), "Acme Ltd");
         EXPECT_STREQ(h->GetCode(), "ACME");
         EXPECT_EQ(h->GetAttributes(), 3) << "both attribute bits survive the boolean field";
         EXPECT_EQ(h->GetDefaultID(), 4);
         EXPECT_EQ(h->GetDeliveryID(), 9);
         EXPECT_EQ(h->GetLastTime(), kPast32Bits);
         EXPECT_EQ(h->GetPendingTime(), kJune2021);
         EXPECT_EQ(h->GetHasState(), 1);
         EXPECT_STREQ(h->GetDomainText(), "example.com\rexample.org");
       }},
      {"header of version 73 has 4-byte times and its domains", 73, HeaderForm(73), Maker<CCustHeader>(),
       [](CDBObject* o) {
         auto* h = static_cast<CCustHeader*>(o);
         EXPECT_EQ(h->GetLastTime(), kMarch2020);
         EXPECT_STREQ(h->GetDomainText(), "example.com\rexample.org");
       }},
      {"header of version 72 has no domains", 72, HeaderForm(72), Maker<CCustHeader>(),
       [](CDBObject* o) { EXPECT_STREQ(static_cast<CCustHeader*>(o)->GetDomainText(), ""); }},
      {"header of version 45 keeps the new header's has-state", 45, HeaderForm(45), Maker<CCustHeader>(),
       [](CDBObject* o) {
         auto* h = static_cast<CCustHeader*>(o);
         EXPECT_EQ(h->GetDeliveryID(), 9);
         // Compared with a freshly made header instead of a fixed number, so the check follows the
         // constructor if its default changes.
         EXPECT_EQ(h->GetHasState(), CCustHeader().GetHasState());
       }},
      {"header of version 41 has no delivery address", 41, HeaderForm(41), Maker<CCustHeader>(),
       [](CDBObject* o) {
         auto* h = static_cast<CCustHeader*>(o);
         EXPECT_EQ(h->GetDefaultID(), 4);
         // Left at 0, and the pending time checked next shows that the fields after the gap were
         // still read from the right place.
         EXPECT_EQ(h->GetDeliveryID(), 0);
         EXPECT_EQ(h->GetPendingTime(), kJune2021);
       }},
      // Short to-dos.
      {"short to-do", 80, ShortyForm(80), Maker<CAutoShorty>(),
       [](CDBObject* o) {
         auto* s = static_cast<CAutoShorty*>(o);
         EXPECT_STREQ(s->GetNote(), "Call Ann");
         EXPECT_STREQ(s->GetText(), "Open memo");
         EXPECT_STREQ(s->GetLinkName(), "Memo 12");
         EXPECT_EQ(s->GetSourceID(), 12);
         EXPECT_EQ(s->GetTodoType(), 8);
         EXPECT_EQ(s->GetKind(), kShortyFromMemo);
         EXPECT_EQ(s->GetDueTime(), kPast32Bits);
         EXPECT_EQ(s->GetSalesmanNum(), 3u);
       }},
      {"short to-do of type 0 reads as type 1", 80, ShortyForm(80, 0), Maker<CAutoShorty>(),
       [](CDBObject* o) { EXPECT_EQ(static_cast<CAutoShorty*>(o)->GetTodoType(), 1); }, false},
      {"short to-do of version 73 has a 4-byte due time", 73, ShortyForm(73), Maker<CAutoShorty>(),
       [](CDBObject* o) { EXPECT_EQ(static_cast<CAutoShorty*>(o)->GetDueTime(), kMarch2020); }},
      {"short to-do of version 41 has no salesperson", 41, ShortyForm(41), Maker<CAutoShorty>(),
       [](CDBObject* o) { EXPECT_EQ(static_cast<CAutoShorty*>(o)->GetSalesmanNum(), 0u); }},
      // Summaries.
      {"summary", 80, SummaryForm(80), Maker<CCustomerSummary>(),
       [](CDBObject* o) {
         auto* s = static_cast<CCustomerSummary*>(o);
         EXPECT_TRUE(s->GetHeader()->HasData());
         // Counts the one to-do nested in the entry, and the label after it proves that the entry
         // list ended where it should.
         EXPECT_EQ(s->GetShorties()->GetNumItems(), 1);
         EXPECT_EQ(s->GetLabel(), 5);
         EXPECT_EQ(s->GetResID(), kCustomerSummaryID);
       }},
      {"summary of version 79 has an empty entry but keeps its to-dos and label", 79, SummaryForm(79),
       Maker<CCustomerSummary>(),
       [](CDBObject* o) {
         auto* s = static_cast<CCustomerSummary*>(o);
         // The entry differs from the one in the version 80 row only in the version it is read
         // under. Its content is not kept as header data, yet the to-dos and the label behind it
         // must still be found.
         EXPECT_FALSE(s->GetHeader()->HasData());
         EXPECT_EQ(s->GetShorties()->GetNumItems(), 1);
         EXPECT_EQ(s->GetLabel(), 5);
       }},
      {"summary of version 52 has no label", 52, SummaryForm(52), Maker<CCustomerSummary>(),
       [](CDBObject* o) {
         auto* s = static_cast<CCustomerSummary*>(o);
         EXPECT_EQ(s->GetLabel(), 0);
         EXPECT_EQ(s->GetShorties()->GetNumItems(), 1);
       }},
      {"summary of version 41 drops its file reference", 41, SummaryForm(41), Maker<CCustomerSummary>(),
       [](CDBObject* o) {
         auto* s = static_cast<CCustomerSummary*>(o);
         EXPECT_EQ(s->GetShorties()->GetNumItems(), 1);
         // NthItem counts from 1. The due time can only be right if the 68 bytes were skipped
         // exactly and the nested to-do was read with 4-byte times.
         EXPECT_EQ(static_cast<CAutoShorty*>(s->GetShorties()->NthItem(1))->GetDueTime(), kMarch2020);
       }},
  };
}

// Adds nothing to the shared fixture; it gives these tests a suite name of their own.
class RecordFormsTest : public RecordsTest {};

// Reads one record from the given bytes, which may be the row's own or a shortened copy, under the
// row's version. If LoadDB throws, the unique_ptr deletes the half-read record and consumedAll
// keeps the value the caller set.
CDBObject* Load(const Case& c, const Bytes& bytes, bool* consumedAll) {
  auto stream = Reading(c.version, bytes);
  std::unique_ptr<CDBObject> object(c.make());
  object->LoadDB(stream.get());
  *consumedAll = !stream->CanReadMore(1);
  // Ownership passes to the caller, who has to delete the record.
  return object.release();
}

// Three checks per row: the form is used up to its last byte, the fields hold the expected values,
// and a current form is stored again unchanged. The last one also covers fields that no check asks
// for, such as the memo's text.
TEST_F(RecordFormsTest, EveryRecordReadsItsFormsAndWritesTheCurrentOneBack) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.what);
    bool consumedAll = false;
    std::unique_ptr<CDBObject> object(Load(c, c.bytes, &consumedAll));
    // Catches a reader that stops too early, which the field checks could miss when the forgotten
    // bytes are at the end.
    EXPECT_TRUE(consumedAll);
    c.check(object.get());
    // Older forms are only read, as their bytes are not in the layout that is written now. The
    // to-do stored with type 0 is left out too: it is loaded as 1, so it would be written with a
    // different byte.
    if (c.version == kStreamVersion && c.writtenBack) {
      // Compared as hex text, so a mismatch prints the two forms readably.
      EXPECT_EQ(ToHex(Stored(*object)), ToHex(c.bytes));
      // And the copy writes the same.
      std::unique_ptr<CDBObject> copy(object->Copy());
      // A field that Copy left behind would show up here as a difference in the stored bytes.
      EXPECT_EQ(ToHex(Stored(*copy)), ToHex(c.bytes));
    }
  }
}

// Running out of bytes must be reported as such at every position, including inside a number or a
// string. A record therefore has to decide by the version whether a field exists, not by whether
// bytes are left.
TEST_F(RecordFormsTest, EveryCutFormFailsAsDamagedData) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.what);
    // Starts at 0, the empty form, and stops one byte short of the full form, which would load. A
    // row of n bytes is thus loaded n times, each time into a new record.
    for (std::size_t cut = 0; cut < c.bytes.size(); ++cut) {
      const Bytes shorter(c.bytes.begin(), c.bytes.begin() + long(cut));
      // Load needs somewhere to put its answer; the value is not looked at here.
      bool consumedAll = false;
      // The delete is reached only if a cut form loads after all; it frees that record, and the
      // comparison then reports the missing failure with the position of the cut.
      EXPECT_EQ(FailureOf([&] { delete Load(c, shorter, &consumedAll); }), kFailEndOfData) << "cut at " << cut;
    }
  }
}

}  // namespace record_forms_test
}  // namespace recordstest
