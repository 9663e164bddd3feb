/*
 * Runs a real CQuoteApp, with the resources it ships with, through start-up, key events, menu
 * updates, idle passes and destruction, and checks what each leaves in the program's globals.
 * Where a test calls IQuoteApp, SetHomeFolder comes first. Most tests keep the app in an inner
 * block, so that lines after the block can look at the state once its destructor has run. Time
 * moves only by hand, through the platform's tick clock or a replaced date source, which makes the
 * idle results exact.
 */
#include <gtest/gtest.h>

#include <vector>

#include "app/main/CQuoteApp.h"
#include "contacts/CCustListPane.h"
#include "contacts/records/CustListTable.h"
#include "documents/base/CBaseDoc.h"
#include "documents/links/CCustHotLinks.h"
#include "documents/links/CFileHotLink.h"
#include "store/stream/CDBStream.h"
#include "ui/drag/CDragCats.h"
#include "framework/app/MenuBarLayer.h"
#include "ui/controls/CDateLookBtn.h"
#include "ui/controls/CDateSlider.h"
#include "ui/controls/Cicl8Icon.h"
#include "ui/controls/UserPreferences.h"
#include "ui/menus/FormatMenus.h"
#include "framework/core/CException.h"
#include "framework/core/Failures.h"
#include "framework/menus/CBartender.h"
#include "platform/menus/Menus.h"
#include "platform/clock/Ticks.h"
#include "platform/events/Events.h"
#include "platform/resources/Resources.h"
#include "util/dates/DateTime.h"
#include "tests/app/main/QuietStart.h"

namespace c_quote_app_test {

// Turns a key press into a failure with whatever number is in code, so a test can choose what is
// raised from inside event handling.
class FailingTarget : public CBureaucrat {
 public:
  using CBureaucrat::CBureaucrat;
  short code = 0;
  void DoKeyDown(char, unsigned char, EventRef) override { Failure(code, 0); }
};

// The program's resources on a manual clock, as each test starts.
class QuoteApp : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::UseManualClock(true);
    plat::FlushEvents();
    plat::ClearResources();
    // A fatal failure here makes gtest skip the test body, so no app is built without its
    // resources; TearDown still runs.
    ASSERT_EQ(plat::LoadResourceFolder(plat::ApplicationResourceFolder()), plat::noErr);
  }
  void TearDown() override {
    plat::ClearResources();
    plat::UseManualClock(false);
  }
  // As a fixture member it is built before SetUp and destroyed after TearDown, so it covers the
  // app's whole life in each test.
  quietstart::QuietDialogs dialogs;
};

TEST_F(QuoteApp, StartsWithTheProgramsResourcesAndKeepsCancellationsQuiet) {
  {
    CQuoteApp app;
    app.SetHomeFolder(quietstart::Home());
    // Cleared first, so that a true value afterwards must have come from IQuoteApp.
    gHasKnDrag = false;
    app.IQuoteApp();  // every resource start-up needs is in the program's files
    EXPECT_TRUE(gHasKnDrag) << "drags go through the platform's drag manager";
    FailingTarget target(&app);
    gGopher = &target;
    struct Case {
      short raised;
      short seen;
    };
    // 18 and -128 both arrive at the catch as 1, while -43 arrives unchanged, so only some codes
    // are translated on the way out of the event.
    const Case cases[] = {{18, 1}, {-128, 1}, {-43, -43}};
    for (const Case& c : cases) {
      SCOPED_TRACE(c.raised);
      target.code = c.raised;
      plat::PostEvent({.eventClass = plat::kEventClassKeyboard, .kind = plat::kEventRawKeyDown, .character = 'k'});
      try {
        app.Process1Event();
        // Reached only if Process1Event returns normally. It is a non-fatal failure, so the
        // remaining cases still run.
        ADD_FAILURE() << "the failure did not leave the event";
      } catch (const CException& e) {
        EXPECT_EQ(e.Code(), c.seen);
      }
    }
    // target is declared after app and is therefore destroyed first; without this line gGopher
    // would point at a dead object while the app is torn down.
    gGopher = &app;
  }
}

