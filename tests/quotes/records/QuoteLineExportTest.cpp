// What a quote line gives an export, field by field, with costs only for a
// user who may see them; and the line's Get Info, through the information
// dialog the application installs.

#include <memory>
#include <string>
#include <vector>

#include "documents/office/PropsIds.h"
#include "documents/privileges/CPropsPrivileges.h"
#include "prefs/CUserPrefs.h"
#include "products/records/CPriceList.h"
#include "products/records/CSalesTaxGroupEnsam.h"
#include "quotes/records/CQuoteEntry.h"
#include "quotes/records/QuoteEntryInfoDialog.h"
#include "tests/products/records/PriceRecordsFixture.h"

namespace recordstest {
namespace quote_line_export_test {

class QuoteLineExportTest : public PriceRecordsTest {
 protected:
  void TearDown() override {
    gUserPrefs = nullptr;
    SetQuoteEntryInfoDialog(nullptr);
    PriceRecordsTest::TearDown();
  }
  void SetCostRights(unsigned char rights) {
    CPropsPrivileges* privileges = office->Privileges();
    privileges->SetAdministrator(true);
    ASSERT_TRUE(privileges->SetUserPrivs(kPriceMarginsFunction, rights, privileges->GetUsers()->GetLocalUser()));
    privileges->SetAdministrator(false);
  }
  // Quantity 3 of "ABC" at 9.99, 12.5 % off, cost 6.00, taxed 10 %.
  static std::unique_ptr<CQuoteEntry> Cable() {
    auto line = std::make_unique<CQuoteEntry>();
    line->SetProdCode("ABC");
    line->SetName("Cable");
    line->SetDisplayInfo(CString("2 m"));
    line->SetQty(3);
    line->SetRetail(9.99, line->GetPriceTypeID());
    line->SetDiscount(0, 0.125);
    line->SetStoredCost(6.00, true);
    auto* group = new CSalesTaxGroupEnsam(false);
    group->Append(NewTax({"G", 0.10, kTaxOnNet}));
    line->SetSalesTaxGroup(group);
    line->SetAccountCode(CString("4010"));
    return line;
  }
  static std::vector<std::string> Fields(CQuoteEntry& line) {
    std::vector<std::string> fields;
    for (short f = 0; f <= 16; ++f) fields.emplace_back(static_cast<const char*>(line.ExportPart(f)));
    return fields;
  }
};

TEST_F(QuoteLineExportTest, EachFieldOfALineAndItsCostsOnlyForWhoMaySeeThem) {
  auto line = Cable();
  CUserPrefs prefs;
  gUserPrefs = &prefs;
  struct Case {
    short level;
    unsigned char rights;
    bool costs;
  };
  constexpr unsigned char all = kRightSee | kRightChange | kRightDelete;
  const Case cases[] = {{2, all, true}, {1, all, false}, {2, 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level) + ", rights " + std::to_string(c.rights));
    prefs.SetUserLevel(c.level);
    SetCostRights(c.rights);
    const std::vector<std::string> want = {
        "",     "3",     "ABC",   "Cable",                 "2 m",   "0.125", "1.25", c.costs ? "6.00" : "", "9.99",
        "10.99", c.costs ? "18.00" : "", "26.22", "28.84", "2.62", "G", "4010", ""};
    EXPECT_EQ(Fields(*line), want);
  }
}

TEST_F(QuoteLineExportTest, AnAmountNotAvailableExportsAsNothing) {
  auto line = Cable();
  line->SetRetail(MONEY_VALUE_NA, line->GetPriceTypeID());
  line->SetStoredCost(MONEY_VALUE_NA, true);
  const std::vector<std::string> fields = Fields(*line);
  for (short f : {7, 8, 9, 10, 11, 12}) EXPECT_EQ(fields[size_t(f)], "") << "field " << f;
  // Without a retail there is no discount to give, and a line with a fixed
  // name answers no tax rather than none available.
  EXPECT_EQ(fields[6], "0.00");
  EXPECT_EQ(fields[13], "0.00");
}

// A dialog that answers as it is told and remembers what it was asked.
class ScriptedInfoDialog : public QuoteEntryInfoDialog {
 public:
  bool Show(CQuoteEntry* line, CBaseDoc* document, CPriceObject* product, short startTab,
            CQuoteEntry** replacement) override {
    asked.push_back({line, document, product, startTab});
    if (replaceWith) *replacement = replaceWith;
    return confirm;
  }
  struct Asked {
    CQuoteEntry* line;
    CBaseDoc* document;
    CPriceObject* product;
    short startTab;
  };
  std::vector<Asked> asked;
  bool confirm = false;
  CQuoteEntry* replaceWith = nullptr;
};

TEST_F(QuoteLineExportTest, GetInfoOpensTheLinesDialogAndAnswersItsChoice) {
  auto line = Cable();
  // No dialog installed: as cancelled.
  EXPECT_FALSE(line->OpenInfoDoc(nullptr, true));

  ScriptedInfoDialog dialog;
  SetQuoteEntryInfoDialog(&dialog);
  CPriceList document;
  EXPECT_FALSE(line->OpenInfoDoc(&document, true));
  ASSERT_EQ(dialog.asked.size(), 1u);
  EXPECT_EQ(dialog.asked[0].line, line.get());
  EXPECT_EQ(dialog.asked[0].document, &document);
  EXPECT_EQ(dialog.asked[0].product, nullptr);
  EXPECT_EQ(dialog.asked[0].startTab, -1);

  dialog.confirm = true;
  EXPECT_TRUE(line->OpenInfoDoc(nullptr, true));
  // A replacement reaches only a caller that keeps it, and only with a
  // confirmed change.
  CQuoteEntry other;
  dialog.replaceWith = &other;
  CQuoteEntry* replaced = nullptr;
  EXPECT_TRUE(ShowQEInfo(line.get(), nullptr, nullptr, 3, &replaced));
  EXPECT_EQ(replaced, &other);
  dialog.confirm = false;
  EXPECT_FALSE(ShowQEInfo(line.get(), nullptr, nullptr, 3, &replaced));
  EXPECT_EQ(replaced, nullptr);
}

}  // namespace quote_line_export_test
}  // namespace recordstest
