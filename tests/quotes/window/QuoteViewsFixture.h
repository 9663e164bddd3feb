#pragma once
// The quote and invoice views over the customer of the quote-body fixture:
// the history page's running program (resources, office, user
// preferences, locale) with an area of the page the views are built in.

#include <memory>
#include <string>

#include "framework/views/CPane.h"
#include "framework/windows/CDesktop.h"
#include "framework/windows/WindowGlobals.h"
#include "platform/clock/Ticks.h"
#include "platform/events/Events.h"
#include "platform/windows/Windows.h"
#include "ui/tables/CTable.h"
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
    area->SetWantsClicks(true);
  }
  void TearDown() override {
    gUserPrefs = savedPrefs;
    HistoryPageTest::TearDown();
    locale.reset();
  }

  // A click at the middle of a frame rectangle of the pane, through the
  // desktop as the user's click arrives.
  void ClickFrame(CPane* pane, LongRect frame) {
    Rect r;
    pane->FrameToWindR(&frame, &r);
    Rect content;
    plat::GetWindowBounds(window->GetMacWindow(), plat::kWindowContentRgn, &content);
    const Point where{short(content.top + (r.top + r.bottom) / 2), short(content.left + (r.left + r.right) / 2)};
    plat::ScriptMouse({{where, true}, {where, false}});
    plat::Event e;
    e.eventClass = plat::kEventClassMouse;
    e.kind = plat::kEventMouseDown;
    e.where = where;
    e.when = plat::TickCount();
    gDesktop->DispatchClick(&e);
  }
  void ClickCell(CTable* table, short row, short column) {
    LongRect cell;
    table->GetCellRect(TableCell{row, column}, &cell);
    ClickFrame(table, cell);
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