TEST_F(QuoteApp, NewAndOpenAreOfferedWithTheProgramsDocuments) {
  {
    CQuoteApp app;
    app.SetHomeFolder(quietstart::Home());
    app.IQuoteApp();
    gGopher = &app;
    TheMenuBarLayer().UpdateAllMenus();
    plat::MenuRef file = gBartender->FindMacMenu(2);
    ASSERT_NE(file, nullptr);
    // These items are checked by position, so reordering the menu resource changes what the
    // numbers refer to.
    EXPECT_TRUE(plat::IsMenuItemEnabled(file, 1)) << "New";
    EXPECT_TRUE(plat::IsMenuItemEnabled(file, 2)) << "Open";
    // What the program can do stays open to the user.
    short menu = 0, item = 0;
    plat::MenuRef found = nullptr;
    // Looks the item up by command instead, filling in the menu and item number, so this check
    // does not depend on where the item stands.
    gBartender->FindMenuItem(cmdToggleClip, &menu, &found, &item);
    EXPECT_TRUE(plat::IsMenuItemEnabled(found, item)) << "Show Clipboard";
    EXPECT_TRUE(plat::IsMenuItemEnabled(gBartender->FindMacMenu(1), 1)) << "About";
    EXPECT_TRUE(plat::IsMenuItemEnabled(gBartender->FindMacMenu(1), 3)) << "Quit";
    // The font and colour menus wait, known but out of the bar, for a
    // window of styled text; the colour menu ends with the named colours.
    plat::MenuRef colours = gBartender->FindMacMenu(kColourMenu);
    ASSERT_NE(colours, nullptr);
    EXPECT_NE(gBartender->FindMacMenu(kFontSizeMenu), nullptr);
    EXPECT_EQ(plat::GetMenuItemText(colours, plat::CountMenuItems(colours)), "White");
    EXPECT_FALSE(gFontMenusInstalled);
  }
}

TEST_F(QuoteApp, AnswersForTheUsersPreferencesAndHidesIconHelpWhenIdle) {
  {
    CQuoteApp app;
    app.SetHomeFolder(quietstart::Home());
    // Checked before IQuoteApp on purpose: the constructor alone makes the app the holder of the
    // preferences.
    EXPECT_EQ(gUserPreferences, &app);
    app.IQuoteApp();
    EXPECT_EQ(gOpenLink, kOpenLinkCursor);
    EXPECT_EQ(gUserPreferences->GetWaitDialogPosition(), (Point{0, 0}));
    gUserPreferences->SetWaitDialogPosition(Point{40, 60});
    EXPECT_EQ(gUserPreferences->GetWaitDialogPosition(), (Point{40, 60}));
    EXPECT_EQ(gUserPreferences->GetSyncProgressChore(), nullptr);

    // A help delay older than 180 ticks is forgotten on the next idle pass.
    gPopupTextNow = plat::TickCount();
    // With the clock on manual, the delay is exactly 181 ticks old at the Idle call, the first
    // whole tick past the limit.
    plat::AdvanceTicks(181);
    app.Idle(nullptr);
    EXPECT_EQ(gPopupTextNow, 0u);
    gGopher = &app;
  }
  EXPECT_EQ(gUserPreferences, nullptr);
}

// Writes down the day changes it is told of.
class DayWatcher : public CCollaborator {
 public:
  // Reasons other than kDayChanged are ignored. The value info points to is copied into moves, so
  // nothing depends on the pointer after the call.
  void ProviderChanged(CCollaborator*, long reason, void* info) override {
    if (reason == kDayChanged) moves.push_back(*static_cast<const LongDateTime*>(info));
  }
  std::vector<LongDateTime> moves;
};

