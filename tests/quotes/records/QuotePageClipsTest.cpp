// What a quote page does with the clips a drop, a paste or a clip file
// brings: a product of an open price list becomes a priced line at the
// drop point, a line reads itself, anything else installs nothing; a line
// whose product cannot be found is told and leaves the page as it was; the
// customer's price type and taxes reach the new line; a damaged clip never
// leaves half a line on the page.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "contacts/records/CCustomer.h"
#include "framework/core/CCollaborator.h"
#include "framework/core/CException.h"
#include "products/records/CPriceObjectClip.h"
#include "products/records/CSalesTax.h"
#include "products/records/CSalesTaxGroupEnsam.h"
#include "quotes/records/CBinderQuote.h"
#include "quotes/records/CInvoiceEntry.h"
#include "quotes/records/CPageQuote.h"
#include "quotes/records/CQuoteEntry.h"
#include "quotes/records/CQuoteHeader.h"
#include "quotes/records/CQuoteObject.h"
#include "quotes/records/CStickyQuote.h"
#include "quotes/records/QuoteRecords.h"
#include "tests/products/records/PriceQuestionsFixture.h"
#include "tests/store/stream/StreamTestSupport.h"
#include "ui/dialogs/StandardDialogs.h"
#include "util/files/FileRefs.h"
#include "util/text/NumberText.h"

namespace recordstest {
namespace quote_page_clips_test {

// A customer whose tax and price type the test chooses.
class ClipCustomer : public CCustomer {
 public:
  ClipCustomer() : CCustomer(false) {}
  bool GetTaxExempt() override { return exempt; }
  bool GetQuotedTax() override { return quoted; }
  long GetPriceTypeID() override { return priceType; }
  bool exempt = false;
  bool quoted = false;
  long priceType = 1;
};

// Hears the page's notices.
class PageListener : public CCollaborator {
 public:
  void ProviderChanged(CCollaborator*, long reason, void* info) override {
    if (reason == kChangeLineInstalled) installed.push_back(info);
  }
  std::vector<void*> installed;
};

class QuotePageClipsTest : public PriceQuestionsTest {
 protected:
  void SetUp() override {
    PriceQuestionsTest::SetUp();
    SetStandardDialogService(&alerts);
    RegisterQuoteRecords();
    // The list has a file, as an open price list the lines name.
    plat::FSSpec spec{};
    plat::PathToFSSpec(folder / "Prices", &spec);
    ASSERT_TRUE(list->DoSaveAs(&spec));
    FSSpec2FileRef(spec, &listRef);
    cable = AddProduct("ABC");
    cable->SetName("Cable");
    cable->SetSuggestions(CString("{1*XYZ} Plug"));

    header = customer.AddNewQuoteHeader();
    quote = customer.AddNewQuote(header);
    page = quote->GetBinder()->GetQuotePage(1);
    listener.DependUpon(page);
  }
  void TearDown() override {
    listener.CancelDependency(page);
    SetStandardDialogService(nullptr);
    PriceQuestionsTest::TearDown();
  }

  // The clip of a product as the price list's table drags it.
  std::unique_ptr<CDBStream> ProductClip(CPriceObject& product, const FileRef* from) {
    auto stream = std::make_unique<CDBStream>(kStreamVersion);
    CPriceObjectClip clip(product, from, nullptr, Point{0, 0});
    clip.GetClipData(stream.get());
    return stream;
  }
  // The clip of a line of its own price with taxes N.
  static std::unique_ptr<CDBStream> LineClip(bool withTaxes = true) {
    CQuoteEntry line;
    line.SetProdCode(CString("K-1"));
    line.SetName("Oak cabinet");
    line.SetQty(2);
    line.SetRetail(150.00, 1);
    line.SetLocation(Point{5, 6});
    if (withTaxes) {
      auto* group = new CSalesTaxGroupEnsam(false);
      auto* tax = new CSalesTax;
      tax->SetTaxCode(CString("N"));
      tax->SetTaxRate(0.10);
      group->Append(tax);
      line.SetSalesTaxGroup(group);
    }
    auto stream = std::make_unique<CDBStream>(kStreamVersion);
    line.GetClipData(stream.get());
    return stream;
  }
  static unsigned short PeekedTag(CDBStream& stream) {
    const streamtest::Bytes all = streamtest::AllBytes(stream);
    const long at = stream.GetLoadPosition();
    return (unsigned short)((all[at] << 8) | all[at + 1]);
  }
  // The page's Install1Clone at (20, 20), after the last line; the
  // failure code, 0 when none.
  short Install(CDBStream& stream, CQuoteEntry** made = nullptr, unsigned short tag = 0) {
    Point where{20, 20};
    long index = 0;
    try {
      CQuoteEntry* line = page->Install1Clone(tag ? tag : PeekedTag(stream), &where, &index, &stream);
      if (made) *made = line;
      return 0;
    } catch (const CException& e) {
      return e.Code();
    }
  }

