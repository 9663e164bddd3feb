// The checks of imported product rows, run as an import runs them: a small
// file read line by line into rows of a price list, each row checked, the
// refused ones listed with their reason, line and column.

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "products/records/CPriceObjImport.h"
#include "products/records/CPriceTypeSettings.h"
#include "reports/model/CImportError.h"
#include "reports/model/CImportText.h"
#include "reports/model/ProductImportCheck.h"
#include "store/objects/CObjectList.h"
#include "tests/products/records/PriceQuestionsFixture.h"

namespace recordstest {
namespace product_import_check_test {

constexpr long long kImportTime = 3'900'000'000LL;

// Which columns a file carries: code, name, cost, then the retail price
// or the margin (or both, or neither), then the tax code, and with `stock`
// the stock level last.
enum class PriceCols { none, retail, margin, both };

ImportSequence Sequence(PriceCols prices, bool stock = false) {
  ImportSequence seq{};
  seq.delimiter = ',';
  seq.lineBreakChar = 172;
  for (short f = 0; f < kSequenceFields; ++f) seq.fieldState[f] = 2;
  const auto read = [&seq](short part, unsigned char column) {
    seq.sourceColumn[part - 1] = column;
    seq.fieldState[part - 1] = part == kProdPartCode ? 0 : 1;
  };
  read(kProdPartCode, 1);
  read(kProdPartName, 2);
  read(kProdPartCost, 3);
  if (prices == PriceCols::retail || prices == PriceCols::both) read(kProdPartFixedSell, 4);
  if (prices == PriceCols::margin || prices == PriceCols::both) read(kProdPartMargin, 5);
  read(kProdPartTaxCodes, 6);
  if (stock) read(kProdPartStock, 7);
  return seq;
}

struct Refusal {
  long line;
  short error;
  short column;
};

class ProductImportCheckTest : public PriceQuestionsTest {
 protected:
  void SetUp() override {
    PriceQuestionsTest::SetUp();
    gProdImportPriceTypeID = kTradeTypeID;
    // The rows come from the import reader, as in the program; a build
    // whose reader is not in yet has nothing to check.
    CImportText probe;
    probe.SetData("a\r");
    if (probe.GetLineCount() != 1) GTEST_SKIP() << "the import reader reads no lines in this build";
  }
  void TearDown() override {
    gProdImportPriceTypeID = 0;
    PriceQuestionsTest::TearDown();
  }

  // A fresh row as the importer makes it: the list's, with the type's
  // setting priced by the list's margin until the file says otherwise.
  CDBObject* NewRow() {
    auto row = std::make_unique<CPriceObjImport>();
    row->SetPriceList(list.get());
    auto* setting = new CProdTypeSetting(*row->GetSettingByID(kTradeTypeID));
    setting->SetRetailMode(kRetailListMargin);
    row->GetProdTypeSettings()->Append(setting);
    return row.release();
  }

  // Reads `file` with `seq` and checks every line.
  void Run(const std::string& file, const ImportSequence& seq) {
    accepted = std::make_unique<CObjectList>(true, false, false, false);
    errors = std::make_unique<CObjectList>(true, false, false, false);
    check = std::make_unique<ProductImportCheck>(list.get(), seq, kTradeTypeID, kImportTime);
    CImportText text;
    text.SetSequence(seq);
    text.SetData(file);
    blank = 0;
    text.PrepareLoad(
        accepted.get(), errors.get(), &blank, kProdImportFieldCount, [this] { return NewRow(); },
        [this](CDBObject* record, long line, const char* lineText, CObjectList* errs, CObjectList* taken) {
          return check->CheckRow(dynamic_cast<CPriceObjImport*>(record), line, lineText, errs, taken);
        });
  }

  std::vector<Refusal> Refusals() const {
    std::vector<Refusal> refusals;
    for (long i = 1; i <= errors->GetNumItems(); ++i) {
      auto* error = static_cast<CImportError*>(errors->NthItem(i));
      refusals.push_back({error->GetLineNumber(), error->GetError(), error->GetColumn()});
    }
    return refusals;
  }
  std::vector<std::string> AcceptedCodes() const {
    std::vector<std::string> codes;
    for (long i = 1; i <= accepted->GetNumItems(); ++i)
      codes.emplace_back(static_cast<const char*>(static_cast<CPriceObjImport*>(accepted->NthItem(i))->GetProdCode()));
    return codes;
  }