TEST_F(QuoteApp, TellsTheDateControlsWhenTheDayChanges) {
  constexpr LongDateTime kDay = 86400;
  // The integer division drops the part of the day: 3,800,000,000 / 86,400 gives 43,981 whole
  // days, or 3,799,958,400, and 23 hours more make 3,800,041,200. Midnight is then 3,600 seconds
  // away.
  constexpr LongDateTime kStart = 3'800'000'000 / kDay * kDay + 23 * 3600;  // 23:00 on some day
  LongDateTime now = kStart;
  // The lambda holds now by reference, so assigning to now moves the program's date. The source
  // has to be removed before now goes out of scope.
  SetDateTimeSource([&now] { return now; });
  {
    CQuoteApp app;
    app.SetHomeFolder(quietstart::Home());
    app.IQuoteApp();
    CCollaborator* provider = gUserPreferences->GetPrefsProvider();
    ASSERT_NE(provider, nullptr) << "date fields and sliders need someone to listen to";
    DayWatcher watcher;
    watcher.DependUpon(provider);

    struct Case {
      LongDateTime clock;
      std::vector<LongDateTime> told;  // every move heard so far
    };
    // Each move is the distance in whole days from the last day told. From day 0, five seconds
    // past midnight is day 1 (+1); 23:00 two days before the start is day -2 (-3); 01:00 on day 4
    // is +6. Rows repeat earlier moves because the watcher's list is never cleared.
    const Case cases[] = {
        {kStart + 1800, {}},                                   // the same day: nothing
        {kStart + 3600 + 5, {kDay}},                           // midnight passed
        {kStart + 3600 + 60, {kDay}},                          // told once only
        {kStart - 2 * kDay, {kDay, -3 * kDay}},                // the clock put back
        {kStart + 3 * kDay + 7200, {kDay, -3 * kDay, 6 * kDay}},  // days skipped while asleep
    };
    for (const Case& c : cases) {
      now = c.clock;
      app.Idle(nullptr);
      EXPECT_EQ(watcher.moves, c.told) << "at " << c.clock - kStart << " s from the start";
    }
    watcher.CancelDependency(provider);
    gGopher = &app;
  }
  SetDateTimeSource(nullptr);
}

// A document that takes none of the objects dropped or pasted on it.
class TakesNothing : public CBaseDoc {
 public:
  TakesNothing() : CBaseDoc(false, 0, FourCC("VQtn")) {}
};

TEST_F(QuoteApp, EveryCustomerListWindowGetsTheContactTable) {
  {
    CQuoteApp app;
    // No IQuoteApp call is needed: constructing the app is enough to install the maker.
    EXPECT_NE(dynamic_cast<CCustListPaneMaker*>(GetCustListTableMaker()), nullptr);
  }
  EXPECT_EQ(GetCustListTableMaker(), nullptr) << "no maker outlives the application";
}

TEST_F(QuoteApp, HotLinksInDroppedObjectsAreReadPastWhereTheyDoNotGo) {
  CQuoteApp app;
  app.SetHomeFolder(quietstart::Home());
  CFileHotLink file;
  CQuoteHotLink quote;
  CMemoHotLink memo;
  CDialHotLink dial;
  CAddressHotLink address;
  CDBObject* const links[] = {&file, &quote, &memo, &dial, &address};
  for (CDBObject* link : links) {
    SCOPED_TRACE(link->GetBlockStart());
    CDBStream data(kStreamVersion);
    link->StoreDB(&data);
    // The second stream is given the stored length, so its end is where StoreDB stopped writing,
    // and the CanReadMore check below shows whether the whole link was consumed.
    CDBStream dropped(*data.GetDBHandle(), data.GetStoredLength());
    TakesNothing doc;
    // Stays 0 unless a CException is caught, so a failure is reported under the link's trace and
    // the other links are still tried.
    short code = 0;
    try {
      doc.InstallClones(&dropped, Point{10, 10}, 1L);
    } catch (const CException& e) {
      code = e.Code();
    }
    EXPECT_EQ(code, 0);
    EXPECT_FALSE(dropped.CanReadMore(1)) << "read to its end";
    EXPECT_FALSE(doc.GetChanged());
  }
  gGopher = &app;
}

}  // namespace c_quote_app_test