  RecordAlerts alerts;
  FileRef listRef{};
  CPriceObject* cable = nullptr;
  ClipCustomer customer;
  CQuoteHeader* header = nullptr;
  CQuoteObject* quote = nullptr;
  CPageQuote* page = nullptr;
  PageListener listener;
};

TEST_F(QuotePageClipsTest, AProductOfAnOpenListBecomesAPricedLineAtTheDropPoint) {
  std::unique_ptr<CDBStream> clip = ProductClip(*cable, &listRef);
  CQuoteEntry* line = nullptr;
  ASSERT_EQ(Install(*clip, &line), 0);
  ASSERT_NE(line, nullptr);
  ASSERT_EQ(page->GetNumItems(), 1);
  EXPECT_EQ(page->GetLine(1), line);
  EXPECT_EQ(std::string(line->GetProdCode()), "ABC");
  EXPECT_EQ(std::string(line->GetName()), "Cable");
  FileRef source{};
  line->GetFileSpec(&source);
  EXPECT_TRUE(EqualFileRef(source, listRef));
  EXPECT_EQ(line->GetObject(), cable) << "the line is linked to its product";
  // A customer of price type 1 takes the list's current type, Trade, at
  // which the product (costing 30.00 at 25 %) sells for 40.00.
  EXPECT_EQ(line->GetPriceTypeID(), kTradeTypeID);
  EXPECT_EQ(line->GetLineTotal(), 40.00);
  EXPECT_EQ(std::string(line->GetTaxCodes()), "N,S") << "the line keeps the taxes its product has at Trade";
  EXPECT_EQ(line->GetLocation().h, 20);
  EXPECT_EQ(line->GetLocation().v, 20);
  EXPECT_EQ(listener.installed, std::vector<void*>{line}) << "the page tells that the line is being installed";
  EXPECT_EQ(std::string(line->GetListSuggestions()), "{1*XYZ} Plug");
  EXPECT_TRUE(alerts.shown.empty());
}

TEST_F(QuotePageClipsTest, EachKindOfClipReachesThePageOrNot) {
  FileRef elsewhere = listRef;
  elsewhere.name[1] = 'Q';  // "Qrices": a list that is not open
  CPriceObject gone;
  gone.SetProdCode(CString("GONE"));
  gone.SetName("Withdrawn");

  struct Case {
    const char* what;
    std::unique_ptr<CDBStream> clip;
    unsigned short tag;  // 0: the clip's own
    short failure;
    long lines;
    const char* alert;  // the start of the message shown, or none
  };
  Case cases[] = {
      {"a line reads itself", LineClip(), 0, 0, 1, nullptr},
      {"a product of a list that is not open", ProductClip(*cable, &elsewhere), 0, kFailCancelled, 0,
       "“Cable (ABC)” could not be added: the price list it comes from is not open."},
      {"a product its open list no longer holds", ProductClip(gone, &listRef), 0, kFailCancelled, 0,
       "“Withdrawn (GONE)” could not be added: its price list no longer holds it."},
      {"a line without taxes for a customer who pays them", LineClip(false), 0, 0, 0,
       "“Oak cabinet (K-1)” has no sales taxes, so it cannot be added to the quote."},
      {"a catalogue item is not a page's", LineClip(), 54, 0, 0, nullptr},
      {"a sticky quote is the pane's to unpack", LineClip(), kTagStickyQuote, 0, 0, nullptr},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    page->DisposeItems();
    alerts.shown.clear();
    const long before = c.clip->GetLoadPosition();
    CQuoteEntry* line = nullptr;
    EXPECT_EQ(Install(*c.clip, &line, c.tag), c.failure);
    EXPECT_EQ(page->GetNumItems(), c.lines);
    EXPECT_EQ(line != nullptr, c.lines == 1);
    if (c.alert) {
      EXPECT_EQ(alerts.shown, std::vector<std::string>{c.alert});
    } else {
      EXPECT_TRUE(alerts.shown.empty());
    }
    if (c.tag) {
      EXPECT_EQ(c.clip->GetLoadPosition(), before) << "a clip the page does not take is left unread";
    }
  }
  // The line kept its own quantity and price, its place moved by the drop.
  ASSERT_EQ(Install(*LineClip()), 0);
  CQuoteEntry* line = page->GetLine(page->GetNumItems());
  EXPECT_EQ(line->GetQty(), 2);
  EXPECT_EQ(line->GetLineTotal(), 300.00);
  EXPECT_EQ(line->GetLocation().h, 26);
  EXPECT_EQ(line->GetLocation().v, 25);
}

TEST_F(QuotePageClipsTest, TheCustomersTaxAndPriceTypeReachTheNewLine) {
  struct Case {
    const char* what;
    bool exempt, quoted;
    long priceType;
    long lineType;
    const char* taxCodes;  // null: no taxes of its own
    double total;
  };
  const Case cases[] = {
      {"an ordinary customer", false, false, 1, kTradeTypeID, "N,S", 40.00},
      // The line's new price type brings its product's taxes of that type.
      {"a customer of the retail type", false, false, kRetailTypeID, kRetailTypeID, "N", MONEY_VALUE_NA},
      {"a tax-exempt customer", true, false, 1, kTradeTypeID, nullptr, 40.00},
      {"a customer whose tax is quoted", false, true, 1, kTradeTypeID, "Q", 40.00},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    customer.exempt = c.exempt;
    customer.quoted = c.quoted;
    customer.priceType = c.priceType;
    page->DisposeItems();
    CQuoteEntry* line = nullptr;
    ASSERT_EQ(Install(*ProductClip(*cable, &listRef), &line), 0);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->GetPriceTypeID(), c.lineType);
    EXPECT_EQ(line->GetRetail(c.lineType), cable->GetRetail(c.lineType)) << "the line's price is its product's";
    if (!c.taxCodes) {
      EXPECT_EQ(line->GetMySalesTaxGroup(), nullptr);
      EXPECT_TRUE(line->GetStoredTaxAcct());
    } else {
      ASSERT_NE(line->GetMySalesTaxGroup(), nullptr);
      EXPECT_EQ(std::string(line->GetTaxCodes()), c.taxCodes);
    }
    if (!IsMoneyNA(c.total)) {
      EXPECT_EQ(line->GetLineTotal(), c.total);
    }
  }
  // The quoted tax charges nothing.
  EXPECT_EQ(page->GetLine(1)->GetGSTValue(nullptr), 0.0);
}

TEST_F(QuotePageClipsTest, ADamagedClipLeavesThePageAsItWas) {
  struct Case {
    const char* what;
    std::unique_ptr<CDBStream> clip;
  };
  Case cases[] = {{"a line", LineClip()}, {"a product", ProductClip(*cable, &listRef)}};
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    const streamtest::Bytes whole = streamtest::AllBytes(*c.clip);
    // Every cut after the tag up to one byte short of the whole clip.
    for (std::size_t length = 6; length < whole.size(); ++length) {
      SCOPED_TRACE(length);
      page->DisposeItems();
      listener.installed.clear();
      CDBStream cut(reinterpret_cast<const char*>(whole.data()), long(length));
      EXPECT_NE(Install(cut), 0) << "a clip cut short is not a line";
      EXPECT_EQ(page->GetNumItems(), 0);
      EXPECT_TRUE(listener.installed.empty());
    }
  }
}

