/*
 * Starts the application on its own resources and checks start-up, failures during an event, the
 * first menu states and the preferences. Each test first makes the clock manual, flushes events
 * and loads the resources afresh. The app lives in an inner block, so it is destroyed before the
 * resources are cleared and the clock is released. gGopher is shared by all of them and has to
 * point to a living object while events or menus are handled.
 */
#include <gtest/gtest.h>

#include "app/CQuoteApp.h"
#include "ui/drag/CDragCats.h"
#include "framework/app/MenuBarLayer.h"
#include "ui/controls/CDateLookBtn.h"
#include "ui/controls/Cicl8Icon.h"
#include "ui/controls/UserPreferences.h"
#include "framework/core/Failures.h"
#include "framework/menus/CBartender.h"
#include "platform/menus/Menus.h"
#include "platform/clock/Ticks.h"
#include "platform/events/Events.h"
#include "platform/resources/Resources.h"

namespace {

class FailingTarget : public CBureaucrat {
 public:
  using CBureaucrat::CBureaucrat;
  short code = 0;
  // Fails from inside key handling, so the exception passes through the application's event code
  // before the test sees it.
  void DoKeyDown(char, unsigned char, EventRef) override { Failure(code, 0); }
};

}  // namespace

TEST(QuoteApp, StartsWithTheProgramsResourcesAndKeepsCancellationsQuiet) {
  plat::UseManualClock(true);
  plat::FlushEvents();
  plat::ClearResources();
  ASSERT_EQ(plat::LoadResourceFolder(plat::ApplicationResourceFolder()), plat::noErr);
  {
    CQuoteApp app;
    // Cleared first, so that a true value afterwards can only come from the start-up.
    gHasKnDrag = false;
    app.IQuoteApp();  // every resource start-up needs is in the program's files
    EXPECT_TRUE(gHasKnDrag) << "drags go through the platform's drag manager";
    FailingTarget target(&app);
    gGopher = &target;
    struct Case {
      short raised;
      short seen;
    };
    // The two cancellation codes, 18 and -128, both leave the event as 1, while an ordinary error
    // such as -43 keeps its own code.
    const Case cases[] = {{18, 1}, {-128, 1}, {-43, -43}};
    for (const Case& c : cases) {
      SCOPED_TRACE(c.raised);
      target.code = c.raised;
      plat::PostEvent({.eventClass = plat::kEventClassKeyboard, .kind = plat::kEventRawKeyDown, .character = 'k'});
      try {
        app.Process1Event();
        ADD_FAILURE() << "the failure did not leave the event";
      } catch (const CException& e) {
        EXPECT_EQ(e.Code(), c.seen);
      }
    }
    // The target is destroyed before the app, so the global must let go of it here.
    gGopher = &app;
  }
  plat::ClearResources();
  plat::UseManualClock(false);
}

TEST(QuoteApp, NewAndOpenStayDisabledUntilTheProgramHasDocuments) {
  plat::UseManualClock(true);
  plat::FlushEvents();
  plat::ClearResources();
  ASSERT_EQ(plat::LoadResourceFolder(plat::ApplicationResourceFolder()), plat::noErr);
  {
    CQuoteApp app;
    app.IQuoteApp();
    gGopher = &app;
    TheMenuBarLayer().UpdateAllMenus();
    plat::MenuRef file = gBartender->FindMacMenu(2);
    ASSERT_NE(file, nullptr);
    EXPECT_FALSE(plat::IsMenuItemEnabled(file, 1)) << "New";
    EXPECT_FALSE(plat::IsMenuItemEnabled(file, 2)) << "Open";
    // What the program can do stays open to the user.
    EXPECT_TRUE(plat::IsMenuItemEnabled(gBartender->FindMacMenu(4), 1)) << "Show Clipboard";
    EXPECT_TRUE(plat::IsMenuItemEnabled(gBartender->FindMacMenu(1), 1)) << "Quit";
  }
  plat::ClearResources();
  plat::UseManualClock(false);
}

TEST(QuoteApp, AnswersForTheUsersPreferencesAndHidesIconHelpWhenIdle) {
  plat::UseManualClock(true);
  plat::FlushEvents();
  plat::ClearResources();
  ASSERT_EQ(plat::LoadResourceFolder(plat::ApplicationResourceFolder()), plat::noErr);
  {
    CQuoteApp app;
    EXPECT_EQ(gUserPreferences, &app);
    app.IQuoteApp();
    EXPECT_EQ(gOpenLink, kOpenLinkCursor);
    EXPECT_EQ(gUserPreferences->GetWaitDialogPosition(), (Point{0, 0}));
    gUserPreferences->SetWaitDialogPosition(Point{40, 60});
    EXPECT_EQ(gUserPreferences->GetWaitDialogPosition(), (Point{40, 60}));
    EXPECT_EQ(gUserPreferences->GetSyncProgressChore(), nullptr);

    // A help delay older than 180 ticks is forgotten on the next idle pass.
    gPopupTextNow = plat::TickCount();
    // One tick past the limit of 180, the nearest value at which the delay must be dropped.
    plat::AdvanceTicks(181);
    app.Idle(nullptr);
    EXPECT_EQ(gPopupTextNow, 0u);
    gGopher = &app;
  }
  // The constructor registered the app as the preferences, so its destruction has to clear the
  // pointer.
  EXPECT_EQ(gUserPreferences, nullptr);
  plat::ClearResources();
  plat::UseManualClock(false);
}
