#pragma once
// The quote and invoice views over the customer of the quote-body fixture:
// the history page's running program (resources, office, user
// preferences, locale) with an area of the page the views are built in.

#include <memory>
#include <string>

#include "framework/views/CPane.h"
#include "prefs/CLocale.h"
#include "prefs/CUserPrefs.h"
#include "quotes/records/QuoteRecords.h"
#include "tests/contacts/window/HistoryPageFixture.h"
#include "tests/quotes/records/QuoteBodyFixture.h"

namespace quoteviewstest {

class QuoteViewsTest : public contactswindowtest::HistoryPageTest {
 protected:
  void SetUp() override {
    HistoryPageTest::SetUp();
    RegisterQuoteRecords();
    prefs = static_cast<CUserPrefs*>(props->GetUserPrefs());
    ASSERT_NE(prefs, nullptr);
    savedPrefs = gUserPrefs;
    gUserPrefs = prefs;
    if (!CLocale::Current()) locale = std::make_unique<CLocale>();
    body.Build();
    // A window wide enough for the stage panel beside the pane's views.
    plat::RemoveResource(FourCC("DLOG"), contactswindowtest::kHistoryWindow);
    plat::AddResource({FourCC("DLOG"), contactswindowtest::kHistoryWindow, "",
                       {{"bounds", {40, 40, 560, 760}}, {"kind", 8}, {"closeBox", true},
                        {"items", contactswindowtest::kHistoryWindow + 1}, {"title", "History"}}});
    plat::RemoveResource(FourCC("DITL"), contactswindowtest::kHistoryWindow + 1);
    plat::AddResource({FourCC("DITL"), short(contactswindowtest::kHistoryWindow + 1), "",
                       {{"items", nlohmann::json::parse(
                                      R"([{"kind":"text","rect":[0,0,520,720],"text":"@\u221E$f$t"}])")}}});
    MakePage();
    area = new CPane(page, page, 600, 300, 0, 100, sizFIXEDLEFT, sizFIXEDTOP);
  }
  void TearDown() override {
    gUserPrefs = savedPrefs;
    HistoryPageTest::TearDown();
    locale.reset();
  }

  // The amount as the views write money.
  static std::string Money(double amount) {
    std::string text;
    CLocale::Current()->Money2String(amount, &text, false);
    return text;
  }
  static std::string Number(double n) {
    std::string text;
    CLocale::Current()->Double2String(n, &text, false);
    return text;
  }

  quotebody::QuoteBodyFixture body;
  CUserPrefs* prefs = nullptr;
  CUserPrefs* savedPrefs = nullptr;
  std::unique_ptr<CLocale> locale;
  CPane* area = nullptr;  // the page's
};

}  // namespace quoteviewstest