TEST_F(QuotePageClipsTest, ALineWithoutASourceIsItsOwnPriceAndOneWithAGoneSourceIsStopped) {
  CQuoteEntry custom;
  custom.SetName("Fitting");
  custom.SetRetail(80.00, 1);
  EXPECT_NO_THROW(CheckQuoteEntrySource(&custom));
  EXPECT_EQ(custom.GetLineTotal(), 80.00);
  EXPECT_TRUE(alerts.shown.empty());
  EXPECT_EQ(std::string(custom.GetListSuggestions()), "");

  CQuoteEntry linked;
  linked.SetFileSpec(&listRef);
  linked.SetProdCode(CString("ABC"));
  EXPECT_NO_THROW(CheckQuoteEntrySource(&linked));
  EXPECT_EQ(linked.GetRetail(kTradeTypeID), 40.00);
  EXPECT_EQ(linked.GetRetail(kRetailTypeID), cable->GetRetail(kRetailTypeID));

  // A code the list does not hold: told, stopped, and no suggestions.
  CQuoteEntry gone(linked);
  gone.SetProdCode(CString("GONE"));
  gone.SetName("Withdrawn");
  try {
    CheckQuoteEntrySource(&gone);
    ADD_FAILURE() << "the check goes on without the product";
  } catch (const CException& e) {
    EXPECT_EQ(e.Code(), kFailCancelled);
  }
  EXPECT_EQ(alerts.shown.size(), 1u);
  EXPECT_EQ(std::string(gone.GetListSuggestions()), "");
}

TEST_F(QuotePageClipsTest, AProductDroppedOnAnInvoicePageBecomesAnInvoiceLine) {
  CBinderQuote invoiceBinder(MakeBinderInvoicePage);
  CPageQuote* invoicePage = invoiceBinder.GetQuotePage(1);
  std::unique_ptr<CDBStream> clip = ProductClip(*cable, &listRef);
  Point where{0, 0};
  long index = 0;
  CQuoteEntry* line = invoicePage->Install1Clone(PeekedTag(*clip), &where, &index, clip.get());
  ASSERT_NE(line, nullptr);
  EXPECT_NE(line->GetBasedOn(kClassCInvoiceEntry), nullptr);
  EXPECT_EQ(line->GetRetail(kTradeTypeID), 40.00);
}

}  // namespace quote_page_clips_test
}  // namespace recordstest
