// The price preferences' record byte for byte, each older layout it has
// had, the same records damaged, and the lookups with their match
// procedures.

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "prefs/CNumberFormat.h"
#include "products/records/CPricePrefs.h"
#include "products/records/CPriceType.h"
#include "products/records/CSalesTaxGroupEnsam.h"
#include "tests/products/records/PriceRecordsFixture.h"

namespace recordstest {
namespace price_prefs_stored_forms_test {

using PricePrefsFormsTest = PriceRecordsTest;

// The record part of the price preferences, field by field.
const std::vector<Bytes> kRecordPart = {Tag(121), Word(0), Hex("00 00"), Tag(121)};
// The eight bytes 3F C6 66 66 66 66 66 66 are the rate 0.175 as a double, highest byte first.
const std::vector<Bytes> kTaxList = {Tag(116), Tag(114), Z("N"), Z("VAT"), Hex("3F C6 66 66 66 66 66 66"), Word(0),
                                     Hex("00 00")};
// The id of Retail is spelled out as 00 00 00 0A, which is 10 in four bytes with the highest
// first, so the byte order is checked independently of Word.
const std::vector<Bytes> kTypeList = {Tag(67), Tag(122), Z("Trade"), Word(9), Tag(122), Z("Retail"),
                                      Hex("00 00 00 0A"), Hex("00 00")};
const std::vector<Bytes> kNumbering = {Word(77), Hex("00 03")};
// The rate 10.5 is the double 40 25 followed by six zero bytes.
const std::vector<Bytes> kCurrencyList = {Tag(67), Tag(16722), Hex("01"), Z("NOK"), Hex("40 25 00 00 00 00 00 00"),
                                          Hex("00 00")};

// Builds the record as a given version stored it; newer parts were added at the end, so an older
// record is a shorter one. Version 60 has 4 + 1 + 7 + 8 = 20 fields, 61 adds two for the
// numbering, and 66 adds six for the currency list, making 28. Other tests here count on these
// numbers.
std::vector<Bytes> PrefsFields(long version) {
  std::vector<Bytes> fields = kRecordPart;
  fields.push_back(Word(55));
  fields.insert(fields.end(), kTaxList.begin(), kTaxList.end());
  fields.insert(fields.end(), kTypeList.begin(), kTypeList.end());
  if (version >= 61) fields.insert(fields.end(), kNumbering.begin(), kNumbering.end());
  if (version >= 66) fields.insert(fields.end(), kCurrencyList.begin(), kCurrencyList.end());
  return fields;
}

TEST_F(PricePrefsFormsTest, TheRecordByteForByteAndBack) {
  CPricePrefs prefs;
  prefs.SetLastInvoiceNum(55);
  FillTaxes(*prefs.GetTaxes(), {{"N", 0.175, 0}});
  // The name is made to differ from the code "N", so swapping the two fields in the record would
  // show.
  prefs.FindTaxByCode("N")->SetName("VAT");
  prefs.GetPriceTypes()->Append(new CPriceType("Trade", 9));
  prefs.GetPriceTypes()->Append(new CPriceType("Retail", 10));
  prefs.SetLastQuoteNum(77);
  prefs.SetNumberWidth(3);
  auto* nok = static_cast<CExchangeRate*>(prefs.AddCurrency("NOK"));
  nok->SetRate(10.5);
  nok->SetCurrencyBefore(true);
  const Bytes form = Joined(PrefsFields(kStreamVersion));
  // Compared as hex text so that a failure shows the differing bytes in readable form.
  EXPECT_EQ(ToHex(StoredForm(prefs)), ToHex(form));
  EXPECT_EQ(prefs.GetResType(), FourCC("PPPr"));
  EXPECT_EQ(prefs.GetResID(), 154);

  CPricePrefs back;
  // The temporary stream lives to the end of this statement, which is long enough for the load.
  back.LoadDB(Reading(kStreamVersion, form).get());
  EXPECT_EQ(ToHex(StoredForm(back)), ToHex(form));
  EXPECT_EQ(back.GetLastInvoiceNum(), 55);
  EXPECT_EQ(back.GetLastQuoteNum(), 77);
  EXPECT_EQ(back.GetNumberWidth(), 3);
  EXPECT_FALSE(back.GetTaxes()->GetFollow()) << "the office's list follows nothing";
  // An exact comparison is right here, because the record keeps all eight bytes of the double.
  EXPECT_EQ(back.FindTaxByCode("N")->GetTaxRate(), 0.175);
  ASSERT_NE(back.FindPriceTypeByID(10), nullptr);
  EXPECT_EQ(std::string(back.FindPriceTypeByID(10)->GetName()), "Retail");
  ASSERT_NE(back.FindCurrencyByCode("NOK"), nullptr);
  EXPECT_EQ(back.FindCurrencyByCode("NOK")->GetRate(), 10.5);
  EXPECT_TRUE(back.FindCurrencyByCode("NOK")->GetCurrencyBefore());
}

// Each layout the record has had, read and written again in the newest;
// what an older one lacks keeps its default.
TEST_F(PricePrefsFormsTest, OlderRecordsAreWrittenAgainInTheNewestLayout) {
  struct Case {
    long version;
    long quote;
    short width;
    long currencies;
  };
  // The versions stand on both sides of each change of layout: 60 lacks the numbering and falls
  // back to -1 and 4, 61 and 65 have it but no currencies, and 66 and 80 have both.
  const Case cases[] = {{60, -1, 4, 0}, {61, 77, 3, 0}, {65, 77, 3, 0}, {66, 77, 3, 1}, {80, 77, 3, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    CPricePrefs prefs;
    prefs.LoadDB(Reading(c.version, Joined(PrefsFields(c.version))).get());
    EXPECT_EQ(prefs.GetLastInvoiceNum(), 55);
    EXPECT_EQ(prefs.GetLastQuoteNum(), c.quote);
    EXPECT_EQ(prefs.GetNumberWidth(), c.width);
    EXPECT_EQ(prefs.CountPriceTypes(), 2);
    EXPECT_EQ(prefs.CountOfficeTaxes(), 1);
    EXPECT_EQ(prefs.GetCurrencies()->GetNumItems(), c.currencies);
    // Starts from the full newest layout and then changes only what an older record could not
    // supply.
    std::vector<Bytes> newest = PrefsFields(kStreamVersion);
    if (c.version < 61) {
      // Of the 28 fields, the eighth from the end is index 20, the quote number, and the seventh
      // is index 21, the number width. They take the defaults -1 and 4.
      newest[newest.size() - 8] = Word(0xFFFFFFFF);
      newest[newest.size() - 7] = Hex("00 04");
    }
    // Removes the four fields at indexes 23 to 26, the single currency entry, and keeps the list's
    // opening tag and its closing 00 00. This has to follow the change above, whose positions are
    // counted from the end of the full layout.
    if (c.version < 66) newest.erase(newest.end() - 5, newest.end() - 1);  // an empty currency list
    EXPECT_EQ(ToHex(StoredForm(prefs)), ToHex(Joined(newest)));
  }
}

// Cut at any field (and any byte within one) a record fails with 7,
// except that a version 61 record may end anywhere in its numbering and
// then loads with the numbering's defaults.
TEST_F(PricePrefsFormsTest, DamagedRecordsFailWhereverTheyAreCut) {
  for (long version : {60L, 61L, 65L, 66L, 80L}) {
    SCOPED_TRACE(version);
    const std::vector<Bytes> fields = PrefsFields(version);
    const Bytes form = Joined(fields);
    // The byte offset where the numbering starts: the size of the 4 record fields, the invoice
    // number, the 7 tax fields and the 8 price type fields.
    const std::size_t numberingAt = Joined(std::vector<Bytes>(fields.begin(), fields.begin() + 4 + 1 + 7 + 8)).size();
    const std::vector<std::size_t> starts = FieldStarts(fields);
    // n is the number of bytes kept, from an empty record to one that lacks only its last byte;
    // the whole record is not among the cases.
    for (std::size_t n = 0; n < form.size(); ++n) {
      // Serves only the failure message and has no part in what is expected.
      const bool atField = std::find(starts.begin(), starts.end(), n) != starts.end();
      CPricePrefs cut;
      const short failure = FailureOf([&] { cut.LoadDB(Reading(version, CutTo(form, n)).get()); });
      // Covers a cut exactly at the start of the numbering as well as inside it. Both values then
      // keep their defaults: a record cut after the complete quote number 77 still gives -1.
      if (version == 61 && n >= numberingAt) {
        EXPECT_EQ(failure, 0) << n;
        EXPECT_EQ(cut.GetLastQuoteNum(), -1) << n;
        EXPECT_EQ(cut.GetNumberWidth(), 4) << n;
        // The parts read before the numbering stay loaded.
        EXPECT_EQ(cut.CountPriceTypes(), 2) << n;
      } else {
        EXPECT_EQ(failure, 7) << (atField ? "at field " : "at byte ") << n;
      }
    }
  }
}

TEST_F(PricePrefsFormsTest, LookupsMatchExactly) {
  CPricePrefs prefs;
  // Two entries share the code "N" and a third differs only in case, so the lookups below show
  // both which duplicate wins and that case counts.
  FillTaxes(*prefs.GetTaxes(), {{"N", 0.1, 0}, {"n", 0.2, 0}, {"N", 0.3, 0}});
  prefs.GetPriceTypes()->Append(new CPriceType("Trade", 9));
  prefs.GetPriceTypes()->Append(new CPriceType("Trade", 11));
  prefs.GetPriceTypes()->Append(new CPriceType("trade", 12));
  for (const char* code : {"NOK", "nok"}) prefs.AddCurrency(code);

  EXPECT_EQ(prefs.FindTaxByCode("N")->GetTaxRate(), 0.1) << "the first of a code";
  EXPECT_EQ(prefs.FindTaxByCode("n")->GetTaxRate(), 0.2);
  EXPECT_EQ(prefs.FindTaxByCode("S"), nullptr);
  EXPECT_EQ(prefs.FindPriceTypeByName(CString("Trade"))->GetID(), 9) << "the first of a name";
  EXPECT_EQ(prefs.FindPriceTypeByName(CString("trade"))->GetID(), 12);
  EXPECT_EQ(prefs.FindPriceTypeByName(CString("Trade ")), nullptr);
  // NthItem counts from 1, so the second item is the one with id 11.
  EXPECT_EQ(prefs.FindPriceTypeByID(11), prefs.GetPriceTypes()->NthItem(2));
  EXPECT_EQ(prefs.FindPriceTypeByID(10), nullptr);
  EXPECT_EQ(std::string(prefs.FindCurrencyByCode("nok")->GetCode()), "nok");
  EXPECT_EQ(prefs.FindCurrencyByCode("NO"), nullptr);

  // The match procedures answer for one entry, and only for their class.
  CPriceType trade("Trade", 9);
  // All three entries carry the text "Trade", so a false answer for the wrong class cannot come
  // from a difference in text.
  CSalesTax tax;
  tax.SetTaxCode("Trade");
  CExchangeRate currency(CLocale::Current());
  currency.SetCode("Trade");
  // The match procedures take their argument as a long, so the pointer travels in one. The strings
  // are literals and stay valid for the whole test.
  const auto text = [](const char* s) { return reinterpret_cast<long>(s); };
  struct Case {
    bool (*match)(CDBObject*, long);
    CDBObject* entry;
    long text;
    bool want;
  };
  // Each price preferences procedure is tried with a match, a near miss, an entry of another class
  // and a null text; only the match may answer true.
  const Case cases[] = {
      {CPricePrefs_FindPriceTypeByName, &trade, text("Trade"), true},
      {CPricePrefs_FindPriceTypeByName, &trade, text("TRADE"), false},
      {CPricePrefs_FindPriceTypeByName, &tax, text("Trade"), false},
      {CPricePrefs_FindPriceTypeByName, &trade, 0, false},
      {CPricePrefs_FindTaxByCode, &tax, text("Trade"), true},
      {CPricePrefs_FindTaxByCode, &tax, text("Trad"), false},
      {CPricePrefs_FindTaxByCode, &trade, text("Trade"), false},
      {CPricePrefs_FindTaxByCode, &tax, 0, false},
      {CSalesTax_FindReal, &tax, text("Trade"), true},
      {CPricePrefs_FindCurrencyByCode, &currency, text("Trade"), true},
      {CPricePrefs_FindCurrencyByCode, &currency, text("trade"), false},
      {CPricePrefs_FindCurrencyByCode, &tax, text("Trade"), false},
      {CPricePrefs_FindCurrencyByCode, &currency, 0, false},
  };
  // The rows have no names, so the index in the message tells which one failed.
  for (std::size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(cases[i].match(cases[i].entry, cases[i].text), cases[i].want) << "case " << i;
}

}  // namespace price_prefs_stored_forms_test
}  // namespace recordstest