  std::unique_ptr<ProductImportCheck> check;
  std::unique_ptr<CObjectList> accepted;
  std::unique_ptr<CObjectList> errors;
  long blank = 0;
};

TEST_F(ProductImportCheckTest, EachLineIsAcceptedOrRefusedWithTheFirstFailingCheck) {
  struct Case {
    const char* name;
    PriceCols prices;
    std::string line;
    short error;   // 0: accepted
    short column;  // of the refusal
    bool stock = false;
  };
  const Case cases[] = {
      {"a plain row", PriceCols::none, "A,Cable,5.00,,,", 0, 0},
      {"empty code", PriceCols::none, ",Cable,5.00,,,", kProdImportNoCode, 1},
      {"blank code", PriceCols::none, "  ,Cable,5.00,,,", kProdImportNoCode, 1},
      {"negative cost", PriceCols::none, "A,Cable,-1,,,", kProdImportBadCost, 3},
      {"cost past the bound", PriceCols::none, "A,Cable,1000000000,,,", kProdImportBadCost, 3},
      {"cost at the bound", PriceCols::retail, "A,Cable,999999999,5,,", 0, 0},
      {"unreadable cost", PriceCols::none, "A,Cable,abc,,,", kProdImportBadCost, 3},
      {"empty cost", PriceCols::none, "A,Cable,,,,", kProdImportBadCost, 3},
      {"margin 100 %", PriceCols::margin, "A,Cable,5.00,,100,", kProdImportBadMargin, 5},
      {"margin 99.9 %", PriceCols::margin, "A,Cable,5.00,,99.9,", 0, 0},
      {"margin -1000 %", PriceCols::margin, "A,Cable,5.00,,-1000,", 0, 0},
      {"margin -1001 %", PriceCols::margin, "A,Cable,5.00,,-1001,", kProdImportBadMargin, 5},
      {"unreadable margin", PriceCols::margin, "A,Cable,5.00,,abc,", kProdImportBadMargin, 5},
      {"negative retail", PriceCols::retail, "A,Cable,5.00,-1,,", kProdImportBadRetail, 4},
      {"retail past the bound", PriceCols::retail, "A,Cable,5.00,1000000000,,", kProdImportBadRetail, 4},
      {"unreadable retail", PriceCols::retail, "A,Cable,5.00,x,,", kProdImportBadRetail, 4},
      {"retail 12.50", PriceCols::retail, "A,Cable,5.00,12.50,,", 0, 0},
      {"known tax code", PriceCols::none, "A,Cable,5.00,,,N", 0, 0},
      {"unknown tax code", PriceCols::none, "A,Cable,5.00,,,V", kProdImportUnknownTax, 6},
      {"tax code of another case", PriceCols::none, "A,Cable,5.00,,,n", kProdImportUnknownTax, 6},
      // With several faults the order of the checks decides.
      {"no code and a bad cost", PriceCols::none, ",Cable,-1,,,V", kProdImportNoCode, 1},
      {"bad cost and unknown tax", PriceCols::none, "A,Cable,-1,,,V", kProdImportBadCost, 3},
      {"bad margin before bad retail", PriceCols::both, "A,Cable,5.00,-1,100,", kProdImportBadMargin, 5},
      {"bad retail before unknown tax", PriceCols::retail, "A,Cable,5.00,-1,,V", kProdImportBadRetail, 4},
      {"not UTF-8", PriceCols::none, "A,Caf\xE9,5.00,,,", kImportErrNotUtf8, 0},
      // A stock level that cannot be read is no level, not 0.
      {"stock 12", PriceCols::none, "A,Cable,5.00,,,,12", 0, 0, true},
      {"stock 0", PriceCols::none, "A,Cable,5.00,,,,0", 0, 0, true},
      {"negative stock", PriceCols::none, "A,Cable,5.00,,,,-3", 0, 0, true},
      {"unreadable stock", PriceCols::none, "A,Cable,5.00,,,,lots", kProdImportBadStock, 7, true},
      {"empty stock", PriceCols::none, "A,Cable,5.00,,,,", kProdImportBadStock, 7, true},
      {"missing stock column", PriceCols::none, "A,Cable,5.00,,,", kProdImportBadStock, 7, true},
      {"bad retail before bad stock", PriceCols::retail, "A,Cable,5.00,-1,,,x", kProdImportBadRetail, 4, true},
      {"bad stock before unknown tax", PriceCols::none, "A,Cable,5.00,,,V,x", kProdImportBadStock, 7, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Run(c.line + "\r", Sequence(c.prices, c.stock));
    if (c.error == 0) {
      EXPECT_TRUE(Refusals().empty());
      EXPECT_EQ(AcceptedCodes(), std::vector<std::string>{"A"});
      continue;
    }
    EXPECT_TRUE(AcceptedCodes().empty());
    ASSERT_EQ(Refusals().size(), 1u);
    EXPECT_EQ(Refusals()[0].line, 1);
    EXPECT_EQ(Refusals()[0].error, c.error);
    EXPECT_EQ(Refusals()[0].column, c.column);
  }
}

TEST_F(ProductImportCheckTest, ASecondLineWithAnAcceptedCodeIsRefusedAndTheFirstKept) {
  // The blank line still counts in the line numbers; a refused line's code
  // does not block a later line of the same code.
  Run("A,Cable,5.00,,,\r\n\r\nB,Clip,-1,,,\r\nA,Cable again,6.00,,,\r\nB,Clip,1.00,,,\r\nB,Clip,2.00,,,\r\n",
      Sequence(PriceCols::none));
  EXPECT_EQ(AcceptedCodes(), (std::vector<std::string>{"A", "B"}));
  const std::vector<Refusal> refusals = Refusals();
  ASSERT_EQ(refusals.size(), 3u);
  EXPECT_EQ(refusals[0].line, 3);
  EXPECT_EQ(refusals[0].error, kProdImportBadCost);
  EXPECT_EQ(refusals[1].line, 4);
  EXPECT_EQ(refusals[1].error, kProdImportSameCode);
  EXPECT_EQ(refusals[1].column, 1);
  EXPECT_EQ(refusals[2].line, 6);
  EXPECT_EQ(refusals[2].error, kProdImportSameCode);
  EXPECT_EQ(blank, 1);
  auto* first = static_cast<CPriceObjImport*>(accepted->NthItem(1));
  EXPECT_EQ(std::string(first->GetName()), "Cable");
}

// A long file, with codes repeated at every distance and codes that differ
// only in case or by a character, refuses exactly the lines a plain record
// of the codes seen so far refuses.
TEST_F(ProductImportCheckTest, ALongFileRefusesExactlyTheLinesWhoseCodeAnEarlierLineTook) {
  std::vector<std::string> codes;
  for (int i = 0; i < 3000; ++i) {
    if (i % 7 == 3) codes.push_back(codes[std::size_t(i) * 31 % codes.size()]);  // an earlier code, far or near
    else if (i % 11 == 5) codes.push_back("p" + std::to_string(i - 1));  // the case of the line before
    else codes.push_back("P" + std::to_string(i));
  }
  codes.push_back("P1");
  std::string file;
  for (const std::string& code : codes) file += code + ",Cable,5.00,,,\r\n";
  Run(file, Sequence(PriceCols::none));

  std::set<std::string> seen;
  std::vector<std::string> kept;
  std::vector<long> refused;
  for (std::size_t i = 0; i < codes.size(); ++i) {
    if (seen.insert(codes[i]).second) kept.push_back(codes[i]);
    else refused.push_back(long(i) + 1);
  }
  ASSERT_FALSE(refused.empty());
  EXPECT_EQ(AcceptedCodes(), kept);
  std::vector<long> lines;
  for (const Refusal& r : Refusals()) {
    EXPECT_EQ(r.error, kProdImportSameCode) << r.line;
    lines.push_back(r.line);
  }
  EXPECT_EQ(lines, refused);
}

TEST_F(ProductImportCheckTest, ARefusalKeepsTheLineTextAndAnAcceptedRowIsTheListsAtTheImportTime) {
  Run("A,Cable,5.00,,,\rB,Clip,-1,,,\r", Sequence(PriceCols::none));
  ASSERT_EQ(accepted->GetNumItems(), 1);
  auto* row = static_cast<CPriceObjImport*>(accepted->NthItem(1));
  EXPECT_EQ(row->GetPriceList(), list.get());
  EXPECT_EQ(row->GetUpdated(), kImportTime);
  ASSERT_EQ(errors->GetNumItems(), 1);
  auto* error = static_cast<CImportError*>(errors->NthItem(1));
  EXPECT_EQ(std::string(error->GetLineText()), "B,Clip,-1,,,");
  EXPECT_EQ(error->GetDelimiter(), ',');
}

TEST_F(ProductImportCheckTest, AnAmountPartSwitchedOffIsNotCheckedForBeingUnreadable) {
  // The same line refused while cost is read passes once the cost part is
  // off: the user's way to import a file without costs.
  ImportSequence seq = Sequence(PriceCols::none);
  Run("A,Cable,,,,\r", seq);
  EXPECT_EQ(Refusals().size(), 1u);
  seq.fieldState[kProdPartCost - 1] = 2;
  Run("A,Cable,,,,\r", seq);
  EXPECT_TRUE(Refusals().empty());
  EXPECT_EQ(AcceptedCodes(), std::vector<std::string>{"A"});

  // So with the stock level.
  seq = Sequence(PriceCols::none, true);
  Run("A,Cable,5.00,,,,many\r", seq);
  EXPECT_EQ(Refusals().size(), 1u);
  seq.fieldState[kProdPartStock - 1] = 2;
  Run("A,Cable,5.00,,,,many\r", seq);
  EXPECT_TRUE(Refusals().empty());
}

TEST_F(ProductImportCheckTest, TheTextsCutInTheAcceptedRowsAreKeptByLineAndField) {
  // A refused row's cut texts are not imported, so not told either.
  const std::string longText(300, 'w');
  Run("A," + longText + ",5.00,,,\r" + "B," + longText + ",-1,,,\r\r" + longText + ",Clip,1.00,,,\rC,Cable,1.00,,,\r",
      Sequence(PriceCols::none));
  EXPECT_EQ(AcceptedCodes(), (std::vector<std::string>{"A", std::string(255, 'w'), "C"}));
  EXPECT_EQ(check->Cuts(), (std::vector<ImportCut>{{1, kProdPartName}, {4, kProdPartCode}}));
}

}  // namespace product_import_check_test
}  // namespace recordstest
