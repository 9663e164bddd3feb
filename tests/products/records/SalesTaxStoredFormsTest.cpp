// The sales taxes' stored forms byte for byte, the older layout read and
// written again in the newer one, and damaged forms cut anywhere.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "products/records/CSalesTax.h"
#include "products/records/CSalesTaxGroupEnsam.h"
#include "products/records/CSalesTaxGroupPtrs.h"
#include "tests/products/records/PriceRecordsFixture.h"

namespace recordstest {
namespace sales_tax_stored_forms_test {

using SalesTaxFormsTest = PriceRecordsTest;

// The rate 0.175 as a big-endian IEEE double: 3F C starts the exponent for 2^-3, and the sixes
// give 1.4, so 1.4 / 8 = 0.175. It is spelled out so that the first case below does not lean on
// DoubleBytes for its expected bytes.
const Bytes kRate175 = Hex("3F C6 66 66 66 66 66 66");

// A tax's fields in the newest layout.
std::vector<Bytes> TaxFields(const std::string& code, const std::string& name, double rate, unsigned long mode) {
  // The fields stay separate so that the damage test can cut a form between them. The mode fills a
  // four-byte word, so a negative one is passed as its two's complement: -40 is 0xFFFFFFD8.
  return {Tag(114), Z(code), Z(name), DoubleBytes(rate), Word(mode)};
}
// Before version 48: a first text, the name, the code, the rate, a one-byte mode.
std::vector<Bytes> OldTaxFields(const std::string& code, const std::string& name, double rate, unsigned char mode) {
  // Here the name comes before the code, the reverse of the newer layout. The leading "old" must
  // not turn up in anything loaded from this form.
  return {Tag(114), Z("old"), Z(name), Z(code), DoubleBytes(rate), Bytes{mode}};
}

// Strings several field lists together without merging their bytes, so that a group's form can
// also be cut between the fields of the taxes inside it.
std::vector<Bytes> Fields(std::initializer_list<std::vector<Bytes>> parts) {
  std::vector<Bytes> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

using Maker = std::function<std::unique_ptr<CDBObject>()>;

// Storing and loading are checked apart: a filled object must store exactly the handwritten form,
// and that form, loaded into a fresh object, must store the same bytes again.
TEST_F(SalesTaxFormsTest, NewestFormsAndTheirRoundTrips) {
  struct Case {
    const char* what;
    Maker filled;
    Maker empty;
    Bytes form;
  };
  const Case cases[] = {
      {"a tax on the net amount",
       [] {
         // The mode is left unset, so the four zero bytes at the end of the form also pin its
         // starting value.
         auto tax = std::make_unique<CSalesTax>();
         tax->SetTaxCode("N");
         tax->SetName("VAT");
         tax->SetTaxRate(0.175);
         return tax;
       },
       [] { return std::make_unique<CSalesTax>(); },
       Cat({Hex("00 72"), Hex("4E 00"), Hex("56 41 54 00"), kRate175, Hex("00 00 00 00")})},
      {"a tax on a price type's price",
       [] {
         // The name is left unset and is stored as a lone zero byte. The code takes two UTF-8
         // bytes, C3 9C, before its own zero.
         auto tax = std::make_unique<CSalesTax>();
         tax->SetTaxCode("Ü");
         tax->SetTaxRate(0.08);
         tax->SetBasedMode(-40);
         return tax;
       },
       [] { return std::make_unique<CSalesTax>(); },
       Cat({Hex("00 72"), Hex("C3 9C 00"), Hex("00"), Hex("3F B4 7A E1 47 AE 14 7B"), Hex("FF FF FF D8")})},
      {"a reference", [] { return std::make_unique<CSalesTaxPtr>("VAT-S"); },
       [] { return std::make_unique<CSalesTaxPtr>(); }, Cat({Hex("00 73"), Hex("56 41 54 2D 53 00")})},
      {"an empty group", [] { return std::make_unique<CSalesTaxGroupEnsam>(false); },
       [] { return std::make_unique<CSalesTaxGroupEnsam>(true); }, Hex("00 74 00 00")},
      {"a self-contained group",
       [] {
         // FillTaxes is given no names, and the expected form repeats each code as the name.
         auto group = std::make_unique<CSalesTaxGroupEnsam>(false);
         FillTaxes(*group, {{"N", 0.175, 0}, {"C", 0.08, 1}});
         return group;
       },
       [] { return std::make_unique<CSalesTaxGroupEnsam>(false); },
       Joined(Fields({{Tag(116)}, TaxFields("N", "N", 0.175, 0), TaxFields("C", "C", 0.08, 1), {Hex("00 00")}}))},
      {"a group of references",
       [] {
         // The references are stored in the order they were appended: 4E for "N", then 53 for "S".
         auto group = std::make_unique<CSalesTaxGroupPtrs>();
         group->Append(new CSalesTaxPtr("N"));
         group->Append(new CSalesTaxPtr("S"));
         return group;
       },
       [] { return std::make_unique<CSalesTaxGroupPtrs>(); },
       Cat({Hex("00 74"), Hex("00 73 4E 00"), Hex("00 73 53 00"), Hex("00 00")})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<CDBObject> filled = c.filled();
    EXPECT_EQ(ToHex(StoredForm(*filled)), ToHex(c.form));
    std::unique_ptr<CDBObject> back = c.empty();
    back->LoadDB(Reading(kStreamVersion, c.form).get());
    EXPECT_EQ(ToHex(StoredForm(*back)), ToHex(c.form));
  }
  // What the bytes say, read back.
  CSalesTax tax;
  // The bytes alone cannot tell -40 from 4294967256 in a wider long, since both store the word FF
  // FF FF D8. The getter shows that the mode comes back signed.
  tax.LoadDB(Reading(kStreamVersion, Joined(TaxFields("Ü", "VAT", 0.08, 0xFFFFFFD8))).get());
  EXPECT_EQ(std::string(tax.GetTaxCode()), "Ü");
  EXPECT_EQ(std::string(tax.GetName()), "VAT");
  EXPECT_EQ(tax.GetTaxRate(), 0.08);
  EXPECT_EQ(tax.GetBasedMode(), -40);
}

TEST_F(SalesTaxFormsTest, OlderTaxesAreWrittenAgainInTheNewerLayout) {
  struct Case {
    long version;
    std::vector<Bytes> fields;
    const char* code;
    long mode;
  };
  // Versions 47 and 48 stand on either side of the layout change. Mode 200 is the byte C8, which
  // would read as -56 if its sign were extended.
  const Case cases[] = {
      {47, OldTaxFields("V", "VAT", 0.175, 0), "V", 0},
      {47, OldTaxFields("V", "VAT", 0.175, 1), "V", 1},
      {47, OldTaxFields("V", "VAT", 0.175, 200), "V", 200},  // widened, not sign-extended
      {47, OldTaxFields("", "VAT", 0.175, 0), "", 0},        // the third text wins even when empty
      {48, TaxFields("V", "VAT", 0.175, 1), "V", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.version) + " mode " + std::to_string(c.mode));
    CSalesTax tax;
    tax.LoadDB(Reading(c.version, Joined(c.fields)).get());
    EXPECT_EQ(std::string(tax.GetTaxCode()), c.code);
    EXPECT_EQ(std::string(tax.GetName()), "VAT");
    EXPECT_EQ(tax.GetTaxRate(), 0.175);
    EXPECT_EQ(tax.GetBasedMode(), c.mode);
    // The one-byte mode is written back as a full word, so 200 becomes 00 00 00 C8, and the code
    // moves in front of the name.
    EXPECT_EQ(ToHex(StoredForm(tax)), ToHex(Joined(TaxFields(c.code, "VAT", 0.175, (unsigned long)c.mode))));
  }
  // A version 47 group: its taxes come out in the newer layout too.
  CSalesTaxGroupEnsam group(false);
  // The stream's version has to reach the taxes inside the group. The reference has the same form
  // in both layouts and comes out unchanged.
  group.LoadDB(Reading(47, Joined(Fields({{Tag(116)}, OldTaxFields("V", "VAT", 0.175, 0),
                                          {Tag(115), Z("S")}, {Hex("00 00")}})))
                   .get());
  EXPECT_EQ(ToHex(StoredForm(group)),
            ToHex(Joined(Fields({{Tag(116)}, TaxFields("V", "VAT", 0.175, 0), {Tag(115), Z("S")}, {Hex("00 00")}}))));
}

// A damaged form fails with 7 wherever it is cut, and reads nothing of what
// lies beyond its own bytes; a group loads nothing of what it had read.
TEST_F(SalesTaxFormsTest, DamagedFormsFailWhereverTheyAreCut) {
  struct Case {
    const char* what;
    long version;
    std::vector<Bytes> fields;
    Maker empty;
  };
  const Maker tax = [] { return std::make_unique<CSalesTax>(); };
  const Maker ensam = [] { return std::make_unique<CSalesTaxGroupEnsam>(false); };
  const Case cases[] = {
      {"tax 48", 48, TaxFields("N", "VAT", 0.175, 0), tax},
      {"tax 80", 80, TaxFields("N", "VAT", 0.175, 0), tax},
      {"tax 47", 47, OldTaxFields("N", "VAT", 0.175, 0), tax},
      {"reference", 80, {Tag(115), Z("N")}, [] { return std::make_unique<CSalesTaxPtr>(); }},
      {"group 48", 48, Fields({{Tag(116)}, TaxFields("N", "VAT", 0.175, 0), {Tag(115), Z("S")}, {Hex("00 00")}}), ensam},
      {"group 47", 47, Fields({{Tag(116)}, OldTaxFields("N", "VAT", 0.175, 0), {Tag(115), Z("S")}, {Hex("00 00")}}),
       ensam},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Bytes form = Joined(c.fields);
    std::unique_ptr<CDBObject> whole = c.empty();
    // The whole form must load first; otherwise a failure of the cut forms would prove nothing
    // about the cut.
    ASSERT_EQ(FailureOf([&] { whole->LoadDB(Reading(c.version, form).get()); }), 0);
    for (std::size_t n : FieldStarts(c.fields)) {
      std::unique_ptr<CDBObject> cut = c.empty();
      EXPECT_EQ(FailureOf([&] { cut->LoadDB(Reading(c.version, CutTo(form, n)).get()); }), 7) << "at field " << n;
      // A cut at the reference's tag comes after a complete tax, yet the group must still end up
      // empty. Taxes and references are not groups and skip this check.
      if (auto* group = dynamic_cast<CSalesTaxGroup*>(cut.get())) {
        EXPECT_TRUE(group->IsEmpty()) << n;
      }
    }
    // Cuts at every length from nothing to one byte short also fall inside a field, such as
    // halfway through the rate.
    for (std::size_t n = 0; n < form.size(); ++n) {
      std::unique_ptr<CDBObject> cut = c.empty();
      EXPECT_EQ(FailureOf([&] { cut->LoadDB(Reading(c.version, CutTo(form, n)).get()); }), 7) << "at byte " << n;
    }
  }
}

// Other damage: a class tag where another belongs, or one a group cannot make.
TEST_F(SalesTaxFormsTest, AFormOfAnotherClassIsRefused) {
  struct Case {
    const char* what;
    Maker empty;
    Bytes form;
    short failure;
  };
  // A wrong tag at the start of the object itself fails with 12. Inside a group, a tag it cannot
  // make fails with 9: tag 122 is met after a good reference, which must not stay in the group.
  // The plain list differs from an empty group only in its tag, 67 instead of 116.
  const Case cases[] = {
      {"a reference read as a tax", [] { return std::make_unique<CSalesTax>(); }, Cat({Tag(115), Z("N")}), 12},
      {"a tax read as a reference", [] { return std::make_unique<CSalesTaxPtr>(); },
       Joined(TaxFields("N", "VAT", 0.1, 0)), 12},
      {"a price type in a group", [] { return std::make_unique<CSalesTaxGroupPtrs>(); },
       Cat({Tag(116), Tag(115), Z("N"), Tag(122), Z("Retail"), Word(5)}), 9},
      {"a plain list read as a group", [] { return std::make_unique<CSalesTaxGroupEnsam>(false); },
       Cat({Tag(67), Hex("00 00")}), 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<CDBObject> object = c.empty();
    EXPECT_EQ(FailureOf([&] { object->LoadDB(Reading(kStreamVersion, c.form).get()); }), c.failure);
    if (auto* group = dynamic_cast<CSalesTaxGroup*>(object.get())) {
      EXPECT_TRUE(group->IsEmpty());
    }
  }
}

}  // namespace sales_tax_stored_forms_test
}  // namespace recordstest
